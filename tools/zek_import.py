#!/usr/bin/env python3
"""zek-import: makes ZEK dictionary files from the dictionaries Japanese
readers hold: EDICT word lists, simple tab-separated ones, and the formats
of READERS below (JMdict, KANJIDIC and the others).

    zek-import [-o FOLDER] [-f FORMAT] [-n NAME] [--lang LANG] [--file-mb MIB] SOURCE...

Sources:
  EDICT and EDICT2 ("KANJI [READING] /gloss/gloss/.../", EUC-JP or UTF-8),
  as Debian's edict and enamdict packages install them
  (/usr/share/edict/edict, /usr/share/edict/enamdict);
  tab-separated lists in UTF-8, one word a line: HEADWORD<TAB>READING<TAB>GLOSS,
  the reading may be empty, further columns are further glosses, lines
  starting with "#" are comments;
  JMdict and JMnedict XML, plain or gzip; KANJIDIC (EUC-JP, Debian's
  /usr/share/edict/kanjidic) and KANJIDIC2 XML;
  Yomitan dictionaries (a zip or its folder: index.json, term, kanji and
  tag banks) and StarDict ones (NAME.ifo with .idx or .idx.gz, .dict or
  .dict.dz, .syn); EPWING books, the folder holding CATALOGS (or CATALOG),
  read through the EB library (libeb.so.16): every subbook or those
  --subbook names. Each reader's section says what it makes of its format.

Every word becomes one entry, in code page 932 with CR LF line breaks:

    #KANJI (READING)            headword line (" (READING)" only when there is one)
     名詞   gloss               one body line per gloss: a space, 7 filler bytes, text from byte 8
     参照   ★KANJI (OTHER)      link lines: marker at bytes 8-9, target from byte 10
                                an empty line ends the entry

Link lines: ★ names an entry with the same headword and another reading, or
one the source refers to ("(See ...)", "(ant: ...)" in EDICT2); ◆ one with
the same reading and another headword; → (from a kana-only entry) a written
form read that way. A reader gives its entries' links itself, as its
source has them.

Files are cut at entry boundaries, at most --file-mb MiB each, and named
NAME001.DIC, NAME002.DIC, ... (NAME defaults to the dictionary's title,
else the source's file name), in FOLDER (default ~/DIC/NAME). They are
written to a temporary folder and moved into place at the end, so a
damaged source leaves the output as it was.

What code page 932 cannot hold is never dropped unseen: a headword or reading
with such a character leaves its entry out, a gloss character becomes its
base letter (é as e) or "?", and the counts are reported at the end.

Exit status: 0 when entries were written, 1 when a source held none, 2 on an
error (bad arguments, a source damaged or unreadable, the folder unwritable).
Standard library only; bench/make_corpus.py builds the benchmark corpus with
the same functions.
"""

import argparse
import array
import bisect
import collections
import functools
import gzip
import html.parser
import itertools
import json
import os
import re
import shutil
import signal
import struct
import sys
import tempfile
import unicodedata
import urllib.parse
import xml.etree.ElementTree as ET
import zipfile
import zlib

CRLF = b"\r\n"
EDICT_HEADER = "\u3000？？？"  # the first line of an EDICT file, the file's own description
# Filled in when the program is installed; a run from the source tree shows no number.
VERSION = "@ZEK_VERSION@"

# What the JIS tables decode to and code page 932 holds under another code
# point (0x8160, 0x8161, 0x817C, 0x8191, 0x8192, 0x81CA). The programs read
# typed text the same way, so such a headword is found by what a user types.
CP932_COUNTERPARTS = {
    "\u301c": "\uff5e",
    "\u2016": "\u2225",
    "\u2212": "\uff0d",
    "\u00a2": "\uffe0",
    "\u00a3": "\uffe1",
    "\u00ac": "\uffe2",
}
COUNTERPART_TABLE = {ord(k): v for k, v in CP932_COUNTERPARTS.items()}

# A line as the programs read it holds at most 1023 bytes with its line
# feed; a longer one is taken in pieces, and a piece is no body line. Body
# text is therefore cut to what fits behind the 8 bytes before it.
LINE_BYTES = 1022
BODY_TEXT_BYTES = LINE_BYTES - 8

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
NO_LABEL = ""  # tab-separated lists carry no part of speech: blank filler

# EDICT2 cross-references inside a gloss: "(See 漢字・かんじ,字・じ・2)".
REFERENCE = re.compile(r"\((?:See|ant:) ([^)]*)\)")
# EDICT2 headword and reading tags: "(P)", "(iK)", "(ok)" and the like.
TAG = re.compile(r"\([^)]*\)")


class Entry:
    __slots__ = ("word", "reading", "glosses", "references", "label", "links")

    def __init__(self, word, reading, glosses, references=(), label=None, links=None):
        self.word = word
        self.reading = reading  # None when the headword is its own reading
        self.glosses = glosses
        self.references = list(references)  # ★ targets the source names
        self.label = label  # None: picked from the first gloss's tags
        # [(marker, target)] when the source itself says what links where;
        # None: found across the whole source by add_links.
        self.links = links


class BadSource(Exception):
    """A source that is damaged or cut short: names the file and the place."""

    def __init__(self, path, place, what):
        super().__init__("%s: %s: %s" % (path, place, what))
        self.path, self.place, self.what = path, place, what


# The formats beyond EDICT and tab-separated lists, by --format name:
# name -> (sniff(path) -> bool, read(path, options, stats, progress) ->
# iterator of Entry). A reader streams: it yields each entry as it is read,
# with its links given (Entry.links), so memory does not grow with the source.
READERS = {}


class Stats:
    """What a conversion wrote and what it could not convert."""

    def __init__(self):
        self.entries = 0
        self.skipped = 0  # headword or reading not in code page 932
        self.not_understood = 0  # source lines that are no word
        self.undecodable = 0  # byte sequences not in the source's encoding
        self.mapped = 0  # JIS code points moved to their code page 932 counterparts
        self.transliterated = 0  # gloss characters replaced by their base letters
        self.replaced = 0  # gloss characters replaced by "?"
        self.cut = 0  # body lines cut in two to fit a line
        self.links = {"★": 0, "◆": 0, "→": 0}
        self.lost = collections.Counter()  # the characters behind skipped and replaced
        self.left_out = collections.Counter()  # what a reader does not write, by kind ("pictures")
        self.gaiji_substituted = 0  # a book's external characters written as its own substitutes
        self.gaiji_unknown = 0  # those with no substitute, written as 〓

    def lost_examples(self, count=5):
        return ", ".join("U+%04X %s ×%d" % (ord(c), c, n) for c, n in self.lost.most_common(count))


# Python's cp932 codec writes as the programs read, with two exceptions.
#
# Bytes 80, A0 and FD-FF are no characters of code page 932; Python takes
# them as U+0080 and U+F8F0-U+F8F3, the programs as nothing. Those
# characters are refused like any other that code page 932 lacks.
NOT_IN_CODE_PAGE = frozenset("\x80\uf8f0\uf8f1\uf8f2\uf8f3")
NOT_IN_CODE_PAGE_RE = re.compile("[" + "".join(sorted(NOT_IN_CODE_PAGE)) + "]")


def _ibm_rows():
    """{character: bytes} for the kanji and signs code page 932 holds twice,
    in NEC's selection of IBM's extensions (rows ED, EE) and in IBM's own
    (rows FA-FC). Python writes the NEC bytes; Windows, and the programs
    when a user types the character, write IBM's. A headword is only found
    when both are the same bytes, so IBM's are written."""
    table = {}
    for lead in (0xFA, 0xFB, 0xFC):
        for trail in range(0x40, 0xFD):
            try:
                ch = bytes((lead, trail)).decode("cp932")
            except UnicodeDecodeError:
                continue
            if ch.encode("cp932")[0] in (0xED, 0xEE):
                table[ch] = bytes((lead, trail))
    return table


IBM_ROWS = _ibm_rows()
IBM_ROW_CHARS = re.compile("[" + "".join(IBM_ROWS) + "]")


def encode(text):
    """Text as code page 932 bytes, written as the programs write it. REQUIRES:
    every character encodable()."""
    if text.isascii() or not IBM_ROW_CHARS.search(text):
        return text.encode("cp932")
    return b"".join(IBM_ROWS.get(ch) or ch.encode("cp932") for ch in text)


@functools.lru_cache(maxsize=None)
def encodable(ch):
    if ch in NOT_IN_CODE_PAGE:
        return False
    try:
        ch.encode("cp932")
        return True
    except UnicodeEncodeError:
        return False


def label_bytes(label):
    b = encode(" " + label + "   ") if label else b" " * 8
    assert len(b) == 8, label
    return b


def label_for_tags(tags):
    """The label of the first part-of-speech tag that has one."""
    for tag in tags:
        if tag in LABELS:
            return LABELS[tag]
        if tag.startswith("v"):
            return VERB_LABEL
    return DEFAULT_LABEL


def pick_label(glosses):
    if not glosses or not glosses[0].startswith("("):
        return DEFAULT_LABEL
    return label_for_tags(glosses[0][1:glosses[0].find(")")].split(","))


class GlossConverter:
    """Makes gloss text fit code page 932 and counts what that cost."""

    def __init__(self, stats):
        self.stats = stats
        self.table = {}

    def _replacement(self, ch):
        if ch in CP932_COUNTERPARTS:
            return CP932_COUNTERPARTS[ch]
        base = "".join(c for c in unicodedata.normalize("NFKD", ch) if not unicodedata.combining(c))
        return base if base and all(encodable(c) for c in base) else "?"

    def __call__(self, text):
        if text.isascii():
            return text
        for ch in set(text):
            if ch not in self.table and not encodable(ch):
                self.table[ch] = self._replacement(ch)
        out = []
        for ch in text:
            repl = self.table.get(ch)
            if repl is None:
                out.append(ch)
                continue
            out.append(repl)
            if ch in CP932_COUNTERPARTS:
                self.stats.mapped += 1
            elif repl == "?":
                self.stats.replaced += 1
                self.stats.lost[ch] += 1
            else:
                self.stats.transliterated += 1
        return "".join(out)


def map_counterparts(text, stats):
    """Headword or reading text with the JIS forms moved to code page 932's."""
    if not text:
        return None
    mapped = text.translate(COUNTERPART_TABLE)
    if mapped != text:
        stats.mapped += sum(1 for c in text if c in CP932_COUNTERPARTS)
    return mapped


def text_fits(text):
    """True when code page 932 holds every character of text."""
    try:
        text.encode("cp932")
    except UnicodeEncodeError:
        return False
    return not NOT_IN_CODE_PAGE_RE.search(text)


def headword_fits(word, reading, stats):
    """True when headword and reading are all code page 932; counts a miss."""
    text = word + (reading or "")
    if text_fits(text):
        return True
    missing = [c for c in text if not encodable(c)]
    if missing:
        stats.skipped += 1
        stats.lost.update(missing)
        return False
    return True


def decode(data, encoding, stats):
    """The source's text: UTF-8 when it reads as such or is asked for, else EUC-JP."""
    if encoding == "auto":
        try:
            return data.decode("utf-8")
        except UnicodeDecodeError:
            encoding = "euc_jp"
    text = data.decode(encoding, errors="replace")
    stats.undecodable += text.count("\ufffd")
    return text


def reference_target(ref):
    """The link target of a reference as EDICT2 and JMdict write it:
    "漢字・かんじ・2" is 漢字 (かんじ), the sense number left out; None when empty."""
    parts = [p for p in ref.strip().split("・") if p and not p.isdigit()]
    if not parts:
        return None
    return parts[0] + (" (" + parts[1] + ")" if len(parts) > 1 else "")


def edict_references(glosses):
    """★ targets from EDICT2's "(See ...)" and "(ant: ...)"."""
    targets = []
    for g in glosses:
        for group in REFERENCE.findall(g):
            for ref in group.split(","):
                target = reference_target(ref)
                if target and target not in targets:
                    targets.append(target)
    return targets


def edict_readings(reading_part, words):
    """{word: [reading]} for EDICT2's "R1;R2(K1)" and kana-only "(nokanji)" readings."""
    applies = {w: [] for w in words}
    own = []  # readings that are no reading of the written forms
    for item in reading_part.split(";"):
        tags = TAG.findall(item)
        reading = TAG.sub("", item).strip()
        if not reading:
            continue
        restricted = None
        for tag in tags:
            inner = tag[1:-1]
            if inner == "nokanji":
                restricted = []
            elif any(w in words for w in inner.split(",")):
                restricted = [w for w in inner.split(",") if w in words]
        if restricted == []:
            own.append(reading)
        for w in words if restricted is None else restricted:
            applies[w].append(reading)
    return applies, own


