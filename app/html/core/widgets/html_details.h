// A details element: a summary that opens and closes the contents when tapped, with a
// disclosure marker that shows which.
#pragma once

#include <functional>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class HtmlDetails : public ui::StatefulWidget {
 public:
  struct Args {
    ui::WidgetPtr child;  // the summary stacked over the contents
    bool open = false;    // the initial state
    ui::Key key;
  };
  explicit HtmlDetails(Args a) : StatefulWidget(std::move(a.key)), child(a.child), open(a.open) {}
  ui::WidgetPtr child;
  bool open;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

// What a details shares with its descendants.
class HtmlDetailsScope : public ui::InheritedWidget {
 public:
  HtmlDetailsScope(bool isOpen, std::function<void(bool)> setOpen, ui::WidgetPtr child)
      : InheritedWidget({}, std::move(child)), isOpen(isOpen), setOpen(std::move(setOpen)) {}
  bool isOpen;
  std::function<void(bool)> setOpen;
  bool update_should_notify(const InheritedWidget& old) const override {
    return static_cast<const HtmlDetailsScope&>(old).isOpen != isOpen;
  }
};

// The summary: a tap toggles the enclosing details.
class HtmlSummary : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit HtmlSummary(Args a) : StatelessWidget(std::move(a.key)), child(a.child) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The contents: shown while the details is open (and when there is no details above).
class HtmlDetailsContents : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit HtmlDetailsContents(Args a) : StatelessWidget(std::move(a.key)), child(a.child) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The disclosure triangle: pointing down while open, right while closed.
class HtmlDetailsMarker : public ui::StatelessWidget {
 public:
  struct Args {
    ui::TextStyle style;
    ui::Key key;
  };
  explicit HtmlDetailsMarker(Args a) : StatelessWidget(std::move(a.key)), style(a.style) {}
  ui::TextStyle style;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace velmora::html
