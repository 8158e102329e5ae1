#!/usr/bin/python3
"""A listed game watched on the service's page in headless Chromium: the row's link opens its
replay, which shows the deal, steps word by word with the score building up, plays on by itself
and stops on Pause, and ends on the game's own total.

    replay_page_check.py URL GAME_JSON SCREENSHOT

GAME_JSON is {"name": ..., "words": [...], "scores": [the total after each word]}. Exit 0 when all
holds, 1 with the reasons otherwise, 2 when no browser can be started."""
import sys

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from web_page_check import run, start_browser

# Playing moves on a turn a second; a loaded machine may take longer, never this long.
WAIT_SECONDS = 20


def grouped(n):
    return f"{n:,}"


def check(browser, url, game, screenshot):
    problems = []
    words, scores = game["words"], game["scores"]
    last = len(words)

    def turn_text():
        return browser.find_element(By.ID, "turn").text

    def wait_for(what, condition):
        try:
            WebDriverWait(browser, WAIT_SECONDS).until(lambda b: condition())
            return True
        except TimeoutException:
            problems.append(f"{what}: not within {WAIT_SECONDS} s (the turn reads {turn_text()!r})")
            return False

    def click(rel):
        browser.find_element(By.CSS_SELECTOR, f'.steps a[rel="{rel}"]').click()

    def shows_word(k):
        text = turn_text()
        return text.startswith(f"Word {k} of {last}: {words[k - 1]},") and \
            browser.find_element(By.ID, "score").text == grouped(scores[k - 1])

    browser.get(url)
    links = browser.find_elements(By.CSS_SELECTOR, '#AllTime td.v a[href^="/replay/"]')
    if len(links) != 1:
        return [f"the AllTime list has {len(links)} links to a replay, expected 1"]
    links[0].click()
    if not wait_for("the replay page", lambda: browser.find_elements(By.ID, "turn")):
        return problems
    if not turn_text().startswith("The deal"):
        problems.append(f"the replay opens on {turn_text()!r}, not the deal")
    if game["name"] not in browser.find_element(By.TAG_NAME, "h1").text:
        problems.append("the page does not name the player")
    tiles = browser.find_elements(By.CSS_SELECTOR, "#board > .t")
    if len(tiles) != 25:
        problems.append(f"the board shows {len(tiles)} stacks")
    if browser.execute_script("return document.scripts.length") != 0:
        problems.append("the replay page holds a script")

    click("next")
    if wait_for("Next to the first word", lambda: shows_word(1)):
        used = browser.find_elements(By.CSS_SELECTOR, "#board > .t.used")
        if len(used) != len(words[0]):
            problems.append(f"the first word frames {len(used)} tiles of the board, not {len(words[0])}")
        column = [t.text.splitlines()[0] for t in browser.find_elements(By.CSS_SELECTOR, "#column > .t")
                  if "site" not in t.get_attribute("class")]
        if "".join(column) != words[0]:
            problems.append(f"the column shows {''.join(column)!r}, not {words[0]!r}")

    click("play")
    wait_for("Play moving on by itself", lambda: shows_word(3))
    click("pause")
    wait_for("Pause", lambda: not browser.find_elements(By.CSS_SELECTOR, 'meta[http-equiv="refresh"]'))
    if "play=1" in browser.current_url:
        problems.append(f"paused, the page is still {browser.current_url}")

    click("last")
    if wait_for("Last to the last word", lambda: shows_word(last)):
        if browser.find_elements(By.CSS_SELECTOR, '.steps a[rel="next"]'):
            problems.append("the last word still offers Next")
        if browser.find_element(By.ID, "score").text != grouped(game["total"]):
            problems.append("the last word's score is not the game's total")
    click("prev")
    wait_for("Back a word", lambda: shows_word(last - 1))
    browser.save_screenshot(screenshot)
    return problems


if __name__ == "__main__":
    sys.exit(run(check, __doc__))
