/*
 * Turns each window-manager call into one method invocation on the shared window channel and turns
 * the host's reply into a typed Pending result. Calls whose reply carries no data go through
 * ignored, which keeps only that the reply arrived. Calls that return data go through readReply
 * with a reader. For each reader, null means an empty result and a reply of any other unexpected
 * kind fails the call with INVALID_REPLY. Structured arguments are sent as codec maps under fixed
 * key names. The two event subscriptions are passed on to WindowChannels, which creates each
 * stream on first use.
 */
#include "channel/window_manager.h"

namespace velmora::app {
namespace {

using codec::Value;

// Turns the reply value into the caller's type; `read` gives none for a reply of another kind,
// which fails the result instead of handing on a wrong value.
template <typename T, typename F>
Pending<T> readReply(Pending<Value> reply, std::string_view method, F read) {
  Completer<T> result;
  // The method name is copied into an owned string because the string_view argument need not
  // outlive this call, while the reply arrives later.
  reply.onComplete(
      [result, read, method = std::string(method)](const Pending<Value>::Outcome& outcome) mutable {
        // Alternative 0 of the outcome holds the reply value; alternative 1 holds the host's
        // error, which is handed on unchanged.
        if (const Value* v = std::get_if<0>(&outcome)) {
          // The reader decides whether the value is of the expected kind; when it returns none,
          // the caller gets an INVALID_REPLY failure naming the method instead of a wrong value.
          std::optional<T> value = read(*v);
          if (value) {
            result.complete(std::move(*value));
          } else {
            result.fail({"INVALID_REPLY", "unexpected reply to " + method});
          }
        } else {
          result.fail(std::get<1>(outcome));
        }
      });
  return result.pending();
}

// Replaces whatever value the host replies with by Done, for calls where only the arrival of the
// reply matters.
Pending<Done> ignored(Pending<Value> reply) {
  return reply.map([](const Value&) { return Done{}; });
}

// A null reply counts as false and any other reply is whatever as_bool gives; when that is none,
// readReply fails the call.
std::optional<bool> boolOrFalse(const Value& v) {
  if (v.is_null()) return false;
  return v.as_bool();
}

// The outer optional says whether the reply was understood and the inner one whether it held a
// value. Null gives an empty inner value, a boolean gives a filled one, and anything else gives
// none, which fails the call.
std::optional<std::optional<bool>> optionalBool(const Value& v) {
  if (v.is_null()) return std::optional<bool>{};
  if (auto b = v.as_bool()) return std::optional<bool>{*b};
  return std::nullopt;
}

// This has the same two-level shape as optionalBool, for text replies. The text is copied into an
// owned string so the result does not refer into the reply value.
std::optional<std::optional<std::string>> optionalText(const Value& v) {
  if (v.is_null()) return std::optional<std::string>{};
  if (auto s = v.as_string()) return std::optional<std::string>{std::string(*s)};
  return std::nullopt;
}

// This has the same two-level shape for integer replies, as used by the sync and update status
// calls.
std::optional<std::optional<int64_t>> optionalInt(const Value& v) {
  if (v.is_null()) return std::optional<int64_t>{};
  if (auto i = v.as_integer()) return std::optional<int64_t>{*i};
  return std::nullopt;
}

// Settings sections are maps of texts; an entry of another kind is no setting and is skipped.
std::optional<std::optional<PreferenceMap>> optionalSection(const Value& v) {
  // A null section means no section, and a reply that is not a map means an unreadable reply. For
  // example, a map with theme set to "dark" and size set to 3 yields a section holding only theme.
  if (v.is_null()) return std::optional<PreferenceMap>{};
  const codec::Map* map = v.get_map();
  if (!map) return std::nullopt;
  PreferenceMap section;
  for (const auto& [key, value] : *map) {
    if (auto s = value.as_string()) section[key] = std::string(*s);
  }
  return std::optional<PreferenceMap>{std::move(section)};
}

// Encodes a section for the three preference setters; append_unique suffices because the keys of a
// PreferenceMap are already distinct.
Value sectionValue(const PreferenceMap& section) {
  codec::Map map;
  map.reserve(section.size());
  for (const auto& [key, value] : section) map.append_unique(key, Value(value));
  return Value(std::move(map));
}

// Keeps the given order of the texts and reserves room for all of them before appending.
Value textList(const std::vector<std::string>& texts) {
  codec::List list;
  list.reserve(texts.size());
  for (const auto& t : texts) list.emplace_back(t);
  return Value(std::move(list));
}

// An absent list is sent as null while an empty vector becomes an empty list, so the two stay
// distinct in what is sent.
Value optionalTextList(const std::optional<std::vector<std::string>>& texts) {
  return texts ? textList(*texts) : Value();
}

}  // namespace

Pending<bool> WindowManager::isWindowZoomed() const {
  // The method name is passed twice: once as the channel method and once for the INVALID_REPLY
  // message.
  return readReply<bool>(call("isWindowZoomed"), "isWindowZoomed", boolOrFalse);
}

Pending<Done> WindowManager::zoomWindow(bool enable) const {
  return ignored(call("zoomWindow", Value(enable)));
}

// With no handshake the argument is null; false is sent as a boolean and so differs from no
// argument.
Pending<std::optional<bool>> WindowManager::hideWindow(std::optional<bool> handshake) const {
  return readReply<std::optional<bool>>(call("hideWindow", handshake ? Value(*handshake) : Value()),
                                        "hideWindow", optionalBool);
}

Pending<std::optional<std::string>> WindowManager::getCardDataPath() const {
  return readReply<std::optional<std::string>>(call("getCardDataPath"), "getCardDataPath",
                                               optionalText);
}

// The three preference getters differ only in the method name; each gives none when the host
// replies null.
Pending<std::optional<PreferenceMap>> WindowManager::getSystemPreference() const {
  return readReply<std::optional<PreferenceMap>>(call("getSystemPreference"), "getSystemPreference",
                                                 optionalSection);
}

Pending<std::optional<PreferenceMap>> WindowManager::getSyncPreference() const {
  return readReply<std::optional<PreferenceMap>>(call("getSyncPreference"), "getSyncPreference",
                                                 optionalSection);
}

Pending<std::optional<PreferenceMap>> WindowManager::getHotkeyPreference() const {
  return readReply<std::optional<PreferenceMap>>(call("getHotkeyPreference"), "getHotkeyPreference",
                                                 optionalSection);
}

// Each setter sends the whole section as a map of texts and discards the reply value.
Pending<Done> WindowManager::setSystemPreference(const PreferenceMap& section) const {
  return ignored(call("setSystemPreference", sectionValue(section)));
}

Pending<Done> WindowManager::setSyncPreference(const PreferenceMap& section) const {
  return ignored(call("setSyncPreference", sectionValue(section)));
}

Pending<Done> WindowManager::setHotkeyPreference(const PreferenceMap& section) const {
  return ignored(call("setHotkeyPreference", sectionValue(section)));
}

Pending<bool> WindowManager::isWindowAutoHideEnabled() const {
  return readReply<bool>(call("isWindowAutoHideEnabled"), "isWindowAutoHideEnabled", boolOrFalse);
}

Pending<Done> WindowManager::autoHideWindow(bool enable) const {
  return ignored(call("autoHideWindow", Value(enable)));
}

Pending<Done> WindowManager::openPreferenceWindow() const {
  return ignored(call("openPreferenceWindow"));
}

Pending<Done> WindowManager::openCardCreateWindow(std::optional<std::string> tagId) const {
  // Without a tag id the argument is null rather than an empty text.
  return ignored(call("openCardCreateWindow", tagId ? Value(*tagId) : Value()));
}

Pending<Done> WindowManager::openCardEditWindow(const std::string& cardId) const {
  return ignored(call("openCardEditWindow", Value(cardId)));
}

Pending<std::optional<std::string>> WindowManager::openCardContextMenu(AnchorPoint anchor,
                                                                       const std::string& cardId,
                                                                       bool editable, bool openable,
                                                                       double pixelRatio) const {
  // Arguments go as a named map, so their order here is free but each key name is what the host
  // reads.
  codec::Map args;
  args.append_unique("cardId", Value(cardId));
  args.append_unique("anchorX", Value(anchor.x));
  args.append_unique("anchorY", Value(anchor.y));
  args.append_unique("pixelRatio", Value(pixelRatio));
  args.append_unique("openable", Value(openable));
  args.append_unique("editable", Value(editable));
  return readReply<std::optional<std::string>>(call("openCardContextMenu", Value(std::move(args))),
                                               "openCardContextMenu", optionalText);
}

Pending<Done> WindowManager::cleanUntagCard() const {
  return ignored(call("cleanUntagCard"));
}

Pending<Done> WindowManager::notifyDataChanged(const std::string& id, NotifyOptions options) const {
  codec::Map args;
  args.append_unique("id", Value(id));
  // Both values are encoded through Value::int32 as 32-bit integers, matching the int32_t fields
  // of NotifyOptions.
  args.append_unique("type", Value::int32(options.type));
  args.append_unique("action", Value::int32(options.action));
  return ignored(call("notifyDataChanged", Value(std::move(args))));
}

Pending<Done> WindowManager::reloadTag(ReloadTagOptions lists) const {
  codec::Map args;
  // With default options, reloadTag sends both keys with null values.
  args.append_unique("updated", optionalTextList(lists.updated));
  args.append_unique("removed", optionalTextList(lists.removed));
  return ignored(call("reloadTag", Value(std::move(args))));
}

Pending<Done> WindowManager::reloadCardHotkey(const std::string& cardId) const {
  codec::Map args;
  args.append_unique("id", Value(cardId));
  return ignored(call("reloadCardHotkey", Value(std::move(args))));
}

Pending<Done> WindowManager::pasteCard(const std::string& cardId, PasteOptions options) const {
  codec::Map args;
  args.append_unique("id", Value(cardId));
  args.append_unique("plainText", Value(options.plainText));
  args.append_unique("apply", Value(options.apply));
  // This client always sends send as false.
  args.append_unique("send", Value(false));
  return ignored(call("pasteCard", Value(std::move(args))));
}

Pending<Done> WindowManager::pasteMultipleCard(const std::vector<std::string>& cardIds) const {
  codec::Map args;
  // The ids go as one list in the order given.
  args.append_unique("ids", textList(cardIds));
  return ignored(call("pasteMultipleCard", Value(std::move(args))));
}

Pending<Done> WindowManager::removeSyncState() const {
  return ignored(call("removeSyncState"));
}

Pending<Done> WindowManager::startSync() const {
  return ignored(call("startSync"));
}

// Gives an integer status, or none when the host replies null; any other kind of reply fails the
// call.
Pending<std::optional<int64_t>> WindowManager::syncDataStatus() const {
  return readReply<std::optional<int64_t>>(call("syncDataStatus"), "syncDataStatus", optionalInt);
}

Pending<std::optional<int64_t>> WindowManager::checkUpdateStatus() const {
  return readReply<std::optional<int64_t>>(call("checkUpdateStatus"), "checkUpdateStatus",
                                           optionalInt);
}

Pending<std::optional<std::string>> WindowManager::checkUpdate() const {
  return readReply<std::optional<std::string>>(call("checkUpdate"), "checkUpdate", optionalText);
}

Pending<std::optional<std::string>> WindowManager::installUpdate() const {
  return readReply<std::optional<std::string>>(call("installUpdate"), "installUpdate",
                                               optionalText);
}

Pending<std::optional<std::string>> WindowManager::restartApp() const {
  return readReply<std::optional<std::string>>(call("restartApp"), "restartApp", optionalText);
}

// The stream behind each listener is created on the first subscription and shared by every
// WindowManager built on the same WindowChannels.
EventStream::Cancel WindowManager::listenWindow(EventStream::Handler handler) const {
  return channels_->windowEvents().listen(std::move(handler));
}

EventStream::Cancel WindowManager::listenPasteboard(EventStream::Handler handler) const {
  return channels_->pasteboardEvents().listen(std::move(handler));
}

}  // namespace velmora::app
