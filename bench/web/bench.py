#!/usr/bin/python3
"""The page's figures, for bench/web.sh: size, load time, speed against the native runner, the
browsers' nesting depth, and the times of the travel through a recorded run of 10 M steps. Each browser opens bench/web/probe.html, copied into a copy of the
site, which posts what it measured back to this script's server on the loopback."""

import argparse
import gzip
import http.server
import json
import os
import pathlib
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "web"))
import browser_test  # noqa: E402  the same Chromium as the tests

ROOT = pathlib.Path(__file__).resolve().parents[2]
PROGRAMS = ["sum", "nested", "manyvars", "strings", "expr", "bubble", "primes", "collatz", "table"]


def site_size(site):
    rows = []
    for f in sorted(p for p in site.rglob("*") if p.is_file()):
        raw = f.read_bytes()
        rows.append((str(f.relative_to(site)), len(raw), len(gzip.compress(raw, 9))))
    return rows


def serve(site):
    """The site, and POST /result into a queue."""
    results = queue.Queue()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=str(site), **kwargs)

        def log_message(self, *args):
            pass

        def do_POST(self):
            body = self.rfile.read(int(self.headers["Content-Length"]))
            results.put(json.loads(body))
            self.send_response(204)
            self.end_headers()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/", results


def with_probe(site, programs):
    """A copy of the site with the probe beside the page's workers, in the folder of their
    version."""
    copy = pathlib.Path(tempfile.mkdtemp(prefix="ruscript-bench-site-")) / "site"
    shutil.copytree(site, copy)
    folder = next(p for p in copy.iterdir() if p.name.startswith("v-"))
    shutil.copy(ROOT / "bench" / "web" / "probe.html", folder / "probe.html")
    (folder / "bench-programs.json").write_text(json.dumps(programs, ensure_ascii=False))
    return copy


def probe_address(site):
    return next(p.name for p in site.iterdir() if p.name.startswith("v-")) + "/probe.html?"


def chromium_probe(base, query, site):
    driver = browser_test.chromium(pathlib.Path(tempfile.mkdtemp()))
    try:
        driver.set_script_timeout(3600)
        driver.get(base + probe_address(site) + query)
        return driver
    except Exception:
        driver.quit()
        raise


