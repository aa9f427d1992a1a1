// A UI program for the bridge's end-to-end test: the real entry instance, then a fixed round of
// calls through the data bridge. It asks the host two questions, stores a card through the
// storage binding, sends what it learned back as a settings section, and answers the window event
// "ping" with a data-changed notice "pong".
#include <memory>
#include <string>

#include "entry/app_instance.h"
#include "ffi/symbol_lookup.h"
#include "fragment/card/library_ext.h"
#include "fragment/editor/library_ext.h"

namespace velmora::app {
namespace {

struct BridgeCheck {
  explicit BridgeCheck(AppInstance& instance)
      : bridge(instance.bridge()), manager(bridge.windowManager()) {}

  void run() {
    manager.isWindowZoomed().then(
        [this](bool zoomed) {
          report["zoomed"] = zoomed ? "true" : "false";
          manager.getCardDataPath().then(
              [this](const std::optional<std::string>& path) {
                report["path"] = path.value_or("none");
                store();
              },
              [this](const ChannelError& e) { fail("path", e); });
        },
        [this](const ChannelError& e) { fail("zoomed", e); });
  }

  void store() {
    CommonLibrary& lib = bridge.defaultCommonLibrary();
    std::string id;
    const bool created = CommonLibraryExt::createCard(
        lib, [&](const CardModel& card) { id = card.id(); }, 7);
    report["card"] = id;
    report["created"] = created ? "true" : "false";
    report["updated"] = !id.empty() && CommonLibraryExt::updateCardContent(lib, id, "from app.so")
                            ? "true"
                            : "false";
    std::string error;
    processSymbolLookup()("no_such_function", error);
    report["missing"] = error;
    manager.setSystemPreference(report).then([this](Done) { listen(); });
  }

  void listen() {
    cancel = manager.listenWindow([this](const std::string& event) {
      if (event == "ping") manager.notifyDataChanged("pong");
    });
  }

  void fail(const std::string& step, const ChannelError& e) {
    report["failed"] = step + ": " + e.code;
    manager.setSystemPreference(report);
  }

  DataBridge& bridge;
  WindowManager manager;
  PreferenceMap report;
  EventStream::Cancel cancel;
};

}  // namespace
}  // namespace velmora::app

extern "C" __declspec(dllexport) int velmora_app_main(const VelmoraAppContext* context) {
  using namespace velmora::app;
  AppInstance* instance = startAppInstance(context);
  if (!instance) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  try {
    auto check = std::make_shared<BridgeCheck>(*instance);
    instance->keep(check);
    check->run();
  } catch (...) {
    return VELMORA_APP_ERROR_FAILED;
  }
  return VELMORA_APP_OK;
}
