/*
 * Keeps the selected tab in a TabController and paints a TabBar that follows it. Selecting a tab
 * updates the index and previous index, notifies listeners, then animates or sets the position. A
 * listener on the position clears the changing flag and notifies again once the slide stops. The
 * bar rebuilds on every position step, tinting each tab by its distance from the position and
 * placing the indicator at the position times the tab width.
 */
#include "ui/controls/tab_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/ink_well.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::ui {

// ---- controller -------------------------------------------------------------------------------

TabController::TabController(FrameScheduler& scheduler, Args args)
    : length_(std::max(args.length, 1)),
      index_(std::clamp(args.initial_index, 0, length_ - 1)),
      previous_index_(index_),
      duration_us_(args.duration_us) {
  // The position runs from 0 to the last index and starts at the clamped initial index.
  position_ = std::make_unique<AnimationController>(
      scheduler, AnimationController::Args{.duration_us = duration_us_,
                                           .value = double(index_),
                                           .lower = 0,
                                           .upper = double(length_ - 1)});
  // This second notification lets a PageView stop showing the previous page once the slide is
  // over.
  position_->add_listener([this] {
    // The slide has ended (or was replaced by a jump): the change is over.
    if (changing_ && !position_->animating()) {
      changing_ = false;
      notify_listeners();
    }
  });
}

void TabController::animate_to(int index, std::optional<std::int64_t> duration_us) {
  select(index, duration_us.value_or(duration_us_));
}

void TabController::set_index(int index) {
  select(index, 0);
}

// Selecting index 3 from 1 with a duration sets previous to 1 and index to 3, marks the change and
// starts a slide. Selecting the current index again only moves the position back, as when a drag
// left it at 2.4, and leaves the previous index alone. If the position is already there, nothing
// happens.
void TabController::select(int index, std::int64_t duration_us) {
  index = std::clamp(index, 0, length_ - 1);
  const bool moved = position_->value() != double(index);
  if (index == index_ && !moved) return;
  if (index != index_) {
    previous_index_ = index_;
    index_ = index;
  }
  // The flag is set before listeners hear of the change. A jump clears it first, so the position's
  // listener does not notify a second time.
  changing_ = moved && duration_us > 0;
  notify_listeners();
  if (!moved) return;
  if (duration_us > 0) {
    position_->animate_to(double(index), duration_us, curves::ease);
  } else {
    position_->set_value(double(index));
  }
}

// ---- bar --------------------------------------------------------------------------------------

namespace {

// Rounds to the nearest value: half way from 0 to 255 gives 128.
int lerp_channel(int a, int b, double t) {
  return int(std::lround(a + (b - a) * t));
}

Color lerp(Color a, Color b, double t) {
  return Color::from_argb(lerp_channel(a.alpha(), b.alpha(), t), lerp_channel(a.red(), b.red(), t),
                          lerp_channel(a.green(), b.green(), t),
                          lerp_channel(a.blue(), b.blue(), t));
}

class TabBarState : public State<TabBar> {
 public:
  WidgetPtr build(BuildContext& context) override {
    TabController* controller = widget().args.controller;
    if (!controller) return SizedBox::shrink();
    // Rebuilds the bar on every step of the position.
    return make<AnimatedBuilder>(
        {&controller->position(), [this](BuildContext& c) { return bar(c); }});
  }

 private:
  WidgetPtr bar(BuildContext& context) {
    const TabBar::Args& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    const double position = a.controller->position().value();
    const Color selected = a.selected_color.value_or(theme.color_scheme.primary);
    const Color unselected = a.unselected_color.value_or(theme.color_scheme.on_surface_variant);
    const bool any_icon =
        std::any_of(a.tabs.begin(), a.tabs.end(), [](const Tab& t) { return bool(t.icon); });
    const double height = a.height.value_or(any_icon ? 72 : 46);
    TextStyle label = a.label_style.value_or(theme.text_theme.title_small);

    std::vector<WidgetPtr> cells;
    for (int i = 0; i < int(a.tabs.size()); ++i) {
      const Tab& tab = a.tabs[std::size_t(i)];
      // This is 1 for the tab under the position and falls to 0 one tab away: position 1.25 gives
      // tab 1 0.75, tab 2 0.25 and tab 0 0.
      const double nearness = std::clamp(1.0 - std::abs(position - i), 0.0, 1.0);
      const Color color = lerp(unselected, selected, nearness);
      TextStyle style = label;
      style.color = color;
      std::vector<WidgetPtr> parts;
      if (tab.icon) {
        parts.push_back(tab.icon(context, color));
        // The gap only separates an icon from a label.
        if (!tab.text.empty()) parts.push_back(make<SizedBox>({.height = a.gap}));
      }
      if (!tab.text.empty()) {
        parts.push_back(make<Text>({.data = tab.text,
                                    .style = style,
                                    .soft_wrap = false,
                                    .overflow = TextOverflow::kEllipsis,
                                    .max_lines = 1}));
      }
      WidgetPtr body = make<Padding>(
          {a.label_padding,
           center(column({.children = std::move(parts), .main_axis_size = MainAxisSize::kMin}))});
      TabController* controller = a.controller;
      auto on_tap = a.on_tap;
      // Captures the controller, a copy of on_tap and the index, so the tap still works after this
      // build returns.
      body = make<InkWell>({.child = body, .on_tap = [controller, on_tap, i] {
                              controller->animate_to(i);
                              if (on_tap) on_tap(i);
                            }});
      cells.push_back(expanded(body, 1, tab.key));
    }

    // At least 1, so an empty tab list never divides the width by zero.
    const int count = std::max(int(a.tabs.size()), 1);
    // A copy of the arguments, since the layout callback runs after this build has returned.
    TabBar::Args args = a;
    const Color line = a.indicator_color.value_or(theme.color_scheme.primary);
    WidgetPtr tabs_row =
        row({.children = std::move(cells), .cross_axis_alignment = CrossAxisAlignment::kStretch});
    return make<SizedBox>(
        {.height = height,
         .child = make<LayoutBuilder>({[args, position, count, line, tabs_row](
                                           BuildContext&, const BoxConstraints& c) {
           // A width of 360 and three tabs give 120 per tab. Position 1.5 puts the indicator at
           // 180, half over the second tab and half over the third.
           const double width = c.max_width / count;
           WidgetPtr indicator;
           if (args.indicator) {
             indicator = make<Positioned>(
                 {.left = position * width,
                  .top = 0,
                  .width = width,
                  .height = c.max_height,
                  .child = make<Padding>({args.indicator_padding,
                                          make<DecoratedBox>({.decoration = *args.indicator})})});
           } else {
             indicator = make<Positioned>({.left = position * width,
                                           .bottom = 0,
                                           .width = width,
                                           .height = args.indicator_weight,
                                           .child = make<Container>({.color = line})});
           }
           // The decoration goes behind the labels, the underline over their bottom edge.
           std::vector<WidgetPtr> layers;
           if (args.indicator) layers.push_back(indicator);
           layers.push_back(Positioned::fill(tabs_row));
           if (!args.indicator) layers.push_back(indicator);
           return make<Stack>({.children = std::move(layers), .fit = StackFit::kExpand});
         }})});
  }
};

}  // namespace

std::unique_ptr<StateBase> TabBar::create_state() const {
  return std::make_unique<TabBarState>();
}

}  // namespace velmora::ui
