#!/usr/bin/env python3
"""Loopback stand-in for the vendor's web service.

Serves scripted replies (client-init answers, pictures, error pages, slow,
cut, length-less and endless transfers), static files from optional root folders (the
web site with the home and gallery pages among them), and keeps an ordered
log of every request it saw. Tests script it and read its
log over a small control interface under /_control/ on the same port.

Python standard library only. See README.md in this folder for the route and
reply format and for how the test runner starts one service per test case.
"""

import argparse
import base64
import hashlib
import html
import json
import mimetypes
import os
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CONTROL_PREFIX = "/_control/"
DEFAULT_CHUNK_SIZE = 64 * 1024

# The signed client-init reports of the setup programs: the updater's and the
# installer's path, the query keys in the order the programs send them, and
# the built-in answer to a report that no route answers.
REPORT_PATHS = {
    "/api/client/init": {"code": -7},  # updater: nothing to update
    "/api/rav/init": {"code": 200},    # installer: the answer is ignored
}
REPORT_KEYS = ["version", "mac", "sessionid", "curevent", "sign"]
# The main program's own version check: a plain GET without a query.
CLIENT_INIT_PATH = "/api/client/init"
# Start-up routes that a web site folder brings along (--site).
SITE_ROUTES_FILE = "routes.json"


class ScriptError(ValueError):
    """A route or reply description that cannot be served."""


# Largest side of a scripted picture. Pictures far beyond what a program
# should decode (30000 x 30000) stay a few megabytes: see png_bytes.
MAX_PICTURE_SIDE = 65535
ADLER_BASE = 65521


def adler32_combine(first, second, second_length):
    """The Adler-32 of two byte strings one after the other, from theirs."""
    sum1 = ((first & 0xFFFF) + (second & 0xFFFF) - 1) % ADLER_BASE
    sum2 = ((first >> 16) + (second >> 16) + second_length * ((first & 0xFFFF) - 1)) % ADLER_BASE
    return (sum2 << 16) | sum1


def png_bytes(width, height, rgb):
    """An RGB PNG of one colour, built with zlib alone.

    Every row is the same, so only one is compressed: after a full flush the
    compressor has forgotten all it saw, and each further row comes out as
    the same bytes, which are repeated. The stream's checksum covers the whole
    picture and is worked out from the row's. A 30000 x 30000 picture (2.7 GB
    of pixels) takes a few megabytes and is made at once."""
    if not (1 <= width <= MAX_PICTURE_SIDE and 1 <= height <= MAX_PICTURE_SIDE):
        raise ScriptError("picture size out of range: %dx%d" % (width, height))
    if len(rgb) != 3 or any(not 0 <= c <= 255 for c in rgb):
        raise ScriptError("picture colour must be three values 0..255")

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgb) * width
    compressor = zlib.compressobj(9)
    first = compressor.compress(row) + compressor.flush(zlib.Z_FULL_FLUSH)  # with the zlib header
    again = compressor.compress(row) + compressor.flush(zlib.Z_FULL_FLUSH)
    if compressor.compress(row) + compressor.flush(zlib.Z_FULL_FLUSH) != again:
        raise RuntimeError("zlib does not repeat a row's bytes after a full flush")
    last_block = compressor.flush(zlib.Z_FINISH)[:-4]  # without the checksum of three rows
    row_adler = zlib.adler32(row)
    adler = row_adler
    for _ in range(height - 1):
        adler = adler32_combine(adler, row_adler, len(row))
    stream = first + again * (height - 1) + last_block + struct.pack(">I", adler)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", stream) + chunk(b"IEND", b""))


