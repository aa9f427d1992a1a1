#include "ui/widgets/text_widgets.h"

#include <typeinfo>

#include "ui/rendering/render_paragraph.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/inherited_widgets.h"

namespace velmora::ui {

namespace {
// Walks the widget spans of a span tree in text order until `f` answers true for one; answers
// whether it did. Most spans are plain text spans (a listing has one per token): their exact
// type is checked before a cast searches the hierarchy, twice over for a text span.
template <typename F>
bool find_widget_span(const InlineSpan& span, F& f) {
  const TextSpan* t =
      typeid(span) == typeid(TextSpan) ? static_cast<const TextSpan*>(&span) : nullptr;
  if (!t) {
    if (auto* w = dynamic_cast<const WidgetSpan*>(&span)) return f(*w);
    t = dynamic_cast<const TextSpan*>(&span);
  }
  if (t) {
    for (const auto& c : t->children) {
      if (find_widget_span(*c, f)) return true;
    }
  }
  return false;
}
std::vector<WidgetPtr> widgets_of(const InlineSpanPtr& span) {
  std::vector<WidgetPtr> out;
  auto collect = [&out](const WidgetSpan& w) {
    out.push_back(w.child);
    return false;
  };
  if (span) find_widget_span(*span, collect);
  return out;
}
}  // namespace

bool has_widget_spans(const InlineSpan& span) {
  auto any = [](const WidgetSpan&) { return true; };
  return find_widget_span(span, any);
}

bool WidgetSpan::equals(const InlineSpan& other) const {
  auto* o = dynamic_cast<const WidgetSpan*>(&other);
  return o && PlaceholderSpan::equals(other) && o->child == child;
}

RichText::RichText(Args a)
    : MultiChildRenderObjectWidget(a.key, widgets_of(a.text)), args(std::move(a)) {}

std::unique_ptr<RenderBox> RichText::create_render_object(BuildContext& context) const {
  auto r = std::make_unique<RenderParagraph>(*context.owner()->platform, args.text);
  update_render_object(context, *r);
  return r;
}

void RichText::update_render_object(BuildContext& context, RenderBox& rb) const {
  auto& r = static_cast<RenderParagraph&>(rb);
  r.set_text(args.text);
  r.set_text_align(args.text_align);
  // Only text without a direction of its own depends on the ambient one.
  r.set_text_direction(args.text_direction ? *args.text_direction
                                           : Directionality::maybe_of(context));
  r.set_soft_wrap(args.soft_wrap);
  r.set_overflow(args.overflow);
  r.set_max_lines(args.max_lines);
  double scale = 1.0;
  if (args.text_scale) {
    scale = *args.text_scale;
  } else if (auto* mq = MediaQuery::maybe_of(context)) {
    scale = mq->text_scale;
  }
  r.set_text_scale(scale);
}

WidgetPtr Text::build(BuildContext& context) const {
  const DefaultTextStyle& def = DefaultTextStyle::of(context);
  TextStyle style = args.style ? def.style.merge(*args.style) : def.style;
  RichText::Args r;
  r.text = text_span(args.data, style);
  r.text_align = args.text_align.value_or(def.text_align.value_or(TextAlign::kStart));
  r.soft_wrap = args.soft_wrap.value_or(def.soft_wrap);
  r.overflow = args.overflow.value_or(def.overflow);
  r.max_lines = args.max_lines.value_or(def.max_lines);
  r.key = {};
  return make<RichText>(std::move(r));
}

}  // namespace velmora::ui
