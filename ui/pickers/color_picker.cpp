/*
 * Implements a modal colour picker with a saturation/value area, hue and alpha sliders, a preview
 * with the ARGB hex code, and swatches. The state holds one HsvColor, and every control edits it
 * through change, which clamps alpha and rebuilds only when the value differs. OK or Enter pops
 * the navigator with the colour, while Cancel pops with nothing. show_color_picker resolves the
 * texts and the swatch list, then pushes a DialogRoute that builds the dialog.
 */
#include "ui/pickers/color_picker.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "ui/controls/ink_well.h"
#include "ui/pickers/hsv_color.h"
#include "ui/pickers/picker_dialog.h"
#include "ui/pickers/toolkit_texts.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {

namespace {

constexpr double kWidth = 320;
// kInner plus the content's 24-pixel padding on each side equals kWidth.
constexpr double kInner = 272;  // the area's and the sliders' width
constexpr double kAreaHeight = 160;
constexpr double kSliderHeight = 16;
constexpr double kThumb = 18;
constexpr double kSwatch = 28;
constexpr int kMinAlpha = 1;  // never fully transparent
constexpr Color kChecker{0xFFE0E0E0};

class ColorPickerDialog : public StatefulWidget {
 public:
  struct Args {
    Color initial;
    std::vector<Color> swatches;
    ToolkitTexts texts;
    // Set by show_color_picker to the navigator found from its context; Cancel, OK and Enter all
    // pop through it.
    NavigatorState* navigator = nullptr;
  };
  explicit ColorPickerDialog(Args a) : StatefulWidget({}), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

// Reports presses and drags on its child as positions clamped to the child's box.
WidgetPtr drag_surface(Size size, std::function<void(Offset)> on_point, WidgetPtr child) {
  // A move counts only while some button is held, so hovering changes nothing; points beyond the
  // box are clamped to its edge.
  return make<MouseRegion>(
      {.child = make<Listener>(
           {.on_event =
                [size, on_point](const PointerEvent& e, Offset local) {
                  const bool press = e.phase == PointerPhase::kDown;
                  const bool drag = e.phase == PointerPhase::kMove && e.buttons != 0;
                  if (!press && !drag) return;
                  on_point({std::clamp(local.dx, 0.0, size.width),
                            std::clamp(local.dy, 0.0, size.height)});
                },
            .behavior = RenderPointerListener::Behavior::kOpaque,
            .child = make<SizedBox>({.width = size.width, .height = size.height, .child = child})}),
       .cursor = VUI_CURSOR_CLICK});
}

// Places an 18-pixel circle centred on `centre` in the enclosing Stack's coordinates; the stacks
// pass clip = false so a thumb at an edge can overhang.
WidgetPtr thumb(Offset centre) {
  BoxDecoration d;
  d.shape = BoxShape::kCircle;
  d.border = Border::all(colors::kWhite, 2);
  d.box_shadow = {BoxShadow{Color(0x66000000), {0, 1}, 3, 0}};
  return make<Positioned>({.left = centre.dx - kThumb / 2,
                           .top = centre.dy - kThumb / 2,
                           .width = kThumb,
                           .height = kThumb,
                           .child = make<DecoratedBox>({.decoration = d})});
}

// The sliders pass a radius to round their ends; the area passes none.
WidgetPtr gradient_box(Gradient g, std::optional<double> radius = {}) {
  BoxDecoration d;
  d.gradient = std::move(g);
  if (radius) d.border_radius = BorderRadius::circular(*radius);
  return make<DecoratedBox>({.decoration = d});
}

class ColorPickerState : public State<ColorPickerDialog> {
 public:
  void init_state() override {
    Color start = widget().args.initial;
    // A fully transparent start would put the alpha slider below kMinAlpha, so the picker opens it
    // opaque instead.
    if (start.alpha() == 0) start = start.with_alpha(255);
    hsv_ = HsvColor::from_color(start);
  }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    TextStyle title = theme.text_theme.title_medium;
    title.color = theme.color_scheme.on_surface;
    auto gap = [](double h) { return make<SizedBox>({.height = h}); };
    WidgetPtr content =
        make<Padding>({EdgeInsets::only(24, 20, 24, 8),
                       column({.children = {text(a.texts.select_color(), title), gap(16), area(),
                                            gap(16), hue_slider(), gap(12), alpha_slider(), gap(16),
                                            preview(theme), gap(16), swatches(theme)},
                               .main_axis_size = MainAxisSize::kMin,
                               .cross_axis_alignment = CrossAxisAlignment::kStart})});
    // An autofocused Focus lets Enter confirm like OK; key-up events and all other keys are
    // ignored and passed on.
    content = make<Focus>({.child = content,
                           .focus_node = &node_,
                           .autofocus = true,
                           .on_key_event =
                               [this](FocusNode&, const KeyEvent& e) {
                                 if (e.phase == KeyPhase::kUp || e.logical != keys::kEnter) {
                                   return KeyEventResult::kIgnored;
                                 }
                                 answer();
                                 return KeyEventResult::kHandled;
                               },
                           .debug_label = "color picker"});
    NavigatorState* nav = a.navigator;
    return picker_dialog(
        context, kWidth, theme.dialog_radius / 2, content,
        {{a.texts.cancel(), [nav] { nav->pop(); }}, {a.texts.ok(), [this] { answer(); }}});
  }

