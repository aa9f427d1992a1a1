/*
 * Tests the types that turn parsed CSS values into ui values against a text style. Lengths resolve
 * by unit from a font size, an optional base and an optional text scale; boxes and borders map
 * logical sides to physical ones by text direction; radii and shadows resolve only as far as their
 * lengths can. The last test checks the per-type value store that owners reach through a shared
 * block storage, and how copies share its values.
 */
#include <gtest/gtest.h>

#include "html/core/data/css_border.h"
#include "html/core/data/css_length.h"
#include "html/core/data/css_length_box.h"
#include "html/core/data/css_shadow.h"
#include "html/core/data/css_sizing_value.h"
#include "html/core/data/non_inherited_properties.h"

namespace velmora::html {
namespace {

using U = CssLengthUnit;

// The resolution context: a text style carrying only a font size and a colour, with every other
// field unset.
ui::TextStyle styleWith(std::optional<double> fontSize, std::optional<ui::Color> color = {}) {
  ui::TextStyle s;
  s.font_size = fontSize;
  s.color = color;
  return s;
}

TEST(CssLengthTest, ResolvesEachUnit) {
  // Worked cases: 12pt gives 16 and 3pt gives 4, so points are 4/3 of a pixel and unscaled; 10px
  // at scale 1.5 gives 15; 2em with no base gives 2 × 20 = 40, so em ignores the scale; em with no
  // font size, or a percentage with no base, gives no value; 50% of base 300 gives 150 even at
  // scale 2; auto never resolves.
  struct Case {
    CssLength length;
    std::optional<double> fontSize, base, scale;
    std::optional<double> expect;
  } cases[] = {
      {{12, U::kPt}, {}, {}, {}, 16},
      {{3, U::kPt}, {}, {}, {}, 4},
      {{10, U::kPx}, {}, {}, 1.5, 15},
      {{2, U::kEm}, 20, 14, 3, 28},  // the base wins over the font size; no scaling
      {{2, U::kEm}, 20, {}, 3, 40},
      {{2, U::kEm}, {}, {}, {}, std::nullopt},
      {{50, U::kPercentage}, 20, {}, {}, std::nullopt},
      {{50, U::kPercentage}, {}, 300, 2, 150},
      {{1, U::kAuto}, 20, 300, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Names the failing case by its own text form.
    SCOPED_TRACE(c.length.toString());
    EXPECT_EQ(c.length.getValue(styleWith(c.fontSize), c.base, c.scale), c.expect);
  }
}

// Lengths print with one decimal and their unit; a sizing value rounds 12.34 to "12.3" and prints
// no unit.
TEST(CssLengthTest, TextForms) {
  EXPECT_EQ(CssLength(10).toString(), "10.0px");
  EXPECT_EQ(CssLength(50, U::kPercentage).toString(), "50.0%");
  EXPECT_EQ(CssLength(1.5, U::kEm).toString(), "1.5em");
  EXPECT_EQ(CssSizingValue::percentage(50).toString(), "50.0%");
  EXPECT_EQ(CssSizingValue::value(12.34).toString(), "12.3");
  EXPECT_EQ(CssSizingValue::autoValue().toString(), "auto");
  EXPECT_EQ(CssSizingValue::autoValue(), CssSizingValue::autoValue());
  EXPECT_NE(CssSizingValue::value(1), CssSizingValue::percentage(1));

  // The set sides are all 1px, so the box prints in the short all form.
  CssLengthBox all{CssLength(1), {}, CssLength(1), {}, CssLength(1), CssLength(1)};
  EXPECT_EQ(all.toString(), "CssLengthBox.all(1.0px)");
  // A box with one side set prints that side by name, with a logical side in its hyphenated form.
  EXPECT_EQ((CssLengthBox{.top = CssLength(2)}).toString(), "CssLengthBox(top=2.0px)");
  EXPECT_EQ((CssLengthBox{.inlineStart = CssLength(2)}).toString(),
            "CssLengthBox(inline-start=2.0px)");
  // With several physical sides set they print in order left, top, right, bottom, and the unset
  // right shows as null.
  EXPECT_EQ(
      (CssLengthBox{.bottom = CssLength(4), .left = CssLength(1), .top = CssLength(2)}).toString(),
      "CssLengthBox(1.0px, 2.0px, null, 4.0px)");
}

// inlineStart is the left side in left-to-right text and the right side in right-to-left text, and
// a physical left takes precedence over a logical one.
TEST(CssLengthBoxTest, LogicalSidesFollowDirection) {
  CssLengthBox box{.inlineEnd = CssLength(2), .inlineStart = CssLength(4)};
  EXPECT_EQ(box.getLeft(ui::TextDirection::kLtr), CssLength(4));
  EXPECT_EQ(box.getLeft(ui::TextDirection::kRtl), CssLength(2));
  EXPECT_EQ(box.getRight(ui::TextDirection::kRtl), CssLength(4));
  box.left = CssLength(9);
  EXPECT_EQ(box.getLeft(ui::TextDirection::kRtl), CssLength(9));

  // mayHaveLeft is false for a zero or negative left, but true for a logical em length whose size
  // is not yet known.
  EXPECT_FALSE((CssLengthBox{.left = CssLength(-3)}).mayHaveLeft());
  EXPECT_FALSE((CssLengthBox{.left = CssLength(0)}).mayHaveLeft());
  EXPECT_TRUE((CssLengthBox{.inlineEnd = CssLength(1, U::kEm)}).mayHaveLeft());
  EXPECT_FALSE((CssLengthBox{.left = CssLength(5)}).mayHaveRight());
}

TEST(CssBorderTest, ResolvesSidesAndColours) {
  const CssBorderSide solid{CssColor::currentcolor(), ui::TextDecorationStyle::kSolid,
                            CssLength(2)};
  CssBorder border;
  border.all = solid;
  // The side set after `all` replaces it for that one side.
  border.left = CssBorderSide::empty();  // "border-left: none" after "border"
  const auto style = styleWith(10, ui::Color(0xff112233));
  // currentcolor takes the style's text colour, so every solid side comes out as 0xff112233 at
  // width 2.
  auto resolved = border.getBorder(style, ui::TextDirection::kLtr);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->top, (ui::BorderSide{ui::Color(0xff112233), 2, ui::BorderStyle::kSolid}));
  EXPECT_EQ(resolved->left, ui::BorderSide::none());
  EXPECT_EQ(resolved->right, resolved->top);

  // currentcolor without a text colour resolves to nothing at all.
  EXPECT_FALSE(border.getBorder(styleWith(10), ui::TextDirection::kLtr));

  CssBorder logical;
  // A logical start side lands on the right in right-to-left text; the other sides stay none.
  logical.inlineStart = solid;
  auto rtl = logical.getBorder(style, ui::TextDirection::kRtl);
  ASSERT_TRUE(rtl);
  EXPECT_EQ(rtl->right.width, 2);
  EXPECT_EQ(rtl->left, ui::BorderSide::none());
}

TEST(CssBorderTest, RadiiAndNoOp) {
  CssBorder border;
  // An empty border does nothing and yields no radius.
  EXPECT_TRUE(border.isNoOp());
  EXPECT_FALSE(border.getBorderRadius({}));
  border.radiusTopLeft = CssRadius{CssLength(1, U::kEm), CssLength(50, U::kPercentage)};
  EXPECT_FALSE(border.isNoOp());
  // With font size 8, 1em gives a horizontal radius of 8; the untouched corners stay zero.
  auto r = border.getBorderRadius(styleWith(8));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->top_left, (ui::Radius{8, 0}));  // a percentage without a base counts 0
  EXPECT_EQ(r->bottom_right, ui::Radius{});

