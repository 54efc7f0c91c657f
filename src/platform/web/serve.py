#!/usr/bin/env python3
"""The web build's static server (scripts/web runs it): the site folder as files, each sent as its
gzip-compressed twin NAME.gz (made by scripts/web) with Content-Encoding: gzip when the browser
accepts gzip and the twin is not older than the file; the browser unpacks it.

  serve.py --bind HOST --port N --directory SITE     (port 0: any free one)

Prints "serving SITE on http://HOST:PORT/" once it listens.
"""
import argparse
import functools
import http.server
import os

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream',
         '.html': 'text/html'}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        twin = path + '.gz'
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not (accepts and os.path.isfile(path) and os.path.isfile(twin)
                and os.path.getmtime(twin) >= os.path.getmtime(path)):
            return super().send_head()
        body = open(twin, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(os.fstat(body.fileno()).st_size))
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        return body


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--directory', required=True)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.directory)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        host, port = server.server_address[:2]
        print(f'serving {args.directory} on http://{host}:{port}/', flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()
