#!/usr/bin/env python3
"""Builds a benchmark corpus of ZEK dictionary files from Debian's edict and
enamdict packages.

Every source line "KANJI [READING] /gloss/gloss/.../" (or "KANA /gloss/...")
becomes one entry, in code page 932 with CR LF line breaks:

    #KANJI (READING)            headword line (" (READING)" only when there is one)
     名詞   gloss               one body line per gloss: a space, 7 filler bytes, text from byte 8
     参照   ★KANJI (OTHER)      link lines: marker at bytes 8-9, target from byte 10
                                an empty line ends the entry

Link lines: ★ names an entry with the same headword and another reading, ◆
one with the same reading and another headword, → (from a kana-only entry)
a written form read that way.

The real data (about 66 MiB in this form) is written first, in source order, to edict/
and enamdict/; then shuffled copies of all entries (fixed seed) go to
grown/copyNN/ until the requested size is reached. Files are cut at entry
boundaries, at most --file-mb MiB each, and named *.DIC.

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
import unicodedata

SOURCES = (("edict", "/usr/share/edict/edict", "E"), ("enamdict", "/usr/share/edict/enamdict", "N"))
STAMP = ".corpus-stamp"
CRLF = b"\r\n"

# What the JIS tables decode to and code page 932 holds under another code
# point (0x8160, 0x8161, 0x817C, 0x8191, 0x8192, 0x81CA).
CP932_COUNTERPARTS = {
    "\u301c": "\uff5e",
    "\u2016": "\u2225",
    "\u2212": "\uff0d",
    "\u00a2": "\uffe0",
    "\u00a3": "\uffe1",
    "\u00ac": "\uffe2",
}

# Bytes 1-7 of a body line: a two-character label and three spaces, so the
# text starts at byte 8. Picked from the first part-of-speech tag.
LABELS = {
    "n": "名詞", "vs": "名詞", "n-adv": "名詞", "n-t": "名詞", "n-suf": "名詞", "n-pref": "名詞",
    "adj-i": "形容", "adj-na": "形動", "adj-no": "形容", "adj-t": "形動", "adj-f": "形容",
    "adv": "副詞", "adv-to": "副詞", "exp": "表現", "int": "感動", "pn": "代名", "conj": "接続",
    "prt": "助詞", "pref": "接頭", "suf": "接尾", "ctr": "助数",
    # enamdict
    "s": "姓氏", "p": "地名", "u": "名前", "g": "名前", "f": "女名", "m": "男名", "h": "氏名",
    "st": "駅名", "o": "組織", "c": "会社", "pr": "製品", "wk": "作品",
}
VERB_LABEL = "動詞"
DEFAULT_LABEL = "語句"
LINK_LABEL = "参照"


def label_bytes(label):
    b = (" " + label + "   ").encode("cp932")
    assert len(b) == 8, label
    return b


def pick_label(glosses):
    if not glosses or not glosses[0].startswith("("):
        return DEFAULT_LABEL
    tags = glosses[0][1:glosses[0].find(")")].split(",")
    for tag in tags:
        if tag in LABELS:
            return LABELS[tag]
        if tag.startswith("v"):
            return VERB_LABEL
    return DEFAULT_LABEL


class Stats:
    def __init__(self):
        self.entries = 0
        self.skipped = 0          # headword or reading not in code page 932
        self.mapped = 0           # JIS code points moved to their code page 932 counterparts
        self.transliterated = 0   # gloss characters replaced by their base letters
        self.replaced = 0         # gloss characters replaced by "?"
        self.links = {"★": 0, "◆": 0, "→": 0}


def encodable(ch):
    try:
        ch.encode("cp932")
        return True
    except UnicodeEncodeError:
        return False


def gloss_table(text, stats):
    """A str.translate table for the gloss characters code page 932 lacks."""
    table = {}
    for ch in set(text):
        if ch in CP932_COUNTERPARTS:
            table[ord(ch)] = CP932_COUNTERPARTS[ch]
        elif not encodable(ch):
            base = "".join(c for c in unicodedata.normalize("NFKD", ch) if not unicodedata.combining(c))
            table[ord(ch)] = base if base and all(encodable(c) for c in base) else "?"
    return table


def count_replacements(text, table, stats):
    for code, repl in table.items():
        n = text.count(chr(code))
        if chr(code) in CP932_COUNTERPARTS:
            stats.mapped += n
        elif repl == "?":
            stats.replaced += n
        else:
            stats.transliterated += n


def parse(path, stats):
    """(headword, reading or None, [gloss]) for every usable source line."""
    text = open(path, "rb").read().decode("euc_jp", errors="replace")
    table = gloss_table(text, stats)
    count_replacements(text, table, stats)
    head_map = {ord(k): v for k, v in CP932_COUNTERPARTS.items()}
    out = []
    for line in text.split("\n"):
        if not line or line.startswith("\u3000？？？"):  # the file's own header line
            continue
        head, sep, rest = line.partition(" /")
        if not sep:
            continue
        if head.endswith("]") and " [" in head:
            word, _, reading = head[:-1].partition(" [")
        else:
            word, reading = head, None
        word = word.translate(head_map)
        reading = reading.translate(head_map) if reading else None
        if not all(encodable(c) for c in word + (reading or "")):
            stats.skipped += 1
            continue
        glosses = [g.translate(table) for g in rest.rstrip("/").split("/")]
        glosses = [g for g in glosses if g and g != "(P)" and not g.startswith("EntL")]
        out.append((word, reading, glosses))
    return out


def add_links(entries):
    """Link lines per entry: [(marker, target)], at most one of each kind."""
    by_word, by_reading = {}, {}
    for i, (word, reading, _) in enumerate(entries):
        by_word.setdefault(word, []).append(i)
        if reading:
            by_reading.setdefault(reading, []).append(i)

    def other(group, i):
        # The next member of the small group, round the end.
        return group[(group.index(i) + 1) % len(group)]

    def target(j):
        w, r, _ = entries[j]
        return w + " (" + r + ")" if r else w

    links = []
    for i, (word, reading, _) in enumerate(entries):
        mine = []
        same_word = by_word[word]
        if reading and 1 < len(same_word) <= 4:
            mine.append(("★", target(other(same_word, i))))
        if reading:
            group = by_reading[reading]
            if 1 < len(group) <= 4:  # a few homophones, not the hundreds of a common reading
                mine.append(("◆", target(other(group, i))))
        elif word in by_reading:
            mine.append(("→", target(by_reading[word][0])))
        links.append(mine)
    return links


def encode_entries(entries, links, stats):
    link_label = label_bytes(LINK_LABEL)
    labels = {}
    out = []
    for (word, reading, glosses), mine in zip(entries, links):
        label = pick_label(glosses)
        lb = labels.get(label) or labels.setdefault(label, label_bytes(label))
        parts = [b"#", word.encode("cp932")]
        if reading:
            parts += [b" (", reading.encode("cp932"), b")"]
        parts.append(CRLF)
        for g in glosses:
            parts += [lb, g.encode("cp932"), CRLF]
        for marker, tgt in mine:
            parts += [link_label, marker.encode("cp932"), tgt.encode("cp932"), CRLF]
            stats.links[marker] += 1
        parts.append(CRLF)
        out.append(b"".join(parts))
        stats.entries += 1
    return out


class Writer:
    """Cuts a stream of entries into files of at most file_bytes."""

    def __init__(self, root, file_bytes, budget):
        self.root, self.file_bytes, self.budget = root, file_bytes, budget
        self.written = 0
        self.done = False  # the next entry would pass the size asked for
        self.files = 0
        self.largest = 0

    def full(self):
        return self.done

    def write_stream(self, folder, prefix, blocks):
        os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        number = 0
        chunk, size = [], 0

        def flush():
            nonlocal chunk, size, number
            if not chunk:
                return
            number += 1
            name = os.path.join(self.root, folder, "%s%03d.DIC" % (prefix, number))
            with open(name, "wb") as f:
                f.write(b"".join(chunk))
            self.files += 1
            self.largest = max(self.largest, size)
            chunk, size = [], 0

        for b in blocks:
            if self.written + len(b) > self.budget:
                self.done = True
                break
            if size and size + len(b) > self.file_bytes:
                flush()
            chunk.append(b)
            size += len(b)
            self.written += len(b)
        flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "corpus"), help="output folder (default bench/corpus)")
    ap.add_argument("--size-mb", type=float, default=500, help="total size in MB of 10^6 bytes (default 500)")
    ap.add_argument("--file-mb", type=float, default=4, help="largest file in MiB (default 4)")
    ap.add_argument("--seed", type=int, default=20240601, help="seed of the shuffled copies")
    args = ap.parse_args()

    start = time.time()
    stamp = "size_mb=%g file_mb=%g seed=%d\n" % (args.size_mb, args.file_mb, args.seed)
    os.makedirs(args.out, exist_ok=True)
    stamp_path = os.path.join(args.out, STAMP)
    if os.path.exists(stamp_path):
        os.remove(stamp_path)
    for folder in ("edict", "enamdict", "grown"):
        shutil.rmtree(os.path.join(args.out, folder), ignore_errors=True)

    stats = Stats()
    streams = []
    for folder, path, prefix in SOURCES:
        if not os.path.exists(path):
            sys.exit("make_corpus: %s is missing (apt-get install edict enamdict)" % path)
        entries = parse(path, stats)
        streams.append((folder, prefix, encode_entries(entries, add_links(entries), stats)))
    real = sum(len(b) for _, _, blocks in streams for b in blocks)

    writer = Writer(args.out, int(args.file_mb * 1024 * 1024), int(args.size_mb * 1e6))
    for folder, prefix, blocks in streams:
        writer.write_stream(folder, prefix, blocks)

    everything = [b for _, _, blocks in streams for b in blocks]
    rng = random.Random(args.seed)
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
    print("make_corpus: link lines: %s" % links)
    print("make_corpus: wrote %d files, %.1f MB (largest %d bytes) to %s in %.1f s"
          % (writer.files, writer.written / 1e6, writer.largest, args.out, time.time() - start))


if __name__ == "__main__":
    main()
