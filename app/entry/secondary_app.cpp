/*
 * Builds a secondary window's root from its route string. SecondaryAppState subscribes to window
 * events in init_state and cancels the subscription in dispose. A "close" event swaps the whole
 * tree for an empty box, so no page stays built. On each build the route is parsed again, and its
 * page kind picks one builder from SecondaryPages, which is then called with the route's id.
 * defaultSecondaryPages wires each page kind to its fragment.
 */
#include "entry/secondary_app.h"

#include "channel/window_manager.h"
#include "entry/root_frame.h"
#include "fragment/about/about_fragment.h"
#include "fragment/create/create_card_fragment.h"
#include "fragment/editor/editor_fragment.h"
#include "fragment/guide/guide_fragment.h"
#include "fragment/preference/preference_content.h"
#include "fragment/preview/card_preview_fragment.h"
#include "hook/data_bridge_scope.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app {
namespace {

ui::WidgetPtr emptyBox() {
  return ui::make<ui::SizedBox>({.width = 0, .height = 0});
}

class SecondaryAppState : public ui::State<SecondaryApp> {
 public:
  void init_state() override {
    cancel_ = DataBridgeScope::of(context()).windowManager().listenWindow(
        [this](const std::string& event) {
          if (event == "close") set_state([this] { closed_ = true; });
        });
  }

  void dispose() override {
    if (cancel_) cancel_();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    // Once closed the state never shows a page again, because nothing sets closed_ back to false.
    if (closed_) return emptyBox();
    return ui::make<RootFrame>({.child = page()});
  }

 private:
  ui::WidgetPtr page() const {
    using Page = SecondaryRoute::Page;
    // The route is parsed anew on each build rather than cached in the state.
    const SecondaryRoute route = parseSecondaryRoute(widget().args.route);
    const SecondaryPages& pages = widget().args.pages;
    const SecondaryPages::Builder* builder = nullptr;
    switch (route.page) {
      case Page::kPreference:
        builder = &pages.preference;
        break;
      case Page::kEditor:
        builder = &pages.editor;
        break;
      case Page::kPreview:
        builder = &pages.preview;
        break;
      case Page::kAbout:
        builder = &pages.about;
        break;
      case Page::kGuide:
        builder = &pages.guide;
        break;
      case Page::kCreateCard:
        builder = &pages.createCard;
        break;
      case Page::kNone:
        break;
    }
    // kNone, and a page kind whose builder was left empty, both give an empty box instead of a
    // call to an empty std::function.
    if (builder == nullptr || !*builder) return emptyBox();
    return (*builder)(route.id);
  }

  EventStream::Cancel cancel_;
  bool closed_ = false;
};

}  // namespace

SecondaryPages defaultSecondaryPages() {
  SecondaryPages pages;
  // The preference, about and guide pages take no id, so their lambdas ignore the route's id.
  pages.preference = [](const std::optional<std::string>&) { return preferenceWindowPage(); };
  pages.editor = makeEditorFragment;
  pages.preview = CardPreviewFragment::page;
  pages.createCard = makeCreateCardFragment;
  pages.about = [](const std::optional<std::string>&) {
    return makeAboutFragment(programPackageInfo());
  };
  pages.guide = [](const std::optional<std::string>&) {
    return makeGuideFragment(programPackageInfo());
  };
  return pages;
}

std::unique_ptr<ui::StateBase> SecondaryApp::create_state() const {
  return std::make_unique<SecondaryAppState>();
}

}  // namespace velmora::app
