#!/usr/bin/env python3
"""zek-import on StarDict dictionaries made here: field kinds with and
without sametypesequence, 32- and 64-bit .idx offsets, .idx.gz, gzip and
dictzip .dict.dz, .syn synonyms; damaged ones."""

import contextlib
import gzip
import io
import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zek_import_test import ImportRun, cp932_lines, zek_import  # noqa: E402


def dictzip(data, chunk):
    """A dictzip file: gzip whose "RA" header field lists chunks of chunk
    bytes, each compressed after a full flush so it inflates on its own."""
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunks = [deflate.compress(data[i:i + chunk]) + deflate.flush(zlib.Z_FULL_FLUSH)
              for i in range(0, len(data), chunk)]
    chunks[-1] += deflate.flush()
    ra = struct.pack("<HHH", 1, chunk, len(chunks)) + b"".join(struct.pack("<H", len(c)) for c in chunks)
    extra = b"RA" + struct.pack("<H", len(ra)) + ra
    head = b"\x1f\x8b\x08\x04" + b"\0\0\0\0" + b"\x02\x03" + struct.pack("<H", len(extra)) + extra
    return head + b"".join(chunks) + struct.pack("<II", zlib.crc32(data), len(data))


def make_stardict(folder, articles, types="m", bits=32, idx_gz=False, dict_kind="", synonyms=(), order=None,
                  ifo_lines=None):
    """NAME.ifo, NAME.idx[.gz], NAME.dict[.dz] and NAME.syn in folder from
    [(word, article bytes)]; order gives the articles' order in the .dict."""
    order = order or list(range(len(articles)))
    offsets, at = {}, 0
    for i in order:
        offsets[i] = at
        at += len(articles[i][1])
    data = b"".join(articles[i][1] for i in order)
    idx = b"".join(w.encode() + b"\0" + struct.pack(">QI" if bits == 64 else ">II", offsets[i], len(a))
                   for i, (w, a) in enumerate(articles))
    ifo = ifo_lines or ["StarDict's dict ifo file", "version=3.0.0", "bookname=Test Book",
                        "wordcount=%d" % len(articles), "idxfilesize=%d" % len(idx), "idxoffsetbits=%d" % bits]
    if types:
        ifo.append("sametypesequence=" + types)
    if synonyms:
        ifo.append("synwordcount=%d" % len(synonyms))
    base = os.path.join(folder, "test")
    files = {".ifo": "\n".join(ifo).encode() + b"\n"}
    files[".idx.gz" if idx_gz else ".idx"] = gzip.compress(idx) if idx_gz else idx
    if dict_kind == "dictzip":
        files[".dict.dz"] = dictzip(data, 7)
    elif dict_kind == "gzip":
        files[".dict.dz"] = gzip.compress(data)
    else:
        files[".dict"] = data
    if synonyms:
        files[".syn"] = b"".join(s.encode() + b"\0" + struct.pack(">I", n) for s, n in synonyms)
    for suffix, content in files.items():
        with open(base + suffix, "wb") as f:
            f.write(content)
    return base + ".ifo"


ARTICLES = [("apple", "a fruit\nred or green".encode()), ("東京 (とうきょう)", "capital of Japan".encode()),
            ("banana", b"a long fruit")]
EXPECTED = cp932_lines(
    "#apple", "        a fruit", "        red or green", "",
    "#東京 (とうきょう)", "        capital of Japan", "",
    "#banana", "        a long fruit", "",
    "#Tokyo", " 参照   ★東京 (とうきょう)", "",
    "#pomme", " 参照   ★apple", "",
)
SYNONYMS = [("Tokyo", 1), ("pomme", 0)]


class Run:
    """zek-import on a StarDict dictionary made in a temporary folder."""

    def __init__(self, test, *args, **kwargs):
        self.dir = tempfile.TemporaryDirectory()
        test.addCleanup(self.dir.cleanup)
        self.folder = os.path.join(self.dir.name, "dict")
        os.mkdir(self.folder)
        self.ifo = make_stardict(self.folder, *args, **kwargs)
        self.out = os.path.join(self.dir.name, "out")

    def run(self, source=None, damage=None):
        if damage:
            damage(self.folder)
        stdout, stderr = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
            self.status = zek_import.main(["-o", self.out, source or self.ifo])
        self.report, self.error = stdout.getvalue(), stderr.getvalue()
        return self

    files = ImportRun.files  # the output folder's files: {name: bytes}
    all_bytes = ImportRun.all_bytes