def read_edict(text, stats, progress=None):
    """The entries of EDICT or EDICT2 text, one per written form and reading."""
    convert = GlossConverter(stats)
    entries = []
    lines = text.split("\n")
    for number, line in enumerate(lines):
        if progress:
            progress.update(number + 1, len(lines))
        line = line.rstrip("\r")
        if not line or line.startswith(EDICT_HEADER):
            continue
        head, sep, rest = line.partition(" /")
        if not sep:
            stats.not_understood += 1
            continue
        if head.endswith("]") and " [" in head:
            word_part, _, reading_part = head[:-1].partition(" [")
        else:
            word_part, reading_part = head, None
        raw = rest.rstrip("/").split("/")
        # EDICT2 ends every line with its entry number, "EntL1234560X".
        edict2 = bool(raw) and raw[-1].startswith("EntL")
        glosses = [convert(g) for g in raw]
        glosses = [g for g in glosses if g and g != "(P)" and not g.startswith("EntL")]
        references = edict_references(glosses)
        if not edict2:
            pairs = [(word_part, reading_part)]  # EDICT: one written form, one reading a line
        else:
            words = [TAG.sub("", w).strip() for w in word_part.split(";")]
            words = [w for w in words if w]
            if reading_part is None:
                pairs = [(w, None) for w in words]  # EDICT2 kana-only: each form is its own reading
            else:
                applies, own = edict_readings(reading_part, words)
                pairs = [(w, r) for w in words for r in applies[w]] + [(r, None) for r in own]
        for word, reading in pairs:
            word = map_counterparts(word, stats)
            reading = map_counterparts(reading, stats)
            if headword_fits(word, reading, stats):
                entries.append(Entry(word, reading, glosses, references))
    return entries


def read_tsv(text, stats, progress=None):
    """The entries of a HEADWORD<TAB>READING<TAB>GLOSS... list."""
    convert = GlossConverter(stats)
    entries = []
    lines = text.split("\n")
    for number, line in enumerate(lines):
        if progress:
            progress.update(number + 1, len(lines))
        line = line.rstrip("\r")
        if not line.strip() or line.startswith("#"):
            continue
        columns = [c.strip() for c in line.split("\t")]
        if len(columns) < 2 or not columns[0]:
            stats.not_understood += 1
            continue
        word = map_counterparts(columns[0], stats)
        reading = map_counterparts(columns[1], stats)
        glosses = [convert(g) for g in columns[2:] if g]
        if headword_fits(word, reading, stats):
            entries.append(Entry(word, reading, glosses, label=NO_LABEL))
    return entries


# ---- jmdict ----
# JMdict (words) and JMnedict (names): XML with the part-of-speech and note
# words declared as entities in the file's own DTD, one <entry> per word.

GZIP_MAGIC = b"\x1f\x8b"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
# Where the root element is looked for: JMdict's DTD, before it, takes far less.
XML_HEAD_BYTES = 256 * 1024
XML_CHUNK_BYTES = 256 * 1024
ENTITY_DECLARATION = re.compile(rb'<!ENTITY\s+([^\s"%]+)\s+"([^"]*)"\s*>')
JMDICT_ROOT = re.compile(rb"<(?:!DOCTYPE\s+)?(JMdict|JMnedict)[\s>\[]")
# Other forms of the same word linked from each form: the first few, in
# the source's order (its most common forms come first).
FORM_LINKS = 3
# JMnedict's name types, as the EDICT names list's tags LABELS knows.
NAME_TYPE_TAGS = {
    "surname": "s", "place": "p", "unclass": "u", "given": "g", "fem": "f", "masc": "m", "person": "h",
    "station": "st", "organization": "o", "company": "c", "product": "pr", "work": "wk",
}
NAME_LABEL = "名前"  # a name of a type LABELS has no label for
GLOSS_TYPES = {"lit": "literally: ", "fig": "figuratively: "}


def open_source(path):
    """A source file for reading, through gzip when it is compressed."""
    raw = open(path, "rb")
    if raw.read(2) == GZIP_MAGIC:
        raw.seek(0)
        return raw, gzip.GzipFile(fileobj=raw, mode="rb")
    raw.seek(0)
    return raw, raw


def source_head(path, size=XML_HEAD_BYTES):
    """The first bytes of a file, uncompressed; b"" for a folder or an unreadable file."""
    if not os.path.isfile(path):
        return b""
    try:
        raw, f = open_source(path)
        with raw:
            return f.read(size)
    except (OSError, EOFError):
        return b""


def entity_names(head):
    """{text: entity name} from the DTD at the file's head: the parser
    gives an entity's text, the labels want its name."""
    names = {}
    for name, text in ENTITY_DECLARATION.findall(head):
        names.setdefault(text.decode("utf-8", "replace"), name.decode("utf-8", "replace"))
    return names


def xml_elements(path, tag, progress):
    """Each complete <tag> element of an XML source (plain or gzip), in
    order; each is taken off the tree once the caller has it, so memory
    stays that of one element. The parser expands the DTD's entities."""
    raw, f = open_source(path)
    with raw:
        total = os.fstat(raw.fileno()).st_size
        parser = ET.XMLPullParser(events=("start", "end"))
        root = None

        def place(error):
            line, column = error.position
            return "line %d, column %d" % (line, column + 1)

        while True:
            try:
                chunk = f.read(XML_CHUNK_BYTES)
            except (OSError, EOFError, zlib.error) as e:
                raise BadSource(path, "byte %d" % raw.tell(), "compressed data damaged or cut short (%s)" % e)
            try:
                if chunk:
                    parser.feed(chunk)
                else:
                    parser.close()
                for event, element in parser.read_events():
                    if event == "start":
                        if root is None:
                            root = element
                    elif element.tag == tag:
                        yield element
                        root.clear()
            except ET.ParseError as e:
                raise BadSource(path, place(e), "not well-formed XML (%s)" % str(e).split(":")[0])
            if not chunk:
                return
            progress.update(raw.tell(), total)


def jmdict_sniff(path):
    return JMDICT_ROOT.search(source_head(path)) is not None


class Sense:
    """One <sense> (or JMnedict <trans>) of an entry, as the headwords it
    applies to show it."""

    __slots__ = ("stagk", "stagr", "pos", "notes", "glosses", "references")

    def __init__(self, stagk, stagr, pos, notes, glosses, references):
        self.stagk, self.stagr = stagk, stagr
        self.pos = pos  # ((entity name, words), ...)
        self.notes, self.glosses, self.references = notes, glosses, references

    def applies(self, kanji, reading):
        return (not self.stagk or kanji in self.stagk) and (not self.stagr or reading in self.stagr)


class JmdictShape:
    """The element names of one of the two files."""

    def __init__(self, names):
        self.names = names
        self.sense, self.pos, self.gloss = ("trans", "name_type", "trans_det") if names else ("sense", "pos", "gloss")
        self.notes = frozenset() if names else frozenset(("field", "misc", "dial", "s_inf"))
        self.references = frozenset(("xref",) if names else ("xref", "ant"))

    def label(self, pos):
        tags = [name for name, _ in pos]
        if not self.names:
            return label_for_tags(tags)
        for tag in tags:
            if tag in NAME_TYPE_TAGS:
                return LABELS[NAME_TYPE_TAGS[tag]]
        return NAME_LABEL


def jmdict_senses(entry, shape, names, langs, convert):
    """The entry's senses in order, those without a gloss in langs left out.
    A sense without parts of speech has those of the sense before it, but
    the senses that only translate into other languages have none."""
    senses = []
    pos = ()
    several = len(langs) > 1
    for s in entry.iterfind(shape.sense):
        own, glosses, notes, references, stagk, stagr = [], [], [], [], set(), set()
        english = False
        # One walk over the children: a search per kind costs more than the rest.
        for child in s:
            tag, text = child.tag, child.text
            if tag == shape.gloss:
                lang = child.get(XML_LANG, "eng")
                english = english or lang == "eng"
                if lang in langs and text:
                    text = GLOSS_TYPES.get(child.get("g_type"), "") + text
                    glosses.append(convert(lang + ": " + text if several and lang != langs[0] else text))
            elif not text and tag != "lsource":
                continue
            elif tag == shape.pos:
                own.append((names.get(text, text), convert(text)))
            elif tag in shape.notes:
                notes.append(convert(text))
            elif tag == "lsource":
                notes.append(convert("from " + child.get(XML_LANG, "eng") + (": " + text if text else "")))
            elif tag in shape.references:
                references.append(text)
            elif tag == "stagk":
                stagk.add(text)
            elif tag == "stagr":
                stagr.add(text)
        if own:
            pos = tuple(own)
        elif not english:
            pos = ()
        if glosses:
            senses.append(Sense(stagk, stagr, pos, notes, glosses, references))
    return senses


def jmdict_forms(entry):
    """[(kanji or None, reading)]: every written form with each reading
    re_restr and re_nokanji allow it, then the readings that stand alone
    (all of them when the word has no written form)."""
    kanji, readings = [], []
    for element in entry:
        if element.tag == "k_ele":
            kanji += [c.text for c in element if c.tag == "keb" and c.text]
        elif element.tag == "r_ele":
            reb, alone, restricted = None, False, []
            for c in element:
                if c.tag == "reb":
                    reb = c.text
                elif c.tag == "re_restr":
                    restricted.append(c.text)
                elif c.tag == "re_nokanji":
                    alone = True
            if reb:
                readings.append((reb, alone, restricted))
    forms = []
    for k in kanji:
        mine = [(k, reb) for reb, alone, restricted in readings if not alone and (not restricted or k in restricted)]
        forms += mine or [(k, None)]
    forms += [(None, reb) for reb, alone, _ in readings if alone or not kanji]
    return forms


def sense_lines(senses):
    """Body lines: the parts of speech in 【】 where they change, then each
    sense's glosses, the first after its number and notes."""
    lines = []
    shown = None
    numbered = len(senses) > 1
    for number, s in enumerate(senses, 1):
        if s.pos and s.pos != shown:
            lines.append("【" + "; ".join(words for _, words in s.pos) + "】")
            shown = s.pos
        head = "(%d) " % number if numbered else ""
        if s.notes:
            head += "[" + "; ".join(s.notes) + "] "
        lines.append(head + s.glosses[0])
        lines.extend(s.glosses[1:])
    return lines


def form_name(kanji, reading):
    """A form as its headword line shows it, and as a link names it."""
    return kanji + " (" + reading + ")" if kanji and reading else kanji or reading


def jmdict_links(form, forms, senses):
    """★ for the senses' references, ◆ for a few other forms of the word,
    → from a form without kanji to a few of the written ones."""
    links = []
    for s in senses:
        for ref in s.references:
            target = reference_target(ref.translate(COUNTERPART_TABLE))
            if target and ("★", target) not in links:
                links.append(("★", target))
    others = [f for f in forms if f != form]
    if form[0] is None:
        links += [("→", form_name(*f)) for f in [f for f in others if f[0]][:FORM_LINKS]]
        others = [f for f in others if not f[0]]
    links += [("◆", form_name(*f)) for f in others[:FORM_LINKS]]
    return links


def jmdict_read(path, options, stats, progress):
    head = source_head(path)
    root = JMDICT_ROOT.search(head)
    shape = JmdictShape(bool(root) and root.group(1) == b"JMnedict")
    names = entity_names(head)
    langs = options.lang
    convert = GlossConverter(stats)
    for entry in xml_elements(path, "entry", progress):
        senses = jmdict_senses(entry, shape, names, langs, convert)
        source_forms = jmdict_forms(entry)
        forms = [(map_counterparts(k, stats), map_counterparts(r, stats)) for k, r in source_forms]
        lines = {}  # the same senses for most forms: their lines made once
        for (kanji, reading), form in zip(source_forms, forms):
            mine = tuple(s for s in senses if s.applies(kanji, reading))
            word, reading = form if form[0] else (form[1], None)
            if not headword_fits(word, reading, stats):
                continue
            if mine not in lines:
                lines[mine] = sense_lines(mine)
            yield Entry(word, reading, lines[mine], label=shape.label(mine[0].pos if mine else ()),
                        links=jmdict_links(form, forms, mine))


