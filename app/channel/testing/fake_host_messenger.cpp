/*
 * Stands in for the host end of a window's channels. send decodes each call, records it in calls_,
 * picks an answer by channel and queues a closure that delivers the encoded reply; nothing reaches
 * the caller until pump drains the queue. Window-channel calls go to dispatch, which checks the
 * overrides set by answer and answerError before the built-in behaviour backed by the public
 * fields. The event channels only mark a sink on "listen", and sendEvent needs that mark before it
 * queues an event for the handler registered through setMessageHandler.
 */
#include "channel/testing/fake_host_messenger.h"

#include "channel/window_channels.h"

namespace velmora::app::testing {

using codec::Value;

void FakeHostMessenger::setMessageHandler(std::string_view channel, MessageHandler handler) {
  // An empty handler unregisters the channel; an event queued earlier for it then finds no handler
  // when pumped and is dropped.
  if (handler) {
    handlers_[std::string(channel)] = std::move(handler);
  } else {
    handlers_.erase(std::string(channel));
  }
}

void FakeHostMessenger::send(std::string_view channel, Bytes message, ReplyHandler onReply) {
  // Bytes the codec cannot decode are answered with empty bytes, as a missing handler would be,
  // and are not recorded.
  auto call = codec::decode_method_call(message);
  if (!call) {
    queue_.push_back([onReply] { onReply({}); });
    return;
  }
  // Every decoded call is recorded, including calls on channels this fake does not serve, so tests
  // can assert on them even though they get no real answer.
  calls_.push_back({std::string(channel), call->method, call->argument});
  // The default answer is a success without a value; only the event channels keep it.
  codec::Reply reply = codec::Success{};
  if (channel == kWindowChannel) {
    reply = dispatch(call->method, call->argument);
  } else if (channel == kWindowEventChannel || channel == kPasteboardEventChannel) {
    // Only "listen" changes state; "cancel" and any other method still get the plain success.
    if (call->method == "listen") sinks_[std::string(channel)] = true;
    // "cancel" leaves the sink in place: the host keeps sending to it.
  } else {
    // Unknown channels get empty bytes, which the caller reads as no handler.
    queue_.push_back([onReply] { onReply({}); });
    return;
  }
  auto bytes = codec::encode_reply(reply);
  // Setters that raise events have already queued them inside dispatch, so the event is delivered
  // before this reply.
  queue_.push_back([onReply, bytes = std::move(bytes).value()] { onReply(bytes); });
}

void FakeHostMessenger::pump() {
  // Emptiness is re-checked on every turn, so answers or events queued by a handler while it runs
  // are delivered in the same pump.
  while (!queue_.empty()) {
    // The entry is popped before it runs, so anything it queues goes behind the remaining entries
    // and it never runs twice.
    auto next = std::move(queue_.front());
    queue_.pop_front();
    next();
  }
}

bool FakeHostMessenger::sendEvent(const std::string& channel, const std::string& text) {
  // operator[] adds a false entry for a channel that never had a "listen"; the event is still
  // dropped.
  if (!sinks_[channel]) return false;
  auto bytes = codec::encode_success_event(Value(text));
  // The handler is looked up when the event is delivered, so a handler set or removed between
  // sendEvent and pump decides who gets it.
  queue_.push_back([this, channel, bytes = std::move(bytes).value()] {
    auto it = handlers_.find(channel);
    // The app's answer to an event is discarded.
    if (it != handlers_.end()) it->second(bytes, [](Bytes) {});
  });
  return true;
}

std::vector<FakeHostMessenger::Call> FakeHostMessenger::windowCalls() const {
  std::vector<Call> out;
  for (const Call& c : calls_) {
    if (c.channel == kWindowChannel) out.push_back(c);
  }
  return out;
}

// An override lasts for every later call of that method. A null Value gives a success with a null
// result, not an error.
void FakeHostMessenger::answer(const std::string& method, Value value) {
  overrides_[method] = codec::Success{std::move(value)};
}

void FakeHostMessenger::answerError(const std::string& method, std::string code,
                                    std::string message) {
  overrides_[method] = codec::Error{std::move(code), std::move(message), Value()};
}

// Returns nullopt on success. Entries are merged into the section, so keys not named keep their
// old values, and non-string values are skipped without an error.
std::optional<codec::Reply> FakeHostMessenger::setSection(const std::string& name,
                                                          const Value& arg) {
  const codec::Map* map = arg.get_map();
  if (!map) return codec::Error{"UNAVAILABLE", "arguments error.", Value()};
  for (const auto& [key, value] : *map) {
    if (auto s = value.as_string()) sections[name][key] = std::string(*s);
  }
  return std::nullopt;
}

codec::Reply FakeHostMessenger::dispatch(const std::string& method, const Value& arg) {
  // Overrides win over every built-in answer, including the argument checks below.
  if (auto it = overrides_.find(method); it != overrides_.end()) return it->second;
  // sections[name] creates an empty section if the name is missing, so the reply is then an empty
  // map.
  const auto sectionValue = [this](const std::string& name) {
    codec::Map map;
    for (const auto& [k, v] : sections[name]) map.append_unique(k, Value(v));
    return codec::Success{Value(std::move(map))};
  };
  if (method == "isWindowZoomed") return codec::Success{Value(zoomed)};
  if (method == "zoomWindow") {
    // A non-bool argument leaves zoomed unchanged.
    if (!arg.is_bool()) return codec::Error{"Missing required type parameter", "expect enable", {}};
    zoomed = *arg.get_bool();
    return codec::Success{};
  }
  if (method == "hideWindow") {
    // Anything but a bool true counts as forced: a null argument gives true, true gives false,
    // false gives true.
    lastHideForced = !(arg.is_bool() && *arg.get_bool());
    return codec::Success{};
  }
  if (method == "getCardDataPath") return codec::Success{Value(cardsDirectory)};
  if (method == "getSystemPreference") return sectionValue("system");
  if (method == "getSyncPreference") return sectionValue("sync");
  if (method == "getHotkeyPreference") return sectionValue("hotkey");
  if (method == "setSystemPreference" || method == "setHotkeyPreference" ||
      method == "setSyncPreference") {
    // Maps the method to its section, for example "setHotkeyPreference" to "hotkey".
    const std::string name = method == "setSystemPreference"   ? "system"
                             : method == "setHotkeyPreference" ? "hotkey"
                                                               : "sync";
    // A bad argument returns the error before any section changes or any event is sent.
    if (auto err = setSection(name, arg)) return *err;
    // Sync changes raise no event. These events are dropped unless the window event channel has
    // had a "listen".
    if (name == "system") sendEvent(std::string(kWindowEventChannel), "preferenceChanged");
    if (name == "hotkey") sendEvent(std::string(kWindowEventChannel), "hotkeyChanged");
    return codec::Success{};
  }
  if (method == "isWindowAutoHideEnabled") return codec::Success{Value(autoHide)};
  if (method == "autoHideWindow") {
    // A non-bool argument is ignored, yet the call still succeeds.
    if (arg.is_bool()) autoHide = *arg.get_bool();
    return codec::Success{};
  }
  if (method == "openCardEditWindow") {
    if (!arg.is_string()) return codec::Error{"no card id", "", {}};
    return codec::Success{};
  }
  if (method == "checkUpdateStatus" || method == "syncDataStatus") {
    return codec::Success{Value::int32(0)};
  }
  if (method == "getLastSyncTime") return codec::Success{Value::int64(0)};
  // Methods with no state here are acknowledged with an empty success.
  static const char* const kAnsweredWithNone[] = {"openPreferenceWindow",
                                                  "openCardPreviewWindow",
                                                  "openCardCreateWindow",
                                                  "openCardContextMenu",
                                                  "cleanUntagCard",
                                                  "notifyCardContentChanged",
                                                  "notifyDateChanged",
                                                  "notifyDataChanged",
                                                  "reloadTag",
                                                  "reloadCardHotkey",
                                                  "pasteCard",
                                                  "pasteMultipleCard",
                                                  "removeSyncState",
                                                  "startSync",
                                                  "checkUpdate",
                                                  "installUpdate",
                                                  "restartApp"};
  for (const char* name : kAnsweredWithNone) {
    if (method == name) return codec::Success{};
  }
  // The method name becomes the error message, for example "UNAVAILABLE" / "restartApp".
  return codec::Error{"UNAVAILABLE", method, Value()};
}

}  // namespace velmora::app::testing
