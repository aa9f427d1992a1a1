/*
 * Implements the expandable search control. Its state switches between a search button and a
 * rounded text field, keeping the typed text in a controller, the chosen card kinds in choice
 * order, and flags for an open field, an open menu and a shown hint. Edits report the keyword
 * through onKeyword; menu picks, chip taps and clear presses report the chosen kinds, mapped to
 * filter texts, through onFilter. A focus node around the field collapses it when focus leaves an
 * empty control, and a changed request number opens it, or resets and opens it. Deferred focus
 * requests and menu results check a shared flag that dispose drops.
 */
#include "component/search_input.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "l10n/app_localizations.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/popup_menu.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {
namespace {

// The card kinds a search can be narrowed to, in menu order.
enum class FilterType { text, image, file, dir, hotkey };

// One menu entry: the kind, a pointer to the localized message member naming it, and the filter
// text reported through onFilter.
struct FilterInfo {
  FilterType type;
  std::string_view AppMessages::*label;
  std::string_view filter;  // what the card query takes: a format prefix, or "hotkey"
};

// Entries are listed in FilterType order, and info() relies on that to index by the enum value.
constexpr std::array<FilterInfo, 5> kFilters = {{
    {FilterType::text, &AppMessages::text, "text/"},
    {FilterType::image, &AppMessages::image, "image/"},
    {FilterType::file, &AppMessages::file, "file/"},
    {FilterType::dir, &AppMessages::folder, "dir/"},
    {FilterType::hotkey, &AppMessages::hasHotkey, "hotkey"},
}};

// For example, FilterType::dir has the value 3 and selects the "dir/" entry.
const FilterInfo& info(FilterType type) {
  return kFilters[static_cast<size_t>(type)];
}

class SearchInputState : public ui::State<SearchInput> {
 public:
  // A page built to answer a search request opens the field at once.
  void init_state() override {
    // A request of 0 means no request. Any other value, positive or negative, opens the field on
    // the first build, with nothing yet to clear.
    if (widget().args.request == 0) return;
    expanded_ = true;
    focusAfterLayout();
  }

  void did_update_widget(const ui::Widget& old) override {
    const int before = static_cast<const SearchInput&>(old).args.request;
    const int request = widget().args.request;
    // Only a change to a non-zero value acts. Rebuilding with the same number, or going back to 0,
    // leaves the control as it is; 1 then 2 opens twice.
    if (request == before || request == 0) return;
    // A negative value empties the text and the kinds before opening.
    if (request < 0) {
      // The home page resets its own keyword and filters, so nothing is reported.
      controller_.clear();
      chosen_.clear();
    }
    // Even when the field is already open, expand asks for focus again, which brings the focus
    // back after it has left.
    expand();
  }