READERS["jmdict"] = (jmdict_sniff, jmdict_read)


# ---- kanjidic ----
# KANJIDIC (one kanji a line, EUC-JP, as Debian's kanjidic package installs
# it) and KANJIDIC2 (XML): an entry a kanji, its on and kun readings as the
# " (...)" suffix and body lines, no links (a kanji stands alone).

KANJI_LABEL = "漢字"
READING_SEPARATOR = "、"
GRADES = {
    **{str(g): "%d (taught in elementary school)" % g for g in range(1, 7)},
    "8": "8 (jouyou, taught in secondary school)",
    "9": "9 (jinmeiyou, for names)",
    "10": "10 (jinmeiyou, a variant of a jouyou kanji)",
}
# KANJIDIC2 names meaning languages by ISO 639-1, JMdict (and --lang) by 639-2.
MEANING_LANGS = {"eng": "en", "fre": "fr", "fra": "fr", "spa": "es", "por": "pt", "ger": "de", "deu": "de",
                 "dut": "nl", "nld": "nl", "rus": "ru", "hun": "hu", "swe": "sv", "slv": "sl", "ita": "it"}
KANJIDIC_TOKEN = re.compile(r"\{[^}]*\}|\S+")
KANJIDIC_LINE = re.compile(r"\S [0-9A-Fa-f]{4} ")
KATAKANA = re.compile(r"[\u30a1-\u30fc.\-]+")
HIRAGANA = re.compile(r"[\u3041-\u309f\u30fc.\-]+")


class Kanji:
    """What an entry shows of one kanji."""

    def __init__(self, literal):
        self.literal = literal
        self.on, self.kun, self.nanori, self.radical_names, self.meanings = [], [], [], [], []
        self.strokes = self.grade = self.jlpt = self.frequency = None

    def entry(self, stats, convert):
        """The kanji's Entry; None when its headword cannot be written."""
        word = map_counterparts(self.literal, stats)
        reading = map_counterparts(READING_SEPARATOR.join(self.on + self.kun), stats)
        if not headword_fits(word, reading, stats):
            return None
        lines = []
        for name, values in (("on", self.on), ("kun", self.kun), ("nanori", self.nanori),
                             ("radical name", self.radical_names)):
            if values:
                lines.append(convert(name + ": " + READING_SEPARATOR.join(values)))
        lines += [convert(m) for m in self.meanings]
        if self.strokes:
            lines.append("strokes: " + self.strokes)
        if self.grade:
            lines.append("grade: " + GRADES.get(self.grade, self.grade))
        if self.jlpt:
            lines.append("JLPT: " + self.jlpt + " (of the former four levels)")
        if self.frequency:
            lines.append("frequency: " + self.frequency + " (rank among the 2,500 most used in newspapers)")
        return Entry(word, reading, lines, label=KANJI_LABEL, links=[])


def kanjidic_sniff(path):
    head = source_head(path, 4096).decode("euc_jp", "replace")
    lines = [line for line in head.split("\n") if line.strip()]
    return bool(lines) and (lines[0].startswith("# KANJIDIC") or (
        KANJIDIC_LINE.match(lines[0]) is not None and "{" in lines[0]))


def kanjidic_kanji(line):
    """A KANJIDIC line's kanji: "漢 3441 U6f22 B85 G3 S13 F1487 J3 ... カン T1 はん {Sino-} {China}".
    After T1 come name readings (nanori), after T2 the radical's names;
    only the first S is the stroke count (those after it are miscounts)."""
    tokens = KANJIDIC_TOKEN.findall(line)
    kanji = Kanji(tokens[0])
    marked = None  # the readings after T1 or T2
    for token in tokens[2:]:
        kana = HIRAGANA.fullmatch(token) or KATAKANA.fullmatch(token)
        if token.startswith("{"):
            kanji.meanings.append(token[1:-1])
        elif token in ("T1", "T2"):
            marked = kanji.nanori if token == "T1" else kanji.radical_names
        elif kana:
            (marked if marked is not None else kanji.on if KATAKANA.fullmatch(token) else kanji.kun).append(token)
        elif token[0] == "S" and token[1:].isdigit():
            kanji.strokes = kanji.strokes or token[1:]
        elif token[0] in "GFJ" and token[1:].isdigit():
            setattr(kanji, {"G": "grade", "F": "frequency", "J": "jlpt"}[token[0]], token[1:])
    return kanji


def kanjidic_read(path, options, stats, progress):
    convert = GlossConverter(stats)
    meanings = "eng" in options.lang  # the file's meanings are English
    raw, f = open_source(path)
    with raw:
        total = os.fstat(raw.fileno()).st_size
        for number, data in enumerate(f, 1):
            text = decode(data, "euc_jp", stats).rstrip("\r\n")
            if not text.strip() or text.startswith("#"):
                continue
            if not KANJIDIC_LINE.match(text) or text.count("{") != text.count("}"):
                raise BadSource(path, "line %d" % number, "not a KANJIDIC line (KANJI, JIS code, fields, {meanings})")
            kanji = kanjidic_kanji(text)
            if not meanings:
                kanji.meanings = []
            entry = kanji.entry(stats, convert)
            if entry:
                yield entry
            progress.update(raw.tell(), total)


def kanjidic2_sniff(path):
    return re.search(rb"<(?:!DOCTYPE\s+)?kanjidic2[\s>\[]", source_head(path)) is not None


def kanjidic2_read(path, options, stats, progress):
    convert = GlossConverter(stats)
    langs = {MEANING_LANGS.get(lang, lang) for lang in options.lang}
    for number, character in enumerate(xml_elements(path, "character", progress), 1):
        literal = character.findtext("literal")
        if not literal:
            raise BadSource(path, "character %d" % number, "no <literal>")
        kanji = Kanji(literal)
        misc = character.find("misc")
        if misc is not None:
            kanji.strokes = misc.findtext("stroke_count")
            kanji.grade, kanji.jlpt, kanji.frequency = (misc.findtext(t) for t in ("grade", "jlpt", "freq"))
        for reading in character.iterfind("reading_meaning/rmgroup/reading"):
            kind = {"ja_on": kanji.on, "ja_kun": kanji.kun}.get(reading.get("r_type"))
            if kind is not None and reading.text:
                kind.append(reading.text)
        kanji.meanings = [m.text for m in character.iterfind("reading_meaning/rmgroup/meaning")
                          if m.text and m.get("m_lang", "en") in langs]
        kanji.nanori = [n.text for n in character.iterfind("reading_meaning/nanori") if n.text]
        entry = kanji.entry(stats, convert)
        if entry:
            yield entry


READERS["kanjidic"] = (kanjidic_sniff, kanjidic_read)
READERS["kanjidic2"] = (kanjidic2_sniff, kanjidic2_read)
# ---- yomitan ----
# A Yomitan dictionary: a zip, or the folder it unpacks to, of index.json
# and numbered JSON banks, each a list of rows. Term rows:
#   version 1: [expression, reading, definition tags, rules, score, gloss, gloss...]
#   version 3: [expression, reading, definition tags, rules, score, [definition...], sequence, term tags]
# Kanji rows:
#   version 1: [kanji, on readings, kun readings, tags, meaning, meaning...]
#   version 3: [kanji, on readings, kun readings, tags, [meaning...], {stat tag: value}]
# Tag rows: [name, category, order, notes, score]. Rules (for deinflection),
# scores and the frequency and pitch banks (*_meta_bank_N.json) say nothing
# a reader of the entry needs and are not written.

YOMITAN_BANK = re.compile(r"(term|kanji|tag)_bank_([0-9]+)\.json")
YOMITAN_INDEX = "index.json"
# Table cells on one line, with this between them.
TABLE_CELL = " ｜ "
# The line standing in for the pictures a definition had.
PICTURE_NOTE = "(図 %d)"
KANJI_LABEL = "漢字"
# Structured-content elements that begin and end a line.
YOMITAN_BLOCKS = frozenset(("div", "p", "table", "thead", "tbody", "tfoot", "details", "summary", "ol", "ul"))


class YomitanFiles:
    """The members of a Yomitan zip or folder, read one JSON file at a time."""

    def __init__(self, path):
        self.path = path
        self.zip = None
        try:
            if os.path.isdir(path):
                names = os.listdir(path)
            else:
                self.zip = zipfile.ZipFile(path)
                names = self.zip.namelist()
        except (zipfile.BadZipFile, OSError) as e:
            raise BadSource(path, "zip", str(e)) from None
        # The files sit at the top or in the one folder that holds index.json.
        index = sorted((n for n in names if n.rsplit("/", 1)[-1] == YOMITAN_INDEX), key=len)
        self.folder = index[0][: -len(YOMITAN_INDEX)] if index else ""
        self.banks = collections.defaultdict(list)
        for name in names:
            if name.startswith(self.folder):
                m = YOMITAN_BANK.fullmatch(name[len(self.folder):])
                if m:
                    self.banks[m.group(1)].append((int(m.group(2)), name[len(self.folder):]))
        for kind in self.banks:
            self.banks[kind].sort()
        self.has_index = bool(index)

    def where(self, name, place):
        """(path, place) of a member, as BadSource names them."""
        if self.zip is None:
            return os.path.join(self.path, name), place or "file"
        return self.path, name + (": " + place if place else "")

    def load(self, name):
        try:
            if self.zip is None:
                with open(os.path.join(self.path, name), "rb") as f:
                    return json.load(f)
            with self.zip.open(self.folder + name) as f:
                return json.load(f)
        except json.JSONDecodeError as e:
            raise BadSource(*self.where(name, "line %d column %d" % (e.lineno, e.colno)), e.msg) from None
        except KeyError:
            raise BadSource(*self.where(name, ""), "missing") from None
        except RecursionError:
            raise BadSource(*self.where(name, ""), "nested too deeply to read") from None
        except UnicodeDecodeError as e:
            raise BadSource(*self.where(name, "byte %d" % e.start), "not UTF-8") from None
        except (zipfile.BadZipFile, zlib.error, EOFError, OSError) as e:
            raise BadSource(*self.where(name, ""), str(e) or type(e).__name__) from None

    def close(self):
        if self.zip is not None:
            self.zip.close()


class ContentLines:
    """Yomitan definitions flattened into the lines a reader sees: a block
    element or a line break starts a line, list items and table rows are a
    line each (an ordered list's items numbered), a row's cells joined by
    TABLE_CELL, ruby as its base text with the reading in parentheses.
    Pictures are left out and counted; a link to another term (href
    "?query=WORD") keeps its text and becomes a ★ target."""

    def __init__(self):
        self.lines = []
        self.line = []
        self.pictures = 0
        self.targets = []
        self.lists = []  # per open list: the last item number, None for ul
        self.rows = []  # per open table row: the cells begun in it
        self.cells = 0  # open cells: line breaks inside one are spaces
        self.number = None  # the number an ordered list's item begins with

    def text(self, s):
        first, *rest = s.split("\n")
        self.line.append(first)
        for part in rest:
            self.end_line()
            self.line.append(part)

    def end_line(self):
        if self.cells:
            self.line.append(" ")
            return
        if self.line and "".join(self.line) == self.number:
            return  # a list item's number stays with the item's first line
        text = " ".join("".join(self.line).split())
        if text:
            self.lines.append(text)
        self.line = []

    def add(self, content):
        # Depth-first over an explicit stack: content may nest deeper than
        # Python's recursion allows. A tuple is an element's end (JSON has none).
        stack = [content]
        while stack:
            node = stack.pop()
            if isinstance(node, str):
                self.text(node)
            elif isinstance(node, list):
                stack.extend(reversed(node))
            elif isinstance(node, tuple):
                self.close(*node)
            elif isinstance(node, dict):
                tag = node.get("tag")
                if self.open(tag, node):
                    stack.append((tag, node))
                    if "content" in node:
                        stack.append(node["content"])

    def open(self, tag, node):
        """Starts an element; False when its content is not shown."""
        if tag == "img":
            self.pictures += 1
            return False
        if tag == "rp":  # the parentheses ruby-less readers would show: rt brings its own
            return False
        if tag == "br":
            self.end_line()
        elif tag == "rt":
            self.line.append("(")
        elif tag == "li":
            self.end_line()
            if self.lists and self.lists[-1] is not None:
                self.lists[-1] += 1
                self.number = "%d. " % self.lists[-1]
                self.line.append(self.number)
        elif tag == "tr":
            self.end_line()
            self.rows.append(0)
        elif tag in ("td", "th"):
            if self.rows:
                if self.rows[-1]:
                    self.line.append(TABLE_CELL)
                self.rows[-1] += 1
            self.cells += 1
        elif tag in YOMITAN_BLOCKS:
            self.end_line()
            if tag in ("ol", "ul"):
                self.lists.append(0 if tag == "ol" else None)
        elif tag == "a":
            href = node.get("href")
            if isinstance(href, str) and href.startswith("?"):
                query = urllib.parse.parse_qs(href[1:]).get("query")
                if query and query[0] not in self.targets:
                    self.targets.append(query[0])
        return True

    def close(self, tag, node):
        if tag == "rt":
            self.line.append(")")
        elif tag in ("td", "th"):
            self.cells -= 1
        elif tag == "tr":
            if self.rows:
                self.rows.pop()
            self.end_line()
        elif tag == "li" or tag in YOMITAN_BLOCKS:
            self.end_line()
            if tag in ("ol", "ul") and self.lists:
                self.lists.pop()

    def definition(self, d):
        """One definition of a term row: a string, {"type": "text" | "image" |
        "structured-content"}, or [TERM, [rules]] (the row is an inflected form of TERM)."""
        if isinstance(d, str):
            self.text(d)
        elif isinstance(d, dict):
            kind = d.get("type")
            if kind == "text":
                self.text(str(d.get("text", "")))
            elif kind == "image":
                self.pictures += 1
            elif kind == "structured-content":
                self.add(d.get("content"))
        elif isinstance(d, list) and d and isinstance(d[0], str):
            if d[0] not in self.targets:
                self.targets.append(d[0])
        self.end_line()

    def finish(self):
        """The lines, the picture note last when pictures were left out."""
        self.cells = 0
        self.end_line()
        if self.pictures:
            self.lines.append(PICTURE_NOTE % self.pictures)
        return self.lines


