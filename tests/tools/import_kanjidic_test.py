#!/usr/bin/env python3
"""zek-import on KANJIDIC lines and KANJIDIC2 XML the tests write, damaged
ones included; with --zek-search BINARY, Debian's whole kanjidic imported
and searched with zek-search."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zek_import  # noqa: E402
from zek_import_test import ImportRun, cp932_lines, entries_of  # noqa: E402
from import_jmdict_test import jmdict  # noqa: E402

DEBIAN_KANJIDIC = "/usr/share/edict/kanjidic"
ZEK_SEARCH = None  # --zek-search BINARY

# Lines of Debian's /usr/share/edict/kanjidic (EUC-JP there), header included.
KANJIDIC_LINES = [
    "# KANJIDIC JIS X 0208 Kanji Information File/See the kanjidic_doc.html file for full details/"
    "Copyright Electronic Dictionary Research & Development Group - 2016/2022-08-23/",
    "漢 3441 U6f22 B85 G3 S13 F1487 J3 N2662 V3281 H657 DP808 DK471 DL602 L1578 DN1701 K1394 O1860 DO401 "
    "MN18068P MP7.0189 E442 IN556 DA565 DS572 DF212 DH265 DT418 DJ527 DB2.19 DG1230 DM1592 I3a10.17 Q3413.4 "
    "DR363 Yhan4 Whan カン T1 はん {Sino-} {China} ",
    "牙 3267 U7259 B92 G8 S5 S4 F2067 N2848 V3531 H3435 DP4243 DL2891 L1904 DN2053 MN19909 MP7.0605 DA1548 "
    "DM1923 I0a4.28 Q1024.0 Q7124.0 ZPP3-3-1 Yya2 Wa ガ ゲ きば は T2 きばへん {tusk} {fang} {tusk radical (no. 92)} ",
]
KAN = cp932_lines(
    "#漢 (カン)", " 漢字   on: カン", " 漢字   nanori: はん", " 漢字   Sino-", " 漢字   China", " 漢字   strokes: 13",
    " 漢字   grade: 3 (taught in elementary school)", " 漢字   JLPT: 3 (of the former four levels)",
    " 漢字   frequency: 1487 (rank among the 2,500 most used in newspapers)", "",
)

KANJIDIC2 = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kanjidic2 [
<!ELEMENT kanjidic2 (header,character*)>
]>
<kanjidic2>
<header><file_version>4</file_version></header>
<character><literal>漢</literal>
<misc><grade>3</grade><stroke_count>13</stroke_count><freq>1487</freq><jlpt>3</jlpt></misc>
<reading_meaning><rmgroup>
<reading r_type="pinyin">han4</reading><reading r_type="ja_on">カン</reading>
<meaning>Sino-</meaning><meaning>China</meaning><meaning m_lang="fr">Chine</meaning>
</rmgroup><nanori>はん</nanori></reading_meaning></character>
<character><literal>牙</literal>
<misc><grade>8</grade><stroke_count>5</stroke_count><stroke_count>4</stroke_count></misc>
<reading_meaning><rmgroup>
<reading r_type="ja_on">ガ</reading><reading r_type="ja_on">ゲ</reading>
<reading r_type="ja_kun">きば</reading><reading r_type="ja_kun">は</reading>
<meaning>tusk</meaning><meaning m_lang="fr">croc</meaning>
</rmgroup></reading_meaning></character>
</kanjidic2>
"""


def kanjidic():
    return "\n".join(KANJIDIC_LINES).encode("euc_jp") + b"\n"


class KanjidicTest(unittest.TestCase):
    def test_a_kanji_a_line_with_its_readings_meanings_and_numbers(self):
        run = ImportRun(self, {"kanjidic": kanjidic()})
        self.assertEqual(run.status, 0)
        # T1 starts the name readings, T2 the radical's names; the second S
        # is a miscount.
        self.assertEqual(run.all_bytes(), KAN + cp932_lines(
            "#牙 (ガ、ゲ、きば、は)", " 漢字   on: ガ、ゲ", " 漢字   kun: きば、は", " 漢字   radical name: きばへん",
            " 漢字   tusk", " 漢字   fang", " 漢字   tusk radical (no. 92)", " 漢字   strokes: 5",
            " 漢字   grade: 8 (jouyou, taught in secondary school)",
            " 漢字   frequency: 2067 (rank among the 2,500 most used in newspapers)", "",
        ))

    def test_meanings_only_for_english(self):
        entries = entries_of(ImportRun(self, {"kanjidic": kanjidic()}, "--lang", "fre").all_bytes())
        self.assertEqual(entries["#漢 (カン)"][:3], [" 漢字   on: カン", " 漢字   nanori: はん", " 漢字   strokes: 13"])

    def test_a_damaged_line_names_its_place(self):
        lines = KANJIDIC_LINES + [KANJIDIC_LINES[1][:60] + " {Sino"]
        run = ImportRun(self, {"kanjidic": "\n".join(lines).encode("euc_jp")})
        self.assertEqual(run.status, 2)
        self.assertIn("kanjidic: line 4: not a KANJIDIC line", run.errors)
        self.assertFalse(os.path.exists(run.out))


