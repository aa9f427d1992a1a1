#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ext/input_key.h"
#include "ui/painting/edge_insets.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// A recorded combination and the field that recorded it.
struct AccessKeyResult {
  std::string id;
  std::vector<InputKey> keys;
  friend bool operator==(const AccessKeyResult&, const AccessKeyResult&) = default;
};

// The field in which a hotkey is recorded. It shows `keys` while idle; it records while the
// owner's `recordingId` equals its `id`, collects the keys held down together and reports them
// through `onFinish` once all are released. The owner decides which field records and what a
// recording means, so the field keeps no setting of its own.
class AccessKeyInput : public ui::StatefulWidget {
 public:
  struct Args {
    std::string id;
    std::optional<std::vector<InputKey>> keys;
    std::optional<std::string> recordingId;
    bool warn = false;  // the owner found a conflict: warning colour
    bool borderless = false;
    // A tap: the field's id while idle, none while it records.
    std::function<void(std::optional<std::string>)> onStart;
    std::function<void(bool)> onFocusChange;
    // A valid combination was released, or none when Escape cancelled.
    std::function<void(std::optional<AccessKeyResult>)> onFinish;
    std::optional<ui::EdgeInsets> padding;  // none: 4 left and right, 2 above and below
    std::optional<ui::EdgeInsets> margin;
    ui::Key key;
  };
  explicit AccessKeyInput(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  // This field records while the owner's recording id is its own.
  bool recording() const { return args.recordingId && *args.recordingId == args.id; }
};

class AccessKeyInputState : public ui::State<AccessKeyInput> {
 public:
  // The keys of the recording so far, modifiers first.
  const std::vector<InputKey>& pressedKeys() const { return pressed_; }
  ui::FocusNode& focusNode() { return focus_; }

  void init_state() override;
  void did_update_widget(const ui::Widget& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

 private:
  void startRecording();
  ui::KeyEventResult onKey(const ui::KeyEvent& event);

  std::vector<InputKey> pressed_;
  std::map<int64_t, bool> held_;
  ui::FocusNode focus_{"access key input"};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora::app
