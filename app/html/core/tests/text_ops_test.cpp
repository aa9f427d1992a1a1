// The CSS text properties as they reach the spans and paragraphs of rendered fragments.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "rendered.h"
#include "ui/widgets/inherited_widgets.h"

namespace velmora::html {
namespace {

using testing::Rendered;

// Optional context for a rendering: a text scale of 1 adds no MediaQuery, and an unset
// defaultLineHeight adds no DefaultTextStyle.
struct Scene {
  double textScale = 1;
  std::optional<double> defaultLineHeight;
};

// Wraps the rendered widget in the scene's context, with the DefaultTextStyle inside the
// MediaQuery when both apply; the default Scene returns the child unchanged.
ui::WidgetPtr under(const Scene& s, ui::WidgetPtr child) {
  if (s.defaultLineHeight) {
    ui::TextStyle style;
    style.font_size = 14;
    style.height = s.defaultLineHeight;
    child = ui::make<ui::DefaultTextStyle>({.style = style, .child = std::move(child)});
  }
  if (s.textScale != 1) {
    child = ui::make<ui::MediaQuery>(
        {.data = {.size = {400, 2000}, .text_scale = s.textScale}, .child = std::move(child)});
  }
  return child;
}

// Every span's text with its style, for failure messages.
std::string describe(Rendered& r) {
  std::string out;
  // Held in a std::function so the lambda can call itself; spans that are not TextSpans are
  // skipped together with their children.
  std::function<void(const ui::InlineSpan&)> walk = [&](const ui::InlineSpan& sp) {
    auto* ts = dynamic_cast<const ui::TextSpan*>(&sp);
    if (!ts) return;
    out += "[" + ts->text + "]";
    for (const auto& c : ts->children) walk(*c);
  };
  for (auto* p : r.paragraphs()) walk(p->text());
  return out;
}

// The style of the span whose text equals `text`; when there is no such span or it has no style,
// the test is marked failed and an empty static style is returned so the remaining checks can
// still run.
const ui::TextStyle& styleOf(Rendered& r, const std::string& text) {
  static const ui::TextStyle kNone;
  const ui::TextSpan* span = r.span(text);
  if (span && span->style) return *span->style;
  ADD_FAILURE() << "no styled span \"" << text << "\" in " << describe(r);
  return kNone;
}

// A shadow of the given colour with offset (dx, dy) and blur radius `blur`.
ui::Shadow shadow(ui::Color color, double dx, double dy, double blur) {
  return {color, {dx, dy}, blur};
}

TEST(TextOps, PropertiesReachTheirText) {
  const ui::Color red(0xffff0000), black(0xff000000), blue(0xff0000ff);
  // Each case renders its HTML under its scene and then runs its checks against the result.
  struct Case {
    const char* name;
    Scene scene;
    const char* html;
    std::function<void(Rendered&)> check;
  } cases[] = {
      {"a percentage and em are of the parent's size",
       {},
       "<div style=\"font-size: 10px\"><span style=\"font-size: 150%\">p</span>"
       "<span style=\"font-size: 2em\">e</span></div>",
       [](Rendered& r) {
         // 150% of 10px gives 15; 2em of 10px gives 20.
         EXPECT_EQ(styleOf(r, "p").font_size, 15.0);
         EXPECT_EQ(styleOf(r, "e").font_size, 20.0);
       }},
      {"large is of the root size at any depth, larger of the parent's",
       {},
       "<div style=\"font-size: 10px\"><div style=\"font-size: 30px\">"
       "<span style=\"font-size: large\">l</span></div>"
       "<span style=\"font-size: larger\">g</span></div>",
       [](Rendered& r) {
         // large gives 14 × 1.125 = 15.75 even inside a 30px parent, while larger in the 10px div
         // gives 12, which is compared with a tolerance.
         EXPECT_EQ(styleOf(r, "l").font_size, 14 * 1.125);
         EXPECT_DOUBLE_EQ(*styleOf(r, "g").font_size, 12);
       }},
      {"pixels are scaled by the text scale, em is of the scaled parent",
       {.textScale = 2},
       "<div style=\"font-size: 10px\">a<span style=\"font-size: 1em\">b</span></div>",
       [](Rendered& r) {
         // 10px at scale 2 gives 20, and 1em of that scaled 20 stays 20 rather than being scaled
         // again to 40.
         EXPECT_EQ(styleOf(r, "a").font_size, 20.0);
         EXPECT_EQ(styleOf(r, "b").font_size, 20.0);
       }},
      {"a weight that is not a multiple of 100 changes nothing, 700 is bold",
       {},
       "<b><span style=\"font-weight: 650\">o</span></b>"
       "x<span style=\"font-weight: 650\">p</span><span style=\"font-weight: 700\">s</span>",
       [](Rendered& r) {
         // 650 leaves the surrounding <b>'s bold in place.
         EXPECT_EQ(styleOf(r, "o").font_weight, ui::FontWeight::bold());
         // Styled like the text before it, so the two make one span.
         EXPECT_TRUE(r.span("xp")) << describe(r);
         EXPECT_EQ(styleOf(r, "s").font_weight, ui::FontWeight::bold());
       }},
      {"a colour set alike on many spans keeps to each span's parent and other changes",
       {},
       "<div style=\"font-size: 10px\"><span style=\"color: red\">a</span>"
       "<span style=\"color: red\">b</span></div>"
       "<div style=\"font-size: 20px\"><span style=\"color: red\">c</span></div>"
       "<span style=\"color: red; font-weight: bold\">d</span>"
       "<span style=\"font-weight: bold; color: blue\">e</span><span style=\"color: red\">f</span>"
       "<span style=\"font-weight: bold\">g</span>",
       [=](Rendered& r) {
         // The same red declaration in differently sized divs must not carry one div's font size
         // over to another's spans.
         for (const char* t : {"a", "b"}) {
           EXPECT_EQ(styleOf(r, t).color, red) << t;
           EXPECT_EQ(styleOf(r, t).font_size, 10.0) << t;
         }
         EXPECT_EQ(styleOf(r, "c").color, red);
         EXPECT_EQ(styleOf(r, "c").font_size, 20.0);
         EXPECT_EQ(styleOf(r, "d").color, red);
         EXPECT_EQ(styleOf(r, "d").font_weight, ui::FontWeight::bold());
         EXPECT_EQ(styleOf(r, "e").color, blue);
         EXPECT_EQ(styleOf(r, "e").font_weight, ui::FontWeight::bold());
         EXPECT_EQ(styleOf(r, "f").color, red);
         // f repeats d's colour but not its weight, so no weight is set on it.
         EXPECT_EQ(styleOf(r, "f").font_weight, std::nullopt);
         EXPECT_NE(styleOf(r, "g").color, red);
         EXPECT_EQ(styleOf(r, "g").font_weight, ui::FontWeight::bold());
       }},
      {"an element's changes apply in order, the inline style's after its tag's",
       {},
       "<b style=\"font-weight: 300\">w</b> <b style=\"font-weight: 300; font-weight: 600\">x</b>",
       [](Rendered& r) {
         // The inline 300 overrides <b>'s bold; within one style attribute, the later 600 wins
         // over 300.
         EXPECT_EQ(styleOf(r, "w").font_weight, ui::FontWeight{300});
         EXPECT_EQ(styleOf(r, "x").font_weight, ui::FontWeight{600});
       }},
      {"a number and a length both become a multiple of the font size",
       {},
       "<div style=\"font-size: 20px\"><span style=\"line-height: 1.5\">n</span>"
       "<span style=\"line-height: 30px\">l</span></div>",
       [](Rendered& r) {
         // 1.5 is taken as it stands; 30px is divided by the 20px font size, giving 1.5 as well.
         EXPECT_EQ(styleOf(r, "n").height, 1.5);
         EXPECT_EQ(styleOf(r, "l").height, 1.5);
       }},
      {"normal restores the root style's own line height",
       {.defaultLineHeight = 1.25},
       "<div style=\"line-height: 3\">t<span style=\"line-height: normal\">n</span></div>",
       [](Rendered& r) {
         // normal brings back the scene's 1.25, not the 3 of the enclosing div.
         EXPECT_EQ(styleOf(r, "t").height, 3.0);
         EXPECT_EQ(styleOf(r, "n").height, 1.25);
       }},
      {"a child can add lines to its parent's but not remove them",
       {},
       "<u>a<span style=\"text-decoration: none\">b</span>"
       "<span style=\"text-decoration: overline\">c</span></u>"
       "<span style=\"text-decoration: underline overline\">d</span>",
       [](Rendered& r) {
         const auto under = ui::TextDecoration::underline();
         const auto both = ui::TextDecoration::underline() | ui::TextDecoration::overline();
         // b keeps the underline from <u> despite none; c adds an overline to it; d declares both
         // itself.
         EXPECT_EQ(styleOf(r, "b").decoration, under);
         EXPECT_EQ(styleOf(r, "c").decoration, both);
         EXPECT_EQ(styleOf(r, "d").decoration, both);
       }},
      {"a thickness in percent is a fraction, in pixels it is ignored",
       {},
       "<span style=\"text-decoration: underline 50%\">h</span>"
       "<span style=\"text-decoration-thickness: 2px\">p</span>",
       [](Rendered& r) {
         // 50% becomes 0.5; a pixel thickness leaves the field unset.
         EXPECT_EQ(styleOf(r, "h").decoration_thickness, 0.5);
         EXPECT_EQ(styleOf(r, "p").decoration_thickness, std::nullopt);
       }},
      {"each shadow group that parses is kept, in order",
       {},
       "<div style=\"color: blue\"><span style=\"text-shadow: 1px 2px 3px red, 4px 5px\">"
       "s</span> <span style=\"text-shadow: red 1px\">n</span>"
       "<span style=\"text-shadow: black 1px 1px, 2px 2px 2px 2px\">c</span></div>",
       [=](Rendered& r) {
         // The second group has no colour and takes the text colour blue with blur 0; "red 1px"
         // has too few lengths and gives no shadows at all.
         EXPECT_EQ(styleOf(r, "s").shadows,
                   (std::vector<ui::Shadow>{shadow(red, 1, 2, 3), shadow(blue, 4, 5, 0)}));
         EXPECT_EQ(styleOf(r, "n").shadows, std::nullopt);
         // Four expressions without a colour are no shadow.
         EXPECT_EQ(styleOf(r, "c").shadows, (std::vector<ui::Shadow>{shadow(black, 1, 1, 0)}));
       }},
      {"-webkit-center also centres the element's own block, center only its text",
       {},
       "<div style=\"text-align: -webkit-center\"><div style=\"width: 100px\">w</div></div>"
       "<div style=\"text-align: center\"><div style=\"width: 100px\">c</div></div>",
       [](Rendered& r) {
         // Each outer div gives one paragraph. With -webkit-center the 100px block itself is
         // offset by 150, while with center it stays at 0; in both, the single line sits centred
         // within its paragraph.
         auto ps = r.paragraphs();
         ASSERT_EQ(ps.size(), 2u);
         EXPECT_DOUBLE_EQ(ps[0]->local_to_global({}).dx, 150);
         EXPECT_DOUBLE_EQ(ps[1]->local_to_global({}).dx, 0);
         for (auto* p : ps) {
           const auto lines = p->paragraph()->line_metrics();
           ASSERT_EQ(lines.size(), 1u);
           EXPECT_NEAR(lines[0].left, (p->size().width - lines[0].width) / 2, 1e-6);
           EXPECT_GT(lines[0].left, 0);
         }
       }},
      {"a line limit with an ellipsis acts on a paragraph, not on an inline element",
       {},
       "<p style=\"max-lines: 2; text-overflow: ellipsis\">"
       "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
       "fifteen sixteen seventeen eighteen nineteen twenty twentyone twentytwo twentythree</p>"
       "<p><span style=\"-webkit-line-clamp: 1; text-overflow: ellipsis\">"
       "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
       "fifteen sixteen seventeen eighteen nineteen twenty twentyone twentytwo twentythree"
       "</span></p>",
       [](Rendered& r) {
         // The paragraph stops at two lines and reports the overflow; the clamp on the inline span
         // is ignored, so the second paragraph runs past two lines.
         auto ps = r.paragraphs();
         ASSERT_EQ(ps.size(), 2u);
         EXPECT_EQ(ps[0]->paragraph()->line_count(), 2);
         EXPECT_TRUE(ps[0]->did_exceed_max_lines());
         EXPECT_GT(ps[1]->paragraph()->line_count(), 2);
         // The ellipsis ends the second line of the first paragraph, and only there.
         const std::string text = r.text();
         // The ellipsis is searched for as its three UTF-8 bytes; one newline before it puts it on
         // the second line, a newline right after its third byte puts it at the line's end, and a
         // second search finds no other occurrence.
         const std::size_t at = text.find("\xE2\x80\xA6");
         ASSERT_NE(at, std::string::npos) << text;
         EXPECT_EQ(std::count(text.begin(), text.begin() + long(at), '\n'), 1) << text;
         EXPECT_EQ(text[at + 3], '\n');
         EXPECT_EQ(text.find("\xE2\x80\xA6", at + 1), std::string::npos);
       }},
  };
  for (const auto& c : cases) {
    // Failures report the case name, and each case gets a fresh Rendered.
    SCOPED_TRACE(c.name);
    // The third argument wraps the widget in the case's scene.
    Rendered r(c.html, {}, [&](ui::WidgetPtr w) { return under(c.scene, std::move(w)); });
    c.check(r);
  }
}

TEST(TextOps, AChangedTextScaleLaysTheTextOutAsIfGivenFirst) {
  const std::string html = "<p>some <b>scaled</b> text</p><div>and more</div>";
  // at(scale) returns a wrapper that puts a widget under a MediaQuery with that text scale.
  auto at = [](double scale) {
    return [scale](ui::WidgetPtr child) {
      return ui::make<ui::MediaQuery>(
          {.data = {.size = {400, 2000}, .text_scale = scale}, .child = std::move(child)});
    };
  };
  auto heights = [](Rendered& r) {
    std::vector<double> out;
    for (auto* p : r.paragraphs()) out.push_back(p->size().height);
    return out;
  };
  // first is laid out at scale 2 from the start; changed starts at scale 1.
  Rendered first(html, {}, at(2));
  Rendered changed(html, {}, at(1));
  // Heights at scale 1, taken before the scale changes.
  const std::vector<double> before = heights(changed);
  HtmlWidget::Args args;
  args.html = html;
  // Pumps a new tree with the same HTML at scale 2 into the existing tester; the heights must
  // change from before and then match both the heights and the text of the tree rendered at scale
  // 2 from the start.
  changed.t->pump(at(2)(ui::make<HtmlWidget>(std::move(args))));
  EXPECT_NE(heights(changed), before);
  EXPECT_EQ(heights(changed), heights(first));
  EXPECT_EQ(changed.text(), first.text());
}

}  // namespace
}  // namespace velmora::html
