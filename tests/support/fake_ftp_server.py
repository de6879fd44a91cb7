#!/usr/bin/python3
"""A local FTP server for the tests: one user with a home folder, optionally with explicit TLS.

With TLS only the control channel is usable: Debian's pyftpdlib 1.5.7 with pyOpenSSL 23 drops
every secured data connection.

Prints "PORT <n>" once it listens on 127.0.0.1, then serves until it is terminated.
Options: --root DIR --user NAME --password TEXT [--tls-cert PEM [--implicit]] [--no-size]
         [--trickle BYTES_PER_SECOND]
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--tls-cert")
    parser.add_argument("--implicit", action="store_true")
    parser.add_argument("--no-size", action="store_true")
    parser.add_argument("--trickle", type=int, default=0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    base = TLS_FTPHandler if args.tls_cert else FTPHandler

    class Handler(base):
        if args.implicit:
            # Implicit TLS: the handshake comes before the greeting.
            def handle(self):
                self.secure_connection(self.ssl_context)

            def handle_ssl_established(self):
                base.handle(self)

    if args.tls_cert:
        Handler.certfile = args.tls_cert
        Handler.tls_control_required = True
        Handler.tls_data_required = True
    if args.no_size:
        # A server without SIZE, as some old ones are.
        Handler.proto_cmds = {k: v for k, v in base.proto_cmds.items() if k != "SIZE"}
    if args.trickle:
        # Files are sent a few bytes at a time, each second's worth at once: a download that
        # keeps any low-speed limit yet takes as long as the server likes.
        class Trickle(ThrottledDTPHandler):
            write_limit = args.trickle
        Handler.dtp_handler = Trickle
    Handler.authorizer = authorizer
    Handler.banner = "fake ftp ready"
    Handler.passive_ports = None

    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
