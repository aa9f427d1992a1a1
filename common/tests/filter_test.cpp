// The card filter: tags with sub-tags, kinds, hotkey flag and keywords, alone and combined.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "test_db.h"

namespace {

// The fixture builds a fixed set of tagged, hotkeyed and plain cards and runs filters over it.
// Each listed card maps back to its fixture name, so expected results read as sets of names. SetUp
// adds a tag Root with child Sub, a tag Other, eight named cards, and one temporary and one
// removed card that no filter may return. The tests cover combined filter fields, literal keyword
// matching, paging totals, search after edits, and one and two character keywords over many cards.
class Filters : public ::testing::Test {
 protected:
  void SetUp() override {
    auto h = db.handle();
    root = insertTag(h, "Root");
    sub = insertTag(h, "Sub", root.c_str());
    other = insertTag(h, "Other");
    add("text", "Hello World", "text/plain", root);
    add("html", "<b>bold</b> hello", "text/html", sub);
    add("image", "", "image/png", other, "Alt/18, I/73");
    add("file", "C:\\x\\report.tar.gz", "file/gz", "", "Alt/18, F/70");
    add("dir", "C:\\my.dir\\data", "dir/", root);
    add("cjk", "剪贴板管理器", "text/plain", "");
    // Gives the cjk card a second text without touching its time; the keyword cases 标题 and 中文标题
    // find the card only through it.
    update_card_without_time(h, ids["cjk"].c_str(), nullptr, nullptr, nullptr, nullptr, "中文标题",
                             nullptr, nullptr, nullptr, nullptr);
    add("special", "say \"hi\" * 100% _done_ ';-- end", "text/plain", "");
    add("latin", "Straße ÄÖÜ", "text/plain", "");
    // These two get no name, and names[] turns an unknown id into an empty name, so either one
    // being listed would break every expected set.
    insertText(h, "Hello temporary", "text/plain", COMMON_STATUS_TEMPORARY);
    auto removed = insertText(h, "Hello removed");
    mark_card_removed(h, removed.c_str());
  }

  void add(const std::string& name, const std::string& content, const std::string& format,
           const std::string& tag, const char* hotkey = nullptr) {
    auto id = insertText(db.handle(), content, format);
    ids[name] = id;
    names[id] = name;
    if (!tag.empty()) set_card_tag(db.handle(), id.c_str(), tag.c_str(), nullptr);
    if (hotkey) set_card_hotkey(db.handle(), id.c_str(), hotkey);
  }

  // A limit of 0 lists every match, as the full expected sets show; the callback must come exactly
  // once, and total receives the full match count.
  std::set<std::string> run(const Filter& filter, uint32_t* total = nullptr) {
    auto page = listCards(db.handle(), &filter, 0, 0);
    EXPECT_EQ(page.result, COMMON_OK);
    EXPECT_EQ(page.calls, 1);
    if (total) *total = page.total;
    std::set<std::string> out;
    for (const auto& card : page.items) out.insert(names[card.id]);
    return out;
  }

  TestDb db;
  std::string root, sub, other;
  std::map<std::string, std::string> ids, names;
};

}  // namespace

