// Holds the value of an editable text and tells listeners when it changes. Pages set the text
// from code with set_text; the field writes what the user does with set_value.
#pragma once

#include <memory>
#include <string>

#include "ui/editing/text_editing_value.h"
#include "ui/foundation/listenable.h"

namespace velmora::ui {

class TextEditingController : public ChangeNotifier {
 public:
  explicit TextEditingController(std::string text = {});

  const TextEditingValue& value() const { return value_; }
  // Notifies when the value differs; the value is clamped to the text first.
  void set_value(TextEditingValue v);

  const std::string& text() const { return value_.text; }
  // Replaces the text and ends any composition. The selection stays where it still fits in the
  // new text; a selection reaching past the new end becomes a caret at the end.
  void set_text(std::string text);
  const TextSelection& selection() const { return value_.selection; }
  void set_selection(TextSelection s);
  void clear() { set_text({}); }
  // Expires when the controller is destroyed (for fields that may outlive it).
  std::weak_ptr<void> liveness() const { return token_; }

 private:
  TextEditingValue value_;
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace velmora::ui
