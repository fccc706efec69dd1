#!/usr/bin/env python3
"""zek-import on small sources written byte for byte: real EDICT lines,
EDICT2, tab-separated lists, what code page 932 cannot hold, file splitting."""

import contextlib
import io
import os
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zek_import  # noqa: E402

# Lines of Debian's /usr/share/edict/edict (EUC-JP there), header included.
EDICT_LINES = [
    "　？？？ /EDICT, EDICT_SUB(P), EDICT2 Japanese-English Electronic Dictionary Files/Copyright Electronic "
    "Dictionary Research & Development Group - 2021/Created: 2021-02-03/",
    "格好 [かっこ] /(n) (1) shape/form/figure/posture/pose/(n) (2) appearance/(n) (3) state/situation/"
    "(adj-na,adj-no,n) (4) suitable/fit/reasonable/(n-suf) (5) about/",
    "格好 [かっこう] /(n) (1) shape/form/figure/posture/pose/(n) (2) appearance/(n) (3) state/situation/"
    "(adj-na,adj-no,n) (4) suitable/fit/reasonable/(n-suf) (5) about/(P)/",
    "恰好 [かっこ] /(n) (1) shape/form/figure/posture/pose/(n) (2) appearance/(n) (3) state/situation/"
    "(adj-na,adj-no,n) (4) suitable/fit/reasonable/(n-suf) (5) about/",
    "かっこ /(n) (chn) geta/Japanese wooden clogs/",
    "行く [いく] /(v5k-s,vi) (1) to go/to move (in a direction or towards a specific location)/(P)/",
    "キャット・カフェ /(n) cat cafe/themed café where patrons can pet cats/",
]


def cp932_lines(*lines):
    return b"".join(line.encode("cp932") + b"\r\n" for line in lines)


def entries_of(data):
    """{headword line: [body lines]} of dictionary bytes, in code page 932 decoded."""
    out = {}
    for block in data.decode("cp932").split("\r\n\r\n"):
        if block:
            lines = block.split("\r\n")
            out[lines[0]] = lines[1:]
    return out


class ImportRun:
    """zek-import run on source files in a temporary folder."""

    def __init__(self, test, sources, *args):
        self.dir = tempfile.TemporaryDirectory()
        test.addCleanup(self.dir.cleanup)
        self.out = os.path.join(self.dir.name, "out")
        paths = []
        for name, data in sources.items():
            path = os.path.join(self.dir.name, name)
            with open(path, "wb") as f:
                f.write(data)
            paths.append(path)
        if paths:
            self.run(*args, *paths)

    def run(self, *args):
        stdout, stderr = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
            self.status = zek_import.main(["-o", self.out, *args])
        self.report, self.errors = stdout.getvalue(), stderr.getvalue()
        return self

    def files(self):
        names = sorted(os.listdir(self.out)) if os.path.isdir(self.out) else []
        files = {}
        for name in names:
            with open(os.path.join(self.out, name), "rb") as f:
                files[name] = f.read()
        return files

    def all_bytes(self):
        return b"".join(self.files().values())


