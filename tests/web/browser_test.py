#!/usr/bin/python3
"""The page in a real browser (Debian's Chromium and ChromeDriver, headless, through Debian's
python3-selenium), used as a user uses it: typing, running, reading the panel "Вывод", clicking
a message, the fault's mark, stopping an endless loop and a flood of messages, the nesting
bound, opening a CP1251 file and saving it back byte for byte, bad files, reloading and getting
the unsaved text back, the colours' contrast in the light and the dark look, a phone's width.
Every wait is for a sign on the page, with a deadline that fails the test.

    tests/web/browser_test.py [SITE] [--screenshots DIR]

SITE is the built site (default build-web/site); with --screenshots, docs/web.png and
docs/web-dark.png are made in DIR. Ends with the line "N passed, N failed"."""

import functools
import http.server
import os
import pathlib
import shutil
import sys
import tempfile
import threading
import time
import traceback

from selenium import webdriver
from selenium.common.exceptions import JavascriptException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

ROOT = pathlib.Path(__file__).resolve().parents[2]
WAIT = 60  # seconds: a deadline for a sign, far past what any of them takes
LONGEST_TASK_MS = 100


def serve(site):
    """The site on a free loopback port, in a thread; returns (server, base address)."""
    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def chromium(downloads, width=1280, height=800):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic",
                 f"--user-data-dir={tempfile.mkdtemp(prefix='ruscript-chromium-')}",
                 f"--window-size={width},{height}", "--lang=ru"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium starts as root only without it
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


