#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ (committed; run again to
refresh them). Seeds are every file of samples/ up to 16 KiB as it stands
(the sample dictionaries, and the folder's other files too, as odd input),
plus hand-made files for the cases those may not hold: every line break
form, zero bytes, overlong lines and pieces, link lines, suffixes and fuzzy
forms. Each target's seeds are laid out as that target reads its input.
"""
import hashlib
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
MAX_SEED = 16 * 1024


def sj(text):
    return text.encode("cp932")


HAND_MADE = [
    b"",
    b"#abc\n body one\n",
    b"#a\r\x00\r\n b",
    b"\x23\x61\x0d\x0d\x0a\x20",
    b"#abc (def)\n       \x81\x9atarget (note)\n       \x81\xa8arrow\n\tother\n body after\n",
    sj("#がっこう (学校)\n        ガッコウ\n        ｶﾞｯｺｳ\n\n#ＡＢＣ\n        ★リンク\n"),
    sj("#x　（y） (z)\n        本文　（注）\n#ー―‐～－ｰ\n"),
    b"#" + b"a" * 1021 + b"\n#" + b"b" * 1022 + b"\n#" + b"c" * 1500 + b"\n",
    b"#" + b"\x81" * 1030 + b"#tail\n",
    b" before\n#head\n" + b" " * 9 + b"\n" + b" " * 8 + b"\x81\x9a\n#\n#only\r",
    b"#\x83\x5c\\ key\n \x83\x5c\x5c\n#lone lead \x81",
    b"\r\r\n\n\r#\r\n\x00#zero\x00after\n",
]


def dictionary_files():
    files = list(HAND_MADE)
    for p in sorted((ROOT / "samples").rglob("*")):
        if p.is_file() and p.stat().st_size <= MAX_SEED:
            files.append(p.read_bytes())
    return files


TERMS = [b"abc", b"a", sj("がっこう"), sj("ガ"), b"def", b"target", b" (", b"#", sj("★"),
         b"\x5c", b"key", b"b" * 5, b"z"]


SETTINGS_FILES = [
    b"",
    b"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\n",
    b"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\n"
    b'"Txt"=dword:00000001\n"Lnk"=dword:00000000\n"Fzy"=dword:00000001\n'
    b'"MxL"=dword:ffffffff\n"DicDir"="/home/u/DIC/"\n"DicExt"=".DIC"\n'
    b'"FntFace"=hex(1):41,00\n"FntSize"=dword:0000000c\n',
    b"REGEDIT4\r\n\r\n; comment\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
    b'"Txt"=dword:00000000\r\n\r\n[hkey_current_user\\software\\qo.\\zek]\r\n'
    b'"txt"="1"\r\n"Other"=hex:01,02,\\\r\n  03\r\n"DicDir"="C:\\\\DIC\\\\ \\"q\\""\r\n'
    b'"MxL"=hex(4):ff,ff\r\n"DicExt"=-\r\n',
    b'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\n"DicDir"="/home/u/DI',
    b'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\n"FntFace"=hex(1):e6,97,a5,\\\n',
    b"\x00\xff\xfe garbage [ \" = \\",
]


def seeds_for(target, files):
    out = []
    if target == "line_reader":
        out = files
    elif target == "fold_text":
        for f in files:
            for line in f.split(b"\n"):
                if line:
                    out.append(line[:300])
    elif target == "find_text":
        for f in files:
            for i, line in enumerate(f.split(b"\n")[:8]):
                key = TERMS[i % len(TERMS)]
                out.append(bytes([len(key)]) + key + line[:300])
    elif target in ("scan", "search_run"):
        # Options (Txt, Lnk, Fzy, links-only) in all sixteen combinations
        # over the files; search_run's knobs byte first: one to three
        # threads, parts of a few bytes or (bit 7) the run's own sizes.
        for i, f in enumerate(files):
            for j in range(4):
                key = TERMS[(i + j) % len(TERMS)]
                options = (4 * i + j) % 16
                flags = (i + j) % 5 | (0x80 if j % 2 else 0) | (0x40 if j == 3 else 0)
                stop = 0 if j % 2 == 0 else 3 + i % 5
                seed = bytes([options, flags, stop, len(key)]) + key + f
                if target == "search_run":
                    seed = bytes([(i + j) % 3 | (i % 16) << 2 | (0x80 if j == 2 else 0)]) + seed
                out.append(seed)
            # Readings (Yom), and dictionary forms (Dfl) after the term's
            # "|": a head of the file and a reading of it.
            for j in range(2):
                key = TERMS[(i + j) % len(TERMS)]
                if j == 1:
                    key += b"|" + sj("辞書") + b"|" + sj("じしょ")
                options = 0x10 << j | (i + 5 * j) % 16
                seed = bytes([options, (i + j) % 5, 0, len(key)]) + key + f
                if target == "search_run":
                    seed = bytes([(i + j) % 3 | (i % 16) << 2]) + seed
                out.append(seed)
    elif target == "settings_file":
        out = SETTINGS_FILES
    elif target == "viewer_entry":
        many_links = b"#links\n" + b"".join(
            b"        " + (b"\x81\x9a" if i % 2 else b"\x81\x9f") + b"t" * (i * 3) + b"\x81\x40\n"
            for i in range(40))
        # One entry longer than the viewer's 65,535-byte text.
        too_long = b"#long\n" + b"".join(b" " + bytes([0x41 + i % 26]) * 1000 + b"\r\n" for i in range(70))
        for f in files + [many_links]:
            starts = [0] + [i + 1 for i in range(len(f) - 1) if f[i] in b"\r\n" and f[i + 1:i + 2] == b"#"]
            for off in starts[:4]:
                out.append(off.to_bytes(4, "little") + b"\x00" + f)
        out.append(b"\x00\x00\x00\x00\x00" + too_long)
        out.append(b"\xff\xff\xff\xff\x01" + files[1])
    return [s for s in out if len(s) <= MAX_SEED or target == "viewer_entry"]


def main():
    targets = sys.argv[1:] or ["line_reader", "fold_text", "find_text", "scan", "search_run",
                                "settings_file", "viewer_entry"]
    files = dictionary_files()
    for target in targets:
        folder = CORPUS / target
        folder.mkdir(parents=True, exist_ok=True)
        for seed in seeds_for(target, files):
            name = "seed-" + hashlib.sha1(seed).hexdigest()[:16]
            (folder / name).write_bytes(seed)
        print(f"{target}: {len(os.listdir(folder))} seeds")


if __name__ == "__main__":
    main()