  // Dropping the only strong reference expires the weak copies held by pending post-frame
  // callbacks and menu results, so they then do nothing.
  void dispose() override { alive_.reset(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr child = expanded_ ? field(context) : searchButton();
    // Switching between button and field animates the size change over kResizeUs, 200 ms.
    return ui::make<ui::AnimatedSize>({.duration_us = SearchInput::kResizeUs, .child = child});
  }

 private:
  // Opens the field (when it is not open) and puts the focus in it once it is laid out.
  void expand() {
    if (!expanded_) {
      // set_state is used only once mounted; before that the flag is set directly, and the first
      // build reads it.
      if (mounted()) {
        set_state([this] { expanded_ = true; });
      } else {
        expanded_ = true;
      }
    }
    focusAfterLayout();
  }

  void focusAfterLayout() {
    std::weak_ptr<bool> alive = alive_;
    // The field and its focus node come into the tree only with the next build, so the request
    // waits until that frame is done. It is skipped if the state was disposed meanwhile.
    context().owner()->scheduler->add_post_frame_callback([this, alive] {
      if (!alive.expired()) fieldFocus_.request_focus();
    });
  }

  ui::WidgetPtr searchButton() {
    // Padding of 8 round a 20-pixel icon makes a 36-pixel square button. The opaque behaviour
    // takes taps on the padding too.
    return ui::make<ui::GestureDetector>(
        {.child = ui::make<ui::Padding>(
             {.padding = ui::EdgeInsets::all(8),
              .child = ui::make<ui::Icon>({.icon = ui::AppIcons::search, .size = 20})}),
         .on_tap = [this] { expand(); },
         .behavior = ui::RenderPointerListener::Behavior::kOpaque});
  }

  void report() {
    // The set is built afresh from chosen_, so each call reports all kinds in choice order; image
    // then text reports "image/", "text/".
    if (!widget().args.onFilter) return;
    OrderedSet filters;
    for (FilterType t : chosen_) filters.insert(std::string(info(t).filter));
    widget().args.onFilter(filters);
  }

  void onFocusChange(bool focused) {
    if (!mounted()) return;
    // Collapses only when focus has left and nothing would be lost: no text, no open menu and no
    // chosen kinds. Otherwise the field stays, and the hint shows while focused or while the menu
    // is open.
    if (!focused && controller_.text().empty() && !menuOpen_ && chosen_.empty()) {
      set_state([this] { expanded_ = false; });
      return;
    }
    set_state([this, focused] { hintShown_ = focused || menuOpen_; });
  }

  void openMenu(ui::BuildContext& context, ui::Offset at) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    std::vector<ui::PopupMenuItem> items;
    // Kinds already chosen stay in the menu but are disabled.
    for (const FilterInfo& f : kFilters) {
      const bool chosen = std::find(chosen_.begin(), chosen_.end(), f.type) != chosen_.end();
      items.push_back({.value = f.type,
                       .child = ui::text(std::string(texts.*f.label)),
                       .enabled = !chosen,
                       .height = 48});
    }
    // Set before the menu shows, so a focus loss while it is open does not collapse the field.
    set_state([this] { menuOpen_ = true; });
    std::weak_ptr<bool> alive = alive_;
    ui::show_menu(context, {.position = at, .items = std::move(items)})
        ->then([this, alive](const std::any& value) {
          // The result can arrive after dispose; both the weak flag and mounted() must hold before
          // the set_state below.
          if (alive.expired() || !mounted()) return;
          // A dismissal carries no FilterType, which gives a null pointer and no addition.
          const auto* picked = std::any_cast<FilterType>(&value);
          const bool add =
              picked && std::find(chosen_.begin(), chosen_.end(), *picked) == chosen_.end();
          set_state([&] {
            menuOpen_ = false;
            // Once the menu closes, the hint follows where the focus is now.
            hintShown_ = controlFocus_.has_focus();
            if (add) chosen_.push_back(*picked);
          });
          // Reports only when a kind was added; a dismissal reports nothing.
          if (add) report();
        });
  }

  void removeChip(FilterType type) {
    // Expects type to be in chosen_, which holds because chips are built only from chosen_.
    set_state([&] { chosen_.erase(std::find(chosen_.begin(), chosen_.end(), type)); });
    report();
    // Gives the field the focus when the control has just become empty. While text or a kind is
    // left, the focus stays where it is.
    if (chosen_.empty() && controller_.text().empty()) fieldFocus_.request_focus();
  }

  // One level per press: the text, then every chosen kind, then the field itself.
  void clear() {
    // With text "x" and two kinds, three presses report none, then an empty filter set, then
    // collapse the field.
    if (!controller_.text().empty()) {
      controller_.clear();
      // The controller's clear is reported here, once, as none.
      if (widget().args.onKeyword) widget().args.onKeyword(std::nullopt);
      fieldFocus_.request_focus();
    } else if (!chosen_.empty()) {
      set_state([this] { chosen_.clear(); });
      report();
    } else {
      // Collapsing reports nothing, since the text and the kinds are already empty.
      set_state([this] { expanded_ = false; });
    }
  }

  ui::WidgetPtr chip(ui::BuildContext& context, FilterType type) {
    const ui::ThemeData& theme = ui::Theme::of(context);
    const AppLocalizations& texts = *AppLocalizations::of(context);
    auto content = ui::row(
        {.children = {ui::text(std::string(texts.*info(type).label), theme.text_theme.label_small),
                      ui::make<ui::Padding>(
                          {.padding = ui::EdgeInsets::only(2),
                           .child = ui::make<ui::Icon>({.icon = ui::Icons::close, .size = 12})})},
         .main_axis_size = ui::MainAxisSize::kMin});
    // A tap anywhere on the rounded chip, on its label or on its close icon, removes its kind.
    return ui::make<ui::Padding>(
        {.padding = ui::EdgeInsets::only(4),
         .child = ui::make<ui::GestureDetector>(
             {.child = ui::make<ui::Container>(
                  {.child = content,
                   .padding = ui::EdgeInsets::symmetric(6, 2),
                   .decoration =
                       ui::BoxDecoration{.color = theme.focus_color,
                                         .border_radius = ui::BorderRadius::circular(10)}}),
              .on_tap = [this, type] { removeChip(type); },
              .behavior = ui::RenderPointerListener::Behavior::kOpaque})});
  }

