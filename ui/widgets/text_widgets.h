// Text: RichText lays out a span tree (with widgets inline through WidgetSpan); Text is a plain
// string in the ambient default text style.
#pragma once

#include <optional>

#include "ui/painting/inline_span.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

// A widget flowed with the text as a placeholder.
class WidgetSpan : public PlaceholderSpan {
 public:
  explicit WidgetSpan(WidgetPtr w, PlaceholderAlignment a = PlaceholderAlignment::kBottom,
                      std::optional<TextBaseline> b = {})
      : child(std::move(w)) {
    alignment = a;
    baseline = b;
  }
  WidgetPtr child;
  bool equals(const InlineSpan& other) const override;
};

// Whether the span tree flows any widget with its text.
bool has_widget_spans(const InlineSpan& span);

class RichText : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    InlineSpanPtr text;
    TextAlign text_align = TextAlign::kStart;
    std::optional<TextDirection> text_direction;
    bool soft_wrap = true;
    TextOverflow overflow = TextOverflow::kClip;
    int max_lines = 0;
    std::optional<double> text_scale;  // default: the MediaQuery's
    Key key;
  };
  explicit RichText(Args a);
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override;
  void update_render_object(BuildContext& context, RenderBox& r) const override;
};

class Text : public StatelessWidget {
 public:
  struct Args {
    std::string data;
    std::optional<TextStyle> style;
    std::optional<TextAlign> text_align;
    std::optional<bool> soft_wrap;
    std::optional<TextOverflow> overflow;
    std::optional<int> max_lines;
    Key key;
  };
  explicit Text(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

inline WidgetPtr text(std::string s, std::optional<TextStyle> style = {}) {
  return make<Text>({std::move(s), std::move(style)});
}

}  // namespace velmora::ui
