// Boxes with simple, known layouts for the renderer's layout tables.
#pragma once

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/foundation/logger.h"
#include "ui/rendering/render_box.h"
#include "ui/tests/test_ui.h"
#include "ui/widgets/framework.h"

namespace velmora::html::testing {

using ui::BoxConstraints;
using ui::Size;

// Keeps width / height = ratio where a constraint fixes one side, else its natural size.
class RatioBox : public ui::RenderBox {
 public:
  RatioBox(Size natural) : natural_(natural) {}

 protected:
  Size measure(const BoxConstraints& c) const {
    const double ratio = natural_.width / natural_.height;
    if (c.has_tight_height() && !c.has_tight_width())
      return c.constrain({c.max_height * ratio, c.max_height});
    if (c.has_tight_width()) return c.constrain({c.max_width, c.max_width / ratio});
    return c.constrain(natural_);
  }
  void perform_layout() override { set_size(measure(constraints())); }
  Size compute_dry_layout(const BoxConstraints& c) override { return measure(c); }

 private:
  Size natural_;
};

// Like a paragraph: words of `word` pixels make `natural` pixels on one line and wrap onto
// lines of `line` pixels when narrower; the baseline sits 0.8 of a line down.
class WrapBox : public ui::RenderBox {
 public:
  WrapBox(double natural, double word, double line = 10)
      : natural_(natural), word_(word), line_(line) {}
  int layouts = 0;

 protected:
  Size measure(const BoxConstraints& c) const {
    const double width = std::max(word_, std::min(natural_, c.max_width));
    const double perLine = std::max(1.0, std::floor(width / word_));
    const double lines = std::ceil(natural_ / word_ / perLine);
    return c.constrain({width, lines * line_});
  }
  void perform_layout() override {
    ++layouts;
    set_size(measure(constraints()));
  }
  Size compute_dry_layout(const BoxConstraints& c) override { return measure(c); }
  double compute_min_intrinsic_width(double) override { return word_; }
  double compute_max_intrinsic_width(double) override { return natural_; }
  std::optional<double> compute_distance_to_actual_baseline(ui::TextBaseline) override {
    return 0.8 * line_;
  }

 private:
  double natural_, word_, line_;
};

// Cannot be measured at a fixed height (or, with `minWidth`, asked for its minimum width).
class ThrowingBox : public ui::RenderBox {
 public:
  explicit ThrowingBox(Size natural, bool minWidth = false)
      : natural_(natural), minWidth_(minWidth) {}

 protected:
  void perform_layout() override { set_size(constraints().constrain(natural_)); }
  Size compute_dry_layout(const BoxConstraints& c) override {
    if (c.has_tight_height()) throw std::runtime_error("no dry layout");
    return c.constrain(natural_);
  }
  double compute_min_intrinsic_width(double) override {
    if (minWidth_) throw std::runtime_error("no intrinsics");
    return natural_.width;
  }

 private:
  Size natural_;
  bool minWidth_;
};

// A widget over a render box made by `make` (FixedBox, WrapBox...).
class BoxWidget : public ui::LeafRenderObjectWidget {
 public:
  explicit BoxWidget(std::function<std::unique_ptr<ui::RenderBox>()> make, ui::Key key = {})
      : LeafRenderObjectWidget(std::move(key)), make_(std::move(make)) {}
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return make_();
  }

 private:
  std::function<std::unique_ptr<ui::RenderBox>()> make_;
};

inline ui::WidgetPtr fixed(Size s, std::optional<double> baseline = {}) {
  return std::make_shared<BoxWidget>(
      [s, baseline] { return std::make_unique<ui::testing::FixedBox>(s, baseline); });
}

// A sink that keeps every record's "logger: message".
struct LogCapture {
  std::vector<std::string> lines;
  std::shared_ptr<ui::LogSink> sink = std::make_shared<ui::LogSink>([this](const ui::LogRecord& r) {
    lines.push_back(std::string(r.logger) + ": " + std::string(r.message));
  });
  ui::Logger logger(std::string name) {
    return ui::Logger(std::move(name), sink, ui::LogLevel::kAll);
  }
};

}  // namespace velmora::html::testing
