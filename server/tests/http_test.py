#!/usr/bin/env python3
"""The web server of the program answered by real clients over loopback.

Each server runs the zemra program from a program folder of its own (a copy
of the program, its settings written by makeexample --server, the test
library beside it) on a port chosen for it. The clients are Python's
http.client and raw sockets; web-client frames carry lists made by the
webframe helper.

Usage: http_test.py <zemra> <makeexample> <webframe> <work folder>
"""

import asyncio
import http.client
import os
import resource
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
import unittest

ZEMRA, MAKE, FRAMER, WORK = sys.argv[1:5]
del sys.argv[1:5]

SOAP_NS = "http://schemas.xmlsoap.org/soap/envelope/"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """A zemra program serving the test library; settings are item=value
    pairs of the configuration's group 0."""

    def __init__(self, name, settings=(), threads=False, library=None):
        self.folder = os.path.join(WORK, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        shutil.copy(ZEMRA, os.path.join(self.folder, "zemra"))
        self.port = free_port()
        items = ["1017=127.0.0.1:%d" % self.port] + list(settings)
        args = [MAKE, "--server", os.path.join(self.folder, "shop.lbs"), self.folder] + items
        if threads:
            args.append("--threads")
        subprocess.run(args, check=True)
        lib = os.path.join(self.folder, "shop.lbs")
        if library:
            shutil.copy(library, os.path.join(self.folder, os.path.basename(library)))
            lib = os.path.join(self.folder, os.path.basename(library))
        self.log = open(os.path.join(self.folder, "out.txt"), "w")
        self.proc = subprocess.Popen([os.path.join(self.folder, "zemra"), lib], cwd=self.folder,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                if self.proc.poll() is not None:
                    raise RuntimeError("the server did not start: " + self.output())
                time.sleep(0.05)
        # The server listens before the program has opened its library (one
        # per idle pass): it is ready once a request to the library is no
        # longer answered as one to a library that is not open.
        lib = os.path.splitext(os.path.basename(library or "shop.lbs"))[0]
        absent = self.fault("/zz-not-open/x")
        while time.time() < deadline:
            if self.fault("/%s/x" % lib) != absent:
                return
            time.sleep(0.05)
        raise RuntimeError("the library did not open: " + self.output())

    def output(self):
        return open(os.path.join(self.folder, "out.txt")).read()

    def fault(self, path):
        _, _, body = self.http("POST", path, soap("x", []), {"SOAPAction": "x", "Content-Type": "text/xml"})
        return text_of(body.decode(errors="replace"), "faultstring")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.log.close()

    def alive(self):
        return self.proc.poll() is None

    def http(self, method, path, body=None, headers=None, timeout=20):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        c.close()
        return r.status, dict(r.getheaders()), data

    def raw(self, data, timeout=20, halfclose=False):
        s = socket.create_connection(("127.0.0.1", self.port), timeout=timeout)
        s.sendall(data)
        if halfclose:
            s.shutdown(socket.SHUT_WR)
        out = b""
        try:
            while True:
                b = s.recv(65536)
                if not b:
                    break
                out += b
        except (ConnectionResetError, socket.timeout):
            pass
        s.close()
        return out


def soap(operation, params, header=""):
    body = "".join("<%s>%s</%s>" % (k, v, k) for k, v in params)
    hdr = "<soap:Header>%s</soap:Header>" % header if header else ""
    return ('<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="%s">%s<soap:Body><%s>%s</%s>'
            "</soap:Body></soap:Envelope>" % (SOAP_NS, hdr, operation, body, operation)).encode()


def soapcall(server, operation, params, path="/shop/shop", header=""):
    return server.http("POST", path, soap(operation, params, header),
                       {"SOAPAction": '"urn:shop#%s"' % operation, "Content-Type": "text/xml"})


def text_of(xml, tag):
    m = re.search(r"<%s>(.*?)</%s>" % (tag, tag), xml, re.S)
    return m.group(1) if m else None


def frame(kind, body=b"", ext=b""):
    return struct.pack(">I", 23 + len(ext) + len(body)) + b"ZEMRA_TWEX" + struct.pack(">HHIB", 1, kind, 0,
                                                                                      len(ext)) + ext + body


def wsframe(kind, path, body, clienttype=0):
    return (struct.pack(">I", 24 + len(path) + len(body)) + b"ZEMRA_TWEX" +
            struct.pack(">HHIBB", 1, kind, 0, clienttype, len(path)) + path + body)


def unframe(data):
    if len(data) < 18 or data[4:14] != b"ZEMRA_TWEX" or struct.unpack(">I", data[:4])[0] != len(data):
        return None, None
    return struct.unpack(">H", data[16:18])[0], data[18:]


def stored(spec):
    return bytes.fromhex(subprocess.run([FRAMER, "list", spec], check=True, capture_output=True,
                                        text=True).stdout.strip())


def rows(data):
    out = subprocess.run([FRAMER, "decode", data.hex()], check=True, capture_output=True, text=True).stdout
    return [line.split("\t") for line in out.splitlines()]


class Soap(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = Server("soap")

    @classmethod
    def tearDownClass(cls):
        cls.s.stop()

    def test_a_call_returns_the_methods_result(self):
        status, headers, body = soapcall(self.s, "add", [("a", 2), ("b", 40)])
        self.assertEqual(status, 200, body)
        self.assertEqual(headers["Content-Type"], "text/xml;charset=utf-8")
        self.assertEqual(text_of(body.decode(), "return"), "42")

    def test_a_method_builds_a_small_list(self):
        status, _, body = soapcall(self.s, "items", [("n", 3)])
        self.assertEqual(status, 200, body)
        self.assertEqual(text_of(body.decode(), "return"), "item1=1;item2=2;item3=3;")

    def test_a_list_parameter_takes_its_items(self):
        items = "".join("<item><name>n%d</name><qty>%d</qty></item>" % (i, i) for i in range(4))
        status, _, body = soapcall(self.s, "count", [("lst", items)])
        self.assertEqual(status, 200, body)
        self.assertEqual(text_of(body.decode(), "return"), "4")

    def test_a_failing_method_answers_a_server_fault(self):
        status, _, body = soapcall(self.s, "fail", [])
        self.assertEqual(status, 500)
        self.assertEqual(text_of(body.decode(), "faultcode"), "soap:Server")

    def test_a_request_that_is_no_envelope_is_a_client_fault(self):
        for payload in (b"not xml at all", b"<a/>", soap("nosuchop", [])):
            status, _, body = self.s.http("POST", "/shop/shop", payload, {"SOAPAction": "x"})
            self.assertEqual(status, 500)
            self.assertEqual(text_of(body.decode(), "faultcode"), "soap:Client", body)

    def test_text_is_escaped_both_ways(self):
        status, _, body = soapcall(self.s, "echo", [("t", "a &amp; b &lt;c&gt; \"q\"")])
        self.assertEqual(status, 200, body)
        self.assertEqual(text_of(body.decode(), "return"), "a &amp; b &lt;c&gt; &quot;q&quot;")

    def test_the_description_is_a_wsdl_document(self):
        status, headers, body = self.s.http("GET", "/shop/shop.wsdl", headers={"SOAPAction": "x"})
        self.assertEqual(status, 200)
        self.assertIn(b"<definitions", body)
        self.assertIn(b'name="add"', body)
        # Without ".wsdl" a GET is no description: an HTML error page.
        status, headers, body = self.s.http("GET", "/shop/shop", headers={"SOAPAction": "x"})
        self.assertEqual(status, 404)
        self.assertEqual(headers["Content-Type"], "text/html")

    def test_unknown_libraries_and_services_are_faults(self):
        for path, code in (("/nolib/shop", "soap:Server"), ("/shop/nosvc", "soap:Server"), ("/shop", "soap:Client")):
            status, _, body = soapcall(self.s, "add", [("a", 1), ("b", 2)], path=path)
            self.assertEqual(status, 500, path)
            self.assertEqual(text_of(body.decode(), "faultcode"), code, path)

    def test_a_call_in_a_frame_answers_a_frame(self):
        kind, data = unframe(self.s.raw(wsframe(27, b"/shop/shop", soap("add", [("a", 5), ("b", 6)]))))
        self.assertEqual(kind, 28, data)
        self.assertEqual(text_of(data.decode(), "return"), "11")
        kind, data = unframe(self.s.raw(wsframe(27, b"", b"")))
        self.assertEqual(kind, 29, "no path: a client fault")


class Html(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = Server("html")

    @classmethod
    def tearDownClass(cls):
        cls.s.stop()

    def test_a_get_of_the_ultra_thin_client_answers_the_page(self):
        status, _, body = self.s.http("GET", "/ultra?ZemraLibrary=shop&ZemraClass=rtPage&who=me%21")
        self.assertEqual(status, 200)
        self.assertEqual(body, b"<html><body>who=me!</body></html>")

    def test_a_post_of_form_data_answers_the_page(self):
        status, _, body = self.s.http("POST", "/ultra", b"ZemraLibrary=shop&ZemraClass=rtPage&who=a+b%26c",
                                      {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(status, 200)
        self.assertEqual(body, b"<html><body>who=a b&c</body></html>")

    def test_errors_of_an_html_request_are_http_errors(self):
        status, _, body = self.s.http("GET", "/ultra?ZemraLibrary=shop&ZemraClass=nosuch")
        self.assertEqual(status, 503)
        status, _, body = self.s.http("GET", "/ultra")
        self.assertEqual(status, 500)
        status, _, body = self.s.http("POST", "/ultra", b"a=1", {"Content-Type": "<b>text/x</b>"})
        self.assertEqual(status, 501)
        self.assertIn(b"&lt;b&gt;text/x&lt;/b&gt;", body)
        self.assertNotIn(b"<b>", body)

    def test_a_method_other_than_get_and_post_is_refused(self):
        status, headers, body = self.s.http("PUT", "/x")
        self.assertEqual(status, 405)
        self.assertEqual(headers["Allow"], "GET,POST")
        data = self.s.raw(b"<script>alert(1)</script> /x HTTP/1.0\r\n\r\n")
        self.assertTrue(data.startswith(b"HTTP/1.1 405"), data)
        page = data.split(b"\r\n\r\n", 1)[1]
        self.assertNotIn(b"<script>", page)
        self.assertIn(b"&lt;script&gt;", page)
        # A line break in the method cannot start a header of its own.
        data = self.s.raw(b"X\rSet-Cookie:a /x HTTP/1.0\r\n\r\n")
        self.assertNotIn(b"\r\nSet-Cookie", data)


def cell(row, n):
    """The value of cell n (from 1) of a decoded row: a number, a text, or
    None for an empty cell."""
    kind, _, value = row[n - 1].partition(":")
    if kind == "n":
        return None
    return int(value) if kind == "i" else value


def upload_block(form, files):
    """The block a web client posts with files: the form's text, then each
    file as (is text, field, client's name, bytes)."""
    be = lambda n: struct.pack(">I", n)
    b = b"&&" + be(len(form)) + form + be(len(files))
    for text, field, name, data in files:
        b += bytes([1 if text else 0]) + be(len(field)) + field + be(len(name)) + name + be(len(data)) + data
    return b


class WebClient(unittest.TestCase):
    """The web-client protocol in frames: a client connects to a remote
    form, calls its method and disconnects; a post with files keeps them in
    the upload folder only while it runs."""

    @classmethod
    def setUpClass(cls):
        cls.uploads = os.path.join(WORK, "client-uploads")
        shutil.rmtree(cls.uploads, ignore_errors=True)
        os.makedirs(cls.uploads)
        cls.s = Server("client", settings=["1117=" + cls.uploads])

    @classmethod
    def tearDownClass(cls):
        cls.s.stop()

    def connect(self, formclass):
        req = stored("i1,n,n,n,i65540;i3,sZemraLibrary,sshop;i3,sZemraClass,s%s;i3,sZemraPlatform,sWU" % formclass)
        return unframe(self.s.raw(frame(1, req)))

    def test_a_client_connects_calls_a_method_of_its_form_and_disconnects(self):
        kind, data = self.connect("rfShop")
        self.assertEqual(kind, 2, data)
        reply = rows(data)
        conn, token = cell(reply[0], 2) or 0, cell(reply[0], 3)
        self.assertTrue(token)
        classrow = [r for r in reply if cell(r, 1) == 4]
        self.assertEqual(len(classrow), 1, "the form's class data")
        formid = cell(classrow[0], 2) or 0
        call = "i1,i%d,i%d,i%d;i22,i%d,n,i41,L(i77,s$greet;sworld)" % (conn, token, formid, formid)
        kind, data = unframe(self.s.raw(frame(11, stored(call))))
        self.assertEqual(kind, 12, data)
        result = [r for r in rows(data) if cell(r, 1) == 23]
        self.assertEqual(len(result), 1)
        self.assertEqual(cell(result[0], 4), 41, "the call's number comes back")
        self.assertIn("s:hello world", result[0][4])
        # Another token names no connection.
        wrong = "i1,i%d,i%d,i%d;i22,i%d,n,i41,L(i77,s$greet;sx)" % (conn, token ^ 0x5A5A, formid, formid)
        self.assertEqual(unframe(self.s.raw(frame(11, stored(wrong))))[0], 99)
        kind, data = unframe(self.s.raw(frame(3, stored("i1,i%d,i%d" % (conn, token)))))
        self.assertEqual(kind, 4)
        self.assertEqual(unframe(self.s.raw(frame(11, stored(call))))[0], 99, "gone with its connection")

    def test_a_clients_events_come_back_with_its_forms_data_until_it_disconnects(self):
        kind, data = self.connect("rfShop")
        self.assertEqual(kind, 2, data)
        reply = rows(data)
        conn, token = cell(reply[0], 2) or 0, cell(reply[0], 3)
        formid = cell([r for r in reply if cell(r, 1) == 4][0], 2) or 0
        event = stored("i1,i%d,i%d,i%d;i12,i%d" % (conn, token, formid, formid))
        for _ in range(10):
            kind, data = unframe(self.s.raw(frame(5, event)))
            self.assertEqual(kind, 6, data)
            # The task sends explicitly and the event's methods named
            # nothing: the form's whole data goes back.
            self.assertEqual([cell(r, 2) or 0 for r in rows(data) if cell(r, 1) == 6], [formid])
        # A form ident the connection does not have is refused.
        stale = stored("i1,i%d,i%d,i%d;i12,i%d" % (conn, token, formid + 1, formid + 1))
        self.assertEqual(unframe(self.s.raw(frame(5, stale)))[0], 99)
        kind, _ = unframe(self.s.raw(frame(3, stored("i1,i%d,i%d" % (conn, token)))))
        self.assertEqual(kind, 4)
        self.assertEqual(unframe(self.s.raw(frame(5, event)))[0], 99, "gone with its connection")

    def test_uploaded_files_stay_in_the_upload_folder_under_names_of_the_servers_own(self):
        big = b"z" * 20000
        block = upload_block(b"ZemraLibrary=shop&ZemraClass=rtPage&who=up",
                             [(False, b"f1", b"../../escaped.txt", big), (False, b"f2", b"/tmp/abs\x01\x1b[2J", big),
                              (True, b"f3", b"notes.txt", b"small")])
        kind, data = unframe(self.s.raw(frame(7, block)))
        self.assertEqual(kind, 8, data)
        page = data.decode(errors="replace")
        parts = page[page.index("who=up;") + 7:page.index("</body>")].split(";")
        self.assertEqual(len(parts), 3, page)
        for part, name in zip(parts, ("../../escaped.txt", "/tmp/abs\x01\x1b[2J")):
            filename, temp, length, _ = part.split("|")
            self.assertEqual(filename, name)
            self.assertEqual(length, "20000")
            self.assertTrue(temp.startswith(self.uploads + "/upload-"), temp)
        self.assertEqual(parts[2], "notes.txt||5|small", "a small text stays in memory")
        self.assertEqual(os.listdir(self.uploads), [], "removed when their request ended")
        for folder in (self.s.folder, os.path.dirname(self.s.folder), WORK):
            self.assertFalse(os.path.exists(os.path.join(folder, "escaped.txt")))


class Example(unittest.TestCase):
    """The example library's web service, called by http.client and curl."""

    @classmethod
    def setUpClass(cls):
        lib, data = os.path.join(WORK, "example.lbs"), os.path.join(WORK, "example.df")
        for f in (lib, data):
            if os.path.exists(f):
                os.remove(f)
        subprocess.run([MAKE, lib, data], check=True, capture_output=True)
        cls.s = Server("example", library=lib)

    @classmethod
    def tearDownClass(cls):
        cls.s.stop()

    def test_a_soap_call_returns_the_sum_and_a_bad_one_a_fault(self):
        status, _, body = soapcall(self.s, "add", [("a", 19), ("b", 23)], path="/example/fruit")
        self.assertEqual(status, 200, body)
        self.assertEqual(text_of(body.decode(), "return"), "42")
        status, _, body = soapcall(self.s, "subtract", [("a", 1)], path="/example/fruit")
        self.assertEqual(status, 500)
        self.assertEqual(text_of(body.decode(), "faultcode"), "soap:Client")

    @unittest.skipUnless(shutil.which("curl"), "curl is not installed")
    def test_curl_gets_the_same_answers(self):
        def curl(*args):
            out = subprocess.run(["curl", "-s", "-w", "\n%{http_code}"] + list(args), check=True,
                                 capture_output=True, timeout=30).stdout.decode()
            body, _, code = out.rpartition("\n")
            return int(code), body

        url = "http://127.0.0.1:%d/example/fruit" % self.s.port
        code, body = curl("-H", "SOAPAction: \"urn:fruit#add\"", "-H", "Content-Type: text/xml",
                          "--data-binary", soap("add", [("a", 2), ("b", 3)]).decode(), url)
        self.assertEqual(code, 200, body)
        self.assertEqual(text_of(body, "return"), "5")
        code, body = curl("-H", "SOAPAction: x", url + ".wsdl")
        self.assertEqual(code, 200)
        self.assertIn('name="add"', body)
        code, body = curl("-X", "DELETE", url)
        self.assertEqual(code, 405)


async def exchange_async(port, data, timeout=60):
    reader, writer = await asyncio.wait_for(asyncio.open_connection("127.0.0.1", port), timeout)
    writer.write(data)
    await writer.drain()
    out = await asyncio.wait_for(reader.read(), timeout)
    writer.close()
    return out


def add_request(a, b):
    body = soap("add", [("a", a), ("b", b)])
    return (b"POST /shop/shop HTTP/1.1\r\nSOAPAction: x\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n\r\n"
            % len(body)) + body


class Load(unittest.TestCase):
    """The server's method threads take the messages in turn; the queue
    loses none of them."""

    @classmethod
    def setUpClass(cls):
        # Room for thousands of connections on both sides (the server
        # inherits the limit).
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        cls.limit = (soft, hard)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 16384), hard))
        cls.s = Server("load", threads=True)

    @classmethod
    def tearDownClass(cls):
        cls.s.stop()
        resource.setrlimit(resource.RLIMIT_NOFILE, cls.limit)

    def test_20000_requests_over_100_connections_get_20000_answers(self):
        per = 200
        answers = []

        async def worker(w):
            for i in range(per):
                data = await exchange_async(self.s.port, add_request(w, i))
                answers.append(text_of(data.decode(errors="replace"), "return") == str(w + i))

        async def main():
            await asyncio.gather(*(worker(w) for w in range(100)))

        started = time.time()
        asyncio.run(asyncio.wait_for(main(), 300))
        self.assertEqual(len(answers), 100 * per)
        self.assertEqual(answers.count(True), 100 * per)
        self.assertLess(time.time() - started, 300)
        self.assertTrue(self.s.alive())

    def test_2000_connections_at_once_are_all_answered(self):
        if resource.getrlimit(resource.RLIMIT_NOFILE)[0] < 4500:
            self.skipTest("the system allows too few descriptors")

        async def main():
            # Every connection is open before any request is sent.
            conns = await asyncio.gather(*(asyncio.open_connection("127.0.0.1", self.s.port) for _ in range(2000)))
            for i, (_, writer) in enumerate(conns):
                writer.write(add_request(i, 1))
            results = await asyncio.gather(*(asyncio.wait_for(r.read(), 120) for r, _ in conns))
            for _, writer in conns:
                writer.close()
            return results

        results = asyncio.run(main())
        got = [text_of(r.decode(errors="replace"), "return") for r in results]
        self.assertEqual(got, [str(i + 1) for i in range(2000)])


if __name__ == "__main__":
    os.makedirs(WORK, exist_ok=True)
    unittest.main(verbosity=2)
