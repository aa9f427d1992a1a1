/*
 * Wraps the common library's tag calls. Each builds its native arguments, passes a callback that
 * turns each TagRecord into a TagModel, calls rethrow after the native call returns, and then
 * reduces the call's integer result. Writes report success through stored; the id lookup returns
 * the raw result instead.
 */
#include "fragment/tag/db_ext.h"

#include "ffi/native_args.h"
#include "ffi/record_callback.h"

namespace velmora::app::LibraryTagExt {
namespace {

using S = CommonSymbol;

// Success needs a result and a positive one; no result, zero or a negative count all mean nothing
// was stored.
bool stored(const std::optional<int32_t>& result) {
  return result && *result > 0;
}

// A tag whose status has this value gets its status set back to 0 after an update.
constexpr int64_t kSyncedStatus = 127;

}  // namespace

ListModel<TagModel> loadTag(CommonLibrary& lib, const std::optional<std::string>& parentId) {
  NativeArgs args;
  // When the callback never runs, no list is kept and an empty list is returned.
  std::optional<ListModel<TagModel>> kept;
  ListCallback<TagRecord> callback([&](std::span<const TagRecord> records, uint32_t total) {
    std::vector<TagModel> tags;
    tags.reserve(records.size());
    for (const TagRecord& r : records) tags.push_back(TagModel::fromRecord(r));
    // Each callback call replaces the kept list, so only the last batch and its total remain.
    kept.emplace(0, 0, total, std::move(tags));
  });
  // A parent id lists that tag's children; without one, the root tags are listed.
  if (parentId) {
    lib.callOnDatabase<S::list_tag>(args.optionalText(parentId), 0u, 0u, nullptr,
                                    callback.context(), &ListCallback<TagRecord>::invoke);
  } else {
    lib.callOnDatabase<S::list_root_tag>(0u, 0u, nullptr, callback.context(),
                                         &ListCallback<TagRecord>::invoke);
  }
  // rethrow is called after the native call and before the kept list is used.
  callback.rethrow();
  return kept ? std::move(*kept) : ListModel<TagModel>::empty();
}

int32_t loadTagByIds(CommonLibrary& lib, const OrderedSet& tagIds, const TagModelHandler& onTag) {
  NativeArgs args;
  ListCallback<TagRecord> callback([&](std::span<const TagRecord> records, uint32_t) {
    for (const TagRecord& r : records) onTag(TagModel::fromRecord(r));
  });
  const auto result = lib.callOnDatabase<S::list_tag_by_ids>(
      args.texts(tagIds.items()), static_cast<uint32_t>(tagIds.size()), callback.context(),
      &ListCallback<TagRecord>::invoke);
  callback.rethrow();
  // A call that gives no result is reported as kCommonSymbolMissing instead of a count.
  return result.value_or(kCommonSymbolMissing);
}

bool createTag(CommonLibrary& lib, ArgbColor color, const TagModelHandler& onTag,
               const std::string& name, const std::optional<std::string>& parentId) {
  NativeArgs args;
  RecordCallback<TagRecord> callback([&](const TagRecord& r) {
    // The record is passed on only when a handler was given.
    if (onTag) onTag(TagModel::fromRecord(r));
  });
  const auto result = lib.callOnDatabase<S::insert_tag>(
      args.text(name), nullptr, color.storedValue(), args.optionalText(parentId), nullptr, nullptr,
      callback.context(), &RecordCallback<TagRecord>::invoke);
  callback.rethrow();
  return stored(result);
}

bool updateTag(CommonLibrary& lib, const TagModel& tag) {
  NativeArgs args;
  const char* id = args.text(tag.id());
  const bool saved = stored(lib.callOnDatabase<S::update_tag>(
      id, args.text(tag.name()), nullptr, args.unsignedCell(tag.color().storedValue()), nullptr));
  // A tag without that status returns the update's result alone.
  if (tag.status() != kSyncedStatus) return saved;
  // The status reset runs even when the update failed, and the result is true only when both calls
  // stored something.
  const bool reset = stored(lib.callOnDatabase<S::change_tag_status>(id, 0));
  return saved && reset;
}

bool markTagRemoved(CommonLibrary& lib, const TagModel& tag) {
  NativeArgs args;
  return stored(lib.callOnDatabase<S::mark_tag_removed>(args.text(tag.id())));
}

bool sortTag(CommonLibrary& lib, const std::vector<std::pair<std::string, int32_t>>& sorts) {
  NativeArgs args;
  std::vector<std::string> ids;
  std::vector<int32_t> positions;
  // The ids and positions are split into two parallel lists in the same order, with the count
  // taken from the ids; an empty input passes a count of 0.
  for (const auto& [id, sort] : sorts) {
    ids.push_back(id);
    positions.push_back(sort);
  }
  return stored(lib.callOnDatabase<S::update_tag_sort>(args.texts(ids), args.cells(positions),
                                                       static_cast<uint32_t>(ids.size())));
}

}  // namespace velmora::app::LibraryTagExt
