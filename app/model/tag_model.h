/*
 * Declares a tag's plain field bundle, the optional edits a copy may apply, and the read-only
 * model that wraps the bundle. TagModel is built from a TagFields, directly or through fromRecord,
 * and offers no setters; edits go through copy with a TagChanges, which can replace only color,
 * name and sort. Equality compares every field, times included.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ext/date_time.h"
#include "model/argb_color.h"
#include "velmora/common.h"

namespace velmora::app {

struct TagFields {
  std::string id;
  std::string name;
  std::optional<std::string> extraText;
  std::optional<std::string> parentId;  // none for a root tag
  ArgbColor color;
  int64_t sort = 0;
  int64_t status = 0;
  DateTime createTime{};
  std::optional<DateTime> updateTime;

  friend bool operator==(const TagFields&, const TagFields&) = default;
};

// An empty optional keeps the current value and a set one replaces it, so copy() with no argument
// yields a model equal to the original.
struct TagChanges {
  std::optional<ArgbColor> color;
  std::optional<std::string> name;
  std::optional<int64_t> sort;
};

// A coloured category of cards; root tags have no parent, sub-tags a root tag as parent.
class TagModel {
 public:
  explicit TagModel(TagFields fields) : f_(std::move(fields)) {}
  static TagModel fromRecord(const TagRecord& record);
  TagModel copy(const TagChanges& changes = {}) const;

  const std::string& id() const { return f_.id; }
  const std::string& name() const { return f_.name; }
  const std::optional<std::string>& extraText() const { return f_.extraText; }
  const std::optional<std::string>& parentId() const { return f_.parentId; }
  ArgbColor color() const { return f_.color; }
  int64_t sort() const { return f_.sort; }
  int64_t status() const { return f_.status; }
  DateTime createTime() const { return f_.createTime; }
  const std::optional<DateTime>& updateTime() const { return f_.updateTime; }
  const TagFields& fields() const { return f_; }

  friend bool operator==(const TagModel&, const TagModel&) = default;

 private:
  TagFields f_;
};

}  // namespace velmora::app
