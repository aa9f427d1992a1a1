/*
 * Keeps a list of values with pos_ on the current one. record overwrites the current step or
 * appends after it, dropping any redo steps; undo and redo only move pos_.
 */
#include "ui/editing/undo_history.h"

namespace velmora::ui {

void UndoHistory::reset(const TextEditingValue& v) {
  steps_.assign(1, v);
  pos_ = 0;
  run_ = false;
}

void UndoHistory::record(const TextEditingValue& in, EditKind kind) {
  TextEditingValue v = in;
  v.composing = TextRange::empty();
  // A selection-only change updates the current step in place and ends the run, so the next typing
  // starts a new step.
  if (v.text == steps_[pos_].text) {
    steps_[pos_].selection = v.selection;
    run_ = false;
    return;
  }
  steps_.resize(pos_ + 1);
  // pos_ > 0 keeps the initial value from being overwritten by a run.
  const bool coalesce = run_ && kind == last_ && kind != EditKind::kOther && pos_ > 0;
  if (coalesce) {
    steps_[pos_] = v;
  } else {
    steps_.push_back(v);
    ++pos_;
    // Past kMaxSteps the oldest step is dropped and pos_ shifts with it, so undo can no longer
    // reach the reset value.
    if (steps_.size() > kMaxSteps) {
      steps_.erase(steps_.begin());
      --pos_;
    }
  }
  last_ = kind;
  run_ = kind != EditKind::kOther;
}

std::optional<TextEditingValue> UndoHistory::undo() {
  run_ = false;
  if (pos_ == 0) return std::nullopt;
  return steps_[--pos_];
}

std::optional<TextEditingValue> UndoHistory::redo() {
  run_ = false;
  if (pos_ + 1 >= steps_.size()) return std::nullopt;
  return steps_[++pos_];
}

}  // namespace velmora::ui
