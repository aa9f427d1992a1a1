// Rows copied out of the database, and the C records built over them for one callback. The rows
// own every text and byte the records point to, so nothing of SQLite stays open during a callback.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmora/common.h"

namespace velmora::common {

struct CardRow {
  int64_t rowid = 0;
  std::string id;
  std::optional<std::string> app_id;
  std::string content;
  std::string format;
  std::optional<std::string> data;  // payload bytes
  std::optional<std::string> hotkey;
  std::optional<std::string> description;
  std::optional<std::string> extra_text;
  std::optional<std::string> source_url;
  uint32_t color = 0;
  int32_t sort = 0;
  int32_t status = 0;
  std::string create_time;
  std::optional<std::string> update_time;
  std::optional<std::string> notify_time;
};

struct TagRow {
  int64_t rowid = 0;
  std::string id;
  std::string name;
  std::optional<std::string> extra_text;
  std::optional<std::string> parent_id;
  uint32_t color = 0;
  int32_t sort = 0;
  int32_t status = 0;
  std::string create_time;
  std::optional<std::string> update_time;
};

struct AppRow {
  int64_t rowid = 0;
  std::string id;
  std::string name;
  std::optional<std::string> path;
  std::optional<std::string> icon;
  int32_t status = 0;
  std::string create_time;
  std::optional<std::string> update_time;
};

// A page of rows and the number of matches before paging.
template <typename Row>
struct Page {
  std::vector<Row> rows;
  uint32_t total = 0;
};

class CardRecords {
 public:
  explicit CardRecords(std::vector<CardRow> rows);
  CardRecords(const CardRecords&) = delete;
  CardRecords& operator=(const CardRecords&) = delete;
  const CardRecord* data() const { return records_.empty() ? nullptr : records_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(records_.size()); }

 private:
  std::vector<CardRow> rows_;
  std::vector<RawData> raws_;
  std::vector<CardRecord> records_;
};

class TagRecords {
 public:
  explicit TagRecords(std::vector<TagRow> rows);
  TagRecords(const TagRecords&) = delete;
  TagRecords& operator=(const TagRecords&) = delete;
  const TagRecord* data() const { return records_.empty() ? nullptr : records_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(records_.size()); }

 private:
  std::vector<TagRow> rows_;
  std::vector<TagRecord> records_;
};

class AppRecords {
 public:
  explicit AppRecords(std::vector<AppRow> rows);
  AppRecords(const AppRecords&) = delete;
  AppRecords& operator=(const AppRecords&) = delete;
  const AppRecord* data() const { return records_.empty() ? nullptr : records_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(records_.size()); }

 private:
  std::vector<AppRow> rows_;
  std::vector<RawData> raws_;
  std::vector<AppRecord> records_;
};

// A tag with the ids of the cards (among those asked) that carry it.
struct TagGroup {
  TagRow tag;
  std::vector<std::string> card_ids;
};

class TagAssociations {
 public:
  explicit TagAssociations(std::vector<TagGroup> groups);
  TagAssociations(const TagAssociations&) = delete;
  TagAssociations& operator=(const TagAssociations&) = delete;
  const TagAssociation* data() const { return records_.empty() ? nullptr : records_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(records_.size()); }

 private:
  std::vector<TagGroup> groups_;
  std::vector<std::vector<const char*>> ids_;
  std::vector<TagAssociation> records_;
};

}  // namespace velmora::common
