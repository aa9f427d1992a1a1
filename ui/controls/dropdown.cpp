/*
 * Implements the drop-down button and the menu it opens. DropdownButtonState stacks every item so
 * the button keeps the widest one's size. On a tap it measures its own box, works out where the
 * menu must sit so the selected entry covers the button, and pushes a transparent, dismissible
 * DialogRoute that holds a positioned DropdownMenu. The menu state keeps a highlighted index,
 * moves it over enabled entries with the arrow keys or hover, scrolls it into view and pops the
 * route with the chosen value. The button's `then` callback clears its open flag and hands that
 * value to on_changed.
 */
#include "ui/controls/dropdown.h"

#include <algorithm>
#include <any>
#include <memory>

#include "ui/controls/ink_well.h"
#include "ui/pickers/arrow_glyph.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_controller.h"
#include "ui/widgets/scroll_view.h"

namespace velmora::ui {

namespace {

// This padding appears in every height and offset sum below: the menu is count × item_height + 2 ×
// this tall, and entry i starts at this + i × item_height.
constexpr double kMenuPadding = 8;  // above the first entry and below the last
// Gap kept free between the menu and each window edge when its height and position are worked out.
constexpr double kWindowMargin = 8;

// The open menu: the entries in a column (scrolled when the window is too short), one of them
// highlighted; it takes the keyboard while open.
class DropdownMenu : public StatefulWidget {
 public:
  // A copy of the button's settings taken when the menu opens; scroll_offset is the starting
  // offset that puts the selected entry over the button.
  struct Args {
    std::vector<DropdownItem> items;
    // -1 means no item is selected; the first enabled entry is then highlighted.
    int selected = -1;
    double item_height = 40;
    TextStyle style;
    // Used to pop the menu's route with the picked value.
    NavigatorState* navigator = nullptr;
    double scroll_offset = 0;
  };
  explicit DropdownMenu(Args a) : StatefulWidget({}), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

class DropdownMenuState : public State<DropdownMenu> {
 public:
  void init_state() override {
    const auto& items = widget().args.items;
    highlighted_ = widget().args.selected;
    // With no selection, or a disabled selected entry, step(-1, 1) searches from index 0 for the
    // first enabled entry; if none is enabled it returns -1 and nothing is highlighted.
    if (highlighted_ < 0 || !items[std::size_t(highlighted_)].enabled) highlighted_ = step(-1, 1);
    // The controller starts at the offset the button computed; the scroll view built below
    // attaches to it.
    scroll_ = std::make_unique<ScrollController>(widget().args.scroll_offset);
  }

  WidgetPtr build(BuildContext& context) override {
    const DropdownMenu::Args& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    std::vector<WidgetPtr> rows;
    // Every entry gets the fixed item_height, so reveal and the button's placement can compute an
    // entry's top as padding + i × height.
    for (int i = 0; i < int(a.items.size()); ++i) {
      const DropdownItem& item = a.items[std::size_t(i)];
      WidgetPtr entry =
          make<Container>({.child = item.child,
                           .alignment = Alignment::center_left(),
                           .padding = EdgeInsets::symmetric(16, 0),
                           .color = i == highlighted_ ? theme.hover_color : colors::kTransparent,
                           .height = a.item_height});
      // Disabled entries get greyed text and no InkWell, so they take neither taps nor the hover
      // highlight.
      if (!item.enabled) {
        TextStyle grey = a.style;
        grey.color = theme.disabled_color;
        rows.push_back(make<DefaultTextStyle>({.style = grey, .child = entry}));
        continue;
      }
      // The navigator pointer and the value are copied into the tap callback, so it does not
      // depend on this loop's locals.
      NavigatorState* nav = a.navigator;
      std::string value = item.value;
      // can_request_focus is false so entries never take the focus from the menu's own node, which
      // keeps arrow and Enter handling in key().
      rows.push_back(make<InkWell>({.child = entry,
                                    .on_tap = [nav, value] { nav->pop(value); },
                                    .on_hover =
                                        [this, i](bool in) {
                                          // Hover moves the highlight just as the arrow keys do,
                                          // and it rebuilds only when the highlight actually
                                          // changes.
                                          if (in && highlighted_ != i) {
                                            set_state([&] { highlighted_ = i; });
                                          }
                                        },
                                    .can_request_focus = false}));
    }
    // kMenuPadding above and below, matching the entry offsets used in reveal and in the button's
    // open.
    WidgetPtr list =
        make<Padding>({EdgeInsets::symmetric(0, kMenuPadding),
                       column({.children = std::move(rows),
                               .main_axis_size = MainAxisSize::kMin,
                               .cross_axis_alignment = CrossAxisAlignment::kStretch})});
    // When the route gives the menu less than its full height the entries scroll; reveal moves
    // this same controller.
    list = single_child_scroll_view({.controller = scroll_.get(), .child = list});
    BoxDecoration d;
    d.color = theme.dialog_background;
    d.border_radius = BorderRadius::circular(4);
    d.box_shadow = {BoxShadow{theme.shadow_color.with_alpha(0x40), {0, 2}, 8, 0}};
    // autofocus makes the menu's node take the focus when the route shows, so keys reach key() at
    // once.
    return make<Focus>(
        {.child = make<DefaultTextStyle>(
             {.style = a.style, .child = make<Container>({.child = list, .decoration = d})}),
         .focus_node = &node_,
         .autofocus = true,
         .on_key_event = [this](FocusNode&, const KeyEvent& e) { return key(e); },
         .debug_label = "dropdown menu"});
  }

