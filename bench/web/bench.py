#!/usr/bin/python3
"""The page's figures, for bench/web.sh: size, load time, speed against the native runner, and
the browsers' nesting depth. Each browser opens bench/web/probe.html, copied into a copy of the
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
    copy = pathlib.Path(tempfile.mkdtemp(prefix="ruscript-bench-site-")) / "site"
    shutil.copytree(site, copy)
    shutil.copy(ROOT / "bench" / "web" / "probe.html", copy / "probe.html")
    (copy / "bench-programs.json").write_text(json.dumps(programs, ensure_ascii=False))
    return copy


def chromium_probe(base, query):
    driver = browser_test.chromium(pathlib.Path(tempfile.mkdtemp()))
    try:
        driver.set_script_timeout(3600)
        driver.get(base + "probe.html?" + query)
        return driver
    except Exception:
        driver.quit()
        raise


def firefox_probe(base, query):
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
    return subprocess.Popen([firefox, "--headless", "--no-remote", "--profile", profile, base + "probe.html?" + query],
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
    parser.add_argument("--parts", default="size,load,speed,nesting", help="which figures, by name")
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
    driver = chromium_probe(base, "speed=1")
    chromium_speed = results.get(timeout=3600)["speed"]
    driver.quit()
    firefox = firefox_probe(base, "speed=1")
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
        server, base, results = serve(with_probe(tried, {}))
        print(f"\n## nesting, {title}", flush=True)
        driver = chromium_probe(base, "nesting=1")
        depths = {"chromium": results.get(timeout=3600)}
        driver.quit()
        show_depths(depths)
        firefox = firefox_probe(base, "nesting=1")
        if firefox:
            show_depths({"firefox": results.get(timeout=3600)})
            firefox.kill()
        server.shutdown()


def show_depths(depths):
    for browser, found in depths.items():
        parts = ", ".join(f"{k} {v}" for k, v in found["nesting"].items())
        print(f"{browser}: {parts}; the check (parentheses) {found['checkFresh']} fresh, {found['checkWarm']} warm")
        print(f"  {found['userAgent']}", flush=True)


if __name__ == "__main__":
    main()
