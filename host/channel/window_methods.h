#pragma once

#include <memory>
#include <string>

#include "core/host_config.h"
#include "core/settings.h"
#include "method_result.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::host::channel {

// Names of the three channels every engine window serves.
inline constexpr char kWindowChannel[] = "org.qorbix.velmora/window";
inline constexpr char kWindowEventChannel[] = "org.qorbix.velmora/window.event";
inline constexpr char kPasteboardEventChannel[] = "org.qorbix.velmora/pasteboard.event";

// What the methods that every window answers need of their window.
class WindowMethodTarget {
 public:
  virtual bool isZoomed() = 0;
  virtual void zoom() = 0;
  virtual void layout() = 0;
  virtual void redraw() = 0;
  virtual bool hide(bool force) = 0;
  virtual const HostConfig& hostConfig() const = 0;
  virtual void applySystem(const SettingsSection& values) = 0;
  virtual void applyHotkey(const SettingsSection& values) = 0;
  virtual void applySync(const SettingsSection& values, bool startNow) = 0;
  // Straight to this window's own window-event sink (no copying to other windows); false when
  // the UI has not listened.
  virtual bool sendOwnWindowEvent(const std::string& text) = 0;
  // Every method not in the common table.
  virtual void handleMethodCall(const codec::MethodCall& call,
                                std::unique_ptr<MethodResult> result) = 0;

 protected:
  ~WindowMethodTarget() = default;
};

// Answers the common methods (zoom, hide, card folder, the three settings sections) and passes
// every other call to the window's handleMethodCall.
void dispatchWindowMethod(WindowMethodTarget& window, const codec::MethodCall& call,
                          std::unique_ptr<MethodResult> result);

// A settings section as the channel's map of strings, and back. Entries whose value is not a
// string are left out: the UI sends only strings, and a stray value must not reach the file.
codec::Value sectionToValue(const SettingsSection& section);
SettingsSection sectionFromMap(const codec::Map& map);

}  // namespace velmora::host::channel
