// The list edits of a tag row, kept apart from the view so that each rule can be checked on its
// own: which tag the next/previous keys choose, how a dragged chip renumbers its neighbours, and
// how a reloaded, moved or vanished tag changes the row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/tag_model.h"

namespace velmora::app::TagRowEdits {

// The tag the next (forward) or previous key chooses from `chosenId`; null chooses the row's
// first item. A chosen id that the row does not hold counts as standing before the first tag.
// The row must hold at least one tag.
const TagModel* step(const std::vector<TagModel>& tags, const std::optional<std::string>& chosenId,
                     bool forward);

struct Reorder {
  std::vector<TagModel> tags;                          // the row in its new order
  std::vector<std::pair<std::string, int32_t>> sorts;  // the renumbered tags, in row order
};

// Moves the tag at `oldIndex` to `newIndex` (counted before it was taken out) and gives the tags
// from the lower index to the moved tag's farther end descending sorts from the sort that stood
// at the lower index.
Reorder reorder(const std::vector<TagModel>& tags, int oldIndex, int newIndex);

// A tag reloaded after a data-changed notice, in a row that lists the tags of `rowParent`: it
// replaces the held one in place (or moves to the start when it was created later than the held
// one), or is inserted after the last tag with a higher sort. None when it belongs elsewhere.
std::optional<std::vector<TagModel>> withReloaded(const std::vector<TagModel>& tags,
                                                  const TagModel& loaded,
                                                  const std::optional<std::string>& rowParent);

// The row without the tags whose ids are given; none when it held none of them.
std::optional<std::vector<TagModel>> without(const std::vector<TagModel>& tags,
                                             const std::vector<std::string>& ids);

// The row with the tags it did not hold yet, ordered by sort, highest first.
std::vector<TagModel> withMovedIn(const std::vector<TagModel>& tags,
                                  const std::vector<TagModel>& moved);

}  // namespace velmora::app::TagRowEdits
