// The tokenizer of the short-keyword index: every character and every pair of adjacent characters
// of a text, case-folded, so that a keyword of one or two characters is one index lookup.
#pragma once

#include <sqlite3.h>

namespace velmora::common {

// The name the index's table is declared with (tokenize = '...').
constexpr const char* kGramTokenizer = "velmora_grams";

// Makes the tokenizer known to the connection; answers an SQLite result code. Every connection
// that writes cards needs it, since the index is kept by triggers.
int registerGramTokenizer(sqlite3* db);

}  // namespace velmora::common
