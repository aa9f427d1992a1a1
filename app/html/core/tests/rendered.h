// An HTML fragment rendered headless in a 400 by 2000 view, with what tests read from it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "html/core/core_html_widget.h"
#include "html/core/widgets/html_table.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/tests/test_ui.h"

namespace velmora::html::testing {

struct Rendered {
  std::unique_ptr<ui::testing::TestUi> t =
      std::make_unique<ui::testing::TestUi>(ui::Size{400, 2000});
  std::vector<std::string> taps;

  // `wrap` puts the renderer under other widgets (a text scale, a default text style).
  explicit Rendered(const std::string& html,
                    const std::function<void(HtmlWidget::Args&)>& setup = {},
                    const std::function<ui::WidgetPtr(ui::WidgetPtr)>& wrap = {}) {
    HtmlWidget::Args a;
    a.html = html;
    a.onTapUrl = [this](const std::string& url) { taps.push_back(url); };
    if (setup) setup(a);
    ui::WidgetPtr w = ui::make<HtmlWidget>(std::move(a));
    t->pump(wrap ? wrap(std::move(w)) : std::move(w));
    // A long text is parsed on the worker first.
    while (t->platform.run_pending_work() > 0) t->frame();
  }
  std::vector<ui::RenderParagraph*> paragraphs() {
    return ui::testing::find_boxes<ui::RenderParagraph>(t->ui.render_view());
  }
  std::string text() { return t->platform.painted_text(); }
  // The cells of every table, table by table, in the order their boxes are laid out.
  std::vector<HtmlTableCellData*> tableCells() {
    std::vector<HtmlTableCellData*> cells;
    for (auto* table : ui::testing::find_boxes<RenderHtmlTable>(t->ui.render_view())) {
      table->visit_children(
          [&](ui::RenderBox& b) { cells.push_back(&b.parent_data_as<HtmlTableCellData>()); });
    }
    return cells;
  }
  // The first text span (depth first) whose own text is `s`.
  const ui::TextSpan* span(const std::string& s) {
    const ui::TextSpan* found = nullptr;
    std::function<void(const ui::InlineSpan&)> walk = [&](const ui::InlineSpan& sp) {
      auto* ts = dynamic_cast<const ui::TextSpan*>(&sp);
      if (!ts || found) return;
      if (ts->text == s) found = ts;
      for (const auto& c : ts->children) walk(*c);
    };
    for (auto* p : paragraphs()) walk(p->text());
    return found;
  }
  double topOf(ui::RenderParagraph* p) { return p->local_to_global({}).dy; }
};

}  // namespace velmora::html::testing
