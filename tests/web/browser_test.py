#!/usr/bin/env python3
"""The browser build played in headless Chromium through the page spectra-server serves at /play.

A player's path: the intro shows, a click goes on (instructions on the first visit), the menu, a new
game is dealt, a word is laid by clicks and a drag and used; back to the menu, the page reloaded,
Continue brings the game back; the game is played to its end by clicks and touches, the score is
submitted from the game-over screen (the name typed with a mouse and a keyboard, then by touch through the
phone's on-screen keyboard, which types into an input of the page), the service's list has it, and the local table still has it after
another reload. Today's deal: the calendar button starts it, a reload takes it up again, it ends with
the notice that no word is left, its look back opens and scrolls, the leave question submits it, the
service replays it as verified and the day's list in the page shows it checked; after a reload the
finished day is remembered and offers practice. A second tab takes the saves over: the first tab
says so, and a reload there continues the second tab's game. The page as a phone keeps it: a game
saved twice and ended is submitted once and cannot be continued; storage the browser refuses is
said; a second window gets the first one's latest play; Back leads to the menu, then off the page;
the installed copy starts the game offline and never holds the service's lists, and a new build
takes over on the menu, never during a game; a phone on its side is asked to turn upright. Every input is a real mouse or
touch event on the canvas. The test page (probe.html, built only for tests) answers where things are
and which word the computer player would lay next; the player's page (index.html) has no probe and is
checked to start the same way. A screenshot is saved at every step.

usage: browser_test.py --server BIN --web DIR --resources DIR --shots DIR
"""
import argparse
import http.server
import json
import os
import re
import shutil
import socket
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import urllib.request

from browser_session import HEIGHT, WIDTH, Page, Server, make_browser

ARGS = None
# What the game-over screen says of a game the service could not take yet.
KEPT_TEXT = ("The service could not be reached, so this game is kept on this device and sent to the online "
             "lists as soon as the service answers.")

def reload_to_menu(page):
    """Reloads the page and goes past the intro to the menu; a later visit shows no instructions."""
    page.browser.refresh()
    page.wait("the game to start again", lambda: page.js("return !!(window.Module && Module.probe)"))
    page.reach("scene_intro")
    page.click(WIDTH / 2, HEIGHT / 2)
    page.reach("menu")

def open_first_visit(page, server):
    """Opens the test page in a fresh profile and goes past the intro and the instructions to the menu."""
    page.open("/play/probe.html", server)
    page.reach("scene_intro")
    page.click(WIDTH / 2, HEIGHT / 2)
    page.reach("help")
    page.click_on("backControl", "shown")
    page.reach("menu")


def kept(page):
    """Whether everything saved so far is in the browser's storage."""
    return page.js("const s = Module.spectraStore; return s.writes > 0 && !s.writing && !s.again")


def document(page, name):
    """A file of the saves as the game sees it, or None."""
    return page.js("try { return FS.readFile('/documents/' + arguments[0], {encoding: 'utf8'}); }"
                   " catch (e) { return null; }", name)


def play_to_the_end(page):
    """Lays the computer player's best word until none is left."""
    while page.scene() == "gameplay" and page.probe("move") is not None:
        move = page.probe("move")
        lay(page, move, "clicks")
        use_word(page, move)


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
    # The board blinks where the word came from; the next word waits for the blinks to end.
    page.wait("the blinks to end", lambda: page.js(
        "for (let n = 1; n <= 25; n++) if (Module.probe('bounds', 'blink' + n)) return false; return true;"))


