/*
 * Tests the hook functions of HookWidget through small widgets whose build calls them: effects
 * keyed by values, by identity and by nothing; state, ref and memo cells; a swapped hook order;
 * and a value notifier hook. Each widget records into a shared log or hands its cell to the test
 * through a callback pointer. The test can then change state from outside and drive TestUi frames
 * or pumps to see rebuilds, effect runs and cleanups in order.
 */
#include <gtest/gtest.h>

#include "test_ui.h"
#include "ui/hooks/hooks.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Two effects keyed by `a` and `b`, one by the identity of `obj`, and one with no keys.
class Effects : public HookWidget {
 public:
  // a and b key the first two effects, obj keys the third by address, and log collects every
  // effect run and cleanup.
  struct Args {
    int a, b;
    const void* obj;
    Log log;
    Key key;
  };
  explicit Effects(Args a) : HookWidget(a.key), args(a) {}
  Args args;
  WidgetPtr build(BuildContext& c) const override {
    Log log = args.log;
    int a = args.a, b = args.b;
    // Each effect's cleanup logs the key it was created under, so a key change shows the old
    // value's cleanup before the new run.
    use_effect(
        c,
        [=] {
          log->push_back("A" + std::to_string(a));
          return [=] { log->push_back("~A" + std::to_string(a)); };
        },
        HookKeys{std::int64_t(a)});
    use_effect(
        c,
        [=] {
          log->push_back("B" + std::to_string(b));
          return [=] { log->push_back("~B" + std::to_string(b)); };
        },
        HookKeys{std::int64_t(b)});
    use_effect(
        c,
        [=] {
          log->push_back("obj");
          // An empty Cleanup: this effect logs nothing when it is torn down.
          return Cleanup{};
        },
        HookKeys{identity(args.obj)});
    use_effect(
        c,
        [=] {
          log->push_back("once");
          return [=] { log->push_back("~once"); };
        },
        HookKeys{});
    return text("e");
  }
};

struct Harness {
  testing::TestUi t;
  Log log = std::make_shared<std::vector<std::string>>();
  // Each call pumps a new Effects widget sharing the same log, so its hooks carry over from the
  // previous build.
  void show(int a, int b, const void* obj) { t.pump(make<Effects>({a, b, obj, log})); }
  std::vector<std::string> take() {
    // Returns a copy and empties the log, so each check sees only what the latest pump did.
    auto out = *log;
    log->clear();
    return out;
  }
};

TEST(HooksTest, EffectsRunInOrderAndCleanUpWhenTheirKeysChange) {
  Harness h;
  int x = 0, y = 0;
  h.show(1, 1, &x);
  EXPECT_EQ(h.take(), (std::vector<std::string>{"A1", "B1", "obj", "once"}));
  h.show(1, 1, &x);
  // Same keys: no effect runs or cleans up.
  EXPECT_TRUE(h.take().empty());
  h.show(2, 1, &x);
  EXPECT_EQ(h.take(), (std::vector<std::string>{"~A1", "A2"}));
  h.show(2, 3, &y);  // a different object with the same contents is a new identity
  EXPECT_EQ(h.take(), (std::vector<std::string>{"~B1", "B3", "obj"}));
  // Replacing the widget unmounts it and runs each remaining cleanup; the obj effect has none to
  // log.
  h.t.pump(text("gone"));
  EXPECT_EQ(h.take(), (std::vector<std::string>{"~once", "~B3", "~A2"}));  // reverse order
}

class CounterView : public HookWidget {
 public:
  struct Args {
    std::shared_ptr<int> builds;
    std::function<void(StateCell<int>&)>* expose;
    Key key;
  };
  explicit CounterView(Args a) : HookWidget(a.key), args(a) {}
  Args args;
  WidgetPtr build(BuildContext& c) const override {
    // Counts build calls, including ones that change nothing on screen.
    ++*args.builds;
    auto& count = use_state(c, 0);
    // renders survives across builds like state, but raising its value does not schedule a
    // rebuild.
    auto& renders = use_ref(c, 0);
    ++renders.value;
    // The label is recomputed only when the count key changes.
    const std::string& label = use_memo<std::string>(
        c, [&] { return "count " + std::to_string(count.value()); },
        HookKeys{std::int64_t(count.value())});
    (*args.expose)(count);
    return text(label + " renders " + std::to_string(renders.value));
  }
};

TEST(HooksTest, StateCellsRebuildOnChangeAndRefsPersistWithoutRebuilding) {
  testing::TestUi t;
  auto builds = std::make_shared<int>(0);
  StateCell<int>* cell = nullptr;
  std::function<void(StateCell<int>&)> expose = [&](StateCell<int>& c) { cell = &c; };
  t.pump(make<CounterView>({builds, &expose}));
  EXPECT_EQ(t.platform.painted_text(), "count 0 renders 1");
  ASSERT_NE(cell, nullptr);
  cell->set(0);  // unchanged: no rebuild
  t.frame();
  // Still one build: setting an equal value did not mark the widget dirty.
  EXPECT_EQ(*builds, 1);
  cell->set(5);
  t.frame();
  // One rebuild: the memo label follows the new count and the ref has counted two builds.
  EXPECT_EQ(t.platform.painted_text(), "count 5 renders 2");
}

class Fickle : public HookWidget {
 public:
  struct Args {
    bool swap;
    Key key;
  };
  explicit Fickle(Args a) : HookWidget(a.key), swap(a.swap) {}
  bool swap;
  // Calls a ref hook or a state hook first depending on swap, so rebuilding with the other value
  // changes the kind of hook in the same position.
  WidgetPtr build(BuildContext& c) const override {
    if (swap) {
      use_ref<int>(c, 0);
    } else {
      use_state<int>(c, 0);
    }
    return text("f");
  }
};

TEST(HooksTest, ChangingTheHookOrderIsAnError) {
  testing::TestUi t;
  t.pump(make<Fickle>({false}));
  // The second build meets a ref where a state was recorded; the error reaches the platform log
  // rather than escaping pump.
  t.pump(make<Fickle>({true}));
  ASSERT_FALSE(t.platform.logs.empty());
  EXPECT_NE(t.platform.logs.back().message.find("hooks must be called in the same order"),
            std::string::npos);
  EXPECT_THROW(use_state(*t.ui.root_element(), 1), UiError);  // not a hook widget
}

// A custom hook built from others: a notifier whose changes rebuild the widget.
class Watching : public HookWidget {
 public:
  struct Args {
    std::function<void(ValueNotifier<std::string>&)>* expose;
    Key key;
  };
  explicit Watching(Args a) : HookWidget(a.key), expose(a.expose) {}
  std::function<void(ValueNotifier<std::string>&)>* expose;
  WidgetPtr build(BuildContext& c) const override {
    // Created once with "first"; its changes schedule a rebuild of this widget.
    auto& n = use_value_notifier<std::string>(c, "first");
    (*expose)(n);
    return text(n.value());
  }
};

TEST(HooksTest, ValueNotifierHookRebuildsWhenItNotifies) {
  testing::TestUi t;
  ValueNotifier<std::string>* notifier = nullptr;
  std::function<void(ValueNotifier<std::string>&)> expose = [&](ValueNotifier<std::string>& n) {
    notifier = &n;
  };
  t.pump(make<Watching>({&expose}));
  ASSERT_NE(notifier, nullptr);
  // Setting the value notifies and marks the widget for rebuild; the frame then paints the new
  // text.
  notifier->set_value("second");
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "second");
  t.pump(text("gone"));
  EXPECT_FALSE(notifier == nullptr);
}

}  // namespace
}  // namespace velmora::ui
