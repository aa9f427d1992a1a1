/*
 * Builds immutable TagModel values from library TagRecords and derives altered copies; each one
 * goes through a TagFields bundle handed to the constructor.
 */
#include "model/tag_model.h"

#include "ffi/ptr_str.h"

namespace velmora::app {

TagModel TagModel::fromRecord(const TagRecord& r) {
  TagFields f;
  f.id = PtrStr::nonNullString(r.id);
  f.name = PtrStr::nonNullString(r.name);
  f.extraText = PtrStr::asString(r.extra_text);
  f.parentId = PtrStr::asString(r.parent_id);
  f.color = ArgbColor{r.color};
  f.sort = r.sort;
  f.status = r.status;
  f.createTime = PtrStr::nonNullUtcDateTime(r.create_time);
  f.updateTime = PtrStr::asUtcDataTime(r.update_time);
  return TagModel(std::move(f));
}

TagModel TagModel::copy(const TagChanges& c) const {
  // Starts from every current field, so fields the changes cannot name, such as id and createTime,
  // carry over unchanged.
  TagFields f = f_;
  if (c.color) f.color = *c.color;
  if (c.name) f.name = *c.name;
  if (c.sort) f.sort = *c.sort;
  return TagModel(std::move(f));
}

}  // namespace velmora::app