class AwkwardServer(http.server.BaseHTTPRequestHandler):
    """Replies as a web service can: small, missing, too large (declared or not), silent, slow."""
    protocol_version = "HTTP/1.1"
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def send(self, status, body, declared=True):
        self.send_response(status)
        self.send_header("Access-Control-Allow-Origin", "*")
        if declared:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    finished = 0  # replies handled to their end (the refused address never reaches this server)

    def do_GET(self):
        try:
            self.reply()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up on this one, as it should
        finally:
            with AwkwardServer.lock:
                AwkwardServer.finished += 1

    def reply(self):
        if self.path == "/small":
            self.send(200, b"0123456789")
        elif self.path == "/missing":
            self.send(404, b"no such thing")
        elif self.path == "/large":
            self.send(200, b"x" * 5000)
        elif self.path == "/large-undeclared":
            self.send(200, b"x" * 5000, declared=False)
            self.close_connection = True
        elif self.path == "/silent":
            time.sleep(2)
            self.send(200, b"late")
        elif self.path == "/slow":
            self.send_response(200)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Content-Length", "40")
            self.end_headers()
            for _ in range(20):
                self.wfile.write(b"xx")
                self.wfile.flush()
                time.sleep(0.1)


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
                           ("spectra-tiles.wasm", "application/wasm"), ("spectra-tiles.data", ""),
                           ("icon.svg", "image/svg+xml"), ("icon-256.png", "image/png"),
                           ("loader.js", "javascript"), ("sw.js", "javascript"), ("page.css", "text/css")]:
            with urllib.request.urlopen(self.server.url + "/play/" + name, timeout=10) as reply:
                self.assertEqual(reply.status, 200, name)
                self.assertIn(kind, reply.headers.get("Content-Type", ""), name)
                self.assertEqual(len(reply.read()), os.path.getsize(os.path.join(ARGS.web, name)), name)

    def test_2_a_game_from_intro_to_the_list(self):
        page = Page(self.browser, ARGS.shots)
        page.open("/play/probe.html", self.server)
        self.assertEqual(page.scene(), "scene_intro")
        page.wait("the logo to fade in", lambda: (page.probe("shown", "introLogo") or {}).get("opacity", 0) > 0.3)
        page.shot("01-intro")

        # A click leaves the intro; on the first visit the instructions come first.
        page.click(WIDTH / 2, HEIGHT / 2)
        page.reach("help")
        page.shot("02-instructions")
        page.click_on("backControl")
        page.reach("menu")
        page.shot("03-menu")
        # Headless Chromium's WebGL runs on the CPU, where the game draws in part on a 2D canvas instead.
        self.assertEqual(page.probe("renderer"), "software")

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
        reload_to_menu(page)  # no instructions on a later visit: the settings were kept too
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

        # On a desktop the name goes in by the keyboard, every letter once (Return would send the game).
        page.click_on("gameover.name")
        self.assertFalse(page.focused_input(), "a mouse click types through the game, not the page's input")
        page.browser.switch_to.active_element.send_keys("Web Tester")
        page.wait("the typed name", lambda: page.probe("text", "Web Tester"))

        # On a phone a touch on the field brings up its keyboard: the page's input takes the focus, the
        # keyboard's text replaces the name, Enter puts the keyboard away, and a touch submits.
        page.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        try:
            page.touch_tap(*page.centre("gameover.name"))
            page.wait("the page's input to have the focus", page.focused_input)
            # The name typed on the keyboard is still there: the phone's keyboard replaces it whole.
            page.js("document.activeElement.select()")
            page.insert_text("Phone Player")
            page.wait("the name from the phone's keyboard", lambda: page.probe("text", "Phone Player"))
            page.shot("11-name-by-touch")
            page.press_enter()
            page.wait("the phone's keyboard to be put away", lambda: not page.focused_input())
            self.assertTrue(page.probe("text", "Phone Player"))
            page.touch_tap(*page.centre("gameover.submit"))
            page.reach("highscores")
            page.wait("the game on the local list", lambda: page.probe("text", "Phone Player"))
        finally:
            page.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
        page.shot("11-high-scores")

        query = urllib.parse.urlencode({"applicationid": 1, "category": "Daily", "pid": 1})
        status, body = self.server.get("/services/leaderboard/gettop100?" + query)
        self.assertEqual(status, 200)
        ranks = json.loads(body)["Ranks"]
        self.assertTrue(any(r.get("Name") == "Phone Player" and int(r.get("Score", -1)) == total for r in ranks),
                        f"the service's list {ranks} lacks Phone Player with {total} after {moves} words")

        # The local table is kept across a reload too.
        page.wait("the local table to reach the browser's storage",
                  lambda: page.js("const s = Module.spectraStore; return !s.writing && !s.again"))
        reload_to_menu(page)
        page.click_on("High Score")
        page.reach("highscores")
        page.wait("Phone Player in the local table after a reload", lambda: page.probe("text", "Phone Player"))
        page.shot("12-local-table-after-reload")

    def test_3_players_page_has_no_probe(self):
        page = Page(self.browser, ARGS.shots)
        self.browser.get_log("browser")  # what earlier pages said is theirs
        self.browser.get(self.server.url + "/play/")
        page.wait("the first frame", lambda: page.js("return window.spectraFirstFrame !== undefined"))
        self.assertFalse(page.js("return 'probe' in Module"))
        self.assertEqual(page.js("return getComputedStyle(document.getElementById('problem')).display"), "none")
        # Nothing the page asks for is missing (a tab's icon included).
        self.assertEqual(page.console(), "")
        page.shot("13-players-page-intro")

    def test_5_web_requests_keep_their_limits(self):
        awkward = http.server.ThreadingHTTPServer(("127.0.0.1", 0), AwkwardServer)
        threading.Thread(target=awkward.serve_forever, daemon=True).start()
        with socket.socket() as closed:
            closed.bind(("127.0.0.1", 0))
            refused_port = closed.getsockname()[1]
        base = f"http://127.0.0.1:{awkward.server_address[1]}"
        cases = [  # path, limits, error expected, status or error text
            ("/small", {}, False, 200),
            ("/missing", {}, False, 404),
            ("/large", {"maxBytes": 1000}, True, "larger than 1000 bytes"),
            ("/large-undeclared", {"maxBytes": 1000}, True, "larger than 1000 bytes"),
            ("/silent", {"connectMs": 300}, True, "no answer within 300 ms"),
            ("/slow", {"totalMs": 800}, True, "not complete within 800 ms"),
            (f"refused:{refused_port}", {}, True, "could not reach"),
        ]
        page = Page(self.browser, ARGS.shots)
        try:
            page.open("/play/probe.html", self.server)
            first = len(page.probe("fetched"))
            for path, limits, _, _ in cases:
                url = f"http://127.0.0.1:{path.split(':')[1]}/" if path.startswith("refused") else base + path
                page.probe("fetch", json.dumps(dict(limits, url=url)))
            outcomes = page.wait("every request to finish",
                                 lambda: (lambda f: f if all(e["calls"] for e in f) else None)(
                                     page.probe("fetched")[first:]))
            # The silent and slow replies finish on the server's side too, then nothing more arrives.
            page.wait("the server to finish every reply", lambda: AwkwardServer.finished >= len(cases) - 1)
            page.frames_later(10)
            outcomes = page.probe("fetched")[first:]
            for (path, _, is_error, expected), outcome in zip(cases, outcomes):
                self.assertEqual(outcome["calls"], 1, path)
                self.assertEqual(outcome["isError"], is_error, f"{path}: {outcome}")
                if is_error:
                    self.assertIn(expected, outcome["error"], path)
                else:
                    self.assertEqual(outcome["status"], expected, path)
            self.assertEqual(outcomes[0]["bytes"], 10)
        finally:
            awkward.shutdown()
            awkward.server_close()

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
                page.shot("14-lacks-" + word)
            finally:
                browser.quit()

    def test_6_todays_deal_through_the_page(self):
        # A browser of its own, so this visit is a first one whatever ran before.
        browser = make_browser()
        try:
            self.todays_deal(Page(browser, ARGS.shots))
        finally:
            browser.quit()

    def todays_deal(self, page):
        def start_again():
            reload_to_menu(page)

        def kept():
            return page.js("const s = Module.spectraStore; return s.writes > 0 && !s.writing && !s.again")

        def document(name):
            return page.js("try { return FS.readFile('/documents/' + arguments[0], {encoding: 'utf8'}); }"
                           " catch (e) { return null; }", name)

        page.open("/play/probe.html", self.server)
        page.reach("scene_intro")
        page.click(WIDTH / 2, HEIGHT / 2)
        page.reach("help")
        page.click_on("backControl", "shown")
        page.reach("menu")
        page.click_on("dailyButton")
        page.reach("gameplay")
        page.wait("today's deal to be dealt", lambda: page.probe("bounds", "stack25"))
        page.shot("20-todays-deal")

        first = page.probe("move")
        lay(page, first, "clicks")
        use_word(page, first)
        page.click_on("button.pause")
        page.reach("menu")
        page.wait("the save to reach the browser's storage", kept)
        day = json.loads(document("gameData.json"))["Public"]["Day"]

        # After a reload the calendar takes up the same deal where it was left, with no question.
        start_again()
        page.click_on("dailyButton")
        page.reach("gameplay")
        page.wait("the board to be back", lambda: page.probe("bounds", "stack25"))
        self.assertEqual(page.game(), {"score": first["score"], "words": 1, "word": ""})
        page.shot("21-todays-deal-continued")

        # To its end; the rules end it with a notice over the board.
        while page.probe("move") is not None:
            move = page.probe("move")
            lay(page, move, "clicks")
            use_word(page, move)
        page.wait("the notice that no word is left", lambda: page.probe("text", "No more words can be made"))
        page.shot("22-no-more-words")
        total = page.game()["score"]
        page.reach("gameover")
        self.assertTrue(page.probe("text", "Today's Deal"), "the game-over screen names the kind of game")
        self.assertEqual(json.loads(document("dailyDeal.json")), {"Counted": day})
        page.click_on("gameover.name")
        page.browser.switch_to.active_element.send_keys("Day Tester")
        page.wait("the typed name", lambda: page.probe("text", "Day Tester"))
        self.share_the_result(page, day, total)

        # The look back of the game, scrolled by a drag down to the computer player's own game.
        page.click_on("gameover.lookBack")
        page.reach("hindsight")
        scroll = page.wait("the turns of the look back", lambda: page.probe("shown", "hindsight.scroll"))
        top = page.probe("bounds", "hindsight.turn.1")["y"]
        page.shot("23-look-back")
        self.assertTrue(page.probe("bounds", "hindsight.computerTitle"), "today's deal has the computer's game")
        x = scroll["x"] + scroll["w"] / 2
        for _ in range(3):
            page.drag((x, scroll["y"] + scroll["h"] - 20), (x, scroll["y"] + 20))
        page.wait("the list to scroll", lambda: page.probe("bounds", "hindsight.turn.1")["y"] < top - 100)
        page.settled("hindsight.turn.1")
        page.shot("24-look-back-scrolled")
        page.click_on("backControl", "shown")
        page.reach("gameover")

        # Leaving unsubmitted asks first; Save Score submits the typed name.
        page.click_on("backControl", "shown")
        page.wait("the leave question", lambda: page.probe("text", "Leave without saving your score?"))
        page.shot("25-leave-question")
        page.click_on("Save Score", "text")
        page.wait("the place on today's deal", lambda: page.probe("text", "Your game is 1st of 1 on today's deal."))
        page.shot("26-daily-place")
        page.click_on("OK", "text")
        page.reach("highscores")
        row = page.wait("the game's row on the day's list", lambda: page.probe("text", "Day Tester"))
        check = page.wait("the check of a replayed game", lambda: page.probe("shown", "highscores.cell.verified"))
        self.assertLess(abs((check["y"] + check["h"] / 2) - (row["y"] + row["h"] / 2)), row["h"],
                        "the check is on the game's row")
        page.shot("27-days-list")

        query = urllib.parse.urlencode({"applicationid": 1, "day": day})
        status, body = self.server.get("/services/leaderboard/getdaily?" + query)
        self.assertEqual(status, 200)
        ranks = json.loads(body)["Ranks"]
        self.assertEqual([(r["Name"], r["Score"], r["Verified"]) for r in ranks], [("Day Tester", total, True)])

        # The finished day is kept across a reload: the calendar offers practice now.
        page.wait("the finished day to reach the browser's storage", kept)
        start_again()
        page.click_on("dailyButton")
        page.wait("the offer of practice", lambda: page.probe("text", "Practice"))
        page.shot("28-practice-offered")
        page.click_on("Cancel", "text")
        page.wait("the question to go", lambda: not page.probe("text", "Practice"))
        self.assertEqual(page.scene(), "menu")


    def share_the_result(self, page, day, total):
        """Share goes to the browser's share sheet where it has one, else to the clipboard."""
        def check(text):
            self.assertIn(day, text)
            self.assertIn(f"{total:,} points", text)
            self.assertIn(self.server.url + "/?day=" + day, text)
            # One line of coloured squares per word (the patterns' names after them), never a letter.
            words = text.splitlines()[2:-1]
            self.assertTrue(words)
            for line in words:
                self.assertTrue(set(line.split(" ")[0]) <= set("\U0001F7E5\U0001F7E6\U0001F7E9\U0001F7E8\U0001F7EA"), line)

        # Chromium on Linux has no share sheet: one is lent to the page for the first share.
        page.js("window.sharedTexts = [];"
                "Object.defineProperty(navigator, 'share', {configurable: true, value: function (data) {"
                " window.sharedTexts.push(data.text); return Promise.resolve(); }});")
        page.click_on("gameover.share")
        check(page.wait("the share sheet to be handed the text", lambda: page.js("return window.sharedTexts[0]")))
        page.shot("22-shared")
        self.assertFalse(page.probe("text", "Your result is on the clipboard, ready to paste."),
                         "the share sheet speaks for itself")

        # Without it, the clipboard, and the game says so.
        page.js("Object.defineProperty(navigator, 'share', {configurable: true, value: undefined});")
        page.browser.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.server.url, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        page.click_on("gameover.share")
        page.wait("the clipboard's message", lambda: page.probe("text", "Your result is on the clipboard, ready to paste."))
        page.shot("22-copied")
        check(page.wait("the text on the clipboard", lambda: page.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.clipboard.readText().then(done, function () { done(null); });")))
        page.click_on("OK", "text")
        page.wait("the message to go", lambda: not page.probe("text", "Your result is on the clipboard, ready to paste."))

    def test_7_a_second_tab_takes_the_saves_over(self):
        # Two tabs on the same saves: the later one plays, the earlier one says so and keeps nothing,
        # and a reload there takes the game back with what the other tab saved.
        browser = make_browser()
        page = Page(browser, ARGS.shots)

        def open_to_menu(first_visit):
            page.open("/play/probe.html", self.server)
            page.reach("scene_intro")
            page.click(WIDTH / 2, HEIGHT / 2)
            if first_visit:
                page.reach("help")
                page.click_on("backControl", "shown")
            page.reach("menu")

        def handed_over():
            return page.wait("the note that the game is in another tab", lambda: page.js(
                "const p = document.getElementById('problem');"
                "return getComputedStyle(p).display !== 'none' && p.textContent"))

        try:
            open_to_menu(True)
            first = browser.current_window_handle
            browser.switch_to.new_window("tab")
            second = browser.current_window_handle
            open_to_menu(False)
            page.click_on("New Game")
            page.reach("gameplay")
            page.wait("the board to be dealt", lambda: page.probe("bounds", "stack25"))
            move = page.probe("move")
            lay(page, move, "clicks")
            use_word(page, move)

            browser.switch_to.window(first)
            self.assertIn("another tab", handed_over())
            page.shot("30-first-tab-handed-over")

            reload_to_menu(page)
            page.click_on("Continue")
            page.reach("gameplay")
            page.wait("the board to be back", lambda: page.probe("bounds", "stack25"))
            self.assertEqual(page.game(), {"score": move["score"], "words": 1, "word": ""})
            page.shot("31-first-tab-continues")

            browser.switch_to.window(second)
            self.assertIn("another tab", handed_over())
        finally:
            browser.quit()

    def test_8_a_game_saved_twice_is_submitted_once(self):
        # Saved twice in one visit, ended and submitted offline: it is kept, through a reload while the
        # service still cannot be reached, and sent when it can; nothing of it is left to continue, and
        # one row is on each list, before and after a reload.
        browser = make_browser()
        page = Page(browser, ARGS.shots)
        name = "Twice Saved"
        try:
            open_first_visit(page, self.server)
            page.click_on("New Game")
            page.reach("gameplay")
            for _ in range(2):
                page.wait("the board", lambda: page.probe("bounds", "stack25"))
                move = page.probe("move")
                lay(page, move, "clicks")
                use_word(page, move)
                page.click_on("button.pause")
                page.reach("menu")
                page.wait("the save to reach the browser's storage", lambda: kept(page))
                page.click_on("Continue")
                page.reach("gameplay")
            play_to_the_end(page)
            page.reach("gameover")
            page.click_on("gameover.name")
            page.browser.switch_to.active_element.send_keys(name)
            page.wait("the typed name", lambda: page.probe("text", name))
            browser.execute_cdp_cmd("Network.enable", {})
            browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            page.wait("the page to know it is offline", lambda: page.js("return !navigator.onLine"))
            page.click_on("gameover.submit")
            page.wait("the game kept for the service", lambda: page.probe("text", KEPT_TEXT))
            page.shot("27-kept-offline")
            page.click_on("OK", "text")
            page.reach("highscores")
            page.click_on("backControl", "shown")
            page.reach("menu")
            page.wait("the table to reach the browser's storage", lambda: kept(page))
            self.assertIn(name, document(page, "unsentScores.json") or "")
            # Online again, but the service still out of reach: the page is reloaded with the game kept.
            browser.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*/services/leaderboard/submitData*"]})
            browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            reload_to_menu(page)
            self.assertIn(name, document(page, "unsentScores.json") or "", "kept through the reload")
            page.wait("the try of the kept game to fail", lambda: page.probe("unsent") == {"kept": 1, "sending": 0})
            browser.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})
            # The browser says the network is back: the kept game goes at once.
            page.js("window.dispatchEvent(new Event('online'))")
            page.wait("the kept game to be sent", lambda: document(page, "unsentScores.json") is None)
            page.wait("the table to reach the browser's storage", lambda: kept(page))
            for when in ["after the game", "after a reload"]:
                self.assertTrue(document(page, "gameData.json") is None, "no saved game " + when)
                self.assertLess(page.probe("bounds", "Continue")["opacity"], 1, "Continue is disabled " + when)
                rows = json.loads(document(page, "localScores.json"))["Ranks"]
                self.assertEqual([r["Name"] for r in rows].count(name), 1, when)
                if when == "after the game":
                    reload_to_menu(page)
            query = urllib.parse.urlencode({"applicationid": 1, "category": "Daily", "pid": 1})
            ranks = json.loads(self.server.get("/services/leaderboard/gettop100?" + query)[1])["Ranks"]
            self.assertEqual([r.get("Name") for r in ranks].count(name), 1)
        finally:
            browser.quit()

    def test_9_storage_that_fails_says_so(self):
        # The game starts and plays whatever the browser's storage does, and says what it cannot keep.
        cases = [  # what the browser is made to do, a text of the notice (None: no notice)
            ("keeps site data", {}, None),
            ("blocks site data", {"profile.default_content_setting_values.cookies": 2},
             "does not let the page keep data"),
        ]
        for what, prefs, said in cases:
            browser = make_browser(prefs=prefs)
            page = Page(browser, ARGS.shots)
            try:
                open_first_visit(page, self.server)
                page.click_on("New Game")
                page.reach("gameplay")
                notice = page.js("return document.getElementById('notice-list').textContent")
                if said is None:
                    self.assertEqual(notice, "", what)
                    page.wait("the look at the window's storage",
                              lambda: page.js("return typeof window.spectraPrivate === 'boolean'"))
                    self.assertFalse(page.js("return window.spectraPrivate"), "a normal window is not private")
                    # A private window's figures, as browsers give them (headless Chromium's incognito
                    # profile has a normal one's, so they are handed in).
                    gb = 1 << 30
                    for facts, private in [({"quota": 10 * gb, "heapLimit": 4.1 * gb}, False),
                                           ({"quota": 0.12 * gb, "heapLimit": 4.1 * gb}, True),
                                           ({"quota": 3 * gb, "heapLimit": 1 * gb}, False),
                                           ({"quota": 10 * gb, "heapLimit": 0}, False),
                                           ({"quota": 10 * gb, "heapLimit": 0, "fileSystemRefused": True}, True)]:
                        self.assertEqual(page.js("return window.spectraLooksPrivate(arguments[0])", facts), private,
                                         facts)
                    # The saves are asked to be kept from eviction (the browser decides).
                    page.wait("the answer about persistent storage",
                              lambda: page.js("return typeof Module.spectraStore.persistent === 'boolean'"))
                else:
                    self.assertIn(said, notice, what)
                page.shot("40-storage-" + what.replace(" ", "-"))
            finally:
                browser.quit()

    def test_10_a_second_tab_gets_the_latest_play(self):
        # The first window stays in view, so nothing has saved its last word when the second opens.
        browser = make_browser()
        page = Page(browser, ARGS.shots)
        try:
            open_first_visit(page, self.server)
            page.click_on("New Game")
            page.reach("gameplay")
            page.wait("the board", lambda: page.probe("bounds", "stack25"))
            move = page.probe("move")
            lay(page, move, "clicks")
            use_word(page, move)
            saved = json.loads(document(page, "gameData.json") or "{}")
            self.assertNotEqual(saved.get("Public", {}).get("TotalScore"), move["score"], "not saved yet")
            first = browser.current_window_handle
            browser.switch_to.new_window("window")
            page.open("/play/probe.html", self.server)
            page.reach("scene_intro")
            page.click(WIDTH / 2, HEIGHT / 2)
            page.reach("menu")
            page.click_on("Continue")
            page.reach("gameplay")
            page.wait("the board to be back", lambda: page.probe("bounds", "stack25"))
            self.assertEqual(page.game(), {"score": move["score"], "words": 1, "word": ""})
            browser.switch_to.window(first)
            # Had the first window been hidden, it would have saved on its own.
            self.assertEqual(page.js("return document.visibilityState"), "visible")
        finally:
            browser.quit()

    def test_11_back_leads_to_the_menu_then_off_the_page(self):
        browser = make_browser()
        page = Page(browser, ARGS.shots)
        try:
            browser.get(self.server.url + "/")
            open_first_visit(page, self.server)
            for scene in ["gameplay", "highscores", "settings"]:
                page.click_on({"gameplay": "New Game", "highscores": "High Score", "settings": "Settings"}[scene])
                page.reach(scene)
                browser.back()
                page.reach("menu")
                self.assertTrue(browser.current_url.endswith("/play/probe.html"), scene)
            browser.back()
            page.wait("the page before the game", lambda: not browser.current_url.endswith("/play/probe.html"))
        finally:
            browser.quit()

    def test_12_installed_it_starts_offline(self):
        browser = make_browser()
        page = Page(browser, ARGS.shots)
        try:
            browser.get(self.server.url + "/play/")
            page.wait("the offline copy to serve the page",
                      lambda: page.js("return !!navigator.serviceWorker.controller"))
            errors = browser.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
            self.assertEqual(errors, [])
            manifest = browser.execute_cdp_cmd("Page.getAppManifest", {})
            self.assertEqual(manifest.get("errors", []), [])
            # The service's lists never go into the offline copy.
            self.assertEqual(browser.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "fetch('/services/leaderboard/gettop100?applicationid=1&category=Daily&pid=1')"
                ".then(r => done(r.status), e => done(String(e)));"), 200)
            page.open("/play/probe.html", self.server)
            page.wait("the offline copy to serve the test page",
                      lambda: page.js("return !!navigator.serviceWorker.controller"))
            browser.execute_cdp_cmd("Network.enable", {})
            browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            page.open("/play/probe.html", self.server)
            page.reach("scene_intro")
            page.click(WIDTH / 2, HEIGHT / 2)
            page.wait("the game past the intro", lambda: page.scene() in ("help", "menu"))
            # What the words mean comes after the first frame, offline from the installed copy too.
            page.wait("the definitions", lambda: page.js("return !!window.spectraDefinitions"))
            self.assertGreater(page.js("return FS.stat('/assets/dictionary/definitions.txt').size"), 1000000)
            kept_urls = browser.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "caches.keys().then(ns => Promise.all(ns.map(n => caches.open(n).then(c => c.keys()))))"
                ".then(ks => done([].concat(...ks).map(r => r.url)));")
            self.assertIn(self.server.url + "/play/spectra-tiles-probe.wasm", kept_urls)
            self.assertFalse([u for u in kept_urls if "/services/" in u], kept_urls)
            page.shot("41-offline-start")
        finally:
            browser.quit()

    def test_13_the_page_fits_a_phone(self):
        # A phone on its side is asked to turn upright; upright, or with a mouse, nothing is said. Two
        # fingers may zoom the page; one is the game's.
        browser = make_browser()
        page = Page(browser, ARGS.shots)
        cases = [  # width, height, touch screen, whether the hint shows
            (740, 360, True, True),
            (360, 740, True, False),
            (1280, 720, False, False),
        ]
        try:
            for width, height, touch, hint in cases:
                browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 1, "mobile": touch})
                browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})
                browser.get(self.server.url + "/play/")
                page.wait("the first frame", lambda: page.js("return window.spectraFirstFrame !== undefined"))
                shown = page.js("return getComputedStyle(document.getElementById('turn')).display !== 'none'")
                self.assertEqual(shown, hint, f"{width}x{height}")
                self.assertEqual(page.js("return getComputedStyle(Module.canvas).touchAction"), "pinch-zoom")
                self.assertNotIn("user-scalable", page.js(
                    "return document.querySelector('meta[name=viewport]').content"))
                page.shot(f"42-page-{width}x{height}")
        finally:
            browser.quit()

    def test_15_a_challenge_link_deals_its_deal(self):
        # A deal the service issued, as the friend's link carries its code (what core's challengeCode writes).
        url = self.server.url + "/services/"
        with urllib.request.urlopen(url + "utility/generateDeviceId?applicationId=1&market=1", timeout=10) as r:
            device = json.load(r)["DeviceId"]
        body = json.dumps({"applicationId": 1, "deviceId": device}).encode()
        request = urllib.request.Request(url + "leaderboard/newDeal", body, {"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as r:
            seed = int(json.load(r)["Seed"], 16)
        digits = [(seed >> (5 * (12 - i))) & 31 for i in range(13)]
        alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"
        code = "".join(alphabet[d] for d in digits) + alphabet[sum((i + 1) * d for i, d in enumerate(digits)) % 31]
        unknown = code[:12] + ("0" if code[12] != "0" else "1")
        unknown += alphabet[sum((i + 1) * alphabet.index(c) for i, c in enumerate(unknown)) % 31]
        cases = [  # the code in the link, what the menu says (None: the deal is dealt)
            (code.lower(), None),
            (unknown, "No challenge has this code. Check it against the one you were sent."),
            ("7MF4", "A challenge code has 14 letters and digits, like 7MF4-Y2PS-D83V-8B; this one has 4."),
        ]
        for link, said in cases:
            browser = make_browser()
            page = Page(browser, ARGS.shots)
            try:
                page.open("/play/probe.html?deal=" + urllib.parse.quote(link) + "#x", self.server)
                # Read once: the address keeps the rest, and a reload offers the deal no more.
                self.assertEqual(page.js("return location.search + location.hash"), "#x")
                page.reach("scene_intro")
                page.click(WIDTH / 2, HEIGHT / 2)
                page.reach("help")
                page.click_on("backControl", "shown")
                if said is None:
                    page.reach("gameplay")
                    page.wait("the board", lambda: page.probe("bounds", "stack25"))
                    page.shot("60-challenge-dealt")
                else:
                    page.reach("menu")
                    page.wait("what is wrong with the code", lambda: page.probe("text", said))
                    page.shot("61-challenge-" + ("unknown" if link == unknown else "short"))
                    page.click_on("OK", "text")
                    page.frames_later(10)
                    self.assertEqual(page.scene(), "menu")
            finally:
                browser.quit()

    def test_14_a_new_build_takes_over_on_the_menu_not_in_a_game(self):
        # A site of its own, whose worker becomes a new build's while a game is being played.
        site = tempfile.mkdtemp(prefix="spectra-web-update-")
        shutil.copytree(ARGS.web, site, dirs_exist_ok=True)
        server = Server(ARGS.server, site, ARGS.resources)
        browser = make_browser()
        page = Page(browser, ARGS.shots)
        try:
            open_first_visit(page, server)
            page.wait("the offline copy", lambda: page.js("return !!navigator.serviceWorker.controller"))
            page.click_on("New Game")
            page.reach("gameplay")
            page.wait("the board", lambda: page.probe("bounds", "stack25"))
            worker = os.path.join(site, "sw.js")
            with open(worker) as f:
                text = f.read()
            with open(worker, "w") as f:
                f.write(re.sub(r'const CACHE = "spectra-tiles-([0-9a-f]+)"', r'const CACHE = "spectra-tiles-\1-next"', text))
            page.js("window.sameVisit = true; window.spectraOffline.update();")
            page.wait("the new build's notice", lambda: page.js("return window.spectraUpdate === 'ready'"))
            self.assertIn("new version", page.js("return document.getElementById('notice-list').textContent"))
            page.shot("43-new-build-ready")
            move = page.probe("move")
            lay(page, move, "clicks")
            use_word(page, move)
            self.assertTrue(page.js("return window.sameVisit === true"), "no reload during a game")
            page.click_on("button.pause")
            page.wait("the reload into the new build", lambda: page.js(
                "return window.sameVisit === undefined && !!(window.Module && Module.probe)"))
            page.wait("the new build's copy", lambda: browser.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "caches.keys().then(names => done(names.some(n => n.endsWith('-next')) &&"
                " !names.some(n => n.startsWith('spectra-tiles-') && !n.endsWith('-next'))));"))
            reload_to_menu(page)
            page.click_on("Continue")
            page.reach("gameplay")
            page.wait("the board to be back", lambda: page.probe("bounds", "stack25"))
            self.assertEqual(page.game()["words"], 1, "the game played before the update is kept")
        finally:
            browser.quit()
            server.stop()
            shutil.rmtree(site, ignore_errors=True)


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
