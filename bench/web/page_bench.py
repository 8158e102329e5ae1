#!/usr/bin/env python3
"""Whole-page figures of the browser build in headless Chromium, served by spectra-server on loopback:
the time from the page's start to the game's first frame (a fresh profile each run, so nothing comes
from the browser's cache), the bytes downloaded, and the frames drawn per second while a tile is
dragged about the board. Prints one line per figure; asserts nothing.

usage: page_bench.py --server BIN --web DIR --resources DIR [--runs N]
(the folder must hold probe.html: scripts/web.sh --probe)
"""
import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from browser_session import Page, Server, make_browser  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402

DRAG_MOVES = 180  # about three seconds of moves at 60 a second


def first_frame_ms(server, page_name):
    browser = make_browser()
    try:
        browser.get(server.url + "/play/" + page_name)
        page = Page(browser, "/tmp")
        # performance.now() counts from the start of the navigation.
        return page.wait("the first frame", lambda: browser.execute_script("return window.spectraFirstFrame"))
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
        action = ActionBuilder(browser, duration=16)
        action.pointer_action.move_to_location(int(x), int(y))
        action.pointer_action.pointer_down()
        for i in range(DRAG_MOVES):
            step = i % 60
            dx = (step if step < 30 else 60 - step) * 3
            action.pointer_action.move_to_location(int(x - dx), int(y - dx / 2))
        action.pointer_action.pointer_up()
        frames_before = page.probe("frames")
        start = time.perf_counter()
        action.perform()
        elapsed = time.perf_counter() - start
        frames = page.probe("frames") - frames_before
        return frames / elapsed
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
        loads = [first_frame_ms(server, "index.html") for _ in range(args.runs)]
        print(f"page start to first frame: median {statistics.median(loads):.0f} ms, "
              f"min {min(loads):.0f}, max {max(loads):.0f} ({args.runs} fresh loads)")
        rates = [drag_frames_per_second(server) for _ in range(2)]
        print("frames per second during a drag: " + ", ".join(f"{r:.1f}" for r in rates))
    finally:
        server.stop()


if __name__ == "__main__":
    main()