 private:
  // The next enabled entry from `from` in direction `dir` (from itself when there is none).
  int step(int from, int dir) const {
    const auto& items = widget().args.items;
    // Walks from the entry after `from` towards the end in direction `dir`, skipping disabled
    // ones. For example, with [on, on, off, on], from 1 going down returns 3, and from 3 going
    // down returns 3 itself because the end is reached.
    for (int i = from + dir; i >= 0 && i < int(items.size()); i += dir) {
      if (items[std::size_t(i)].enabled) return i;
    }
    return from;
  }
  KeyEventResult key(const KeyEvent& e) {
    // Only the up phase is ignored, so any other phase of an arrow key moves the highlight.
    if (e.phase == KeyPhase::kUp) return KeyEventResult::kIgnored;
    if (e.logical == keys::kArrowDown || e.logical == keys::kArrowUp) {
      const int next = step(highlighted_, e.logical == keys::kArrowDown ? 1 : -1);
      // At the first or last enabled entry step returns the same index, so nothing rebuilds, but
      // the key still counts as handled.
      if (next != highlighted_) {
        set_state([&] { highlighted_ = next; });
        reveal(next);
      }
      return KeyEventResult::kHandled;
    }
    if (e.logical == keys::kEnter || e.logical == keys::kSpace) {
      const auto& items = widget().args.items;
      // The range check covers a highlight of -1, which happens when no entry is enabled; Enter
      // then does nothing.
      if (highlighted_ >= 0 && highlighted_ < int(items.size()) &&
          items[std::size_t(highlighted_)].enabled) {
        widget().args.navigator->pop(items[std::size_t(highlighted_)].value);
      }
      return KeyEventResult::kHandled;
    }
    return KeyEventResult::kIgnored;  // Escape closes the route
  }

  // Scrolls a menu cut by the window so that entry `i` is inside it.
  void reveal(int i) {
    // Before the scroll view is laid out the controller has no client, and nothing is scrolled.
    if (!scroll_->has_clients()) return;
    const double h = widget().args.item_height;
    // Entry tops are in scroll coordinates from the padded column's top: with 40 px entries, entry
    // 3 starts at 8 + 120 = 128.
    const double top = kMenuPadding + i * h;
    const double view = scroll_->viewport_dimension();
    // Scrolls only as far as needed: an entry above the view aligns with its top, one below with
    // its bottom. With a 100 px view at offset 0, entry 3 (128..168) gives offset 68.
    if (top < scroll_->offset()) {
      scroll_->jump_to(top);
    } else if (top + h > scroll_->offset() + view) {
      scroll_->jump_to(top + h - view);
    }
  }

