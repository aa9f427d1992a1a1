#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::app {

// A tag row as its controller reaches it: it takes tags moved under a parent in (when it lists
// that parent's tags) or out (when it lists another parent's).
class TagMoveReceiver {
 public:
  virtual ~TagMoveReceiver() = default;
  virtual void requestMove(std::vector<std::string> tagIds,
                           std::optional<std::string> parentId) = 0;
};

// Links the home page to its sub-tag row, so that a tag moved in the root row shows up in (or
// leaves) the open sub-tag row at once.
class TagListController {
 public:
  TagListController() = default;
  TagListController(const TagListController&) = delete;
  TagListController& operator=(const TagListController&) = delete;

  // Hands the move to every registered row; an empty list does nothing.
  void updateTags(const std::vector<std::string>& tagIds,
                  const std::optional<std::string>& parentId);

  // For the rows.
  void attach(TagMoveReceiver& row);
  void detach(TagMoveReceiver& row);
  size_t rowCount() const { return rows_.size(); }

 private:
  std::vector<TagMoveReceiver*> rows_;
};

}  // namespace velmora::app
