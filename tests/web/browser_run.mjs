// Plays the browser build in headless Chromium: serves the build folder on 127.0.0.1, opens the
// page once per script (the script's text in the address, ?script=...), waits for the runner's
// "script: N steps passed" in the page's console and takes a screenshot of the page. The runs
// share one browser profile, so a later run finds what an earlier one stored.
//
//   node --experimental-websocket browser_run.mjs --site DIR --out DIR [--size 540x960]
//        [--timeout SECONDS] [--query 'args=...'] [--until REGEX] [--program NAME] [--isolated]
//        [--dpr N] [--mobile] [--throttle KB_PER_S] [--touch-at 'REGEX=X,Y' ...]
//        --run NAME=SCRIPT_FILE [--run NAME=SCRIPT_FILE ...]
//
// SCRIPT_FILE "-" opens the page without a script; --until then names the console line that
// ends the run (for example the autoplay's summary), and --query adds to the address. --program
// names the site's program (tumbledown by default); --isolated serves the page cross-origin
// isolated, which gives its clock microseconds (for the benchmarks).
//
// The page as a phone shows it: --dpr sets the device pixel ratio, --mobile emulates a touch screen
// (the browser then sends touch events), --throttle limits the download rate (to watch the loading
// screen). --touch-at taps the page with a finger through the DevTools protocol, a trusted gesture
// like a player's, once a console line matches REGEX (each once per run), at X,Y in fractions of
// the viewport. Every run also writes OUT/NAME.json: the audio context's state before the first
// gesture and after the last, the window's and the canvas's sizes, and the loading bar's fill when
// OUT/NAME-loading.png was taken (with --throttle: once the bar shows a quarter or more).
//
// Writes OUT/NAME.png per run and OUT/NAME.log (the console). Exit 0 when every run passed,
// 1 when one failed, 77 (skipped) when no Chromium is installed.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, writeFileSync, mkdirSync, rmSync, statSync, existsSync } from 'node:fs';
import { join, extname, normalize } from 'node:path';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';

const WebSocketClass = globalThis.WebSocket ?? (() => {
  try {
    return createRequire(import.meta.url)('ws');
  } catch {
    return null;
  }
})();
if (!WebSocketClass) {
  console.log('this Node.js has no WebSocket (apt-get install node-ws): the browser test is skipped');
  process.exit(77);
}

const args = process.argv.slice(2);
const options = { runs: [], size: '540x960', timeout: 240, program: 'tumbledown', isolated: false, dpr: 1,
                  mobile: false, throttle: 0, touches: [] };
for (let i = 0; i < args.length; ++i) {
  const value = args[i + 1];
  switch (args[i]) {
    case '--site': options.site = value; ++i; break;
    case '--out': options.out = value; ++i; break;
    case '--size': options.size = value; ++i; break;
    case '--timeout': options.timeout = Number(value); ++i; break;
    case '--query': options.query = value; ++i; break;
    case '--until': options.until = new RegExp(value, 'm'); ++i; break;
    case '--program': options.program = value; ++i; break;
    case '--isolated': options.isolated = true; break;
    case '--dpr': options.dpr = Number(value); ++i; break;
    case '--mobile': options.mobile = true; break;
    case '--throttle': options.throttle = Number(value); ++i; break;
    case '--touch-at': {
      const at = value.lastIndexOf('=');
      const [x, y] = value.slice(at + 1).split(',').map(Number);
      options.touches.push({ when: new RegExp(value.slice(0, at), 'm'), x, y });
      ++i;
      break;
    }
    case '--run': {
      const at = value.indexOf('=');
      options.runs.push({ name: value.slice(0, at), script: value.slice(at + 1) });
      ++i;
      break;
    }
    default: console.error(`browser_run: unknown argument ${args[i]}`); process.exit(2);
  }
}
if (!options.site || !options.out || options.runs.length === 0) {
  console.error('browser_run: --site, --out and at least one --run are needed');
  process.exit(2);
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  return null;
}
const chromium = findChromium();
if (!chromium) {
  console.log('Chromium not found (apt-get install chromium): the browser test is skipped');
  process.exit(77);
}
if (!existsSync(join(options.site, `${options.program}.wasm`))) {
  console.error(`browser_run: ${options.site} has no web build (run scripts/web --build-only)`);
  process.exit(1);
}
mkdirSync(options.out, { recursive: true });

