#!/usr/bin/python3
"""The page in headless Chromium, played through real input events.

  tests/platform/web/browser_test.py SITE_DIR DESKTOP_PAIRLINK

A fresh page shows the daily gift (opened and taken by mouse clicks), the tutorial
takes a step by a touch drag, the board takes a merge by a mouse drag, and after a
reload the progress is still there. Escape opens the exit screen. A second tab is
refused while the first plays. A hostile promotion server on 127.0.0.1 changes
nothing. Finally a seeded driver session gives, in the page, the same replies as
the desktop driver, byte for byte. Exits 1 (and says where) on the first failure.
"""
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "bench"))
import cdp  # noqa: E402
import driver_diff  # noqa: E402
import png  # noqa: E402

# Page and window draw the same pictures with different samplers (WebGL's bilinear
# filter against SDL's software scaler, sub-pixel placement against whole pixels):
# the same picture up to that, i.e. a small mean difference and few pixels far off.
SHOT_MEAN_MAX = 1.0   # mean absolute difference per channel, of 255
SHOT_FAR_MAX = 0.005  # share of pixels with a channel more than 32 apart
SHOT_DIR = os.environ.get("WEBTEST_SHOTS", "")

NOW = "2026-01-01T12:00:00"


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *a):
        pass


class Hostile(http.server.BaseHTTPRequestHandler):
    """Promotion answers that must change nothing: no CORS permission at all, a
    body past every cap (streamed, no length given), JSON nested past the depth
    guard, the wrong shape, and a picture that is not one."""
    mode = "nocors"
    hits = []

    def log_message(self, *a):
        pass

    def do_GET(self):
        Hostile.hits.append((Hostile.mode, self.path))
        if Hostile.mode == "good":
            self.good()
            return
        self.send_response(200)
        if Hostile.mode != "nocors":
            self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Type", "application/json")
        self.end_headers()
        try:
            if Hostile.mode == "huge":
                chunk = b"[" * 65536
                for _ in range(200):  # 13 MB, past the 8 MB cap
                    self.wfile.write(chunk)
            elif Hostile.mode == "deep":
                self.wfile.write(b"[" * 100000 + b"]" * 100000)
            else:
                self.wfile.write(b'{"apps":"not a list","imgUrl":"http://127.0.0.1:1/x.png"}')
        except (BrokenPipeError, ConnectionResetError):
            pass

    def good(self):
        """A well-formed promotion document (as the desktop's tests build it) and its pictures."""
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        if self.path.endswith("/config/config_1006.json"):
            apps = "".join(',[%d,0,"market://details?id=app%d","%s/full/%d.png","%s/icon/%d.png",""]'
                           % (i, i, base, i, base, i) for i in (1001, 1002, 1003, 1004))
            body = ("[0,[5,0,100,0,0,0],[0,1001,1002,1003,0,0],[0,1004,0,0,0,0]" + apps + "]").encode()
            kind = "application/json"
        elif self.path.startswith(("/full/", "/icon/")):
            w, h = (20, 40) if self.path.startswith("/full/") else (8, 8)
            body, kind = png.write_bytes(w, h, bytes([200, 80, 40, 255]) * (w * h)), "image/png"
        else:
            self.send_response(404)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def serve(handler, directory=None):
    h = functools.partial(handler, directory=directory) if directory else handler
    srv = http.server.ThreadingHTTPServer(("127.0.0.1", 0), h)
    threading.Thread(target=srv.serve_forever, daemon=True).start()
    return srv, "http://127.0.0.1:%d/" % srv.server_address[1]


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)
    print("ok   " + what, flush=True)


def tree_of(tab):
    r = json.loads(tab.eval('Module.inspect("dump tree")'))
    return r.get("tree", {})


def nodes(n, out=None):
    out = [] if out is None else out
    if n.get("visible", True):
        out.append(n)
        for c in n.get("children", []):
            nodes(c, out)
    return out


def has_class(tab, cls):
    return any(n["class"] == cls for n in nodes(tree_of(tab)))


def find(tab, name, under=None):
    """The last visible node with that name (under a node of class `under`)."""
    root = tree_of(tab)
    if under:
        subs = [n for n in nodes(root) if n["class"] == under]
        if not subs:
            return None
        root = subs[-1]
    hits = [n for n in nodes(root) if n["name"] == name]
    return hits[-1] if hits else None