  // -1 only when no entry is enabled; otherwise the index of an enabled entry, because step and
  // hover only land on enabled ones.
  int highlighted_ = -1;
  // Owned by the state so it lives as long as the menu; the Focus built above uses it.
  FocusNode node_{"dropdown menu"};
  std::unique_ptr<ScrollController> scroll_;
};

std::unique_ptr<StateBase> DropdownMenu::create_state() const {
  return std::make_unique<DropdownMenuState>();
}

class DropdownButtonState : public State<DropdownButton> {
 public:
  WidgetPtr build(BuildContext& context) override {
    const DropdownButton::Args& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    const bool enabled = widget().enabled();
    const int selected = selected_index();

    // The same style is handed to the menu when it opens, so the button and the entries match.
    TextStyle style = a.style.value_or(theme.text_theme.body_large);
    if (!enabled) style.color = theme.disabled_color;
    TextStyle hint_style = style;
    hint_style.color = enabled ? theme.hint_color : theme.disabled_color;

    // Every item is laid out so the button keeps the widest one's width; only the selected one
    // (or the hint) is painted.
    std::vector<WidgetPtr> layers;
    for (int i = 0; i < int(a.items.size()); ++i) {
      layers.push_back(make<Opacity>({i == selected ? 1.0 : 0.0, a.items[std::size_t(i)].child}));
    }
    // While disabled, disabled_hint is used when set; otherwise the normal hint is shown in both
    // states.
    WidgetPtr hint = !enabled && a.disabled_hint ? a.disabled_hint : a.hint;
    if (hint) {
      // The hint layer is opaque only when no item's value matches, so it never shows over a
      // selected item.
      layers.push_back(
          make<Opacity>({selected < 0 ? 1.0 : 0.0,
                         make<DefaultTextStyle>({.style = hint_style, .child = hint})}));
    }
    WidgetPtr shown = make<Stack>(
        {.children = std::move(layers), .alignment = AlignmentDirectional::center_start()});
    // Expanding the stack makes it take the row's free space, which pushes the arrow to the far
    // end.
    if (a.expand) shown = expanded(shown);
    WidgetPtr arrow = make<ArrowGlyph>(
        {.direction = ArrowDirection::kDown,
         .shape = ArrowShape::kTriangle,
         .size = 24.0,
         .color = enabled ? theme.color_scheme.on_surface_variant : theme.disabled_color});
    // With expand the row fills the width it is given; otherwise it shrinks to its content.
    WidgetPtr body = row({.children = {shown, make<SizedBox>({.width = 4}), arrow},
                          .main_axis_size = a.expand ? MainAxisSize::kMax : MainAxisSize::kMin});

    BoxDecoration d;
    if (a.underline) {
      Border b;
      // A focused, enabled button gets a 2 px underline in the primary colour; otherwise the line
      // is 1 px in the divider colour.
      b.bottom = BorderSide{focused_ && enabled ? theme.color_scheme.primary : theme.divider_color,
                            focused_ && enabled ? 2.0 : 1.0};
      d.border = b;
    }
    // The line is painted over the bottom edge, so the content keeps the menu entries' height.
    body = make<Container>({.child = body,
                            .padding = EdgeInsets::only(4, 0, 0, 0),
                            .constraints = BoxConstraints{0, kInfinity, a.item_height, kInfinity}});
    // The minimum height of item_height set above makes the button at least one entry tall, which
    // lets open centre the selected entry on it.
    body = make<DecoratedBox>(
        {.decoration = d, .position = DecorationPosition::kForeground, .child = body});
    body = make<DefaultTextStyle>({.style = style, .child = body});
    // The ink takes the focus and turns Enter and Space into a tap; disabled, it takes neither.
    return make<InkWell>({.child = body,
                          .on_tap = [this] { open(); },
                          .on_focus_change =
                              [this](bool has) {
                                // The focus flag only changes the underline, so the button
                                // rebuilds only when the focus really changes.
                                if (has != focused_) set_state([&] { focused_ = has; });
                              },
                          .enabled = enabled,
                          .border_radius = BorderRadius::circular(4),
                          .focus_node = a.focus_node,
                          .autofocus = a.autofocus});
  }

 private:
  int selected_index() const {
    const auto& a = widget().args;
    // Returns the first item whose value matches; with duplicate values, later items with the same
    // value are never shown as selected.
    if (!a.value) return -1;
    for (int i = 0; i < int(a.items.size()); ++i) {
      if (a.items[std::size_t(i)].value == *a.value) return i;
    }
    return -1;
  }