  CssBorder styleless;
  // A side with a colour and a width but no line style still counts as a no-op.
  styleless.all = CssBorderSide{CssColor::fromArgb(0xff000000), std::nullopt, CssLength(3)};
  EXPECT_TRUE(styleless.isNoOp());
}

TEST(CssShadowTest, ResolvesOnlyWhenEverythingDoes) {
  // Resolved here as blur 2, x offset 1em, y offset 3px: with font size 10 that is offset (10, 3).
  CssShadow shadow{CssLength(2), CssColor::fromArgb(0x80ff0000), CssLength(1, U::kEm),
                   CssLength(3)};
  auto s = shadow.getValue(styleWith(10));
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, (ui::Shadow{ui::Color(0x80ff0000), {10, 3}, 2}));
  // Without a font size the em offset cannot resolve, so there is no shadow at all.
  EXPECT_FALSE(shadow.getValue(styleWith({})));
}

// An empty type, used only as a key of the store.
struct Mark {};

// The owner supplies the storage through valueStorage, which the base class template uses to hold
// its per-type values.
struct ValueOwner : NonInheritedPropertiesOwner<ValueOwner> {
  SharedBlockStorage* storage;
  explicit ValueOwner(SharedBlockStorage* s) : storage(s) {}
  SharedBlockStorage* valueStorage() const { return storage; }
};

// One value per type, replaced in place of the old one, shared by a copy, and released with
// the owner; a mark answers one instance.
TEST(NonInheritedPropertiesTest, OneValuePerTypeSharedByCopies) {
  // The storage outlives both owners and is released by hand once they are gone.
  SharedBlockStorage* storage = SharedBlockStorage::make();
  // Its use count shows how many holders share the value.
  auto held = std::make_shared<double>(0.5);
  {
    ValueOwner a(storage);
    EXPECT_EQ(a.getNonInherited<int>(), nullptr);
    EXPECT_EQ(a.getNonInherited<Mark>(), nullptr);
    a.setNonInherited(1);
    a.setNonInherited(std::string("first"));
    a.setNonInherited(Mark{});
    a.setNonInheritedShared(held);
    // Setting an int again replaces the stored 1 and returns the stored value itself.
    int& replaced = a.setNonInherited(2);
    EXPECT_EQ(a.getNonInherited<int>(), &replaced);
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(&a.setNonInherited(Mark{}), a.getNonInherited<Mark>());
    // The local handle plus the one stored in a.
    EXPECT_EQ(held.use_count(), 2);

    ValueOwner b(storage);
    // Copying gives b the same stored objects, as the equal addresses below show, not copies of
    // them.
    b.setNonInheriteds(a);
    EXPECT_EQ(b.getNonInherited<std::string>(), a.getNonInherited<std::string>());
    EXPECT_EQ(b.getNonInherited<Mark>(), a.getNonInherited<Mark>());
    EXPECT_EQ(b.getNonInherited<double>(), held.get());
    EXPECT_EQ(b.getNonInherited<float>(), nullptr);
    // The local handle, a's entry and b's entry.
    EXPECT_EQ(held.use_count(), 3);
    // The copy keeps its object when the original stores another.
    a.setNonInherited(std::string("second"));
    EXPECT_EQ(*b.getNonInherited<std::string>(), "first");
    EXPECT_EQ(*a.getNonInherited<std::string>(), "second");
    a.setNonInheritedShared(std::make_shared<double>(1.5));
    EXPECT_EQ(held.use_count(), 2);  // the old value is let go, not kept behind the new one
  }
  // Destroying both owners dropped their references, leaving only the local one.
  EXPECT_EQ(held.use_count(), 1);
  storage->release();
}

}  // namespace
}  // namespace velmora::html
