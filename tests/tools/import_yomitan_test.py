#!/usr/bin/env python3
"""zek-import on Yomitan dictionaries made here: a version 3 zip with tag
banks, structured content and a kanji bank; a version 1 folder; damaged ones."""

import contextlib
import io
import json
import os
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zek_import_test import ImportRun, cp932_lines, zek_import  # noqa: E402


def ruby(base, reading):
    return {"tag": "ruby", "content": [base, {"tag": "rp", "content": "("}, {"tag": "rt", "content": reading},
                                       {"tag": "rp", "content": ")"}]}


def structured(content):
    return {"type": "structured-content", "content": content}


TAGS = [["n", "partOfSpeech", -3, "noun (common)", 0], ["vt", "partOfSpeech", 0, "transitive verb", 0],
        ["P", "popular", 10, "common word", 0], ["freq", "misc", 0, "Frequency", 0],
        ["strokes", "misc", 0, "Stroke count", 0]]

# Version 3 rows: one word's two senses in consecutive rows, the first in
# nested structured content; a kana word; a row whose reading is its expression.
TERMS_V3 = [
    ["辞書", "じしょ", "n", "", 5, [
        structured([
            {"tag": "div", "content": [ruby("辞", "じ"), ruby("書", "しょ"), "：ことばを集めた本"]},
            {"tag": "ol", "content": [
                {"tag": "li", "content": ["word ", {"tag": "span", "content": {"tag": "b", "content": "book"}}]},
                {"tag": "li", "content": [{"tag": "div", "content": {"tag": "div", "content": [
                    "see ", {"tag": "a", "href": "?query=%E5%AD%97%E5%BC%95&wildcards=off", "content": "字引"}]}}]},
            ]},
            {"tag": "table", "content": {"tag": "tbody", "content": [
                {"tag": "tr", "content": [{"tag": "th", "content": "表記"}, {"tag": "td", "content": "辞書"}]},
                {"tag": "tr", "content": [{"tag": "th", "content": "読み"},
                                          {"tag": "td", "content": ["じ", {"tag": "br"}, "しょ"]}]},
            ]}},
            {"tag": "img", "path": "a.png"}, "line one\nline two",
        ]),
        {"type": "image", "path": "b.png"},
    ], 100, "P"],
    ["辞書", "じしょ", "vt", "vs", 4, ["to look up", {"type": "text", "text": "(rare)"}], 100, "P"],
    ["ことば", "", "", "", 0, [{"type": "text", "text": "word"}], 101, ""],
    ["字引", "字引", "", "", 0, ["dictionary"], 102, ""],
    # The same pair as the first rows, further on: an entry of its own.
    ["辞書", "じしょ", "", "", 0, ["a later row"], 103, ""],
]
KANJI_V3 = [["漢", "カン", "おとこ", "jouyou", ["China", "man"], {"strokes": "13", "freq": "1487"}]]

EXPECTED_V3 = cp932_lines(
    "#辞書 (じしょ)",
    " 名詞   (noun (common); common word) (1) 辞(じ)書(しょ)：ことばを集めた本",
    " 名詞   1. word book",
    " 名詞   2. see 字引",
    " 名詞   表記 ｜ 辞書",
    " 名詞   読み ｜ じ しょ",
    " 名詞   line one",
    " 名詞   line two",
    " 名詞   (図 2)",
    " 名詞   (transitive verb) (2) to look up",
    " 名詞   (rare)",
    " 参照   ★字引",
    "",
    "#ことば", "        word", "",
    "#字引", "        dictionary", "",
    "#辞書 (じしょ)", "        a later row", "",
    "#漢",
    " 漢字   音 カン", " 漢字   訓 おとこ", " 漢字   (jouyou)", " 漢字   China", " 漢字   man",
    " 漢字   Stroke count: 13", " 漢字   Frequency: 1487",
    "",
)


def bank_files(index, banks):
    files = {"index.json": json.dumps(index, ensure_ascii=False)}
    files.update((name, json.dumps(rows, ensure_ascii=False)) for name, rows in banks.items())
    return files


def v3_files():
    return bank_files({"title": "Test 辞典", "format": 3, "revision": "1"},
                      {"term_bank_1.json": TERMS_V3[:1], "term_bank_2.json": TERMS_V3[1:],
                       "tag_bank_1.json": TAGS, "kanji_bank_1.json": KANJI_V3,
                       "term_meta_bank_1.json": [["辞書", "freq", 5]]})


