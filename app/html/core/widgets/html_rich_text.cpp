/*
 * Finds which span of a paragraph a tap landed on and calls that span's tap callback.
 * RenderHtmlParagraph remembers where a press went down. On release within the touch slop, it
 * turns the position into a text offset, which tappableSpanAt resolves by walking the span tree in
 * text order and counting UTF-16 units. HtmlPlainRichText stores the rich-text settings itself. On
 * update it falls back to the ambient direction and the media query's text scale when they were
 * not given.
 */
#include "html/core/widgets/html_rich_text.h"

#include <cmath>

#include "ui/gestures/recognizer.h"
#include "ui/rendering/pointer_event.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/inherited_widgets.h"

namespace velmora::html {

namespace {

// UTF-16 units are counted from UTF-8 lead bytes: a 4-byte sequence is a surrogate pair, counting
// 2, and anything else counts 1. For example, "aé😀" gives 1 + 1 + 2 = 4. Advancing by len skips
// the continuation bytes.
int utf16Length(const std::string& s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    n += len == 4 ? 2 : 1;
    i += std::size_t(len);
  }
  return n;
}

// Walks the spans in text order; `pos` is the running offset.
const ui::TextSpan* find(const ui::InlineSpan& span, int offset, int& pos,
                         const ui::TextSpan* tappable) {
  if (auto* t = dynamic_cast<const ui::TextSpan*>(&span)) {
    // The nearest span with a callback wins: a span's own callback takes precedence over an
    // ancestor's.
    const ui::TextSpan* current = t->on_tap ? t : tappable;
    int len = utf16Length(t->text);
    // If the offset falls inside this span's own text, the answer is the nearest callback-bearing
    // span, which is null if there is none.
    if (offset >= pos && offset < pos + len) return current;
    pos += len;
    for (const auto& c : t->children) {
      if (const ui::TextSpan* hit = find(*c, offset, pos, current)) return hit;
      // Once pos has passed the offset, the hit lay in that child without a callback, so later
      // siblings are not searched.
      if (pos > offset) return nullptr;
    }
    return nullptr;
  }
  // A non-text span counts as one unit, and an offset landing on it yields no span.
  if (offset == pos) return nullptr;
  pos += 1;  // a placeholder is one code unit
  return nullptr;
}

class RenderHtmlParagraph : public ui::RenderParagraph {
 public:
  using ui::RenderParagraph::RenderParagraph;
  void handle_event(const ui::PointerEvent& event, ui::Offset local) override {
    if (event.phase == ui::PointerPhase::kDown) {
      // The press position is kept so that the release can be measured against it.
      set_pressed_at(local);
    } else if (event.phase == ui::PointerPhase::kUp) {
      const std::optional<ui::Offset> down = pressed_at();
      if (!down) return;
      ui::Offset d = local - *down;
      set_pressed_at(std::nullopt);
      // A release more than kTouchSlop away from the press counts as a drag, not a tap. Without a
      // laid-out paragraph there is no offset to look up.
      if (std::hypot(d.dx, d.dy) > ui::kTouchSlop || !paragraph()) return;
      int offset = paragraph()->position_for_offset(local).offset;
      if (const ui::TextSpan* span = tappableSpanAt(text(), offset)) span->on_tap();
    } else if (event.phase == ui::PointerPhase::kCancel) {
      // A cancelled pointer clears the press, so a later release cannot fire a tap.
      set_pressed_at(std::nullopt);
    }
  }
};

}  // namespace

const ui::TextSpan* tappableSpanAt(const ui::InlineSpan& root, int offset) {
  int pos = 0;
  return find(root, offset, pos, nullptr);
}

std::unique_ptr<ui::RenderBox> HtmlRichText::create_render_object(ui::BuildContext& context) const {
  // Only the text is passed at construction. The inherited update_render_object applies the other
  // settings.
  auto r = std::make_unique<RenderHtmlParagraph>(*context.owner()->platform, args.text);
  update_render_object(context, *r);
  return r;
}

HtmlPlainRichText::HtmlPlainRichText(ui::RichText::Args a)
    : ui::LeafRenderObjectWidget(std::move(a.key)),
      text_(std::move(a.text)),
      textScale_(a.text_scale.value_or(1.0)),
      maxLines_(a.max_lines),
      textAlign_(a.text_align),
      textDirection_(a.text_direction.value_or(ui::TextDirection::kLtr)),
      overflow_(a.overflow),
      softWrap_(a.soft_wrap),
      hasDirection_(a.text_direction.has_value()),
      hasScale_(a.text_scale.has_value()) {}

std::unique_ptr<ui::RenderBox> HtmlPlainRichText::create_render_object(
    ui::BuildContext& context) const {
  auto r = std::make_unique<RenderHtmlParagraph>(*context.owner()->platform, text_);
  update_render_object(context, *r);
  return r;
}

void HtmlPlainRichText::update_render_object(ui::BuildContext& context, ui::RenderBox& box) const {
  auto& r = static_cast<ui::RenderParagraph&>(box);
  r.set_text(text_);
  r.set_text_align(textAlign_);
  // An explicit direction wins; otherwise the ambient Directionality is used.
  r.set_text_direction(hasDirection_ ? textDirection_ : ui::Directionality::maybe_of(context));
  r.set_soft_wrap(softWrap_);
  r.set_overflow(overflow_);
  r.set_max_lines(maxLines_);
  double scale = textScale_;
  // Without an explicit scale, the media query's text scale applies, or 1.0 when there is no media
  // query.
  if (!hasScale_) {
    const ui::MediaQueryData* mq = ui::MediaQuery::maybe_of(context);
    scale = mq ? mq->text_scale : 1.0;
  }
  r.set_text_scale(scale);
}

}  // namespace velmora::html
