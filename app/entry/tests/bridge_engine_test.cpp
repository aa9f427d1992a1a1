// The UI program's data bridge inside the real engine, under a host that links the storage
// library: window-channel calls and events cross the engine's messenger, and the storage binding
// finds the library the host loaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "velmora/codec/envelope.hpp"
#include "velmora/common.h"
#include "velmora/engine/engine.h"

namespace {

using namespace velmora;
// The bridge-check program's method calls go to the first channel; window events and the "listen"
// subscription go to the second.
constexpr const char* kWindow = "org.qorbix.velmora/window";
constexpr const char* kWindowEvents = "org.qorbix.velmora/window.event";

// Runs this thread's message loop until done holds, checking it between rounds of dispatching, and
// gives up after 10 seconds.
bool pumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // With no handles this waits at most 10 ms, or less when new input arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The host's side of the window channel and of the window event channel.
struct Host {
  std::vector<codec::MethodCall> calls;
  bool listening = false;

  static void reply(VelmoraResponseHandle* response, const codec::Result<codec::Bytes>& bytes) {
    VelmoraMessengerSendResponse(response, bytes->data(), bytes->size());
  }
  static void onWindow(VelmoraMessengerRef, const char*, const uint8_t* data, size_t size,
                       VelmoraResponseHandle* response, void* user) {
    auto* host = static_cast<Host*>(user);
    auto call = codec::decode_method_call({data, size});
    // An undecodable call gets a BAD error and is not recorded.
    if (!call) return reply(response, codec::encode_error_reply("BAD", "undecodable"));
    host->calls.push_back(*call);
    // Fixed answers: zoomed is true, the card path is a fixed string, the two notices get null,
    // and any other method gets UNAVAILABLE.
    if (call->method == "isWindowZoomed") return reply(response, codec::encode_success_reply(true));
    if (call->method == "getCardDataPath") {
      return reply(response, codec::encode_success_reply(codec::Value("C:\\cards")));
    }
    if (call->method == "setSystemPreference" || call->method == "notifyDataChanged") {
      return reply(response, codec::encode_success_reply(codec::Value()));
    }
    reply(response, codec::encode_error_reply("UNAVAILABLE", call->method));
  }
  static void onEvents(VelmoraMessengerRef, const char*, const uint8_t* data, size_t size,
                       VelmoraResponseHandle* response, void* user) {
    auto call = codec::decode_method_call({data, size});
    // Only "listen" sets the flag; every call on this channel gets a null success reply.
    if (call && call->method == "listen") static_cast<Host*>(user)->listening = true;
    reply(response, codec::encode_success_reply(codec::Value()));
  }
  const codec::MethodCall* find(const std::string& method) const {
    for (const auto& c : calls) {
      if (c.method == method) return &c;
    }
    return nullptr;
  }
};

VelmoraViewControllerRef start(const char* app) {
  // Value-initialised, so only the fields set below carry values; the paths are relative to the
  // current directory.
  VelmoraEngineProject p{};
  p.struct_size = sizeof(p);
  p.assets_path = "data\\assets";
  p.icu_data_path = "data\\icudtl.dat";
  p.app_library_path = app;
  return VelmoraViewControllerCreate(200, 100, &p);
}

std::string text(const codec::Map& map, const char* key) {
  const codec::Value* v = map.find(key);
  // A missing key and a non-string value both read as "<absent>".
  auto s = v ? v->as_string() : std::nullopt;
  return s ? std::string(*s) : "<absent>";
}

TEST(BridgeEngine, TheShippedProgramStartsOverTheEngine) {
  VelmoraViewControllerRef controller = start("data\\app.so");
  ASSERT_NE(controller, nullptr);
  VelmoraViewControllerDestroy(controller);
}

TEST(BridgeEngine, ClientCallsAndEventsCrossTheEngineAndCardsReachTheHostDatabase) {
  // A directory per process id keeps concurrent runs apart; it is removed at the end.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("velmora-bridge-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(dir);
  // open_database answers 0 when it fails.
  const uint64_t db = open_database((dir / "data.db").string().c_str());
  ASSERT_NE(db, 0u);

  VelmoraViewControllerRef controller = start("testing\\bridge_check.so");
  ASSERT_NE(controller, nullptr);
  VelmoraMessengerRef messenger =
      VelmoraEngineGetMessenger(VelmoraViewControllerGetEngine(controller));
  Host host;
  VelmoraMessengerSetCallback(messenger, kWindow, &Host::onWindow, &host);
  VelmoraMessengerSetCallback(messenger, kWindowEvents, &Host::onEvents, &host);

  // The program subscribes only after its report is stored, so once listening holds, the first
  // three calls have been made.
  ASSERT_TRUE(pumpUntil([&] { return host.listening; }));
  ASSERT_GE(host.calls.size(), 3u);
  EXPECT_EQ(host.calls[0].method, "isWindowZoomed");
  EXPECT_TRUE(host.calls[0].argument.is_null());
  EXPECT_EQ(host.calls[1].method, "getCardDataPath");
  ASSERT_EQ(host.calls[2].method, "setSystemPreference");
  const codec::Map* report = host.calls[2].argument.get_map();
  ASSERT_NE(report, nullptr);
  // No step failed, so "failed" is absent.
  EXPECT_EQ(text(*report, "failed"), "<absent>");
  EXPECT_EQ(text(*report, "zoomed"), "true");
  EXPECT_EQ(text(*report, "path"), "C:\\cards");
  EXPECT_EQ(text(*report, "created"), "true");
  EXPECT_EQ(text(*report, "updated"), "true");
  // Looking up an unknown symbol leaves an error that names it.
  EXPECT_NE(text(*report, "missing").find("no_such_function"), std::string::npos);

  // The card the program stored is in the host's database, with the content it wrote.
  struct Seen {
    std::string content;
    int32_t sort = 0;
  } seen;
  const std::string id = text(*report, "card");
  // The callback copies the content, reading a null content as empty, and the sort value into Seen
  // through the user pointer.
  card_by_id(db, id.c_str(), nullptr, &seen, [](const CardRecord* r, void* user) {
    auto* s = static_cast<Seen*>(user);
    s->content = r->content ? r->content : "";
    s->sort = r->sort;
  });
  EXPECT_EQ(seen.content, "from app.so");
  // 7 is the sort the program passed when it created the card.
  EXPECT_EQ(seen.sort, 7);

  // A window event reaches the program's subscriber, which answers with a notice.
  auto ping = codec::encode_success_event(codec::Value("ping"));
  // Sent as a success event with "ping" as its value on the event channel, the way the host pushes
  // window events.
  ASSERT_EQ(VelmoraMessengerSend(messenger, kWindowEvents, ping->data(), ping->size()),
            VELMORA_ENGINE_OK);
  ASSERT_TRUE(pumpUntil([&] { return host.find("notifyDataChanged") != nullptr; }));
  // notifyDataChanged carries a map with the id, and with type and action both 0.
  EXPECT_EQ(host.find("notifyDataChanged")->argument,
            codec::Value(codec::Map{{"id", "pong"}, {"type", 0}, {"action", 0}}));

  VelmoraViewControllerDestroy(controller);
  close_database(db);
  // The error_code overload keeps a failed cleanup from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
