// Text shaping for zek-search's output: UTF-8 repair, terminal-safe text,
// JSON strings and fitting a line to a terminal's width. Pure functions, any
// thread.
#ifndef ZEK_APP_CLI_TEXT_OUTPUT_H_
#define ZEK_APP_CLI_TEXT_OUTPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zek::cli {

// `bytes` as UTF-8, each ill-formed part (a maximal subpart, as Unicode
// counts them) replaced by one U+FFFD. Paths are OS bytes and need not be
// UTF-8.
std::string Utf8Lossy(std::string_view bytes);

// UTF-8 with every control character except TAB (C0, DEL, C1) replaced by
// U+FFFD, so that text from a file cannot drive a terminal. An ill-formed
// part, which a caller should have repaired, is replaced too.
std::string ReplaceControls(std::string_view utf8);

// Appends `utf8` as a JSON string with its quotes (RFC 8259); an ill-formed
// part, which a caller should have repaired, becomes U+FFFD.
// Besides what RFC 8259 requires, DEL, the C1 controls and U+2028/U+2029 are
// escaped too, so the text is inert on a terminal and in JavaScript.
void AppendJsonString(std::string& out, std::string_view utf8);

// The columns a terminal gives well-formed UTF-8: 2 for wide and full-width
// characters, 0 for combining marks and format characters, 1 otherwise.
std::size_t DisplayWidth(std::string_view utf8);

// The longest prefix of well-formed UTF-8 that fits in `columns`.
std::string_view FitToColumns(std::string_view utf8, std::size_t columns);

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_TEXT_OUTPUT_H_