// The static server of the build folder, as src/platform/web/serve.py serves it: a file's gzip twin
// (NAME.gz, not older than it) to a browser that takes gzip. The bytes sent are counted.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
let transferred = 0;
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(options.site, path === '/' ? 'index.html' : path);
  try {
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
    let body = readFileSync(file);
    const twin = `${file}.gz`;
    if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '') && existsSync(twin) &&
        statSync(twin).mtimeMs >= statSync(file).mtimeMs) {
      body = readFileSync(twin);
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    transferred += body.length;
    if (options.isolated) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    response.writeHead(200, headers);
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(join(tmpdir(), 'td-chromium-'));
const [width, height] = options.size.split('x').map(Number);
const browser = spawn(chromium, [
  '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-gpu-sandbox',
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--mute-audio',
  '--autoplay-policy=document-user-activation-required', `--window-size=${width},${height}`, `--user-data-dir=${profile}`,
  '--remote-debugging-port=0', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
let finished = false;
function finish(code) {
  if (finished) return;
  finished = true;
  try { browser.kill('SIGTERM'); } catch { /* gone */ }
  server.close();
  setTimeout(() => {
    try { rmSync(profile, { recursive: true, force: true }); } catch { /* busy */ }
    process.exit(code);
  }, 500);
}
const endpoint = await new Promise((resolve, reject) => {
  let text = '';
  browser.stderr.on('data', (chunk) => {
    text += chunk.toString();
    const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) resolve(m[1]);
  });
  browser.on('exit', (code) => reject(new Error(`Chromium exited (${code}) before it listened:\n${text}`)));
  setTimeout(() => reject(new Error('Chromium did not start within 30 s')), 30000);
}).catch((error) => { console.error(String(error)); finish(1); });
if (!endpoint) await new Promise(() => {});

// The DevTools protocol over the browser's socket.
const socket = new WebSocketClass(endpoint);
await new Promise((resolve) => socket.addEventListener('open', resolve));
let nextId = 1;
const pending = new Map();
const listeners = [];
socket.addEventListener('message', (event) => {
  const message = JSON.parse(event.data);
  if (message.id && pending.has(message.id)) {
    const { resolve, reject } = pending.get(message.id);
    pending.delete(message.id);
    if (message.error) reject(new Error(message.error.message));
    else resolve(message.result);
  } else if (message.method) {
    for (const listener of listeners) listener(message);
  }
});
function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
await send('Runtime.enable', {}, sessionId);
await send('Page.enable', {}, sessionId);
await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: options.dpr, mobile: options.mobile },
           sessionId);
if (options.mobile) await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 }, sessionId);
if (options.throttle > 0) {
  await send('Network.enable', {}, sessionId);
  await send('Network.emulateNetworkConditions', { offline: false, latency: 20, uploadThroughput: -1,
                                                   downloadThroughput: options.throttle * 1024 }, sessionId);
}

// What the page shows of itself: its audio contexts' state, its window and canvas, its loading bar.
const pageFacts = `(() => {
  const contexts = [];
  if (typeof SDL2 !== 'undefined' && SDL2.audioContext) contexts.push(SDL2.audioContext);
  if (typeof Module !== 'undefined' && Module.SDL2 && Module.SDL2.audioContext) contexts.push(Module.SDL2.audioContext);
  const canvas = document.getElementById('canvas');
  const rect = canvas ? canvas.getBoundingClientRect() : null;
  const loading = document.getElementById('loading');
  const fill = loading && loading.querySelector('.fill');
  return JSON.stringify({
    audio: contexts.length ? contexts[0].state : 'none',
    window: [innerWidth, innerHeight], dpr: devicePixelRatio,
    canvas: canvas ? [canvas.width, canvas.height] : null,
    canvasRect: rect ? [rect.left, rect.top, rect.width, rect.height] : null,
    loadingShown: !!loading && getComputedStyle(loading).display !== 'none',
    fill: fill ? parseFloat(fill.style.width || '0') : 0,
    status: loading ? (loading.querySelector('.status') || {}).textContent : null });
})()`;
async function facts() {
  try {
    const { result } = await send('Runtime.evaluate', { expression: pageFacts, returnByValue: true }, sessionId);
    return JSON.parse(result.value);
  } catch {
    return null;
  }
}
async function touch(x, y) {
  const point = { x: Math.round(x * width), y: Math.round(y * height), radiusX: 4, radiusY: 4, force: 1, id: 1 };
  await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] }, sessionId);
  await new Promise((resolve) => setTimeout(resolve, 80));
  await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }, sessionId);
}

