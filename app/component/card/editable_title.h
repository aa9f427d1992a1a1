#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// A card title edited in place: a borderless single-line field as wide as its text. Enter or
// leaving the field submits the text; Escape cancels (onSubmit with none) and goes on to the
// enclosing views. One edit ends once: after a submit or a cancel, later focus changes submit
// nothing until a new text is given.
class EditableTitle : public ui::StatefulWidget {
 public:
  struct Args {
    ui::TextStyle style;
    std::optional<std::string> text;  // the current title
    std::string hint;                 // shown while the field is empty
    std::function<void(std::optional<std::string>)> onSubmit;
    ui::Key key;
  };
  explicit EditableTitle(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app
