// Card queries and changes on one connection (inside a transaction that the caller holds).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection.h"
#include "records.h"

namespace velmora::common {

// The filter of a card page, read from a CardListParam.
struct CardQuery {
  std::optional<std::string> tag_id;  // the tag's and its sub-tags' cards
  std::string keyword;                // empty: none
  std::vector<std::string> kinds;     // format prefixes, any of them
  bool hotkey_only = false;
};

// Keywords of fewer code points than this are looked up in the gram index (every character and
// pair of characters) instead of the trigram index.
constexpr size_t kIndexedKeywordLength = 3;

std::optional<int64_t> cardRowid(Connection& conn, std::string_view id);
// A card by row id; throws DbError when it is gone.
CardRow loadCard(Connection& conn, int64_t rowid);
std::optional<CardRow> findCard(Connection& conn, std::string_view id);

// limit 0: no limit.
Page<CardRow> listCards(Connection& conn, const CardQuery& query, uint32_t limit, uint32_t offset);
Page<CardRow> listCardsByStatus(Connection& conn, int32_t status, uint32_t limit, uint32_t offset);

// The sort a card takes to head the history.
int32_t headSort(Connection& conn, std::optional<int64_t> except_rowid = std::nullopt);
// The sort within a tag that puts a card at the head of that tag.
int32_t headTagSort(Connection& conn, int64_t tag_rowid);

struct NewCard {
  std::string content;
  std::string format;
  std::optional<std::string> data;
  std::optional<std::string> description;
  std::optional<std::string> app_name;
  std::optional<std::string> source_url;
  std::optional<std::string> extra_text;
  int32_t status = 0;
  std::optional<int32_t> sort;
};

// Inserts and answers the new row id.
int64_t insertCard(Connection& conn, const NewCard& card);

// Fields of update_card; an empty optional leaves the field as it is.
struct CardChange {
  std::optional<std::string> content;
  std::optional<std::string> format;
  std::optional<std::optional<std::string>> data;  // inner empty: remove the payload
  std::optional<std::optional<std::string>> hotkey;
  std::optional<std::string> description;
  std::optional<std::string> extra_text;
  std::optional<std::string> source_url;
  std::optional<uint32_t> color;
  std::optional<std::optional<int64_t>> notify_time;
};

// Applies the change; with `touch` also sets the update time and moves the card to the head.
void updateCard(Connection& conn, int64_t rowid, const CardChange& change, bool touch);

// The live tag row id of a tag id, or empty.
std::optional<int64_t> liveTagRowid(Connection& conn, std::string_view tag_id);

}  // namespace velmora::common
