"""Checks of the loopback vendor service itself, over real loopback sockets."""

import base64
import hashlib
import http.client
import json
import os
import socket
import struct
import tempfile
import threading
import time
import unittest
import urllib.parse
import zlib

import vendorservice


class ServiceCase(unittest.TestCase):
    start_scripts = []
    roots = []
    report_salt = None
    client_version = None

    def make_state(self):
        return vendorservice.ServiceState(self.start_scripts, self.roots, self.report_salt, self.client_version)

    def setUp(self):
        self.service = vendorservice.Service(("127.0.0.1", 0), self.make_state())
        self.port = self.service.server_address[1]
        self.thread = threading.Thread(target=self.service.serve_forever,
                                       kwargs={"poll_interval": 0.05}, daemon=True)
        self.thread.start()

    def tearDown(self):
        self.service.shutdown()
        self.service.server_close()
        self.thread.join(5)

    def request(self, method, path, body=None, headers=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.request(method, path, body=body, headers=headers or {})
            reply = conn.getresponse()
            return reply.status, dict(reply.getheaders()), reply.read()
        finally:
            conn.close()

    def control(self, method, name, value=None):
        body = None if value is None else json.dumps(value).encode("utf-8")
        status, _, data = self.request(method, "/_control/" + name, body)
        return status, json.loads(data.decode("utf-8"))

    def script(self, value):
        status, reply = self.control("POST", "routes", value)
        self.assertEqual(status, 200, reply)

    def raw(self, path):
        """Head block and body bytes as sent, read until the server closes."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
            s.sendall(("GET %s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n" % path).encode())
            data = b""
            while True:
                piece = s.recv(65536)
                if not piece:
                    break
                data += piece
        head, _, body = data.partition(b"\r\n\r\n")
        return head.decode("latin-1"), body


class ScriptedReplies(ServiceCase):
    def test_reply_carries_status_headers_and_json_body(self):
        self.script({"path": "/api/client/init", "status": 200, "headers": {"X-Test": "yes"},
                     "body_json": {"code": 200, "data": {"version": {"newversion": "2.3.2"}}}})
        status, headers, body = self.request("GET", "/api/client/init")
        self.assertEqual(status, 200)
        self.assertEqual(headers["X-Test"], "yes")
        self.assertEqual(headers["Content-Type"], "application/json")
        self.assertEqual(json.loads(body)["data"]["version"]["newversion"], "2.3.2")

    def test_replies_are_served_in_order_and_the_last_repeats(self):
        self.script({"path": "/seq", "replies": [{"body": "one"}, {"status": 500, "body": "two"}]})
        seen = [self.request("GET", "/seq")[::2] for _ in range(3)]
        self.assertEqual(seen, [(200, b"one"), (500, b"two"), (500, b"two")])

    def test_route_added_last_wins_and_method_filters(self):
        self.script([{"path": "/x", "body": "old"}, {"path": "/x", "method": "POST", "body": "post"}])
        self.assertEqual(self.request("GET", "/x")[2], b"old")
        self.assertEqual(self.request("POST", "/x", b"a")[2], b"post")
        self.script({"path": "/x", "body": "new"})
        self.assertEqual(self.request("GET", "/x")[2], b"new")

    def test_unknown_path_is_an_html_error_page(self):
        status, headers, body = self.request("GET", "/missing.png")
        self.assertEqual(status, 404)
        self.assertIn("text/html", headers["Content-Type"])
        self.assertIn(b"Not Found", body)

    def test_error_page_shows_the_path_as_text(self):
        # The path is the client's: it must not become markup or script on
        # the service's pages' origin.
        status, _, body = self.request("GET", "/<script>alert(1)</script>\"&'")
        self.assertEqual(status, 404)
        self.assertNotIn(b"<script>", body)
        self.assertIn(b"/&lt;script&gt;alert(1)&lt;/script&gt;&quot;&amp;&#x27;</p>", body)

    def test_text_and_binary_bodies(self):
        self.script([{"path": "/t", "body": "<html>页面</html>",
                      "headers": {"Content-Type": "text/html"}},
                     {"path": "/b", "body_base64": "AAEC/w=="},
                     {"path": "/p", "body_size": 600}])
        self.assertEqual(self.request("GET", "/t")[2], "<html>页面</html>".encode("utf-8"))
        self.assertEqual(self.request("GET", "/b")[2], b"\x00\x01\x02\xff")
        body = self.request("GET", "/p")[2]
        self.assertEqual(len(body), 600)
        self.assertEqual(body[250:253], bytes([250, 0, 1]))

    def fetch_picture(self, width, height, rgb):
        self.script({"path": "/pic.png", "picture": {"width": width, "height": height, "rgb": rgb}})
        status, headers, body = self.request("GET", "/pic.png")
        self.assertEqual((status, headers["Content-Type"]), (200, "image/png"))
        self.assertEqual(body[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", body[16:24]), (width, height))
        idat = body.index(b"IDAT")
        size = struct.unpack(">I", body[idat - 4:idat])[0]
        return body, body[idat + 4:idat + 4 + size]

    def test_picture_is_a_png_of_the_asked_size_and_colour(self):
        cases = [(3, 2, [10, 20, 30]), (5, 7, [255, 128, 0]), (1, 1, [0, 0, 0]), (2000, 300, [1, 2, 3])]
        for width, height, rgb in cases:
            with self.subTest(size=(width, height)):
                _, stream = self.fetch_picture(width, height, rgb)
                # zlib checks the stream's checksum too.
                pixels = zlib.decompress(stream)
                self.assertEqual(pixels, (b"\x00" + bytes(rgb) * width) * height)

    def test_a_huge_picture_takes_a_few_megabytes(self):
        body, stream = self.fetch_picture(30000, 30000, [200, 40, 40])
        self.assertLess(len(body), 5 * 1024 * 1024)
        # Its first rows (all of it would take a while to inflate).
        row = b"\x00" + bytes([200, 40, 40]) * 30000
        self.assertEqual(zlib.decompressobj().decompress(stream, len(row) * 50), row * 50)

    def test_bad_routes_are_refused(self):
        cases = [
            ("no path", {"body": "x"}),
            ("two bodies", {"path": "/a", "body": "x", "body_size": 3}),
            ("unknown length mode", {"path": "/a", "length": "sometimes"}),
            ("control path", {"path": "/_control/log"}),
            ("empty replies", {"path": "/a", "replies": []}),
            ("not json", None),
            ("endless with a body", {"path": "/a", "endless": True, "body": "x"}),
            ("endless with a length", {"path": "/a", "endless": True, "length": "content-length"}),
        ]
        for name, route in cases:
            with self.subTest(name):
                body = b"{" if route is None else json.dumps(route).encode()
                status, _, reply = self.request("POST", "/_control/routes", body)
                self.assertEqual(status, 400, reply)
        self.assertEqual(self.request("GET", "/a")[0], 404)


class TransferShapes(ServiceCase):
    def test_reply_without_length_ends_at_close(self):
        self.script({"path": "/nolen", "body_size": 1000, "length": "none", "chunk_size": 100})
        head, body = self.raw("/nolen")
        self.assertNotIn("content-length", head.lower())
        self.assertNotIn("transfer-encoding", head.lower())
        self.assertEqual(body, vendorservice.pattern_bytes(1000))

    def test_chunked_reply_has_no_length_and_reassembles(self):
        self.script({"path": "/chunked", "body_size": 1000, "length": "chunked", "chunk_size": 300})
        head, _ = self.raw("/chunked")
        self.assertIn("transfer-encoding: chunked", head.lower())
        self.assertNotIn("content-length", head.lower())
        self.assertEqual(self.request("GET", "/chunked")[2], vendorservice.pattern_bytes(1000))

    def test_cut_transfer_declares_the_whole_length_and_stops_early(self):
        self.script({"path": "/cut", "body_size": 1000, "cut_after": 400})
        head, body = self.raw("/cut")
        self.assertIn("content-length: 1000", head.lower())
        self.assertEqual(body, vendorservice.pattern_bytes(400))
        with self.assertRaises(http.client.IncompleteRead):
            self.request("GET", "/cut")

    def test_endless_reply_goes_on_until_the_client_leaves(self):
        for length in ("none", "chunked"):
            with self.subTest(length):
                self.script({"path": "/endless", "endless": True, "length": length, "chunk_size": 1000})
                with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
                    s.sendall(b"GET /endless HTTP/1.1\r\nHost: x\r\n\r\n")
                    data = b""
                    while len(data) < 300000:
                        piece = s.recv(65536)
                        self.assertTrue(piece, "the reply ended")
                        data += piece
                head, _, body = data.partition(b"\r\n\r\n")
                self.assertNotIn("content-length", head.decode("latin-1").lower())
                if length == "chunked":
                    self.assertIn("transfer-encoding: chunked", head.decode("latin-1").lower())
                    first, _, body = body.partition(b"\r\n")
                    self.assertEqual(int(first, 16), 1000)
                    body = body[:1000]
                else:
                    body = body[:250000]
                self.assertEqual(body, vendorservice.pattern_bytes(len(body)))
        # The service still answers once the client has gone.
        self.assertEqual(self.control("GET", "health")[0], 200)

    def test_slow_transfer_waits_between_chunks(self):
        self.script({"path": "/slow", "body_size": 30, "chunk_size": 10, "chunk_delay": 0.15,
                     "delay": 0.1})
        started = time.monotonic()
        body = self.request("GET", "/slow")[2]
        self.assertGreaterEqual(time.monotonic() - started, 0.35)
        self.assertEqual(body, vendorservice.pattern_bytes(30))


class RequestLog(ServiceCase):
    def test_log_keeps_order_path_query_headers_and_body(self):
        self.request("GET", "/a?x=1&y=%E4%B8%AD", headers={"Cookie": "sid=1", "X-One": "1"})
        self.request("POST", "/b", b"\x00\x01\x00", headers={"Content-Type": "application/x-raw"})
        status, log = self.control("GET", "log")
        self.assertEqual(status, 200)
        entries = log["requests"]
        self.assertEqual([(e["seq"], e["method"], e["path"]) for e in entries],
                         [(1, "GET", "/a"), (2, "POST", "/b")])
        self.assertEqual(entries[0]["query"], "x=1&y=%E4%B8%AD")
        names = [name for name, _ in entries[0]["headers"]]
        self.assertLess(names.index("Cookie"), names.index("X-One"))
        self.assertEqual(entries[1]["body_base64"], "AAEA")
        self.assertEqual(entries[1]["body_size"], 3)

    def test_control_calls_are_not_logged_and_path_filters(self):
        self.request("GET", "/a")
        self.request("GET", "/b")
        self.control("GET", "health")
        _, log = self.control("GET", "log?path=/b")
        self.assertEqual([e["path"] for e in log["requests"]], ["/b"])
        _, log = self.control("GET", "log")
        self.assertEqual(len(log["requests"]), 2)

    def test_clearing_the_log_keeps_routes(self):
        self.script({"path": "/r", "body": "kept"})
        self.request("GET", "/r")
        self.assertEqual(self.control("DELETE", "log")[0], 200)
        self.assertEqual(self.control("GET", "log")[1]["requests"], [])
        self.assertEqual(self.request("GET", "/r")[2], b"kept")


class StartUpState(ServiceCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        with open(os.path.join(self.folder.name, "page.html"), "w") as f:
            f.write("<html>home</html>")
        with open(os.path.join(self.folder.name, "outside.txt"), "w") as f:
            f.write("secret")
        os.mkdir(os.path.join(self.folder.name, "site"))
        with open(os.path.join(self.folder.name, "site", "index.html"), "w") as f:
            f.write("<html>index</html>")
        script = os.path.join(self.folder.name, "start.json")
        with open(script, "w") as f:
            json.dump({"routes": [{"path": "/api/client/init", "body_json": {"code": 200}},
                                  {"path": "/home", "file": "page.html"}]}, f)
        self.start_scripts = [vendorservice.load_script(script)]
        self.roots = [os.path.join(self.folder.name, "site")]
        super().setUp()

    def tearDown(self):
        super().tearDown()
        self.folder.cleanup()

    def test_reset_returns_to_the_start_up_routes_and_an_empty_log(self):
        self.script({"path": "/api/client/init", "body_json": {"code": 500}})
        self.assertEqual(json.loads(self.request("GET", "/api/client/init")[2])["code"], 500)
        self.assertEqual(self.control("POST", "reset")[0], 200)
        self.assertEqual(self.control("GET", "log")[1]["requests"], [])
        self.assertEqual(json.loads(self.request("GET", "/api/client/init")[2])["code"], 200)

    def test_script_files_are_read_relative_to_the_script(self):
        status, headers, body = self.request("GET", "/home")
        self.assertEqual((status, body), (200, b"<html>home</html>"))
        self.assertIn("text/html", headers["Content-Type"])

    def test_static_root_serves_files_and_nothing_outside_it(self):
        self.assertEqual(self.request("GET", "/")[2], b"<html>index</html>")
        self.assertEqual(self.request("GET", "/index.html")[2], b"<html>index</html>")
        self.assertEqual(self.request("GET", "/../outside.txt")[0], 404)
        self.assertEqual(self.request("GET", "/%2E%2E/outside.txt")[0], 404)

    def test_a_bad_start_up_script_stops_the_service(self):
        bad = os.path.join(self.folder.name, "bad.json")
        with open(bad, "w") as f:
            json.dump([{"path": "/x", "length": "never"}], f)
        self.assertEqual(vendorservice.main(["--script", bad, "--port", "0"]), 2)


class SignedReports(ServiceCase):
    report_salt = "salt-of-17-chars!"

    @staticmethod
    def query(version="2.3.2", mac="0A1B2C3D4E5F", sessionid="1700000000", curevent="install", sign=None,
              salt=report_salt):
        if sign is None:
            sign = hashlib.md5((version + mac + sessionid + curevent + salt).encode()).hexdigest()
        values = [("version", version), ("mac", mac), ("sessionid", sessionid), ("curevent", curevent),
                  ("sign", sign)]
        return "&".join("%s=%s" % (k, urllib.parse.quote(v, safe="")) for k, v in values)

    def test_both_report_paths_answer_a_well_signed_report_and_log_the_check(self):
        for path, code in (("/api/client/init", -7), ("/api/rav/init", 200)):
            with self.subTest(path=path):
                status, _, body = self.request("GET", path + "?" + self.query(version="2.3 b&中"))
                self.assertEqual((status, json.loads(body)["code"]), (200, code))
                entry = self.control("GET", "log?path=" + path)[1]["requests"][-1]
                self.assertTrue(entry["report"]["sign_ok"])
                self.assertTrue(entry["report"]["keys_in_order"])
                self.assertEqual(entry["report"]["fields"]["version"], "2.3 b&中")

    def test_a_bad_signature_or_key_order_is_refused_and_logged(self):
        bad_sign = self.query(sign="0" * 32)
        other_salt = self.query(salt="another salt")
        swapped = "mac=0A&version=1&sessionid=1&curevent=update&sign=x"
        for name, query in (("sign", bad_sign), ("salt", other_salt), ("order", swapped)):
            with self.subTest(name):
                status, _, body = self.request("GET", "/api/client/init?" + query)
                self.assertEqual((status, json.loads(body)["code"]), (403, -403))
                entry = self.control("GET", "log?path=/api/client/init")[1]["requests"][-1]
                self.assertFalse(entry["report"]["sign_ok"] and entry["report"]["keys_in_order"])

    def test_a_scripted_route_wins_and_the_report_is_still_checked(self):
        self.script({"path": "/api/client/init", "body_json": {"code": 200, "data": {}}})
        status, _, body = self.request("GET", "/api/client/init?" + self.query())
        self.assertEqual((status, json.loads(body)["code"]), (200, 200))
        self.assertTrue(self.control("GET", "log")[1]["requests"][-1]["report"]["sign_ok"])

    def test_a_bare_request_is_no_report(self):
        self.assertEqual(self.request("GET", "/api/client/init")[0], 404)
        self.assertNotIn("report", self.control("GET", "log")[1]["requests"][-1])


class ClientVersion(ServiceCase):
    client_version = "2.3.2"

    def test_the_version_check_hears_the_given_version(self):
        status, headers, body = self.request("GET", "/api/client/init")
        self.assertEqual((status, headers["Content-Type"]), (200, "application/json"))
        reply = json.loads(body)
        self.assertEqual(reply["code"], 200)
        self.assertEqual(reply["data"]["version"]["newversion"], "2.3.2")

    def test_reports_keep_their_own_answer_and_a_scripted_route_wins(self):
        report = "version=2.3.2&mac=0A&sessionid=1&curevent=update&sign=x"
        self.assertEqual(json.loads(self.request("GET", "/api/client/init?" + report)[2])["code"], -7)
        self.script({"path": "/api/client/init", "body_json": {"code": 500}})
        self.assertEqual(json.loads(self.request("GET", "/api/client/init")[2])["code"], 500)


class SiteFolder(ServiceCase):
    """--site: a folder served like --root that brings its own start-up routes."""

    def make_state(self):
        self.folder = tempfile.TemporaryDirectory()
        site = os.path.join(self.folder.name, "site")
        files = {"client/index.html": b"<html>home</html>", "client/site.js": b"var x;",
                 "pictures/a.jpg": b"\xff\xd8\xff", "pictures/b.png": b"\x89PNG"}
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(site, name)), exist_ok=True)
            with open(os.path.join(site, name), "wb") as f:
                f.write(data)
        with open(os.path.join(site, "routes.json"), "w") as f:
            json.dump({"routes": [{"path": "/api/client/page-call", "method": "POST", "body_json": {"code": 200}},
                                  {"path": "/api/notice", "body": "from the site"}]}, f)
        extra = os.path.join(self.folder.name, "extra.json")
        with open(extra, "w") as f:
            json.dump({"path": "/api/notice", "body": "from the script"}, f)
        args = vendorservice.parse_arguments(["--site", site, "--script", extra, "--client-version", "2.3.2"])
        state = vendorservice.state_from_arguments(args)
        self.assertIsNotNone(state)
        return state

    def tearDown(self):
        super().tearDown()
        self.folder.cleanup()

    def test_pages_and_pictures_come_with_their_content_types(self):
        cases = [("/client/index.html?channel=", "text/html", b"<html>home</html>"),
                 ("/client/site.js", "javascript", b"var x;"),
                 ("/pictures/a.jpg", "image/jpeg", b"\xff\xd8\xff"),
                 ("/pictures/b.png", "image/png", b"\x89PNG")]
        for path, kind, data in cases:
            with self.subTest(path):
                status, headers, body = self.request("GET", path)
                self.assertEqual((status, body), (200, data))
                self.assertIn(kind, headers["Content-Type"])

    def test_the_site_routes_answer_and_log_and_later_scripts_win(self):
        call = json.dumps({"page": "index", "name": "updateNote", "args": ["2.3.2", "it's"]}).encode()
        status, _, body = self.request("POST", "/api/client/page-call", call,
                                       {"Content-Type": "application/json"})
        self.assertEqual((status, json.loads(body)["code"]), (200, 200))
        entry = self.control("GET", "log?path=/api/client/page-call")[1]["requests"][0]
        self.assertEqual(json.loads(base64.b64decode(entry["body_base64"]))["args"], ["2.3.2", "it's"])
        self.assertEqual(self.request("GET", "/api/notice")[2], b"from the script")
        self.assertEqual(json.loads(self.request("GET", "/api/client/init")[2])["code"], 200)

    def test_a_missing_site_folder_stops_the_service(self):
        missing = os.path.join(self.folder.name, "nowhere")
        self.assertEqual(vendorservice.main(["--site", missing, "--port", "0"]), 2)


if __name__ == "__main__":
    unittest.main()
