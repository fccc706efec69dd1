#!/usr/bin/env python3
"""Times zek-import on generated Yomitan zips (version 3 rows, 10,000 a
bank, structured content with lists, ruby, a table row and a link, plain
strings, two senses for every fifth word) on one core, with its peak memory
as /usr/bin/time -v reports it, for each size asked (default 50,000 and
200,000 terms): memory should stay flat while the time grows with the size.

    bench/import_yomitan_bench.py [--terms N ...] [--core 3] [--keep FOLDER]

Standard library only (and taskset, /usr/bin/time).
"""

import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
IMPORT = os.path.join(HERE, "..", "tools", "zek_import.py")
BANK_ROWS = 10000
KANJI = [chr(c) for c in range(0x4E00, 0x9FA0) if chr(c).encode("cp932", errors="ignore")]
KANA = [chr(c) for c in range(0x3041, 0x3094)]
TAGS = [["n", "partOfSpeech", 0, "noun (common)", 0], ["v5k", "partOfSpeech", 0, "Godan verb", 0],
        ["vt", "partOfSpeech", 0, "transitive verb", 0], ["P", "popular", 0, "common word", 0]]


def term_rows(count, rng):
    """count term rows; every fifth word has a second sense in the next row."""
    rows, sequence = [], 0
    while len(rows) < count:
        sequence += 1
        word = "".join(rng.choice(KANJI) for _ in range(rng.randint(1, 4)))
        reading = "".join(rng.choice(KANA) for _ in range(rng.randint(2, 6)))
        other = "".join(rng.choice(KANJI) for _ in range(2))
        content = {"type": "structured-content", "content": [
            {"tag": "div", "content": [{"tag": "ruby", "content": [word, {"tag": "rt", "content": reading}]},
                                       "：見出しの説明"]},
            {"tag": "ul", "content": [
                {"tag": "li", "content": "gloss number %d for this word" % sequence},
                {"tag": "li", "content": ["see ", {"tag": "a", "href": "?query=" + other, "content": other}]},
            ]},
            {"tag": "table", "content": {"tag": "tr", "content": [{"tag": "td", "content": "表記"},
                                                                  {"tag": "td", "content": word}]}},
        ]}
        rows.append([word, reading, rng.choice(["n", "v5k vt", ""]), "", 0, [content, "a plain gloss"], sequence,
                     "P" if sequence % 3 == 0 else ""])
        if sequence % 5 == 0 and len(rows) < count:
            rows.append([word, reading, "n", "", 0, ["a second sense"], sequence, ""])
    return rows


def make_zip(path, count):
    rng = random.Random(20240601)
    rows = term_rows(count, rng)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("index.json", json.dumps({"title": "bench", "format": 3, "revision": "1"}))
        z.writestr("tag_bank_1.json", json.dumps(TAGS))
        for n, start in enumerate(range(0, len(rows), BANK_ROWS), 1):
            z.writestr("term_bank_%d.json" % n, json.dumps(rows[start:start + BANK_ROWS], ensure_ascii=False))


def timed_import(source, out, core):
    command = ["taskset", "-c", str(core), "/usr/bin/time", "-v", sys.executable, IMPORT, "-o", out, source]
    done = subprocess.run(command, capture_output=True, text=True, check=True)
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", done.stderr)
    hours, minutes, seconds = int(wall.group(1) or 0), int(wall.group(2)), float(wall.group(3))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr).group(1))
    return hours * 3600 + minutes * 60 + seconds, rss, done.stdout


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--terms", type=int, nargs="+", default=[50000, 200000], help="sizes in term rows")
    ap.add_argument("--core", type=int, default=3, help="the one core to run on (default 3)")
    ap.add_argument("--keep", metavar="FOLDER", help="keep the zips and output here")
    args = ap.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="zek-yomitan-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        for count in args.terms:
            source = os.path.join(work, "terms%d.zip" % count)
            if not os.path.exists(source):
                make_zip(source, count)
            out = os.path.join(work, "out%d" % count)
            shutil.rmtree(out, ignore_errors=True)
            seconds, rss, report = timed_import(source, out, args.core)
            entries = re.search(r"(\d+) entries written", report).group(1)
            print("%7d terms: %s entries, %.1f s, peak %d KiB, zip %d KiB"
                  % (count, entries, seconds, rss, os.path.getsize(source) // 1024))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
