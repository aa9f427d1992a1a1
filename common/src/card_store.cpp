#include "card_store.h"

#include <climits>

#include "db_error.h"
#include "text_fold.h"
#include "time_text.h"
#include "velmora/common.h"

namespace velmora::common {

namespace {

constexpr const char* kSelectCard =
    "SELECT c.id, c.uid, a.uid, c.content, c.format, d.data, c.hotkey, c.description,"
    " c.extra_text, c.source_url, c.color, c.sort, c.status, c.create_time, c.update_time,"
    " c.notify_time, c.tag_sort FROM cards c LEFT JOIN apps a ON a.id = c.app_id"
    " LEFT JOIN card_data d ON d.card_id = c.id WHERE c.id = ?1";

constexpr const char* kHistoryOrder = " ORDER BY c.sort DESC, c.create_time DESC, c.id DESC";
constexpr const char* kTagOrder = " ORDER BY c.tag_sort DESC, c.create_time DESC, c.id DESC";

int32_t clampSort(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

std::optional<std::string> optTime(const std::optional<int64_t>& millis) {
  if (!millis) return std::nullopt;
  return isoFromMillis(*millis);
}

// The FTS5 query for a literal substring: one phrase, with its quotes doubled.
std::string phraseQuery(std::string_view keyword) {
  std::string query = "\"";
  for (char c : keyword) {
    if (c == '"') query += '"';
    query += c;
  }
  query += '"';
  return query;
}

// The WHERE clause of a card query, with its bindings in order.
struct Filter {
  std::string where = " WHERE c.status >= 0";
  std::vector<std::string> texts;  // bound as ?1, ?2, ... in order
  bool tag_view = false;

  void bindTo(Statement& stmt) const {
    for (size_t i = 0; i < texts.size(); ++i)
      stmt.bind(static_cast<int>(i + 1), std::string_view(texts[i]));
  }
  std::string next() const {
    std::string p(1, '?');
    p += std::to_string(texts.size() + 1);
    return p;
  }
};

Filter buildFilter(const CardQuery& q, const std::vector<int64_t>& tags) {
  Filter f;
  if (q.tag_id) {
    // Row ids read from the database itself, so they go into the text as numbers.
    f.tag_view = true;
    f.where += " AND c.tag_id IN (";
    for (size_t i = 0; i < tags.size(); ++i) f.where += (i ? ", " : "") + std::to_string(tags[i]);
    f.where += ")";
  }
  if (!q.kinds.empty()) {
    f.where += " AND (";
    for (size_t i = 0; i < q.kinds.size(); ++i) {
      auto p = f.next();
      f.where += (i ? " OR " : "") + ("substr(c.format, 1, length(" + p + ")) = " + p);
      f.texts.push_back(q.kinds[i]);
    }
    f.where += ")";
  }
  if (q.hotkey_only) f.where += " AND c.hotkey IS NOT NULL";
  if (!q.keyword.empty()) {
    // Keywords too short for trigrams have their own index of characters and pairs.
    const char* index =
        codePointCount(q.keyword) < kIndexedKeywordLength ? "cards_grams" : "cards_fts";
    f.where += std::string(" AND c.id IN (SELECT rowid FROM ") + index + " WHERE " + index +
               " MATCH " + f.next() + ")";
    f.texts.push_back(phraseQuery(q.keyword));
  }
  return f;
}

// The cards the gram index holds for a keyword of one or two characters, of any status.
uint64_t gramCount(Connection& conn, const std::string& phrase) {
  auto stmt = conn.prepare("SELECT count(*) FROM cards_grams WHERE cards_grams MATCH ?1");
  stmt.bind(1, std::string_view(phrase));
  return stmt.step() ? static_cast<uint64_t>(stmt.getInt(0)) : 0;
}

uint64_t countOf(Connection& conn, const std::string& sql, const Filter& f) {
  auto stmt = conn.prepare(sql);
  f.bindTo(stmt);
  return stmt.step() ? static_cast<uint64_t>(stmt.getInt(0)) : 0;
}

// Walks cards in list order, testing each one's content and title, and keeps the matches of the
// page. Stops after `budget` cards (answering false) or, with `stop_at_page`, once the page is
// full; `found` counts the matches seen.
bool walkMatching(Connection& conn, const std::string& sql, const Filter& f,
                  const std::string& needle, uint64_t offset, uint64_t end, uint64_t budget,
                  bool stop_at_page, uint64_t& found, std::vector<int64_t>& ids) {
  auto stmt = conn.prepare(sql);
  f.bindTo(stmt);
  uint64_t read = 0;
  while (stmt.step()) {
    if (++read > budget) return false;
    if (!containsFolded(stmt.viewText(1), needle) && !containsFolded(stmt.viewText(2), needle))
      continue;
    if (found >= offset && found < end) ids.push_back(stmt.getInt(0));
    ++found;
    if (stop_at_page && found >= end) return true;
  }
  return true;
}

// A keyword of one or two characters: the gram index says exactly which cards hold it, and how
// many. The page comes from whichever reads fewer cards: walking the list (a common character
// fills a page within a few dozen cards) or looking up every card the index names (a rare one).
uint32_t listShortKeyword(Connection& conn, const CardQuery& query, const Filter& with_index,
                          const char* order, uint32_t limit, uint32_t offset,
                          const std::vector<int64_t>& tags, std::vector<int64_t>& ids) {
  const std::string needle = foldCase(query.keyword);
  const std::string phrase = with_index.texts.back();
  const uint64_t indexed = gramCount(conn, phrase);
  const uint64_t end = limit ? uint64_t(offset) + limit : UINT64_MAX;
  // The same filter without the index: the cards a walk reads.
  const Filter plain =
      buildFilter(CardQuery{query.tag_id, {}, query.kinds, query.hotkey_only}, tags);
  const std::string walk =
      "SELECT c.id, c.content, c.description FROM cards c" + plain.where + order;
  auto byIndex = [&] {
    std::string sql = "SELECT c.id FROM cards c" + with_index.where + order + " LIMIT " +
                      with_index.next() + " OFFSET ?" + std::to_string(with_index.texts.size() + 2);
    auto stmt = conn.prepare(sql);
    with_index.bindTo(stmt);
    stmt.bind(static_cast<int>(with_index.texts.size() + 1), limit ? int64_t(limit) : int64_t(-1));
    stmt.bind(static_cast<int>(with_index.texts.size() + 2), int64_t(offset));
    while (stmt.step()) ids.push_back(stmt.getInt(0));
  };
  if (indexed == 0) return 0;

  const bool unfiltered = !query.tag_id && query.kinds.empty() && !query.hotkey_only;
  if (!unfiltered) {
    // Every candidate of the filter is read once when there are fewer of them than index
    // entries; else the index entries are.
    uint64_t candidates = tags.empty() ? UINT64_MAX : 0;
    for (int64_t tag : tags) {
      auto count = conn.prepare(
          "SELECT count(*) FROM cards WHERE tag_id = ?1 AND status >= 0 AND tag_id IS NOT NULL");
      count.bind(1, tag);
      if (count.step()) candidates += static_cast<uint64_t>(count.getInt(0));
    }
    if (candidates <= indexed) {
      uint64_t found = 0;
      walkMatching(conn, walk, plain, needle, offset, end, UINT64_MAX, false, found, ids);
      return static_cast<uint32_t>(found);
    }
    const uint64_t total =
        countOf(conn, "SELECT count(*) FROM cards c" + with_index.where, with_index);
    if (total > offset) byIndex();
    return static_cast<uint32_t>(total);
  }

  // The index also names removed and temporary cards; there are usually few, so those that match
  // are taken off its count. When there are many, the listed matches are counted instead.
  uint64_t unlisted = 0;
  {
    auto count = conn.prepare("SELECT count(*) FROM cards WHERE status < 0");
    if (count.step()) unlisted = static_cast<uint64_t>(count.getInt(0));
  }
  uint64_t total = 0;
  if (unlisted < indexed) {
    auto stmt = conn.prepare("SELECT content, description FROM cards WHERE status < 0");
    uint64_t matching = 0;
    while (stmt.step())
      matching +=
          containsFolded(stmt.viewText(0), needle) || containsFolded(stmt.viewText(1), needle);
    total = indexed - matching;
  } else {
    total = countOf(conn, "SELECT count(*) FROM cards c" + with_index.where, with_index);
  }
  if (total <= offset) return static_cast<uint32_t>(total);
  if (limit) {
    // Walking reads about `end` cards for every `total / listed` of them that match; it stops
    // and hands over to the index once it has read as many cards as the index has entries.
    uint64_t listed = 0;
    {
      auto count = conn.prepare("SELECT value FROM counters WHERE name = 'listed'");
      if (count.step()) listed = static_cast<uint64_t>(count.getInt(0));
    }
    const double expected =
        static_cast<double>(end) * static_cast<double>(listed) / static_cast<double>(total);
    if (expected < static_cast<double>(indexed)) {
      uint64_t found = 0;
      std::vector<int64_t> page;
      if (walkMatching(conn, walk, plain, needle, offset, end, indexed, true, found, page)) {
        ids = std::move(page);
        return static_cast<uint32_t>(total);
      }
    }
  }
  byIndex();
  return static_cast<uint32_t>(total);
}

std::vector<CardRow> loadRows(Connection& conn, const std::vector<int64_t>& rowids, bool tag_sort) {
  std::vector<CardRow> rows;
  rows.reserve(rowids.size());
  for (int64_t rowid : rowids) {
    rows.push_back(loadCard(conn, rowid));
    if (tag_sort) {
      auto stmt = conn.prepare("SELECT tag_sort FROM cards WHERE id = ?1");
      stmt.bind(1, rowid);
      if (stmt.step()) rows.back().sort = clampSort(stmt.getInt(0));
    }
  }
  return rows;
}

}  // namespace

std::optional<int64_t> cardRowid(Connection& conn, std::string_view id) {
  auto stmt = conn.prepare("SELECT id FROM cards WHERE uid = ?1");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  return stmt.getInt(0);
}

CardRow loadCard(Connection& conn, int64_t rowid) {
  auto stmt = conn.prepare(kSelectCard);
  stmt.bind(1, rowid);
  if (!stmt.step()) throw DbError(COMMON_ERR_NOT_FOUND, "card gone");
  CardRow row;
  row.rowid = stmt.getInt(0);
  row.id = stmt.getText(1);
  row.app_id = stmt.getOptText(2);
  row.content = stmt.getText(3);
  row.format = stmt.getText(4);
  if (!stmt.isNull(5)) row.data = stmt.getBlob(5);
  row.hotkey = stmt.getOptText(6);
  row.description = stmt.getOptText(7);
  row.extra_text = stmt.getOptText(8);
  row.source_url = stmt.getOptText(9);
  row.color = static_cast<uint32_t>(stmt.getInt(10));
  row.sort = clampSort(stmt.getInt(11));
  row.status = static_cast<int32_t>(stmt.getInt(12));
  row.create_time = isoFromMillis(stmt.getInt(13));
  row.update_time = optTime(stmt.getOptInt(14));
  row.notify_time = optTime(stmt.getOptInt(15));
  return row;
}

std::optional<CardRow> findCard(Connection& conn, std::string_view id) {
  auto rowid = cardRowid(conn, id);
  if (!rowid) return std::nullopt;
  return loadCard(conn, *rowid);
}

Page<CardRow> listCards(Connection& conn, const CardQuery& query, uint32_t limit, uint32_t offset) {
  bool short_keyword =
      !query.keyword.empty() && codePointCount(query.keyword) < kIndexedKeywordLength;
  Page<CardRow> page;
  std::vector<int64_t> tags;
  if (query.tag_id) {
    // The tag and, for a root tag, its sub-tags.
    auto family = conn.prepare(
        "SELECT id FROM tags WHERE status >= 0 AND (uid = ?1 OR parent_id = (SELECT id FROM tags"
        " WHERE uid = ?1 AND status >= 0))");
    family.bind(1, std::string_view(*query.tag_id));
    while (family.step()) tags.push_back(family.getInt(0));
    if (tags.empty()) return page;
  }
  Filter f = buildFilter(query, tags);
  const char* order = f.tag_view ? kTagOrder : kHistoryOrder;
  std::vector<int64_t> ids;

  if (short_keyword) {
    page.total = listShortKeyword(conn, query, f, order, limit, offset, tags, ids);
  } else if (!query.keyword.empty()) {
    // One pass over the trigram matches in list order: their number is the total, and the
    // page is a slice of them (the index is consulted once, not once for the count and again for
    // the page).
    auto stmt = conn.prepare("SELECT c.id FROM cards c" + f.where + order);
    f.bindTo(stmt);
    uint64_t found = 0;
    uint64_t end = limit ? uint64_t(offset) + limit : UINT64_MAX;
    while (stmt.step()) {
      if (found >= offset && found < end) ids.push_back(stmt.getInt(0));
      ++found;
    }
    page.total = static_cast<uint32_t>(found);
  } else if (f.tag_view) {
    // Each tag of the family is read in order from its own index range, and only as far as the
    // page reaches; the ranges are then merged. (One query over all of them would sort every
    // card of the family.)
    Filter rest = buildFilter(CardQuery{std::nullopt, {}, query.kinds, query.hotkey_only}, {});
    uint64_t total = 0;
    std::string branches;
    for (int64_t tag : tags) {
      std::string where = rest.where + " AND c.tag_id = " + std::to_string(tag);
      auto count = conn.prepare("SELECT count(*) FROM cards c" + where);
      rest.bindTo(count);
      if (count.step()) total += static_cast<uint64_t>(count.getInt(0));
      branches += std::string(branches.empty() ? "" : " UNION ALL ") +
                  "SELECT * FROM (SELECT c.id, c.tag_sort, c.create_time FROM cards c" + where +
                  kTagOrder + " LIMIT " + rest.next() + ")";
    }
    page.total = static_cast<uint32_t>(total);
    if (total > offset) {
      // ?n+1: how far each tag is read (offset + limit), ?n+2 and ?n+3: the page itself.
      const int reach = static_cast<int>(rest.texts.size() + 1);
      auto stmt = conn.prepare("SELECT id FROM (" + branches +
                               ") ORDER BY tag_sort DESC, create_time DESC, id DESC LIMIT ?" +
                               std::to_string(reach + 1) + " OFFSET ?" + std::to_string(reach + 2));
      rest.bindTo(stmt);
      stmt.bind(reach, limit ? int64_t(offset) + limit : int64_t(-1));
      stmt.bind(reach + 1, limit ? int64_t(limit) : int64_t(-1));
      stmt.bind(reach + 2, int64_t(offset));
      while (stmt.step()) ids.push_back(stmt.getInt(0));
    }
  } else {
    bool unfiltered = query.kinds.empty() && !query.hotkey_only;
    if (unfiltered) {
      auto count = conn.prepare("SELECT value FROM counters WHERE name = 'listed'");
      page.total = count.step() ? static_cast<uint32_t>(count.getInt(0)) : 0;
    } else {
      auto count = conn.prepare("SELECT count(*) FROM cards c" + f.where);
      f.bindTo(count);
      page.total = count.step() ? static_cast<uint32_t>(count.getInt(0)) : 0;
    }
    if (page.total > offset) {
      std::string sql = "SELECT c.id FROM cards c" + f.where + order + " LIMIT " + f.next() +
                        " OFFSET ?" + std::to_string(f.texts.size() + 2);
      auto stmt = conn.prepare(sql);
      f.bindTo(stmt);
      stmt.bind(static_cast<int>(f.texts.size() + 1), limit ? int64_t(limit) : int64_t(-1));
      stmt.bind(static_cast<int>(f.texts.size() + 2), int64_t(offset));
      while (stmt.step()) ids.push_back(stmt.getInt(0));
    }
  }
  page.rows = loadRows(conn, ids, f.tag_view);
  return page;
}

Page<CardRow> listCardsByStatus(Connection& conn, int32_t status, uint32_t limit, uint32_t offset) {
  Page<CardRow> page;
  // Negative statuses (the ones asked for in practice) are in a small partial index.
  const char* negative = status < 0 ? " AND status < 0" : "";
  auto count = conn.prepare(std::string("SELECT count(*) FROM cards WHERE status = ?1") + negative);
  count.bind(1, int64_t(status));
  page.total = count.step() ? static_cast<uint32_t>(count.getInt(0)) : 0;
  std::vector<int64_t> ids;
  auto stmt = conn.prepare(std::string("SELECT id FROM cards WHERE status = ?1") + negative +
                           " ORDER BY id LIMIT ?2 OFFSET ?3");
  stmt.bind(1, int64_t(status))
      .bind(2, limit ? int64_t(limit) : int64_t(-1))
      .bind(3, int64_t(offset));
  while (stmt.step()) ids.push_back(stmt.getInt(0));
  page.rows = loadRows(conn, ids, false);
  return page;
}

int32_t headSort(Connection& conn, std::optional<int64_t> except_rowid) {
  auto stmt = conn.prepare(std::string("SELECT c.id, c.sort FROM cards c WHERE c.status >= 0") +
                           kHistoryOrder + " LIMIT 1");
  if (!stmt.step()) return 1;
  if (except_rowid && stmt.getInt(0) == *except_rowid) return clampSort(stmt.getInt(1));
  return clampSort(stmt.getInt(1) + 1);
}

int32_t headTagSort(Connection& conn, int64_t tag_rowid) {
  // The head of the whole family (root tag and its sub-tags), since a root tag's view lists the
  // cards of all of them; each tag's top comes from the index.
  auto family = conn.prepare(
      "SELECT id FROM tags WHERE id = (SELECT coalesce(parent_id, id) FROM tags WHERE id = ?1)"
      " OR parent_id = (SELECT coalesce(parent_id, id) FROM tags WHERE id = ?1)");
  family.bind(1, tag_rowid);
  std::vector<int64_t> tags;
  while (family.step()) tags.push_back(family.getInt(0));
  std::optional<int64_t> top;
  for (int64_t tag : tags) {
    auto stmt = conn.prepare(
        "SELECT tag_sort FROM cards WHERE tag_id = ?1 AND status >= 0 ORDER BY tag_sort DESC LIMIT "
        "1");
    stmt.bind(1, tag);
    if (stmt.step() && (!top || stmt.getInt(0) > *top)) top = stmt.getInt(0);
  }
  return top ? clampSort(*top + 1) : 1;
}

namespace {

std::optional<int64_t> findOrCreateApp(Connection& conn, const std::optional<std::string>& name) {
  if (!name || name->empty()) return std::nullopt;
  auto find = conn.prepare("SELECT id FROM apps WHERE name = ?1");
  find.bind(1, std::string_view(*name));
  if (find.step()) return find.getInt(0);
  auto insert = conn.prepare(
      "INSERT INTO apps(uid, name, create_time) VALUES(lower(hex(randomblob(16))), ?1, ?2)");
  insert.bind(1, std::string_view(*name)).bind(2, nowMillis());
  insert.run();
  return conn.lastInsertRowid();
}

void writeData(Connection& conn, int64_t rowid, const std::optional<std::string>& data) {
  if (data && !data->empty()) {
    auto stmt = conn.prepare("INSERT OR REPLACE INTO card_data(card_id, data) VALUES(?1, ?2)");
    stmt.bind(1, rowid).bindBlob(2, data->data(), data->size());
    stmt.run();
  } else {
    auto stmt = conn.prepare("DELETE FROM card_data WHERE card_id = ?1");
    stmt.bind(1, rowid);
    stmt.run();
  }
}

}  // namespace

int64_t insertCard(Connection& conn, const NewCard& card) {
  auto app = findOrCreateApp(conn, card.app_name);
  int32_t sort = card.sort ? *card.sort : headSort(conn);
  auto stmt = conn.prepare(
      "INSERT INTO cards(uid, app_id, content, format, description, extra_text, source_url,"
      " sort, status, create_time) VALUES(lower(hex(randomblob(16))), ?1, ?2, ?3, ?4, ?5, ?6,"
      " ?7, ?8, ?9)");
  stmt.bind(1, app)
      .bind(2, std::string_view(card.content))
      .bind(3, std::string_view(card.format))
      .bind(4, card.description)
      .bind(5, card.extra_text)
      .bind(6, card.source_url)
      .bind(7, int64_t(sort))
      .bind(8, int64_t(card.status))
      .bind(9, nowMillis());
  stmt.run();
  int64_t rowid = conn.lastInsertRowid();
  if (card.data && !card.data->empty()) writeData(conn, rowid, card.data);
  return rowid;
}

void updateCard(Connection& conn, int64_t rowid, const CardChange& change, bool touch) {
  // Every value is bound, so the statement text depends only on which fields change (and the
  // connection's statement cache stays small).
  std::string sets;
  std::vector<std::pair<int, std::optional<int64_t>>> numbers;
  int next = 2;
  auto column = [&](const char* name) {
    sets += std::string(sets.empty() ? "" : ", ") + name + " = ?" + std::to_string(next);
    return next++;
  };
  std::vector<std::pair<int, const std::optional<std::string>*>> text_params;
  auto setText = [&](const char* name, const std::optional<std::string>& value) {
    text_params.emplace_back(column(name), &value);
  };
  if (change.content) setText("content", change.content);
  if (change.format) setText("format", change.format);
  if (change.hotkey) setText("hotkey", *change.hotkey);
  if (change.description) setText("description", change.description);
  if (change.extra_text) setText("extra_text", change.extra_text);
  if (change.source_url) setText("source_url", change.source_url);
  if (change.color) numbers.emplace_back(column("color"), int64_t(*change.color));
  if (change.notify_time) numbers.emplace_back(column("notify_time"), *change.notify_time);
  if (touch) {
    numbers.emplace_back(column("sort"), int64_t(headSort(conn, rowid)));
    // Always later than the previous update, so listeners comparing times see the change.
    int now = next++;
    sets +=
        ", update_time = max(?" + std::to_string(now) + ", coalesce(update_time, create_time) + 1)";
    numbers.emplace_back(now, nowMillis());
  }
  if (!sets.empty()) {
    auto stmt = conn.prepare("UPDATE cards SET " + sets + " WHERE id = ?1");
    stmt.bind(1, rowid);
    for (const auto& [index, value] : text_params) stmt.bind(index, *value);
    for (const auto& [index, value] : numbers) stmt.bind(index, value);
    stmt.run();
  }
  if (change.data) writeData(conn, rowid, *change.data);
}

std::optional<int64_t> liveTagRowid(Connection& conn, std::string_view tag_id) {
  auto stmt = conn.prepare("SELECT id FROM tags WHERE uid = ?1 AND status >= 0");
  stmt.bind(1, tag_id);
  if (!stmt.step()) return std::nullopt;
  return stmt.getInt(0);
}

}  // namespace velmora::common
