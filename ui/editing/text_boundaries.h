// Positions in UTF-8 text that a caret may stand on, and the units editing counts in. A caret
// never stands inside a code point or between the CR and LF of a line break; a word is a run of
// letters and digits (any non-ASCII letter included), of spaces, or of one punctuation kind.
#pragma once

#include <string>
#include <string_view>

namespace velmora::ui::text_boundary {

// The caret position before/after the one at `offset` (stays at 0 / size at the ends).
int previous(std::string_view text, int offset);
int next(std::string_view text, int offset);
// `offset` moved back onto the nearest caret position at or before it.
int snap(std::string_view text, int offset);

// Start of the word at or before `offset` (spaces before it are skipped first), as
// Ctrl+Left and Ctrl+Backspace go.
int previous_word(std::string_view text, int offset);
// Start of the next word after `offset` (the rest of this word and the spaces after it are
// skipped), as Ctrl+Right and Ctrl+Delete go on this platform.
int next_word(std::string_view text, int offset);
// The run of one kind around `offset` (the one after it, else the one before), for a double
// click.
std::pair<int, int> word_at(std::string_view text, int offset);

// Start and end of the hard line around `offset` (the end before its line break).
int line_start(std::string_view text, int offset);
int line_end(std::string_view text, int offset);

int code_points(std::string_view text);
// The byte offset after the first `count` code points (the size when there are fewer).
int advance_code_points(std::string_view text, int count);

// UTF-16 units of the text before `offset`, and back (a unit inside a surrogate pair maps to the
// pair's start).
int utf16_length(std::string_view text, int offset);
int from_utf16(std::string_view text, int units);

}  // namespace velmora::ui::text_boundary
