/*
 * Keeps the rows registered with a controller as raw pointers, each at most once. Rows attach and
 * detach themselves, and updateTags hands each move to the rows registered at that moment.
 */
#include "fragment/tag/tag_list_controller.h"

#include <algorithm>

namespace velmora::app {

void TagListController::updateTags(const std::vector<std::string>& tagIds,
                                   const std::optional<std::string>& parentId) {
  if (tagIds.empty()) return;
  // A row may detach while it handles the move; walk a copy.
  const std::vector<TagMoveReceiver*> rows = rows_;
  for (TagMoveReceiver* row : rows) {
    // Skips a row that an earlier row detached while handling this move.
    if (std::find(rows_.begin(), rows_.end(), row) != rows_.end())
      row->requestMove(tagIds, parentId);
  }
}

void TagListController::attach(TagMoveReceiver& row) {
  // A second attach of the same row adds nothing, so one detach is enough to unregister it.
  if (std::find(rows_.begin(), rows_.end(), &row) == rows_.end()) rows_.push_back(&row);
}

void TagListController::detach(TagMoveReceiver& row) {
  rows_.erase(std::remove(rows_.begin(), rows_.end(), &row), rows_.end());
}

}  // namespace velmora::app