  void open() {
    // open_ stops a second tap from pushing another menu while one is up; it is cleared in the
    // route's then callback.
    if (open_ || !widget().enabled()) return;
    RenderBox* box = context().find_render_object();
    // Placement needs the button's laid-out size and its position in the window, so a tap before
    // the first layout does nothing.
    if (!box || !box->has_size()) return;
    const DropdownButton::Args& a = widget().args;
    const ThemeData& theme = Theme::of(context());
    NavigatorState& nav = Navigator::of(context());
    const MediaQueryData* mq = MediaQuery::maybe_of(context());

    const Offset origin = box->local_to_global({});
    const Size button = box->size();
    const int selected = selected_index();
    const int count = int(a.items.size());
    // Full menu height: with 5 items of 40 px it is 200 + 16 = 216.
    const double full = count * a.item_height + 2 * kMenuPadding;
    // Without a MediaQuery the window is taken to be exactly as tall as the full menu, so the menu
    // is never cut.
    const Size window = mq ? mq->size : Size{button.width, full};
    // The full menu is clipped to the window minus its margins, but never shorter than one entry:
    // a 150 px window gives min(216, max(134, 40)) = 134.
    const double height =
        std::min(full, std::max(window.height - 2 * kWindowMargin, a.item_height));
    // The menu is shifted 16 px left of the button below, so this width makes it end at the
    // button's right edge.
    const double width = button.width + 16;
    // The selected entry sits over the button; a menu cut by the window scrolls to show it.
    const double over = kMenuPadding + std::max(selected, 0) * a.item_height;
    // Scrolls so the selected entry is centred in the visible height, clamped to the scroll range.
    // With over 8 + 3 × 40 = 128 and height 134: 128 − 47 = 81, inside [0, 82].
    double scroll = std::clamp(over - (height - a.item_height) / 2, 0.0, full - height);
    // Places the menu so that the selected entry's visible top (over − scroll) lands where an
    // entry centred on the button would start. With a 40 px button and scroll 81, the menu top is
    // origin.dy − 47.
    Offset at{origin.dx - 16, origin.dy + (button.height - a.item_height) / 2 - (over - scroll)};
    // The bounds are the window minus its margins, widened to the menu's own size when the window
    // is smaller, so they are never smaller than the menu.
    at = popup_position(at, {width, height},
                        Rect::from_ltwh(kWindowMargin, kWindowMargin,
                                        std::max(window.width - 2 * kWindowMargin, width),
                                        std::max(window.height - 2 * kWindowMargin, height)));

    TextStyle style = a.style.value_or(theme.text_theme.body_large);
    // The menu gets copies of the items and settings as of this tap, so later rebuilds of the
    // button do not change an open menu.
    DropdownMenu::Args menu{a.items, selected, a.item_height, style, &nav, scroll};
    // The builder captures the menu's values by copy. The transparent, dismissible barrier closes
    // the menu on a tap outside, and center false keeps the computed Positioned placement.
    auto route = std::make_shared<DialogRoute>(DialogRoute::Args{
        .builder =
            [menu, at, width, height](BuildContext&) {
              return make<Stack>(
                  {.children = {make<Positioned>({.left = at.dx,
                                                  .top = at.dy,
                                                  .width = width,
                                                  .height = height,
                                                  .child = make<DropdownMenu>(menu)})},
                   .fit = StackFit::kExpand});
            },
        .barrier_dismissible = true,
        .barrier_color = colors::kTransparent,
        .center = false});
    open_ = true;
    // The then callback can run after this state is gone. It holds only a weak reference to
    // alive_, which dies with the state, and returns early in that case.
    std::weak_ptr<int> alive = alive_;
    nav.push(route)->then([this, alive](const std::any& v) {
      if (alive.expired()) return;
      open_ = false;
      // A pop without a string leaves value null, so on_changed is not called; open_ is cleared
      // either way.
      const auto* value = std::any_cast<std::string>(&v);
      // on_changed is read from the current widget, so a rebuild while the menu was open supplies
      // the newest callback.
      if (value && widget().args.on_changed) widget().args.on_changed(*value);
    });
  }

  bool focused_ = false;
  bool open_ = false;
  // Serves only as a token whose lifetime matches the state's; open hands out weak references to
  // it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

std::unique_ptr<StateBase> DropdownButton::create_state() const {
  return std::make_unique<DropdownButtonState>();
}

}  // namespace velmora::ui
