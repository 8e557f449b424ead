#!/usr/bin/python3
"""Serves a folder (the web build's site) on 127.0.0.1 with a plain static file
server and prints its address on stdout. Usage: tools/webserve.py DIR [PORT]
(PORT 0 or none: any free port)."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, fmt, *args):
        sys.stderr.write("webserve: %s\n" % (fmt % args))


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: tools/webserve.py DIR [PORT]")
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
