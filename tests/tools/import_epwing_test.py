#!/usr/bin/env python3
"""zek-import on a small EPWING book made here with FreePWING (fpwmake) from
a source this test writes: headings and index words, a reference between two
entries, emphasis and a subscript, external characters with and without the
book's substitution table (an appendix made with ebappendix), a damaged
catalog; the result searched with zek-search.

    import_epwing_test.py ZEK_SEARCH_PROGRAM
"""

import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import zek_import  # noqa: E402

ZEK_SEARCH = None

# FreePWING's side: a parser reading the source below, one line a record:
#   E <tag> <heading>   a new entry (its heading, repeated as the text's first line)
#   W <word>            a word of the word index, for the entry above
#   T <text>            a text line; {h:NAME}/{f:NAME} a half/full-width external
#                       character, {r:TAG:text} a reference to entry TAG,
#                       {e:text} emphasis, {s:text} a subscript
PARSER = r"""
use FreePWING::FPWUtils::FPWParser;
initialize_fpwparser('text' => \$text, 'heading' => \$heading, 'word2' => \$word2);
open(SRC, '<', 'book.src') or die "book.src: $!\n";
sub put {
    my ($out, $line) = @_;
    for my $part (split(/(\{[^}]*\})/, $line)) {
        next if $part eq '';
        my $ok;
        if ($part =~ /^\{h:(\w+)\}$/) { $ok = $out->add_half_user_character($1); }
        elsif ($part =~ /^\{f:(\w+)\}$/) { $ok = $out->add_full_user_character($1); }
        elsif ($part =~ /^\{r:(\w+):(.*)\}$/) {
            $ok = $out->add_reference_start() && $out->add_text($2) && $out->add_reference_end($1);
        } elsif ($part =~ /^\{e:(.*)\}$/) {
            $ok = $out->add_emphasis_start() && $out->add_text($1) && $out->add_emphasis_end();
        } elsif ($part =~ /^\{s:(.*)\}$/) {
            $ok = $out->add_subscript_start() && $out->add_text($1) && $out->add_subscript_end();
        } else { $ok = $out->add_text($part); }
        $ok or die $out->error_message() . "\n";
    }
}
while (my $line = <SRC>) {
    chomp $line;
    my ($kind, $rest) = split(/\t/, $line, 2);
    if ($kind eq 'E') {
        my ($tag, $head) = split(/\t/, $rest, 2);
        ($heading->new_entry() && $text->new_entry()) or die "new entry\n";
        put($heading, $head);
        $text->add_entry_tag($tag) or die $text->error_message() . "\n";
        $text->add_keyword_start() or die "keyword\n";
        put($text, $head);
        ($text->add_keyword_end() && $text->add_newline()) or die "keyword\n";
    } elsif ($kind eq 'W') {
        $word2->add_entry($rest, $heading->entry_position(), $text->entry_position())
            or die $word2->error_message() . "\n";
    } elsif ($kind eq 'T') {
        put($text, $rest);
        $text->add_newline() or die "newline\n";
    }
}
finalize_fpwparser('text' => \$text, 'heading' => \$heading, 'word2' => \$word2);
"""

# The book (folder BOOK) holds two subbooks, each made in its own folder.
BOOK_MAKEFILE = """PACKAGE = book
DIR = BOOK
SUBDIRS = ZEKTEST SECOND
include fpwutils.mk
"""

SUBBOOK_MAKEFILE = """PACKAGE = book
DIR = %s
FPWPARSER = parse.pl
SOURCES = book.src
HALFCHARS = half.txt
FULLCHARS = full.txt
include fpwutils.mk
"""

SUBBOOK_CATALOG = """[Catalog]
FileName = catalogs
Type = EPWING1
Books = 1

[Book]
Title = "%s"
BookType = 6001
Directory = "%s"
HanGaiji = "gai16h"
ZenGaiji = "gai16f"
"""