def yomitan_tag_words(names, tags):
    """Tag names as the words their tag rows give (the name when none)."""
    return [tags.get(n, (None, n))[1] or n for n in names]


def yomitan_label(names, tags):
    """The label of the first part-of-speech tag; blank filler when none."""
    for n in names:
        category = tags.get(n, ("partOfSpeech",))[0]
        if category not in ("partOfSpeech", None, ""):
            continue
        if n in LABELS:
            return LABELS[n]
        if re.fullmatch(r"v(?:[1-5].*|k|s.*|z|t|i)", n):
            return VERB_LABEL
    return NO_LABEL


def yomitan_tags(files, index):
    """{name: (category, notes)} from the tag banks and version 1's tagMeta."""
    tags = {}
    meta = index.get("tagMeta")
    if isinstance(meta, dict):
        for name, m in meta.items():
            if isinstance(m, dict):
                tags[name] = (m.get("category"), m.get("notes") or "")
    for _, name in files.banks["tag"]:
        rows = files.load(name)
        if not isinstance(rows, list):
            raise BadSource(*files.where(name, ""), "not a list of rows")
        for number, row in enumerate(rows, 1):
            if not (isinstance(row, list) and len(row) >= 4 and isinstance(row[0], str)):
                raise BadSource(*files.where(name, "row %d" % number),
                                "a tag row is [name, category, order, notes, score]")
            tags[row[0]] = (row[1], str(row[3] or ""))
    return tags


def split_tags(value):
    return value.split() if isinstance(value, str) else []


def yomitan_term_row(row):
    """(expression, reading, definition tags, term tags, definitions) of a
    version 1 or version 3 row, told apart by the list in field 6; None
    when the row is no term row."""
    if not (isinstance(row, list) and len(row) >= 5 and isinstance(row[0], str) and isinstance(row[1], str)):
        return None
    if len(row) >= 6 and isinstance(row[5], list):
        return row[0], row[1], split_tags(row[2]), split_tags(row[7] if len(row) > 7 else ""), row[5]
    return row[0], row[1], split_tags(row[2]), [], row[5:]


def yomitan_entry(rows, tags, convert, stats):
    """One entry of consecutive rows with the same expression and reading:
    each row's definitions as lines, the first headed by the row's tags in
    words and, when there are several rows, its number, as "(noun) (2) ..."."""
    word, reading = rows[0][0], rows[0][1]
    reading = map_counterparts(reading, stats) if reading != word else None
    word = map_counterparts(word, stats)
    if not headword_fits(word, reading, stats):
        return None
    glosses, targets, shown = [], [], set()
    for number, (_, _, def_tags, term_tags, definitions) in enumerate(rows, 1):
        names = [n for n in def_tags + term_tags if n not in shown]
        shown.update(term_tags)  # a term's tags once, a definition's with each row
        content = ContentLines()
        for d in definitions:
            content.definition(d)
        lines = content.finish()
        stats.left_out["pictures"] += content.pictures
        head = ""
        if names:
            head += "(" + "; ".join(yomitan_tag_words(names, tags)) + ") "
        if len(rows) > 1:
            head += "(%d) " % number
        if head:
            lines = [head + lines[0]] + lines[1:] if lines else [head.rstrip()]
        glosses += [convert(line) for line in lines]
        targets += [t for t in content.targets if t not in targets]
    own = (word, word + " (" + reading + ")" if reading else word)
    links = [("★", t) for t in targets if t not in own and all(encodable(c) for c in t)]
    return Entry(word, reading, glosses, label=yomitan_label(rows[0][2], tags), links=links)


def yomitan_kanji_entry(row, tags, convert, stats):
    """A kanji row as an entry of its own: on and kun readings, the tags in
    words, the meanings a line each, then each stat (stroke count, grade...)
    named by its tag."""
    if not (isinstance(row, list) and len(row) >= 4 and all(isinstance(x, str) for x in row[:3])):
        return False
    kanji = map_counterparts(row[0], stats)
    if not headword_fits(kanji, None, stats):
        return None
    meanings = row[4] if len(row) >= 5 and isinstance(row[4], list) else row[4:]
    lines = []
    if row[1].split():
        lines.append("音 " + "、".join(row[1].split()))
    if row[2].split():
        lines.append("訓 " + "、".join(row[2].split()))
    names = split_tags(row[3])
    if names:
        lines.append("(" + "; ".join(yomitan_tag_words(names, tags)) + ")")
    lines += [m for m in meanings if isinstance(m, str) and m]
    stat_values = row[5] if len(row) >= 6 and isinstance(row[5], dict) else {}
    for name, value in stat_values.items():
        lines.append("%s: %s" % (yomitan_tag_words([name], tags)[0], value))
    return Entry(kanji, None, [convert(line) for line in lines], label=KANJI_LABEL, links=[])


def sniff_yomitan(path):
    if os.path.isdir(path):
        return os.path.isfile(os.path.join(path, YOMITAN_INDEX))
    if path.lower().endswith(".zip"):
        return True  # no other source comes zipped: a damaged one is told so
    if not zipfile.is_zipfile(path):
        return False
    try:
        with zipfile.ZipFile(path) as z:
            return any(n.rsplit("/", 1)[-1] == YOMITAN_INDEX for n in z.namelist())
    except (zipfile.BadZipFile, OSError):
        return False


def read_yomitan(path, options, stats, progress=None):
    """The entries of a Yomitan dictionary, bank by bank: consecutive term
    rows with the same expression and reading make one entry (a dictionary
    lists a word's senses together); the same pair further apart makes another."""
    files = YomitanFiles(path)
    try:
        if not files.has_index:
            raise BadSource(path, YOMITAN_INDEX, "missing: no Yomitan dictionary")
        index = files.load(YOMITAN_INDEX)
        if not isinstance(index, dict):
            raise BadSource(*files.where(YOMITAN_INDEX, ""), "not an object")
        version = index.get("format", index.get("version"))
        if version not in (1, 2, 3):
            raise BadSource(*files.where(YOMITAN_INDEX, "format"),
                            "version %r is none this reads (1, 2, 3)" % (version,))
        if isinstance(index.get("title"), str) and index["title"].strip():
            options.default_name = index["title"].strip()
        tags = yomitan_tags(files, index)
        convert = GlossConverter(stats)
        banks = files.banks["term"] + files.banks["kanji"]
        group = []
        for done, (_, name) in enumerate(banks):
            if progress:
                progress.update(done, len(banks))
            rows = files.load(name)
            if not isinstance(rows, list):
                raise BadSource(*files.where(name, ""), "not a list of rows")
            kanji = name.startswith("kanji")
            for number, row in enumerate(rows, 1):
                if kanji:
                    entry = yomitan_kanji_entry(row, tags, convert, stats)
                    if entry is False:
                        raise BadSource(*files.where(name, "row %d" % number),
                                        "a kanji row is [kanji, on, kun, tags, meanings...]")
                    if entry:
                        yield entry
                    continue
                term = yomitan_term_row(row)
                if term is None:
                    raise BadSource(*files.where(name, "row %d" % number),
                                    "a term row is [expression, reading, tags, rules, score, definitions...]")
                if group and group[0][:2] != term[:2]:
                    entry = yomitan_entry(group, tags, convert, stats)
                    if entry:
                        yield entry
                    group = []
                group.append(term)
            if group and done + 1 == len(files.banks["term"]):
                entry = yomitan_entry(group, tags, convert, stats)
                group = []
                if entry:
                    yield entry
        if progress:
            progress.update(len(banks), len(banks))
    finally:
        files.close()


READERS["yomitan"] = (sniff_yomitan, read_yomitan)


# ---- stardict ----
# A StarDict dictionary: NAME.ifo (key=value lines), NAME.idx or NAME.idx.gz
# (per word: the word in UTF-8, a NUL, then its offset, 32 or 64 bits as
# idxoffsetbits says, and its size, 32 bits, big-endian), NAME.dict or
# NAME.dict.dz (the articles), optionally NAME.syn (per synonym: the word, a
# NUL, the number of its word in the .idx, 32 bits).
#
# An article is fields of the kinds sametypesequence lists in order; without
# it, each field starts with its kind. A lower-case kind is text ending at a
# NUL, an upper-case one binary data after a 32-bit size; a sametypesequence's
# last field has neither and runs to the article's end.

STARDICT_MAGIC = "StarDict's dict ifo file"
# Text kept as it is: m UTF-8, l in the locale's encoding, y kana or pinyin,
# w wiki markup, t phonetics (written in brackets), n and others unknown.
# Markup stripped to text: g Pango, x XDXF, k an XML of its own, h HTML.
STARDICT_MARKUP = frozenset("gxkh")
# r is a list of resource files (pictures, sounds), no text.
STARDICT_RESOURCES = "r"
DICTZIP_HEADER = 10


class MarkupText(html.parser.HTMLParser):
    """Markup as text: tags dropped, entities read, <br> and block elements
    as line breaks, ruby's reading in parentheses, pictures counted. In HTML the source's own line breaks are spaces; in the
    other markups they are line breaks. A reference to another word
    (<kref> in XDXF, <a href="bword://WORD"> in HTML) keeps its text and
    becomes a ★ target."""

    BLOCKS = frozenset(("p", "div", "li", "tr", "table", "ul", "ol", "dd", "dt", "blockquote", "h1", "h2", "h3",
                        "h4", "h5", "h6", "hr", "def", "ex"))
    HIDDEN = frozenset(("script", "style", "head", "rp"))

    def __init__(self, html_rules):
        super().__init__(convert_charrefs=True)
        self.html_rules = html_rules
        self.parts = []
        self.targets = []
        self.hidden = 0
        self.ref = None  # the text of an open <kref>
        self.pictures = 0

    def handle_starttag(self, tag, attrs):
        if tag in self.HIDDEN:
            self.hidden += 1
        elif tag == "img":
            self.pictures += 1
        elif tag == "rt":  # ruby as in Yomitan's content: the reading in parentheses
            self.parts.append("(")
        elif tag == "br" or tag in self.BLOCKS:
            self.parts.append("\n")
        elif tag == "kref":
            self.ref = []
        elif tag == "a":
            href = dict(attrs).get("href") or ""
            if href.startswith("bword://"):
                self.add_target(urllib.parse.unquote(href[len("bword://"):]))

    def handle_endtag(self, tag):
        if tag in self.HIDDEN:
            self.hidden = max(0, self.hidden - 1)
        elif tag in self.BLOCKS:
            self.parts.append("\n")
        elif tag == "rt":
            self.parts.append(")")
        elif tag == "kref" and self.ref is not None:
            self.add_target("".join(self.ref))
            self.ref = None

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag in self.HIDDEN:
            self.hidden -= 1

    def handle_data(self, data):
        if self.hidden:
            return
        if self.html_rules:
            data = re.sub(r"\s+", " ", data)
        self.parts.append(data)
        if self.ref is not None:
            self.ref.append(data)

    def add_target(self, target):
        target = target.strip()
        if target and target not in self.targets:
            self.targets.append(target)

    def text(self, markup):
        self.feed(markup)
        self.close()
        return "".join(self.parts)


