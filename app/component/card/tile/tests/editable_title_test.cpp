#include "component/card/editable_title.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "component/card/tile/tests/tile_fixture.h"
#include "ui/widgets/focus_widgets.h"

namespace velmora::app {
namespace {

using testing::TileUi;

struct TitleProbe {
  std::vector<std::optional<std::string>> submits;
  ui::FocusNode elsewhere{"elsewhere"};

  ui::WidgetPtr page(std::optional<std::string> text) {
    return ui::column(
        {.children = {
             ui::make<EditableTitle>(
                 {.style = {},
                  .text = std::move(text),
                  .hint = "Text",
                  .onSubmit =
                      [this](std::optional<std::string> t) { submits.push_back(std::move(t)); }}),
             ui::make<ui::Focus>({.child = ui::make<ui::SizedBox>({.width = 10, .height = 10}),
                                  .focus_node = &elsewhere})}});
  }
};

void type(TileUi& ui, const std::string& s) {
  for (char c : s) ui.key(ui::keys::character(static_cast<char32_t>(c)), 0, std::string(1, c));
}

TEST(EditableTitle, TakesTheFocusAndEnterSubmitsOnce) {
  TileUi ui;
  TitleProbe p;
  ui.show(p.page("Old"));
  type(ui, "er");
  EXPECT_TRUE(ui.key(ui::keys::kEnter));
  EXPECT_EQ(p.submits, (std::vector<std::optional<std::string>>{"Older"}));
  // Leaving the field after the submit saves nothing more.
  p.elsewhere.request_focus();
  ui.settle();
  EXPECT_EQ(p.submits.size(), 1u);
}

TEST(EditableTitle, LeavingTheFieldSubmitsAndEscapeCancels) {
  TileUi ui;
  TitleProbe p;
  ui.show(p.page(std::nullopt));
  EXPECT_TRUE(ui.shows("Text"));  // the hint of an empty title
  type(ui, "ab");
  p.elsewhere.request_focus();
  ui.settle();
  EXPECT_EQ(p.submits, (std::vector<std::optional<std::string>>{"ab"}));

  // A new text opens a new edit, with the focus back in the field.
  ui.update(p.page("Title"));
  type(ui, "x");
  EXPECT_FALSE(ui.key(ui::keys::kEscape));  // the key goes on to the page
  p.elsewhere.request_focus();
  ui.settle();
  ASSERT_EQ(p.submits.size(), 2u);
  EXPECT_EQ(p.submits[1], std::nullopt);
}

}  // namespace
}  // namespace velmora::app
