/*
 * Builds the gallery's static page as one widget tree. Small helpers make styled text, colour
 * swatches, bordered cards with shadows, chips and a round badge. gallery_page stacks their
 * results in a padded, stretching column over a background-coloured box, under a left-to-right
 * Directionality that the text and rows need. If the options carry an interactive state, the whole
 * build is replaced by the interactive page. Otherwise the options set the title, the subtitle,
 * the number of chips and whether an image card is added.
 */
#include "ui/gallery/gallery.h"

#include <cmath>
#include <numbers>

#include "ui/hooks/hooks.h"
#include "ui/widgets/image_widgets.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui::gallery {

namespace {

// Makes a TextStyle from a size, an ARGB colour and a numeric weight; with no colour or weight
// given, the text is opaque dark grey at weight 400.
TextStyle style(double size, std::uint32_t color = 0xff212121, int weight = 400) {
  TextStyle s;
  s.font_size = size;
  s.color = Color(color);
  s.font_weight = FontWeight{weight};
  return s;
}

// Makes a rounded 48-high block. With no width the Container sets none, so inside `expanded` the
// flex row chooses the width.
WidgetPtr swatch(std::uint32_t color, std::optional<double> width) {
  BoxDecoration d;
  d.color = Color(color);
  d.border_radius = BorderRadius::circular(6);
  return make<Container>({.decoration = d, .width = width, .height = 48});
}

// Puts the child in 12 of padding inside a rounded, bordered box with a translucent black shadow
// offset by (0, 2). The optional gradient is handed to the same decoration as the card colour.
WidgetPtr card(WidgetPtr child, std::optional<Gradient> gradient = {}) {
  BoxDecoration d;
  d.color = Color(colors_used::kCard);
  d.gradient = std::move(gradient);
  d.border_radius = BorderRadius::circular(12);
  d.border = Border::all(Color(0xffe0dcd5), 1);
  d.box_shadow.push_back({Color(0x33000000), {0, 2}, 6, 0});
  return make<Container>({.child = std::move(child),
                          .padding = EdgeInsets::all(12),
                          .decoration = d,
                          .margin = EdgeInsets::symmetric(0, 6)});
}

// Makes a pill-shaped label in the accent colour, which the Wrap of chips lines up.
WidgetPtr chip(const std::string& label) {
  BoxDecoration d;
  d.color = Color(0xffefe7df);
  d.border_radius = BorderRadius::circular(14);
  return make<Container>({.child = text(label, style(13, colors_used::kAccent)),
                          .padding = EdgeInsets::symmetric(10, 4),
                          .decoration = d});
}

// Counts frames it was built in; a hook-driven widget inside the gallery.
class HookCounter : public HookWidget {
 public:
  // Only a key is taken, because the widget's state lives in its hooks.
  struct Args {
    Key key;
  };
  explicit HookCounter(Args a) : HookWidget(a.key) {}
  // The hook calls must come in the same order on every build. use_ref keeps one int across builds
  // and is bumped on each build, so the shown number counts the builds so far. use_memo with empty
  // keys builds its string once and then reuses it.
  WidgetPtr build(BuildContext& c) const override {
    auto& builds = use_ref(c, 0);
    ++builds.value;
    const auto& label = use_memo<std::string>(
        c, [] { return std::string("hooks: memo + ref"); }, HookKeys{});
    return text(label + " #" + std::to_string(builds.value), style(13, 0xff616161));
  }
};

// Makes a 20 by 20 red circle with a white bold "9" centred in it, pinned by the stack card to its
// top-right corner.
WidgetPtr badge() {
  BoxDecoration d;
  d.color = Color(colors_used::kRed);
  d.shape = BoxShape::kCircle;
  return make<Container>({.child = center(text("9", style(11, 0xffffffff, 700))),
                          .decoration = d,
                          .width = 20,
                          .height = 20});
}

}  // namespace