class DictFile:
    """The articles of a .dict, a gzip'd .dict.dz or a dictzip .dict.dz, read
    at the offsets the .idx gives. Dictzip's chunk table (the gzip header's
    "RA" field) lets a chunk be inflated on its own, so only the chunk in
    hand is in memory; a plain gzip is read forward, and an offset behind
    the last read means reading it again from the start."""

    def __init__(self, path):
        self.path = path
        self.file = open(path, "rb")
        self.gzip = None
        self.chunks = None  # dictzip: (chunk size, [compressed start of each chunk])
        self.chunk = (-1, b"")  # the chunk in hand: (number, inflated bytes)
        if path.endswith(".dz"):
            self.chunks = self._dictzip_table()
            if self.chunks is None:
                self.file.seek(0)
                self.gzip = gzip.GzipFile(fileobj=self.file)

    def _dictzip_table(self):
        head = self.file.read(DICTZIP_HEADER)
        if len(head) < DICTZIP_HEADER or head[:3] != b"\x1f\x8b\x08":
            raise BadSource(self.path, "byte 0", "no gzip header")
        flags = head[3]
        if not flags & 4:
            return None
        (xlen,) = struct.unpack("<H", self.file.read(2))
        extra = self.file.read(xlen)
        table = None
        pos = 0
        while pos + 4 <= len(extra):
            sub, size = extra[pos:pos + 2], struct.unpack("<H", extra[pos + 2:pos + 4])[0]
            data = extra[pos + 4:pos + 4 + size]
            if sub == b"RA" and len(data) >= 6:
                _, chunk_size, count = struct.unpack("<HHH", data[:6])
                sizes = struct.unpack("<%dH" % count, data[6:6 + 2 * count])
                table = (chunk_size, sizes)
            pos += 4 + size
        if table is None:
            return None
        for flag in (8, 16):  # file name, comment: NUL-terminated
            if flags & flag:
                while self.file.read(1) not in (b"\0", b""):
                    pass
        if flags & 2:
            self.file.read(2)
        start = self.file.tell()
        starts = []
        for size in table[1]:
            starts.append(start)
            start += size
        starts.append(start)
        return table[0], starts

    def _inflated(self, number):
        if self.chunk[0] != number:
            starts = self.chunks[1]
            if number + 1 >= len(starts):
                raise BadSource(self.path, "chunk %d" % number, "past the last chunk")
            self.file.seek(starts[number])
            data = self.file.read(starts[number + 1] - starts[number])
            try:
                self.chunk = (number, zlib.decompressobj(-15).decompress(data))
            except zlib.error as e:
                raise BadSource(self.path, "chunk %d" % number, str(e)) from None
        return self.chunk[1]

    def read(self, offset, size):
        try:
            if self.chunks is not None:
                chunk_size = self.chunks[0]
                parts, at, end = [], offset, offset + size
                while at < end:
                    data = self._inflated(at // chunk_size)
                    piece = data[at % chunk_size:at % chunk_size + end - at]
                    if not piece:
                        break
                    parts.append(piece)
                    at += len(piece)
                data = b"".join(parts)
            else:
                f = self.gzip or self.file
                if f.tell() != offset:
                    f.seek(offset)
                data = f.read(size)
        except (OSError, EOFError, zlib.error) as e:
            raise BadSource(self.path, "byte %d" % offset, str(e) or type(e).__name__) from None
        if len(data) != size:
            raise BadSource(self.path, "byte %d" % offset, "cut short: %d of %d bytes" % (len(data), size))
        return data

    def close(self):
        if self.gzip:
            self.gzip.close()
        self.file.close()


def nul_records(path, tail):
    """(number, word bytes, tail values) of each NUL-terminated word followed
    by the struct tail, read forward in blocks from a file or a .gz."""
    size = tail.size
    opener = gzip.open if path.endswith(".gz") else open
    number, consumed, rest = 0, 0, b""
    try:
        with opener(path, "rb") as f:
            while True:
                block = f.read(1 << 16)
                data = rest + block
                pos = 0
                while True:
                    nul = data.find(b"\0", pos)
                    if nul < 0 or nul + 1 + size > len(data):
                        break
                    yield number, data[pos:nul], tail.unpack_from(data, nul + 1)
                    number += 1
                    pos = nul + 1 + size
                consumed += pos
                rest = data[pos:]
                if not block:
                    break
    except (OSError, EOFError, zlib.error) as e:
        raise BadSource(path, "byte %d" % (consumed + len(rest)), str(e) or type(e).__name__) from None
    if rest:
        raise BadSource(path, "word %d at byte %d" % (number + 1, consumed), "cut short")


def stardict_fields(data, kinds):
    """(kind, bytes) of an article's fields; kinds is sametypesequence or ""."""
    fields = []
    pos = 0
    last = len(kinds) - 1
    index = 0
    while pos < len(data) or (kinds and index <= last):
        if kinds:
            if index > last:
                break
            kind = kinds[index]
        else:
            kind = chr(data[pos])
            pos += 1
        final = kinds and index == last
        index += 1
        if final:
            end = len(data)
            fields.append((kind, data[pos:end]))
        elif kind.islower():
            end = data.find(b"\0", pos)
            if end < 0:  # the last field of an article may lack its NUL
                end = len(data)
            fields.append((kind, data[pos:end]))
            end += 1
        else:
            if pos + 4 > len(data):
                return None
            (size,) = struct.unpack_from(">I", data, pos)
            pos += 4
            end = pos + size
            if end > len(data):
                return None
            fields.append((kind, data[pos:end]))
        pos = end
    return fields


def stardict_lines(fields, stats):
    """The body lines and ★ targets of an article's fields."""
    lines, targets = [], []
    for kind, data in fields:
        if kind.isupper() or kind == STARDICT_RESOURCES:
            stats.left_out["sound, picture and other non-text fields"] += 1
            continue
        text = decode(data, "auto" if kind == "l" else "utf-8", stats)
        if kind in STARDICT_MARKUP:
            markup = MarkupText(kind == "h")
            text = markup.text(text)
            targets += [t for t in markup.targets if t not in targets]
            stats.left_out["pictures"] += markup.pictures
        elif kind == "t":
            text = "[" + text.strip() + "]"
        lines += [line.strip() for line in text.split("\n") if line.strip()]
    return lines, targets


def stardict_files(path):
    """(.ifo, .idx or .idx.gz, .dict or .dict.dz, .syn or None)."""
    if os.path.isdir(path):
        ifos = sorted(n for n in os.listdir(path) if n.endswith(".ifo"))
        if len(ifos) != 1:
            raise BadSource(path, "folder", "%d .ifo files in it; name one" % len(ifos))
        path = os.path.join(path, ifos[0])
    elif not path.endswith(".ifo"):
        raise BadSource(path, "file", "a StarDict dictionary is named by its .ifo or its folder")
    base = path[:-len(".ifo")]

    def first(*suffixes):
        return next((base + s for s in suffixes if os.path.isfile(base + s)), None)

    idx, dic = first(".idx", ".idx.gz"), first(".dict", ".dict.dz")
    if not idx or not dic:
        raise BadSource(path, "files", "no %s next to it" % (".idx or .idx.gz" if not idx else ".dict or .dict.dz"))
    return path, idx, dic, first(".syn")


def stardict_info(ifo):
    try:
        with open(ifo, "rb") as f:
            lines = f.read().decode("utf-8", errors="replace").splitlines()
    except OSError as e:
        raise BadSource(ifo, "file", e.strerror or str(e)) from None
    if not lines or lines[0].lstrip("\ufeff").strip() != STARDICT_MAGIC:
        raise BadSource(ifo, "line 1", "no StarDict .ifo (it begins \"%s\")" % STARDICT_MAGIC)
    info = {}
    for line in lines[1:]:
        key, sep, value = line.partition("=")
        if sep:
            info[key.strip()] = value.strip()
    return info


def sniff_stardict(path):
    if os.path.isdir(path):
        return any(n.endswith(".ifo") for n in os.listdir(path))
    return path.endswith(".ifo") and os.path.isfile(path)


def read_stardict(path, options, stats, progress=None):
    """The entries of a StarDict dictionary in .idx order, then one per
    synonym linking (★) to its word. The .idx and the .syn are read forward;
    the .dict is read at each word's offset, forward when, as usual, the
    articles are stored in .idx order. Of the words, only those a synonym
    names are kept, to write the synonyms' links."""
    ifo, idx, dic, syn = stardict_files(path)
    info = stardict_info(ifo)
    bits = info.get("idxoffsetbits", "32")
    if bits not in ("32", "64"):
        raise BadSource(ifo, "idxoffsetbits", "%s: 32 or 64 expected" % bits)
    if info.get("bookname"):
        options.default_name = info["bookname"]
    kinds = info.get("sametypesequence", "")
    try:
        words = int(info.get("wordcount", "0"))
    except ValueError:
        raise BadSource(ifo, "wordcount", "not a number: " + info["wordcount"]) from None
    record = struct.Struct(">QI" if bits == "64" else ">II")
    synonym = struct.Struct(">I")
    wanted = set()
    if syn:
        for number, _, (target,) in nul_records(syn, synonym):
            if words and target >= words:
                raise BadSource(syn, "synonym %d" % (number + 1), "names word %d of %d" % (target + 1, words))
            wanted.add(target)
    named = {}  # word number -> headword, for the synonyms
    convert = GlossConverter(stats)
    articles = DictFile(dic)
    count = 0
    try:
        for number, raw, (offset, size) in nul_records(idx, record):
            count = number + 1
            if progress:
                progress.update(number, words)
            word = map_counterparts(raw.decode("utf-8", errors="replace").strip(), stats)
            if number in wanted:
                named[number] = word
            if not word or not headword_fits(word, None, stats):
                continue
            fields = stardict_fields(articles.read(offset, size), kinds)
            if fields is None:
                raise BadSource(dic, "byte %d (the article of %s)" % (offset, word), "a field runs past its end")
            lines, targets = stardict_lines(fields, stats)
            links = [("★", t) for t in targets if t != word and all(encodable(c) for c in t)]
            yield Entry(word, None, [convert(line) for line in lines], label=NO_LABEL, links=links)
    finally:
        articles.close()
    if words and count != words:
        raise BadSource(idx, "end", "%d words; the .ifo says %d" % (count, words))
    if syn:
        for _, raw, (target,) in nul_records(syn, synonym):
            word = map_counterparts(raw.decode("utf-8", errors="replace").strip(), stats)
            linked = named.get(target)
            if not word or not linked or word == linked or not all(encodable(c) for c in linked):
                continue
            if headword_fits(word, None, stats):
                yield Entry(word, None, [], label=NO_LABEL, links=[("★", linked)])
    if progress:
        progress.update(words, words)


READERS["stardict"] = (sniff_stardict, read_stardict)
# ---- epwing ----
#
# An EPWING (or EB) book is a folder with CATALOGS (or CATALOG) and one
# folder per subbook. It is read through the EB library, loaded with ctypes
# when the format is first used: the library's text hooks are plain C
# callbacks, which ctypes carries without a helper program.
#
# Entries are the ones the subbook's word index names: every character a
# word can start with is looked up (ASCII and JIS X 0208; the library has no
# call that lists an index), which gives each entry's text position and its
# heading. Each entry is then read once, in the order of the text, its
# heading the headword. The index's positions are what the book's own
# references point to, so a reference finds its target's headword there; an
# entry only references reach is read after those, its first line its
# headword, so no ★ link points nowhere. A subbook without a word index is
# walked through its text instead, from its start to its end, each entry's
# first line its headword.

EB_LIBRARY = "libeb.so.16"
# EB_Book, EB_Appendix and EB_Hookset stay opaque here: blocks far larger
# than any build of the library makes them (a few KiB) hold them.
EB_STRUCT_BYTES = 1 << 16
EB_SUCCESS = 0
EB_ERR_END_OF_CONTENT = 61
EB_MAX_SUBBOOKS = 50
EB_CHARCODE_ISO8859_1 = 1
EB_HOOK_NARROW_FONT = 20
EB_HOOK_WIDE_FONT = 21
EB_HOOK_END_REFERENCE = 17
EB_PAGE_BYTES = 2048
# What the library leaves out of a word it looks up, and an index out of its
# words: the apostrophes and dashes of ASCII and JIS X 0208, "・", spaces.
EB_DROPPED = frozenset(c.encode("euc_jp") for c in " '-\u3000’−‐・")
EB_ALT_TEXT_BYTES = 32
EB_HITS = 64  # hits taken from a search at a time
EB_READ_BYTES = 4096  # text taken from the library at a time
# An entry's text stops here, should a damaged book lack the code that ends it.
EB_ENTRY_BYTES = 1 << 20
GETA = "\u3013"  # 〓, what a book's external character becomes without a substitute
# A heading "かん‐じ【漢字】": the reading with its syllable marks, then the written forms.
EPWING_HEADING = re.compile(r"^\s*(.+?)\s*【(.+?)】")
READING_MARKS = str.maketrans("", "", "‐・-･")


class _EbLibrary:
    """The EB library's functions, declared once for ctypes."""

    _instance = None

    @classmethod
    def get(cls):
        if cls._instance is None:
            cls._instance = cls()
        return cls._instance

    def __init__(self):
        import ctypes

        self.ct = ctypes
        try:
            lib = ctypes.CDLL(EB_LIBRARY)
        except OSError as e:
            raise OSError("EPWING books are read through the EB library (%s, Debian's libeb16 package), "
                          "which cannot be loaded: %s" % (EB_LIBRARY, e)) from None
        c_int, c_void_p, c_char_p = ctypes.c_int, ctypes.c_void_p, ctypes.c_char_p
        int_p = ctypes.POINTER(c_int)

        class Position(ctypes.Structure):
            _fields_ = [("page", c_int), ("offset", c_int)]

        class Hit(ctypes.Structure):
            _fields_ = [("heading", Position), ("text", Position)]

        class Hook(ctypes.Structure):
            _fields_ = [("code", c_int), ("function", c_void_p)]

        self.Position, self.Hit, self.Hook = Position, Hit, Hook
        self.HOOK = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p, c_void_p, c_int, c_int,
                                     ctypes.POINTER(ctypes.c_uint))
        pos_p = ctypes.POINTER(Position)
        read = [c_void_p, c_void_p, c_void_p, c_void_p, ctypes.c_size_t, c_char_p, ctypes.POINTER(ctypes.c_ssize_t)]
        signatures = {
            "eb_initialize_library": (c_int, []),
            "eb_initialize_book": (None, [c_void_p]),
            "eb_finalize_book": (None, [c_void_p]),
            "eb_bind": (c_int, [c_void_p, c_char_p]),
            "eb_error_message": (c_char_p, [c_int]),
            "eb_subbook_list": (c_int, [c_void_p, int_p, int_p]),
            "eb_subbook_directory2": (c_int, [c_void_p, c_int, c_char_p]),
            "eb_subbook_title2": (c_int, [c_void_p, c_int, c_char_p]),
            "eb_set_subbook": (c_int, [c_void_p, c_int]),
            "eb_character_code": (c_int, [c_void_p, int_p]),
            "eb_have_word_search": (c_int, [c_void_p]),
            "eb_have_endword_search": (c_int, [c_void_p]),
            "eb_search_endword": (c_int, [c_void_p, c_char_p]),
            "eb_search_word": (c_int, [c_void_p, c_char_p]),
            "eb_hit_list": (c_int, [c_void_p, c_int, ctypes.POINTER(Hit), int_p]),
            "eb_have_text": (c_int, [c_void_p]),
            "eb_text": (c_int, [c_void_p, pos_p]),
            "eb_seek_text": (c_int, [c_void_p, pos_p]),
            "eb_tell_text": (c_int, [c_void_p, pos_p]),
            "eb_read_text": (c_int, read),
            "eb_read_heading": (c_int, read),
            "eb_forward_text": (c_int, [c_void_p, c_void_p]),
            "eb_write_text_string": (c_int, [c_void_p, c_char_p]),
            "eb_initialize_hookset": (None, [c_void_p]),
            "eb_finalize_hookset": (None, [c_void_p]),
            "eb_set_hook": (c_int, [c_void_p, ctypes.POINTER(Hook)]),
            "eb_initialize_appendix": (None, [c_void_p]),
            "eb_finalize_appendix": (None, [c_void_p]),
            "eb_bind_appendix": (c_int, [c_void_p, c_char_p]),
            "eb_appendix_subbook_list": (c_int, [c_void_p, int_p, int_p]),
            "eb_appendix_subbook_directory2": (c_int, [c_void_p, c_int, c_char_p]),
            "eb_set_appendix_subbook": (c_int, [c_void_p, c_int]),
            "eb_unset_appendix_subbook": (None, [c_void_p]),
            "eb_have_narrow_alt": (c_int, [c_void_p]),
            "eb_have_wide_alt": (c_int, [c_void_p]),
            "eb_narrow_alt_character_text": (c_int, [c_void_p, c_int, c_char_p]),
            "eb_wide_alt_character_text": (c_int, [c_void_p, c_int, c_char_p]),
        }
        for name, (restype, argtypes) in signatures.items():
            fn = getattr(lib, name)
            fn.restype, fn.argtypes = restype, argtypes
            setattr(self, name[3:], fn)
        self.initialize_library()

    def block(self):
        return self.ct.create_string_buffer(EB_STRUCT_BYTES)

    def message(self, code):
        return (self.error_message(code) or b"error %d" % code).decode("ascii", "replace")