def pattern_bytes(size):
    """Deterministic filler: byte i is i % 251, so a cut or reordered body shows."""
    if size < 0:
        raise ScriptError("body_size must not be negative")
    block = bytes(range(251))
    return (block * (size // 251 + 1))[:size]


class Reply:
    """One scripted answer: status, headers, body and how the body is sent."""

    LENGTH_MODES = ("content-length", "none", "chunked")

    def __init__(self, spec, base_dir):
        if not isinstance(spec, dict):
            raise ScriptError("a reply must be an object")
        self.status = int(spec.get("status", 200))
        self.headers = self._headers(spec.get("headers", {}))
        self.body, default_type = self._body(spec, base_dir)
        if not any(name.lower() == "content-type" for name, _ in self.headers) and default_type:
            self.headers.append(("Content-Type", default_type))
        # An endless body never ends: filler bytes until the client goes.
        self.endless = bool(spec.get("endless", False))
        self.length = spec.get("length", "none" if self.endless else "content-length")
        if self.length not in self.LENGTH_MODES:
            raise ScriptError("length must be one of %s" % ", ".join(self.LENGTH_MODES))
        if self.endless and (self.body or self.length == "content-length" or "cut_after" in spec):
            raise ScriptError("an endless reply has no other body, no length and no cut")
        self.delay = float(spec.get("delay", 0))
        self.chunk_size = max(1, int(spec.get("chunk_size", DEFAULT_CHUNK_SIZE)))
        self.chunk_delay = float(spec.get("chunk_delay", 0))
        cut = spec.get("cut_after")
        self.cut_after = None if cut is None else int(cut)

    @staticmethod
    def _headers(value):
        if isinstance(value, dict):
            return [(str(k), str(v)) for k, v in value.items()]
        if isinstance(value, list):
            return [(str(k), str(v)) for k, v in value]
        raise ScriptError("headers must be an object or a list of pairs")

    @staticmethod
    def _body(spec, base_dir):
        kinds = [k for k in ("body", "body_base64", "body_json", "body_size", "picture", "file")
                 if k in spec]
        if len(kinds) > 1:
            raise ScriptError("a reply has one body source, got %s" % ", ".join(kinds))
        kind = kinds[0] if kinds else None
        if kind is None:
            return b"", None
        value = spec[kind]
        if kind == "body":
            return str(value).encode("utf-8"), "text/plain; charset=utf-8"
        if kind == "body_base64":
            return base64.b64decode(value), "application/octet-stream"
        if kind == "body_json":
            return json.dumps(value, ensure_ascii=False).encode("utf-8"), "application/json"
        if kind == "body_size":
            return pattern_bytes(int(value)), "application/octet-stream"
        if kind == "picture":
            return png_bytes(int(value.get("width", 4)), int(value.get("height", 4)),
                             list(value.get("rgb", [255, 128, 0]))), "image/png"
        path = value if os.path.isabs(value) else os.path.join(base_dir, value)
        with open(path, "rb") as f:
            data = f.read()
        return data, mimetypes.guess_type(path)[0] or "application/octet-stream"


class Route:
    """Matches requests by method and path and hands out its replies in order;
    the last reply repeats once the others are used up."""

    def __init__(self, spec, base_dir):
        if not isinstance(spec, dict) or not isinstance(spec.get("path"), str):
            raise ScriptError("a route needs a \"path\"")
        if not spec["path"].startswith("/") or spec["path"].startswith(CONTROL_PREFIX):
            raise ScriptError("route path must start with / and lie outside %s" % CONTROL_PREFIX)
        self.path = spec["path"]
        self.method = str(spec.get("method", "*")).upper()
        replies = spec.get("replies")
        if replies is None:
            replies = [{k: v for k, v in spec.items() if k not in ("path", "method")}]
        if not isinstance(replies, list) or not replies:
            raise ScriptError("\"replies\" must be a non-empty list")
        self.replies = [Reply(r, base_dir) for r in replies]
        self.served = 0

    def matches(self, method, path):
        return path == self.path and self.method in ("*", method)

    def next_reply(self):
        reply = self.replies[min(self.served, len(self.replies) - 1)]
        self.served += 1
        return reply


def check_report(query, salt):
    """What the service makes of a signed report's query.

    The values are percent-decoded (a "+" stays a "+"); the signature is the
    lower-case MD5 of version + mac + sessionid + curevent + salt over the
    decoded values. sign_ok is None when no salt is known."""
    pairs = []
    for part in query.split("&") if query else []:
        key, _, value = part.partition("=")
        pairs.append((urllib.parse.unquote(key), urllib.parse.unquote(value, errors="strict")))
    fields = dict(pairs)
    keys = [k for k, _ in pairs]
    report = {"keys": keys, "keys_in_order": keys == REPORT_KEYS, "fields": fields, "sign_ok": None}
    if salt is not None and report["keys_in_order"]:
        source = "".join(fields[k] for k in REPORT_KEYS[:4]) + salt
        expected = hashlib.md5(source.encode("utf-8")).hexdigest()
        report["expected_sign"] = expected
        report["sign_ok"] = fields["sign"] == expected
    return report


def parse_routes(document, base_dir):
    """A script is a route, a list of routes, or {"routes": [...]}."""
    if isinstance(document, dict) and "routes" in document:
        document = document["routes"]
    if isinstance(document, dict):
        document = [document]
    if not isinstance(document, list):
        raise ScriptError("a script is a route, a list of routes or {\"routes\": [...]}")
    return [Route(spec, base_dir) for spec in document]


class ServiceState:
    """Routes and request log, shared by the handler threads."""

    def __init__(self, start_routes, roots, report_salt=None, client_version=None):
        self.lock = threading.Lock()
        self.start_specs = start_routes  # (document, base_dir) pairs, replayed by reset
        self.roots = roots
        self.report_salt = report_salt  # checks the signed reports; None: unchecked
        self.client_version = client_version  # newest version the version check hears; None: no answer
        self.routes = []
        self.log = []
        self.reset()

    def reset(self):
        with self.lock:
            self.routes = []
            for document, base_dir in self.start_specs:
                self.routes.extend(parse_routes(document, base_dir))
            self.log = []

    def add_routes(self, routes):
        with self.lock:
            self.routes.extend(routes)

    def pick(self, method, path):
        # The route added last wins, so a test can override a start-up script.
        with self.lock:
            for route in reversed(self.routes):
                if route.matches(method, path):
                    return route.next_reply()
        return None

    def record(self, entry):
        with self.lock:
            entry["seq"] = len(self.log) + 1
            self.log.append(entry)

    def entries(self, path=None):
        with self.lock:
            return [e for e in self.log if path is None or e["path"] == path]

    def clear_log(self):
        with self.lock:
            self.log = []


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ZefaLoopbackService/1"

    # Every method goes through one dispatcher.
    def do_GET(self):
        self.dispatch()

    do_POST = do_PUT = do_DELETE = do_HEAD = do_PATCH = do_OPTIONS = do_GET

    def log_message(self, fmt, *args):
        sys.stderr.write("[service] %s\n" % (fmt % args))

    @property
    def state(self):
        return self.server.state

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def dispatch(self):
        url = urllib.parse.urlsplit(self.path)
        body = self.read_body()
        if url.path.startswith(CONTROL_PREFIX):
            self.control(self.command, url.path[len(CONTROL_PREFIX):], url.query, body)
            return
        entry = {
            "method": self.command,
            "path": url.path,
            "query": url.query,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body_base64": base64.b64encode(body).decode("ascii"),
            "body_size": len(body),
        }
        report = None
        if url.path in REPORT_PATHS and url.query:
            try:
                report = check_report(url.query, self.state.report_salt)
            except UnicodeDecodeError:
                report = {"keys": [], "keys_in_order": False, "fields": {}, "sign_ok": False}
            entry["report"] = report
        self.state.record(entry)
        reply = self.state.pick(self.command, url.path)
        if reply is None and report is not None:
            reply = self.report_reply(url.path, report)
        if reply is None and url.path == CLIENT_INIT_PATH and self.state.client_version is not None:
            reply = self.client_init_reply(self.state.client_version)
        if reply is None:
            reply = self.static_reply(url.path) or self.not_found(url.path)
        self.send(reply)

    # ---- control interface -------------------------------------------------

    def control(self, method, name, query, body):
        try:
            if name == "routes" and method == "POST":
                document = json.loads(body.decode("utf-8"))
                self.state.add_routes(parse_routes(document, os.getcwd()))
                return self.send_json(200, {"ok": True})
            if name == "log" and method == "GET":
                params = urllib.parse.parse_qs(query)
                path = params.get("path", [None])[0]
                return self.send_json(200, {"requests": self.state.entries(path)})
            if name == "log" and method == "DELETE":
                self.state.clear_log()
                return self.send_json(200, {"ok": True})
            if name == "reset" and method == "POST":
                self.state.reset()
                return self.send_json(200, {"ok": True})
            if name == "health":
                return self.send_json(200, {"ok": True})
            return self.send_json(404, {"ok": False, "error": "no control %s %s" % (method, name)})
        except (ScriptError, ValueError, KeyError, TypeError, OSError) as e:
            return self.send_json(400, {"ok": False, "error": str(e)})

    def send_json(self, status, value):
        data = json.dumps(value).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    # ---- default replies ----------------------------------------------------

    def static_reply(self, path):
        if self.command not in ("GET", "HEAD"):
            return None
        relative = urllib.parse.unquote(path).lstrip("/")
        for root in self.state.roots:
            candidate = os.path.realpath(os.path.join(root, relative))
            if os.path.isdir(candidate):
                candidate = os.path.join(candidate, "index.html")
            inside = candidate.startswith(os.path.realpath(root) + os.sep)
            if inside and os.path.isfile(candidate):
                return Reply({"file": candidate}, root)
        return None

    @staticmethod
    def report_reply(path, report):
        """The built-in answer to a signed report no route answers."""
        if report["sign_ok"] is False or not report["keys_in_order"]:
            return Reply({"status": 403, "body_json": {"code": -403, "msg": "bad report"}}, os.getcwd())
        return Reply({"body_json": REPORT_PATHS[path]}, os.getcwd())

    @staticmethod
    def client_init_reply(version):
        """The version check's answer when the service is told the newest version."""
        return Reply({"body_json": {"code": 200, "msg": "ok", "data": {"version": {"newversion": version}}}},
                     os.getcwd())

    @staticmethod
    def not_found(path):
        page = ("<!DOCTYPE html><html><head><title>404 Not Found</title></head>"
                "<body><h1>Not Found</h1><p>%s</p></body></html>" % html.escape(path))
        return Reply({"status": 404, "body": page,
                      "headers": {"Content-Type": "text/html; charset=utf-8"}}, os.getcwd())

    # ---- sending a scripted reply -------------------------------------------

    def send(self, reply):
        try:
            if reply.delay > 0:
                time.sleep(reply.delay)
            self.send_response(reply.status)
            for name, value in reply.headers:
                self.send_header(name, value)
            if reply.length == "content-length":
                self.send_header("Content-Length", str(len(reply.body)))
            elif reply.length == "chunked":
                self.send_header("Transfer-Encoding", "chunked")
            else:
                # No length at all: the body ends when the connection closes.
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            if self.command == "HEAD":
                return
            self.send_body(reply)
        except (BrokenPipeError, ConnectionResetError):
            # The client went away (aborted transfer): nothing left to do.
            self.close_connection = True

    def send_body(self, reply):
        if reply.endless:
            return self.send_endless_body(reply)
        body = reply.body
        cut = reply.cut_after is not None and reply.cut_after < len(body)
        if cut:
            body = body[:reply.cut_after]
        for offset in range(0, len(body), reply.chunk_size):
            if offset and reply.chunk_delay > 0:
                time.sleep(reply.chunk_delay)
            piece = body[offset:offset + reply.chunk_size]
            if reply.length == "chunked":
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            else:
                self.wfile.write(piece)
            self.wfile.flush()
        if cut:
            # The declared length is not reached: end the connection mid-body.
            self.close_connection = True
            return
        if reply.length == "chunked":
            self.wfile.write(b"0\r\n\r\n")


    def send_endless_body(self, reply):
        # Filler continued from piece to piece (byte i = i % 251); send()
        # ends it when the client goes away.
        pieces = pattern_bytes(251 + reply.chunk_size)
        offset = 0
        while True:
            piece = pieces[offset:offset + reply.chunk_size]
            offset = (offset + reply.chunk_size) % 251
            if reply.length == "chunked":
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            else:
                self.wfile.write(piece)
            self.wfile.flush()
            if reply.chunk_delay > 0:
                time.sleep(reply.chunk_delay)


class Service(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, state):
        super().__init__(address, Handler)
        self.state = state


def load_script(path):
    with open(path, "rb") as f:
        document = json.loads(f.read().decode("utf-8"))
    base_dir = os.path.dirname(os.path.abspath(path))
    parse_routes(document, base_dir)  # refuse a bad script at start, not at first use
    return document, base_dir


def write_port_file(path, port):
    temporary = path + ".tmp"
    with open(temporary, "w") as f:
        f.write("%d\n" % port)
    os.replace(temporary, path)


def watch_process(pid, service):
    while True:
        time.sleep(0.5)
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            service.shutdown()
            return
        except PermissionError:
            pass


def parse_arguments(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on (loopback)")
    parser.add_argument("--port", type=int, default=0, help="port; 0 picks a free one")
    parser.add_argument("--port-file", help="write the port here once listening")
    parser.add_argument("--script", action="append", default=[],
                        help="JSON file of start-up routes (repeatable)")
    parser.add_argument("--root", action="append", default=[],
                        help="folder of static files served when no route matches (repeatable)")
    parser.add_argument("--site", action="append", default=[],
                        help="web site folder: served like --root, its %s loaded like --script "
                             "before the other scripts (repeatable)" % SITE_ROUTES_FILE)
    parser.add_argument("--client-version", metavar="VERSION",
                        help="answer the version check (GET %s without a query) with code 200 and "
                             "this version as the newest, unless a route answers it" % CLIENT_INIT_PATH)
    parser.add_argument("--tls", nargs=3, action="append", default=[], metavar=("CERT", "KEY", "PORT_FILE"),
                        help="also serve https with this certificate and key (PEM) on a port of its own, "
                             "written to PORT_FILE once listening (repeatable)")
    parser.add_argument("--report-salt", default=os.environ.get("ZEFA_REPORT_SALT"),
                        help="salt of the signed client-init reports (default: $ZEFA_REPORT_SALT)")
    parser.add_argument("--exit-with", type=int, metavar="PID",
                        help="stop once the process PID has ended (no orphans after a kill)")
    return parser.parse_args(argv)


def state_from_arguments(args):
    """The routes, roots and answers the command line asks for; None (after a
    message on stderr) when a script is bad or a site folder is missing."""
    site_scripts = [os.path.join(site, SITE_ROUTES_FILE) for site in args.site
                    if os.path.isfile(os.path.join(site, SITE_ROUTES_FILE))]
    try:
        scripts = [load_script(p) for p in site_scripts + args.script]
    except (OSError, ValueError) as e:
        sys.stderr.write("vendorservice: bad script: %s\n" % e)
        return None
    for site in args.site:
        if not os.path.isdir(site):
            sys.stderr.write("vendorservice: no site folder %s\n" % site)
            return None
    roots = [os.path.abspath(r) for r in args.site + args.root]
    return ServiceState(scripts, roots, args.report_salt, args.client_version)


def main(argv=None):
    args = parse_arguments(argv)
    state = state_from_arguments(args)
    if state is None:
        return 2
    service = Service((args.bind, args.port), state)
    tls_services = []
    for cert, key, port_file in args.tls:
        # The same routes and log over https, for certificate checks.
        tls_service = Service((args.bind, 0), state)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        tls_service.socket = context.wrap_socket(tls_service.socket, server_side=True)
        tls_port = tls_service.server_address[1]
        threading.Thread(target=tls_service.serve_forever, kwargs={"poll_interval": 0.1},
                         daemon=True).start()
        tls_services.append(tls_service)
        write_port_file(port_file, tls_port)
        sys.stderr.write("vendorservice: listening on https://%s:%d (%s)\n"
                         % (args.bind, tls_port, os.path.basename(cert)))
    port = service.server_address[1]
    if args.port_file:
        write_port_file(args.port_file, port)
    sys.stderr.write("vendorservice: listening on http://%s:%d\n" % (args.bind, port))
    sys.stderr.flush()
    if args.exit_with:
        threading.Thread(target=watch_process, args=(args.exit_with, service), daemon=True).start()
    try:
        service.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    finally:
        service.server_close()
        for tls_service in tls_services:
            tls_service.shutdown()
            tls_service.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
