# SPDX-License-Identifier: MIT
"""Headless Chromium driven through the DevTools protocol on a pipe (--remote-debugging-pipe),
and a static file server on 127.0.0.1, for the web page's tests and benchmark. Needs nothing but
Python's standard library and a chromium found on PATH (or named by CHROMIUM); downloads
nothing.

    with StaticServer(folder) as server, Chromium() as browser:
        page = browser.open(server.url("index.html"))
        page.evaluate("document.title")
"""
import base64
import fcntl
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


class StaticServer:
    """Serves a folder on 127.0.0.1 at a free port, from a thread, until closed."""

    def __init__(self, folder, port=0):
        handler = functools.partial(_QuietHandler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def close(self):
        self._server.shutdown()
        self._server.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *_):
        pass


def find_chromium():
    for name in filter(None, [os.environ.get("CHROMIUM"), "chromium", "chromium-browser"]):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no chromium on PATH (Debian's package chromium; or set CHROMIUM)")


class ProtocolError(RuntimeError):
    pass


class Chromium:
    """One headless Chromium with a fresh profile, ended when closed."""

    def __init__(self, width=800, height=600, scale=1, timeout=60):
        self.timeout = timeout
        self._profile = tempfile.mkdtemp(prefix="zemcbmp-chromium-")
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        args = [find_chromium(), "--headless", "--disable-gpu", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--disable-default-apps", "--mute-audio", "--remote-debugging-pipe",
                f"--user-data-dir={self._profile}", f"--window-size={width},{height}",
                f"--force-device-scale-factor={scale}", "about:blank"]
        # Chromium's sandbox refuses to run as root; the protection stays on for everyone else.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def fds():  # the protocol's pipes are the browser's descriptors 3 and 4
            # Moved out of the way first: a pipe may itself be 3 or 4, and dup2 onto itself
            # would leave it closed at exec.
            r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self._process = subprocess.Popen(args, preexec_fn=fds,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._out = os.fdopen(to_browser_w, "wb", buffering=0)
        self._in = os.fdopen(from_browser_r, "rb", buffering=0)
        self._buffer = b""
        self._next_id = 0
        self._events = []
        self.stderr_lines = []
        threading.Thread(target=self._read_stderr, daemon=True).start()

    def _read_stderr(self):
        for line in self._process.stderr:
            self.stderr_lines.append(line.decode(errors="replace").rstrip())

    def _receive(self):
        while b"\0" not in self._buffer:
            chunk = self._in.read(1 << 16)
            if not chunk:
                raise ProtocolError("chromium closed its pipe: " + " | ".join(self.stderr_lines[-5:]))
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self._out.write(json.dumps(message).encode() + b"\0")
        while True:
            reply = self._receive()
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise ProtocolError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self._events.append(reply)

    def events(self, method):
        """The events of that name received so far, taken out of the queue."""
        taken = [e for e in self._events if e.get("method") == method]
        self._events = [e for e in self._events if e.get("method") != method]
        return taken

    def open(self, url):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.navigate(url)
        return page

    def close(self):
        try:
            self.send("Browser.close")
        except (ProtocolError, OSError):
            pass
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def send(self, method, params=None):
        return self.browser.send(method, params, self.session)

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})
        self.wait_for("document.readyState === 'complete'")

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise ProtocolError(f"{expression[:80]}: {text}")
        return result["result"].get("value")

    def wait_for(self, condition, timeout=None):
        """Waits until the JavaScript expression is true; returns its last value."""
        deadline = time.monotonic() + (timeout or self.browser.timeout)
        while True:
            value = self.evaluate(condition)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"waited for {condition}")
            time.sleep(0.02)

    def console_errors(self):
        errors = []
        for e in self.browser.events("Runtime.exceptionThrown"):
            errors.append(e["params"]["exceptionDetails"].get("exception", {}).get("description", "?"))
        for e in self.browser.events("Runtime.consoleAPICalled"):
            if e["params"]["type"] == "error":
                errors.append(" ".join(str(a.get("value", a.get("description"))) for a in e["params"]["args"]))
        return errors

    def screenshot(self, path, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = {**clip, "scale": 1}
            params["captureBeyondViewport"] = True
        data = self.send("Page.captureScreenshot", params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    # Real input, as the browser's own: mouse events at page coordinates (CSS pixels), keys.
    def mouse(self, kind, x, y, buttons=0, button="none", clicks=0):
        self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                               "buttons": buttons, "clickCount": clicks})

    def click(self, x, y):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, 1, "left", 1)
        self.mouse("mouseReleased", x, y, 0, "left", 1)

    def drag(self, points):
        (x, y), rest = points[0], points[1:]
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, 1, "left", 1)
        for x, y in rest:
            self.mouse("mouseMoved", x, y, 1, "left")
        self.mouse("mouseReleased", x, y, 0, "left", 1)

    KEYS = {"Tab": 9, "ArrowLeft": 37, "ArrowUp": 38, "ArrowRight": 39, "ArrowDown": 40,
            "Home": 36, "End": 35, "PageUp": 33, "PageDown": 34, " ": 32, "Enter": 13}

    def key(self, key, shift=False):
        code = self.KEYS[key]
        params = {"key": key, "code": "Space" if key == " " else key,
                  "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code,
                  "modifiers": 8 if shift else 0}
        text = {" ": " ", "Enter": "\r"}.get(key)
        self.send("Input.dispatchKeyEvent", {**params, "type": "keyDown" if text else "rawKeyDown",
                                             **({"text": text} if text else {})})
        self.send("Input.dispatchKeyEvent", {**params, "type": "keyUp"})