class EdictTest(unittest.TestCase):
    def test_real_lines_become_entries_with_readings_glosses_and_links(self):
        run = ImportRun(self, {"edict": "\n".join(EDICT_LINES).encode("euc_jp") + b"\n"})
        self.assertEqual(run.status, 0)
        self.assertEqual(list(run.files()), ["edict001.DIC"])
        data = run.all_bytes()
        # One whole entry, byte for byte: the header line is no entry, the
        # reading is the " (...)" suffix, (P) goes, a ★ link names the other
        # reading and a ◆ link the other written form read the same way.
        first = cp932_lines(
            "#格好 (かっこ)",
            " 名詞   (n) (1) shape", " 名詞   form", " 名詞   figure", " 名詞   posture", " 名詞   pose",
            " 名詞   (n) (2) appearance", " 名詞   (n) (3) state", " 名詞   situation",
            " 名詞   (adj-na,adj-no,n) (4) suitable", " 名詞   fit", " 名詞   reasonable",
            " 名詞   (n-suf) (5) about",
            " 参照   ★格好 (かっこう)", " 参照   ◆恰好 (かっこ)",
        ) + b"\r\n"
        self.assertTrue(data.startswith(first), data[: len(first)])
        entries = entries_of(data)
        self.assertEqual(len(entries), 6)
        self.assertEqual(entries["#格好 (かっこう)"][-1], " 参照   ★格好 (かっこ)")
        # A kana-only word that is another entry's reading links to it with →.
        self.assertEqual(entries["#かっこ"], [" 名詞   (n) (chn) geta", " 名詞   Japanese wooden clogs",
                                              " 参照   →格好 (かっこ)"])
        self.assertEqual(entries["#行く (いく)"][0], " 動詞   (v5k-s,vi) (1) to go")
        # é has no code page 932 form: written as its base letter, and counted.
        self.assertEqual(entries["#キャット・カフェ"][1], " 名詞   themed cafe where patrons can pet cats")
        self.assertIn("1 written as their base letter, 0 as '?'", run.report)

    def test_utf8_and_euc_jp_sources_give_the_same_files(self):
        text = "\n".join(EDICT_LINES) + "\n"
        euc = ImportRun(self, {"edict": text.encode("euc_jp")})
        utf8 = ImportRun(self, {"edict": text.encode("utf-8")})
        self.assertEqual(euc.files(), utf8.files())

    def test_characters_code_page_932_cannot_hold_are_counted_never_dropped_unseen(self):
        # 𠮟 (U+20B9F) is outside code page 932: its entry cannot be written.
        # ʃ has no base letter: the gloss keeps a "?" in its place.
        # 〜 (U+301C, how JIS tables decode 0x8160) becomes code page 932's ～.
        source = "\n".join([
            "𠮟る [しかる] /(v5r) to scold/",
            "発音 [はつおん] /(n) pronunciation, as in ʃa/",
            "〜様 [〜さま] /(suf) Mr./",
        ]).encode("utf-8")
        run = ImportRun(self, {"words": source})
        entries = entries_of(run.all_bytes())
        self.assertEqual(sorted(entries), ["#発音 (はつおん)", "#～様 (～さま)"])
        self.assertEqual(entries["#発音 (はつおん)"], [" 名詞   (n) pronunciation, as in ?a"])
        self.assertIn("1 entries left out: their headword or reading has characters code page 932 cannot hold",
                      run.report)
        self.assertIn("0 written as their base letter, 1 as '?'", run.report)
        self.assertIn("U+20B9F 𠮟 ×1", run.report)
        self.assertIn("U+0283 ʃ ×1", run.report)

    def test_kanji_held_twice_are_written_as_the_programs_write_them_when_typed(self):
        # 髙 is in NEC's rows (EE E0) and IBM's (FB FC); typing it gives IBM's.
        run = ImportRun(self, {"w": "髙島屋 [たかしまや] /(s) Takashimaya/\n".encode("utf-8")})
        self.assertTrue(run.all_bytes().startswith(b"#\xfb\xfc" + "島屋".encode("cp932")))

    def test_edict2_lines_give_an_entry_per_written_form_and_reading(self):
        source = "\n".join([
            "漢字;漢じ(iK) [かんじ(P);かんぢ(漢字)] /(n) (See 字・じ・1,文字・もじ) kanji/Chinese characters/EntL1234560X/",
            "ござる;御座る /(v5aru) to be/EntL7654320X/",
        ]).encode("utf-8")
        entries = entries_of(ImportRun(self, {"e2": source}).all_bytes())
        self.assertEqual(sorted(entries),
                         sorted(["#漢字 (かんじ)", "#漢字 (かんぢ)", "#漢じ (かんじ)", "#ござる", "#御座る"]))
        body = entries["#漢じ (かんじ)"]
        self.assertEqual(body[:2], [" 名詞   (n) (See 字・じ・1,文字・もじ) kanji", " 名詞   Chinese characters"])
        # The source's references become ★ links after the found ones.
        self.assertEqual(body[2:], [" 参照   ◆漢字 (かんじ)", " 参照   ★字 (じ)", " 参照   ★文字 (もじ)"])


class TsvTest(unittest.TestCase):
    def test_headword_reading_and_glosses(self):
        source = "\n".join([
            "# my words",
            "辞書\tじしょ\tdictionary\ta list of words",
            "ＺＥＫ\t\tthe program",
            "字引\tじびき\tdictionary",
            "no tab on this line",
            "",
        ]).encode("utf-8")
        run = ImportRun(self, {"mine.tsv": source})
        self.assertEqual(list(run.files()), ["mine001.DIC"])
        self.assertEqual(run.all_bytes(), cp932_lines(
            "#辞書 (じしょ)", "        dictionary", "        a list of words", "",
            "#ＺＥＫ", "        the program", "",
            "#字引 (じびき)", "        dictionary", "",
        ))
        self.assertIn("1 lines not understood", run.report)


