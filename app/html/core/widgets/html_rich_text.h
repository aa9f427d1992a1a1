// Rich text whose spans can be tapped: a press and release within the tap slop on a span with a
// tap callback (a link's text) calls it.
#pragma once

#include "ui/widgets/text_widgets.h"

namespace velmora::html {

class HtmlRichText : public ui::RichText {
 public:
  using ui::RichText::RichText;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
};

// The same for text that flows no widget (most of a page): a leaf, so that neither the view nor
// its element keeps a list of children, with its settings packed.
class HtmlPlainRichText : public ui::LeafRenderObjectWidget {
 public:
  explicit HtmlPlainRichText(ui::RichText::Args a);
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;

 private:
  ui::InlineSpanPtr text_;
  double textScale_;
  int maxLines_;
  ui::TextAlign textAlign_ : 4;
  ui::TextDirection textDirection_ : 2;
  ui::TextOverflow overflow_ : 3;
  bool softWrap_ : 1;
  // Without them, the ambient direction and scale apply, as they do to rich text.
  bool hasDirection_ : 1;
  bool hasScale_ : 1;
};

// The span at a UTF-16 offset of the span tree's text that has a tap callback, or null.
const ui::TextSpan* tappableSpanAt(const ui::InlineSpan& root, int offset);

}  // namespace velmora::html
