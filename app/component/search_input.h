#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/ordered_set.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The search control at the start of the panel's app bar: collapsed a search button, expanded a
// rounded field for the search text with a filter button and one chip per chosen card kind
// inside it and a clear button at its end. The home page opens it by changing `request`
// (positive: open; negative: open with an empty field and no kinds).
class SearchInput : public ui::StatefulWidget {
 public:
  struct Args {
    // The field's text after every edit; none when the field became empty.
    std::function<void(std::optional<std::string>)> onKeyword;
    // The filter texts of the chosen kinds, in the order chosen, after every change made here.
    std::function<void(const OrderedSet&)> onFilter;
    int request = 0;
    ui::Key key;
  };
  explicit SearchInput(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  static constexpr std::int64_t kResizeUs = 200'000;
};

}  // namespace velmora::app
