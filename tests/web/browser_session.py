"""A real headless Chromium on the game's page and spectra-server on loopback, for the browser test
and the page benchmark."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

WIDTH, HEIGHT = 400, 720
# Long enough for a loaded CI machine; each wait ends as soon as its condition holds.
PATIENCE_S = 60


class Server:
    """spectra-server on a free loopback port with a throwaway database."""

    def __init__(self, binary, web, resources):
        self.folder = tempfile.mkdtemp(prefix="spectra-web-test-")
        self.process = subprocess.Popen(
            [binary, "--listen", "127.0.0.1:0", "--database", "sqlite:" + os.path.join(self.folder, "db.sqlite"),
             "--web", web, "--resources", resources],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        # A start-up line (version, database) comes first, then the address.
        said = ""
        found = None
        while not found:
            line = self.process.stdout.readline()
            said += line
            found = re.search(r"listening on (http://[^\s]+)", line)
            if not line:
                self.stop()
                raise RuntimeError("spectra-server did not start: " + said)
        self.url = found.group(1).rstrip("/")

    def get(self, path):
        with urllib.request.urlopen(self.url + path, timeout=10) as reply:
            return reply.status, reply.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.process.stdout.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def make_browser(prefs=None):
    """A fresh profile; prefs make it a browser of another kind (site data blocked)."""
    options = Options()
    for flag in ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", f"--window-size={WIDTH},{HEIGHT}",
                 "--autoplay-policy=no-user-gesture-required", "--enable-unsafe-swiftshader", "--mute-audio"]:
        options.add_argument(flag)
    if prefs:
        options.add_experimental_option("prefs", prefs)
    options.binary_location = "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
    return browser


class Page:
    """One browser tab on the game's page, driven by mouse and touch events."""

    def __init__(self, browser, shots):
        self.browser = browser
        self.shots = shots

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def wait(self, what, condition):
        end = time.time() + PATIENCE_S
        while time.time() < end:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        self.shot("timed-out")
        raise AssertionError("waited in vain for " + what + self.console())

    def console(self):
        lines = [entry["message"] for entry in self.browser.get_log("browser") if entry["level"] == "SEVERE"]
        return ("; browser console: " + " | ".join(lines)) if lines else ""

    def shot(self, name):
        self.browser.save_screenshot(os.path.join(self.shots, name + ".png"))

    def probe(self, command, argument=""):
        return self.js("return Module.probe(arguments[0], arguments[1])", command, argument)

    def scene(self):
        return self.probe("scene")

    def open(self, path, server):
        self.browser.get(server.url + path)
        self.wait("the game to start", lambda: self.js("return !!(window.Module && Module.probe)"))

    def reach(self, scene):
        self.wait("the screen " + scene, lambda: self.scene() == scene)
        # The screen change fades; input during the fade is ignored by the game.
        self.wait("the fade to " + scene + " to end", lambda: self.probe("fading") is False)

    def frames_later(self, count):
        """Waits until the game's loop has turned count more times, whether it drew or not."""
        start = self.probe("loops")
        self.wait(f"{count} more turns of the loop", lambda: self.probe("loops") >= start + count)

    def settled(self, name):
        """Waits until a named object stays where it is over a few frames (a fling has come to rest)."""
        last = [None]

        def still():
            now = self.probe("bounds", name)
            self.frames_later(3)
            same = now == last[0]
            last[0] = now
            return same

        self.wait(name + " to come to rest", still)

    def centre(self, name, by="bounds"):
        box = self.wait(name + " on the page", lambda: self.probe(by, name))
        return box["x"] + box["w"] / 2, box["y"] + box["h"] / 2

    def click(self, x, y):
        action = ActionBuilder(self.browser)
        action.pointer_action.move_to_location(int(x), int(y))
        action.pointer_action.click()
        action.perform()

    def click_on(self, name, by="bounds"):
        self.click(*self.centre(name, by))

    def drag(self, start, end, steps=12):
        action = ActionBuilder(self.browser)
        action.pointer_action.move_to_location(int(start[0]), int(start[1]))
        action.pointer_action.pointer_down()
        for i in range(1, steps + 1):
            t = i / steps
            action.pointer_action.move_to_location(int(start[0] + (end[0] - start[0]) * t),
                                                   int(start[1] + (end[1] - start[1]) * t))
        action.pointer_action.pointer_up()
        action.perform()

    def touch_tap(self, x, y):
        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
        action = ActionBuilder(self.browser, mouse=finger)
        action.pointer_action.move_to_location(int(x), int(y))
        action.pointer_action.pointer_down()
        action.pointer_action.pointer_up()
        action.perform()

    def insert_text(self, text):
        """Text as a phone's on-screen keyboard gives it: no keys, only the text."""
        self.browser.execute_cdp_cmd("Input.insertText", {"text": text})

    def press_enter(self):
        for kind in ["keyDown", "keyUp"]:
            self.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                "nativeVirtualKeyCode": 13, **({"text": "\r"} if kind == "keyDown" else {})})

    def focused_input(self):
        """Whether an input element of the page has the focus (as the canvas has otherwise)."""
        return self.js("return document.activeElement && document.activeElement.tagName === 'INPUT'")

    def game(self):
        return self.probe("game")
