/*
 * Builds arrays of C records for a callback over rows the object owns. Each constructor first
 * moves the rows into a member. It then fills one record per row with pointers into those stored
 * strings, and points blobs at RawData entries kept in a parallel vector. No vector is resized
 * after construction, so the pointers stay valid for the object's lifetime. Copying is deleted,
 * which also leaves the objects unmovable, so no record can point into a stale object.
 */
#include "records.h"

namespace velmora::common {

namespace {

// An absent optional becomes a null pointer, which the C records use for a missing value.
const char* text(const std::optional<std::string>& value) {
  return value ? value->c_str() : nullptr;
}

RawData raw(const std::string& bytes) {
  auto length = static_cast<uint32_t>(bytes.size());
  return RawData{reinterpret_cast<const uint8_t*>(bytes.data()), length, length};
}

TagRecord tagRecord(const TagRow& row) {
  TagRecord r{};
  r.id = row.id.c_str();
  r.name = row.name.c_str();
  r.extra_text = text(row.extra_text);
  r.parent_id = text(row.parent_id);
  r.color = row.color;
  r.sort = row.sort;
  r.status = row.status;
  r.create_time = row.create_time.c_str();
  r.update_time = text(row.update_time);
  return r;
}

}  // namespace

// Records must point into rows_, not into the parameter, which has already been moved from.
CardRecords::CardRecords(std::vector<CardRow> rows) : rows_(std::move(rows)) {
  raws_.reserve(rows_.size());
  records_.reserve(rows_.size());
  for (const auto& row : rows_) {
    CardRecord r{};
    r.id = row.id.c_str();
    r.app_id = text(row.app_id);
    r.content = row.content.c_str();
    r.format = row.format.c_str();
    // Without a payload no RawData is added, and r.data stays null from the value-initialization
    // above.
    if (row.data) {
      raws_.push_back(raw(*row.data));
      r.data = &raws_.back();  // no reallocation: reserved above
    }
    r.hotkey = text(row.hotkey);
    r.description = text(row.description);
    r.extra_text = text(row.extra_text);
    r.source_url = text(row.source_url);
    r.color = row.color;
    r.sort = row.sort;
    r.status = row.status;
    r.content_bytes = static_cast<uint32_t>(row.content.size());
    r.create_time = row.create_time.c_str();
    r.update_time = text(row.update_time);
    r.notify_time = text(row.notify_time);
    records_.push_back(r);
  }
}

TagRecords::TagRecords(std::vector<TagRow> rows) : rows_(std::move(rows)) {
  records_.reserve(rows_.size());
  for (const auto& row : rows_) records_.push_back(tagRecord(row));
}

AppRecords::AppRecords(std::vector<AppRow> rows) : rows_(std::move(rows)) {
  raws_.reserve(rows_.size());
  records_.reserve(rows_.size());
  for (const auto& row : rows_) {
    AppRecord r{};
    r.id = row.id.c_str();
    r.name = row.name.c_str();
    r.path = text(row.path);
    if (row.icon) {
      raws_.push_back(raw(*row.icon));
      r.icon = &raws_.back();
    }
    r.status = row.status;
    r.create_time = row.create_time.c_str();
    r.update_time = text(row.update_time);
    records_.push_back(r);
  }
}

TagAssociations::TagAssociations(std::vector<TagGroup> groups) : groups_(std::move(groups)) {
  ids_.reserve(groups_.size());
  records_.reserve(groups_.size());
  for (const auto& group : groups_) {
    auto& ids = ids_.emplace_back();
    for (const auto& id : group.card_ids) ids.push_back(id.c_str());
    TagAssociation a{};
    a.tag = tagRecord(group.tag);
    // A tag with no card ids gets a null array and a count of 0; ids is complete before its data()
    // is taken.
    a.card_ids = ids.empty() ? nullptr : ids.data();
    a.card_count = static_cast<uint32_t>(ids.size());
    records_.push_back(a);
  }
}

}  // namespace velmora::common
