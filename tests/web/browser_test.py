#!/usr/bin/python3
"""The page in a real browser (Debian's Chromium and ChromeDriver, headless, through Debian's
python3-selenium), used as a user uses it: typing, running, reading the panel "Вывод", clicking
a message, the fault's mark, stopping an endless loop and a flood of messages, the nesting
bound, opening a CP1251 file and saving it back byte for byte, bad files, reloading and getting
the unsaved text back, the colours' contrast in the light and the dark look, a phone's width.
Every wait is for a sign on the page, with a deadline that fails the test.

    tests/web/browser_test.py [SITE] [--screenshots DIR] [--only WORD,WORD]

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


def serve(site, port=0):
    """The site on a loopback port (a free one unless given), in a thread; returns (server,
    base address)."""
    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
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

    def shown_count(self):
        return int(self.js("return document.body.dataset.shownCount || '0'"))

    def key(self, *keys, to=None):
        """Keys, to the editor unless said, and the place of the recorded run they show."""
        before = self.shown_count()
        (to or self.editor()).send_keys(*keys)
        self.wait(lambda: self.shown_count() > before, f"a place shown after {keys!r}")
        return self.js("return document.body.dataset.shown")

    def record(self, key=Keys.F7):
        """The first step of a new recording, its place shown once its run has ended."""
        before_runs, before = self.runs(), self.shown_count()
        self.editor().send_keys(key)
        self.wait(lambda: self.runs() > before_runs and self.shown_count() > before, "the recorded run and its first place", timeout=120)
        return self.js("return document.body.dataset.shown")

    def travel_state(self):
        """What the page shows of the place: the mark, the line under the editor, the timeline,
        the variables (the changed one starred) and where the greyed output begins."""
        return self.js(TRAVEL_STATE_SCRIPT)

    def label(self):
        return self.d.find_element(By.ID, "timeline-label").text

    def open_file(self, path):
        chooser = self.d.find_element(By.ID, "file")
        self.js("arguments[0].hidden = false", chooser)
        chooser.send_keys(str(path))
        self.js("arguments[0].hidden = true", chooser)


def nest(n):
    return "x = " + "(" * n + "1" + ")" * n


class BrowserTests:
    def __init__(self, page, downloads, screenshots, site):
        self.page = page
        self.site = site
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

    # ---- Travel through a recorded run.

    def test_steps_forward_and_back_through_a_loop(self):
        """At every step of a 300-step program, and every value of its first rounds, going back
        shows what going forward showed."""
        p = self.page
        p.type("i = 0\nс = 0\nПОКА i < 74 ЦИКЛ\ni = i + 1\nс = с + i\nСООБЩИТЬ с\nКОНЕЦЦИКЛА\n")
        mark = p.long_task_mark()
        assert p.record() == "1:0"
        assert p.label() == "шаг 1 из 300", p.label()
        forward = [p.travel_state()]
        assert forward[0]["mark"] == "i = 0" and forward[0]["status"] == "Строка 1: следующий оператор", forward[0]
        while not p.label().startswith("шаг 300 "):
            p.key(Keys.F7)
            forward.append(p.travel_state())
        assert len(forward) == 300
        assert forward[-1]["status"] == "Конец выполнения" and forward[-1]["later"] == -1, forward[-1]
        assert forward[4]["mark"] == "с = с + i" and forward[4]["vars"] == ["РЕЗУЛЬТАТ||строка", "i|1|число*", "с|0|число"], forward[4]
        back = [forward[-1]]
        while len(back) < len(forward):
            p.key(Keys.SHIFT, Keys.F8)
            back.append(p.travel_state())
        back.reverse()
        for step, (went, came) in enumerate(zip(forward, back), 1):
            assert went == came, (step, went, came)
        # The values of the first rounds, forward and back.
        p.key(Keys.ALT, Keys.HOME)
        values = [p.travel_state()]
        for _ in range(40):
            p.key(Keys.SHIFT, Keys.F7)
            values.append(p.travel_state())
        assert any(v["status"] == "i + 1 → 1" for v in values), [v["status"] for v in values]
        for went in reversed(values[:-1]):
            p.key(Keys.CONTROL, Keys.SHIFT, Keys.F7)
            assert p.travel_state() == went
        self.note_tasks(mark, "stepping 300 steps")

    def test_timeline_breakpoints_and_output_lines(self):
        p = self.page
        p.type("n = 0\nПОКА n < 5 ЦИКЛ\nn = n + 1\nСООБЩИТЬ 'круг ' + n\nКОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = n\n")
        # A breakpoint by a click on line 4's number; F5 records and stops there.
        number = [e for e in p.d.find_elements(By.CSS_SELECTOR, ".cm-lineNumbers .cm-gutterElement") if e.text == "4"][0]
        number.click()
        p.wait(lambda: p.js("return window.ruscriptPage.editor.breakpoints()") == [4], "the breakpoint")
        assert p.d.find_elements(By.CSS_SELECTOR, ".cm-breakpoint-dot")
        hits, statuses = [p.record(Keys.F5)], [p.status()]
        while len(hits) < 6:
            hits.append(p.key(Keys.F5))
            statuses.append(p.status())
        assert statuses == ["Строка 4: следующий оператор"] * 5 + ["Конец выполнения"], statuses
        # Back to each breakpoint hit in turn, then the first step.
        back = [hits[-1]]
        for _ in range(5):
            back.append(p.key(Keys.SHIFT, Keys.F5))
            assert p.status() == "Строка 4: следующий оператор", p.status()
        assert back == list(reversed(hits)), (back, hits)
        assert p.key(Keys.SHIFT, Keys.F5) == "1:0"
        # The timeline by keyboard: its end, its start, one step on.
        slider = p.d.find_element(By.ID, "timeline-slider")
        total = int(p.label().split("из")[1].replace("\u00a0", "").replace(" ", ""))
        assert p.key(Keys.END, to=slider) == f"{total}:0"
        assert p.key(Keys.HOME, to=slider) == "1:0"
        assert p.key(Keys.ARROW_RIGHT, to=slider) == "2:0" and p.label() == f"шаг 2 из {total}"
        # An output line of the run goes to its step; the lines after it are greyed.
        lines = p.d.find_elements(By.CSS_SELECTOR, "#output .message")[-5:]
        before = p.shown_count()
        lines[2].click()
        p.wait(lambda: p.shown_count() > before, "the step of the message")
        assert p.status() == "Строка 4: следующий оператор"
        state = p.travel_state()
        assert state["laterText"] == "4 круг 3", state
        colour = "return getComputedStyle(document.querySelector(arguments[0])).color"
        later = p.js("return getComputedStyle(document.documentElement).getPropertyValue('--later').trim()")
        assert p.js(colour, "#output .first-later") == hex_rgb(later), "the later lines greyed"
        assert p.js(colour, "#output .message") != hex_rgb(later), "the earlier lines not greyed"
        # An edit lets go of the recording.
        p.editor().send_keys(Keys.CONTROL, Keys.END)
        p.editor().send_keys(" ")
        p.wait(lambda: p.js("return document.getElementById('timeline').hidden"), "the timeline goes with an edit")
        assert not p.d.find_elements(By.CSS_SELECTOR, ".cm-step-mark")
        p.js("window.ruscriptPage.editor.setBreakpoint(4, false)")

    def test_an_endless_loop_stopped_by_the_bound_or_stop_is_walked_back(self):
        p = self.page
        p.type("n = 0\nПОКА 1 ЦИКЛ\nn = n + 1\nКОНЕЦЦИКЛА\n")
        mark = p.long_task_mark()
        p.record()
        assert p.label() == "шаг 1 из 10 000 000 ⚠", p.label()
        note = p.d.find_element(By.ID, "timeline-label").get_attribute("title")
        assert "10 000 000 шагов" in note.replace("\u00a0", " "), note
        assert p.key(Keys.ALT, Keys.END) == "10000000:0"
        assert p.status().startswith("Строка 2: Выполнение прервано"), p.status()  # the step past the bound, not taken
        assert p.key(Keys.SHIFT, Keys.F8) == "9999999:0"
        vars_ = p.travel_state()["vars"]
        assert vars_[1] == "n|4999998|число", vars_
        self.note_tasks(mark, "10 M steps recorded")
        # Стоп during a recording of a flood: what was recorded stays, and is walked back.
        p.type("ПОКА 1 ЦИКЛ\nСООБЩИТЬ 'снова'\nКОНЕЦЦИКЛА\n")
        before = p.runs()
        p.editor().send_keys(Keys.F7)
        p.wait(lambda: p.status().startswith("Записывается…"), "the recording's indicator")
        p.editor().send_keys(Keys.ESCAPE)
        p.wait(lambda: p.runs() > before and p.js("return document.body.dataset.shown"), "the stopped recording's first step")
        total = int(p.label().split("из")[1].replace("\u00a0", "").replace(" ", ""))
        assert 1000 < total < 10000000, p.label()
        assert p.key(Keys.ALT, Keys.END) == f"{total}:0"
        assert p.status() in ("Строка 1: Выполнение прервано", "Строка 2: Выполнение прервано"), p.status()
        assert p.key(Keys.SHIFT, Keys.F8) == f"{total - 1}:0"
        p.d.find_element(By.ID, "clear").click()

    def test_history_with_its_plot_and_line_counts(self):
        p = self.page
        p.d.find_element(By.ID, "clear").click()
        p.set_text(COLLATZ)
        p.record()
        slider = p.d.find_element(By.ID, "timeline-slider")
        p.js("arguments[0].value = 300; arguments[0].dispatchEvent(new Event('input'))", slider)
        p.wait(lambda: p.js("return document.body.dataset.shown") == "300:0", "step 300")
        # Line counts, from "Вид".
        p.d.find_element(By.ID, "view-menu-button").click()
        p.d.find_element(By.ID, "line-counts").click()
        p.wait(lambda: p.d.find_elements(By.CSS_SELECTOR, ".cm-counts .cm-heat"), "the line counts")
        counts = p.js("return [...document.querySelectorAll('.cm-counts .cm-gutterElement')]"
                      ".filter(e => e.style.visibility !== 'hidden' && e.textContent).map(e => e.textContent)")
        assert counts == ["1", "1", "112", "111", "70", "41", "111", "111", "1"], counts
        heats = p.js("return [...document.querySelectorAll('.cm-counts .cm-heat')].map(e => [...e.classList].find(c => /heat-\\d/.test(c)))")
        assert "cm-heat-5" in heats and "cm-heat-1" in heats, heats
        # The history of n: a click on its row in the variables.
        row = [r for r in p.d.find_elements(By.CSS_SELECTOR, "#variables tbody tr") if r.text.startswith("n ")][0]
        row.click()
        p.wait(lambda: p.js("return document.getElementById('history').dataset.plotted"), "the plot read")
        assert p.d.find_element(By.CSS_SELECTOR, "#history .history-title").text == "История: n"
        assert p.d.find_element(By.CSS_SELECTOR, "#history .history-summary").text == "изменений: 112"
        rows = p.d.find_elements(By.CSS_SELECTOR, "#history tbody tr")
        assert [c.text for c in rows[1].find_elements(By.TAG_NAME, "td")] == ["5", "8", "82"]
        assert p.d.find_element(By.CSS_SELECTOR, "#history .history-page").text == "1–100 из 112"
        # The plot has its line drawn: pixels of the line's colour in the canvas.
        drawn = p.js(PLOT_PIXELS_SCRIPT)
        assert drawn > 200, drawn
        for look in ("light", "dark"):
            p.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": look}]})
            p.wait(lambda: p.js("return matchMedia('(prefers-color-scheme: dark)').matches") == (look == "dark"), look)
            self.check_contrast(f"travel, {look}")
            time.sleep(0.3)  # the plot redrawn in the look, and the last frame painted
            assert p.js(PLOT_PIXELS_SCRIPT) > 200
            if self.screenshots and look == "light":
                p.d.save_screenshot(str(self.screenshots / "web-travel.png"))
        p.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        # A row goes to the step after its change; the plot too, at the change nearest the click.
        p.key(Keys.ENTER, to=rows[1])
        assert p.js("return document.body.dataset.shown") == "6:0"
        assert p.travel_state()["laterText"] == "11 82", p.travel_state()  # its message still to come
        assert "n|82|число*" in p.travel_state()["vars"]  # changed by the step before
        canvas = p.d.find_element(By.CSS_SELECTOR, "#history canvas")
        before = p.shown_count()
        webdriver_click_at(p.d, canvas, 0.9, 0.5)
        p.wait(lambda: p.shown_count() > before, "the step of the plot's click")
        assert int(p.js("return document.body.dataset.shown").split(":")[0]) > 400
        p.d.find_element(By.CSS_SELECTOR, "#history .history-close").click()
        p.d.find_element(By.ID, "view-menu-button").click()
        p.d.find_element(By.ID, "line-counts").click()
        p.wait(lambda: not p.d.find_elements(By.CSS_SELECTOR, ".cm-counts"), "the counts hidden")

    def test_help_on_f1_and_details_of_a_fault(self):
        p = self.page
        p.type("x = 1\nПОКА x < 10 ЦИКЛ\nx = x / 0\nКОНЕЦЦИКЛА\n")
        p.js("window.ruscriptPage.editor.placeCursor(8)")  # on ПОКА
        p.editor().send_keys(Keys.F1)
        help_ = p.d.find_element(By.ID, "help")
        p.wait(lambda: help_.get_attribute("data-shown") == "while", "the entry of ПОКА")
        assert p.d.find_element(By.CSS_SELECTOR, '#help-contents a[aria-current]').text.startswith("ПОКА")
        search = p.d.find_element(By.ID, "help-search")
        search.send_keys("деление")
        p.wait(lambda: search.get_attribute("value") == "деление", "the query typed whole")
        shown = [e.text for e in p.d.find_elements(By.CSS_SELECTOR, "#help-contents li") if e.is_displayed()]
        assert "Деление на ноль" in shown and len(shown) < 20, shown
        search.send_keys(Keys.ESCAPE)
        search.send_keys(Keys.ESCAPE)
        p.wait(lambda: not help_.get_attribute("open"), "the help closed")
        p.run_to_end()
        details = p.d.find_elements(By.CSS_SELECTOR, "#output .details")[-1]
        details.click()
        p.wait(lambda: help_.get_attribute("data-shown") == "R2", "the fault's entry")
        help_.find_element(By.CSS_SELECTOR, "form button").click()

    def share(self, text):
        """The link to `text`, made as a user makes it."""
        p = self.page
        p.type(text)
        address = p.d.current_url
        p.d.find_element(By.ID, "share").click()
        p.wait(lambda: p.d.current_url != address and "#" in p.d.current_url, "the link in the address")
        if p.js("return document.getElementById('ask').open"):  # no clipboard: the link shown
            p.answer("OK")
        return p.d.current_url

    def open_link(self, link):
        p = self.page
        p.d.get("about:blank")
        p.d.get(link)
        p.wait(lambda: p.js("return document.body.dataset.ready === '1'"), "ready")
        if p.js("return document.getElementById('ask').open"):
            assert p.dialog_text().startswith("Восстановить несохранённый текст?")
            p.answer("Оставить программу из ссылки")

    def test_a_shared_link(self):
        p = self.page
        # A program that never ends and floods the panel: opened, never run by itself.
        flood = "ПОКА 1 ЦИКЛ\nСООБЩИТЬ 'без конца'\nКОНЕЦЦИКЛА\n"
        self.open_link(self.share(flood))
        p.wait(lambda: p.text() == flood, "the flood's program")
        time.sleep(0.5)  # nothing runs by itself: no run starts in this time
        assert p.runs() == 0 and not p.js("return document.body.dataset.running"), "the link's program ran"
        text = "// поделиться\nСООБЩИТЬ 'привет'\nРЕЗУЛЬТАТ = 2 + 3\n"
        link = self.share(text)
        assert len(link) <= 8000
        self.open_link(link)
        p.wait(lambda: p.text() == text, "the link's program")
        assert p.runs() == 0
        assert p.status().startswith("Программа из ссылки"), p.status()
        p.run_to_end()
        assert p.last_run_lines() == ["2 привет", "Результат = 5"], p.last_run_lines()
        # Damaged, or not ours: said, and an empty editor.
        for hash_ in ("#AQ", link.split("#")[1][:-8], "#Ag" + link.split("#")[1][2:]):
            p.d.get("about:blank")
            p.d.get(p.base + "#" + hash_.lstrip("#"))
            assert p.dialog_text().startswith("Ссылка повреждена или сделана не этой страницей"), hash_
            p.answer("OK")
            assert p.text() == ""
        # Too long for a link.
        p.set_text("".join(f"x{i} = {i * 7919 % 10007}\n" for i in range(3000)))
        p.d.find_element(By.ID, "share").click()
        assert p.dialog_text().startswith("Программа слишком длинная, чтобы поделиться ею ссылкой")
        p.answer("OK")

    def test_a_class_sees_it_large_and_prints_it(self):
        p = self.page
        p.type("// на доске\nx = 1\n")
        size = p.js("return parseFloat(getComputedStyle(document.body).fontSize)")
        p.d.find_element(By.ID, "view-menu-button").click()
        p.d.find_element(By.ID, "present").click()
        p.wait(lambda: p.js("return parseFloat(getComputedStyle(document.body).fontSize)") == 2 * size, "twice the size")
        p.d.refresh()
        if p.js("return document.getElementById('ask').open"):
            p.answer("Не восстанавливать")
        p.wait(lambda: p.js("return document.documentElement.classList.contains('present')"), "remembered")
        p.d.find_element(By.ID, "view-menu-button").click()
        p.d.find_element(By.ID, "present").click()
        p.wait(lambda: p.js("return parseFloat(getComputedStyle(document.body).fontSize)") == size, "back")
        # Printing: the program with its line numbers, light, the rest of the page left out.
        p.type("// печать\nx = 1\nСООБЩИТЬ x\n")
        p.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print", "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        p.js("window.dispatchEvent(new Event('beforeprint'))")
        printed = p.js("return [...document.querySelectorAll('#print-view .print-line')].map(l => l.dataset.line + ' ' + l.textContent)")
        assert printed[:3] == ["1 // печать", "2 x = 1", "3 СООБЩИТЬ x"], printed
        assert p.js("return getComputedStyle(document.querySelector('.toolbar')).display") == "none"
        assert p.js("return getComputedStyle(document.body).backgroundColor") == "rgb(255, 255, 255)"
        assert p.js("return getComputedStyle(document.querySelector('#print-view .tok-keyword')).color") == "rgb(0, 51, 154)"
        p.js("window.dispatchEvent(new Event('afterprint'))")
        p.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "", "features": []})

    def test_damaged_storage_and_a_tab_closed_during_a_recording(self):
        p = self.page
        # Damaged as the page goes (after its own copy is written on the way out).
        p.js("addEventListener('beforeunload', () => { localStorage.setItem('ruscript.unsaved', '{не json'); "
             "localStorage.setItem('ruscript.settings', '[1'); })")
        p.d.refresh()
        p.wait(lambda: p.js("return document.body.dataset.ready === '1'"), "ready")
        assert p.status() == "Копия несохранённого текста в браузере повреждена: восстановить её нельзя", p.status()
        assert p.text() == "" and not p.js("return document.getElementById('ask').open")
        assert not p.js("return document.documentElement.classList.contains('present')")
        text = "ПОКА 1 ЦИКЛ\nСООБЩИТЬ 'запись'\nКОНЕЦЦИКЛА\n// не потерять\n"
        p.type(text)
        p.editor().send_keys(Keys.F7)
        p.wait(lambda: p.js("return !!document.body.dataset.running"), "the recording")
        p.d.refresh()
        assert p.dialog_text().startswith("Восстановить несохранённый текст?")
        p.answer("Восстановить")
        p.wait(lambda: p.text() == text, "the text back")

    def test_works_offline_and_takes_a_new_version_on_the_next_load(self):
        """A copy of the site on an origin of its own (so its own service worker): kept on the
        first visit, opened and run with the network cut off, then changed."""
        p = self.page
        copy = pathlib.Path(tempfile.mkdtemp(prefix="ruscript-offline-")) / "site"
        shutil.copytree(self.site, copy)
        server, base = serve(copy)
        port = server.server_address[1]
        page = Page(p.d, base)
        network = lambda offline: p.d.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        try:
            page.load()
            page.wait(lambda: page.js("return document.body.dataset.offline === 'ready' && !!navigator.serviceWorker.controller"),
                      "the site kept for use offline")
            # Installable: Chromium finds nothing missing (manifest, icons, service worker).
            assert p.d.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"] == []
            manifest = p.d.execute_cdp_cmd("Page.getAppManifest", {})
            assert manifest["errors"] == [] and "RuScript" in manifest["data"], manifest
            p.d.execute_cdp_cmd("Network.enable", {})
            network(True)
            server.shutdown()
            server.server_close()
            page.load()
            assert page.js("return navigator.onLine") is False
            page.type("x = 2\nСООБЩИТЬ x * 21\n")
            page.run_to_end()
            assert page.last_run_lines() == ["2 42", "Результат = "], page.last_run_lines()
            assert page.record() == "1:0" and page.key(Keys.F7) == "2:0"
            assert page.js("return document.querySelectorAll('#examples option').length") > 10
            # A new version of the site, and the network back: this load is still the kept
            # version, which meanwhile takes the new one; the next load is the new one.
            index = copy / "index.html"
            index.write_text(index.read_text(encoding="utf-8").replace("<title>RuScript</title>", "<title>RuScript, новая версия</title>"),
                             encoding="utf-8")
            worker = copy / "sw.js"
            worker.write_text(worker.read_text(encoding="utf-8").replace("const kVersion = \"v-", "const kVersion = \"v-new-"), encoding="utf-8")
            server = serve(copy, port)[0]
            network(False)
            page.load()
            assert p.d.title == "RuScript"
            if page.js("return document.getElementById('ask').open"):
                page.answer("Восстановить")
            page.wait(lambda: page.js("return document.body.dataset.update === 'ready'"), "the new version taken")
            assert page.status() == "Загружена новая версия страницы: она откроется при следующей загрузке"
            page.load()
            assert p.d.title == "RuScript, новая версия", p.d.title
            if page.js("return document.getElementById('ask').open"):
                page.answer("Не восстанавливать")
            page.type("СООБЩИТЬ 'снова'\n")
            page.run_to_end()
            assert page.last_run_lines() == ["1 снова", "Результат = "]
        finally:
            network(False)
            server.shutdown()
            server.server_close()

    def test_fits_a_phone(self):
        p = self.page
        p.d.set_window_size(360, 740)
        p.wait(lambda: p.js("return window.innerWidth") <= 360, "the phone's width")
        assert p.js("return document.documentElement.scrollWidth") <= p.js("return window.innerWidth")
        for button in ("run", "step", "stop", "open", "save", "share", "view-menu-button", "help-button"):
            box = p.js("return document.getElementById(arguments[0]).getBoundingClientRect().toJSON()", button)
            assert box["right"] <= 360 and box["width"] > 0, (button, box)
        # Going through a recording of 10 M steps: the timeline and the panels fit too.
        p.type("n = 0\nПОКА 1 ЦИКЛ\nn = n + 1\nКОНЕЦЦИКЛА\n")
        p.record()
        p.key(Keys.ALT, Keys.END)
        assert p.js("return document.documentElement.scrollWidth") <= p.js("return window.innerWidth")
        for part in ("timeline-label", "to-end", "variables-pane"):
            box = p.js("return document.getElementById(arguments[0]).getBoundingClientRect().toJSON()", part)
            assert box["right"] <= 360 and box["width"] > 0, (part, box)
        p.d.set_window_size(1280, 800)


COLLATZ = ("// Гипотеза Коллатца: 27 доходит до 1\nn = 27\nшаги = 0\nПОКА n > 1 ЦИКЛ\n    ЕСЛИ n / 2 = ЦЕЛ(n / 2) ТОГДА\n"
           "        n = n / 2\n    ИНАЧЕ\n        n = 3 * n + 1\n    КОНЕЦЕСЛИ\n    шаги = шаги + 1\n    СООБЩИТЬ n\n"
           "КОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = шаги\n")

TRAVEL_STATE_SCRIPT = r"""
const first = document.querySelector('#output .first-later');
const lines = [...document.querySelectorAll('#output .line')];
return {
  shown: document.body.dataset.shown,
  status: document.getElementById('status').textContent,
  label: document.getElementById('timeline-label').textContent,
  mark: [...document.querySelectorAll('.cm-step-mark')].map(e => e.textContent).join(''),
  vars: [...document.querySelectorAll('#variables tbody tr')].map(r => [...r.cells].map(c => c.textContent).join('|') + (r.classList.contains('changed') ? '*' : '')),
  later: first ? lines.indexOf(first) : -1,
  laterText: first ? (first.dataset.line ? first.dataset.line + ' ' : '') + first.textContent : null,
};
"""

# Pixels of the plot's canvas in the line's colour (the look's keyword colour).
PLOT_PIXELS_SCRIPT = r"""
const canvas = document.querySelector('#history canvas');
const line = getComputedStyle(canvas).getPropertyValue('--keyword').trim().match(/[0-9a-f]{2}/gi).map(h => parseInt(h, 16));
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let count = 0;
for (let i = 0; i < data.length; i += 4) if (Math.abs(data[i] - line[0]) + Math.abs(data[i + 1] - line[1]) + Math.abs(data[i + 2] - line[2]) < 30) ++count;
return count;
"""


def hex_rgb(colour):
    """"#6e6e6e" as a computed style writes it: "rgb(110, 110, 110)"."""
    return "rgb({}, {}, {})".format(*(int(colour[i:i + 2], 16) for i in (1, 3, 5)))


def webdriver_click_at(driver, element, x_share, y_share):
    """A click at a point of an element, given as shares of its width and height."""
    from selenium.webdriver.common.action_chains import ActionChains
    box = element.rect
    ActionChains(driver).move_to_element_with_offset(element, int(box["width"] * (x_share - 0.5)),
                                                     int(box["height"] * (y_share - 0.5))).click().perform()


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
    only = []
    if "--only" in args:  # the tests whose names hold one of these words, for working on them
        at = args.index("--only")
        only = args[at + 1].split(",")
        del args[at:at + 2]
    if args:
        site = pathlib.Path(args[0]).resolve()
    server, base = serve(site)
    downloads = pathlib.Path(tempfile.mkdtemp(prefix="ruscript-downloads-"))
    driver = chromium(downloads)
    tests = BrowserTests(Page(driver, base), downloads, screenshots, site)
    names = [n for n in dir(BrowserTests) if n.startswith("test_") and (not only or any(o in n for o in only))]
    order = sorted(names, key=lambda n: BrowserTests.__dict__[n].__code__.co_firstlineno)
    passed = failed = 0
    try:
        if only:
            tests.page.load()  # the first test loads the page otherwise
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
