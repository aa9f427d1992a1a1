#pragma once

#include <functional>
#include <optional>

#include "model/tag_model.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The inline editor of a tag row, for a new tag and for a rename: a chosen-looking chip with the
// tag's colour dot and a borderless field as wide as its text. It takes the focus when shown and
// reports once the user is done: Enter reports the tag named by the text (none for an empty
// text) after emptying the field; leaving the field reports a renamed copy, or none when the
// text is empty or still the tag's name.
class TagEditItem : public ui::StatefulWidget {
 public:
  using Report = std::function<void(std::optional<TagModel> tag)>;
  struct Args {
    TagModel tag;
    Report onReport;
    ui::Key key;
  };
  explicit TagEditItem(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app
