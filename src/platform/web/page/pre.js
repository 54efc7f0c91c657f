// The page's side of the browser build: the loading bar, the command line from the address, the
// data folder in IndexedDB, and sound that starts with the first tap.
(function () {
  var params = new URLSearchParams(window.location.search);
  var loading = document.getElementById('loading');
  var fill = loading && loading.querySelector('.fill');
  var status = loading && loading.querySelector('.status');
  var firstFrameShown = false;

  Module.arguments = ['--data-dir', '/data'];
  // ?script=TEXT runs a test script (its text, as the game's --script reads it).
  var script = params.get('script');
  if (script !== null) Module.arguments.push('--script', '/tmp/page-script.td');
  if (params.get('args')) Module.arguments = Module.arguments.concat(params.get('args').split(' '));

  Module.setStatus = function (text) {
    if (!status || firstFrameShown) return;
    var m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
    if (m && fill) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    status.textContent = text ? text.replace(/\s*\(.*\)/, '') : 'Starting…';
  };
  Module.onAbort = function (what) {
    if (!loading) return;
    loading.style.display = '';
    loading.classList.add('failed');
    status.textContent = 'The game stopped: ' + what;
  };
  // The first frame the game presents hides the loading screen.
  Module.tdFirstFrame = function () {
    if (firstFrameShown) return;
    firstFrameShown = true;
    if (loading) loading.style.display = 'none';
    var ms = Math.round(performance.now());
    console.log('web: first frame after ' + ms + ' ms');
    Module.tdFirstFrameMs = ms;
  };

  // The data folder lives in IndexedDB: loaded before main, written back after changes.
  var syncing = false, again = false, timer = null;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('web: the saved data could not be stored: ' + error);
      else console.log('web: data folder stored');
      if (again) { again = false; persist(); }
    });
  }
  Module.tdStorageChanged = function (now) {
    if (timer) clearTimeout(timer);
    timer = null;
    if (now) persist();
    else timer = setTimeout(function () { timer = null; persist(); }, 300);
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    if (script !== null) FS.writeFile('/tmp/page-script.td', script);
    // Every change of a file in the data folder schedules a write-back.
    var watch = function (name) {
      var original = FS[name];
      FS[name] = function () {
        var result = original.apply(FS, arguments);
        var path = arguments[0];
        var where = typeof path === 'string' ? path : (path && path.path) || '';
        if (where.indexOf('/data') === 0 || (path && path.node && FS.getPath(path.node).indexOf('/data') === 0)) {
          Module.tdStorageChanged(false);
        }
        return result;
      };
    };
    ['rename', 'unlink', 'close', 'rmdir', 'truncate'].forEach(watch);
    addRunDependency('td-data-folder');
    FS.syncfs(true, function (error) {
      if (error) console.error('web: the saved data could not be read: ' + error);
      removeRunDependency('td-data-folder');
    });
  });
  window.addEventListener('pagehide', function () { persist(); });

  // Browsers start sound only after a gesture: resume every audio context on the first tap.
  function unlockAudio() {
    var contexts = [];
    if (typeof SDL2 !== 'undefined' && SDL2.audioContext) contexts.push(SDL2.audioContext);
    if (Module.SDL2 && Module.SDL2.audioContext) contexts.push(Module.SDL2.audioContext);
    contexts.forEach(function (context) {
      if (context.state === 'suspended') context.resume();
    });
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, unlockAudio, { capture: true });
  });
})();
