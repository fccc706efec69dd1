#!/usr/bin/env python3
"""Writes a generated JMdict of the real file's shape for timing zek-import:
its DTD's entities, then ENTRIES entries of one to three written forms, one
to three readings (some restricted to a written form, some standing alone),
one to four senses with parts of speech, notes, cross-references and two
or three glosses each. Fixed seed: the same file every time.

    bench/make_jmdict.py ENTRIES FILE
"""

import random
import sys

ENTITIES = {
    "n": "noun (common) (futsuumeishi)",
    "adj-na": "adjectival nouns or quasi-adjectives (keiyodoshi)",
    "adj-no": "nouns which may take the genitive case particle 'no'",
    "v5r": "Godan verb with 'ru' ending",
    "v1": "Ichidan verb",
    "vs": "noun or participle which takes the aux. verb suru",
    "adv": "adverb (fukushi)",
    "exp": "expressions (phrases, clauses, etc.)",
    "uk": "word usually written using kana alone",
    "comp": "computing",
    "arch": "archaic",
    "ksb": "Kansai-ben",
}
POS = ["n", "adj-na", "adj-no", "v5r", "v1", "vs", "adv", "exp"]
WORDS = ("shape form figure posture appearance state situation suitable fit reasonable about to go "
         "to move school teacher student book letter house water fire mountain river tree "
         "to be able to see to look to hear to speak language word character meaning sense").split()


def kanji_table():
    # JIS level 1 kanji (code page 932 rows 0x889F-0x9872): all encodable.
    table = []
    for lead in range(0x88, 0x99):
        for trail in range(0x40, 0xFD):
            try:
                ch = bytes((lead, trail)).decode("cp932")
            except UnicodeDecodeError:
                continue
            if "\u4e00" <= ch <= "\u9fff":
                table.append(ch)
    return table


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1].strip())
    count, path = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(20240601)
    kanji = kanji_table()
    kana = [chr(c) for c in range(0x3042, 0x3094)]

    def word(chars, low, high):
        return "".join(rng.choice(chars) for _ in range(rng.randint(low, high)))

    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE JMdict [\n')
        out.write("<!ELEMENT JMdict (entry*)>\n")
        for name, text in ENTITIES.items():
            out.write('<!ENTITY %s "%s">\n' % (name, text))
        out.write("]>\n<JMdict>\n")
        for seq in range(count):
            parts = ["<entry>\n<ent_seq>%d</ent_seq>\n" % (1000000 + seq)]
            kebs = [word(kanji, 1, 3) for _ in range(rng.choice((0, 1, 1, 1, 2, 3)))]
            for k in kebs:
                parts.append("<k_ele>\n<keb>%s</keb>\n</k_ele>\n" % k)
            for i in range(rng.choice((1, 1, 2, 3))):
                parts.append("<r_ele>\n<reb>%s</reb>\n" % word(kana, 2, 5))
                if kebs and i and rng.random() < 0.3:
                    parts.append("<re_restr>%s</re_restr>\n" % kebs[0])
                elif kebs and i and rng.random() < 0.1:
                    parts.append("<re_nokanji/>\n")
                parts.append("</r_ele>\n")
            for s in range(rng.choice((1, 1, 2, 3, 4))):
                parts.append("<sense>\n")
                if s == 0 or rng.random() < 0.3:
                    parts.append("<pos>&%s;</pos>\n" % rng.choice(POS))
                if rng.random() < 0.1:
                    parts.append("<xref>%s</xref>\n" % word(kanji, 1, 2))
                if rng.random() < 0.2:
                    parts.append("<misc>&%s;</misc>\n" % rng.choice(("uk", "arch", "comp")))
                for _ in range(rng.choice((1, 2, 3))):
                    parts.append("<gloss>%s</gloss>\n" % " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4))))
                parts.append("</sense>\n")
            parts.append("</entry>\n")
            out.write("".join(parts))
        out.write("</JMdict>\n")


if __name__ == "__main__":
    main()