def firefox_probe(base, query, site):
    firefox = shutil.which("firefox-esr") or shutil.which("firefox")
    if not firefox:
        return None
    profile = tempfile.mkdtemp(prefix="ruscript-firefox-")
    # Nothing of Firefox's own reaches for the network.
    (pathlib.Path(profile) / "user.js").write_text(
        'user_pref("app.update.enabled", false);\nuser_pref("browser.shell.checkDefaultBrowser", false);\n'
        'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
        'user_pref("toolkit.telemetry.enabled", false);\nuser_pref("network.captive-portal-service.enabled", false);\n'
        'user_pref("browser.safebrowsing.malware.enabled", false);\nuser_pref("browser.safebrowsing.phishing.enabled", false);\n'
        'user_pref("extensions.update.enabled", false);\nuser_pref("app.normandy.enabled", false);\n')
    return subprocess.Popen([firefox, "--headless", "--no-remote", "--profile", profile, base + probe_address(site) + query],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def load_times(site, rounds=7):
    server, base, _ = serve(site)
    driver = browser_test.chromium(pathlib.Path(tempfile.mkdtemp()))
    page = browser_test.Page(driver, base)
    times = []
    try:
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        for _ in range(rounds):
            page.load()
            times.append(page.js("return performance.getEntriesByName('ruscript-ready')[0].startTime"))
            page.js("localStorage.clear()")
    finally:
        driver.quit()
        server.shutdown()
    return times


def native_ms(runner, program, runs=3):
    best = float("inf")
    for _ in range(runs):
        out = subprocess.run([runner, "--json", "-q", str(program)], capture_output=True, text=True).stdout
        best = min(best, json.loads(out)["timeMs"])
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--parts", default="size,load,speed,nesting,travel", help="which figures, by name")
    args = parser.parse_args()
    parts = args.parts.split(",")
    site, probe = pathlib.Path(args.site), pathlib.Path(args.probe)

    if "size" in parts:
        print_size(site)
    if "load" in parts:
        times = load_times(site)
        print(f"\n## load to ready, Chromium headless, cache off: median {statistics.median(times):.0f} ms, "
              f"range {min(times):.0f}-{max(times):.0f} ms over {len(times)} loads")
    if "speed" in parts:
        print_speed(site, args.runner)
    if "nesting" in parts:
        print_nesting(site, probe)
    if "travel" in parts:
        print_travel(site)


def print_size(site):
    rows = site_size(site)
    print("## size")
    for name, raw, packed in rows:
        print(f"{name:28} {raw / 1024:8.1f} KB {packed / 1024:8.1f} KB gzipped")
    print(f"{'whole site':28} {sum(r[1] for r in rows) / 1024:8.1f} KB {sum(r[2] for r in rows) / 1024:8.1f} KB gzipped")


def print_speed(site, runner):
    programs = {}
    for name in PROGRAMS:
        data = (ROOT / "bench" / "programs" / f"{name}.rus").read_bytes()
        programs[name] = data.decode("cp1251").replace("\r\n", "\n")
    native = {name: native_ms(runner, ROOT / "bench" / "programs" / f"{name}.rus") for name in PROGRAMS}

    speed_site = with_probe(site, programs)
    server, base, results = serve(speed_site)
    driver = chromium_probe(base, "speed=1", speed_site)
    chromium_speed = results.get(timeout=3600)["speed"]
    driver.quit()
    firefox = firefox_probe(base, "speed=1", speed_site)
    firefox_speed = results.get(timeout=3600)["speed"] if firefox else None
    if firefox:
        firefox.kill()
    server.shutdown()
    print("\n## speed: the best of 3, ms by the interpreter's clock")
    print(f"{'program':10} {'native':>9} {'chromium':>9} {'ratio':>6}" + (f" {'firefox':>9} {'ratio':>6}" if firefox_speed else ""))
    for name in PROGRAMS:
        line = f"{name:10} {native[name]:9.1f} {chromium_speed[name]:9.1f} {chromium_speed[name] / native[name]:6.2f}"
        if firefox_speed:
            line += f" {firefox_speed[name]:9.1f} {firefox_speed[name] / native[name]:6.2f}"
        print(line)


def print_nesting(site, probe):
    for title, tried in (("the page's bound: the deepest that runs before it", site),
                         ("the browsers' stacks: the deepest that runs before the engine's stack runs out "
                          "(a build with a far bound)", probe)):
        probed = with_probe(tried, {})
        server, base, results = serve(probed)
        print(f"\n## nesting, {title}", flush=True)
        driver = chromium_probe(base, "nesting=1", probed)
        depths = {"chromium": results.get(timeout=3600)}
        driver.quit()
        show_depths(depths)
        firefox = firefox_probe(base, "nesting=1", probed)
        if firefox:
            show_depths({"firefox": results.get(timeout=3600)})
            firefox.kill()
        server.shutdown()


def show_depths(depths):
    for browser, found in depths.items():
        parts = ", ".join(f"{k} {v}" for k, v in found["nesting"].items())
        print(f"{browser}: {parts}; the check (parentheses) {found['checkFresh']} fresh, {found['checkWarm']} warm")
        print(f"  {found['userAgent']}", flush=True)


# Recorded runs of 10 M steps (the page's bound): a counter, a loop with messages and several
# variables, and a string that grows (whose snapshots outgrow the recording's memory, so its
# early steps are kept only every so often).
TRAVEL_PROGRAMS = {
    "counter": "n = 0\nПОКА 1 ЦИКЛ\n  n = n + 1\nКОНЕЦЦИКЛА\n",
    "messages": ("i = 0\nx = 0\nПОКА 1 ЦИКЛ\n  i = i + 1\n  x = i * 3 - ЦЕЛ(i / 7)\n"
                 "  ЕСЛИ i / 100 = ЦЕЛ(i / 100) ТОГДА СООБЩИТЬ i КОНЕЦЕСЛИ\nКОНЕЦЦИКЛА\n"),
    "string": "s = ''\nПОКА 1 ЦИКЛ\n  s = s + 'ab'\nКОНЕЦЦИКЛА\n",
}

# In the page, as its commands go: each command's time in the worker (rs_travel and the rest,
# by the worker's clock) and on the page, from the command to the frame after the place is
# shown (the editor's mark, the variables, the timeline, the output greyed).
TRAVEL_SCRIPT = r"""
const done = arguments[arguments.length - 1];
const [text, breakpointLine] = [arguments[0], arguments[1]];
const page = window.ruscriptPage, travel = page.travel;
const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
const times = {};
const note = (name, worker, shown) => { (times[name] ??= []).push([worker, shown]); };
async function command(name, command, extra = {}) {
  const start = performance.now();
  const view = await travel.go(command, extra);
  await frame();
  note(name, travel.lastMs, performance.now() - start);
  return view;
}
async function ask(name, what, request) {
  const start = performance.now();
  const reply = await page.runner.ask(what, request);
  note(name, reply.ms, performance.now() - start);
  return reply.answer;
}
(async () => {
  page.editor.setText(text);
  const shown = () => Number(document.body.dataset.shownCount || 0);
  const before = shown();
  const started = performance.now();
  document.getElementById('step').click();
  while (shown() === before) await new Promise((resolve) => setTimeout(resolve, 20));
  const recordMs = performance.now() - started;
  const steps = travel.info.steps;
  await command('to the end', 'end');
  for (let i = 0; i < 5; ++i) await command('back one step', 'back');
  for (let i = 0; i < 5; ++i) await command('a value back', 'backValue');
  await command('to the start', 'start');
  for (let i = 0; i < 5; ++i) await command('the next statement', 'statement');
  for (let i = 0; i < 5; ++i) await command('the next value', 'value');
  for (let i = 1; i <= 10; ++i) {
    await command('a timeline point', 'show', { step: Math.floor((steps * i) / 11), value: 0 });
    await command('back from a timeline point', 'back');
  }
  await command('to the start', 'start');
  await command('to a breakpoint, none hit (every step read)', 'continue', { breakpoints: [999] });
  await command('back to a breakpoint, none hit (every step read)', 'backContinue', { breakpoints: [999] });
  page.editor.setBreakpoint(breakpointLine, true);
  await command('to the start', 'start');
  for (let i = 0; i < 5; ++i) await command('to the next breakpoint', 'continue');
  await command('to the end', 'end');
  for (let i = 0; i < 5; ++i) await command('back to the previous breakpoint', 'backContinue');
  page.editor.setBreakpoint(breakpointLine, false);
  if (travel.info.messages > 0) for (let i = 1; i <= 5; ++i) await command("a message's step", 'message', { index: Math.floor((travel.info.messages * i) / 6) });
  const key = travel.view.vars[travel.view.vars.length - 1].key;
  const size = (await ask("a history's first page", 'history', { key, first: 0, count: 100 })).size;
  for (let i = 1; i <= 5; ++i) await ask("a history's page", 'history', { key, first: Math.floor((size * i) / 6), count: 100 });
  for (let i = 1; i <= 5; ++i) await ask('the change nearest a step', 'historyNear', { key, step: Math.floor((steps * i) / 6) });
  let plotMs = 0, stretches = 0, stretchMost = 0, answer;
  const plotStart = performance.now();
  do {
    const reply = await page.runner.ask('plot', { key, rows: 65536 });
    answer = reply.answer;
    plotMs += reply.ms;
    stretchMost = Math.max(stretchMost, reply.ms);
    ++stretches;
  } while (!answer.complete);
  const plotWall = performance.now() - plotStart;
  await ask('the line counts', 'lineCounts', {});
  done({ recordMs, steps, note: travel.info.note, times, plot: { changes: size, stretches, stretchMost, plotMs, plotWall }, memory: performance.memory ? performance.memory.usedJSHeapSize : null });
})().catch((error) => done({ error: String(error && error.stack || error) }));
"""


def print_travel(site, only=None):
    server, base = browser_test.serve(site)
    driver = browser_test.chromium(pathlib.Path(tempfile.mkdtemp()))
    page = browser_test.Page(driver, base)
    print("\n## travel through a recorded run of 10 M steps, in Chromium's worker: "
          "ms in the worker / on the page to the place shown (median, worst)", flush=True)
    try:
        driver.set_script_timeout(600)
        page.load()
        for name, text in TRAVEL_PROGRAMS.items():
            if only and name not in only:
                continue
            found = driver.execute_async_script(TRAVEL_SCRIPT, text, 3)
            if "error" in found:
                raise RuntimeError(found["error"])
            print(f"\n{name}: recorded {found['steps']:,} steps in {found['recordMs']:.0f} ms"
                  + (f"; {found['note']}" if found["note"] else ""))
            for what, pairs in found["times"].items():
                worker = [w for w, _ in pairs]
                shown = [s for _, s in pairs]
                print(f"  {what:52} {statistics.median(worker):7.2f} {max(worker):7.2f}   "
                      f"{statistics.median(shown):7.2f} {max(shown):7.2f}   ({len(pairs)})")
            plot = found["plot"]
            print(f"  the plot of {plot['changes']:,} changes: {plot['stretches']} stretches, "
                  f"{plot['plotMs']:.0f} ms in the worker (a stretch at most {plot['stretchMost']:.0f} ms), "
                  f"{plot['plotWall']:.0f} ms in all", flush=True)
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