def client(tab, x, y):
    return tuple(tab.eval("Module.designToClient(%r, %r)" % (x, y)))


def wait_until(fn, what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if fn():
            return True
        time.sleep(0.1)
    raise Failure("timed out: " + what)


def act_until(action, cond, what, tries=6, wait=2.5):
    """Acts, then waits for cond; again when an opening animation swallowed it."""
    for _ in range(tries):
        action()
        deadline = time.time() + wait
        while time.time() < deadline:
            if cond():
                return True
            time.sleep(0.1)
    raise Failure("no effect: " + what)


def click_node(tab, name, under=None):
    n = find(tab, name, under)
    if not n:
        raise Failure("no visible node %s%s" % (name, " in " + under if under else ""))
    tab.click(*client(tab, n["x"], n["y"]))


def data(tab):
    return json.loads(tab.eval('Module.inspect("dump data")'))["uiData"]


def open_game(browser, url):
    tab = browser.new_tab(url)
    tab.wait_for("window.Module && (Module.gameReady || Module.refused)", 30)
    return tab


def open_after_close(browser, url):
    """A page opened just after another closed: the closed one's lock goes with it, soon."""
    deadline = time.time() + 15
    while True:
        t = open_game(browser, url)
        if not t.eval("!!Module.refused") or time.time() > deadline:
            return t
        t.close()
        time.sleep(0.3)


def persisted(tab):
    # Every save copied to IndexedDB, none in flight.
    return tab.eval("Module._pl_persists_pending() === 0 && Module._pl_persists_done() > 0")


def play_session(browser, site):
    tab = open_game(browser, site + "index.html")
    wait_until(lambda: has_class(tab, "LayerGGift"), "the daily gift on a fresh page")
    check(True, "a fresh page opens on the menu with the daily gift")
    wait_until(lambda: find(tab, "Button_1", "LayerGGift") is not None, "the gift's Open button")
    act_until(lambda: click_node(tab, "Button_1", "LayerGGift"),
              lambda: find(tab, "Button_2", "LayerGGift") is not None, "a click on the gift's Open button")
    # Doubled by a rewarded video: the page's own overlay, watched to the end by its Finish button.
    act_until(lambda: click_node(tab, "Button_3", "LayerGGift"),
              lambda: tab.eval("!!document.getElementById('pl-ad-finish')"), "a click on the gift's video button")
    label = tab.eval("document.querySelector('#pl-ad .pl-ad-label').textContent")
    check("Rewarded video (simulated)" in label, "the video shows as a labelled overlay: " + label)
    r = tab.eval("(function(){var b=document.getElementById('pl-ad-finish').getBoundingClientRect();"
                 "return [b.left+b.width/2,b.top+b.height/2];})()")
    tab.click(r[0], r[1])
    tab.click(r[0], r[1])  # a double click: its second half must not reach the menu under the overlay
    wait_until(lambda: not has_class(tab, "LayerGGift"), "the gift closing after the video")
    time.sleep(1)
    check(not has_class(tab, "LayerGMode"), "a double click on Finish reaches nothing under the overlay")
    coins = data(tab)["curCoin"]
    check(coins == 70, "the gift paid 60 coins after the video's Finish, by mouse clicks (%d)" % coins)
    check(tab.eval("!!(Module.plAudio && Module.plAudio.ctx && Module.plAudio.ctx.state === 'running')"),
          "sound is on after the first tap")

    act_until(lambda: click_node(tab, "Button_0", "LayerMainUI"),
              lambda: find(tab, "Node_T_0", "LayerGTeach") is not None, "a click on Play")
    ring = find(tab, "Sprite_ring", "LayerGTeach")

    def drag_step():
        # From the ring to the next cell on its right, as the hand shows.
        a, b = client(tab, ring["x"], ring["y"]), client(tab, ring["x"] + 144, ring["y"])
        tab.touch_drag([(a[0] + (b[0] - a[0]) * k / 6, a[1] + (b[1] - a[1]) * k / 6) for k in range(7)])

    act_until(drag_step, lambda: find(tab, "Node_T_1", "LayerGTeach") is not None, "a touch drag in the tutorial")
    check(True, "a touch drag takes the tutorial's first step")
    act_until(lambda: click_node(tab, "Button_0", "LayerGTeach"),
              lambda: not has_class(tab, "LayerGTeach") and has_class(tab, "LayerPairlink"), "the tutorial's Skip")

    board = json.loads(tab.eval('Module.inspect("dump board")'))
    check(board["ok"], "the board runs after the tutorial")
    pair = driver_diff.find_pair(board["values"])
    check(pair is not None, "the dealt board has a pair")
    _, r1, c1, r2, c2 = pair
    sx, sy = board["mapStartX"], board["mapStartY"]
    p1 = client(tab, sx + 144 * c1, sy - 144 * r1)
    p2 = client(tab, sx + 144 * c2, sy - 144 * r2)
    tab.mouse_drag([p1, ((p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2), p2])
    wait_until(lambda: json.loads(tab.eval('Module.inspect("dump board")'))["values"] != board["values"],
               "the merge")
    time.sleep(1.5)
    after = json.loads(tab.eval('Module.inspect("dump board")'))
    check(after["values"] != board["values"], "a mouse drag merges two tiles")
    score = data(tab)["curScore"]
    check(score > 0, "the merge scored (%d)" % score)

    # The back key pauses the board; the reload follows at once: the save written as
    # the page goes away must survive it, however far its copy to IndexedDB got.
    tab.key("Escape", "Escape", 27)
    time.sleep(0.5)
    before = data(tab)
    tab.reload()
    tab.wait_for("window.Module && Module.gameReady", 30)
    wait_until(lambda: has_class(tab, "LayerMainUI") or has_class(tab, "LayerPairlink"), "the game after reload")
    now = data(tab)
    check(now["curCoin"] == before["curCoin"] == 70 and now["highScore"] == before["highScore"] == score,
          "after a reload the coins (%d) and the best score (%d) are still there"
          % (now["curCoin"], now["highScore"]))
    wait_until(lambda: persisted(tab), "the saves reaching IndexedDB")
    check(True, "the save is copied to IndexedDB")
    return tab


def hidden_tab(tab):
    """A hidden tab goes to the background (and saves); shown again, it plays on."""
    flip = FLIP_HIDDEN
    saves = tab.eval("Module._pl_persists_done()")
    tab.eval(flip % "true")
    time.sleep(0.5)
    f0 = tab.eval("Module._pl_page_frames(0)")
    time.sleep(1)
    f1 = tab.eval("Module._pl_page_frames(0)")
    wait_until(lambda: tab.eval("Module._pl_persists_done()") > saves, "the background save reaching IndexedDB")
    check(f1 == f0, "a hidden tab runs no frames and its background save reaches IndexedDB")
    tab.eval(flip % "false")
    wait_until(lambda: tab.eval("Module._pl_page_frames(0)") > f1, "frames again")
    check(True, "shown again, it plays on")


FLIP_HIDDEN = ("(function(h){Object.defineProperty(document,'hidden',{value:h,configurable:true});"
               "Object.defineProperty(document,'visibilityState',{value:h?'hidden':'visible',configurable:true});"
               "document.dispatchEvent(new Event('visibilitychange'));return 1;})(%s)")

BANNER = ("(function(){var b=document.getElementById('pl-banner');if(!b)return null;var r=b.getBoundingClientRect();"
          "var at=document.elementFromPoint(r.left+r.width/2,r.top+r.height/2);"
          "return {shown:getComputedStyle(b).visibility!=='hidden',hit:!!at&&b.contains(at)};})()")


def video_label(tab):
    return tab.eval("(function(){var l=document.querySelector('#pl-ad .pl-ad-label');return l?l.textContent:'';})()")


def video_while_hidden(tab):
    """A rewarded video counts down only while the tab is visible; the banner hides under it."""
    wait_until(lambda: has_class(tab, "LayerMainUI"), "the menu")
    wait_until(lambda: tab.eval(BANNER) is not None, "the menu's banner")
    check(tab.eval(BANNER) == {"shown": True, "hit": True}, "the menu shows the simulated banner")
    act_until(lambda: take_gift(tab) or click_node(tab, "Button_6", "LayerMainUI"),
              lambda: tab.eval("!!document.getElementById('pl-ad-skip')"), "a click on the menu's free coins")
    banner = tab.eval(BANNER)
    check(banner == {"shown": False, "hit": False},
          "the banner is hidden (and takes no taps) while the video's overlay shows: %s" % banner)
    coins = data(tab)["curCoin"]
    tab.eval(FLIP_HIDDEN % "true")
    shown = video_label(tab)
    time.sleep(7)  # past the whole 5 s countdown
    left = video_label(tab)
    check(left == shown and "s" in left and data(tab)["curCoin"] == coins,
          "hidden for 7 s, the video's countdown waits (%r, then %r) and pays nothing" % (shown, left))
    tab.eval(FLIP_HIDDEN % "false")
    wait_until(lambda: video_label(tab) != left, "the countdown going on once shown", 3)
    wait_until(lambda: not tab.eval("!!document.getElementById('pl-ad')"), "the video ending by itself", 10)
    wait_until(lambda: data(tab)["curCoin"] > coins, "the video's reward")
    check(True, "shown again, the countdown goes on to its end and the video pays (%d coins, %d before)"
          % (data(tab)["curCoin"], coins))
    wait_until(lambda: tab.eval(BANNER) == {"shown": True, "hit": True}, "the banner coming back", 5)
    check(True, "the banner comes back once the video's overlay is gone")


def site_pages(browser, site, tab):
    """Privacy and Terms with no address given open the site's own copies of the shipped pages."""
    wait_until(lambda: has_class(tab, "LayerMainUI"), "the menu")

    def pages():
        return {t["targetId"]: t for t in browser.send("Target.getTargets")["targetInfos"] if t["type"] == "page"}
    act_until(lambda: take_gift(tab) or click_node(tab, "Button_3", "LayerMainUI"),
              lambda: find(tab, "Button_5", "LayerGSeting") is not None, "a click on the menu's settings")
    for button, page, title in (("Button_3", "pages/privacy.html", "Pairlink: Privacy notice"),
                                ("Button_5", "pages/terms.html", "Pairlink: Terms of use")):
        before = pages()
        new = lambda: [t for k, t in pages().items() if k not in before]
        act_until(lambda: click_node(tab, button, "LayerGSeting"), lambda: any(t["title"] == title for t in new()),
                  "the settings' %s: a new tab with %s" % (button, page))
        opened = [t for t in new() if t["title"] == title][0]
        check(opened["url"] == site + page, "the settings' %s opens the site's %s in a new tab (%s)"
              % (button, page, opened["url"]))
        for t in new():
            browser.send("Target.closeTarget", {"targetId": t["targetId"]})
    act_until(lambda: click_node(tab, "Button_0", "LayerGSeting"), lambda: not has_class(tab, "LayerGSeting"),
              "the settings' close button")


def take_gift(t):
    """Takes the daily box if it is up (a day the video claim left open offers it again)."""
    for b in ("Button_1", "Button_2"):
        if find(t, b, "LayerGGift"):
            click_node(t, b, "LayerGGift")
            time.sleep(1)


def back_key(tab):
    wait_until(lambda: has_class(tab, "LayerMainUI"), "the menu")
    for name, code, keycode in (("Escape", "Escape", 27), ("Backspace", "Backspace", 8)):
        act_until(lambda: tab.key(name, code, keycode), lambda: has_class(tab, "LayerAdsCpiExit"),
                  name + " on the menu")
        check(True, name + " on the menu opens the exit screen")
        act_until(lambda: click_node(tab, "Button_0", "LayerAdsCpiExit"),
                  lambda: not has_class(tab, "LayerAdsCpiExit"), "the exit screen's close button")
    # While a video plays the keys are the ad's: the exit screen does not open behind it.
    act_until(lambda: take_gift(tab) or click_node(tab, "Button_6", "LayerMainUI"),
              lambda: tab.eval("!!document.getElementById('pl-ad-skip')"), "a click on the menu's free coins")
    tab.key("Escape", "Escape", 27)
    time.sleep(1)
    check(not has_class(tab, "LayerAdsCpiExit") and tab.eval("!!document.getElementById('pl-ad-skip')"),
          "Escape during a video leaves the video up and the menu under it as it was")
    r = tab.eval("(function(){var b=document.getElementById('pl-ad-skip').getBoundingClientRect();"
                 "return [b.left+b.width/2,b.top+b.height/2];})()")
    tab.click(r[0], r[1])
    wait_until(lambda: not tab.eval("!!document.getElementById('pl-ad')"), "the video's overlay going")


def letterbox(tab):
    """The canvas keeps the game's aspect inside any window and draws at device pixels."""
    for w, h, dpr in ((800, 600, 2), (400, 900, 1.5)):
        tab.send("Emulation.setDeviceMetricsOverride", {"width": w, "height": h, "deviceScaleFactor": dpr,
                                                        "mobile": False})
        bw = min(w, h * 720 / 1280.0)
        bh = bw * 1280 / 720.0
        want = (round(bw * dpr), round(bh * dpr))

        def fits():
            r = tab.eval("(function(){var c=document.getElementById('canvas'),b=c.getBoundingClientRect();"
                         "return [c.width,c.height,b.left,b.top,b.width,b.height];})()")
            return (abs(r[0] - want[0]) <= 1 and abs(r[1] - want[1]) <= 1 and abs(r[4] - bw) <= 1 and
                    abs(r[5] - bh) <= 1 and abs(r[2] - (w - bw) / 2) <= 1 and abs(r[3] - (h - bh) / 2) <= 1)
        wait_until(fits, "the canvas at %dx%d, ratio %g" % (w, h, dpr))
        check(True, "a %dx%d window at device pixel ratio %g shows the game centred, %dx%d CSS pixels drawn at "
              "%dx%d" % (w, h, dpr, bw, bh, want[0], want[1]))
    tab.send("Emulation.clearDeviceMetricsOverride")


def context_loss(tab):
    """The browser takes the WebGL context away and gives it back: the game draws again."""
    # The canvas shrunk to 16x16 cells: animations on the menu move a few; missing
    # textures would change most of them.
    cells = ("(function(){var c=document.getElementById('canvas'),d=document.createElement('canvas');"
             "d.width=d.height=16;var g=d.getContext('2d');g.drawImage(c,0,0,c.width,c.height,0,0,16,16);"
             "return Array.from(g.getImageData(0,0,16,16).data);})()")
    # A resized canvas is blank until its next frame: the size first holds, and a frame follows.
    size = lambda: tab.eval("[document.getElementById('canvas').width, document.getElementById('canvas').height]")
    last = size()
    for _ in range(50):
        time.sleep(0.5)
        now = size()
        if now == last:
            break
        last = now
    drawn = tab.eval("Module._pl_page_frames(1)")
    try:
        wait_until(lambda: tab.eval("Module._pl_page_frames(1)") > drawn, "a frame drawn before the loss", 3)
    except Failure:
        pass  # nothing moves: the last frame is the whole picture
    time.sleep(0.3)
    before = tab.eval(cells)
    tab.eval("Module.lc = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');"
             "Module.lc.loseContext(); 1")
    wait_until(lambda: any("context was lost" in l for l in tab.console()), "the loss being noticed")
    tab.eval("Module.lc.restoreContext(); 1")
    wait_until(lambda: any("context is back" in l for l in tab.console()), "the context coming back")
    drawn = tab.eval("Module._pl_page_frames(1)")
    wait_until(lambda: tab.eval("Module._pl_page_frames(1)") > drawn, "a frame drawn after the restore")
    time.sleep(0.3)
    after = tab.eval(cells)
    moved = sum(1 for i in range(0, len(after), 4)
                if max(abs(after[i + k] - before[i + k]) for k in range(3)) > 40)
    lit = sum(after[i] + after[i + 1] + after[i + 2] for i in range(0, len(after), 4)) / (3.0 * 256)
    check(moved <= 48 and lit > 40, "after a lost and restored WebGL context the game draws the same picture "
          "again (%d of 256 cells changed, mean level %.0f)" % (moved, lit))


def second_tab(browser, site, first):
    other = open_game(browser, site + "index.html")
    refused = other.eval("!!Module.refused && !Module.gameReady")
    text = other.eval("document.getElementById('message').textContent")
    check(refused and "another tab" in text, "a second tab is refused while the first plays: " + text)
    other.close()
    check(first.eval("!!Module.gameReady"), "the first tab plays on")


def hostile(browser, site, tab):
    wait_until(lambda: has_class(tab, "LayerMainUI"), "the menu")
    before = data(tab)
    tab.close()
    srv, url = serve(Hostile)
    try:
        for mode in ("nocors", "huge", "deep", "shape"):
            Hostile.mode = mode
            n = len(Hostile.hits)
            t = open_after_close(browser, site + "index.html?config-url=" + url.rstrip("/") + "&config-fallback-url="
                          + url.rstrip("/"))
            check(t.eval("!!Module.gameReady"), "the page plays with a hostile promotion server (%s)" % mode)
            wait_until(lambda: len(Hostile.hits) > n, "the promotion request (%s)" % mode)
            time.sleep(2)
            lines = t.console()
            if mode == "nocors":
                check(any("cross-origin answer refused" in l for l in lines),
                      "a refused cross-origin answer is logged as such")
            if mode == "huge":
                check(any("larger than" in l for l in lines), "an endless body is cut at the cap")
            saved = t.eval("FS.readdir('/data').filter(function(n){return /config/.test(n);}).length")
            check(saved == 0, "no promotion document is kept from it (%s)" % mode)
            wait_until(lambda: has_class(t, "LayerMainUI"), "the menu (%s)" % mode)
            d = data(t)
            check(d["curCoin"] == before["curCoin"], "it changes nothing of the progress (%s: %d coins, %d before)" % (mode, d["curCoin"], before["curCoin"]))
            t.close()
        # And a well-formed one: the document and its pictures are kept in IndexedDB.
        Hostile.mode = "good"
        query = "index.html?config-url=" + url.rstrip("/")
        t = open_after_close(browser, site + query)
        listing = "FS.readdir('/data').filter(function(n){return /^(config_|ad_full_|icon_)/.test(n);}).sort()"
        wait_until(lambda: len(t.eval(listing)) >= 7, "the promotion document and the pictures of its 3 apps", 30)
        kept = t.eval(listing)
        wait_until(lambda: persisted(t), "the promotion files reaching IndexedDB")
        # Their copies in localStorage go: what comes back must come from IndexedDB.
        t.eval("Object.keys(localStorage).filter(function(k){return /(config_|ad_full_|icon_)/.test(k);})"
               ".forEach(function(k){localStorage.removeItem(k);})")
        t.close()
        Hostile.mode = "nocors"  # nothing more comes from the server now
        t = open_after_close(browser, site + query)
        check(t.eval(listing) == kept, "a well-formed promotion document and its pictures are kept in IndexedDB "
              "over a reload (%s)" % ", ".join(kept))
        t.close()
    finally:
        srv.shutdown()


def quit_page(t):
    """The exit screen's Quit ends the page: its words alone on the page, not over the last frame."""
    wait_until(lambda: has_class(t, "LayerMainUI"), "the menu")

    def to_exit():
        if has_class(t, "LayerGGift"):
            take_gift(t)
        else:
            t.key("Escape", "Escape", 27)
    act_until(to_exit, lambda: find(t, "Button_1", "LayerAdsCpiExit") is not None, "Escape to the exit screen", 8)
    act_until(lambda: click_node(t, "Button_1", "LayerAdsCpiExit"),
              lambda: not t.eval("document.getElementById('message').hidden"), "the exit screen's Quit")
    check("has closed" in t.eval("document.getElementById('message').textContent") and
          t.eval("getComputedStyle(document.getElementById('game')).visibility") == "hidden",
          "Quit ends the page and says so on a page of its own")
    t.reload()
    t.wait_for("window.Module && Module.gameReady", 30)


def same_replies(browser, site, desktop):
    class A:
        seed, mode, moves = 7, 3, 40
        undo = True  # the session takes back some moves too

        def __getattr__(self, name):
            return None  # options driver_diff may gain later: off
    a = A()
    driver_diff.flags = lambda data, a: ["--data-dir", data, "--seed", str(a.seed), "--mode", str(a.mode),
                                         "--now", NOW, "--screen", "720x1280"]
    cmds, moves = driver_diff.record(desktop, a)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(cmds) + "\n")
        cmdfile = f.name
    try:
        want = driver_diff.replay(desktop, cmdfile, a).decode()
    finally:
        os.unlink(cmdfile)
    t = browser.new_tab(site + "index.html?driver&seed=%d&mode=%d&now=%s&screen=720x1280" % (a.seed, a.mode, NOW))
    t.wait_for("window.Module && Module.gameReady", 30)
    got = []
    for c in cmds:
        r = t.eval("Module.driver(%s)" % json.dumps(c))
        if r:
            got.append(r + "\n")
    got = "".join(got)
    if got != want:
        for i, (x, y) in enumerate(zip(want.splitlines(), got.splitlines())):
            if x != y:
                print("first difference at reply %d (%s):\n  desktop: %s\n  page:    %s"
                      % (i + 1, cmds[i], x[:300], y[:300]))
                break
    check(got == want, "a seeded session of %d moves (%d commands, %d bytes) gives the desktop driver's "
          "replies byte for byte" % (moves, len(cmds), len(want)))
    t.close()


def screenshots(browser, site, desktop):
    out = SHOT_DIR or tempfile.mkdtemp(prefix="pairlink-shots-")
    os.makedirs(out, exist_ok=True)
    for name, extra in (("menu", []), ("board", ["--mode", "3"])):
        data_dir = tempfile.mkdtemp(prefix="pairlink-shot-")
        want = os.path.join(out, name + "-desktop.png")
        script = "frames 240\nscreenshot %s\nquit\n" % want
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        subprocess.run([desktop, "--driver", "-", "--backend", "sdl", "--seed", "7", "--now", NOW,
                        "--screen", "720x1280", "--data-dir", data_dir] + extra, input=script.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)
        shutil.rmtree(data_dir, ignore_errors=True)
        query = "driver&backend=sdl&seed=7&now=%s&screen=720x1280" % NOW + ("&mode=3" if extra else "")
        t = browser.new_tab(site + "index.html?" + query)
        t.wait_for("window.Module && Module.gameReady", 30)
        t.eval('Module.driver("frames 240")')
        r = json.loads(t.eval('Module.driver("screenshot /tmp/shot.png")'))
        check(r["ok"], "the page's driver takes a screenshot of the %s" % name)
        b64 = t.eval("(function(){var b=FS.readFile('/tmp/shot.png'),s='';"
                     "for(var i=0;i<b.length;i+=8192)s+=String.fromCharCode.apply(null,b.subarray(i,i+8192));"
                     "return btoa(s);})()")
        got = os.path.join(out, name + "-page.png")
        with open(got, "wb") as f:
            f.write(__import__("base64").b64decode(b64))
        t.close()
        mean, far = png.compare(png.read(got), png.read(want))
        check(mean <= SHOT_MEAN_MAX and far <= SHOT_FAR_MAX,
              "the page's %s looks like the window's: mean difference %.2f/255 (at most %.1f), %.2f %% of "
              "pixels more than 32 apart (at most %.1f %%); %s" % (name, mean, SHOT_MEAN_MAX, 100 * far,
                                                                  100 * SHOT_FAR_MAX, out))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site_dir, desktop = sys.argv[1], sys.argv[2]
    os.environ["TZ"] = "UTC"  # the page and the desktop driver read the same local time
    srv, site = serve(Quiet, site_dir)
    browser = cdp.Browser(540, 960)
    try:
        if os.environ.get("WEBTEST_ONLY") == "hostile":
            hostile(browser, site, open_game(browser, site + "index.html"))
            return 0
        if os.environ.get("WEBTEST_ONLY") == "ads":
            tab = open_game(browser, site + "index.html")
            wait_until(lambda: has_class(tab, "LayerMainUI"), "the menu")
            take_gift(tab)
            video_while_hidden(tab)
            site_pages(browser, site, tab)
            return 0
        if os.environ.get("WEBTEST_ONLY") == "screenshots":
            screenshots(browser, site, desktop)
            return 0
        tab = play_session(browser, site)
        hidden_tab(tab)
        video_while_hidden(tab)
        site_pages(browser, site, tab)
        back_key(tab)
        letterbox(tab)
        context_loss(tab)
        second_tab(browser, site, tab)
        quit_page(tab)
        hostile(browser, site, tab)
        same_replies(browser, site, desktop)
        screenshots(browser, site, desktop)
    except (Failure, TimeoutError, RuntimeError) as e:
        print("FAIL " + str(e))
        return 1
    finally:
        browser.close()
        srv.shutdown()
    print("browser test: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
