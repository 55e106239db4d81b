#!/usr/bin/python3
"""Local FTP and HTTP servers for the network tests.

Usage: net_test_servers.py FTP_ROOT HTTP_ROOT USER PASSWORD

Both servers bind to 127.0.0.1 on a free port and the script prints "ftp <port> http <port>".
It exits when its standard input closes, so a test that dies leaves no server behind.

HTTP routes, each on a path of HTTP_ROOT:
  /<path>            the file with its Content-Length, 404 when missing
  /nolength/<path>   the file without Content-Length (the end of the body is the closed socket)
  /auth/<path>       the file after Basic authentication with USER and PASSWORD, else 401
  /slow/<path>       the file in 1024-byte pieces, one every 50 ms (?ms=N another pause)
  /cut/<path>        the full Content-Length but only the first half of the bytes
  /redirect/<path>   302 to /<path>
  /goto?to=<url>     302 to the url as given
  /loop              302 to itself
"""

import base64
import http.server
import logging
import os
import sys
import threading
import time
import urllib.parse

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def make_http_handler(root, user, password):
    expected = "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def read_file(self, path):
            full = os.path.realpath(os.path.join(root, path.lstrip("/")))
            if not full.startswith(os.path.realpath(root) + os.sep) or not os.path.isfile(full):
                return None
            with open(full, "rb") as f:
                return f.read()

        def send_body(self, data, length=True):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if length:
                self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            parsed = urllib.parse.urlparse(self.path)
            path = urllib.parse.unquote(parsed.path)
            query = urllib.parse.parse_qs(parsed.query)
            route, _, rest = path.lstrip("/").partition("/")
            if route in ("redirect", "goto", "loop"):
                target = {"redirect": "/" + rest, "loop": "/loop"}.get(route)
                self.send_response(302)
                self.send_header("Location", target or query.get("to", ["/"])[0])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if route == "auth" and self.headers.get("Authorization") != expected:
                body = b"authentication required"
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="doc"')
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            special = route in ("nolength", "auth", "slow", "cut")
            data = self.read_file(rest if special else path)
            if data is None:
                self.send_error(404)
                return
            if route == "nolength":
                self.send_body(data, length=False)
            elif route == "cut":
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
            elif route == "slow":
                pause = int(query.get("ms", ["50"])[0]) / 1000.0
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                try:
                    for i in range(0, len(data), 1024):
                        self.wfile.write(data[i : i + 1024])
                        self.wfile.flush()
                        time.sleep(pause)
                except (BrokenPipeError, ConnectionResetError):
                    pass
            else:
                self.send_body(data)

    return Handler


def main():
    ftp_root, http_root, user, password = sys.argv[1:5]
    # pyftpdlib logs every connection unless logging is set up before it starts.
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, ftp_root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0
    handler.permit_foreign_addresses = False
    handler.banner = "test server ready"
    ftp = FTPServer(("127.0.0.1", 0), handler)

    httpd = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), make_http_handler(http_root, user, password)
    )
    httpd.daemon_threads = True

    threading.Thread(target=ftp.serve_forever, daemon=True).start()
    threading.Thread(target=httpd.serve_forever, daemon=True).start()

    print(f"ftp {ftp.address[1]} http {httpd.server_address[1]}", flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
