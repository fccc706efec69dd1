#!/usr/bin/env python3
"""zek-import: makes ZEK dictionary files from EDICT word lists and simple
tab-separated ones.

    zek-import -o FOLDER [-f auto|edict|tsv|epwing] [-n NAME] [--file-mb MIB] SOURCE...

Sources:
  EDICT and EDICT2 ("KANJI [READING] /gloss/gloss/.../", EUC-JP or UTF-8),
  as Debian's edict and enamdict packages install them
  (/usr/share/edict/edict, /usr/share/edict/enamdict);
  tab-separated lists in UTF-8, one word a line: HEADWORD<TAB>READING<TAB>GLOSS,
  the reading may be empty, further columns are further glosses, lines
  starting with "#" are comments;
  EPWING books, the folder holding CATALOGS (or CATALOG), read through the
  EB library (libeb.so.16): every subbook or those --subbook names.

Every word becomes one entry, in code page 932 with CR LF line breaks:

    #KANJI (READING)            headword line (" (READING)" only when there is one)
     名詞   gloss               one body line per gloss: a space, 7 filler bytes, text from byte 8
     参照   ★KANJI (OTHER)      link lines: marker at bytes 8-9, target from byte 10
                                an empty line ends the entry

Link lines: ★ names an entry with the same headword and another reading, or
one the source refers to ("(See ...)", "(ant: ...)" in EDICT2); ◆ one with
the same reading and another headword; → (from a kana-only entry) a written
form read that way.

Files are cut at entry boundaries, at most --file-mb MiB each, and named
NAME001.DIC, NAME002.DIC, ... (NAME defaults to the source's file name).

What code page 932 cannot hold is never dropped unseen: a headword or reading
with such a character leaves its entry out, a gloss character becomes its
base letter (é as e) or "?", and the counts are reported at the end.

Exit status: 0 when entries were written, 1 when a source held none, 2 on an
error (bad arguments, a source or the folder unreadable or unwritable).
Standard library only; bench/make_corpus.py builds the benchmark corpus with
the same functions.
"""

import argparse
import array
import bisect
import collections
import functools
import os
import re
import sys
import unicodedata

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


def headword_fits(word, reading, stats):
    """True when headword and reading are all code page 932; counts a miss."""
    text = word + (reading or "")
    try:
        text.encode("cp932")
        if not NOT_IN_CODE_PAGE_RE.search(text):
            return True
    except UnicodeEncodeError:
        pass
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


def edict_references(glosses):
    """★ targets from EDICT2's "(See ...)" and "(ant: ...)": "漢字・かんじ・2" is 漢字 (かんじ)."""
    targets = []
    for g in glosses:
        for group in REFERENCE.findall(g):
            for ref in group.split(","):
                parts = [p for p in ref.strip().split("・") if p and not p.isdigit()]
                if parts:
                    target = parts[0] + (" (" + parts[1] + ")" if len(parts) > 1 else "")
                    if target not in targets:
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


def encode_entries(entries, links, stats, progress=None):
    """Each entry as the bytes of its lines, empty line included."""
    link_label = label_bytes(LINK_LABEL)
    labels = {}
    out = []
    for number, (e, mine) in enumerate(zip(entries, links)):
        if progress:
            progress.update(number + 1, len(entries))
        label = pick_label(e.glosses) if e.label is None else e.label
        lb = labels.get(label) or labels.setdefault(label, label_bytes(label))
        parts = [b"#", encode(e.word)]
        if e.reading:
            parts += [b" (", encode(e.reading), b")"]
        parts.append(CRLF)
        for g in e.glosses:
            pieces = body_pieces(g)
            stats.cut += len(pieces) - 1
            for piece in pieces:
                parts += [lb, piece, CRLF]
        for marker, tgt in mine:
            parts += [link_label, encode(marker), encode(tgt), CRLF]
            stats.links[marker] += 1
        parts.append(CRLF)
        out.append(b"".join(parts))
        stats.entries += 1
    return out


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

    def __init__(self, root, file_bytes, budget=None):
        self.root, self.file_bytes, self.budget = root, file_bytes, budget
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
            name = os.path.join(self.root, folder, "%s%03d.DIC" % (prefix, number))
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


def main(argv=None):
    ap = argparse.ArgumentParser(
        prog="zek-import",
        description="Makes ZEK dictionary files (code page 932) from EDICT/EDICT2 files "
        "(EUC-JP or UTF-8) and tab-separated word lists (HEADWORD, READING, GLOSS...; UTF-8).",
        epilog="example: zek-import -o ~/DIC/edict /usr/share/edict/edict",
    )
    ap.add_argument("sources", nargs="+", metavar="SOURCE",
                    help="EDICT, EDICT2 or tab-separated file, or an EPWING book's folder")
    ap.add_argument("-o", "--out", required=True, metavar="FOLDER", help="folder for the dictionary files")
    ap.add_argument("-f", "--format", choices=("auto", "edict", "tsv", *READERS), default="auto",
                    help="source format (default: found from the source; an EPWING book is a folder with "
                    "CATALOGS)")
    ap.add_argument("-e", "--encoding", choices=("auto", "euc-jp", "utf-8"), default="auto",
                    help="EDICT encoding (default: UTF-8 when the file reads as UTF-8, else EUC-JP)")
    ap.add_argument("-n", "--name", metavar="NAME",
                    help="file names NAME001.DIC, ... (default: the source's file name; one source only)")
    ap.add_argument("--subbook", action="append", metavar="NAME",
                    help="EPWING: only this subbook (its folder name or title; repeatable or a comma list)")
    ap.add_argument("--file-mb", type=float, default=4, metavar="MIB", help="largest file in MiB (default 4)")
    ap.add_argument("--version", action="version", version="zek-import " + (VERSION if "@" not in VERSION else "(source tree)"))
    args = ap.parse_args(argv)
    if args.name and len(args.sources) > 1:
        ap.error("--name takes one SOURCE")
    if args.file_mb <= 0:
        ap.error("--file-mb must be above 0")
    if args.subbook:
        args.subbook = [n.strip() for item in args.subbook for n in item.split(",") if n.strip()]

    stats = Stats()
    writer = Writer(args.out, int(args.file_mb * 1024 * 1024))
    try:
        for source in args.sources:
            reader = READERS[args.format][1] if args.format in READERS else None
            if args.format == "auto":
                reader = next((r for sniff, r in READERS.values() if sniff(source)), None)
            if reader:
                args.default_name = None
                label = "zek-import: " + os.path.basename(os.path.normpath(source))
                entries = reader(source, args, stats, Progress(label))
                prefix = args.name or args.default_name or os.path.basename(os.path.normpath(source))
                blocks = (encode_entries([e], [e.links or []], stats)[0] for e in entries)
            else:
                prefix = args.name or os.path.splitext(os.path.basename(source))[0]
                blocks = convert(source, args.format, args.encoding, stats, progress_label="zek-import: " + prefix)
            remove_earlier_files(args.out, prefix)
            writer.write_stream("", prefix, blocks)
    except BadSource as e:
        sys.stderr.write("zek-import: %s\n" % e)
        return 2
    except OSError as e:
        sys.stderr.write("zek-import: %s\n" % e)
        return 2
    report(stats, sys.stdout)
    sys.stdout.write("zek-import: %d files, largest %d bytes, in %s\n" % (writer.files, writer.largest, args.out))
    return 0 if stats.entries else 1


if __name__ == "__main__":
    sys.exit(main())