WidgetPtr gallery_page(const GalleryOptions& o) {
  // The interactive page ignores every other option.
  if (o.interactive) return interactive_page(o.interactive);
  std::vector<WidgetPtr> chips;
  // With the default 12 chips, indices 0, 3, 6 and 9 get the label that starts with escaped UTF-8
  // bytes, and the rest read "tag N". A count of zero or less leaves the Wrap empty.
  for (int i = 0; i < o.chips; ++i)
    chips.push_back(chip(i % 3 == 0 ? "\xE6\xA0\x87\xE7\xAD\xBE " + std::to_string(i)
                                    : "tag " + std::to_string(i)));

  // Sizes the column to its content and aligns it to the start, so the title and subtitle sit left
  // with a 4-high gap between them.
  WidgetPtr header = column(
      {.children = {text(o.title, style(22, 0xff3e2723, 700)), make<SizedBox>({std::nullopt, 4}),
                    text(o.subtitle, style(15, 0xff5d4037))},
       .main_axis_size = MainAxisSize::kMin,
       .cross_axis_alignment = CrossAxisAlignment::kStart});

  // The red swatch is fixed at 80 and the two gaps at 8 each. The rest of the row is split 1:2
  // between green and blue. In a 400-wide row, the remaining 304 becomes about 101.3 for green and
  // 202.7 for blue.
  WidgetPtr swatches =
      row({.children = {swatch(colors_used::kRed, 80), make<SizedBox>({8}),
                        expanded(swatch(colors_used::kGreen, std::nullopt)), make<SizedBox>({8}),
                        expanded(swatch(colors_used::kBlue, std::nullopt), 2)}});

  // Holds one paragraph that wraps over several lines and one Text that is cut with an ellipsis to
  // a single line, so both overflow cases show in one card.
  WidgetPtr text_card =
      card(column({.children = {text("Wrapping text: the quick brown fox jumps over the lazy dog, "
                                     "\xE5\xBF\xAB\xE9\x80\x9F\xE7\x9A\x84\xE7\x8B\x90\xE7\x8B\xB8 "
                                     "jumps again.",
                                     style(14)),
                                make<SizedBox>({std::nullopt, 6}),
                                make<Text>({"One line with an ellipsis that is far too long to fit "
                                            "into the card at any reasonable window width at all, "
                                            "so it is cut at the end of its only line",
                                            style(14, 0xff757575), std::nullopt, false,
                                            TextOverflow::kEllipsis, 1})},
                   .main_axis_size = MainAxisSize::kMin,
                   .cross_axis_alignment = CrossAxisAlignment::kStart}));

  // Runs a diagonal gradient between two peach tones from the top-left corner to the bottom-right
  // corner.
  Gradient g = Gradient::linear(Alignment::top_left(), Alignment::bottom_right(),
                                {Color(0xffffe0b2), Color(0xffffccbc)});
  // The 60-high SizedBox gives the Stack its size. Positioned at top 0 and right 0 lays the badge
  // over the corner of the text.
  WidgetPtr stack_card = card(
      make<Stack>(
          {.children = {make<SizedBox>({std::nullopt, 60, text("Stack with a badge", style(14))}),
                        make<Positioned>({.top = 0, .right = 0, .child = badge()})}}),
      g);

  // Shows three effects on 40-wide swatches: half opacity, a rotation of pi/12 (15 degrees) about
  // the centre, and a clip with radius 20. The hook counter takes whatever width is left.
  WidgetPtr effects =
      row({.children = {
               make<Opacity>({0.5, swatch(colors_used::kBlue, 40)}),
               make<SizedBox>({12}),
               make<Transform>({Matrix::rotation(std::numbers::pi / 12), Alignment::center(),
                                swatch(colors_used::kGreen, 40)}),
               make<SizedBox>({12}),
               make<ClipRRect>({BorderRadius::circular(20), swatch(colors_used::kAccent, 40)}),
               make<SizedBox>({12}),
               expanded(make<HookCounter>({})),
           }});

  std::vector<WidgetPtr> body = {header,
                                 make<SizedBox>({std::nullopt, 12}),
                                 swatches,
                                 make<SizedBox>({std::nullopt, 12}),
                                 text_card,
                                 make<SizedBox>({std::nullopt, 12}),
                                 stack_card,
                                 make<SizedBox>({std::nullopt, 12}),
                                 make<Wrap>({.children = chips, .spacing = 6, .run_spacing = 6}),
                                 make<SizedBox>({std::nullopt, 12}),
                                 effects};
  // The image card is added only when an image provider is given; the image is fitted with
  // BoxFit::kContain.
  if (o.image) {
    body.push_back(make<SizedBox>({std::nullopt, 12}));
    body.push_back(card(make<ImageView>({o.image, std::nullopt, 80.0, BoxFit::kContain})));
  }
  body.push_back(make<SizedBox>({std::nullopt, 12}));
  // Shows the maximum width the column hands down, rounded to whole units. With 16 of padding on
  // each side, an 800-wide root would read "layout width 768".
  body.push_back(make<LayoutBuilder>({[](BuildContext&, const BoxConstraints& c) {
    return text("layout width " + std::to_string(int(std::lround(c.max_width))),
                style(12, 0xff9e9e9e));
  }}));

  // Stretch gives every child the column's full width, which is why the cards span the page.
  WidgetPtr content = make<Padding>(
      {EdgeInsets::all(16), column({.children = std::move(body),
                                    .cross_axis_alignment = CrossAxisAlignment::kStretch})});
  BoxDecoration bg;
  bg.color = Color(colors_used::kBackground);
  // The background decoration is painted behind the padded content.
  return make<Directionality>(
      {TextDirection::kLtr, make<DecoratedBox>({bg, DecorationPosition::kBackground, content})});
}

}  // namespace velmora::ui::gallery