SOURCE = "\n".join([
    "E\tkanji\tかん‐じ【漢字】",
    "W\tかんじ",
    "W\t漢字",
    "T\t中国で作られた{e:表意}文字。→{r:kana:仮名}",
    "T\tcaf{h:eacute} H{s:2}O {h:other}{f:kabu}",
    "E\tkana\tか‐な【仮名・仮字】",
    "W\tかな",
    "W\t仮名",
    "T\t日本で作られた音節文字。{r:kanji:漢字}から。{r:ji:字}の一つ。",
    "E\tteki\t〜てき【〜的】",
    "W\tてき",
    "T\tその性質を持つ。",
    "E\tcafe\tcafe",
    "W\tcafe",
    "T\tコーヒー店。",
    # In no index: only the reference from 仮名 reaches it.
    "E\tji\tじ【字】",
    "T\t文字。",
]) + "\n"

# The second subbook; the appendix has no table for it.
SECOND_SOURCE = "\n".join([
    "E\tdaini\tだい‐に【第二】",
    "W\tだいに",
    "T\t二番目。caf{h:eacute}",
]) + "\n"

SUBBOOKS = [("ZEKTEST", "テスト辞典", SOURCE), ("SECOND", "第二辞典", SECOND_SOURCE)]

# Half-width characters are numbered from A121 in the order defined, full-width ones too.
HALF_CHARS = [("eacute", "e"), ("other", None)]
FULL_CHARS = [("kabu", "株")]


