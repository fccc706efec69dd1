#!/usr/bin/env python3
"""zek-import on JMdict and JMnedict files the tests write: every form the
restrictions allow, senses with their parts of speech and notes, links,
languages, gzip, and damaged files that leave no output behind."""

import gzip
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zek_import  # noqa: E402
from zek_import_test import ImportRun, cp932_lines, entries_of  # noqa: E402


def jmdict(body, root="JMdict"):
    """A JMdict (or JMnedict) file: its DTD's entities, then the entries."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE %s [\n'
            '<!ELEMENT %s (entry*)>\n'
            '<!ENTITY n "noun (common) (futsuumeishi)">\n'
            '<!ENTITY adj-na "adjectival nouns or quasi-adjectives (keiyodoshi)">\n'
            '<!ENTITY v5r "Godan verb with \'ru\' ending">\n'
            '<!ENTITY uk "word usually written using kana alone">\n'
            '<!ENTITY comp "computing">\n'
            '<!ENTITY surname "family or surname">\n'
            ']>\n<%s>\n%s\n</%s>\n' % (root, root, root, body, root)).encode("utf-8")


# One word in three written forms and three readings: かっこ goes with 格好
# alone (re_restr), カッコー with none (re_nokanji); the second sense is
# 恰好's alone (stagk), the third かっこう's alone (stagr).
KAKKOU = """<entry><ent_seq>1</ent_seq>
<k_ele><keb>格好</keb></k_ele><k_ele><keb>恰好</keb></k_ele>
<r_ele><reb>かっこう</reb></r_ele>
<r_ele><reb>かっこ</reb><re_restr>格好</re_restr></r_ele>
<r_ele><reb>カッコー</reb><re_nokanji/></r_ele>
<sense><pos>&n;</pos><pos>&adj-na;</pos><xref>姿・すがた・1</xref><gloss>shape</gloss><gloss>form</gloss>
<gloss xml:lang="ger">Gestalt</gloss></sense>
<sense><stagk>恰好</stagk><field>&comp;</field><misc>&uk;</misc><gloss g_type="lit">suitable</gloss></sense>
<sense><stagr>かっこう</stagr><pos>&v5r;</pos><ant>不格好</ant><gloss>to look cool</gloss></sense>
</entry>"""


def jmdict_run(test, body, *args, root="JMdict", name="JMdict_e.xml"):
    return ImportRun(test, {name: jmdict(body, root)}, *args)


class JmdictTest(unittest.TestCase):
    def test_every_form_the_restrictions_allow_with_its_senses_and_links(self):
        run = jmdict_run(self, KAKKOU)
        self.assertEqual(run.status, 0)
        self.assertEqual(list(run.files()), ["JMdict_e001.DIC"])
        pos = " 名詞   【noun (common) (futsuumeishi); adjectival nouns or quasi-adjectives (keiyodoshi)】"
        self.assertEqual(run.all_bytes(), cp932_lines(
            "#格好 (かっこう)", pos, " 名詞   (1) shape", " 名詞   form",
            " 名詞   【Godan verb with 'ru' ending】", " 名詞   (2) to look cool",
            " 参照   ★姿 (すがた)", " 参照   ★不格好",
            " 参照   ◆格好 (かっこ)", " 参照   ◆恰好 (かっこう)", " 参照   ◆カッコー", "",
            "#格好 (かっこ)", pos, " 名詞   shape", " 名詞   form",
            " 参照   ★姿 (すがた)", " 参照   ◆格好 (かっこう)", " 参照   ◆恰好 (かっこう)", " 参照   ◆カッコー", "",
            "#恰好 (かっこう)", pos, " 名詞   (1) shape", " 名詞   form",
            " 名詞   (2) [computing; word usually written using kana alone] literally: suitable",
            " 名詞   【Godan verb with 'ru' ending】", " 名詞   (3) to look cool",
            " 参照   ★姿 (すがた)", " 参照   ★不格好",
            " 参照   ◆格好 (かっこう)", " 参照   ◆格好 (かっこ)", " 参照   ◆カッコー", "",
            # The form without kanji: → to the written forms, its own senses only.
            "#カッコー", pos, " 名詞   shape", " 名詞   form",
            " 参照   ★姿 (すがた)", " 参照   →格好 (かっこう)", " 参照   →格好 (かっこ)", " 参照   →恰好 (かっこう)", "",
        ))

    def test_a_word_without_kanji_is_a_headword_per_reading_and_the_links_stop_at_a_few(self):
        readings = ["ござる", "ござある", "ござんす", "ごあす", "ごわす"]
        body = "<entry>%s<sense><pos>&v5r;</pos><gloss>to be</gloss></sense></entry>" % "".join(
            "<r_ele><reb>%s</reb></r_ele>" % r for r in readings)
        entries = entries_of(jmdict_run(self, body).all_bytes())
        self.assertEqual(list(entries), ["#" + r for r in readings])
        self.assertEqual(entries["#ごわす"], [" 動詞   【Godan verb with 'ru' ending】", " 動詞   to be",
                                             " 参照   ◆ござる", " 参照   ◆ござある", " 参照   ◆ござんす"])

    def test_gloss_languages(self):
        # JMdict keeps other languages' glosses in senses of their own, with
        # no part of speech: those senses take none from the sense before.
        body = """<entry><k_ele><keb>本</keb></k_ele><r_ele><reb>ほん</reb></r_ele>
