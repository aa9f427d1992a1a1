/*
 * Renders "<p>Hello</p>" at 400×600 with every log level on. It prints the render tree, indented
 * two spaces per depth with each box's debug name and size, then the captured logs and the painted
 * text. It asserts nothing.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "html/core/core_html_widget.h"
#include "ui/tests/test_ui.h"
using namespace velmora;
TEST(Dbg, X) {
  ui::testing::TestUi t({400, 600});
  t.pump(ui::make<html::HtmlWidget>({.html = "<p>Hello</p>", .logLevel = ui::LogLevel::kAll}));
  // A std::function rather than auto, so the lambda can call itself for each child.
  std::function<void(ui::RenderBox&, int)> walk = [&](ui::RenderBox& b, int d) {
    std::cout << std::string(d * 2, ' ') << b.debug_name() << " " << b.size().width << "x" << b.size().height << "\n";
    b.visit_children([&](ui::RenderBox& c) { walk(c, d + 1); });
  };
  walk(t.ui.render_view(), 0);
  for (auto& l : t.platform.logs) std::cout << l.logger << ": " << l.message << "\n";
  std::cout << "text=" << t.platform.painted_text() << "\n";
}