class FilesTest(unittest.TestCase):
    def source(self, count):
        return "".join("単語%d\tたんご\tgloss number %d\n" % (i, i) for i in range(count)).encode("utf-8")

    def test_files_are_cut_between_entries_and_an_earlier_run_leaves_no_tail(self):
        whole = ImportRun(self, {"w.tsv": self.source(200)}, "--file-mb", "100")
        small = 2000
        split = ImportRun(self, {"w.tsv": self.source(200)}, "--file-mb", str(small / 2**20))
        files = split.files()
        self.assertGreater(len(files), 3)
        self.assertEqual(list(files), ["w%03d.DIC" % (i + 1) for i in range(len(files))])
        for name, data in files.items():
            with self.subTest(file=name):
                self.assertLessEqual(len(data), small)
                self.assertTrue(data.startswith(b"#") and data.endswith(b"\r\n\r\n"))
        self.assertEqual(split.all_bytes(), whole.all_bytes())
        # The same output folder, fewer words: the files beyond the new last one go.
        with open(os.path.join(split.dir.name, "w.tsv"), "wb") as f:
            f.write(self.source(10))
        split.run("--file-mb", str(small / 2**20), os.path.join(split.dir.name, "w.tsv"))
        self.assertEqual(list(split.files()), ["w001.DIC"])

    def test_a_gloss_longer_than_a_line_is_cut_at_a_space_into_body_lines(self):
        gloss = " ".join(["語彙"] * 400)  # 1,999 bytes in code page 932
        run = ImportRun(self, {"w.tsv": ("長い\t\t%s\n" % gloss).encode("utf-8")})
        body = run.all_bytes().split(b"\r\n")[1:-2]
        self.assertEqual(len(body), 2)
        for line in body:
            self.assertLessEqual(len(line) + 1, 1023)  # with its line feed, as the programs read it
            self.assertTrue(line.startswith(b" " * 8))
        self.assertEqual(b"".join(line[8:] for line in body).decode("cp932"), gloss)
        self.assertIn("1 glosses too long for one line", run.report)

    def test_exit_status(self):
        self.assertEqual(ImportRun(self, {"empty.tsv": b"# nothing\n"}).status, 1)
        missing = ImportRun(self, {})
        self.assertEqual(missing.run(os.path.join(missing.dir.name, "absent")).status, 2)


class OutputFolderTest(unittest.TestCase):
    def test_an_existing_folder_keeps_its_other_files(self):
        run = ImportRun(self, {"w.tsv": "語\tご\tword\n".encode("utf-8")})
        for name in ("w001.DIC", "w002.DIC", "other001.DIC", "notes.txt"):
            with open(os.path.join(run.out, name), "wb") as f:
                f.write(b"earlier")
        run.run(os.path.join(run.dir.name, "w.tsv"))
        files = run.files()
        self.assertEqual(sorted(files), ["notes.txt", "other001.DIC", "w001.DIC"])
        self.assertEqual(files["w001.DIC"], cp932_lines("#語 (ご)", "        word", ""))
        self.assertEqual(files["other001.DIC"], b"earlier")

    def test_a_reader_names_the_files_and_the_default_folder(self):
        def read(path, options, stats, progress):
            options.default_name = "A/title"  # no folder separator gets into a file name
            yield zek_import.Entry("語", "ご", ["word"], label="", links=[("★", "辞書"), ("★", "𠮟る")])

        zek_import.READERS["titled"] = (lambda path: path.endswith(".titled"), read)
        self.addCleanup(zek_import.READERS.pop, "titled")
        run = ImportRun(self, {})
        source = os.path.join(run.dir.name, "x.titled")
        open(source, "wb").close()
        with mock.patch.dict(os.environ, {"HOME": run.dir.name}), \
                contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
            self.assertEqual(zek_import.main([source]), 0)
        with open(os.path.join(run.dir.name, "DIC", "A_title", "A_title001.DIC"), "rb") as f:
            # A link target code page 932 cannot hold is left out.
            self.assertEqual(f.read(), cp932_lines("#語 (ご)", "        word", " 参照   ★辞書", ""))

    def test_no_search_lists_a_file_before_the_run_ends(self):
        # The staged files lie in the tree a search walks; until the end
        # their names end past .DIC.
        seen = []

        def read(path, options, stats, progress):
            for word in ("語", "辞書"):
                yield zek_import.Entry(word, None, ["word"], label="", links=[])
                for folder, _, names in os.walk(os.path.dirname(path)):
                    seen.extend(n for n in names if n.endswith(".DIC"))

        zek_import.READERS["staged"] = (lambda path: path.endswith(".staged"), read)
        self.addCleanup(zek_import.READERS.pop, "staged")
        for existing in (True, False):
            with self.subTest(existing=existing):
                run = ImportRun(self, {})
                source = os.path.join(run.dir.name, "x.staged")
                open(source, "wb").close()
                if existing:
                    os.mkdir(run.out)
                seen.clear()
                run.run("--file-mb", "0.00001", source)  # one file an entry
                self.assertEqual(seen, [])
                self.assertEqual(sorted(run.files()), ["x.staged001.DIC", "x.staged002.DIC"])

    def test_help_and_manual_name_every_format(self):
        stdout = io.StringIO()
        with contextlib.redirect_stdout(stdout), self.assertRaises(SystemExit):
            zek_import.main(["--help"])
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "man", "zek-import.1.in"),
                  encoding="utf-8") as f:
            manual = f.read()
        for name in ("edict", "tsv", *zek_import.READERS):
            with self.subTest(format=name):
                self.assertRegex(stdout.getvalue(), r"\n  %s +\S" % name)
                self.assertIn(".B %s\n" % name, manual)


class ProgressTest(unittest.TestCase):
    def test_a_bar_on_a_terminal_only(self):
        class Terminal(io.StringIO):
            def isatty(self):
                return True

        for stream, drawn in ((Terminal(), True), (io.StringIO(), False)):
            progress = zek_import.Progress("zek-import: w", stream)
            for i in range(1, 101):
                progress.update(i, 100)
            self.assertEqual("100%" in stream.getvalue(), drawn)


if __name__ == "__main__":
    unittest.main()
