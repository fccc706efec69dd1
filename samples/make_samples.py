#!/usr/bin/env python3
"""Writes the sample dictionaries in this folder from the UTF-8 text below.

    python3 samples/make_samples.py

The .DIC files it makes are generated: edit the text here and run the script
again rather than editing them. Each file is code page 932 with CR LF line
breaks, laid out as every reader of the format expects:

    #HEADWORD (READING)      a headword line; the " (...)" suffix is not matched
            BODY TEXT        a body line: a space, 7 more bytes, text from byte 8
            ★TARGET          a link line: a marker (★ ◆ →) at bytes 8-9
    (empty line)             ends the entry

Body lines here use eight spaces before their text. A line that begins with
"-" is neither a headword nor a body line, so each file can open with a note.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BODY_INDENT = " " * 8

# file -> (note, entries); an entry is its headword line's text and its body
# lines. Link lines begin with their marker.
SAMPLES = {
    "general.DIC": (
        "-- ZEK 見本辞書: 辞書の言葉",
        [
            ("辞書 (じしょ)", [
                "言葉を集めて一定の順に並べ、読み方や意味を記した本。",
                "★字引 (じびき)",
                "◆国語辞書 (こくごじしょ)",
                "→事典 (じてん)",
            ]),
            ("字引 (じびき)", [
                "辞書の古い言い方。",
                "★辞書 (じしょ)",
            ]),
            ("事典 (じてん)", [
                "事柄を項目ごとに説明した本。百科事典など。",
                "→辞書 (じしょ)",
            ]),
            ("国語辞書 (こくごじしょ)", [
                "ある国の言葉を、その国の言葉で説明した辞書。",
                "◆辞書 (じしょ)",
            ]),
            ("辞書引き (じしょびき)", [
                "辞書で言葉を調べること。",
            ]),
            ("見出し語 (みだしご)", [
                "辞書の各項目の頭に掲げる語。",
                "★項目 (こうもく)",
            ]),
            ("項目 (こうもく)", [
                "辞書や事典で、一つの見出しのもとにまとめた記述。",
            ]),
            ("読み (よみ)", [
                "漢字の読み方。かなで書き表す。",
                "★振り仮名 (ふりがな)",
            ]),
            ("振り仮名 (ふりがな)", [
                "漢字の横や上に小さく添えるかな。ルビ。",
                "★仮名 (かな)",
            ]),
            ("本 (ほん)", [
                "文字や絵を印刷して綴じたもの。",
            ]),
            ("索引 (さくいん)", [
                "語や事柄を探しやすいように一定の順に並べた表。",
                "★見出し語 (みだしご)",
            ]),
            ("五十音順 (ごじゅうおんじゅん)", [
                "かなを「あいうえお」の順に並べること。辞書の並べ方の一つ。",
            ]),
        ],
    ),
    "computing.DIC": (
        "-- ZEK 見本辞書: コンピューターの言葉",
        [
            ("電子辞書 (でんしじしょ)", [
                "辞書の内容を収めた小型の機械。",
                "◆辞書 (じしょ)",
            ]),
            ("ファイル", [
                "名前を付けて保存したデータのまとまり。",
                "★フォルダー",
            ]),
            ("フォルダー", [
                "ファイルをまとめて入れておく場所。ディレクトリ。",
                "★ファイル",
            ]),
            ("文字コード (もじこーど)", [
                "文字に割り当てた番号の体系。Shift_JIS、UTF-8 など。",
                "★シフトJIS (しふとじす)",
            ]),
            ("シフトJIS (しふとじす)", [
                "日本語の文字を1バイトまたは2バイトで表す文字コード。",
                "→文字コード (もじこーど)",
            ]),
            ("全角 (ぜんかく)", [
                "漢字1文字分の幅。ＡＢＣ、１２３、カナ など。",
                "★半角 (はんかく)",
            ]),
            ("半角 (はんかく)", [
                "全角の半分の幅。ABC、123、ｶﾅ など。",
                "★全角 (ぜんかく)",
            ]),
            ("検索 (けんさく)", [
                "多くの情報の中から目当てのものを探し出すこと。",
                "→あいまい検索 (あいまいけんさく)",
            ]),
            ("あいまい検索 (あいまいけんさく)", [
                "ひらがなとカタカナ、全角と半角などの違いを無視して探すこと。",
                "★検索 (けんさく)",
            ]),
            ("ユーザー辞書 (ゆーざーじしょ)", [
                "かな漢字変換で、使う人が自分で言葉を登録する辞書。",
                "★かな漢字変換 (かなかんじへんかん)",
            ]),
            ("かな漢字変換 (かなかんじへんかん)", [
                "かなで入力した文を、漢字かな交じりの文に変えること。",
                "★ユーザー辞書 (ゆーざーじしょ)",
            ]),
        ],
    ),
    os.path.join("moji", "kana.DIC"): (
        "-- ZEK 見本辞書: 仮名",
        [
            ("仮名 (かな)", [
                "漢字をもとに日本で作られた音節文字。",
                "★平仮名 (ひらがな)",
                "★片仮名 (かたかな)",
            ]),
            ("平仮名 (ひらがな)", [
                "漢字をくずした形から作られた仮名。",
                "◆仮名 (かな)",
            ]),
            ("片仮名 (かたかな)", [
                "漢字の一部を取って作られた仮名。外来語などを書く。",
                "◆仮名 (かな)",
            ]),
            ("カナ", [
                "片仮名のこと。",
                "→片仮名 (かたかな)",
            ]),
            ("ｶﾅ (はんかくかな)", [
                "半角で書いた片仮名。",
                "→半角 (はんかく)",
            ]),
            ("カナ入力 (かなにゅうりょく)", [
                "キーボードに刻まれた仮名のとおりに打つ入力の方法。",
                "→ローマ字入力 (ろーまじにゅうりょく)",
            ]),
            ("ローマ字入力 (ろーまじにゅうりょく)", [
                "英字の組み合わせで仮名を打つ入力の方法。",
                "→カナ入力 (かなにゅうりょく)",
            ]),
            ("濁点 (だくてん)", [
                "仮名の右上に付ける「゛」の記号。",
            ]),
            ("長音符 (ちょうおんぷ)", [
                "「ー」の記号。カタカナ語の長い音を表す。",
            ]),
            ("送り仮名 (おくりがな)", [
                "漢字の後に続けて書く仮名。",
            ]),
        ],
    ),
}


def render(note, entries):
    lines = [note, ""]
    for headword, body in entries:
        lines.append("#" + headword)
        lines.extend(BODY_INDENT + text for text in body)
        lines.append("")
    return "".join(line + "\r\n" for line in lines).encode("cp932")


def main():
    for name, (note, entries) in sorted(SAMPLES.items()):
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = render(note, entries)
        with open(path, "wb") as f:
            f.write(data)
        print(f"{os.path.relpath(path)}: {len(entries)} entries, {len(data)} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
