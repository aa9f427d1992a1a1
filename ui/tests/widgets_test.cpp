/*
 * Exercises the widget framework through a test UI: child reconciliation by key and by position,
 * the stateful lifecycle and set_state scheduling, and inherited-widget dependency tracking
 * through value changes, removal and failed builds. It also covers key equality, the pointer set
 * that holds dependants, and the frame pipeline of build, layout, paint, pointer dispatch and
 * post-frame callbacks. Tagged logs its state's init, update and dispose and numbers each state
 * from a shared counter, so a test can tell which state survived a rebuild. Harness holds that log
 * and counter and shows children in one column. Number and Counting let tests count rebuilds
 * against an inherited value.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "test_ui.h"
#include "ui/foundation/pointer_set.h"
#include "ui/rendering/painting_context.h"
#include "ui/rendering/render_flex.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/rendering/render_wrap.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Shows its label and the serial number its state got when it was created.
class Tagged : public StatefulWidget {
 public:
  // log and serial are shared by every Tagged a harness makes, so each new state draws the next
  // serial and all events land in one log.
  struct Args {
    std::string label;
    Log log;
    std::shared_ptr<int> serial;
    Key key;
  };
  explicit Tagged(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

class TaggedState : public State<Tagged> {
 public:
  int id = 0;
  void init_state() override {
    // Pre-increment: the first state created gets 1, the second 2, so the painted text reveals
    // creation order.
    id = ++*widget().args.serial;
    widget().args.log->push_back("init " + widget().args.label + std::to_string(id));
  }
  void did_update_widget(const Widget& old) override {
    // Logs old and new label, for example "update a->b", showing a state reused for a different
    // configuration.
    widget().args.log->push_back("update " + static_cast<const Tagged&>(old).args.label + "->" +
                                 widget().args.label);
  }
  void dispose() override {
    widget().args.log->push_back("dispose " + widget().args.label + std::to_string(id));
  }
  // Paints label plus serial, such as "b2", which tells a test which state backs which position.
  WidgetPtr build(BuildContext&) override { return text(widget().args.label + std::to_string(id)); }
};

std::unique_ptr<StateBase> Tagged::create_state() const {
  return std::make_unique<TaggedState>();
}

// A different stateful type for the same place.
class Other : public StatefulWidget {
 public:
  struct Args {
    Log log;
    Key key;
  };
  explicit Other(Args a) : StatefulWidget(a.key), log(a.log) {}
  Log log;
  std::unique_ptr<StateBase> create_state() const override {
    // Its state logs only init; without a dispose override its removal leaves no log line.
    struct S : State<Other> {
      void init_state() override { widget().log->push_back("init other"); }
      WidgetPtr build(BuildContext&) override { return text("other"); }
    };
    return std::make_unique<S>();
  }
};

struct Harness {
  testing::TestUi t{{400, 300}};
  Log log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<int> serial = std::make_shared<int>(0);

  WidgetPtr tagged(const std::string& label, Key key = {}) {
    return make<Tagged>({label, log, serial, key});
  }
  // All children go in one column, so the painted text lists them top to bottom joined by
  // newlines.
  void show(std::vector<WidgetPtr> children) { t.pump(column({.children = std::move(children)})); }
  std::string painted() const { return t.platform.painted_text(); }
};

TEST(ReconciliationTest, KeysKeepStateAcrossReorders) {
  Harness h;
  h.show({h.tagged("a", Key::value("a")), h.tagged("b", Key::value("b")),
          h.tagged("c", Key::value("c"))});
  // Serials follow creation order: a gets 1, b 2, c 3.
  EXPECT_EQ(h.painted(), "a1\nb2\nc3");
  h.log->clear();
  h.show({h.tagged("c", Key::value("c")), h.tagged("a", Key::value("a")),
          h.tagged("b", Key::value("b"))});
  EXPECT_EQ(h.painted(), "c3\na1\nb2");  // each state moved with its key, and so did its box
  // A reorder where every key finds its match creates and disposes nothing, so every log line must
  // be an update.
  for (const auto& l : *h.log) EXPECT_EQ(l.rfind("update", 0), 0u) << l;

  // b and c find no match in the new list and are disposed; d is new and draws serial 4.
  h.show({h.tagged("a", Key::value("a")), h.tagged("d", Key::value("d"))});
  EXPECT_EQ(h.painted(), "a1\nd4");
  EXPECT_NE(std::find(h.log->begin(), h.log->end(), "dispose b2"), h.log->end());
  EXPECT_NE(std::find(h.log->begin(), h.log->end(), "dispose c3"), h.log->end());
}

TEST(ReconciliationTest, WithoutKeysStateStaysByPosition) {
  Harness h;
  h.show({h.tagged("a"), h.tagged("b")});
  h.show({h.tagged("b"), h.tagged("a")});
  // Without keys, position 0 keeps state 1 and takes label b, giving "b1" then "a2"; only two
  // states were ever created.
  EXPECT_EQ(h.painted(), "b1\na2");  // states stay in place and get the other configuration
  EXPECT_EQ(*h.serial, 2);
}

TEST(ReconciliationTest, ChangedTypeOrKeyReplacesTheState) {
  Harness h;
  h.show({h.tagged("a")});
  h.log->clear();
  // A different widget type at the same position disposes the old state before the new one inits.
  h.show({make<Other>({h.log})});
  EXPECT_EQ(*h.log, (std::vector<std::string>{"dispose a1", "init other"}));
  h.log->clear();
  // The cleared log starts here: Other used no serial, so key 1 gets serial 2 and the next line's
  // key 2 gets serial 3.
  h.show({h.tagged("a", Key::value(1))});
  // Same type but a different key: a new state a3 is created, and a2 is disposed only after that
  // init.
  h.show({h.tagged("a", Key::value(2))});
  // A keyed element that found no match is dropped once the new list is in place.
  EXPECT_EQ(*h.log, (std::vector<std::string>{"init a2", "init a3", "dispose a2"}));
  EXPECT_EQ(h.painted(), "a3");
}

TEST(StatefulTest, SetStateRebuildsOnTheNextFrameAndGlobalKeysFindTheState) {
  Harness h;
  GlobalKey key("counter");
  h.show({h.tagged("x", key)});
  ASSERT_NE(key.current_element(), nullptr);
  // The global key points at the mounted element; casting it reaches the state behind it.
  auto* se = dynamic_cast<StatefulElement*>(key.current_element());
  ASSERT_NE(se, nullptr);
  auto& state = static_cast<TaggedState&>(se->state());
  // Clears earlier requests so the count below is exactly what set_state asked for.
  h.t.platform.clear_frame_requests();
  // set_state runs the closure and asks for one frame; the rebuild waits for that frame, which is
  // when "x42" appears.
  state.set_state([&] { state.id = 42; });
  EXPECT_EQ(h.t.platform.frame_requests(), 1);
  h.t.frame();
  EXPECT_EQ(h.painted(), "x42");
  h.show({});
  // Unmounting the keyed widget unregisters it, so the key no longer finds an element.
  EXPECT_EQ(key.current_element(), nullptr);
}

// An inherited number; dependants rebuild when it changes.
class Number : public InheritedWidget {
 public:
  struct Args {
    int value;
    WidgetPtr child;
    Key key;
  };
  explicit Number(Args a) : InheritedWidget(a.key, a.child), value(a.value) {}
  int value;
  bool update_should_notify(const InheritedWidget& old) const override {
    // Notifies only on a changed value, so pumping an equal value rebuilds no dependant.
    return static_cast<const Number&>(old).value != value;
  }
  // The name string is what the missing-ancestor error reports, as
  // OfWithoutAncestorNamesTheMissingClass checks.
  static int of(BuildContext& c) { return inherited_of<Number>(c, "Number").value; }
};

class Counting : public StatelessWidget {
 public:
  struct Args {
    bool depends;
    std::shared_ptr<int> builds;
    Key key;
  };
  explicit Counting(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& c) const override {
    ++*args.builds;
    // Only a widget with depends set reads Number, and so only it registers as a dependant.
    return text(args.depends ? "n=" + std::to_string(Number::of(c)) : "static");
  }
};

TEST(InheritedTest, OnlyDependantsRebuildAndOnlyWhenTheValueChanges) {
  testing::TestUi t;
  auto dep_builds = std::make_shared<int>(0), other_builds = std::make_shared<int>(0);
  // The same child instances each time: only the inherited widget changes.
  WidgetPtr body = column(
      {.children = {make<Counting>({true, dep_builds}), make<Counting>({false, other_builds})}});
  t.pump(make<Number>({1, body}));
  EXPECT_EQ(t.platform.painted_text(), "n=1\nstatic");
  // The child instances are unchanged, so only the dependant rebuilds: 2 builds against 1.
  t.pump(make<Number>({2, body}));
  EXPECT_EQ(t.platform.painted_text(), "n=2\nstatic");
  EXPECT_EQ(*dep_builds, 2);
  EXPECT_EQ(*other_builds, 1);
  // Same value 2: update_should_notify returns false, so the dependant's build count stays 2.
  t.pump(make<Number>({2, body}));
  EXPECT_EQ(*dep_builds, 2);
}

// The inherited elements' set of dependants: members must stay findable through every mix of
// inserts and erases (an erase moves later members of a probe run back into the hole).
TEST(PointerSetTest, AgreesWithANodeSetThroughInsertsAndErases) {
  std::vector<int> storage(512);
  std::set<int*> expected;
  PointerSet<int> set;
  // A fixed seed makes every run replay the same sequence of steps.
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    // 512 slots over 20000 steps give many repeat hits, so duplicate inserts and erases of absent
    // pointers both occur.
    int* p = &storage[random() % storage.size()];
    // About one step in three erases, so the set grows while churning.
    if (random() % 3 == 0) {
      EXPECT_EQ(set.erase(p), expected.erase(p) == 1);
    } else {
      EXPECT_EQ(set.insert(p), expected.insert(p).second);
    }
    // A full comparison every 97 steps; probing every slot catches a member left unreachable after
    // an erase.
    if (step % 97 == 0) {
      ASSERT_EQ(set.size(), expected.size());
      for (int& v : storage) ASSERT_EQ(set.contains(&v), expected.count(&v) == 1);
      std::set<int*> visited;
      set.for_each([&visited](int* q) { visited.insert(q); });
      ASSERT_EQ(visited, expected);
    }
  }
}

TEST(KeyTest, CopiesShareTheValueAndOutliveTheOriginals) {
  std::vector<Key> keys;
  {
    const Key row = Key::value("row");
    const GlobalKey field("field");
    Key moved = Key::value(7);
    // Indices: 0 "row", 1 field, 2 the moved value 7, 3 a fresh "row", 4 a fresh 7, 5 another
    // GlobalKey, 6 a null key; field is appended as 7.
    keys = {row, field, std::move(moved), Key::value("row"), Key::value(7), GlobalKey(), Key()};
    // Moving out of a key leaves the source null.
    EXPECT_TRUE(moved.is_null());
    keys.push_back(field);
  }
  Key& first = keys[0];
  // Self-assignment must leave keys[0] intact; the comparisons below rely on it.
  first = keys[0];
  // Value keys match equal values of their type; a global key matches only its own copies.
  EXPECT_TRUE(keys[0] == keys[3]);
  EXPECT_TRUE(keys[2] == keys[4]);
  EXPECT_FALSE(keys[0] == keys[2]);
  // Two distinct global keys never match, whatever their labels.
  EXPECT_FALSE(keys[1] == keys[5]);
  EXPECT_TRUE(keys[1] == keys[7]);
  // Copies of a global key share its data even after the original went out of scope.
  EXPECT_EQ(keys[1].global_data(), keys[7].global_data());
  EXPECT_EQ(keys[0].hash(), keys[3].hash());
  EXPECT_EQ(keys[0].to_string(), "['row']");
  EXPECT_EQ(keys[7].to_string(), "[GlobalKey field]");
  EXPECT_TRUE(keys[6].is_null());
  EXPECT_FALSE(keys[6] == keys[0]);
}

// Reads the inherited number, then fails to build.
class FailsAfterDepending : public StatelessWidget {
 public:
  FailsAfterDepending() : StatelessWidget(Key()) {}
  WidgetPtr build(BuildContext& c) const override {
    // Reads Number first so the view is registered as a dependant before it throws.
    Number::of(c);
    throw UiError("this view cannot be built");
  }
};

TEST(InheritedTest, AViewThatFailsToBuildLeavesNothingBehind) {
  // A view that fails after it registered as a dependant, in a tree that is already shown: a
  // later change of the value must not reach the failed view, and the tree must still work and
  // tear down cleanly.
  testing::TestUi t;
  auto builds = std::make_shared<int>(0);
  const WidgetPtr counting = make<Counting>({true, builds});
  t.pump(make<Number>({1, column({.children = {counting, text("tail")}})}));
  EXPECT_EQ(t.platform.painted_text(), "n=1\ntail");
  // The failed build is logged, not thrown out of pump, as the next lines check.
  t.pump(make<Number>({1, column({.children = {counting, std::make_shared<FailsAfterDepending>(),
                                               text("tail")}})}));
  ASSERT_FALSE(t.platform.logs.empty());
  EXPECT_NE(t.platform.logs.back().message.find("this view cannot be built"), std::string::npos);
  // Value 2 notifies dependants; the failed view must not be among them, and the counting view
  // shows "n=2".
  t.pump(make<Number>({2, column({.children = {counting, text("tail")}})}));
  EXPECT_EQ(t.platform.painted_text(), "n=2\ntail");
}

// The inherited element of widget type W at or below `e`.
template <typename W>
InheritedElement* find_inherited_element(Element& e) {
  // typeid matches the exact widget type W, not a subclass.
  if (auto* i = dynamic_cast<InheritedElement*>(&e); i && typeid(i->widget()) == typeid(W))
    return i;
  InheritedElement* found = nullptr;
  e.visit_children([&found](Element& c) {
    // Stops descending once a match is found, so the first hit in depth-first pre-order wins.
    if (!found) found = find_inherited_element<W>(c);
  });
  return found;
}

TEST(InheritedTest, AViewLeavesEveryInheritedElementItDependedOn) {
  // A view reading the inner of two numbers and the window's media query: each records it as a
  // dependant, and removing the view must take it out of both, the outer number untouched.
  testing::TestUi t;
  auto builds = std::make_shared<int>(0);
  const WidgetPtr reader = make<Builder>({[builds](BuildContext& c) {
    ++*builds;
    MediaQuery::of(c);
    return text("n=" + std::to_string(Number::of(c)));
  }});
  auto shown = [](int outer, int inner, std::vector<WidgetPtr> children) {
    return make<Number>({outer, make<Number>({inner, column({.children = std::move(children)})})});
  };
  t.pump(shown(1, 10, {text("tail")}));
  // The test expects the root element to be the window's media query, itself an inherited element.
  auto* media = dynamic_cast<InheritedElement*>(t.ui.root_element());
  ASSERT_TRUE(media);
  // Baseline, since other elements may already depend on the media query; later counts compare
  // against it.
  const std::size_t media_dependants = media->dependent_count();
  t.pump(shown(1, 10, {reader, text("tail")}));
  EXPECT_EQ(t.platform.painted_text(), "n=10\ntail");
  InheritedElement* outer = find_inherited_element<Number>(*media);
  ASSERT_TRUE(outer && outer->child());
  InheritedElement* inner = find_inherited_element<Number>(*outer->child());
  ASSERT_TRUE(inner);
  // Number::of resolves to the nearest Number, the inner one, so the outer gains no dependant.
  EXPECT_EQ(outer->dependent_count(), 0u);
  EXPECT_EQ(inner->dependent_count(), 1u);
  EXPECT_GT(media->dependent_count(), media_dependants);

  // Removing the reader must take it out of both the inner number's and the media query's
  // dependants.
  t.pump(shown(1, 10, {text("tail")}));
  EXPECT_EQ(inner->dependent_count(), 0u);
  EXPECT_EQ(media->dependent_count(), media_dependants);
  // Changes after the removal reach nothing that is gone.
  t.platform.set_size({640, 480});
  t.ui.handle_metrics_changed();
  t.pump(shown(2, 20, {text("tail")}));
  EXPECT_EQ(*builds, 1);
  EXPECT_EQ(t.platform.painted_text(), "tail");
}

TEST(InheritedTest, OfWithoutAncestorNamesTheMissingClass) {
  testing::TestUi t;
  // Counting reads Number with no Number above it; the build error is logged at severe level.
  t.pump(make<Counting>({true, std::make_shared<int>(0)}));
  ASSERT_FALSE(t.platform.logs.empty());
  EXPECT_EQ(t.platform.logs.back().level, VUI_LOG_SEVERE);
  EXPECT_NE(t.platform.logs.back().message.find("No Number ancestor could be found"),
            std::string::npos)
      << t.platform.logs.back().message;
  std::string message;
  t.pump(make<Builder>({[&message](BuildContext& c) {
    try {
      // Throws UiError when no Directionality is above; catching it keeps the message for the
      // check below.
      Directionality::of(c);
    } catch (const UiError& e) {
      message = e.what();
    }
    return SizedBox::shrink();
  }}));
  EXPECT_NE(message.find("Directionality.of()"), std::string::npos) << message;
}

TEST(FramePipelineTest, BuildLayoutPaintPresentAndPostFrameCallbacks) {
  testing::TestUi t({200, 100});
  // An empty frame first and then a cleared count, so run_app's single frame request is measured
  // alone.
  t.frame();
  t.platform.clear_frame_requests();
  BoxDecoration d;
  d.color = Color(0xffff0000);
  t.ui.run_app(make<Padding>({EdgeInsets::all(10), make<DecoratedBox>({d})}));
  EXPECT_EQ(t.platform.frame_requests(), 1);
  int post = 0;
  t.ui.scheduler().add_post_frame_callback([&] { ++post; });
  t.frame();
  EXPECT_EQ(post, 1);
  auto rects = t.platform.commands_of("rect");
  ASSERT_EQ(rects.size(), 1u);
  // A 200 by 100 window less 10 padding per side puts the edges at 10 and 190 across, 10 and 90
  // down.
  EXPECT_EQ(rects[0].rect, (Rect{10, 10, 190, 90}));
  EXPECT_EQ(rects[0].color, 0xffff0000u);

  // New window metrics relayout the tree.
  t.platform.set_size({300, 50});
  t.ui.handle_metrics_changed();
  t.frame();
  // At 300 by 50 the same padding gives edges at 290 across and 40 down.
  EXPECT_EQ(t.platform.commands_of("rect")[0].rect, (Rect{10, 10, 290, 40}));
}

TEST(FramePipelineTest, LayoutBuilderBuildsFromConstraints) {
  testing::TestUi t({250, 100});
  t.pump(make<LayoutBuilder>({[](BuildContext&, const BoxConstraints& c) {
    // 250 exceeds 200 so this first shows "wide"; after resizing to 150 it shows "narrow".
    return text(c.max_width > 200 ? "wide" : "narrow");
  }}));
  EXPECT_EQ(t.platform.painted_text(), "wide");
  t.platform.set_size({150, 100});
  t.ui.handle_metrics_changed();
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "narrow");
}

TEST(FramePipelineTest, PointerEventsReachTheListenerUnderThePointer) {
  testing::TestUi t({200, 200});
  std::vector<Offset> seen;
  auto listener =
      make<Listener>({[&](const PointerEvent& e, Offset local) {
                        if (e.phase == PointerPhase::kDown) seen.push_back(local);
                      },
                      RenderPointerListener::Behavior::kOpaque, make<SizedBox>({50, 50})});
  // Top-left alignment and 20 padding put the 50 by 50 box at (20,20), spanning 20 to 70 on each
  // axis.
  t.pump(make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                      make<Padding>({EdgeInsets::all(20), listener})}));
  PointerEvent down;
  down.phase = PointerPhase::kDown;
  down.position = {30, 45};
  t.ui.handle_pointer(down);
  down.position = {100, 100};  // outside
  t.ui.handle_pointer(down);
  ASSERT_EQ(seen.size(), 1u);
  // (30,45) less the box origin (20,20) gives (10,25) in the listener's space; (100,100) lies
  // outside the box.
  EXPECT_EQ(seen[0], (Offset{10, 25}));
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

TEST(ParentDataTest, ChangingAFlexFactorRelaysOutTheRow) {
  testing::TestUi t({300, 50});
  auto show = [&](int second_flex) {
    // Flex 1 and n split 300 px: with 2 the second gets 200; with 5 the first gets 300 / 6 = 50
    // and the second starts at 50.
    t.pump(row({.children = {expanded(make<SizedBox>({}), 1),
                             expanded(make<SizedBox>({}), second_flex)}}));
  };
  show(2);
  auto flexes = testing::find_boxes<RenderFlex>(t.ui.render_view());
  ASSERT_EQ(flexes.size(), 1u);
  EXPECT_EQ(flexes[0]->child_at(1).size().width, 200);
  show(5);
  EXPECT_EQ(flexes[0]->child_at(0).size().width, 50);
  EXPECT_EQ(flexes[0]->child_at(1).offset().dx, 50);
}

TEST(WrapTest, RunsBreakWhenFullAndAreSpaced) {
  testing::TestUi t({100, 100});
  std::vector<WidgetPtr> kids;
  // Five children 30 wide with heights 10 to 14.
  for (int i = 0; i < 5; ++i) kids.push_back(make<SizedBox>({30, 10.0 + i}));
  t.pump(make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                      make<Wrap>({.children = kids, .spacing = 5, .run_spacing = 4})}));
  auto wraps = testing::find_boxes<RenderWrap>(t.ui.render_view());
  ASSERT_EQ(wraps.size(), 1u);
  RenderWrap& w = *wraps[0];
  // 30 + 5 + 30 + 5 + 30 = 100 fits one run of three; the next run starts below the tallest.
  EXPECT_EQ(w.child_at(2).offset(), (Offset{70, 0}));
  // The first run's tallest child is 12; adding run spacing 4 starts the second run at y 16.
  EXPECT_EQ(w.child_at(3).offset(), (Offset{0, 16}));
  // The second run's tallest child is 14, giving height 16 + 14 = 30.
  EXPECT_EQ(w.size(), (Size{100, 16 + 14}));
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

// Grows by 10 px once, from a callback it registers while painting (as a box does that can only
// tell after paint that it needs another layout).
class GrowAfterPaint : public RenderBox {
 public:
  // Zero until the post-frame callback runs, so only the first paint registers the callback.
  double extra = 0;
  std::vector<std::string>* log;
  void paint(PaintingContext&, Offset) override {
    log->push_back("paint " + std::to_string(int(size().height)));
    if (extra == 0) {
      // Runs after the frame; mark_needs_layout there must schedule another frame.
      owner()->add_post_frame_callback([this] {
        log->push_back("post-frame");
        extra = 10;
        mark_needs_layout();
      });
    }
  }

 protected:
  // Height 10 at first, 20 once the callback has set extra.
  void perform_layout() override { set_size(constraints().constrain({10, 10 + extra})); }
};

class GrowWidget : public LeafRenderObjectWidget {
 public:
  struct Args {
    std::vector<std::string>* log;
    Key key;
  };
  explicit GrowWidget(Args a) : LeafRenderObjectWidget(a.key), log(a.log) {}
  std::vector<std::string>* log;
  // The render box keeps the raw log pointer, so the log must outlive the render object.
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    auto r = std::make_unique<GrowAfterPaint>();
    r->log = log;
    return r;
  }
};

TEST(FramePipelineTest, PostFrameLayoutRequestsRunAfterPaintAndScheduleAFrame) {
  testing::TestUi t;
  std::vector<std::string> log;
  t.pump(
      make<Align>({Alignment::top_left(), std::nullopt, std::nullopt, make<GrowWidget>({&log})}));
  EXPECT_EQ(log, (std::vector<std::string>{"paint 10", "post-frame"}));
  t.platform.clear_frame_requests();
  // The layout request made in the callback leaves a frame scheduled.
  EXPECT_TRUE(t.ui.scheduler().frame_scheduled());
  t.frame();
  // The next frame lays the box out at 20 and paints it again.
  EXPECT_EQ(log.back(), "paint 20");
}

}  // namespace
}  // namespace velmora::ui