class StarDictTest(unittest.TestCase):
    def test_words_and_synonyms_from_the_folder(self):
        run = Run(self, ARTICLES, synonyms=SYNONYMS)
        run.run(source=run.folder)
        self.assertEqual(run.status, 0, run.error)
        self.assertEqual(list(run.files()), ["Test Book001.DIC"])
        self.assertEqual(run.all_bytes(), EXPECTED)

    def test_storage_forms_give_the_same_entries(self):
        # Articles stored out of .idx order make the .dict be read backwards too.
        for form in [dict(bits=64), dict(idx_gz=True), dict(dict_kind="gzip", order=[2, 0, 1]),
                     dict(dict_kind="dictzip", bits=64, idx_gz=True), dict(dict_kind="dictzip", order=[1, 2, 0])]:
            with self.subTest(**form):
                run = Run(self, ARTICLES, synonyms=SYNONYMS, **form).run()
                self.assertEqual(run.status, 0, run.error)
                self.assertEqual(run.all_bytes(), EXPECTED)

    def test_the_dictzip_made_here_is_gzip(self):
        data = bytes(range(256)) * 3
        self.assertEqual(gzip.decompress(dictzip(data, 100)), data)

    def test_field_kinds(self):
        html = ("<b>run</b> &amp; walk<br>fast\n  on foot <a href='bword://walk'>walk</a><p>two</p><script>x()</script>"
                "<ruby>走<rp>(</rp><rt>はし</rt><rp>)</rp></ruby>る<img src='run.png'>")
        cases = [
            ("h", html.encode(), ["run & walk", "fast on foot walk", "two", "走(はし)る"], ["walk"]),
            ("g", "<b>big</b>\n<i>large</i>".encode(), ["big", "large"], []),
            ("x", "<k>go</k>\n<dtrn>to move</dtrn>, see <kref>walk</kref>".encode(), ["go", "to move, see walk"],
             ["walk"]),
            ("tm", "gəʊ\0to move".encode(), ["[g??]", "to move"], []),
            # Without sametypesequence each field names its kind: text, a sound, a resource list.
            ("", b"mfirst\0W" + struct.pack(">I", 3) + b"\x01\x02\x03rimg:a.png\0msecond\0", ["first", "second"], []),
        ]
        for types, article, lines, targets in cases:
            with self.subTest(types=types or "per field"):
                run = Run(self, [("go", article)], types=types).run()
                self.assertEqual(run.status, 0, run.error)
                expected = ["#go"] + ["        " + line for line in lines] + [" 参照   ★" + t for t in targets]
                self.assertEqual(run.all_bytes(), cp932_lines(*expected, ""))
                left_out = {"h": "1 pictures left out", "": "2 sound, picture and other non-text fields left out"}
                if types in left_out:
                    self.assertIn(left_out[types], run.report)

    def test_damaged_dictionaries_name_the_file_and_place(self):
        def cut(suffix, keep):
            def damage(folder):
                path = os.path.join(folder, "test" + suffix)
                with open(path, "rb") as f:
                    data = f.read()
                with open(path, "wb") as f:
                    f.write(data[:keep])
            return damage

        cases = [
            ("idx cut in a word", {}, cut(".idx", 20), "test.idx: word 2 at byte 14: cut short"),
            ("dict cut", {}, cut(".dict", 10), "test.dict: byte 0: cut short: 10 of 20 bytes"),
            ("dictzip cut", dict(dict_kind="dictzip"), cut(".dict.dz", 40), "test.dict.dz: byte 0: cut short"),
            ("no .ifo", dict(ifo_lines=["hello"]), None, "test.ifo: line 1: no StarDict .ifo"),
            ("syn past the words", dict(synonyms=[("x", 7)]), None, "test.syn: synonym 1: names word 8 of 3"),
        ]
        for name, form, damage, message in cases:
            with self.subTest(name):
                run = Run(self, ARTICLES, **form).run(damage=damage)
                self.assertEqual(run.status, 2)
                self.assertIn(message, run.error)
                self.assertFalse(os.path.exists(run.out))
                self.assertEqual(os.listdir(run.dir.name), ["dict"])  # no temporary folder left


if __name__ == "__main__":
    unittest.main()
