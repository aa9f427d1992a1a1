/*
 * Pure edits on a row's list of TagModel. Each function reads the current row and returns a new
 * one, or none when nothing would change, and never modifies its input. step walks the chosen
 * position for the hotkeys. reorder moves a dragged chip and renumbers its neighbours through
 * renumber. withReloaded, without and withMovedIn fold changes made elsewhere into the row. The
 * row is kept highest sort first: withMovedIn restores that order, and withReloaded's insertion
 * point relies on it.
 */
#include "fragment/tag/tag_row_edits.h"

#include <algorithm>

#include "ext/sort_order.h"

namespace velmora::app::TagRowEdits {
namespace {

// Linear search that returns the first match, or -1 when the id is absent.
int indexOf(const std::vector<TagModel>& tags, const std::string& id) {
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].id() == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

const TagModel* step(const std::vector<TagModel>& tags, const std::optional<std::string>& chosenId,
                     bool forward) {
  if (tags.empty()) return nullptr;
  const int n = static_cast<int>(tags.size());
  // No chosen id means the row's first item is chosen: forward goes to the first tag and backward
  // wraps to the last.
  if (!chosenId) return forward ? &tags.front() : &tags.back();
  const int at = indexOf(tags, *chosenId);
  // An unknown id counts as standing before the first tag. Forward gives the first tag; backward
  // gives null, which means the first item.
  if (at < 0) return forward ? &tags.front() : nullptr;
  const int next = forward ? at + 1 : at - 1;
  // Stepping past either end gives null, meaning the first item. Example: with 3 tags and index 2
  // chosen, forward gives 3, which is not below n, so null.
  return next < 0 || next >= n ? nullptr : &tags[static_cast<size_t>(next)];
}

Reorder reorder(const std::vector<TagModel>& tags, int oldIndex, int newIndex) {
  Reorder out{tags, {}};
  const int n = static_cast<int>(tags.size());
  // newIndex may equal n, which means a drop after the last tag. Out-of-range or no-op moves
  // return the row unchanged with no sort changes.
  if (oldIndex < 0 || oldIndex >= n || newIndex < 0 || newIndex > n || oldIndex == newIndex)
    return out;
  const int low = std::min(oldIndex, newIndex);
  // Read before the move: the sort standing at the lower index becomes the top of the renumbered
  // range.
  const int64_t first = tags[static_cast<size_t>(low)].sort();
  const bool right = newIndex > oldIndex;
  // newIndex counts positions before the tag is taken out, so a move to the right inserts one slot
  // earlier. Example: moving index 1 to 3 in [A,B,C,D] erases B to give [A,C,D], then inserts at 2
  // to give [A,C,B,D].
  const int insertAt = right ? newIndex - 1 : newIndex;
  TagModel moved = out.tags[static_cast<size_t>(oldIndex)];
  out.tags.erase(out.tags.begin() + oldIndex);
  out.tags.insert(out.tags.begin() + insertAt, std::move(moved));
  // The range ends at the moved tag's farther end. Moving right, that is its new slot, newIndex-1;
  // moving left, it is oldIndex, where the last shifted neighbour now stands.
  const int high = right ? newIndex - 1 : oldIndex;
  std::vector<int64_t> sorts;
  for (const TagModel& tag : out.tags) sorts.push_back(tag.sort());
  // Each change returned by renumber is applied to the row copy and recorded as an id/sort pair.
  // Example from the reorder test: sorts 50,40,30,20 with a move from 0 to 3 give low 0, high 2
  // and first 50, and the stored sorts become 50,49,48 with 20 kept.
  for (const SortChange& change :
       renumber(sorts, static_cast<size_t>(low), static_cast<size_t>(high), first)) {
    TagModel& tag = out.tags[change.index];
    tag = tag.copy({.sort = change.sort});
    out.sorts.emplace_back(tag.id(), change.sort);
  }
  return out;
}

std::optional<std::vector<TagModel>> withReloaded(const std::vector<TagModel>& tags,
                                                  const TagModel& loaded,
                                                  const std::optional<std::string>& rowParent) {
  // A tag whose parent is not this row's parent gives none, so the row stays as it is.
  if (loaded.parentId() != rowParent) return std::nullopt;
  std::vector<TagModel> out = tags;
  const int at = indexOf(out, loaded.id());
  if (at >= 0) {
    // A later createTime is treated as a newly made tag and moved to the front. Otherwise the held
    // tag is replaced where it stands, even if its sort changed.
    if (loaded.createTime() > out[static_cast<size_t>(at)].createTime()) {
      out.erase(out.begin() + at);
      out.insert(out.begin(), loaded);
    } else {
      out[static_cast<size_t>(at)] = loaded;
    }
    return out;
  }
  size_t insertAt = 0;
  // The whole row is scanned, so insertAt ends just after the last tag with a higher sort.
  // Example: sorts 50,40,30 and a loaded 35 give insertAt 2, so the row becomes 50,40,35,30. A tag
  // with an equal sort goes before the held one.
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].sort() > loaded.sort()) insertAt = i + 1;
  }
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), loaded);
  return out;
}

std::optional<std::vector<TagModel>> without(const std::vector<TagModel>& tags,
                                             const std::vector<std::string>& ids) {
  std::vector<TagModel> out;
  for (const TagModel& tag : tags) {
    if (std::find(ids.begin(), ids.end(), tag.id()) == ids.end()) out.push_back(tag);
  }
  // Equal sizes mean none of the ids was held.
  if (out.size() == tags.size()) return std::nullopt;
  return out;
}

std::vector<TagModel> withMovedIn(const std::vector<TagModel>& tags,
                                  const std::vector<TagModel>& moved) {
  std::vector<TagModel> out = tags;
  for (const TagModel& tag : moved) {
    // Tags already held, matched by id, keep their held copy and are not added twice.
    if (indexOf(out, tag.id()) < 0) out.push_back(tag);
  }
  // stable_sort keeps the held order among equal sorts.
  std::stable_sort(out.begin(), out.end(),
                   [](const TagModel& a, const TagModel& b) { return a.sort() > b.sort(); });
  return out;
}

}  // namespace velmora::app::TagRowEdits
