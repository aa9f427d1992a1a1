// The gallery's text page: a one-line field, a password field and a field of several lines.
// What they hold is kept in a TextPageState, so a program driving the page from outside can read
// it back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::ui::gallery {

struct TextPageState {
  std::string single, password, multi;
  std::string focused;    // label of the focused field, empty when none
  std::string submitted;  // the last text Enter submitted in the one-line field
  // Called after every change (from the UI thread).
  std::function<void()> on_change;

  // "text ..." lines, one per property; line breaks in texts are written as "\n".
  std::string describe() const;
};

WidgetPtr text_page(std::shared_ptr<TextPageState> state);

}  // namespace velmora::ui::gallery