let failed = false;
for (const run of options.runs) {
  const lines = [];
  const query = [];
  if (run.script !== '-') query.push(`script=${encodeURIComponent(readFileSync(run.script, 'utf8'))}`);
  if (options.query) query.push(options.query);
  const url = `${origin}/?${query.join('&')}`;
  const passed = options.until ?? /^script: \d+ steps passed/m;
  const started = Date.now();
  transferred = 0;
  const record = { touches: [] };
  const touching = [];  // the taps under way (their record is written before the run ends)
  const waiting = options.touches.map((t) => ({ ...t }));
  let watcher = null;
  if (options.throttle > 0) {
    // The loading screen once its bar shows progress.
    watcher = setInterval(async () => {
      const seen = await facts();
      if (!seen || !seen.loadingShown || !(seen.fill >= 25) || record.loading) return;
      record.loading = seen;
      clearInterval(watcher);
      const shot = await send('Page.captureScreenshot', { format: 'png' }, sessionId);
      writeFileSync(join(options.out, `${run.name}-loading.png`), Buffer.from(shot.data, 'base64'));
    }, 100);
  }
  const outcome = await new Promise((resolve) => {
    const timer = setTimeout(() => resolve({ ok: false, why: `no script result within ${options.timeout} s` }),
                             options.timeout * 1000);
    const listener = (message) => {
      if (message.sessionId !== sessionId) return;
      let text = null;
      if (message.method === 'Runtime.consoleAPICalled') {
        text = message.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      } else if (message.method === 'Runtime.exceptionThrown') {
        const d = message.params.exceptionDetails;
        text = `uncaught: ${d.exception?.description ?? d.text}`;
      }
      if (text === null) return;
      lines.push(text);
      console.log(`[${run.name}] ${text}`);
      if (/^web: first frame after/.test(text)) facts().then((seen) => { record.firstFrame = seen; });
      for (const item of waiting) {
        if (item.done || !item.when.test(text)) continue;
        item.done = true;
        touching.push(new Promise((resolve) => setTimeout(resolve, 300)).then(async () => {
          const before = await facts();
          await touch(item.x, item.y);
          await new Promise((resolve) => setTimeout(resolve, 500));
          record.touches.push({ at: [item.x, item.y], after: String(item.when), before, then: await facts() });
        }));
      }
      let result = null;
      if (passed.test(text)) result = { ok: true };
      else if (/^script: failed/m.test(text)) result = { ok: false, why: text };
      else if (/Aborted\(|^uncaught:/.test(text)) result = { ok: false, why: text };
      if (result) {
        clearTimeout(timer);
        listeners.splice(listeners.indexOf(listener), 1);
        resolve(result);
      }
    };
    listeners.push(listener);
    send('Page.navigate', { url }, sessionId);
  });
  if (watcher) clearInterval(watcher);
  await Promise.all(touching);
  record.end = await facts();
  writeFileSync(join(options.out, `${run.name}.json`), JSON.stringify(record, null, 1) + '\n');
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  const shot = await send('Page.captureScreenshot', { format: 'png' }, sessionId);
  const png = join(options.out, `${run.name}.png`);
  writeFileSync(png, Buffer.from(shot.data, 'base64'));
  writeFileSync(join(options.out, `${run.name}.log`), lines.join('\n') + '\n');
  if (outcome.ok) {
    console.log(`browser: ${run.name} passed in ${seconds} s (${(transferred / 1048576).toFixed(1)} MB served), ` +
                `screenshot ${png} (${statSync(png).size} bytes)`);
  } else {
    failed = true;
    console.log(`browser: ${run.name} FAILED after ${seconds} s: ${outcome.why}`);
    break;
  }
}
finish(failed ? 1 : 0);
