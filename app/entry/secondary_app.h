#pragma once

#include <functional>
#include <optional>
#include <string>

#include "entry/secondary_route.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// What each secondary page is built from: its record id when the route names one. A page that is
// not given shows as an empty box.
struct SecondaryPages {
  using Builder = std::function<ui::WidgetPtr(const std::optional<std::string>& id)>;
  Builder preference, editor, preview, about, guide, createCard;
};

// The programs' pages, as far as the program has them.
SecondaryPages defaultSecondaryPages();

// The root of a secondary window: the page its route names, inside the shared root settings.
// On the window's "close" event the whole view becomes an empty box (the host destroys the
// window a moment later). Needs a DataBridgeScope above it.
class SecondaryApp : public ui::StatefulWidget {
 public:
  struct Args {
    std::string route;  // the entry argument after "window://"
    SecondaryPages pages = defaultSecondaryPages();
    ui::Key key;
  };
  explicit SecondaryApp(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app
