"""A small DevTools-protocol client for the browser tests: starts Debian's
Chromium headless (WebGL through SwiftShader), opens pages, evaluates
JavaScript, sends real input events (mouse, touch, keys) and takes screenshots.
Nothing here downloads anything; every page it opens is on 127.0.0.1."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket  # python3-websocket


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        p = shutil.which(name)
        if p:
            return p
    raise RuntimeError("chromium not found (tools/setup.sh web installs it)")


class Browser:
    def __init__(self, width=540, height=960, scale=1):
        self.profile = tempfile.mkdtemp(prefix="pairlink-chromium-")
        args = [chromium_path(), "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--no-default-browser-check", "--disable-quic", "--disable-extensions",
                "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
                "--force-device-scale-factor=%g" % scale, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # root cannot use the sandbox
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.proc.poll() is not None:
                self.close()
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        time.sleep(0.05)
        port, path = open(port_file).read().split("\n")[:2]
        self.ws = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path), timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)

    def send(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        deadline = time.time() + timeout
        while True:
            self.ws.settimeout(max(0.1, deadline - time.time()))
            m = json.loads(self.ws.recv())
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError("%s: %s" % (method, m["error"]))
                return m.get("result", {})
            self.events.append(m)
            if time.time() > deadline:
                raise TimeoutError(method)

    def new_tab(self, url="about:blank"):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        tab = Tab(self, target, session)
        tab.send("Runtime.enable")
        tab.send("Page.enable")
        if url != "about:blank":
            tab.navigate(url)
        return tab


class Tab:
    def __init__(self, browser, target, session):
        self.b, self.target, self.session = browser, target, session

    def send(self, method, params=None, timeout=60):
        return self.b.send(method, params, self.session, timeout)

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.send("Page.reload", {"ignoreCache": False})

    def eval(self, expr, timeout=60):
        r = self.send("Runtime.evaluate", {"expression": expr, "awaitPromise": True, "returnByValue": True},
                      timeout)
        if "exceptionDetails" in r:
            raise RuntimeError("page threw: %s" % json.dumps(r["exceptionDetails"])[:800])
        return r["result"].get("value")

    def wait_for(self, expr, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                if self.eval(expr):
                    return True
            except RuntimeError:
                pass
            time.sleep(0.05)
        raise TimeoutError("waiting for " + expr)

    def console(self):
        """Console lines of this tab so far."""
        self.eval("0")  # reads what arrived meanwhile
        out = []
        for m in self.b.events:
            if m.get("sessionId") == self.session and m.get("method") == "Runtime.consoleAPICalled":
                out.append(" ".join(str(a.get("value", "")) for a in m["params"]["args"]))
        return out

    # --- real input events, in CSS pixels of the page
    def mouse(self, kind, x, y, buttons=1):
        self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                               "buttons": buttons, "clickCount": 1})

    def mouse_drag(self, points, pause=0.03):
        self.mouse("mouseMoved", *points[0], buttons=0)
        self.mouse("mousePressed", *points[0])
        for p in points[1:]:
            time.sleep(pause)
            self.mouse("mouseMoved", *p)
        time.sleep(pause)
        self.mouse("mouseReleased", *points[-1], buttons=0)

    def click(self, x, y):
        self.mouse_drag([(x, y)])

    def touch_drag(self, points, pause=0.03):
        tp = lambda p: [{"x": p[0], "y": p[1], "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": tp(points[0])})
        for p in points[1:]:
            time.sleep(pause)
            self.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": tp(p)})
        time.sleep(pause)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def key(self, key, code, keycode):
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": keycode})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        self.b.send("Target.closeTarget", {"targetId": self.target})