def _child(folder, *names):
    """The name of folder's entry called one of names, case ignored as the
    library ignores it (books come from discs in capitals), or None."""
    try:
        return next((n for n in sorted(os.listdir(folder)) if n.lower() in names), None)
    except OSError:
        return None


def _catalog_name(folder):
    return _child(folder, "catalogs", "catalog")


def sniff_epwing(path):
    if os.path.isfile(path) and os.path.basename(path).lower() in ("catalogs", "catalog"):
        return True
    return os.path.isdir(path) and _catalog_name(path) is not None


def _key(position):
    """A text position as one number, in the text's order."""
    return position.page * EB_PAGE_BYTES + position.offset


class _IndexHits:
    """What a subbook's index names: (text position, heading position)
    pairs, sorted by text position, 8 bytes each in one array, so that a
    large book's index takes little memory."""

    def __init__(self, pairs):
        self.pairs = array.array("Q", sorted(pairs))
        self.count = sum(1 for _ in self.texts())

    def __len__(self):
        return self.count  # the entries the index names

    def texts(self):
        last = None
        for pair in self.pairs:
            if pair >> 32 != last:
                last = pair >> 32
                yield last

    def headings(self, text):
        """The heading positions of the entry at a text position, or []."""
        i = bisect.bisect_left(self.pairs, text << 32)
        out = []
        while i < len(self.pairs) and self.pairs[i] >> 32 == text:
            out.append(self.pairs[i] & 0xFFFFFFFF)
            i += 1
        return out

    def __contains__(self, text):
        i = bisect.bisect_left(self.pairs, text << 32)
        return i < len(self.pairs) and self.pairs[i] >> 32 == text