 private:
  Color current() const { return hsv_.to_color(); }
  void answer() {
    HsvColor out = hsv_;
    // Floors alpha at kMinAlpha before popping, so the returned colour always has some opacity.
    out.alpha = std::max(out.alpha, kMinAlpha);
    widget().args.navigator->pop(out.to_color());
  }
  void change(const std::function<void(HsvColor&)>& fn) {
    HsvColor next = hsv_;
    fn(next);
    // Every edit goes through here. Alpha is clamped to kMinAlpha..255, and set_state runs only
    // when the colour actually changes, so a drag that stays put causes no rebuild.
    next.alpha = std::clamp(next.alpha, kMinAlpha, 255);
    if (next != hsv_) set_state([&] { hsv_ = next; });
  }

  WidgetPtr area() {
    // The horizontal gradient runs from white to the hue at full saturation and value, and the
    // overlay darkens it downwards to black, so the thumb at (s * kInner, (1 - v) * kAreaHeight)
    // sits on the colour it picks.
    const Color pure = HsvColor{hsv_.hue, 1, 1, 255}.to_color();
    WidgetPtr layers = make<Stack>(
        {.children = {Positioned::fill(gradient_box(Gradient::linear(Alignment::center_left(),
                                                                     Alignment::center_right(),
                                                                     {colors::kWhite, pure}))),
                      Positioned::fill(gradient_box(
                          Gradient::linear(Alignment::top_center(), Alignment::bottom_center(),
                                           {Color(0x00000000), colors::kBlack}))),
                      thumb({hsv_.saturation * kInner, (1 - hsv_.value) * kAreaHeight})},
         .clip = false});
    return drag_surface(
        {kInner, kAreaHeight},
        [this](Offset p) {
          change([&](HsvColor& c) {
            // For example, a press at (136, 40) gives saturation 0.5 and value 0.75.
            c.saturation = p.dx / kInner;
            c.value = 1 - p.dy / kAreaHeight;
          });
        },
        layers);
  }

  WidgetPtr slider(Gradient g, double fraction, std::function<void(double)> on_fraction,
                   bool checker) {
    std::vector<WidgetPtr> layers;
    // Only the alpha slider asks for the flat grey backing, so transparency in its gradient shows
    // against it.
    if (checker) {
      BoxDecoration d;
      d.color = kChecker;
      d.border_radius = BorderRadius::circular(kSliderHeight / 2);
      layers.push_back(Positioned::fill(make<DecoratedBox>({.decoration = d})));
    }
    layers.push_back(Positioned::fill(gradient_box(std::move(g), kSliderHeight / 2)));
    // The thumb's centre sits at fraction * kInner along the track, at mid-height.
    layers.push_back(thumb({fraction * kInner, kSliderHeight / 2}));
    return drag_surface(
        {kInner, kSliderHeight}, [on_fraction](Offset p) { on_fraction(p.dx / kInner); },
        make<Stack>({.children = std::move(layers), .clip = false}));
  }

  WidgetPtr hue_slider() {
    std::vector<Color> hues;
    // Seven stops at 0, 60, ..., 360 degrees; 360 % 360 makes the last stop red again, so the
    // track wraps.
    for (int h = 0; h <= 360; h += 60)
      hues.push_back(HsvColor{double(h % 360), 1, 1, 255}.to_color());
    // Hue is capped at 359.9 so a drag to the right end never yields 360, which is the same hue as
    // 0 and would jump the thumb back to the left.
    return slider(
        Gradient::linear(Alignment::center_left(), Alignment::center_right(), hues), hsv_.hue / 360,
        [this](double f) { change([&](HsvColor& c) { c.hue = std::min(f * 360, 359.9); }); },
        false);
  }

  WidgetPtr alpha_slider() {
    // The track fades from the current colour at alpha 0 to the same colour opaque; for example, f
    // = 0.5 sets alpha to lround(127.5) = 128.
    const Color opaque = current().with_alpha(255);
    return slider(
        Gradient::linear(Alignment::center_left(), Alignment::center_right(),
                         {opaque.with_alpha(0), opaque}),
        hsv_.alpha / 255.0,
        [this](double f) { change([&](HsvColor& c) { c.alpha = int(std::lround(f * 255)); }); },
        true);
  }

