#include "gram_tokenizer.h"

#include <string>

#include "text_fold.h"

namespace velmora::common {

namespace {

bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length in bytes of the character at `pos` (a lead byte and its continuation bytes).
size_t charLength(const std::string& s, size_t pos) {
  size_t end = pos + 1;
  while (end < s.size() && isContinuation(s[end])) ++end;
  return end - pos;
}

using TokenSink = int (*)(void*, int, const char*, int, int, int);

// Documents give every character and every adjacent pair; a query (the keyword itself) is one
// token, so the index answers it in one lookup.
int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length,
             TokenSink token) {
  if (text == nullptr || length <= 0) return SQLITE_OK;
  const std::string folded = foldCase(std::string_view(text, static_cast<size_t>(length)));
  const int n = static_cast<int>(folded.size());
  if (flags & FTS5_TOKENIZE_QUERY) return token(context, 0, folded.data(), n, 0, length);
  size_t pos = 0;
  while (pos < folded.size()) {
    const size_t first = charLength(folded, pos);
    const int start = static_cast<int>(pos);
    int rc = token(context, 0, folded.data() + pos, static_cast<int>(first), start,
                   static_cast<int>(pos + first));
    if (rc != SQLITE_OK) return rc;
    const size_t next = pos + first;
    if (next < folded.size()) {
      const size_t pair = first + charLength(folded, next);
      rc = token(context, 0, folded.data() + pos, static_cast<int>(pair), start,
                 static_cast<int>(pos + pair));
      if (rc != SQLITE_OK) return rc;
    }
    pos = next;
  }
  return SQLITE_OK;
}

// The tokenizer keeps no state: any non-null handle will do.
int create(void*, const char**, int, Fts5Tokenizer** out) {
  static char instance;
  *out = reinterpret_cast<Fts5Tokenizer*>(&instance);
  return SQLITE_OK;
}

void destroy(Fts5Tokenizer*) {}

fts5_api* fts5Of(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
  sqlite3_bind_pointer(stmt, 1, &api, "fts5_api_ptr", nullptr);
  sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  return api;
}

}  // namespace

int registerGramTokenizer(sqlite3* db) {
  fts5_api* api = fts5Of(db);
  if (api == nullptr) return SQLITE_ERROR;
  fts5_tokenizer tokenizer{&create, &destroy, &tokenize};
  return api->xCreateTokenizer(api, kGramTokenizer, nullptr, &tokenizer, nullptr);
}

}  // namespace velmora::common
