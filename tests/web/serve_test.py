#!/usr/bin/env python3
"""The web build's static server (src/platform/web/serve.py): a file's gzip twin goes to browsers
that take gzip, marked so that they unpack it; the file itself to the others, when there is no
twin, or when the twin is older than the file (a rebuild without new twins)."""
import gzip
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.request

SERVER = os.path.join(os.path.dirname(__file__), '..', '..', 'src', 'platform', 'web', 'serve.py')


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.TemporaryDirectory()
        root = cls.site.name
        cls.program = b'\0asm' + bytes(range(256)) * 40
        with open(os.path.join(root, 'game.wasm'), 'wb') as f:
            f.write(cls.program)
        with open(os.path.join(root, 'game.wasm.gz'), 'wb') as f:
            f.write(gzip.compress(cls.program))
        with open(os.path.join(root, 'index.html'), 'wb') as f:
            f.write(b'<!doctype html><title>page</title>' + b' ' * 2000)
        with open(os.path.join(root, 'index.html.gz'), 'wb') as f:
            f.write(gzip.compress(b'<!doctype html><title>page</title>' + b' ' * 2000))
        with open(os.path.join(root, 'plain.js'), 'wb') as f:
            f.write(b'console.log(1);')
        with open(os.path.join(root, 'stale.js.gz'), 'wb') as f:
            f.write(gzip.compress(b'old();'))
        with open(os.path.join(root, 'stale.js'), 'wb') as f:
            f.write(b'fresh();')
        old = os.path.getmtime(os.path.join(root, 'stale.js')) - 60
        os.utime(os.path.join(root, 'stale.js.gz'), (old, old))
        cls.server = subprocess.Popen([sys.executable, SERVER, '--port', '0', '--directory', root],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = cls.server.stdout.readline()
        cls.origin = line.strip().rsplit(' ', 1)[-1]
        assert cls.origin.startswith('http://'), line

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.site.cleanup()

    def get(self, path, gzip_ok):
        request = urllib.request.Request(self.origin + path)
        if gzip_ok:
            request.add_header('Accept-Encoding', 'gzip, deflate, br')
        with urllib.request.urlopen(request) as response:
            return response.headers, response.read()

    def test_the_twin_goes_to_browsers_that_take_gzip(self):
        for path, original in (('game.wasm', self.program), ('', None)):
            with self.subTest(path=path or '/'):
                headers, body = self.get('/' + path, gzip_ok=True)
                self.assertEqual(headers['Content-Encoding'], 'gzip')
                self.assertEqual(int(headers['Content-Length']), len(body))
                if original is not None:
                    self.assertEqual(gzip.decompress(body), original)
                    self.assertEqual(headers['Content-Type'], 'application/wasm')
                else:
                    self.assertIn(b'<title>page</title>', gzip.decompress(body))
                    self.assertEqual(headers['Content-Type'], 'text/html')

    def test_the_file_itself_otherwise(self):
        cases = (('/game.wasm', False, self.program), ('/plain.js', True, b'console.log(1);'),
                 ('/stale.js', True, b'fresh();'))
        for path, gzip_ok, expected in cases:
            with self.subTest(path=path, gzip_ok=gzip_ok):
                headers, body = self.get(path, gzip_ok)
                self.assertIsNone(headers['Content-Encoding'])
                self.assertEqual(body, expected)

    def test_a_missing_file_is_not_found(self):
        with self.assertRaises(urllib.error.HTTPError) as caught:
            self.get('/nothing.js', gzip_ok=True)
        self.assertEqual(caught.exception.code, 404)


if __name__ == '__main__':
    unittest.main()
