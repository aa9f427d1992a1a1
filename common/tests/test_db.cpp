#include "test_db.h"

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>

#include "velmora/common.h"

std::filesystem::path makeTempFolder() {
  std::random_device random;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto folder =
        base / ("velmora-common-" + std::to_string(random()) + "-" + std::to_string(attempt));
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("no temporary folder");
}

TestDb::TestDb() : folder_(makeTempFolder()), path_((folder_ / "pasteboard.db").string()) {
  handle_ = open_database(path_.c_str());
  if (handle_ == 0) throw std::runtime_error("open_database failed for " + path_);
}

TestDb::~TestDb() {
  close();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TestDb::close() {
  if (handle_) close_database(handle_);
  handle_ = 0;
}

namespace {

std::optional<std::string> opt(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

void collectCards(const CardRecord* records, uint32_t count, uint32_t total, void* context) {
  auto* out = static_cast<Listed<Card>*>(context);
  out->calls++;
  out->total = total;
  for (uint32_t i = 0; i < count; ++i) out->items.push_back(copyCard(records[i]));
}

void collectTags(const TagRecord* records, uint32_t count, uint32_t total, void* context) {
  auto* out = static_cast<Listed<Tag>*>(context);
  out->calls++;
  out->total = total;
  for (uint32_t i = 0; i < count; ++i) out->items.push_back(copyTag(records[i]));
}

void keepId(const CardRecord* record, void* context) {
  *static_cast<std::string*>(context) = record->id;
}

}  // namespace

Card copyCard(const CardRecord& r) {
  Card c;
  c.id = r.id;
  c.app_id = opt(r.app_id);
  c.content = r.content;
  c.format = r.format;
  if (r.data && r.data->data)
    c.data = std::string(reinterpret_cast<const char*>(r.data->data), r.data->length);
  c.hotkey = opt(r.hotkey);
  c.description = opt(r.description);
  c.source_url = opt(r.source_url);
  c.color = r.color;
  c.sort = r.sort;
  c.status = r.status;
  c.create_time = r.create_time;
  c.update_time = opt(r.update_time);
  c.notify_time = opt(r.notify_time);
  return c;
}

Tag copyTag(const TagRecord& r) {
  Tag t;
  t.id = r.id;
  t.name = r.name;
  t.parent_id = opt(r.parent_id);
  t.color = r.color;
  t.sort = r.sort;
  t.status = r.status;
  return t;
}

Listed<Card> listCards(uint64_t db, const Filter* filter, uint32_t limit, uint32_t offset) {
  Listed<Card> out;
  CardListParam param{};
  StringList kinds{};
  std::vector<const char*> kind_ptrs;
  uint32_t one = 1;
  if (filter) {
    if (filter->tag_id) param.tag_id = filter->tag_id->c_str();
    if (filter->keyword) param.keyword = filter->keyword->c_str();
    if (filter->kinds) {
      for (const auto& k : *filter->kinds) kind_ptrs.push_back(k.c_str());
      kinds.items = kind_ptrs.data();
      kinds.count = static_cast<uint32_t>(kind_ptrs.size());
      param.kinds = &kinds;
    }
    if (filter->hotkey_only) param.hotkey_only = &one;
  }
  out.result = list_card(db, filter ? &param : nullptr, limit, offset, &out, collectCards);
  return out;
}

Listed<Card> listCardsByStatus(uint64_t db, int32_t status, uint32_t limit, uint32_t offset) {
  Listed<Card> out;
  out.result = list_card_by_status(db, status, limit, offset, &out, collectCards);
  return out;
}

Listed<Tag> listRootTags(uint64_t db) {
  Listed<Tag> out;
  out.result = list_root_tag(db, 0, 0, nullptr, &out, collectTags);
  return out;
}

Listed<Tag> listTags(uint64_t db, const char* parent) {
  Listed<Tag> out;
  out.result = list_tag(db, parent, 0, 0, nullptr, &out, collectTags);
  return out;
}

std::optional<Card> cardById(uint64_t db, const std::string& id, int32_t* result) {
  std::optional<Card> card;
  int32_t rc = card_by_id(db, id.c_str(), nullptr, &card, [](const CardRecord* r, void* ctx) {
    *static_cast<std::optional<Card>*>(ctx) = copyCard(*r);
  });
  if (result) *result = rc;
  return card;
}

std::optional<Tag> tagById(uint64_t db, const std::string& id) {
  std::optional<Tag> tag;
  tag_by_id(db, id.c_str(), &tag, [](const TagRecord* r, void* ctx) {
    *static_cast<std::optional<Tag>*>(ctx) = copyTag(*r);
  });
  return tag;
}

std::string insertText(uint64_t db, const std::string& content, const std::string& format,
                       std::optional<int32_t> status, std::optional<int32_t> sort,
                       const char* app_name) {
  std::string id;
  int32_t rc =
      insert_card(db, content.c_str(), format.c_str(), nullptr, nullptr, app_name, nullptr, nullptr,
                  status ? &*status : nullptr, sort ? &*sort : nullptr, &id, keepId);
  return rc > 0 ? id : std::string();
}

std::string insertTag(uint64_t db, const std::string& name, const char* parent) {
  std::string id;
  int32_t rc =
      insert_tag(db, name.c_str(), nullptr, 0xFF2196F3, parent, nullptr, nullptr, &id,
                 [](const TagRecord* r, void* ctx) { *static_cast<std::string*>(ctx) = r->id; });
  return rc > 0 ? id : std::string();
}
