#!/usr/bin/env python3
"""The browser build's test: serves the site on 127.0.0.1, drives Debian's chromium headless through
the DevTools protocol (a small client of our own, python's standard library only), opens level 1,
draws its hint as a touch stroke, waits for the finish, clicks Next with the mouse, reloads the page and checks that the progress
("maxlevel" and the stars) survived in IndexedDB, then holds it as an upright phone with three device
pixels to the CSS pixel and taps PLAY by touch. Prints web_size, web_update and web_start and ends
with one summary line; exits non-zero on any failure."""
import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH, HEIGHT = 1280, 720
PHONE = (390, 844, 3)  # CSS pixels across and down, device pixels to a CSS pixel


PAGE = None  # the DevTools session, for the page's console on failure


def page_console():
    lines = []
    for ev in PAGE.events if PAGE else []:
        if ev["method"] == "Runtime.consoleAPICalled":
            lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in ev["params"]["args"]))
        elif ev["method"] == "Runtime.exceptionThrown":
            d = ev["params"]["exceptionDetails"]
            lines.append("exception: " + str(d.get("exception", {}).get("description", d.get("text"))))
    return lines


def fail(message):
    for line in page_console()[-40:]:
        print(f"page: {line}")
    if PAGE:
        try:
            shot = PAGE.call("Page.captureScreenshot", format="png")
            path = os.path.join(tempfile.gettempdir(), "quillrun-web-check-failed.png")
            with open(path, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            print(f"web check: the page at the failure: {path}")
        except Exception:  # the page may be what failed
            pass
    print(f"web check: FAILED: {message}", flush=True)
    sys.exit(1)


class WebSocket:
    """Just enough of RFC 6455 for the DevTools protocol: text frames, masked from the client."""

    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, _, path = url[5:].partition("/")
        host, _, port = hostport.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=120)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("DevTools closed the connection during the handshake")
            head += chunk
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError(head.split(b"\r\n", 1)[0].decode(errors="replace"))
        self.buf = head.split(b"\r\n\r\n", 1)[1]

    def send(self, text):
        data = text.encode()
        header = bytes([0x81])
        n = len(data)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("DevTools closed the connection")
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def recv(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise ConnectionError("DevTools closed the connection")
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return message.decode()


class DevTools:
    def __init__(self, ws):
        self.ws = ws
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"page script failed: {r['exceptionDetails'].get('text')} in {expression[:80]}")
        return r["result"].get("value")

    def command(self, **cmd):
        """One automation driver command through the page's quillrun.command."""
        answer = json.loads(self.eval(f"quillrun.command({json.dumps(json.dumps(cmd))})"))
        if not answer.get("ok"):
            fail(f"driver command {cmd.get('cmd')} failed in the page: {answer.get('error')}")
        return answer

    def wait(self, expression, seconds, what):
        end = time.time() + seconds
        while time.time() < end:
            self.call("Runtime.evaluate", expression="0")  # collects the events that came meanwhile
            if self.eval(expression):
                return
            time.sleep(0.05)
        fail(f"timed out after {seconds} s waiting for {what}")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def site_size(site):
    total = 0
    largest = []
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                n = len(gzip.compress(f.read(), 9))
            total += n
            largest.append((n, name))
    largest.sort(reverse=True)
    return total, largest


def hint_strokes(n):
    with open(os.path.join(ROOT, "content", "hints", f"hint_{n:03d}.json")) as f:
        hint = json.load(f)
    strokes = []
    for c in hint.get("children", []):
        for comp in c.get("components", []):
            if comp.get("type") == "LineRenderer":
                strokes.append([[p[0], p[1]] for p in comp["positions"]])
    return strokes


def native_update(binary, pieces):
    """The same timing command in the native build, on the same machine, in this run."""
    data = tempfile.mkdtemp(prefix="quillrun-web-native-")
    try:
        p = subprocess.run([binary, "--automation", "--headless", "--data-dir", data],
                           input=json.dumps({"cmd": "updatetiming", "pieces": pieces, "frames": 600}) + "\n" +
                           json.dumps({"cmd": "quit"}) + "\n",
                           capture_output=True, text=True, timeout=300)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    answer = json.loads(p.stdout.splitlines()[0])
    if not answer.get("ok"):
        fail(f"native update timing failed: {answer.get('error')}")
    return answer["msPerFrame"]


