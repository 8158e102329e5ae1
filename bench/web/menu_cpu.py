#!/usr/bin/env python3
"""Chromium's CPU while the game's menu rains, beside a trivial animation of the same size in the same
browser: a canvas that clears and draws the same number of moving squares every frame. Both run in
headless Chromium as the browser test starts it (WebGL on its software rasteriser). Prints each share of
a core, summed over the browser's processes, and their ratio against the aim; asserts nothing.

usage: menu_cpu.py --server BIN --web DIR --resources DIR [--seconds S] [--rounds N]
(the folder must hold probe.html: build-web/web-test of scripts/web.sh --probe)
"""
import argparse
import http.server
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from browser_session import HEIGHT, WIDTH, Page, Server, make_browser  # noqa: E402

AIM = 1.5
TICKS = os.sysconf("SC_CLK_TCK")

TRIVIAL_PAGE = f"""<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="{WIDTH}" height="{HEIGHT}"></canvas><script>
const ctx = document.getElementById("c").getContext("2d");
const items = Array.from({{length: 24}}, (_, i) => ({{x: (i * 53) % {WIDTH}, y: (i * 97) % {HEIGHT}, v: 1 + i % 4}}));
function frame() {{
  ctx.fillStyle = "#203040"; ctx.fillRect(0, 0, {WIDTH}, {HEIGHT});
  for (const it of items) {{
    it.y = (it.y + it.v) % {HEIGHT};
    ctx.fillStyle = "hsl(" + (it.x % 360) + ",70%,60%)"; ctx.fillRect(it.x, it.y, 30, 30);
  }}
  requestAnimationFrame(frame);
}}
requestAnimationFrame(frame);
</script></body></html>"""


class TrivialHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = TRIVIAL_PAGE.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def descendants(root):
    """The process and all below it, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            continue
    return total / TICKS


def share_of_a_core(browser, seconds):
    pids = descendants(browser.service.process.pid)
    before, start = cpu_seconds(pids), time.monotonic()
    time.sleep(seconds)  # the measuring window itself, not a wait for a condition
    return (cpu_seconds(pids) - before) / (time.monotonic() - start)


def menu_share(server, seconds):
    browser = make_browser()
    try:
        page = Page(browser, "/tmp")
        page.open("/play/probe.html", server)
        page.click(200, 360)
        page.wait("a screen after the intro", lambda: page.scene() in ("help", "menu"))
        if page.scene() == "help":
            page.wait("the help's back button", lambda: page.probe("bounds", "backControl"))
            page.click_on("backControl")
        page.reach("menu")
        page.frames_later(30)
        renderer = page.probe("renderer")
        return share_of_a_core(browser, seconds), renderer
    finally:
        browser.quit()


def trivial_share(url, seconds):
    browser = make_browser()
    try:
        browser.get(url)
        time.sleep(1)  # let it settle into its frames
        return share_of_a_core(browser, seconds)
    finally:
        browser.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    server = Server(args.server, os.path.abspath(args.web), args.resources)
    trivial = http.server.ThreadingHTTPServer(("127.0.0.1", 0), TrivialHandler)
    threading.Thread(target=trivial.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{trivial.server_address[1]}/"
    try:
        menus, trivials, renderer = [], [], None
        for _ in range(args.rounds):
            trivials.append(trivial_share(url, args.seconds))
            share, renderer = menu_share(server, args.seconds)
            menus.append(share)
        m, t = statistics.median(menus), statistics.median(trivials)
        print(f"menu's rain in Chromium: {m * 100:.0f} % of a core (renderer {renderer}); "
              f"trivial animation of the same size: {t * 100:.0f} %; "
              f"ratio {m / t:.2f} (aim under {AIM}); medians of {args.rounds} rounds of {args.seconds:.0f} s")
    finally:
        trivial.shutdown()
        server.stop()


if __name__ == "__main__":
    main()
