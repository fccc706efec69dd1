#!/usr/bin/env python3
"""zek-search.exe under Wine against the Linux zek-search: over the same
folders (the samples and a generated tree) both list the same entries, by
offset and headword, in the same order, from the same files.

usage: win32_agreement_test.py LINUX_ZEK_SEARCH WINDOWS_ZEK_SEARCH_EXE WINE
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Each a list of arguments before -d; the term comes last.
SEARCHES = [
    ([], "辞書"),
    ([], "かな"),
    (["-f"], "カナ"),
    (["-f"], "ｶﾅ"),
    (["-t"], "文字"),
    (["-l"], "辞書"),
    (["-t", "-l", "-f"], "じしょ"),
    ([], "key"),
    (["-f"], "KEY"),
    (["-e", ".dic"], "key"),
    (["-e", ".txt"], "本"),
    ([], "表"),
    # Refused alike, nothing replaced: ¥ has no code page 932 form.
    ([], "a¥"),
]


def cp932(text):
    return text.encode("cp932")


def make_tree(top):
    """Folders and files whose names sort alike as UTF-8 and as code page 932
    bytes (digits, upper case, lower case, kana, then 字 before 表), so that
    both listings give one order: names are sorted by their bytes, and the
    two encodings order some characters differently (表 and 辞, for one)."""
    files = {
        "A.DIC": "#key a\n本文 key\n\n#辞書 (じしょ)\n→辞書\n",
        "B/1.DIC": "#key b1\n\n#かな\n★辞書\n",
        "B/C/2.dic": "#KEY 2\n#ｶﾅ\n",
        "B/x.DIC": "#key x\n",
        "b.DIC": "#key lower\n◆文字\n",
        "c/ok.DIC": "#カナ key\n文字の本文\n",
        "表/ソ.DIC": "#表 (ひょう)\n#key 表\n",
        "表/本.txt": "#本 (ほん)\n",
        "かな/あ.DIC": "#かな key\n\n#文字 (もじ)\n",
        "字/X.DIC": "#辞書 (じしょ)\n" + "".join("#key %d\n本文\n\n" % i for i in range(300)),
        "字/empty.DIC": "",
    }
    for relative, text in files.items():
        path = os.path.join(top, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(cp932(text.replace("\n", "\r\n")))
    # Over 4 GiB (a hole after its first entry): refused alike, never read as
    # the 10 bytes its size's low 32 bits give.
    with open(os.path.join(top, "字", "big.DIC"), "wb") as f:
        f.write(cp932("#key big\n"))
        f.truncate(0x10000000A)


def wine_path(path):
    # Wine's drive Z: is the Unix root.
    return "Z:" + path.replace("/", "\\")


def run(command, env):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                          timeout=120)
    return done.returncode, done.stdout, done.stderr


def listing(out, folder, separator):
    """(path below the folder with "/", offset, headword) per result line."""
    rows = []
    for line in out.decode("utf-8").splitlines():
        r = json.loads(line)
        path = r["path"]
        if not path.startswith(folder):
            raise AssertionError("%r is not below %r" % (path, folder))
        rows.append((path[len(folder):].replace(separator, "/"), r["offset"], r["headword"]))
    return rows


def main():
    linux, exe, wine = sys.argv[1:4]
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    failures = 0
    compared = 0
    with tempfile.TemporaryDirectory(prefix="zek-agreement-") as scratch:
        samples = os.path.join(scratch, "samples")
        shutil.copytree(os.path.join(ROOT, "samples"), samples,
                        ignore=shutil.ignore_patterns("*.py"))
        tree = os.path.join(scratch, "tree")
        make_tree(tree)
        for folder in (samples, tree):
            for options, term in SEARCHES:
                linux_rc, linux_out, linux_err = run(
                    [linux, "--json"] + options + ["-d", folder, term], env)
                win_folder = wine_path(folder)
                win_rc, win_out, win_err = run(
                    [wine, exe, "--json"] + options + ["-d", win_folder, term], env)
                what = "%s %s %s" % (os.path.basename(folder), " ".join(options), term)
                try:
                    assert win_rc == linux_rc, "exit %d, Linux %d: %r" % (win_rc, linux_rc,
                                                                          win_err)
                    # Messages (no dictionary found) reach a pipe as the same UTF-8.
                    assert win_err == linux_err, "stderr %r, Linux %r" % (win_err, linux_err)
                    linux_rows = listing(linux_out, folder + "/", "/")
                    win_rows = listing(win_out, win_folder + "\\", "\\")
                    if win_rows != linux_rows:
                        at = next((i for i, (w, l) in enumerate(zip(win_rows, linux_rows))
                                   if w != l), min(len(win_rows), len(linux_rows)))
                        raise AssertionError(
                            "result %d: Windows %r, Linux %r (%d and %d results)" %
                            (at, win_rows[at:at + 1], linux_rows[at:at + 1], len(win_rows),
                             len(linux_rows)))
                    compared += len(linux_rows)
                    print("ok      %s (%d results)" % (what, len(linux_rows)))
                except AssertionError as e:
                    failures += 1
                    print("FAILED  %s: %s" % (what, e))
    # Any term that finds nothing on both sides proves nothing about order.
    if compared < 50:
        print("FAILED  only %d results compared" % compared)
        failures += 1
    print("%d passed, %d failed" % (len(SEARCHES) * 2 - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