TEST_F(Filters, MatrixOfTagKindHotkeyAndKeyword) {
  using Kinds = std::optional<std::vector<std::string>>;
  struct Case {
    std::string tag;  // "root", "sub", "other", "missing" or ""
    Kinds kinds;
    bool hotkey;
    std::optional<std::string> keyword;
    std::set<std::string> expected;
  };
  // Kinds are prefixes compared with case, and an empty kinds list or an empty keyword filters
  // nothing. hotkey_only keeps the two hotkeyed cards, and a root tag takes in the cards of its
  // sub-tag.
  const std::vector<Case> cases = {
      {"",
       std::nullopt,
       false,
       std::nullopt,
       {"text", "html", "image", "file", "dir", "cjk", "special", "latin"}},
      {"",
       Kinds(std::vector<std::string>{}),
       false,
       std::nullopt,
       {"text", "html", "image", "file", "dir", "cjk", "special", "latin"}},
      {"root", std::nullopt, false, std::nullopt, {"text", "html", "dir"}},  // with its sub-tag
      {"sub", std::nullopt, false, std::nullopt, {"html"}},
      {"missing", std::nullopt, false, std::nullopt, {}},
      {"", Kinds({"text/"}), false, std::nullopt, {"text", "html", "cjk", "special", "latin"}},
      {"", Kinds({"image/", "file/"}), false, std::nullopt, {"image", "file"}},
      {"", Kinds({"dir/"}), false, std::nullopt, {"dir"}},
      {"", Kinds({"TEXT/"}), false, std::nullopt, {}},
      {"", std::nullopt, true, std::nullopt, {"image", "file"}},
      {"", Kinds({"file/"}), true, std::nullopt, {"file"}},
      {"root", Kinds({"text/"}), false, std::nullopt, {"text", "html"}},
      {"root", Kinds({"text/"}), false, std::string("hello"), {"text", "html"}},
      {"root", Kinds({"text/html"}), false, std::string("hello"), {"html"}},
      {"root", std::nullopt, true, std::nullopt, {}},
      {"other", std::nullopt, true, std::nullopt, {"image"}},
      {"", Kinds({"text/"}), false, std::string("lo"), {"text", "html"}},
      {"", std::nullopt, true, std::string("report"), {"file"}},
      {"",
       std::nullopt,
       false,
       std::string(""),
       {"text", "html", "image", "file", "dir", "cjk", "special", "latin"}},
  };
  std::map<std::string, std::string> tags = {
      {"root", root}, {"sub", sub}, {"other", other}, {"missing", "no-such-tag"}};
  for (const auto& c : cases) {
    Filter f;
    if (!c.tag.empty()) f.tag_id = tags[c.tag];
    f.kinds = c.kinds;
    f.hotkey_only = c.hotkey;
    f.keyword = c.keyword;
    uint32_t total = 0;
    SCOPED_TRACE(c.tag + " kw=" + c.keyword.value_or("-"));
    EXPECT_EQ(run(f, &total), c.expected);
    EXPECT_EQ(total, c.expected.size());
  }
}

// Keywords match as plain text. Case is ignored for letters such as Ä, but ß does not become SS.
// Quotes, wildcards and search operators match only where those characters really occur.
TEST_F(Filters, KeywordsMatchLiterallyAndIgnoreCase) {
  struct Case {
    std::string keyword;
    std::set<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"hello", {"text", "html"}},
      {"HELLO", {"text", "html"}},
      {"o W", {"text"}},
      {"lo", {"text", "html"}},
      {"h", {"text", "html", "special"}},
      {"剪贴", {"cjk"}},
      {"管理器", {"cjk"}},
      {"标题", {"cjk"}},
      {"中文标题", {"cjk"}},
      {"板", {"cjk"}},
      {"\"", {"special"}},
      {"\"hi\"", {"special"}},
      {"*", {"special"}},
      {"%", {"special"}},
      {"100%", {"special"}},
      {"_", {"special"}},
      {"_done_", {"special"}},
      {"';--", {"special"}},
      {"' OR 1=1 --", {}},
      {"zzz", {}},
      {"äöü", {"latin"}},
      {"äö", {"latin"}},
      {"STRASSE", {}},
      {"<b>", {"html"}},
      {"\\", {"file", "dir"}},
      {"tar.gz", {"file"}},
      {"a\"b", {}},
      {"NEAR(a b)", {}},
      {"* OR *", {}},
  };
  for (const auto& c : cases) {
    Filter f;
    f.keyword = c.keyword;
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(run(f), c.expected);
  }
}