def stars_of(prefs):
    return {k: v for k, v in prefs.items() if k.startswith("level") and k.endswith("stars")}


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    ap.add_argument("--native", default=os.path.join(ROOT, "build", "release", "app", "quillrun"))
    ap.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    ap.add_argument("--screenshot", default=os.path.join(ROOT, "docs", "screens", "web-level1.png"))
    ap.add_argument("--phone-screenshot",
                    default=os.path.join(ROOT, "docs", "screens", "web-menu-portrait-390x844.png"))
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        fail(f"no site in {args.site} (scripts/web --build makes it)")

    size, largest = site_size(args.site)
    server = serve(args.site)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    profile = tempfile.mkdtemp(prefix="quillrun-web-chromium-")
    browser = subprocess.Popen(
        [args.chromium, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required", "--no-first-run",
         "--no-default-browser-check", "--disable-background-timer-throttling",
         "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
         f"--window-size={WIDTH},{HEIGHT}", f"--user-data-dir={profile}", "--remote-debugging-port=0",
         "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        end = time.time() + 60
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.time() > end or browser.poll() is not None:
                fail("chromium did not start its DevTools endpoint")
            time.sleep(0.1)
        port = int(open(port_file).read().split()[0])
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t.get("type") == "page")
        global PAGE
        dt = PAGE = DevTools(WebSocket(page["webSocketDebuggerUrl"]))
        dt.call("Page.enable")
        dt.call("Runtime.enable")
        dt.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                mobile=False)
        dt.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

        # Level 1 straight from the address, timed from navigation to its first frame.
        dt.call("Page.navigate", url=base + "?scene=level")
        dt.wait("!!(window.quillrun && quillrun.firstFrameAt)", float(os.environ.get("QR_WEB_START_LIMIT", 240)), "the first frame of the level scene")
        start = dt.eval("quillrun.firstFrameAt") / 1000.0
        scene = dt.command(cmd="time")["scene"]["name"]
        if scene != "level":
            fail(f"the page opened on scene {scene}, not the level")
        dt.call("Page.captureScreenshot", format="png")
        before = dt.command(cmd="prefs")["prefs"]
        if before.get("maxlevel", 0) != 0 or stars_of(before):
            fail(f"a fresh profile already has progress: {before}")

        # The hint as a touch: world points to window pixels (a pointer move only reports them, from
        # the bottom), then real touch events, one move a frame, through the browser, SDL and the
        # game's input.
        strokes = hint_strokes(1)
        if not strokes:
            fail("level 1 has no hint stroke")
        height = dt.eval("innerHeight")
        for stroke in strokes:
            pts = [dt.command(cmd="pointer", phase="move", space="world", x=x, y=y)["screen"] for x, y in stroke]
            pts = [[x, height - y] for x, y in pts]
            for i, p in enumerate(pts):
                frame = dt.eval("quillrun.frames()")
                dt.call("Input.dispatchTouchEvent", type="touchStart" if i == 0 else "touchMove",
                        touchPoints=[{"x": p[0], "y": p[1], "id": 1}])
                dt.wait(f"quillrun.frames() > {frame + 1}", 10, "a frame after a touch")
            dt.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        dt.wait("Object.keys(JSON.parse(quillrun.command('{\"cmd\":\"prefs\"}')).prefs)"
                ".some(k => /^level\\d+stars$/.test(k))", 90, "level 1's finish (its stars stored)")
        finished = dt.command(cmd="prefs")["prefs"]
        stars = stars_of(finished)
        if not stars or max(stars.values()) < 1:
            fail(f"level 1 finished without stars: {stars}")
        time.sleep(1.5)  # the finish panel settles
        shot = dt.call("Page.captureScreenshot", format="png")
        os.makedirs(os.path.dirname(args.screenshot), exist_ok=True)
        with open(args.screenshot, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        # On to level 2 with a real mouse click on Next: "maxlevel" is the furthest level opened.
        x, y, w, h = dt.command(cmd="find", path="/Canvas/FinishPanel/Card/Next")["screenRect"]
        click = {"x": x + w / 2, "y": height - (y + h / 2), "button": "left", "clickCount": 1}
        dt.call("Input.dispatchMouseEvent", type="mouseMoved", x=click["x"], y=click["y"])
        dt.call("Input.dispatchMouseEvent", type="mousePressed", **click)
        frame = dt.eval("quillrun.frames()")
        dt.wait(f"quillrun.frames() > {frame + 2}", 10, "a frame after the press")
        dt.call("Input.dispatchMouseEvent", type="mouseReleased", **click)
        dt.wait("JSON.parse(quillrun.command('{\"cmd\":\"pref\",\"key\":\"maxlevel\"}')).value >= 1", 30,
                "\"maxlevel\" reaching 1 after Next")
        time.sleep(0.5)  # the frame's store flush starts the copy back
        # A copy that was already running when "maxlevel" changed may not hold it; the page then runs one
        # more after it. So: one copy finished with none pending, or two finished since this moment.
        since = dt.eval("quillrun.saves()")
        dt.wait(f"(quillrun.saves() > {since} && !quillrun.saving()) || quillrun.saves() > {since} + 1", 30,
                "the progress written to IndexedDB")
        after = dt.command(cmd="prefs")["prefs"]

        # The update alone, in the page.
        web_ms = dt.command(cmd="updatetiming", pieces=2000, frames=600)["msPerFrame"]

        # A reload opens the game as a player does (the splash); the progress comes back from IndexedDB.
        dt.call("Page.navigate", url=base)
        time.sleep(0.2)
        dt.wait("!!(window.quillrun && quillrun.firstFrameAt)", 240, "the first frame after the reload")
        opened = dt.command(cmd="time")["scene"]["name"]
        kept = dt.command(cmd="prefs")["prefs"]
        if kept.get("maxlevel") != after.get("maxlevel"):
            fail(f"\"maxlevel\" was {after.get('maxlevel')} before the reload and {kept.get('maxlevel')} after")
        if stars_of(kept) != stars:
            fail(f"the stars were {stars} before the reload and {stars_of(kept)} after")

        # A phone held upright with a screen of three device pixels to the CSS pixel: the game draws
        # at the device's pixels, and a tap on PLAY, a real touch in CSS pixels, lands on it.
        dt.call("Emulation.setDeviceMetricsOverride", width=PHONE[0], height=PHONE[1], deviceScaleFactor=PHONE[2],
                mobile=True)
        dt.wait("document.getElementById('canvas').width == Math.round(innerWidth * devicePixelRatio) && "
                "document.getElementById('canvas').height == Math.round(innerHeight * devicePixelRatio)", 30,
                "the canvas at the phone's device pixels")
        dt.wait("JSON.parse(quillrun.command('{\"cmd\":\"time\"}')).scene.name == 'menu'", 60, "the menu")
        frame = dt.eval("quillrun.frames()")
        dt.wait(f"quillrun.frames() > {frame + 30}", 30, "the menu laid out for the phone")
        # The safe area spans the screen but for any insets: so at least nine tenths of the device pixels.
        device = (PHONE[0] * PHONE[2], PHONE[1] * PHONE[2])
        x, y, w, h = dt.command(cmd="find", path="Canvas/Safe")["screenRect"]
        if not (x >= -1 and y >= -1 and x + w <= device[0] + 1 and y + h <= device[1] + 1 and
                w >= 0.9 * device[0] and h >= 0.9 * device[1]):
            fail(f"the menu is laid out on {[x, y, w, h]}, not on the phone's {device[0]}x{device[1]} pixels")
        phone_shot = dt.call("Page.captureScreenshot", format="png")
        with open(args.phone_screenshot, "wb") as f:
            f.write(base64.b64decode(phone_shot["data"]))
        x, y, w, h = dt.command(cmd="find", path="Canvas/Safe/Play")["screenRect"]
        tap = {"x": (x + w / 2) / PHONE[2], "y": PHONE[1] - (y + h / 2) / PHONE[2], "id": 1}
        dt.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[tap])
        frame = dt.eval("quillrun.frames()")
        dt.wait(f"quillrun.frames() > {frame + 2}", 10, "a frame after the tap")
        dt.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        dt.wait("JSON.parse(quillrun.command('{\"cmd\":\"time\"}')).scene.name != 'menu'", 30,
                "the next screen after a tap on PLAY")
        tapped_to = dt.command(cmd="time")["scene"]["name"]
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    native_ms = native_update(args.native, 2000)
    print(f"web: opened on {opened} after the reload; maxlevel {kept.get('maxlevel')}, stars {stars}")
    print(f"web: on a {PHONE[0]}x{PHONE[1]} phone at {PHONE[2]} device pixels a CSS pixel, a tap on PLAY opened {tapped_to}")
    print(f"web: level update {web_ms:.3f} ms a frame in Chromium, {native_ms:.3f} ms native")
    print("web: largest gzip-compressed files: " +
          ", ".join(f"{name} {n / 1e6:.2f} MB" for n, name in largest[:3]))
    print(f"web_size: {size / 1e6:.2f} MB")
    print(f"web_update ratio={web_ms / native_ms:.2f} target<=2.00")
    print(f"web_start: {start:.2f} s")
    print("web check: level 1 finished by touch in Chromium, progress kept after reload")


if __name__ == "__main__":
    main()
