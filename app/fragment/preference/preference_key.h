#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/window_manager.h"
#include "component/access_key_input.h"
#include "fragment/preference/preference_key_pattern.h"
#include "ui/rendering/box_constraints.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// One labelled row as the hotkey page hands it to the settings screen's row layout.
struct PreferenceKeyRow {
  std::string label;
  ui::WidgetPtr child;                  // the main control
  std::vector<ui::WidgetPtr> children;  // further controls, under the main one
  ui::BoxConstraints labelConstraints;
  ui::BoxConstraints controlConstraints;
};

// The hotkey tab of the settings screen: one recorder per hotkey setting, the nine paste
// positions either one by one or folded into a "Quick paste" choice of modifiers. It fetches the
// hotkey section when it starts and sends it back whole when it is disposed after a change; a
// combination another setting holds already is refused. Needs a DataBridgeScope above it.
class PreferenceKey : public ui::StatefulWidget {
 public:
  struct Args {
    // Lays out one labelled row (the screen gives its settings row); none: label and control
    // side by side.
    std::function<ui::WidgetPtr(PreferenceKeyRow)> rowBuilder;
    ui::Key key;
  };
  explicit PreferenceKey(Args a = {}) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class PreferenceKeyState : public ui::State<PreferenceKey> {
 public:
  const HotkeySection& editedSection() const { return edited_; }
  const std::optional<std::string>& recordingKey() const { return recording_; }
  const std::optional<std::string>& conflictKey() const { return conflict_; }
  const std::optional<QuickPastePattern>& pattern() const { return pattern_; }

  void init_state() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

 private:
  void startRecording(std::optional<std::string> key);
  void finishRecording(std::optional<AccessKeyResult> result);
  void resetToDefaults();
  void chooseQuickPaste(const std::string& value);
  void setEdited(HotkeySection section);
  ui::WidgetPtr buildItem(ui::BuildContext& context, const std::string& label,
                          const std::string& key);
  ui::WidgetPtr buildQuickPaste(ui::BuildContext& context);
  ui::WidgetPtr buildRow(PreferenceKeyRow row) const;

  std::optional<WindowManager> windowManager_;
  bool ready_ = false;  // the host answered with the section
  HotkeySection loaded_;
  HotkeySection edited_;
  std::optional<std::string> recording_;
  std::optional<std::string> conflict_;
  std::optional<QuickPastePattern> pattern_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora::app