  ui::WidgetPtr field(ui::BuildContext& context) {
    const ui::ThemeData& theme = ui::Theme::of(context);
    const AppLocalizations& texts = *AppLocalizations::of(context);
    // One dimmed colour shared by the filter and clear icons.
    const ui::Color dim = theme.color_scheme.outline.with_alpha(150);

    std::vector<ui::WidgetPtr> start;
    // on_tap_up supplies the global tap position, so the menu opens where the filter button was
    // pressed.
    start.push_back(ui::make<ui::GestureDetector>(
        {.child =
             ui::make<ui::Padding>({.padding = ui::EdgeInsets::only(10, 0, 2),
                                    .child = ui::make<ui::Icon>(
                                        {.icon = ui::AppIcons::filter, .size = 18, .color = dim})}),
         .on_tap_up = [this, &context](
                          const ui::PointerDetails& d) { openMenu(context, d.global_position); },
         .behavior = ui::RenderPointerListener::Behavior::kOpaque}));
    // Chips follow the filter button in choice order.
    for (FilterType t : chosen_) start.push_back(chip(context, t));
    // Maximum heights of 30 for the prefix and 20 for the suffix bound how tall the chips and
    // icons can make the dense field.
    auto prefix = ui::make<ui::ConstrainedBox>(
        {.constraints = {0, ui::kInfinity, 0, 30},
         .child =
             ui::row({.children = std::move(start), .main_axis_size = ui::MainAxisSize::kMin})});
    auto suffix = ui::make<ui::GestureDetector>(
        {.child = ui::make<ui::ConstrainedBox>(
             {.constraints = {0, ui::kInfinity, 0, 20},
              .child = ui::make<ui::Padding>(
                  {.padding = ui::EdgeInsets::only(2, 0, 10),
                   .child =
                       ui::make<ui::Icon>({.icon = ui::Icons::close, .size = 18, .color = dim})})}),
         .on_tap = [this] { clear(); },
         .behavior = ui::RenderPointerListener::Behavior::kOpaque});

    ui::InputDecoration decoration;
    // Leaving hint_text unset is how the hint is hidden while the control is left.
    if (hintShown_) decoration.hint_text = std::string(texts.searchByCardContent);
    decoration.hint_style = theme.text_theme.body_small;
    decoration.border = ui::OutlineInputBorder{.radius = 20,
                                               .width = 0.6,
                                               .color = theme.color_scheme.primary.with_alpha(50),
                                               .focused_color = theme.color_scheme.primary};
    decoration.dense = true;
    decoration.content_padding = ui::EdgeInsets::symmetric(14, 12);
    decoration.prefix = prefix;
    decoration.suffix = suffix;

    ui::TextStyle style;
    style.font_size = 14;
    style.height = 1.0;
    auto textField = ui::make<ui::TextField>(
        {.controller = &controller_,
         .focus_node = &fieldFocus_,
         .decoration = std::move(decoration),
         .style = style,
         .on_changed =
             [this](const std::string& text) {
               if (!widget().args.onKeyword) return;
               // An empty text reports none rather than an empty string, as when the last
               // character is deleted.
               widget().args.onKeyword(text.empty() ? std::nullopt
                                                    : std::optional<std::string>(text));
             },
         .debug_label = "search field"});
    // One focus area around the field, its buttons and chips: leaving it may collapse the field.
    return ui::make<ui::Focus>({.child = ui::make<ui::IntrinsicWidth>({.child = textField}),
                                .focus_node = &controlFocus_,
                                .on_focus_change = [this](bool f) { onFocusChange(f); },
                                .skip_traversal = true,
                                .can_request_focus = false});
  }

  // Owned by the state; the text field refers to it by address, as it does to fieldFocus_.
  ui::TextEditingController controller_;
  ui::FocusNode fieldFocus_{"search field"};
  ui::FocusNode controlFocus_{"search input"};
  // Chooses what build shows: the field or the search button.
  bool expanded_ = false;
  // True from showing the menu until its result arrives.
  bool menuOpen_ = false;
  // Starts true, so a freshly opened field shows its hint.
  bool hintShown_ = true;
  // Chosen kinds in choice order, each at most once.
  std::vector<FilterType> chosen_;
  // Weak copies of this token let deferred callbacks tell whether this state has been disposed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> SearchInput::create_state() const {
  return std::make_unique<SearchInputState>();
}

}  // namespace velmora::app