class _EpwingBook:
    """One bound book: its subbooks, its appendix when it has one, and the
    hooks that turn its text into plain lines."""

    def __init__(self, path, stats):
        self.eb = eb = _EbLibrary.get()
        ct = eb.ct
        self.path, self.stats = path, stats
        self.folder = os.path.dirname(path) if os.path.isfile(path) else path
        catalog = _catalog_name(self.folder)
        if catalog is None:
            raise BadSource(path, "the folder", "no CATALOGS or CATALOG file: this is no EPWING book")
        self.catalog = os.path.join(self.folder, catalog)
        self.book = None
        self._bind()
        charset = ct.c_int()
        eb.character_code(self.book, ct.byref(charset))
        self.encoding = "latin-1" if charset.value == EB_CHARCODE_ISO8859_1 else "euc_jp"
        self.appendix = self._bind_appendix()
        self.hookset = eb.block()
        eb.initialize_hookset(self.hookset)
        self.references = []  # text positions the entry being read refers to
        self.alt_buffer = ct.create_string_buffer(EB_ALT_TEXT_BYTES)
        self.read_buffer = ct.create_string_buffer(EB_READ_BYTES)
        # ctypes frees a callback with its Python object: these live as long as the book.
        self.callbacks = [eb.HOOK(self._narrow_font), eb.HOOK(self._wide_font), eb.HOOK(self._end_reference)]
        for hook_code, fn in zip((EB_HOOK_NARROW_FONT, EB_HOOK_WIDE_FONT, EB_HOOK_END_REFERENCE), self.callbacks):
            hook = eb.Hook(hook_code, ct.cast(fn, ct.c_void_p))
            eb.set_hook(self.hookset, ct.byref(hook))

    def _bind(self):
        eb = self.eb
        if self.book is not None:
            eb.finalize_book(self.book)
        self.book = eb.block()
        eb.initialize_book(self.book)
        code = eb.bind(self.book, os.fsencode(self.folder))
        if code != EB_SUCCESS:
            # The library says what failed, never where: the place is the whole file.
            size = os.path.getsize(self.catalog) if os.path.isfile(self.catalog) else 0
            raise BadSource(self.catalog, "the whole file (%d bytes)" % size, eb.message(code))

    def _bind_appendix(self):
        """The book's substitution table: an EB appendix in the book folder's
        "appendix" subfolder (where the book has one)."""
        eb = self.eb
        name = _child(self.folder, "appendix")
        folder = os.path.join(self.folder, name) if name else None
        if folder is None or not os.path.isdir(folder):
            return None
        appendix = eb.block()
        eb.initialize_appendix(appendix)
        code = eb.bind_appendix(appendix, os.fsencode(folder))
        if code != EB_SUCCESS:
            raise BadSource(folder, "appendix", eb.message(code))
        return appendix

    def subbooks(self):
        """[(code, directory, title)] of the book's subbooks."""
        eb, ct = self.eb, self.eb.ct
        codes = (ct.c_int * EB_MAX_SUBBOOKS)()
        count = ct.c_int()
        code = eb.subbook_list(self.book, codes, ct.byref(count))
        if code != EB_SUCCESS:
            raise BadSource(self.path, "CATALOGS", eb.message(code))
        out = []
        for sub in codes[:count.value]:
            directory = ct.create_string_buffer(EB_PAGE_BYTES)
            title = ct.create_string_buffer(EB_PAGE_BYTES)
            eb.subbook_directory2(self.book, sub, directory)
            eb.subbook_title2(self.book, sub, title)
            out.append((sub, directory.value.decode("ascii", "replace"), self.text(title.value).strip()))
        return out

    def select(self, sub, directory):
        """Makes sub the subbook read. The book is bound anew for it: the
        library keeps the text it read last by book, not by subbook, and
        would give another subbook's text at the same position."""
        eb = self.eb
        self._bind()
        folder = os.path.join(self.folder, _child(self.folder, directory.lower()) or directory)
        code = eb.set_subbook(self.book, sub)
        if code != EB_SUCCESS:
            raise BadSource(folder, "subbook", eb.message(code))
        if not eb.have_text(self.book):
            raise BadSource(folder, "data",
                            "no text: the subbook's HONMON file is missing or unreadable")
        if self.appendix is not None:
            self._select_appendix(directory)

    def _select_appendix(self, directory):
        eb, ct = self.eb, self.eb.ct
        eb.unset_appendix_subbook(self.appendix)
        codes = (ct.c_int * EB_MAX_SUBBOOKS)()
        count = ct.c_int()
        if eb.appendix_subbook_list(self.appendix, codes, ct.byref(count)) != EB_SUCCESS:
            return
        for sub in codes[:count.value]:
            name = ct.create_string_buffer(EB_PAGE_BYTES)
            eb.appendix_subbook_directory2(self.appendix, sub, name)
            if name.value.decode("ascii", "replace").lower() == directory.lower():
                eb.set_appendix_subbook(self.appendix, sub)
                return

    # Hooks: called by the library while it reads text, with the character
    # number or the reference's position in argv.
    def _font(self, book, have_alt, alt_text, argv):
        eb = self.eb
        if self.appendix is not None and have_alt(self.appendix) \
                and alt_text(self.appendix, argv[0], self.alt_buffer) == EB_SUCCESS and self.alt_buffer.value:
            self.stats.gaiji_substituted += 1
            eb.write_text_string(book, self.alt_buffer.value)
        else:
            self.stats.gaiji_unknown += 1
            eb.write_text_string(book, GETA.encode("euc_jp"))
        return EB_SUCCESS

    def _narrow_font(self, book, appendix, container, hook_code, argc, argv):
        return self._font(book, self.eb.have_narrow_alt, self.eb.narrow_alt_character_text, argv)

    def _wide_font(self, book, appendix, container, hook_code, argc, argv):
        return self._font(book, self.eb.have_wide_alt, self.eb.wide_alt_character_text, argv)

    def _end_reference(self, book, appendix, container, hook_code, argc, argv):
        if argc >= 3:
            self.references.append(argv[1] * EB_PAGE_BYTES + argv[2])
        return EB_SUCCESS

    def read(self, key, heading=False):
        """The text (or the heading) at a position, as characters."""
        eb, ct = self.eb, self.eb.ct
        position = eb.Position(key // EB_PAGE_BYTES, key % EB_PAGE_BYTES)
        code = eb.seek_text(self.book, ct.byref(position))
        if code != EB_SUCCESS:
            raise BadSource(self.path, "page %d offset %d" % (position.page, position.offset), eb.message(code))
        reader = eb.read_heading if heading else eb.read_text
        chunks, size = [], 0
        length = ct.c_ssize_t()
        while size < EB_ENTRY_BYTES:
            code = reader(self.book, self.appendix, self.hookset, None, EB_READ_BYTES - 1, self.read_buffer,
                          ct.byref(length))
            if code != EB_SUCCESS:
                raise BadSource(self.path, "page %d offset %d" % (position.page, position.offset),
                                eb.message(code))
            if length.value <= 0:
                break
            chunks.append(self.read_buffer.raw[:length.value])
            size += length.value
        return self.text(b"".join(chunks))

    def text(self, data):
        """The library's text as characters: EUC-JP (JIS X 0208) but for a
        book in ISO 8859-1."""
        text = data.decode(self.encoding, errors="replace")
        self.stats.undecodable += text.count("\ufffd")
        return text

    def index_headings(self):
        """The (text position, heading position) of every word the subbook's
        word index holds (its end-word index when it has no other): found
        by looking up each character a word can start (or end) with and
        taking every hit."""
        eb, ct = self.eb, self.eb.ct
        if eb.have_word_search(self.book):
            search = eb.search_word
        elif eb.have_endword_search(self.book):
            search = eb.search_endword
        else:
            return _IndexHits(())
        if self.encoding == "latin-1":
            characters = [bytes((c,)) for c in [*range(0x21, 0x7F), *range(0xA1, 0x100)]]
        else:
            characters = [bytes((c,)) for c in range(0x21, 0x7F)]
            characters += [bytes((row, cell)) for row in range(0xA1, 0xF5) for cell in range(0xA1, 0xFF)]
        # The characters an index leaves out of its words start none: looked
        # up, they leave an empty word, which the library finds in every word.
        characters = [c for c in characters if c not in EB_DROPPED]
        pairs = set()  # an entry is hit by each of its words
        hits = (eb.Hit * EB_HITS)()
        count = ct.c_int()
        for character in characters:
            if search(self.book, character) != EB_SUCCESS:
                continue
            while eb.hit_list(self.book, EB_HITS, hits, ct.byref(count)) == EB_SUCCESS and count.value:
                pairs.update(_key(hit.text) << 32 | _key(hit.heading) for hit in hits[:count.value])
        return _IndexHits(pairs)

    def entries(self, index):
        """(text position, text, references) of each entry: those the index
        names, in the order of the text, then those their references reach
        that the index leaves out (a reference's target is an entry too);
        without an index, every entry from the subbook's start."""
        if not index:
            yield from self._walk()
            return
        reached, pending = set(), collections.deque()

        def keys():
            yield from index.texts()
            while pending:  # filled as the entries above are read
                yield pending.popleft()

        for key in keys():
            self.references = []
            text = self.read(key)
            for target in self.references:
                if target not in index and target not in reached:
                    reached.add(target)
                    pending.append(target)
            yield key, text, self.references

    def _walk(self):
        eb, ct = self.eb, self.eb.ct
        position = eb.Position()
        if not eb.have_text(self.book) or eb.text(self.book, ct.byref(position)) != EB_SUCCESS:
            return
        while True:
            self.references = []
            text = self.read(_key(position))
            yield _key(position), text, self.references
            eb.seek_text(self.book, ct.byref(position))
            code = eb.forward_text(self.book, self.appendix)
            if code == EB_ERR_END_OF_CONTENT:
                return  # the subbook's text ends here
            if code != EB_SUCCESS:
                raise BadSource(self.path, "page %d offset %d" % (position.page, position.offset), eb.message(code))
            following = eb.Position()
            eb.tell_text(self.book, ct.byref(following))
            if _key(following) <= _key(position):
                return
            position = following

    def heading_at(self, key):
        return self.read(key, heading=True).strip()

    def close(self):
        eb = self.eb
        eb.finalize_hookset(self.hookset)
        if self.appendix is not None:
            eb.finalize_appendix(self.appendix)
        eb.finalize_book(self.book)


def epwing_headword(heading):
    """(word, reading) of a heading: "かん‐じ【漢字】" is 漢字 read かんじ, the
    first of several written forms ("【仮名・仮字】") the headword."""
    match = EPWING_HEADING.match(heading)
    if not match:
        return heading.strip(), None
    reading = match.group(1).translate(READING_MARKS)
    word = match.group(2).split("・")[0].strip()
    if not word or word == reading:
        return reading, None
    return word, reading or None


def _epwing_target(word, reading):
    return word + " (" + reading + ")" if reading else word


def read_epwing(path, options, stats, progress):
    """The entries of an EPWING book's subbooks (all, or those --subbook
    names by directory or title). Binds the book and opens its subbooks at
    once, so a damaged one stops the import before anything is written."""
    book = _EpwingBook(path, stats)
    available = book.subbooks()
    wanted = getattr(options, "subbook", None)
    chosen = available
    if wanted:
        names = {w.lower() for w in wanted}
        chosen = [s for s in available if s[1].lower() in names or s[2].lower() in names]
        missing = names - {s[1].lower() for s in chosen} - {s[2].lower() for s in chosen}
        if missing:
            book.close()
            raise BadSource(path, "--subbook " + ", ".join(sorted(missing)),
                            "no such subbook; the book has " + ", ".join(s[1] for s in available))
    try:
        for sub, directory, _title in chosen:
            book.select(sub, directory)  # a subbook whose files are missing stops the import here
    except BadSource:
        book.close()
        raise
    if not getattr(options, "default_name", None):
        # One subbook: its folder's name; more: the book's.
        book_name = os.path.basename(os.path.normpath(book.folder))
        options.default_name = chosen[0][1].lower() if len(chosen) == 1 else book_name
    return _epwing_entries(book, chosen, stats, progress)


def _epwing_entries(book, chosen, stats, progress):
    convert = GlossConverter(stats)

    def headword(heading):
        word, reading = epwing_headword(heading)
        return map_counterparts(word, stats), map_counterparts(reading, stats)

    try:
        for sub, directory, _title in chosen:
            book.select(sub, directory)
            index = book.index_headings()
            for number, (key, text, references) in enumerate(book.entries(index), 1):
                if progress and index:
                    progress.update(min(number, len(index)), len(index))
                lines = [line.strip() for line in text.split("\n")]
                lines = [line for line in lines if line]
                headings = [book.heading_at(h) for h in index.headings(key)] or lines[:1]
                if not headings:
                    continue
                # The text opens with the heading again, which the headword line says.
                body = lines[1:] if lines and lines[0] in headings else lines
                names = list(dict.fromkeys(headword(h) for h in headings))
                links = []
                for target_key in references:
                    target_headings = index.headings(target_key)
                    target = headword(book.heading_at(target_headings[0] if target_headings else target_key))
                    link = ("★", _epwing_target(*target))
                    if target[0] and target not in names and link not in links \
                            and all(encodable(c) for c in link[1]):
                        links.append(link)
                glosses = [convert(line) for line in body]
                for word, reading in names:
                    if word and headword_fits(word, reading, stats):
                        yield Entry(word, reading, glosses, label=NO_LABEL, links=links)
        if progress:
            progress.done()
    finally:
        book.close()


READERS["epwing"] = (sniff_epwing, read_epwing)


def add_links(entries):
    """Link lines per entry: [(marker, target)], at most one of each kind
    found by headword and reading, then the references the source names."""
    by_word, by_reading = {}, {}
    for i, e in enumerate(entries):
        by_word.setdefault(e.word, []).append(i)
        if e.reading:
            by_reading.setdefault(e.reading, []).append(i)

    def other(group, i):
        # The next member of the small group, round the end.
        return group[(group.index(i) + 1) % len(group)]

    def target(j):
        e = entries[j]
        return e.word + " (" + e.reading + ")" if e.reading else e.word

    links = []
    for i, e in enumerate(entries):
        mine = []
        same_word = by_word[e.word]
        if e.reading and 1 < len(same_word) <= 4:
            mine.append(("★", target(other(same_word, i))))
        if e.reading:
            group = by_reading[e.reading]
            if 1 < len(group) <= 4:  # a few homophones, not the hundreds of a common reading
                mine.append(("◆", target(other(group, i))))
        elif e.word in by_reading:
            mine.append(("→", target(by_reading[e.word][0])))
        for ref in e.references:
            if ("★", ref) not in mine and all(encodable(c) for c in ref):
                mine.append(("★", ref))
        links.append(mine)
    return links


def body_pieces(text):
    """Body text in code page 932, cut at character boundaries (at a space
    when there is one) into pieces that each fit a line."""
    data = encode(text)
    if len(data) <= BODY_TEXT_BYTES:
        return [data]
    pieces = []
    while len(encode(text)) > BODY_TEXT_BYTES:
        size, end = 0, 0
        while size + len(encode(text[end])) <= BODY_TEXT_BYTES:
            size += len(encode(text[end]))
            end += 1
        space = text.rfind(" ", 0, end)
        cut = space + 1 if space > 0 else end
        pieces.append(encode(text[:cut]))
        text = text[cut:]
    pieces.append(encode(text))
    return pieces


class EntryEncoder:
    """An entry and its link lines as the bytes of its lines, empty line included."""

    def __init__(self, stats):
        self.stats = stats
        self.link_label = label_bytes(LINK_LABEL)
        self.labels = {}
        # The body lines of the last entry: the forms of one word that a
        # reader yields one after another share their glosses list.
        self.last_body = (None, None, b"", 0)

    def body(self, glosses, label):
        last_glosses, last_label, data, cuts = self.last_body
        if glosses is not last_glosses or label != last_label:
            lb = self.labels.get(label) or self.labels.setdefault(label, label_bytes(label))
            parts, cuts = [], 0
            for g in glosses:
                pieces = body_pieces(g)
                cuts += len(pieces) - 1
                for piece in pieces:
                    parts += [lb, piece, CRLF]
            data = b"".join(parts)
            self.last_body = (glosses, label, data, cuts)
        self.stats.cut += cuts
        return data

    def __call__(self, e, mine):
        stats = self.stats
        label = pick_label(e.glosses) if e.label is None else e.label
        parts = [b"#", encode(e.word)]
        if e.reading:
            parts += [b" (", encode(e.reading), b")"]
        parts += [CRLF, self.body(e.glosses, label)]
        for marker, tgt in mine:
            parts += [self.link_label, encode(marker), encode(tgt), CRLF]
            stats.links[marker] += 1
        parts.append(CRLF)
        stats.entries += 1
        return b"".join(parts)


def encode_entries(entries, links, stats, progress=None):
    """Each entry as the bytes of its lines, empty line included."""
    encoder = EntryEncoder(stats)
    out = []
    for number, (e, mine) in enumerate(zip(entries, links)):
        if progress:
            progress.update(number + 1, len(entries))
        out.append(encoder(e, mine))
    return out


def encode_stream(entries, stats):
    """Each entry of a reader, with the links it gives, as bytes, one at a
    time. A link whose target code page 932 cannot hold is left out: the
    entry it names could not be written either, and was counted then."""
    encoder = EntryEncoder(stats)
    for e in entries:
        yield encoder(e, [(m, t) for m, t in e.links or () if text_fits(t)])


def convert(path, fmt, encoding, stats, progress_label=None):
    """A source file's entries as encoded blocks, in source order."""
    with open(path, "rb") as f:
        data = f.read()
    text = decode(data, "utf-8" if fmt == "tsv" and encoding == "auto" else encoding, stats)
    if fmt == "auto":
        first = next((line for line in text.split("\n", 50) if line.strip() and not line.startswith("#")), "")
        fmt = "tsv" if "\t" in first else "edict"
    reader = read_tsv if fmt == "tsv" else read_edict
    progress = Progress(progress_label + ": reading") if progress_label else None
    entries = reader(text, stats, progress)
    if progress:
        progress.done()
    progress = Progress(progress_label + ": writing") if progress_label else None
    blocks = encode_entries(entries, add_links(entries), stats, progress)
    if progress:
        progress.done()
    return blocks


class Writer:
    """Cuts a stream of entries into files of at most file_bytes; with a
    budget, stops before the entry that would pass it."""

    def __init__(self, root, file_bytes, budget=None, ending=""):
        self.root, self.file_bytes, self.budget = root, file_bytes, budget
        self.ending = ending  # after .DIC: a staged file no search lists yet
        self.written = 0
        self.done = False  # the next entry would pass the budget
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
            name = os.path.join(self.root, folder, "%s%03d.DIC%s" % (prefix, number, self.ending))
            with open(name, "wb") as f:
                f.write(b"".join(chunk))
            self.files += 1
            self.largest = max(self.largest, size)
            chunk, size = [], 0

        for b in blocks:
            if self.budget is not None and self.written + len(b) > self.budget:
                self.done = True
                break
            if size and size + len(b) > self.file_bytes:
                flush()
            chunk.append(b)
            size += len(b)
            self.written += len(b)
        flush()


def remove_earlier_files(folder, prefix):
    """An earlier run's NAME001.DIC... in folder: a shorter run leaves no tail."""
    pattern = re.compile(re.escape(prefix) + r"[0-9]{3,}\.DIC")
    if os.path.isdir(folder):
        for name in os.listdir(folder):
            if pattern.fullmatch(name):
                os.remove(os.path.join(folder, name))


class Progress:
    """A bar on stderr, drawn only when stderr is a terminal."""

    def __init__(self, label, stream=None):
        self.stream = stream or sys.stderr
        self.label = label
        self.shown = -1
        self.on = self.stream.isatty()

    def update(self, done, total):
        if not self.on or total <= 0:
            return
        percent = done * 100 // total
        if percent == self.shown:
            return
        self.shown = percent
        width = 30
        filled = width * percent // 100
        self.stream.write("\r%s [%s%s] %3d%%" % (self.label, "#" * filled, "." * (width - filled), percent))
        self.stream.flush()

    def done(self):
        if self.on and self.shown >= 0:
            self.stream.write("\r\033[K")
            self.stream.flush()


def report(stats, out):
    out.write("zek-import: %d entries written\n" % stats.entries)
    if stats.skipped:
        out.write("zek-import: %d entries left out: their headword or reading has characters code page 932 "
                  "cannot hold\n" % stats.skipped)
    if stats.transliterated or stats.replaced:
        out.write("zek-import: gloss characters code page 932 cannot hold: %d written as their base letter, "
                  "%d as '?'\n" % (stats.transliterated, stats.replaced))
    if stats.lost:
        out.write("zek-import: characters lost, most frequent first: %s\n" % stats.lost_examples())
    if stats.undecodable:
        out.write("zek-import: %d byte sequences were not text in the source's encoding\n" % stats.undecodable)
    if stats.not_understood:
        out.write("zek-import: %d lines not understood (no word on them)\n" % stats.not_understood)
    if stats.gaiji_substituted or stats.gaiji_unknown:
        out.write("zek-import: external characters (gaiji): %d written as the book's substitutes, %d as 〓\n"
                  % (stats.gaiji_substituted, stats.gaiji_unknown))
    if stats.cut:
        out.write("zek-import: %d glosses too long for one line, cut over two or more\n" % stats.cut)
    for kind, count in sorted(stats.left_out.items()):
        if count:
            out.write("zek-import: %d %s left out\n" % (count, kind))


# --help's list of the source formats: (name, what it reads, an example).
FORMATS = (
    ("edict", "EDICT and EDICT2 word lists, EUC-JP or UTF-8", "/usr/share/edict/edict"),
    ("tsv", "tab-separated UTF-8 lists: HEADWORD, READING, GLOSS...", "words.tsv"),
    ("jmdict", "JMdict and JMnedict XML, plain or .gz", "JMdict_e.gz"),
    ("kanjidic", "KANJIDIC, one kanji a line, EUC-JP", "/usr/share/edict/kanjidic"),
    ("kanjidic2", "KANJIDIC2 XML, plain or .gz", "kanjidic2.xml.gz"),
    ("yomitan", "Yomitan dictionary zip", "dictionary.zip"),
    ("stardict", "StarDict dictionary (.ifo with .idx and .dict)", "dictionary.ifo"),
    ("epwing", "EPWING book (its folder, with CATALOGS)", "/media/cdrom"),
)
# Endings a source's file name loses when it names the output.
SOURCE_ENDINGS = (".gz", ".dz", ".zip", ".xml", ".json", ".ifo", ".txt", ".tsv")


def format_list():
    known = [f for f in FORMATS if f[0] in ("edict", "tsv") or f[0] in READERS]
    width = max(len(name) for name, _, _ in known)
    return "formats (found by looking at each SOURCE unless --format names one):\n" + "".join(
        "  %-*s  %s, e.g. %s\n" % (width, name, what, example) for name, what, example in known)


def listed(values):
    """A repeatable option's values, each of them possibly a comma list."""
    return [v.strip() for value in values or () for v in value.split(",") if v.strip()]


def source_name(path):
    """The name a source's files are numbered after: its file or folder
    name without its endings ("JMdict_e.xml.gz" is JMdict_e)."""
    name = os.path.basename(os.path.normpath(path))
    while True:
        stem, ending = os.path.splitext(name)
        if not stem or ending.lower() not in SOURCE_ENDINGS:
            return name
        name = stem


def safe_name(name):
    """A title as a file name: no folder separators, no leading dot."""
    return re.sub(r'[\\/:*?"<>|\x00-\x1f]', "_", name).strip().lstrip(".") or None


def detect(path, fmt):
    """The reader a source is for: fmt, or the first whose sniff knows the
    source; "auto" when it is left to the EDICT and tab-separated check."""
    if fmt != "auto":
        return fmt
    for name, (sniff, _) in READERS.items():
        try:
            if sniff(path):
                return name
        except (OSError, ValueError, EOFError):
            pass
    if os.path.isdir(path):
        raise BadSource(path, "folder", "no dictionary zek-import knows here (--format names one)")
    return fmt


class Staging:
    """A run's files for one output folder, written to a temporary folder
    first, so a failed run leaves the output as it was: a new folder is
    renamed into place at the end, an existing one keeps its other files
    and has only this run's NAME001.DIC... replaced.

    The temporary folder may lie inside a tree the programs search (the
    output's parent, or the output itself), so its files are named
    NAME001.DIC.part until the end: a search meanwhile, or a run killed
    before it could clean up, never lists a half-written dictionary."""

    ENDING = ".part"

    def __init__(self, out):
        self.out = out
        self.existed = os.path.isdir(out)
        parent = out if self.existed else os.path.dirname(os.path.abspath(out))
        os.makedirs(parent, exist_ok=True)
        self.dir = tempfile.mkdtemp(prefix=".zek-import-", dir=parent)
        self.prefixes = []

    def commit(self):
        files = []
        for staged in sorted(os.listdir(self.dir)):
            name = staged[:-len(self.ENDING)] if staged.endswith(self.ENDING) else staged
            os.rename(os.path.join(self.dir, staged), os.path.join(self.dir, name))
            files.append(name)
        if not self.existed and not os.path.isdir(self.out):
            if files:
                os.rename(self.dir, self.out)
            else:
                os.rmdir(self.dir)  # no entries: no empty folder either
            self.dir = None
            return
        for prefix in self.prefixes:
            remove_earlier_files(self.out, prefix)
        for name in files:
            os.replace(os.path.join(self.dir, name), os.path.join(self.out, name))
        os.rmdir(self.dir)
        self.dir = None

    def discard(self):
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None


def source_blocks(source, args, stats):
    """(name, encoded entries) of one source, the entries streamed when a
    reader reads it."""
    fmt = detect(source, args.format)
    if fmt not in READERS:
        name = args.name or source_name(source)
        return name, convert(source, fmt, args.encoding, stats, progress_label="zek-import: " + name)
    args.default_name = None
    progress = Progress("zek-import: " + source_name(source))
    entries = READERS[fmt][1](source, args, stats, progress)
    try:
        first = next(entries, None)  # the reader has looked at the source, its title included
    except BaseException:
        progress.done()
        raise

    def blocks():
        try:
            if first is not None:
                yield from encode_stream(itertools.chain((first,), entries), stats)
        finally:
            progress.done()  # also when the source turns out damaged: the message starts a clean line

    return args.name or safe_name(args.default_name or "") or source_name(source), blocks()


def main(argv=None):
    ap = argparse.ArgumentParser(
        prog="zek-import",
        description="Makes ZEK dictionary files (code page 932) from the dictionaries below:\n"
        "one entry a word, the headword with its reading as the \" (...)\" suffix,\n"
        "in files of at most 4 MiB.",
        epilog=format_list() + "\nexample: zek-import -o ~/DIC/edict /usr/share/edict/edict",
        formatter_class=argparse.RawDescriptionHelpFormatter,
    )
    ap.add_argument("sources", nargs="+", metavar="SOURCE", help="a dictionary file or folder of a format below")
    ap.add_argument("-o", "--out", metavar="FOLDER",
                    help="folder for the dictionary files (default: ~/DIC/NAME, NAME as with -n)")
    ap.add_argument("-f", "--format", choices=("auto", "edict", "tsv", *READERS), default="auto", metavar="FORMAT",
                    help="source format, one of those below (default: auto, found from the source)")
    ap.add_argument("-e", "--encoding", choices=("auto", "euc-jp", "utf-8"), default="auto",
                    help="EDICT encoding (default: UTF-8 when the file reads as UTF-8, else EUC-JP)")
    ap.add_argument("-n", "--name", metavar="NAME",
                    help="file names NAME001.DIC, ... (default: the dictionary's title when it has one, "
                    "else the source's file name; one source only)")
    ap.add_argument("--lang", action="append", metavar="LANG",
                    help="gloss languages of JMdict and KANJIDIC2, as JMdict codes them (eng, ger, fre, ...); "
                    "repeat it or give a comma list (default: eng)")
    ap.add_argument("--subbook", action="append", metavar="NAME",
                    help="EPWING subbooks to read, repeated or a comma list (default: all)")
    ap.add_argument("--file-mb", type=float, default=4, metavar="MIB", help="largest file in MiB (default 4)")
    ap.add_argument("--version", action="version", version="zek-import " + (VERSION if "@" not in VERSION else "(source tree)"))
    args = ap.parse_args(argv)
    if args.name and len(args.sources) > 1:
        ap.error("--name takes one SOURCE")
    if args.file_mb <= 0:
        ap.error("--file-mb must be above 0")
    args.lang = [lang.lower() for lang in listed(args.lang)] or ["eng"]
    args.subbook = listed(args.subbook) or None

    stats = Stats()
    writer = Writer("", int(args.file_mb * 1024 * 1024), ending=Staging.ENDING)
    stagings = {}
    try:
        for source in args.sources:
            name, blocks = source_blocks(source, args, stats)
            out = args.out or os.path.join(os.path.expanduser("~"), "DIC", name)
            staging = stagings.get(out) or stagings.setdefault(out, Staging(out))
            staging.prefixes.append(name)
            writer.write_stream(staging.dir, name, blocks)
        for staging in stagings.values():
            staging.commit()
    except BadSource as e:
        sys.stderr.write("zek-import: %s\n" % e)
        return 2
    except OSError as e:
        sys.stderr.write("zek-import: %s\n" % e)
        return 2
    finally:
        for staging in stagings.values():
            staging.discard()
    report(stats, sys.stdout)
    sys.stdout.write("zek-import: %d files, largest %d bytes, in %s\n"
                     % (writer.files, writer.largest, ", ".join(stagings)))
    return 0 if stats.entries else 1


if __name__ == "__main__":
    # Stopped from outside, the run still takes its temporary folder away.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    sys.exit(main())
