#!/usr/bin/env python3
"""Builds a benchmark corpus of ZEK dictionary files from Debian's edict and
enamdict packages.

Each source is converted as zek-import converts it (tools/zek_import.py:
one entry per word, glosses as body lines, ★ ◆ → link lines, code page 932
with CR LF line breaks). The real data (about 66 MiB in this form) is
written first, in source order, to edict/ and enamdict/; then shuffled
copies of all entries (fixed seed) go to grown/copyNN/ until the requested
size is reached. Files are cut at entry boundaries, at most --file-mb MiB
each, and named *.DIC.

Standard library only. A stamp file (.corpus-stamp) is written last and
names the parameters, so callers can tell a complete corpus from a partial
one.
"""

import argparse
import os
import random
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import zek_import  # noqa: E402

SOURCES = (("edict", "/usr/share/edict/edict", "E"), ("enamdict", "/usr/share/edict/enamdict", "N"))
STAMP = ".corpus-stamp"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "corpus"), help="output folder (default bench/corpus)")
    ap.add_argument("--size-mb", type=float, default=500, help="total size in MB of 10^6 bytes (default 500)")
    ap.add_argument("--file-mb", type=float, default=4, help="largest file in MiB (default 4)")
    ap.add_argument("--seed", type=int, default=20240601, help="seed of the shuffled copies")
    ap.add_argument("--single", metavar="NAME", help="write everything to one file, NAME/ALL.DIC")
    args = ap.parse_args()

    start = time.time()
    stamp = "size_mb=%g file_mb=%g seed=%d\n" % (args.size_mb, args.file_mb, args.seed)
    if args.single:
        stamp = "size_mb=%g single=%s seed=%d\n" % (args.size_mb, args.single, args.seed)
    os.makedirs(args.out, exist_ok=True)
    stamp_path = os.path.join(args.out, STAMP)
    if os.path.exists(stamp_path):
        os.remove(stamp_path)
    for folder in ("edict", "enamdict", "grown") + ((args.single,) if args.single else ()):
        shutil.rmtree(os.path.join(args.out, folder), ignore_errors=True)

    stats = zek_import.Stats()
    streams = []
    for folder, path, prefix in SOURCES:
        if not os.path.exists(path):
            sys.exit("make_corpus: %s is missing (apt-get install edict enamdict)" % path)
        streams.append((folder, prefix, zek_import.convert(path, "edict", "euc-jp", stats)))
    real = sum(len(b) for _, _, blocks in streams for b in blocks)

    budget = int(args.size_mb * 1e6)
    everything = [b for _, _, blocks in streams for b in blocks]
    rng = random.Random(args.seed)
    if args.single:
        writer = zek_import.Writer(args.out, budget, budget)

        def all_entries():
            yield from everything
            while True:
                order = list(range(len(everything)))
                rng.shuffle(order)
                yield from (everything[i] for i in order)

        writer.write_stream(args.single, "ALL", all_entries())
        os.replace(os.path.join(args.out, args.single, "ALL001.DIC"),
                   os.path.join(args.out, args.single, "ALL.DIC"))
    else:
        writer = zek_import.Writer(args.out, int(args.file_mb * 1024 * 1024), budget)
        for folder, prefix, blocks in streams:
            writer.write_stream(folder, prefix, blocks)
        copy = 0
        while not writer.full():
            copy += 1
            order = list(range(len(everything)))
            rng.shuffle(order)
            writer.write_stream(os.path.join("grown", "copy%02d" % copy), "G", (everything[i] for i in order))

    with open(stamp_path, "w") as f:
        f.write(stamp)
    links = ", ".join("%s %d" % kv for kv in stats.links.items())
    print("make_corpus: %d entries (%.1f MiB of real data), %d skipped (headword not in code page 932)"
          % (stats.entries, real / 2**20, stats.skipped))
    print("make_corpus: gloss characters: %d moved to their code page 932 form, %d transliterated, %d replaced by '?'"
          % (stats.mapped, stats.transliterated, stats.replaced))
    if stats.cut:
        print("make_corpus: %d glosses cut over two or more lines" % stats.cut)
    print("make_corpus: link lines: %s" % links)
    print("make_corpus: wrote %d files, %.1f MB (largest %d bytes) to %s in %.1f s"
          % (writer.files, writer.written / 1e6, writer.largest, args.out, time.time() - start))


if __name__ == "__main__":
    main()
