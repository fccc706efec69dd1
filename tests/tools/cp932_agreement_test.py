#!/usr/bin/env python3
"""zek-import writes dictionary text with Python's cp932 codec; the programs
read it and convert search terms with ICU. Every character the importer can
write must come out of the programs as itself, and typing it must give the
bytes the importer wrote, or a search would miss what the file holds.

    cp932_agreement_test.py CP932_TABLE_PROGRAM
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zek_import  # noqa: E402

TABLE_PROGRAM = None


def icu_table():
    out = subprocess.run([TABLE_PROGRAM], check=True, capture_output=True, text=True).stdout
    table = {}
    for line in out.splitlines():
        code, encoded, decoded = line.split("\t")
        table[int(code, 16)] = (bytes.fromhex(encoded), [int(d, 16) for d in decoded.split(",") if d])
    return table


class Cp932AgreementTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.icu = icu_table()

    def test_every_character_the_importer_writes_reads_back_as_itself(self):
        checked = 0
        for code in range(0x10000):
            ch = chr(code)
            if 0xD800 <= code <= 0xDFFF or not zek_import.encodable(ch):
                continue
            written = zek_import.encode(ch)
            # The JIS forms share their bytes with code page 932's own and
            # read back as those.
            shown = ord(zek_import.CP932_COUNTERPARTS.get(ch, ch))
            with self.subTest(code="U+%04X" % code):
                self.assertIn(code, self.icu, "the programs cannot convert it")
                encoded, decoded = self.icu[code]
                self.assertEqual(encoded, written, "typed, it becomes other bytes")
                self.assertEqual(decoded, [shown], "read, it shows as another character")
            checked += 1
        # The JIS level 1 and 2 kanji alone are 6,355 characters.
        self.assertGreater(checked, 7000)

    def test_what_the_programs_accept_the_importer_writes_the_same_way(self):
        for jis, windows in zek_import.CP932_COUNTERPARTS.items():
            self.assertEqual(self.icu[ord(jis)][0], zek_import.encode(windows))
        # What a user can type, a dictionary can hold, but for one private-use
        # character that ICU's table takes as № (87 82).
        refused = [
            "U+%04X" % code
            for code in self.icu
            if not zek_import.encodable(chr(code)) and chr(code) not in zek_import.CP932_COUNTERPARTS
        ]
        self.assertEqual(refused, ["U+F86F"])


if __name__ == "__main__":
    TABLE_PROGRAM = sys.argv.pop(1)
    unittest.main()