// A long keyword and a two character one both report all 30 matches on each page, newest first,
// and offset 20 leaves the last 10, ending with the first card inserted.
TEST_F(Filters, KeywordPagesCountAllMatches) {
  for (int i = 0; i < 30; ++i) insertText(db.handle(), "needle " + std::to_string(i));
  for (const char* keyword : {"needle", "dl"}) {
    Filter f;
    f.keyword = keyword;
    auto first = listCards(db.handle(), &f, 20, 0);
    auto second = listCards(db.handle(), &f, 20, 20);
    SCOPED_TRACE(keyword);
    EXPECT_EQ(first.total, 30u);
    EXPECT_EQ(second.total, 30u);
    EXPECT_EQ(first.items.size(), 20u);
    ASSERT_EQ(second.items.size(), 10u);
    EXPECT_EQ(first.items[0].content, "needle 29");  // newest first
    EXPECT_EQ(second.items[9].content, "needle 0");
  }
}

TEST_F(Filters, EditedContentIsSearchedByItsNewText) {
  update_card_without_time(db.handle(), ids["text"].c_str(), "Goodbye Moon", nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  Filter old_text, new_text;
  old_text.keyword = "World";
  new_text.keyword = "goodbye";
  EXPECT_EQ(run(old_text), std::set<std::string>{});
  EXPECT_EQ(run(new_text), std::set<std::string>{"text"});
  // Once the card is removed, it drops out of the search too.
  remove_card_by_id(db.handle(), ids["text"].c_str());
  EXPECT_EQ(run(new_text), std::set<std::string>{});
}

// One and two characters search every card, however old, with exact totals: a common character
// fills its page from the newest cards, a rare pair is found among the oldest, and removed or
// temporary cards are neither listed nor counted.
TEST_F(Filters, ShortKeywordsSearchEveryCardWithExactTotals) {
  auto h = db.handle();
  auto oldest = insertText(h, "Qz oldest");
  for (int i = 0; i < 150; ++i) insertText(h, "filler " + std::to_string(i));
  auto gone = insertText(h, "qz removed");
  mark_card_removed(h, gone.c_str());
  insertText(h, "qz temporary", "text/plain", COMMON_STATUS_TEMPORARY);
  auto newest = insertText(h, "qZ newest");
  struct Case {
    std::string keyword;
    uint32_t offset;
    uint32_t total;
    std::vector<std::string> page;  // contents, in list order
  };
  // "z" also finds the fixture's report.tar.gz. "f" matches only the 150 fillers, and offset 140
  // starts at filler 9. " 1" matches filler 1, fillers 10 to 19 and 100 to 149, which is 61 in
  // all; the fixture's " 100%" makes 62.
  const std::vector<Case> cases = {
      {"qz", 0, 2, {"qZ newest", "Qz oldest"}},
      {"QZ", 1, 2, {"Qz oldest"}},
      {"z", 0, 3, {"qZ newest", "Qz oldest", "C:\\x\\report.tar.gz"}},
      {"f", 0, 150, {"filler 149", "filler 148"}},  // the first two of a page of 20
      {"f", 140, 150, {"filler 9", "filler 8"}},
      {" 1", 0, 62, {"filler 149", "filler 148"}},
      {"xq", 0, 0, {}},
  };
  for (const auto& c : cases) {
    Filter f;
    f.keyword = c.keyword;
    auto page = listCards(h, &f, 20, c.offset);
    SCOPED_TRACE(c.keyword + " at " + std::to_string(c.offset));
    EXPECT_EQ(page.total, c.total);
    std::vector<std::string> got;
    for (size_t i = 0; i < page.items.size() && i < c.page.size(); ++i)
      got.push_back(page.items[i].content);
    EXPECT_EQ(got, c.page);
    // The page holds what is left after the offset, at most 20; for example, "f" at offset 140
    // gives 10.
    EXPECT_EQ(page.items.size(), std::min<size_t>(20, c.total > c.offset ? c.total - c.offset : 0));
  }
  // The index follows edits and removals.
  update_card_without_time(h, newest.c_str(), "edited", nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr);
  remove_card_by_id(h, oldest.c_str());
  Filter f;
  f.keyword = "qz";
  // The newest card no longer reads qz and the oldest is gone; "ed" then finds only "edited",
  // since "qz removed" was removed.
  EXPECT_EQ(listCards(h, &f, 20, 0).total, 0u);
  f.keyword = "ed";
  EXPECT_EQ(listCards(h, &f, 20, 0).total, 1u);
}