class Run:
    """zek-import on a zip or folder made from {member: text} in a temporary folder."""

    def __init__(self, test, files, as_zip=True, raw=None):
        self.dir = tempfile.TemporaryDirectory()
        test.addCleanup(self.dir.cleanup)
        self.source = os.path.join(self.dir.name, "dict.zip" if as_zip else "dict")
        if raw is not None:
            with open(self.source, "wb") as f:
                f.write(raw)
        elif as_zip:
            with zipfile.ZipFile(self.source, "w", zipfile.ZIP_DEFLATED) as z:
                for name, text in files.items():
                    z.writestr(name, text)
        else:
            os.mkdir(self.source)
            for name, text in files.items():
                with open(os.path.join(self.source, name), "w", encoding="utf-8") as f:
                    f.write(text)
        self.out = os.path.join(self.dir.name, "out")
        stdout, stderr = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
            self.status = zek_import.main(["-o", self.out, self.source])
        self.report, self.error = stdout.getvalue(), stderr.getvalue()

    files = ImportRun.files  # the output folder's files: {name: bytes}


class YomitanTest(unittest.TestCase):
    def test_version_3_zip_entry_by_entry(self):
        run = Run(self, v3_files())
        self.assertEqual(run.status, 0, run.error)
        # The title names the files; the meta bank (frequencies) writes nothing.
        self.assertEqual(list(run.files()), ["Test 辞典001.DIC"])
        self.assertEqual(run.files()["Test 辞典001.DIC"], EXPECTED_V3)
        self.assertIn("2 pictures left out", run.report)
        self.assertIn("5 entries written", run.report)

    def test_version_1_folder_with_tag_meta(self):
        terms = [["読む", "よむ", "v5m vt", "v5", 0, "to read", "to guess"],
                 ["𠮟る", "しかる", "v5r", "v5", 0, "to scold"],  # 𠮟 is outside code page 932
                 ["本", "ほん", "n", "", 0, "book"]]
        kanji = [["本", "ホン", "もと", "", "book", "origin"]]
        index = {"title": "old", "version": 1, "tagMeta": {"vt": {"category": "partOfSpeech", "notes": "transitive"}}}
        run = Run(self, bank_files(index, {"term_bank_1.json": terms, "kanji_bank_1.json": kanji}), as_zip=False)
        self.assertEqual(run.status, 0, run.error)
        self.assertEqual(run.files()["old001.DIC"], cp932_lines(
            "#読む (よむ)", " 動詞   (v5m; transitive) to read", " 動詞   to guess", "",
            "#本 (ほん)", " 名詞   (n) book", "",
            "#本", " 漢字   音 ホン", " 漢字   訓 もと", " 漢字   book", " 漢字   origin", "",
        ))
        self.assertIn("1 entries left out", run.report)

    def test_content_of_any_depth(self):
        depth = 5000  # far deeper than Python's recursion
        node = "底"
        for i in range(depth):
            node = {"tag": "span" if i % 2 else "div", "content": [node]}
        lines = zek_import.ContentLines()
        lines.add(node)
        self.assertEqual(lines.finish(), ["底"])

    def test_damaged_dictionaries_name_the_file_and_place(self):
        good = v3_files()
        whole = Run(self, good).source
        with open(whole, "rb") as f:
            zipped = f.read()
        cases = [
            ("cut short", None, zipped[: len(zipped) // 2], "dict.zip: zip: "),
            ("bad JSON", dict(good, **{"term_bank_2.json": '[["a", "b", "", "", 0, ["x"], 1, ""],'}), None,
             "dict.zip: term_bank_2.json: line 1 column 38: "),
            ("bad row", dict(good, **{"term_bank_2.json": '[["a", "b", "", "", 0, ["x"], 1, ""], ["c"]]'}), None,
             "dict.zip: term_bank_2.json: row 2: a term row is"),
            ("no index", {"term_bank_1.json": "[]"}, None, "dict.zip: index.json: missing"),
            ("unknown format", dict(good, **{"index.json": '{"title": "x", "format": 9}'}), None,
             "dict.zip: index.json: format: version 9"),
        ]
        for name, files, raw, message in cases:
            with self.subTest(name):
                run = Run(self, files, raw=raw)
                self.assertEqual(run.status, 2)
                self.assertIn(message, run.error)
                self.assertFalse(os.path.exists(run.out))
                self.assertEqual(os.listdir(run.dir.name), ["dict.zip"])  # no temporary folder left

    def test_found_among_the_formats_by_its_index(self):
        zipped, folder = Run(self, v3_files()), Run(self, v3_files(), as_zip=False)
        self.assertEqual(zipped.files(), folder.files())
        edict = os.path.join(folder.dir.name, "edict")
        with open(edict, "wb") as f:
            f.write("辞書 [じしょ] /(n) dictionary/\n".encode("euc_jp"))
        for path, found in [(zipped.source, True), (folder.source, True), (edict, False), (folder.out, False)]:
            with self.subTest(path=os.path.basename(path)):
                self.assertEqual(zek_import.sniff_yomitan(path), found)
                try:
                    detected = zek_import.detect(path, "auto")
                except zek_import.BadSource:  # a folder no reader knows
                    detected = None
                self.assertEqual(detected == "yomitan", found)


if __name__ == "__main__":
    unittest.main()
