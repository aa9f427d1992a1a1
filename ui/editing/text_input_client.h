// What an input method sends to the focused editable text. The UI instance hands each event to
// the TextInputClient that owns the primary focus node.
#pragma once

#include <string>

namespace velmora::ui {

class FocusNode;

struct ImeEvent {
  enum class Kind { kUpdate, kCommit, kCancel };
  Kind kind = Kind::kUpdate;
  std::string text;  // UTF-8: the text being composed, or the committed text
  // The caret/selection inside `text`, as UTF-16 offsets (as the platform reports them).
  int selection_start = 0, selection_end = 0;
};

class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
  // True when `node` is the focus node this client edits through.
  virtual bool owns_focus_node(const FocusNode& node) const = 0;
  virtual void handle_ime(const ImeEvent& event) = 0;
};

}  // namespace velmora::ui
