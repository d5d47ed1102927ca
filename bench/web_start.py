#!/usr/bin/env python3
"""Start-up of the web page: the time from the start of loading the page to
the first menu on its screen, against the time from the start of loading an
empty page to its load event, both opened from disk in one headless Chromium,
taking turns, RUNS times each. Prints the medians and their ratio.

    bench/web_start.py PROGRAM.js [RUNS]
"""
import pathlib
import statistics
import sys
import tempfile


sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from browser import opened_page  # noqa: E402

# Installed in every document before its own scripts: the time, from the
# start of navigation, at which the screen first holds the whole menu.
WATCH = """
new MutationObserver((changes, observer) => {
  const screen = document.getElementById("ekran");
  if (screen && screen.textContent.includes("0.wyjscie\\n")) {
    window.menuAt = performance.now();
    observer.disconnect();
  }
}).observe(document, {childList: true, subtree: true, characterData: true});
"""


def main():
    program = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    page = program.with_name("index.html").as_uri()
    with tempfile.TemporaryDirectory() as folder:
        empty = pathlib.Path(folder) / "empty.html"
        empty.write_text("<!DOCTYPE html><html lang=pl><title>-</title></html>\n")
        times = {"page": [], "empty": []}
        with opened_page(empty.as_uri()) as driver:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
            for _ in range(runs):
                driver.get(empty.as_uri())
                times["empty"].append(driver.execute_script(
                    "return performance.getEntriesByType('navigation')[0].loadEventEnd;"))
                driver.get(page)
                at = None
                while at is None:
                    at = driver.execute_script("return window.menuAt ?? null;")
                times["page"].append(at)
    page_ms, empty_ms = (statistics.median(times[k]) for k in ("page", "empty"))
    print(f"first menu {page_ms:.1f} ms, empty page {empty_ms:.1f} ms, "
          f"ratio {page_ms / empty_ms:.2f} (medians of {runs})")


if __name__ == "__main__":
    main()
