#!/usr/bin/env python3
"""Writes the headword lines of the benchmark corpus's EDICT part, one a line
in code page 932 without the leading '#': "食べる (たべる)".

The words are converted as bench/make_corpus.py converts them (its EDICT
source, through zek_import.convert), so the inflection test holds its forms
to the very headwords the corpus has. Nothing is written when OUT is newer
than the source and the programs that convert it.

Usage: edict_headwords.py OUT
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "bench"))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_corpus  # noqa: E402
import zek_import  # noqa: E402


def main():
    out = sys.argv[1]
    folder, path, _ = next(s for s in make_corpus.SOURCES if s[0] == "edict")
    if not os.path.exists(path):
        sys.exit("edict_headwords: %s is missing (apt-get install edict)" % path)
    inputs = [path, zek_import.__file__, make_corpus.__file__, __file__]
    if os.path.exists(out) and os.path.getmtime(out) > max(os.path.getmtime(p) for p in inputs):
        return
    blocks = zek_import.convert(path, "edict", "euc-jp", zek_import.Stats())
    lines = [b[1:b.index(b"\r\n")] for b in blocks]
    with open(out + ".part", "wb") as f:
        f.write(b"\n".join(lines) + b"\n")
    os.replace(out + ".part", out)
    print("edict_headwords: %d headwords from %s" % (len(lines), folder))


if __name__ == "__main__":
    main()