<sense><pos>&n;</pos><gloss>book</gloss></sense>
<sense><gloss xml:lang="ger">Buch</gloss><gloss xml:lang="fre">livre</gloss></sense></entry>"""
        cases = (
            ((), [" 名詞   【noun (common) (futsuumeishi)】", " 名詞   book"]),
            (("--lang", "ger"), [" 語句   Buch"]),
            (("--lang", "eng,ger", "--lang", "fre"),
             [" 名詞   【noun (common) (futsuumeishi)】", " 名詞   (1) book", " 名詞   (2) ger: Buch", " 名詞   fre: livre"]),
        )
        for args, body_lines in cases:
            with self.subTest(args=args):
                self.assertEqual(entries_of(jmdict_run(self, body, *args).all_bytes())["#本 (ほん)"], body_lines)

    def test_jmnedict_names_with_their_types(self):
        body = """<entry><k_ele><keb>山田</keb></k_ele><r_ele><reb>やまだ</reb></r_ele>
<trans><name_type>&surname;</name_type><trans_det>Yamada</trans_det></trans></entry>"""
        run = jmdict_run(self, body, root="JMnedict", name="JMnedict.xml")
        self.assertEqual(run.all_bytes(), cp932_lines("#山田 (やまだ)", " 姓氏   【family or surname】", " 姓氏   Yamada", ""))

    def test_gzip_gives_the_same_files_and_the_format_is_found_either_way(self):
        plain = jmdict_run(self, KAKKOU)
        packed = ImportRun(self, {"JMdict_e.gz": gzip.compress(jmdict(KAKKOU))})
        self.assertEqual(packed.files(), plain.files())
        self.assertEqual(zek_import.detect(os.path.join(packed.dir.name, "JMdict_e.gz"), "auto"), "jmdict")

    def test_what_code_page_932_cannot_hold(self):
        # 𠮟 has no code page 932 form: its form is left out, counted, and
        # no link names it; é in a gloss becomes e.
        body = """<entry><k_ele><keb>𠮟る</keb></k_ele><k_ele><keb>叱る</keb></k_ele><r_ele><reb>しかる</reb></r_ele>
<sense><pos>&v5r;</pos><gloss>to scold (café)</gloss></sense></entry>"""
        run = jmdict_run(self, body)
        self.assertEqual(entries_of(run.all_bytes()),
                         {"#叱る (しかる)": [" 動詞   【Godan verb with 'ru' ending】", " 動詞   to scold (cafe)"]})
        self.assertIn("1 entries left out", run.report)
        self.assertIn("U+20B9F 𠮟 ×1", run.report)


class DamagedJmdictTest(unittest.TestCase):
    def damaged(self, name, data, *args):
        run = ImportRun(self, {})
        path = os.path.join(run.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        run.run(*args, "--format", "jmdict", path)
        return run, path

    def test_a_damaged_file_stops_with_its_place_and_leaves_no_folder(self):
        whole = jmdict(KAKKOU * 3)
        cases = (
            ("cut.xml", whole[: len(whole) - 200], "line 37, column 32: not well-formed XML (unclosed token)"),
            ("bad.xml", whole.replace(b"</keb>", b"</kb>", 1), "line 13, column 17: not well-formed XML (mismatched tag)"),
            ("cut.gz", gzip.compress(whole)[:-40], "compressed data damaged or cut short"),
        )
        for name, data, message in cases:
            with self.subTest(name=name):
                run, path = self.damaged(name, data)
                self.assertEqual(run.status, 2)
                self.assertIn("zek-import: %s: " % path, run.errors)
                self.assertIn(message, run.errors)
                self.assertEqual(sorted(os.listdir(run.dir.name)), [name])

    def test_an_existing_folder_is_left_as_it_was(self):
        run = jmdict_run(self, KAKKOU)
        mine = os.path.join(run.out, "mine.DIC")
        with open(mine, "wb") as f:
            f.write(b"#mine\r\n")
        before = run.files()
        with open(os.path.join(run.dir.name, "JMdict_e.xml"), "wb") as f:
            f.write(jmdict(KAKKOU)[:-30])
        run.run(os.path.join(run.dir.name, "JMdict_e.xml"))
        self.assertEqual(run.status, 2)
        self.assertEqual(run.files(), before)
        self.assertEqual(sorted(os.listdir(run.out)), sorted(before))  # no temporary folder left in it


if __name__ == "__main__":
    unittest.main()
