#!/usr/bin/env python3
"""The browser build played in headless Chromium through the page spectra-server serves at /play.

A player's path: the intro shows, a click goes on (instructions on the first visit), the menu, a new
game is dealt, a word is laid by clicks and a drag and used; back to the menu, the page reloaded,
Continue brings the game back; the game is played to its end by clicks and touches, the score is
submitted from the game-over screen and the service's list has it. Every input is a real mouse or
touch event on the canvas. The test page (probe.html, built only for tests) answers where things are
and which word the computer player would lay next; the player's page (index.html) has no probe and is
checked to start the same way. A screenshot is saved at every step.

usage: browser_test.py --server BIN --web DIR --resources DIR --shots DIR
"""
import argparse
import json
import os
import sys
import time
import unittest
import urllib.parse
import urllib.request

from browser_session import HEIGHT, WIDTH, Page, Server, make_browser

ARGS = None

def lay(page, move, how):
    """Lays the computer player's word: by clicks, the last letter by a drag, or every letter by touch."""
    stacks = move["stacks"]
    for i, stack in enumerate(stacks):
        point = page.centre(f"stack{stack}")
        if how == "touch":
            page.touch_tap(*point)
        elif how == "drag" and i == len(stacks) - 1:
            page.drag(point, page.centre(f"site{i + 1}"))
        else:
            page.click(*point)
        page.wait(f"letter {i + 1} of {move['word']} in the column",
                  lambda: page.game()["word"] == move["word"][:i + 1])


def use_word(page, move):
    before = page.game()
    page.click_on("button.use")
    page.wait("the word " + move["word"] + " to be used",
              lambda: page.scene() != "gameplay" or page.game()["words"] == before["words"] + 1)
    # The used tiles blink before the board takes input again.
    time.sleep(1.3)


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(ARGS.server, ARGS.web, ARGS.resources)
        cls.browser = make_browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def test_1_served_files(self):
        # The page, its script, wasm and data come from /play with the types a browser needs.
        for name, kind in [("index.html", "text/html"), ("spectra-tiles.js", "javascript"),
                           ("spectra-tiles.wasm", "application/wasm"), ("spectra-tiles.data", "")]:
            with urllib.request.urlopen(self.server.url + "/play/" + name, timeout=10) as reply:
                self.assertEqual(reply.status, 200, name)
                self.assertIn(kind, reply.headers.get("Content-Type", ""), name)
                self.assertEqual(len(reply.read()), os.path.getsize(os.path.join(ARGS.web, name)), name)

    def test_2_a_game_from_intro_to_the_list(self):
        page = Page(self.browser, ARGS.shots)
        page.open("/play/probe.html", self.server)
        self.assertEqual(page.scene(), "scene_intro")
        time.sleep(1.5)  # the logo fades in
        page.shot("01-intro")

        # A click leaves the intro; on the first visit the instructions come first.
        page.click(WIDTH / 2, HEIGHT / 2)
        page.reach("help")
        page.shot("02-instructions")
        page.click_on("backControl")
        page.reach("menu")
        page.shot("03-menu")

        page.click_on("New Game")
        page.reach("gameplay")
        page.wait("the board to be dealt", lambda: page.probe("bounds", "stack25"))
        self.assertEqual(page.game(), {"score": 0, "words": 0, "word": ""})
        page.shot("04-dealt")

        first = page.probe("move")
        self.assertIsNotNone(first, "a fresh deal has a word")
        lay(page, first, "drag")
        page.shot("05-word-laid")
        use_word(page, first)
        self.assertEqual(page.game()["score"], first["score"])
        page.shot("06-word-used")

        # Back to the menu (which saves), a reload, and Continue.
        page.click_on("button.pause")
        page.reach("menu")
        page.wait("the save to reach the browser's storage",
                  lambda: page.js("const s = Module.spectraStore; return s.writes > 0 && !s.writing && !s.again"))
        page.browser.refresh()
        page.wait("the game to start again", lambda: page.js("return !!(window.Module && Module.probe)"))
        page.reach("scene_intro")
        page.click(WIDTH / 2, HEIGHT / 2)
        page.reach("menu")  # no instructions on a later visit: the settings were kept too
        page.shot("07-menu-after-reload")
        page.click_on("Continue")
        page.reach("gameplay")
        page.wait("the board to be back", lambda: page.probe("bounds", "stack25"))
        self.assertEqual(page.game(), {"score": first["score"], "words": 1, "word": ""})
        page.shot("08-continued")

        # The rest of the game, one word after another, some laid by touch.
        moves = 1
        while page.scene() == "gameplay":
            move = page.probe("move")
            if move is None:
                break
            lay(page, move, "touch" if moves % 3 == 0 else "clicks")
            use_word(page, move)
            moves += 1
            if moves == 4:
                page.shot("09-touch-word-used")
        total = page.wait("the game-over screen", lambda: page.scene() == "gameover" and page.game()["score"])
        page.reach("gameover")
        page.shot("10-game-over")

        # The player's name by the keyboard, then submit.
        page.click_on("gameover.name")
        page.browser.switch_to.active_element.send_keys("Web Tester")
        page.wait("the typed name", lambda: page.probe("text", "Web Tester"))
        page.click_on("gameover.submit")
        page.reach("highscores")
        page.shot("11-high-scores")

        query = urllib.parse.urlencode({"applicationid": 1, "category": "Daily", "pid": 1})
        status, body = self.server.get("/services/leaderboard/gettop100?" + query)
        self.assertEqual(status, 200)
        ranks = json.loads(body)["Ranks"]
        self.assertTrue(any(r.get("PlayerName") == "Web Tester" and int(r.get("Score", -1)) == total for r in ranks),
                        f"the service's list {ranks} lacks Web Tester with {total} after {moves} words")

    def test_3_players_page_has_no_probe(self):
        page = Page(self.browser, ARGS.shots)
        self.browser.get(self.server.url + "/play/")
        page.wait("the first frame", lambda: page.js("return window.spectraFirstFrame !== undefined"))
        self.assertFalse(page.js("return 'probe' in Module"))
        self.assertEqual(page.js("return getComputedStyle(document.getElementById('problem')).display"), "none")
        time.sleep(1.5)
        page.shot("12-players-page-intro")

    def test_4_what_the_browser_lacks_is_named(self):
        cases = [("delete window.WebAssembly;", "WebAssembly"),
                 ("HTMLCanvasElement.prototype.getContext = function () { return null; };", "WebGL"),
                 ("Object.defineProperty(window, 'indexedDB', {value: undefined});", "IndexedDB")]
        for script, word in cases:
            browser = make_browser()
            try:
                browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
                browser.get(self.server.url + "/play/")
                page = Page(browser, ARGS.shots)
                text = page.wait("the message about " + word,
                                 lambda: page.js("return document.getElementById('problem-text').textContent"))
                self.assertIn(word, text)
                self.assertFalse(page.js("return !!window.Module"), "the game must not start without " + word)
                page.shot("13-lacks-" + word)
            finally:
                browser.quit()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--shots", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.web = os.path.abspath(ARGS.web)
    os.makedirs(ARGS.shots, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
