// The content of a paragraph: a tree of styled text spans with inline placeholders (boxes laid
// out by the paragraph's owner and flowed with the text).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/painting/text_direction.h"
#include "ui/painting/text_style.h"

namespace velmora::ui {

enum class PlaceholderAlignment {
  kBaseline,
  kAboveBaseline,
  kBelowBaseline,
  kTop,
  kBottom,
  kMiddle
};

// A span's style, read like an optional but shared: spans given the same pointer share one
// style (a highlighted listing has thousands of spans and a handful of styles).
class SpanStyle {
 public:
  SpanStyle() = default;
  SpanStyle(std::nullopt_t) {}
  SpanStyle(TextStyle s) : style_(std::make_shared<const TextStyle>(std::move(s))) {}
  SpanStyle(std::optional<TextStyle> s) {
    if (s) style_ = std::make_shared<const TextStyle>(std::move(*s));
  }
  SpanStyle(std::shared_ptr<const TextStyle> s) : style_(std::move(s)) {}

  bool has_value() const { return style_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const TextStyle& operator*() const { return *style_; }
  const TextStyle* operator->() const { return style_.get(); }
  bool operator==(const SpanStyle& o) const {
    return style_ == o.style_ || (style_ && o.style_ && *style_ == *o.style_);
  }

 private:
  std::shared_ptr<const TextStyle> style_;
};

// A span's tap callback behind one shared pointer: half the size of a std::function, and most
// spans (a listing has one per token) have none.
class SpanCallback {
 public:
  SpanCallback() = default;
  SpanCallback(std::nullptr_t) {}
  template <typename F,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SpanCallback> &&
                                        std::is_invocable_r_v<void, F&>>>
  SpanCallback(F f) : f_(std::make_shared<const std::function<void()>>(std::move(f))) {}

  explicit operator bool() const { return f_ && *f_; }
  void operator()() const { (*f_)(); }

 private:
  std::shared_ptr<const std::function<void()>> f_;
};

class InlineSpan {
 public:
  virtual ~InlineSpan() = default;
  SpanStyle style;
  // Plain text of this span and its children; a placeholder is U+FFFC.
  virtual void collect_plain_text(std::string& out) const = 0;
  virtual bool equals(const InlineSpan& other) const = 0;
};

using InlineSpanPtr = std::shared_ptr<const InlineSpan>;

class TextSpan : public InlineSpan {
 public:
  TextSpan() = default;
  explicit TextSpan(std::string t, SpanStyle s = {}, std::vector<InlineSpanPtr> c = {})
      : text(std::move(t)), children(std::move(c)) {
    style = std::move(s);
  }
  std::string text;
  std::vector<InlineSpanPtr> children;
  // Tapping the span (wired by the gesture layer); kept so a changed callback can be compared.
  SpanCallback on_tap;
  // The mouse cursor over this span's text (vui_cursor); none: the enclosing span's, and over
  // text whose spans name none, whatever is below the paragraph decides.
  std::optional<int> mouse_cursor;

  void collect_plain_text(std::string& out) const override;
  bool equals(const InlineSpan& other) const override;
};

// Reserves a box in the text; the paragraph reports where it went (placeholder boxes).
class PlaceholderSpan : public InlineSpan {
 public:
  PlaceholderAlignment alignment = PlaceholderAlignment::kBottom;
  std::optional<TextBaseline> baseline;
  void collect_plain_text(std::string& out) const override { out += "\xEF\xBF\xBC"; }
  bool equals(const InlineSpan& other) const override;
};

inline std::shared_ptr<TextSpan> text_span(std::string text, std::optional<TextStyle> style = {},
                                           std::vector<InlineSpanPtr> children = {}) {
  return std::make_shared<TextSpan>(std::move(text), std::move(style), std::move(children));
}

}  // namespace velmora::ui
