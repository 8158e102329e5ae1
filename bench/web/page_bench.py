#!/usr/bin/env python3
"""Whole-page figures of the browser build in headless Chromium, served by spectra-server on loopback:
the time from the page's start to the game's first frame (a fresh profile each run, so nothing comes
from the browser's cache), the bytes downloaded, a first and a repeat visit on a throttled slow line
(bytes transferred before the first frame and in all, and the time to the first frame, against the
aims), and the frames drawn per
second while a tile is dragged about the board. Prints one line per figure; asserts nothing.

usage: page_bench.py --server BIN --web DIR --resources DIR [--runs N]
(the folder must hold probe.html: build-web/web-test of scripts/web.sh --probe)
"""
import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from browser_session import Page, Server, make_browser  # noqa: E402



def first_frame_ms(server, page_name):
    browser = make_browser()
    try:
        browser.get(server.url + "/play/" + page_name)
        page = Page(browser, "/tmp")
        # performance.now() counts from the start of the navigation.
        page.wait("the first frame", lambda: browser.execute_script("return window.spectraFirstFrame"))
        return browser.execute_script("return [window.spectraDownloaded, window.spectraFirstFrame]")
    finally:
        browser.quit()


# A phone on a slow line, as DevTools throttles it: 1.6 Mbit/s down, 750 kbit/s up, 150 ms.
SLOW_LINE = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 750e3 / 8}
AIMS = {"first": (1.8e6, 10000), "repeat": (50e3, 1500)}  # bytes transferred, ms to the first frame


def two_visits_on_a_slow_line(server):
    """The player's page visited twice in one profile over the slow line: for each visit the bytes that
    came over the network (what the offline copy served counts nothing) and the time to the first
    frame. The second visit comes once the offline copy is installed, as a returning player's would."""
    browser = make_browser()
    try:
        browser.execute_cdp_cmd("Network.enable", {})
        browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
        browser.execute_cdp_cmd("Network.emulateNetworkConditions", SLOW_LINE)
        page = Page(browser, "/tmp")
        figures = {}
        for visit in ("first", "repeat"):
            browser.get(server.url + "/play/")
            page.wait("the first frame", lambda: browser.execute_script("return window.spectraFirstFrame"))
            if visit == "first":
                page.wait("the offline copy", lambda: browser.execute_script(
                    "return !!(navigator.serviceWorker && navigator.serviceWorker.controller)"))
            figures[visit] = browser.execute_script("""
                const entries = [...performance.getEntriesByType("navigation"),
                                 ...performance.getEntriesByType("resource")];
                const bytes = (list) => list.reduce((sum, e) => sum + (e.transferSize || 0), 0);
                const shown = window.spectraFirstFrame;
                return [bytes(entries.filter((e) => e.responseEnd <= shown)), bytes(entries), shown];""")
        return figures
    finally:
        browser.quit()


def drag_frames_per_second(server):
    browser = make_browser()
    try:
        page = Page(browser, "/tmp")
        page.open("/play/probe.html", server)
        page.click(200, 360)
        page.wait("a screen after the intro", lambda: page.scene() in ("help", "menu"))
        time.sleep(0.6)
        if page.scene() == "help":
            page.click_on("backControl")
            page.reach("menu")
        page.click_on("New Game")
        page.reach("gameplay")
        page.wait("the board", lambda: page.probe("bounds", "stack25"))
        time.sleep(1)
        x, y = page.centre("stack13")
        # The drag runs inside the page, one mouse move per animation frame for three seconds, so the
        # figure is the game's and not the speed at which the driver can send events.
        browser.set_script_timeout(30)
        result = browser.execute_async_script("""
            const [x, y, done] = arguments;
            const canvas = Module.canvas;
            const send = (type, px, py) => canvas.dispatchEvent(new MouseEvent(type, {
                clientX: px, clientY: py, screenX: px, screenY: py, button: 0, buttons: type === "mouseup" ? 0 : 1,
                bubbles: true, cancelable: true}));
            send("mouseenter", x, y);  // SDL takes mouse input once the pointer is over its window
            send("mousedown", x, y);
            const framesBefore = Module.probe("frames");
            const start = performance.now();
            let ticks = 0;
            const tick = (now) => {
                const t = (now - start) / 1000;
                if (t >= 3) {
                    send("mouseup", x, y);
                    done({frames: Module.probe("frames") - framesBefore, ticks: ticks, seconds: t});
                    return;
                }
                ticks++;
                send("mousemove", x - 60 * Math.sin(t * 4), y - 40 * Math.sin(t * 3));
                requestAnimationFrame(tick);
            };
            requestAnimationFrame(tick);
        """, x, y)
        return result["frames"] / result["seconds"], result["ticks"] / result["seconds"]
    finally:
        browser.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    server = Server(args.server, os.path.abspath(args.web), args.resources)
    try:
        for name in ("spectra-tiles.wasm", "spectra-tiles.data", "spectra-tiles.js"):
            plain = os.path.getsize(os.path.join(args.web, name))
            packed = os.path.getsize(os.path.join(args.web, name + ".gz"))
            print(f"{name}: {plain} bytes, {packed} gzip")
        times = [first_frame_ms(server, "index.html") for _ in range(args.runs)]
        loads = [shown for _, shown in times]
        downloads = [downloaded for downloaded, _ in times]
        print(f"page start to first frame: median {statistics.median(loads):.0f} ms, "
              f"min {min(loads):.0f}, max {max(loads):.0f} ({args.runs} fresh loads); "
              f"of which downloading: median {statistics.median(downloads):.0f} ms")
        for visit, (before, sent, shown) in two_visits_on_a_slow_line(server).items():
            aim_bytes, aim_ms = AIMS[visit]
            print(f"{visit} visit on a slow line: {before / 1000:.1f} KB transferred before the first frame "
                  f"(aim under {aim_bytes / 1000:.0f} KB), {sent / 1000:.1f} KB in all once the offline copy is in, "
                  f"first frame at {shown / 1000:.1f} s (aim under {aim_ms / 1000:.1f} s)")
        rates = [drag_frames_per_second(server) for _ in range(2)]
        print("frames drawn per second during a drag: " + ", ".join(f"{drawn:.1f} (of {ticks:.1f} animation frames)"
                                                             for drawn, ticks in rates))
    finally:
        server.stop()


if __name__ == "__main__":
    main()