class Kanjidic2Test(unittest.TestCase):
    def test_characters_with_the_languages_asked_for(self):
        run = ImportRun(self, {"kanjidic2.xml": KANJIDIC2.encode("utf-8")}, "--lang", "eng,fre")
        self.assertEqual(run.all_bytes(), cp932_lines(
            "#漢 (カン)", " 漢字   on: カン", " 漢字   nanori: はん", " 漢字   Sino-", " 漢字   China", " 漢字   Chine",
            " 漢字   strokes: 13", " 漢字   grade: 3 (taught in elementary school)",
            " 漢字   JLPT: 3 (of the former four levels)",
            " 漢字   frequency: 1487 (rank among the 2,500 most used in newspapers)", "",
            "#牙 (ガ、ゲ、きば、は)", " 漢字   on: ガ、ゲ", " 漢字   kun: きば、は", " 漢字   tusk", " 漢字   croc",
            " 漢字   strokes: 5", " 漢字   grade: 8 (jouyou, taught in secondary school)", "",
        ))
        # English alone, as by default: the same entry as from KANJIDIC.
        run = ImportRun(self, {"kanjidic2.xml": KANJIDIC2.encode("utf-8")})
        self.assertTrue(run.all_bytes().startswith(KAN))

    def test_a_damaged_file_names_its_place(self):
        cases = (
            (KANJIDIC2.replace("<literal>牙</literal>", ""), "character 2: no <literal>"),
            (KANJIDIC2[:-13], "line 20, column 1: not well-formed XML (no element found)"),
        )
        for text, message in cases:
            with self.subTest(message=message):
                run = ImportRun(self, {"kanjidic2.xml": text.encode("utf-8")})
                self.assertEqual(run.status, 2)
                self.assertIn("kanjidic2.xml: " + message, run.errors)
                self.assertFalse(os.path.exists(run.out))


class DetectTest(unittest.TestCase):
    def test_each_format_is_found_from_its_start(self):
        sources = {
            "kanjidic": (kanjidic(), "kanjidic"),
            "kanjidic2.xml": (KANJIDIC2.encode("utf-8"), "kanjidic2"),
            "JMdict_e": (jmdict(""), "jmdict"),
            "JMnedict.xml": (jmdict("", root="JMnedict"), "jmdict"),
            "edict": ("漢字 [かんじ] /(n) kanji/\n".encode("euc_jp"), "auto"),  # left to the EDICT check
        }
        run = ImportRun(self, {})
        for name, (data, fmt) in sources.items():
            with self.subTest(source=name):
                path = os.path.join(run.dir.name, name)
                with open(path, "wb") as f:
                    f.write(data)
                self.assertEqual(zek_import.detect(path, "auto"), fmt)


@unittest.skipUnless(ZEK_SEARCH or "--zek-search" in sys.argv, "run with --zek-search BINARY")
class DebianKanjidicTest(unittest.TestCase):
    def test_the_whole_file_imported_and_searched(self):
        run = ImportRun(self, {})
        run.run(DEBIAN_KANJIDIC)
        self.assertEqual(run.status, 0, run.errors)
        self.assertRegex(run.report, r"zek-import: 6[0-9]{3} entries written\n")
        found = subprocess.run([ZEK_SEARCH, "-d", run.out, "-p", "漢"], capture_output=True, check=True).stdout
        entry = found.decode("utf-8").split("\n", 1)[1]
        self.assertTrue(entry.startswith("#漢 (カン)\n"), entry)
        self.assertIn(" 漢字   on: カン\n", entry)
        self.assertIn(" 漢字   China\n", entry)
        self.assertEqual(subprocess.run([ZEK_SEARCH, "-d", run.out, "-c", "漢"], capture_output=True).stdout,
                         b"1\n")


if __name__ == "__main__":
    if "--zek-search" in sys.argv:
        at = sys.argv.index("--zek-search")
        ZEK_SEARCH = sys.argv[at + 1]
        del sys.argv[at:at + 2]
        if not os.path.exists(DEBIAN_KANJIDIC):
            print("skipped: %s is missing (Debian's kanjidic package: scripts/install-deps.sh test)"
                  % DEBIAN_KANJIDIC)
            sys.exit(77)
        sys.argv.append("DebianKanjidicTest")
    unittest.main()
