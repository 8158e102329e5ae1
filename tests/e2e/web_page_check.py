#!/usr/bin/python3
"""The service's web page in headless Chromium: the three lists are there, every name shows as the
text it is, and nothing a name holds runs or becomes an element.

    web_page_check.py URL NAMES_JSON SCREENSHOT

NAMES_JSON is a list of the names that must appear on every list. Exit 0 when all holds, 1 with the
reasons otherwise, 2 when no browser can be started."""
import json
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

LISTS = ("Daily", "Weekly", "AllTime")


def start_browser(profile):
    chromium = os.environ.get("SPECTRA_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    driver = os.environ.get("SPECTRA_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver:
        raise RuntimeError("no chromium and chromedriver on PATH")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=800,1000", "--user-data-dir=" + profile):
        options.add_argument(flag)
    # Chromium will not start as root without it; it is never passed for anyone else.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    # A prompt a name opened must stay open for the check below to see it.
    options.set_capability("unhandledPromptBehavior", "ignore")
    return webdriver.Chrome(service=Service(driver), options=options)


def check(browser, url, names, screenshot):
    problems = []
    browser.get(url)
    try:
        alert = browser.switch_to.alert
        problems.append("a dialog opened: " + alert.text)
        alert.dismiss()
    except NoAlertPresentException:
        pass
    for list_id in LISTS:
        sections = browser.find_elements(By.ID, list_id)
        if len(sections) != 1:
            problems.append(f"list {list_id}: {len(sections)} sections")
            continue
        shown = [cell.text for cell in sections[0].find_elements(By.CSS_SELECTOR, "td.name")]
        if sorted(shown) != sorted(names):
            problems.append(f"list {list_id}: names {shown!r}, expected {names!r}")
        inside = sections[0].find_elements(By.CSS_SELECTOR, "td.name *")
        if inside:
            problems.append(f"list {list_id}: a name became {len(inside)} element(s)")
    scripts = browser.execute_script("return document.scripts.length")
    if scripts != 0:
        problems.append(f"the page holds {scripts} script element(s)")
    browser.save_screenshot(screenshot)
    return problems


def run(check, usage):
    """The command line both page checks share: URL, a JSON file the check reads, a screenshot path.
    Exit 0 when the page holds, 1 with the problems named, 2 when the check could not run."""
    if len(sys.argv) != 4:
        print(usage, file=sys.stderr)
        return 2
    url, expected_file, screenshot = sys.argv[1:]
    with open(expected_file, encoding="utf-8") as f:
        expected = json.load(f)
    with tempfile.TemporaryDirectory() as profile:
        try:
            browser = start_browser(profile)
        except (RuntimeError, WebDriverException) as error:
            print(f"cannot start the browser: {error}", file=sys.stderr)
            return 2
        try:
            problems = check(browser, url, expected, screenshot)
        finally:
            browser.quit()
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(run(check, __doc__))