  WidgetPtr preview(const ThemeData& theme) {
    BoxDecoration back;
    back.color = kChecker;
    back.border_radius = BorderRadius::circular(8);
    back.border = Border::all(theme.divider_color, 1);
    BoxDecoration front;
    front.color = current();
    front.border_radius = BorderRadius::circular(8);
    WidgetPtr swatch = make<SizedBox>(
        {.width = 40,
         .height = 40,
         .child = make<Stack>(
             {.children = {Positioned::fill(make<DecoratedBox>({.decoration = back})),
                           Positioned::fill(make<DecoratedBox>({.decoration = front}))}})});
    char hex[16];
    // Prints the packed ARGB value as eight hex digits, alpha first.
    std::snprintf(hex, sizeof hex, "#%08X", unsigned(current().argb));
    TextStyle style = theme.text_theme.body_medium;
    style.color = theme.color_scheme.on_surface;
    return row({.children = {swatch, make<SizedBox>({.width = 12}), text(hex, style)},
                .main_axis_size = MainAxisSize::kMin});
  }

  WidgetPtr swatches(const ThemeData& theme) {
    std::vector<WidgetPtr> dots;
    for (Color c : widget().args.swatches) {
      BoxDecoration d;
      d.shape = BoxShape::kCircle;
      d.color = c;
      // A swatch gets a ring when it matches the current colour, ignoring alpha.
      if (c.with_alpha(255) == current().with_alpha(255)) {
        d.border = Border::all(theme.color_scheme.on_surface, 2);
      }
      dots.push_back(make<InkWell>(
          {.child = make<SizedBox>({.width = kSwatch,
                                    .height = kSwatch,
                                    .child = make<DecoratedBox>({.decoration = d})}),
           .on_tap =
               [this, c] {
                 // Tapping a swatch replaces hue, saturation and value and makes the colour
                 // opaque.
                 change([&](HsvColor& h) { h = HsvColor::from_color(c.with_alpha(255)); });
               },
           .shape = InkShape::kCircle,
           .can_request_focus = false}));
    }
    // The spacing fits eight swatches per run: (272 - 8 * 28) / 7 = 48 / 7, about 6.86 px between
    // them.
    return make<SizedBox>({.width = kInner,
                           .child = make<Wrap>({.children = std::move(dots),
                                                .spacing = (kInner - 8 * kSwatch) / 7,
                                                .run_spacing = 8})});
  }

  // The edited colour: init_state sets it, only change assigns it afterwards, and every part of
  // build reads it.
  HsvColor hsv_;
  // Owned by the state so focus persists across rebuilds; the Focus widget gets its address.
  FocusNode node_{"color picker"};
};

std::unique_ptr<StateBase> ColorPickerDialog::create_state() const {
  return std::make_unique<ColorPickerState>();
}

}  // namespace

const std::vector<Color>& standard_swatches() {
  // Sixteen opaque colours, used when the caller passes no swatches; at kInner they wrap into two
  // runs of eight.
  static const std::vector<Color> kSwatches = {
      Color(0xFFF44336), Color(0xFFE91E63), Color(0xFF9C27B0), Color(0xFF673AB7),
      Color(0xFF3F51B5), Color(0xFF2196F3), Color(0xFF03A9F4), Color(0xFF00BCD4),
      Color(0xFF009688), Color(0xFF4CAF50), Color(0xFF8BC34A), Color(0xFFCDDC39),
      Color(0xFFFFC107), Color(0xFFFF9800), Color(0xFF795548), Color(0xFF607D8B)};
  return kSwatches;
}

RouteResultPtr show_color_picker(BuildContext& context, ColorPickerArgs args) {
  NavigatorState& nav = Navigator::of(context);
  // An explicit locale picks its texts directly; otherwise the texts come from the context.
  const ToolkitTexts texts =
      args.locale.empty() ? ToolkitTexts::of(context) : ToolkitTexts::for_locale(args.locale);
  // An empty swatch list falls back to standard_swatches.
  ColorPickerDialog::Args dialog{
      args.initial_color, args.swatches.empty() ? standard_swatches() : args.swatches, texts, &nav};
  // The route's builder captures the dialog args by value, so every build makes a
  // ColorPickerDialog with the same navigator, texts and swatches; the returned result carries
  // whatever the dialog pops.
  return nav.push(std::make_shared<DialogRoute>(DialogRoute::Args{
      .builder = [dialog](BuildContext&) { return make<ColorPickerDialog>(dialog); }}));
}

}  // namespace velmora::ui
