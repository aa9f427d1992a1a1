// Undo and redo of a field's edits. A run of typing (or of deleting) with the caret moving along
// with it is one step; a paste, a cut, an IME commit, a caret moved elsewhere or a change of
// kind starts a new step.
#pragma once

#include <optional>
#include <vector>

#include "ui/editing/text_editing_value.h"

namespace velmora::ui {

enum class EditKind { kTyping, kDeleting, kOther };

class UndoHistory {
 public:
  static constexpr std::size_t kMaxSteps = 100;

  // Forgets everything; `v` is the value undo returns to.
  void reset(const TextEditingValue& v);
  // Records `v`, the value after an edit of `kind`.
  void record(const TextEditingValue& v, EditKind kind);
  // The caret moved without an edit: the next typing starts a new step.
  void break_run() { run_ = false; }

  std::optional<TextEditingValue> undo();
  std::optional<TextEditingValue> redo();
  bool can_undo() const { return pos_ > 0; }
  bool can_redo() const { return pos_ + 1 < steps_.size(); }

 private:
  std::vector<TextEditingValue> steps_{TextEditingValue{}};
  std::size_t pos_ = 0;
  EditKind last_ = EditKind::kOther;
  bool run_ = false;
};

}  // namespace velmora::ui