def xbm(name, width):
    rows = [0x18 if 4 <= y < 12 else 0 for y in range(16) for _ in range((width + 7) // 8)]
    return "#define %s_width %d\n#define %s_height 16\nstatic unsigned char %s_bits[] = {\n%s};\n" % (
        name, width, name, name, ", ".join("0x%02x" % b for b in rows))


def appendix_source(half, full):
    """ebappendix's subbook file: the substitutes of the characters that have one."""
    lines = ["character-code JISX0208"]
    for block, chars in (("narrow", half), ("wide", full)):
        lines += ["begin " + block, "range-start 0xA121", "range-end 0x%04X" % (0xA120 + len(chars))]
        lines += ["0x%04X %s" % (0xA121 + i, alt) for i, (_, alt) in enumerate(chars) if alt]
        lines.append("end")
    return ("\n".join(lines) + "\n").encode("euc_jp")


def write_files(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def make_book(folder):
    """The book folder (CATALOGS, ZEKTEST/, SECOND/) and, beside it, the
    appendix with ZEKTEST's substitution table."""
    work = os.path.join(folder, "src")
    write_files(work, {"Makefile": BOOK_MAKEFILE.encode("ascii")})
    for directory, title, source in SUBBOOKS:
        files = {
            "Makefile": (SUBBOOK_MAKEFILE % directory).encode("ascii"),
            "parse.pl": PARSER.encode("ascii"),
            "book.src": source.encode("euc_jp"),
            "catalogs.txt": (SUBBOOK_CATALOG % (title, directory)).encode("euc_jp"),
            "half.txt": "".join("%s %s.xbm\n" % (n, n) for n, _ in HALF_CHARS).encode("ascii"),
            "full.txt": "".join("%s %s.xbm\n" % (n, n) for n, _ in FULL_CHARS).encode("ascii"),
        }
        files.update({n + ".xbm": xbm(n, 8).encode("ascii") for n, _ in HALF_CHARS})
        files.update({n + ".xbm": xbm(n, 16).encode("ascii") for n, _ in FULL_CHARS})
        write_files(os.path.join(work, directory), files)
    for target in ([], ["catalogs"], ["INSTALLDIR=" + folder, "install"]):
        subprocess.run(["fpwmake", *target], cwd=work, check=True, capture_output=True)
    appendix_src = os.path.join(folder, "appsrc")
    write_files(appendix_src, {"catalogs.app": b"zektest\n", "zektest.app": appendix_source(HALF_CHARS, FULL_CHARS)})
    appendix = os.path.join(folder, "appendix")
    os.makedirs(appendix)
    subprocess.run(["ebappendix", "-o", appendix, appendix_src], check=True, capture_output=True)
    return os.path.join(folder, "BOOK"), appendix


def entries_of(data):
    """[(headword line, [body lines])] of dictionary bytes, in order."""
    out = []
    for block in data.decode("cp932").split("\r\n\r\n"):
        if block:
            lines = block.split("\r\n")
            out.append((lines[0], lines[1:]))
    return out


def run_import(*args):
    stdout, stderr = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
        status = zek_import.main(list(args))
    return status, stdout.getvalue(), stderr.getvalue()


class EpwingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.book, cls.appendix = make_book(cls.dir.name)
        # The same book with its substitution table in the "appendix" subfolder.
        cls.book_with_table = os.path.join(cls.dir.name, "with-table", "BOOK")
        shutil.copytree(cls.book, cls.book_with_table)
        shutil.copytree(cls.appendix, os.path.join(cls.book_with_table, "appendix"))

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def out(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        return os.path.join(folder.name, "out")

    def files(self, out):
        files = {}
        for name in sorted(os.listdir(out)):
            with open(os.path.join(out, name), "rb") as f:
                files[name] = f.read()
        return files

    def test_the_book_is_found_and_its_entries_written_one_by_one(self):
        # The heading gives headword and reading ("かん‐じ【漢字】" is 漢字
        # read かんじ); the text's first line, the heading again, is no body
        # line; emphasis and subscripts stay as text; a reference stays as
        # text and becomes a ★ link to its target's headword; 〜 (how JIS
        # text decodes) becomes code page 932's ～.
        def expected(gaiji_line):
            return [
                ("#漢字 (かんじ)", ["        中国で作られた表意文字。→仮名", "        " + gaiji_line,
                                  " 参照   ★仮名 (かな)"]),
                ("#仮名 (かな)", ["        日本で作られた音節文字。漢字から。字の一つ。", " 参照   ★漢字 (かんじ)",
                                " 参照   ★字 (じ)"]),
                ("#～的 (～てき)", ["        その性質を持つ。"]),
                ("#cafe", ["        コーヒー店。"]),
                # What no index names, read after the rest, its first line its headword.
                ("#字 (じ)", ["        文字。"]),
                # The second subbook follows the first.
                ("#第二 (だいに)", ["        二番目。caf〓"]),
            ]

        cases = [
            # No substitution table: every external character is 〓.
            (self.book, "caf〓 H2O 〓〓", "0 written as the book's substitutes, 4 as 〓"),
            # The book's table has é's and 株's substitutes in the first
            # subbook, not the other's; none in the second.
            (self.book_with_table, "cafe H2O 〓株", "2 written as the book's substitutes, 2 as 〓"),
        ]
        for book, gaiji_line, counted in cases:
            with self.subTest(with_table=book == self.book_with_table):
                out = self.out()
                status, report, _ = run_import("-o", out, book)
                self.assertEqual(status, 0)
                files = self.files(out)
                # Every subbook, in files named after the book's folder.
                self.assertEqual(list(files), ["BOOK001.DIC"])
                self.assertEqual(entries_of(files["BOOK001.DIC"]), expected(gaiji_line))
                self.assertIn("6 entries written", report)
                self.assertIn("external characters (gaiji): " + counted, report)

    def test_a_subbook_without_a_word_index_is_walked_through_its_text(self):
        # FreePWING always makes a word index: the library is made to say
        # there is none. Every entry opens with its heading, so the walk
        # gives the same entries, in the same order, as the index.
        by_index = self.out()
        self.assertEqual(run_import("-o", by_index, self.book)[0], 0)
        eb = zek_import._EbLibrary.get()
        saved = eb.have_word_search, eb.have_endword_search
        eb.have_word_search = eb.have_endword_search = lambda book: 0
        try:
            walked = self.out()
            status, report, _ = run_import("-o", walked, self.book)
        finally:
            eb.have_word_search, eb.have_endword_search = saved
        self.assertEqual(status, 0)
        self.assertIn("6 entries written", report)
        self.assertEqual(self.files(walked), self.files(by_index))

    def test_subbooks_chosen_by_folder_name_or_title(self):
        # One subbook: the files take its folder's name; more: the book's.
        cases = [
            (["zektest"], "zektest001.DIC", 5),
            (["第二辞典"], "second001.DIC", 1),
            (["ZEKTEST", "second"], "BOOK001.DIC", 6),
            (["zektest,second"], "BOOK001.DIC", 6),
        ]
        for names, name, count in cases:
            with self.subTest(names=names):
                out = self.out()
                args = [a for n in names for a in ("--subbook", n)]
                status, report, _ = run_import("-o", out, "--format", "epwing", *args, self.book)
                self.assertEqual(status, 0)
                self.assertEqual(list(self.files(out)), [name])
                self.assertIn("%d entries written" % count, report)
        out = self.out()
        status, _, errors = run_import("-o", out, "--subbook", "ZEKTEST,other", self.book)
        self.assertEqual(status, 2)
        self.assertEqual(errors, "zek-import: %s: --subbook other: no such subbook; the book has zektest, second\n"
                         % self.book)
        self.assertFalse(os.path.exists(out))

    def test_the_import_is_found_by_zek_search(self):
        out = self.out()
        self.assertEqual(run_import("-o", out, self.book)[0], 0)
        env = dict(os.environ, HOME=os.path.dirname(out), XDG_CONFIG_HOME=os.path.dirname(out))

        def search(*args):
            done = subprocess.run([ZEK_SEARCH, "-d", out, "--color=never", *args], env=env, capture_output=True,
                                  check=True)
            return done.stdout.decode("utf-8")

        path = os.path.join(out, "BOOK001.DIC")
        self.assertEqual(search("漢字"), "%s\t0\t漢字 (かんじ)\n" % path)
        # The entries that link to 仮名: the reference became a link line.
        self.assertEqual([line.split("\t")[2] for line in search("--links-only", "仮名").splitlines()],
                         ["漢字 (かんじ)"])
        # Body text, external characters included, as the viewer shows it.
        self.assertEqual(search("-t", "-p", "H2O").splitlines()[:4],
                         [path + ":0", "#漢字 (かんじ)", "        中国で作られた表意文字。→仮名", "        caf〓 H2O 〓〓"])

    def test_a_damaged_book_stops_with_the_file_named_and_writes_nothing(self):
        damaged = os.path.join(self.dir.name, "damaged")
        shutil.copytree(self.book, damaged)
        catalog = os.path.join(damaged, "catalogs")
        with open(catalog, "r+b") as f:
            f.truncate(10)
        out = self.out()
        status, _, errors = run_import("-o", out, damaged)
        self.assertEqual(status, 2)
        self.assertEqual(errors, "zek-import: %s: the whole file (10 bytes): failed to read a catalog file\n"
                         % catalog)
        self.assertFalse(os.path.exists(out))
        # A subbook without its text.
        whole_catalog = os.path.join(self.book, "catalogs")
        shutil.copy(whole_catalog, catalog)
        os.remove(os.path.join(damaged, "ZEKTEST", "data", "honmon"))
        status, _, errors = run_import("-o", out, damaged)
        self.assertEqual(status, 2)
        self.assertEqual(errors, "zek-import: %s: data: no text: the subbook's HONMON file is missing or "
                         "unreadable\n" % os.path.join(damaged, "ZEKTEST"))
        self.assertFalse(os.path.exists(out))
        # A folder without a catalog, named as a book.
        os.remove(catalog)
        status, _, errors = run_import("-o", out, "--format", "epwing", damaged)
        self.assertEqual(status, 2)
        self.assertIn("no CATALOGS or CATALOG file: this is no EPWING book", errors)

    def test_without_the_eb_library_the_import_stops_and_says_why(self):
        saved = zek_import.EB_LIBRARY, zek_import._EbLibrary._instance
        zek_import.EB_LIBRARY, zek_import._EbLibrary._instance = "libeb-absent.so.0", None
        try:
            out = self.out()
            status, _, errors = run_import("-o", out, self.book)
        finally:
            zek_import.EB_LIBRARY, zek_import._EbLibrary._instance = saved
        self.assertEqual(status, 2)
        self.assertIn("the EB library (libeb-absent.so.0, Debian's libeb16 package), which cannot be loaded",
                      errors)
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    ZEK_SEARCH = sys.argv.pop(1)
    unittest.main()
