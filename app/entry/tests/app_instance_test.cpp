/*
 * Checks that startAppInstance refuses a null or incomplete engine context without registering
 * anything. It also checks that an accepted instance keeps its arguments and holds the objects
 * given to keep. When the engine's shutdown task runs, the instance must release those objects and
 * take its message handlers off the engine. The fake engine stores that task so the test can run
 * it itself.
 */
#include "entry/app_instance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora::app {
namespace {

// An engine table that only keeps the shutdown handler and counts the receivers set.
struct Engine {
  VelmoraAppTask shutdown = nullptr;
  void* shutdownData = nullptr;
  int receivers = 0;
  VelmoraAppContext context{};
  std::vector<const char*> args = {"first", "window://preference"};

  Engine() {
    context.struct_size = sizeof(context);
    context.api_version = VELMORA_APP_API_VERSION;
    // The context's instance handle is the Engine itself, so the captureless callbacks below can
    // cast it back to reach the counters.
    context.instance = reinterpret_cast<VelmoraAppInstance*>(this);
    context.argument_count = args.size();
    context.arguments = args.data();
    context.send_message = [](VelmoraAppInstance*, const char*, const uint8_t*, size_t,
                              VelmoraAppReplyCallback, void*) { return int(VELMORA_APP_OK); };
    context.set_message_handler = [](VelmoraAppInstance* i, const char*, VelmoraAppMessageHandler h,
                                     void*) {
      // Setting a handler counts up and clearing it with a null handler counts down, so zero means
      // every receiver set was removed again.
      reinterpret_cast<Engine*>(i)->receivers += h ? 1 : -1;
      return int(VELMORA_APP_OK);
    };
    context.send_response = [](VelmoraAppResponse*, const uint8_t*, size_t) {
      return int(VELMORA_APP_OK);
    };
    context.set_shutdown_handler = [](VelmoraAppInstance* i, VelmoraAppTask task, void* data) {
      auto* self = reinterpret_cast<Engine*>(i);
      self->shutdown = task;
      self->shutdownData = data;
      return int(VELMORA_APP_OK);
    };
  }
};

TEST(AppInstance, RefusesContextsItCannotUse) {
  const std::vector<std::function<void(VelmoraAppContext&)>> breaks = {
      [](VelmoraAppContext& c) { c.struct_size = sizeof(c) - 8; },
      [](VelmoraAppContext& c) { c.api_version = 0; },
      [](VelmoraAppContext& c) { c.send_message = nullptr; },
      [](VelmoraAppContext& c) { c.set_message_handler = nullptr; },
      [](VelmoraAppContext& c) { c.send_response = nullptr; },
      [](VelmoraAppContext& c) { c.set_shutdown_handler = nullptr; },
      [](VelmoraAppContext& c) { c.arguments = nullptr; },
  };
  EXPECT_EQ(startAppInstance(nullptr), nullptr);
  for (size_t i = 0; i < breaks.size(); ++i) {
    // A fresh Engine per case, so each context has exactly one broken field.
    Engine engine;
    breaks[i](engine.context);
    EXPECT_EQ(startAppInstance(&engine.context), nullptr) << "case " << i;
    // A refused context must not leave a shutdown task behind.
    EXPECT_EQ(engine.shutdown, nullptr);
  }
}

TEST(AppInstance, KeepsItsArgumentsAndIsFreedAtShutdown) {
  Engine engine;
  AppInstance* instance = startAppInstance(&engine.context);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->arguments(), (std::vector<std::string>{"first", "window://preference"}));

  bool released = false;
  // A null pointer with a custom deleter: the deleter runs once the instance drops its last
  // reference, which flips released.
  instance->keep(std::shared_ptr<void>(nullptr, [&](void*) { released = true; }));
  auto cancel = instance->bridge().windowManager().listenWindow([](const std::string&) {});
  EXPECT_EQ(engine.receivers, 1);

  ASSERT_NE(engine.shutdown, nullptr);
  // Runs the stored task the way the engine would on shutdown.
  engine.shutdown(engine.shutdownData);
  EXPECT_TRUE(released);
  EXPECT_EQ(engine.receivers, 0);  // the event receiver was taken off the engine
  cancel();                        // after the instance is gone: does nothing
}

}  // namespace
}  // namespace velmora::app
