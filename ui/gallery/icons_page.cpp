/*
 * Builds the icon page. A row of large sample icons comes first, then two titled wraps of
 * fixed-width name cells: one over the standard icon list and one over the program icon list.
 * IconFonts supplies the given font cache to everything below it, and IconTheme sets the colour
 * for every icon on the page. The first sample is placed by the margin, size and gap constants
 * that the header declares.
 */
#include "ui/gallery/icons_page.h"

#include <string>
#include <vector>

#include "ui/icons/icon.h"
#include "ui/icons/icon_fonts.h"
#include "ui/icons/icon_theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui::gallery {

namespace layout = icons_page_layout;

// A static array gives the returned span storage that outlives every call.
std::span<const IconData> layout::samples() {
  static constexpr IconData kSamples[] = {Icons::settings, Icons::cloud_done,
                                          AppIcons::multiple_copy, AppIcons::search};
  return kSamples;
}

namespace {

TextStyle label_style(double size, std::uint32_t color) {
  TextStyle s;
  s.font_size = size;
  s.color = Color(color);
  return s;
}

// An icon with its name, in a cell of fixed width so the names line up.
WidgetPtr entry(const NamedIcon& n) {
  // A 172 by 28 cell lets the Wrap line names up in columns. The name is expanded and cut with an
  // ellipsis to one line, so a long name cannot widen its cell.
  return make<SizedBox>(
      {172.0, 28.0,
       row({.children = {
                make<Icon>({n.icon}), make<SizedBox>({6}),
                expanded(make<Text>({std::string(n.name), label_style(11, 0xff424242), std::nullopt,
                                     false, TextOverflow::kEllipsis, 1}))}})});
}

// Stacks a title above a Wrap of the given icons, with 4 between cells and 2 between runs.
WidgetPtr section(const std::string& title, std::span<const NamedIcon> icons) {
  std::vector<WidgetPtr> entries;
  for (const NamedIcon& n : icons) entries.push_back(entry(n));
  return column(
      {.children = {text(title, label_style(14, 0xff3e2723)), make<SizedBox>({std::nullopt, 6}),
                    make<Wrap>({.children = std::move(entries), .spacing = 4, .run_spacing = 2})},
       .main_axis_size = MainAxisSize::kMin,
       .cross_axis_alignment = CrossAxisAlignment::kStart});
}

}  // namespace

WidgetPtr icons_page(std::shared_ptr<IconFontCache> fonts) {
  std::vector<WidgetPtr> samples;
  // Inserting the gap only before later samples keeps the first sample at the margin corner. Four
  // samples span 4*96 + 3*16 = 432.
  for (const IconData& icon : layout::samples()) {
    if (!samples.empty()) samples.push_back(make<SizedBox>({layout::kSampleGap}));
    samples.push_back(make<Icon>({icon, layout::kSampleSize}));
  }
  // The sample row keeps its minimum size, so it does not spread across the page.
  WidgetPtr content = column(
      {.children = {row({.children = std::move(samples), .main_axis_size = MainAxisSize::kMin}),
                    make<SizedBox>({std::nullopt, 16}), section("Standard icons", Icons::all()),
                    make<SizedBox>({std::nullopt, 12}),
                    section("Program icons (iconfont)", AppIcons::all())},
       .cross_axis_alignment = CrossAxisAlignment::kStart});
  BoxDecoration bg;
  bg.color = Color(layout::kBackground);
  // The IconTheme sets only the colour and leaves its other two settings unset.
  return make<Directionality>(
      {TextDirection::kLtr,
       make<IconFonts>(
           {std::move(fonts),
            make<IconTheme>({{std::nullopt, Color(layout::kIconColor), std::nullopt},
                             make<DecoratedBox>({bg, DecorationPosition::kBackground,
                                                 make<Padding>({EdgeInsets::all(layout::kMargin),
                                                                content})})})})});
}

}  // namespace velmora::ui::gallery