class Page:
    """The page in the browser, and what a user does with it."""

    def __init__(self, driver, base):
        self.d = driver
        self.base = base

    def load(self):
        self.d.get(self.base)
        self.wait(lambda: self.js("return document.body.dataset.ready === '1'"), "the page is ready")

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def wait(self, condition, what, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = condition()
            except JavascriptException:
                value = None
            if value:
                return value
            time.sleep(0.02)
        raise AssertionError(f"not seen within {timeout} s: {what}")

    def editor(self):
        return self.d.find_element(By.CSS_SELECTOR, ".cm-content")

    def type(self, text):
        editor = self.editor()
        editor.click()
        editor.send_keys(Keys.CONTROL, "a")
        editor.send_keys(Keys.DELETE)
        editor.send_keys(text)
        self.wait(lambda: self.text() == text, "the typed text in the editor")

    def set_text(self, text):
        """A text too long to type, put into the editor as a paste would; once the check has
        read it, the page is settled."""
        self.js("window.ruscriptPage.editor.setText(arguments[0])", text)
        self.wait(lambda: self.js("return window.ruscriptPage.checked()"), "the check of the new text")

    def text(self):
        return self.js("return window.ruscriptPage.editor.text()")

    def cursor(self):
        return self.js("return window.ruscriptPage.editor.view.state.selection.main.head")

    def runs(self):
        return int(self.js("return document.body.dataset.runs || '0'"))

    def run(self, key=Keys.F5):
        before = self.runs()
        self.editor().send_keys(key)
        self.wait(lambda: self.runs() > before or self.js("return !!document.body.dataset.running"), "the run starts")
        return before

    def run_to_end(self, key=Keys.F5):
        before = self.run(key)
        self.wait(lambda: self.runs() > before, "the run ends")

    def lines(self):
        return self.js("return [...document.querySelectorAll('#output .line')]"
                       ".map(l => (l.dataset.line ? l.dataset.line + ' ' : '') + l.textContent)")

    def last_run_lines(self):
        lines = self.lines()
        start = max(i for i, line in enumerate(lines) if line.startswith("——— Запуск"))
        return lines[start + 1:]

    def status(self):
        return self.d.find_element(By.ID, "status").text

    def long_tasks_since(self, mark):
        """The long tasks during the runs since `mark` (a task that overlaps a run counts)."""
        return self.js("""
            const runs = window.ruscriptRuns.slice(arguments[0]);
            return window.ruscriptLongTasks.filter(t => runs.some(r => t.start < (r.end ?? Infinity) && t.start + t.duration > r.start))
                .map(t => t.duration);""", mark)

    def long_task_mark(self):
        return self.js("return window.ruscriptRuns.length")

    def dialog_text(self):
        return self.wait(lambda: self.js("return document.getElementById('ask').open && document.getElementById('ask-text').textContent"), "a question")

    def answer(self, label):
        for button in self.d.find_elements(By.CSS_SELECTOR, "#ask-buttons button"):
            if button.text == label:
                button.click()
                self.wait(lambda: not self.js("return document.getElementById('ask').open"), "the question closes")
                return
        raise AssertionError(f"no button {label}")

    def open_file(self, path):
        chooser = self.d.find_element(By.ID, "file")
        self.js("arguments[0].hidden = false", chooser)
        chooser.send_keys(str(path))
        self.js("arguments[0].hidden = true", chooser)


def nest(n):
    return "x = " + "(" * n + "1" + ")" * n


class BrowserTests:
    def __init__(self, page, downloads, screenshots):
        self.page = page
        self.downloads = downloads
        self.screenshots = screenshots
        self.longest_task = 0.0
        self.longest_by = {}

    def note_tasks(self, mark, what):
        tasks = self.page.long_tasks_since(mark)
        longest = max(tasks, default=0)
        self.longest_task = max(self.longest_task, longest)
        self.longest_by[what] = longest
        assert longest < LONGEST_TASK_MS, f"{what}: a task of {longest:.0f} ms"

    def test_loads_only_its_own_files(self):
        p = self.page
        p.load()
        resources = p.js("return performance.getEntriesByType('resource').map(r => r.name)")
        assert resources, "no resource loaded"
        outside = [r for r in resources if not r.startswith(p.base) and not r.startswith("data:")]
        assert not outside, outside
        assert p.status() == "Готово", p.status()
        assert p.js("return document.documentElement.lang") == "ru"

    def test_types_runs_and_reads_the_panel(self):
        p = self.page
        p.type("n = 1\nПОКА n < 4 ЦИКЛ\nСООБЩИТЬ 'строка ' + n\nn = n + 1\nКОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = n * 10\n")
        p.run_to_end()
        assert p.last_run_lines() == ["3 строка 1", "3 строка 2", "3 строка 3", "Результат = 40"], p.last_run_lines()
        # A click on a message puts the cursor on its statement (СООБЩИТЬ on line 3).
        p.d.find_elements(By.CSS_SELECTOR, "#output .message")[-1].click()
        assert p.cursor() == len("n = 1\nПОКА n < 4 ЦИКЛ\n"), p.cursor()
        # By keyboard: the panel's lines with the arrows, Enter on a message.
        p.js("window.ruscriptPage.editor.placeCursor(0)")
        output = p.d.find_element(By.ID, "output")
        output.send_keys(Keys.END)
        p.d.switch_to.active_element.send_keys(Keys.ARROW_UP)
        p.d.switch_to.active_element.send_keys(Keys.ENTER)
        p.wait(lambda: p.cursor() == len("n = 1\nПОКА n < 4 ЦИКЛ\n"), "Enter on a message")
        # Ctrl+Enter runs too.
        p.run_to_end(Keys.CONTROL + Keys.ENTER)
        assert p.last_run_lines()[-1] == "Результат = 40"

    def test_fault_is_marked_in_the_panel_and_the_editor(self):
        p = self.page
        p.type("a = 1\nb = 2\nc = a / (b - 2)\n")
        p.run_to_end()
        lines = p.last_run_lines()
        assert lines[0] == "Строка 3: Деление на ноль", lines
        assert "ноль" in lines[1] and lines[2] == "Результат = ", lines
        mark = p.wait(lambda: p.d.find_elements(By.CSS_SELECTOR, ".cm-fault-error"), "the fault's mark")
        assert mark[0].text == "/", mark[0].text
        assert p.status() == "Строка 3: Деление на ноль", p.status()
        # An edit lets go of the mark.
        p.editor().send_keys(Keys.END, " ")
        p.wait(lambda: not p.d.find_elements(By.CSS_SELECTOR, ".cm-fault-error"), "the mark goes with an edit")

    def test_check_marks_faults_and_traps_as_typed(self):
        p = self.page
        p.type("сумма = 0\nиндекс = 1\nx = (1 + 2\n")
        warning = p.wait(lambda: p.d.find_elements(By.CSS_SELECTOR, ".cm-check-warning"), "the trap's mark")
        assert warning[0].text.lower().startswith("индекс"), warning[0].text
        p.wait(lambda: p.d.find_elements(By.CSS_SELECTOR, ".cm-check-error, .cm-place-error"), "the fault's mark")
        # The text of the mark at the cursor stands under the editor.
        p.js("window.ruscriptPage.editor.placeCursor(12)")
        p.wait(lambda: p.status().startswith("Строка 2: Внимание:"), "the warning under the editor")

    def test_stops_an_endless_loop_and_stays_responsive(self):
        p = self.page
        p.type("n = 0\nПОКА 1 ЦИКЛ\nn = n + 1\nКОНЕЦЦИКЛА\n")
        mark = p.long_task_mark()
        before = p.run()
        p.wait(lambda: p.status().startswith("Выполняется…"), "the running indicator")
        p.wait(lambda: int("".join(ch for ch in p.status().split("шаг")[0] if ch.isdigit()) or 0) > 1000000,
               "a million steps")
        # Typing goes on while it runs: the keys reach the editor.
        p.editor().send_keys(Keys.CONTROL, Keys.END)
        p.editor().send_keys("// ещё")
        p.wait(lambda: p.text().endswith("// ещё"), "typing during the run")
        p.editor().send_keys(Keys.ESCAPE)
        p.wait(lambda: p.runs() > before, "the stop")
        assert p.last_run_lines() == ["Выполнение прервано"], p.last_run_lines()
        self.note_tasks(mark, "an endless loop")
        p.wait(lambda: p.d.find_element(By.ID, "run").is_enabled(), "a new run can start")
        before = p.run()  # the next run starts in a fresh worker, and stops as well
        p.editor().send_keys(Keys.ESCAPE)
        p.wait(lambda: p.runs() > before, "the second stop")

    def test_ten_million_messages(self):
        p = self.page
        p.type("n = 0\nПОКА n < 10000000 ЦИКЛ\nСООБЩИТЬ n\nn = n + 1\nКОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = n\n")
        mark = p.long_task_mark()
        before = p.run()
        p.wait(lambda: p.runs() > before, "ten million messages", timeout=240)
        self.note_tasks(mark, "ten million messages")
        lines = p.lines()
        assert len(lines) == 10000, len(lines)
        assert lines[-2:] == ["3 9999999", "Результат = 10000000"], lines[-2:]
        dropped = p.d.find_element(By.ID, "dropped").text
        assert dropped.startswith("ранние строки не показаны:"), dropped
        # Stopped in the middle of a flood.
        p.type("ПОКА 1 ЦИКЛ\nСООБЩИТЬ 'снова'\nКОНЕЦЦИКЛА\n")
        mark = p.long_task_mark()
        before = p.run()
        p.wait(lambda: p.d.find_element(By.ID, "dropped").text, "the flood")
        p.d.find_element(By.ID, "stop").click()
        p.wait(lambda: p.runs() > before, "the stop")
        assert p.lines()[-1] == "Выполнение прервано"
        self.note_tasks(mark, "a flood stopped")
        p.d.find_element(By.ID, "clear").click()

    def test_nesting_bound(self):
        p = self.page
        bound = p.js("return window.ruscriptPage.info.nesting")
        for text, fault in ((nest(bound - 2), None), (nest(bound - 1), "Слишком глубокая вложенность"),
                            (nest(100000), "Слишком глубокая вложенность"),
                            ("ЕСЛИ 1 ТОГДА " * (bound // 2 - 2) + "x = 1" + " КОНЕЦЕСЛИ" * (bound // 2 - 2), None),
                            ("ЕСЛИ 1 ТОГДА " * 60000 + " КОНЕЦЕСЛИ" * 60000, "Слишком глубокая вложенность")):
            p.set_text(text)
            p.run_to_end()
            lines = p.last_run_lines()
            if fault is None:
                assert lines == ["Результат = "], (text[:30], lines[:3])
            else:
                assert lines[0] == f"Строка 1: {fault}", (text[:30], lines[:3])
                assert str(bound)[-3:] in lines[1].replace("\u00a0", ""), lines[1]

    def test_opens_a_cp1251_file_and_saves_it_back(self):
        p = self.page
        source = ROOT / "examples" / "countdown.txt"
        original = source.read_bytes()
        assert any(b >= 0x80 for b in original) and b"\r\n" in original
        p.open_file(source)
        p.wait(lambda: p.text().startswith("// Обратный отсчёт"), "the file in the editor")
        assert p.status() == "Открыт файл countdown.txt"
        p.run_to_end()
        assert p.last_run_lines()[-1] == "Результат = старт!", p.last_run_lines()
        for old in self.downloads.glob("*"):
            old.unlink()
        p.editor().send_keys(Keys.CONTROL, "s")
        saved = p.wait(lambda: [f for f in self.downloads.glob("countdown*.txt")], "the download")[0]
        p.wait(lambda: saved.read_bytes() == original, "the same bytes saved back", timeout=10)
        # A file that is not text, or in an encoding the runner does not read, is refused.
        junk = self.downloads / "picture.png"
        junk.write_bytes(b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR")
        p.open_file(junk)
        assert p.dialog_text() == "Не удалось открыть файл picture.png: это не текст программы: в файле есть нулевые байты"
        p.answer("OK")
        utf32 = self.downloads / "utf32.txt"
        utf32.write_bytes("x = 1\n".encode("utf-32"))
        p.open_file(utf32)
        assert "UTF-32" in p.dialog_text()
        p.answer("OK")
        assert p.text().startswith("// Обратный отсчёт"), "a refused file leaves the text"

    def test_a_character_with_no_cp1251_byte_is_refused(self):
        p = self.page
        p.type("x = 1\nСООБЩИТЬ '中'\n")
        p.run_to_end()
        assert p.last_run_lines() == ["Символ «中» (U+4E2D) в строке 2 нельзя записать в кодировке CP1251"], p.last_run_lines()

    def test_a_ten_megabyte_program(self):
        p = self.page
        text = "x = x + 1 // счёт\n" * 600000
        p.set_text("x = 0\n" + text + "РЕЗУЛЬТАТ = x\n")
        assert p.js("return window.ruscriptPage.editor.length()") > 10_000_000
        mark = p.long_task_mark()
        p.run_to_end()
        self.note_tasks(mark, "a 10 MB program")
        assert p.last_run_lines() == ["Результат = 600000"], p.last_run_lines()

    def test_reload_offers_the_unsaved_text(self):
        p = self.page
        text = "// несохранённое\nРЕЗУЛЬТАТ = 'да'\n"
        p.type(text)
        p.wait(lambda: p.js("return JSON.parse(localStorage.getItem('ruscript.unsaved')).text") == text, "the copy in the storage")
        p.d.refresh()
        assert p.dialog_text().startswith("Восстановить несохранённый текст?")
        p.answer("Восстановить")
        p.wait(lambda: p.text() == text, "the text restored")
        p.wait(lambda: p.js("return document.body.dataset.ready === '1'"), "ready")

    def test_examples_and_help(self):
        p = self.page
        options = p.js("return [...document.querySelectorAll('#examples option')].map(o => o.value).filter(Boolean)")
        assert "primes.txt" in options and len(options) == len(list((ROOT / "examples").glob("*.txt")))
        p.js("const s = document.getElementById('examples'); s.value = 'factorial.txt'; s.dispatchEvent(new Event('change'))")
        if p.js("return document.getElementById('ask').open"):
            p.answer("Не сохранять")
        p.wait(lambda: p.text().startswith("// Факториал"), "the example")
        p.run_to_end()
        assert p.last_run_lines()[-1] == "Результат = 3628800"
        p.editor().send_keys(Keys.F1)
        p.wait(lambda: "ПОКА" in p.d.find_element(By.ID, "help-language").text, "the language help")
        assert p.d.find_element(By.ID, "nesting-bound").text.replace("\u00a0", " ") == "1 024"
        for look in ("light", "dark"):
            p.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": look}]})
            self.check_contrast(f"the help, {look}")
        p.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        # An example of the help opens in the editor.
        p.d.find_element(By.CSS_SELECTOR, '#help-language p a[href="example:0"]').click()
        if p.js("return document.getElementById('ask').open"):
            p.answer("Не сохранять")
        p.wait(lambda: p.text().startswith("a = 2 b = 3"), "the help's example in the editor")
        p.run_to_end()
        assert p.last_run_lines()[-1] == "Результат = 6", p.last_run_lines()

    def check_contrast(self, look):
        low = self.page.js(CONTRAST_SCRIPT)
        assert not low, f"{look}: below 4.5:1: {low[:5]}"

    def test_light_and_dark_looks(self):
        p = self.page
        p.d.find_element(By.ID, "clear").click()
        p.js("const s = document.getElementById('examples'); s.value = 'countdown.txt'; s.dispatchEvent(new Event('change'))")
        if p.js("return document.getElementById('ask').open"):
            p.answer("Не сохранять")
        p.wait(lambda: p.text().startswith("// Обратный"), "the example")
        p.editor().send_keys(Keys.CONTROL, Keys.END)
        p.editor().send_keys("\nимя = i / 0\n")
        p.run_to_end()
        p.js("window.ruscriptPage.editor.placeCursor(0); document.activeElement.blur()")
        for look in ("light", "dark"):
            p.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": look}]})
            p.wait(lambda: p.js("return matchMedia('(prefers-color-scheme: dark)').matches") == (look == "dark"), look)
            self.check_contrast(look)
            if self.screenshots:
                name = "web.png" if look == "light" else "web-dark.png"
                time.sleep(0.3)  # the last frame painted before the picture is taken
                p.d.save_screenshot(str(self.screenshots / name))
        p.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_fits_a_phone(self):
        p = self.page
        p.d.set_window_size(360, 740)
        p.wait(lambda: p.js("return window.innerWidth") <= 360, "the phone's width")
        assert p.js("return document.documentElement.scrollWidth") <= p.js("return window.innerWidth")
        for button in ("run", "stop", "open", "save", "help-button"):
            box = p.js("return document.getElementById(arguments[0]).getBoundingClientRect().toJSON()", button)
            assert box["right"] <= 360 and box["width"] > 0, (button, box)
        p.d.set_window_size(1280, 800)


# Every element with text of its own, whose colour stands below 4.5:1 against the background
# it is drawn on (the nearest one that is not transparent).
CONTRAST_SCRIPT = r"""
const rgb = (c) => c.match(/[\d.]+/g).map(Number);
const lum = ([r, g, b]) => [r, g, b].map(v => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; })
  .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
const back = (el) => { for (; el; el = el.parentElement) { const c = getComputedStyle(el).backgroundColor; if (rgb(c)[3] !== 0 && c !== 'transparent') return rgb(c); } return [255, 255, 255]; };
const low = [];
for (const el of document.querySelectorAll('body *')) {
  if (![...el.childNodes].some(n => n.nodeType === 3 && n.textContent.trim())) continue;
  if (el.closest('dialog:not([open]), [hidden], .visually-hidden') || !el.getClientRects().length) continue;
  const a = lum(rgb(getComputedStyle(el).color)), b = lum(back(el));
  const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  if (ratio < 4.5) low.push(`${el.tagName}.${el.className}: ${ratio.toFixed(2)} "${el.textContent.slice(0, 20)}"`);
}
return low;
"""


def main(argv):
    site = ROOT / "build-web" / "site"
    screenshots = None
    args = list(argv)
    if "--screenshots" in args:
        at = args.index("--screenshots")
        screenshots = pathlib.Path(args[at + 1]).resolve()
        del args[at:at + 2]
    if args:
        site = pathlib.Path(args[0]).resolve()
    server, base = serve(site)
    downloads = pathlib.Path(tempfile.mkdtemp(prefix="ruscript-downloads-"))
    driver = chromium(downloads)
    tests = BrowserTests(Page(driver, base), downloads, screenshots)
    names = [n for n in dir(BrowserTests) if n.startswith("test_")]
    order = sorted(names, key=lambda n: BrowserTests.__dict__[n].__code__.co_firstlineno)
    passed = failed = 0
    try:
        for name in order:
            started = time.monotonic()
            try:
                getattr(tests, name)()
                passed += 1
                print(f"ok   {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception:  # one test's failure is reported, the others still run
                failed += 1
                print(f"FAIL {name}", flush=True)
                traceback.print_exc()
                for entry in driver.get_log("browser"):
                    print("  browser:", entry.get("message"))
    finally:
        driver.quit()
        server.shutdown()
    print(f"longest task during a run: {tests.longest_task:.0f} ms (tasks under 50 ms are not counted): "
          + ", ".join(f"{what} {ms:.0f}" for what, ms in tests.longest_by.items()))
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
