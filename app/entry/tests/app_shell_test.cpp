/*
 * Tests the program's entry: how the arguments choose a root, how routes map to pages, and how the
 * secondary and primary roots behave in a test UI over an in-process fake host. Shell wires up one
 * window: the fake host messenger behind a DataBridge, the bridge placed above the root, and a
 * settle step that delivers host replies and events before drawing a frame. The MyApp tests drive
 * the panel's show and hide animation with "afterShow" and "beforeHide" events and simulated time.
 * They count the hideWindow calls the host receives and follow zooming through the host's zoomed
 * flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "channel/testing/fake_host_messenger.h"
#include "channel/window_channels.h"
#include "entry/app_root.h"
#include "entry/my_app.h"
#include "entry/secondary_app.h"
#include "entry/secondary_route.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/foundation/ui_error.h"
#include "ui/rendering/proxy_boxes.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {
namespace {

using Page = SecondaryRoute::Page;

TEST(Entry, FirstArgumentChoosesTheRoot) {
  struct Case {
    std::vector<std::string> arguments;
    EntryChoice want;
  };
  // Only the first argument counts and the prefix is matched case-sensitively, so a leading flag
  // or an uppercase scheme falls back to the primary root.
  const Case cases[] = {
      {{}, {false, ""}},
      {{"window://createCard"}, {true, "createCard"}},
      {{"window://editor/12/x", "window://about"}, {true, "editor/12/x"}},
      {{"WINDOW://about"}, {false, ""}},
      {{"windows://about"}, {false, ""}},
      {{"--minimized", "window://about"}, {false, ""}},
      {{"window://"}, {true, ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseEntry(c.arguments), c.want);
}

TEST(Entry, RouteNamesThePageAndItsRecord) {
  struct Case {
    const char* route;
    SecondaryRoute want;
  };
  // Ids are kept only for editor, preview and createCard; page names are case-sensitive, and a
  // leading slash leaves an empty first part, so "/editor" names no page.
  const Case cases[] = {
      {"preference", {Page::kPreference, {}}}, {"preference/3", {Page::kPreference, {}}},
      {"editor", {Page::kEditor, {}}},         {"editor/12/extra", {Page::kEditor, "12"}},
      {"preview", {Page::kNone, {}}},          {"preview/7", {Page::kPreview, "7"}},
      {"about", {Page::kAbout, {}}},           {"guide", {Page::kGuide, {}}},
      {"createCard", {Page::kCreateCard, {}}}, {"createCard/tag-1", {Page::kCreateCard, "tag-1"}},
      {"createcard", {Page::kNone, {}}},       {"", {Page::kNone, {}}},
      {"/editor", {Page::kNone, {}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSecondaryRoute(c.route), c.want) << c.route;
}

// One window's program over the in-process host.
struct Shell {
  ui::testing::TestUi t;
  testing::FakeHostMessenger host;
  // The storage symbol lookup always fails with a message, so nothing in these tests reaches a
  // storage library.
  DataBridge bridge{host, [](const char*, std::string& error) -> void* {
                      error = "no storage here";
                      return nullptr;
                    }};

  void show(ui::WidgetPtr root) {
    // SecondaryApp needs a DataBridgeScope above it, so every root is wrapped before the first
    // pump.
    t.pump(std::make_shared<const DataBridgeScope>(bridge, std::move(root)));
    settle();
  }
  // Delivers the host's answers and events, then draws.
  void settle() {
    // Host answers go first, so the frame is drawn with them applied.
    host.pump();
    t.frame();
  }
  void event(const std::string& text) {
    ASSERT_TRUE(host.sendEvent(std::string(kWindowEventChannel), text));
    settle();
  }
  int calls(const std::string& method) const {
    int n = 0;
    // The bool comparison adds one per matching call.
    for (const auto& c : host.windowCalls()) n += c.method == method;
    return n;
  }
  ui::RenderFractionalTranslation* slide() {
    auto boxes = ui::testing::find_boxes<ui::RenderFractionalTranslation>(t.ui.render_view());
    return boxes.empty() ? nullptr : boxes.front();
  }
  double opacity() {
    auto boxes = ui::testing::find_boxes<ui::RenderOpacity>(t.ui.render_view());
    // -1 stands for no opacity box in the tree.
    return boxes.empty() ? -1 : boxes.front()->opacity();
  }
};

// A panel page that remembers the context it was built in.
struct HomeProbe {
  ui::BuildContext* context = nullptr;
  ui::FocusNode* focus = nullptr;
  MyApp::HomeBuilder builder() {
    // Records the focus node handed in and the context the panel builds under; autofocus lets
    // later tests see focus leave and come back.
    return [this](ui::FocusNode& node) {
      focus = &node;
      return ui::make<ui::Focus>({.child = ui::make<ui::Builder>({[this](ui::BuildContext& c) {
                                    context = &c;
                                    return ui::SizedBox::expand();
                                  }}),
                                  .focus_node = &node,
                                  .autofocus = true});
    };
  }
};

TEST(SecondaryApp, ShowsTheRoutedPageWithItsIdUntilTheWindowCloses) {
  Shell s;
  std::string seen;
  SecondaryPages pages;
  pages.editor = [&](const std::optional<std::string>& id) {
    seen = "editor:" + id.value_or("none");
    return ui::text("editing");
  };
  // The third route part is dropped, so the builder sees "42".
  s.show(ui::make<SecondaryApp>({.route = "editor/42/ignored", .pages = pages}));
  EXPECT_EQ(seen, "editor:42");
  EXPECT_FALSE(ui::testing::find_boxes<ui::RenderParagraph>(s.t.ui.render_view()).empty());

  s.event("afterShow");  // ignored by a secondary root
  EXPECT_FALSE(ui::testing::find_boxes<ui::RenderParagraph>(s.t.ui.render_view()).empty());
  // "close" empties the view, so no paragraph box remains.
  s.event("close");
  EXPECT_TRUE(ui::testing::find_boxes<ui::RenderParagraph>(s.t.ui.render_view()).empty());
}

TEST(SecondaryApp, AnUnknownRouteOrAMissingPageShowsNothing) {
  // With no builders set, "about" finds an empty page, while "nowhere" and a card-less "preview"
  // name no page at all.
  for (const char* route : {"nowhere", "preview", "about"}) {
    Shell s;
    s.show(ui::make<SecondaryApp>({.route = route, .pages = {}}));
    EXPECT_TRUE(ui::testing::find_boxes<ui::RenderParagraph>(s.t.ui.render_view()).empty())
        << route;
  }
}

TEST(RootFrame, TinyWindowShowsNothingAndTextsFollowTheSystemLanguage) {
  Shell s;
  // At 1×1 the page is not built, so texts stays null until the window grows.
  s.t.platform.set_size({1, 1});
  s.t.ui.handle_metrics_changed();
  const AppLocalizations* texts = nullptr;
  double scale = 0;
  SecondaryPages pages;
  pages.about = [&](const std::optional<std::string>&) {
    return ui::make<ui::Builder>({[&](ui::BuildContext& c) {
      texts = AppLocalizations::of(c);
      scale = ui::MediaQuery::of(c).text_scale;
      return ui::text("about");
    }});
  };
  s.show(ui::make<SecondaryApp>({.route = "about", .pages = pages}));
  EXPECT_EQ(texts, nullptr);

  // French is listed first, yet the expected texts are zh; the text scale stays 1.0.
  s.t.platform.set_locales({"fr-FR", "zh-TW", "en-US"});
  s.t.platform.set_size({400, 300});
  s.t.ui.handle_metrics_changed();
  s.settle();
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->localeName(), "zh");
  EXPECT_EQ(scale, 1.0);
}

TEST(MyApp, FirstShowIsImmediateAndEveryHideEndsInOneHideWindow) {
  Shell s;
  HomeProbe home;
  s.show(ui::make<MyApp>({.home = home.builder()}));
  ASSERT_NE(s.slide(), nullptr);
  // Before the first afterShow the panel is drawn at 0.01 opacity, not 0.
  EXPECT_NEAR(s.opacity(), 0.01, 1e-9);

  s.event("afterShow");
  EXPECT_EQ(s.opacity(), 1.0);
  EXPECT_EQ(s.slide()->fraction().dy, 0.0);  // already in place: no slide up the first time

  s.event("beforeHide");
  // 100 ms into the hide the panel is partway down, between 0.3 and 1.0 of its height, and the
  // host has not yet been asked to hide.
  s.t.wait_us(100'000);
  s.t.frame();
  const double halfway = s.slide()->fraction().dy;
  EXPECT_GT(halfway, 0.3);
  EXPECT_LT(halfway, 1.0);
  EXPECT_EQ(s.calls("hideWindow"), 0);
  // Ten more 20 ms steps, 300 ms in all, finish the slide; only then does exactly one hideWindow
  // go out.
  for (int i = 0; i < 10; ++i) {
    s.t.wait_us(20'000);
    s.settle();
  }
  EXPECT_EQ(s.calls("hideWindow"), 1);
  EXPECT_EQ(s.host.lastHideForced, true);  // the immediate hide, without an argument
  EXPECT_NEAR(s.opacity(), 0.01, 1e-9);
  EXPECT_EQ(s.slide()->fraction().dy, 0.0);

  // Every later show slides up from one panel height below; its first frame already shows the
  // panel's edge.
  s.event("afterShow");
  EXPECT_NEAR(s.slide()->fraction().dy, 0.92, 0.01);
  s.t.wait_us(50'000);
  s.t.frame();
  EXPECT_GT(s.slide()->fraction().dy, 0.2);
  // Another 12 × 20 ms = 240 ms brings dy to exactly 0, with no extra hideWindow.
  for (int i = 0; i < 12; ++i) {
    s.t.wait_us(20'000);
    s.settle();
  }
  EXPECT_EQ(s.slide()->fraction().dy, 0.0);
  EXPECT_EQ(s.calls("hideWindow"), 1);
}

TEST(MyApp, AHideDuringTheSlideUpSlidesBackAndHides) {
  Shell s;
  HomeProbe home;
  s.show(ui::make<MyApp>({.home = home.builder()}));
  s.event("afterShow");
  s.event("beforeHide");
  for (int i = 0; i < 12; ++i) {
    s.t.wait_us(20'000);
    s.settle();
  }
  ASSERT_EQ(s.calls("hideWindow"), 1);

  // The open-close hotkey pressed again while the panel is still on its way up.
  int expectedHides = 1;
  // Hides arrive 0, 20 and 60 ms into the slide-up; each must still end in one more hideWindow and
  // the 0.01 opacity.
  for (int delayUs : {0, 20'000, 60'000}) {
    s.event("afterShow");
    s.t.wait_us(delayUs);
    s.t.frame();
    s.event("beforeHide");
    for (int i = 0; i < 12; ++i) {
      s.t.wait_us(20'000);
      s.settle();
    }
    EXPECT_EQ(s.calls("hideWindow"), ++expectedHides) << delayUs;
    EXPECT_NEAR(s.opacity(), 0.01, 1e-9) << delayUs;
  }
}

TEST(MyApp, ABeforeHideWhileHiddenStillEndsInHideWindow) {
  // Before the first show, and again after a finished hide.
  Shell s;
  HomeProbe home;
  s.show(ui::make<MyApp>({.home = home.builder()}));
  // While still hidden, a beforeHide needs no animation: the hideWindow goes out within the same
  // settle.
  s.event("beforeHide");
  EXPECT_EQ(s.calls("hideWindow"), 1);
  EXPECT_EQ(s.host.lastHideForced, true);

  s.event("afterShow");
  s.event("beforeHide");
  for (int i = 0; i < 12; ++i) {
    s.t.wait_us(20'000);
    s.settle();
  }
  ASSERT_EQ(s.calls("hideWindow"), 2);
  // The same holds after a finished hide: the third call comes at once.
  s.event("beforeHide");
  EXPECT_EQ(s.calls("hideWindow"), 3);
  EXPECT_NEAR(s.opacity(), 0.01, 1e-9);
}

TEST(MyApp, AZoomQueryThatFailsCountsAsNotZoomed) {
  Shell s;
  // The zoom query answers with an error; the panel still shows and counts as compact.
  s.host.answerError("isWindowZoomed", "UNAVAILABLE", "isWindowZoomed");
  HomeProbe home;
  s.show(ui::make<MyApp>({.home = home.builder()}));
  s.event("afterShow");
  ASSERT_NE(home.context, nullptr) << "the panel shows";
  EXPECT_TRUE(MyApp::of(*home.context).compact());
}

TEST(MyApp, DialogZoomsTheWindowAndClosingItFoldsThePanelAndReturnsTheKeys) {
  Shell s;
  HomeProbe home;
  s.show(ui::make<MyApp>({.home = home.builder()}));
  s.event("afterShow");
  ASSERT_NE(home.context, nullptr);
  MyAppState& app = MyApp::of(*home.context);
  EXPECT_TRUE(app.compact());  // the host answered that the window is not zoomed
  const double panel = app.panelHeight();
  EXPECT_EQ(panel, 600);

  // Pushing content asks the host to zoom the window; compact turns off and the panel's focus node
  // loses focus.
  ui::RouteResultPtr result =
      popContent(*home.context, [](ui::BuildContext&) { return ui::text("preview"); });
  s.settle();
  EXPECT_TRUE(s.host.zoomed);
  EXPECT_FALSE(app.compact());
  EXPECT_EQ(app.panelHeight(), panel);  // the panel keeps its height under the tap area
  EXPECT_FALSE(home.focus->has_focus());

  // Popping with a value completes the route result; after two settle rounds the window is
  // unzoomed, compact again and the panel has its focus back.
  ASSERT_TRUE(ui::Navigator::of(*home.context).pop(std::string("done")));
  s.settle();
  s.settle();
  EXPECT_FALSE(s.host.zoomed);
  EXPECT_TRUE(app.compact());
  ASSERT_TRUE(result->completed());
  EXPECT_EQ(std::any_cast<std::string>(result->value()), "done");
  EXPECT_TRUE(home.focus->has_focus());
}

TEST(MyApp, TapAboveAZoomedPanelFoldsIt) {
  Shell s;
  s.host.zoomed = true;  // zoomed when the program starts: no panel until it is folded
  HomeProbe home;
  s.show(ui::make<MyApp>({.home = home.builder()}));
  s.event("afterShow");
  EXPECT_EQ(home.context, nullptr);
  // A click at (200, 100), above the panel's place, folds the window; after two rounds the panel
  // is built and compact.
  s.t.click({200, 100});
  s.settle();
  s.settle();
  EXPECT_FALSE(s.host.zoomed);
  ASSERT_NE(home.context, nullptr);
  EXPECT_TRUE(MyApp::of(*home.context).compact());
}

TEST(MyApp, OfWithoutAPrimaryRootNamesTheMistake) {
  Shell s;
  std::string error;
  SecondaryPages pages;
  pages.guide = [&](const std::optional<std::string>&) {
    return ui::make<ui::Builder>({[&](ui::BuildContext& c) {
      try {
        // Under a secondary root popContent throws a UiError whose message begins with the text
        // checked below, and no zoomWindow call reaches the host.
        popContent(c, [](ui::BuildContext&) { return ui::text("never"); });
      } catch (const ui::UiError& e) {
        error = e.what();
      }
      return ui::text("guide");
    }});
  };
  s.show(ui::make<SecondaryApp>({.route = "guide", .pages = pages}));
  // rfind at position 0 tests only for a prefix.
  EXPECT_EQ(error.rfind("MyAppState.of() called with a context that does not contain a MyApp.", 0),
            0u);
  EXPECT_EQ(s.calls("zoomWindow"), 0);
}

TEST(Entry, AppMainBuildsTheRootForTheArguments) {
  EXPECT_NE(dynamic_cast<const MyApp*>(appMain({}).get()), nullptr);
  EXPECT_NE(dynamic_cast<const SecondaryApp*>(appMain({"window://about"}).get()), nullptr);
}

}  // namespace
}  // namespace velmora::app
