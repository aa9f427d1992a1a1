#pragma once

#include "hook/data_bridge.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// Puts a UI instance's data bridge above its pages, so that the page-level hooks of every
// component below find the instance's channels and storage binding.
class DataBridgeScope : public ui::InheritedWidget {
 public:
  DataBridgeScope(DataBridge& bridge, ui::WidgetPtr child, ui::Key key = {})
      : InheritedWidget(std::move(key), std::move(child)), bridge_(&bridge) {}

  DataBridge& bridge() const { return *bridge_; }
  bool update_should_notify(const ui::InheritedWidget& old) const override {
    return static_cast<const DataBridgeScope&>(old).bridge_ != bridge_;
  }

  // The bridge above `context`; throws UiError naming the missing scope when there is none.
  static DataBridge& of(const ui::BuildContext& context);

 private:
  DataBridge* bridge_;
};

}  // namespace velmora::app
