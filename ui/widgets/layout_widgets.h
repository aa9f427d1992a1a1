// Widgets over the common layout boxes.
#pragma once

#include <functional>
#include <optional>

#include "ui/painting/alignment.h"
#include "ui/painting/edge_insets.h"
#include "ui/rendering/proxy_boxes.h"
#include "ui/rendering/render_flex.h"
#include "ui/rendering/render_stack.h"
#include "ui/rendering/render_wrap.h"
#include "ui/rendering/shifted_boxes.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

// ---- flex -------------------------------------------------------------------------------------

class Flex : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    // row and column overwrite this.
    Axis direction = Axis::kHorizontal;
    std::vector<WidgetPtr> children;
    MainAxisAlignment main_axis_alignment = MainAxisAlignment::kStart;
    MainAxisSize main_axis_size = MainAxisSize::kMax;
    // Copied to the box through set_cross_axis_alignment on every update.
    CrossAxisAlignment cross_axis_alignment = CrossAxisAlignment::kCenter;
    std::optional<TextDirection> text_direction;  // default: the ambient Directionality
    VerticalDirection vertical_direction = VerticalDirection::kDown;
    TextBaseline text_baseline = TextBaseline::kAlphabetic;
    // Off by default, unlike Stack.
    bool clip = false;
    Key key;
  };
  explicit Flex(Args a)
      : MultiChildRenderObjectWidget(std::move(a.key), std::move(a.children)), args(std::move(a)) {}
  Args args;  // children moved out into the base
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override;
  void update_render_object(BuildContext& context, RenderBox& r) const override;
};

// Row and Column: a Flex along one axis. Their Args are Flex::Args without the direction.
struct Row {
  using Args = Flex::Args;
};
struct Column {
  using Args = Flex::Args;
};
// Each builds a Flex from the given Args after setting the direction.
WidgetPtr row(Flex::Args a);
WidgetPtr column(Flex::Args a);

// Makes no box of its own; it writes flex and fit into the child's FlexParentData.
class Flexible : public ParentDataWidget {
 public:
  struct Args {
    // Copied into FlexParentData::flex.
    int flex = 1;
    // Loose by default; expanded uses kTight instead.
    FlexFit fit = FlexFit::kLoose;
    WidgetPtr child;
    Key key;
  };
  explicit Flexible(Args a)
      : ParentDataWidget(std::move(a.key), std::move(a.child)), flex(a.flex), fit(a.fit) {}
  int flex;
  FlexFit fit;
  bool apply_parent_data(RenderBox& child) const override;
};

// A Flexible with a tight fit: the child fills its share.
WidgetPtr expanded(WidgetPtr child, int flex = 1, Key key = {});
// Empty flexible space.
WidgetPtr spacer(int flex = 1);

// ---- stack ------------------------------------------------------------------------------------

class Stack : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    std::vector<WidgetPtr> children;
    // Directional, so update_render_object also hands the box the ambient text direction.
    AlignmentDirectional alignment = AlignmentDirectional::top_start();
    StackFit fit = StackFit::kLoose;
    // On by default, unlike Flex.
    bool clip = true;
    Key key;
  };
  explicit Stack(Args a)
      : MultiChildRenderObjectWidget(std::move(a.key), std::move(a.children)),
        alignment(a.alignment),
        fit(a.fit),
        clip(a.clip) {}
  AlignmentDirectional alignment;
  StackFit fit;
  // Passed to the box only through update_render_object.
  bool clip;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override;
  void update_render_object(BuildContext& context, RenderBox& r) const override;
};

// Works only under a box whose children carry StackParentData; elsewhere apply_parent_data does
// nothing.
class Positioned : public ParentDataWidget {
 public:
  struct Args {
    // Each field is copied into StackParentData as is, unset ones as nullopt.
    std::optional<double> left, top, right, bottom, width, height;
    WidgetPtr child;
    Key key;
  };
  explicit Positioned(Args a)
      : ParentDataWidget(std::move(a.key), std::move(a.child)), args(std::move(a)) {}
  Args args;
  bool apply_parent_data(RenderBox& child) const override;
  static WidgetPtr fill(WidgetPtr child) {
    // All four edges are 0, with no width or height.
    return make<Positioned>({0, 0, 0, 0, {}, {}, std::move(child)});
  }
};

// Unlike Flex and Stack, no text direction is passed to the box.
class Wrap : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    std::vector<WidgetPtr> children;
    Axis direction = Axis::kHorizontal;
    // Copied to the box through set_spacing and set_run_spacing.
    double spacing = 0, run_spacing = 0;
    WrapAlignment alignment = WrapAlignment::kStart, run_alignment = WrapAlignment::kStart;
    // Passed through set_cross_alignment.
    WrapCrossAlignment cross_axis_alignment = WrapCrossAlignment::kStart;
    Key key;
  };
  explicit Wrap(Args a)
      : MultiChildRenderObjectWidget(std::move(a.key), std::move(a.children)), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override;
  void update_render_object(BuildContext& context, RenderBox& r) const override;
};

// ---- single-child layout ------------------------------------------------------------------------

class Padding : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Given to the box's constructor and set again on each update.
    EdgeInsets padding;
    WidgetPtr child;
    Key key;
  };
  explicit Padding(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), padding(a.padding) {}
  EdgeInsets padding;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderPadding>(padding);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    // The cast relies on create_render_object having made a RenderPadding.
    static_cast<RenderPadding&>(r).set_padding(padding);
  }
};

class Align : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Alignment alignment = Alignment::center();
    // Both are passed to the box together through set_factors.
    std::optional<double> width_factor, height_factor;
    WidgetPtr child;
    Key key;
  };
  explicit Align(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        alignment(a.alignment),
        width_factor(a.width_factor),
        height_factor(a.height_factor) {}
  Alignment alignment;
  std::optional<double> width_factor, height_factor;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    // The box receives the alignment and both factors at creation, and again on each update.
    return std::make_unique<RenderPositionedBox>(alignment, width_factor, height_factor);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    auto& b = static_cast<RenderPositionedBox&>(r);
    b.set_alignment(alignment);
    b.set_factors(width_factor, height_factor);
  }
};

// An Align with a centre alignment and no factors.
WidgetPtr center(WidgetPtr child, Key key = {});

class ConstrainedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    BoxConstraints constraints;
    WidgetPtr child;
    Key key;
  };
  explicit ConstrainedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        constraints(a.constraints) {}
  // Given to the box as its additional constraints, at creation and on each update.
  BoxConstraints constraints;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderConstrainedBox>(constraints);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    // The cast relies on create_render_object having made a RenderConstrainedBox.
    static_cast<RenderConstrainedBox&>(r).set_additional_constraints(constraints);
  }
};

// A box of the given width and/or height (unset: the child's).
class SizedBox : public ConstrainedBox {
 public:
  struct Args {
    std::optional<double> width, height;
    WidgetPtr child;
    Key key;
  };
  // Turned into tight_for constraints on the set axes, then handled by the same box as any
  // ConstrainedBox.
  explicit SizedBox(Args a)
      : ConstrainedBox(
            {BoxConstraints::tight_for(a.width, a.height), std::move(a.child), std::move(a.key)}) {}
  // Width and height 0 and no child.
  static WidgetPtr shrink() { return make<SizedBox>({0, 0}); }
  static WidgetPtr expand(WidgetPtr child = nullptr) {
    // Infinite width and height are passed to tight_for, with an optional child.
    return make<SizedBox>({kInfinity, kInfinity, std::move(child)});
  }
};

class AspectRatio : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Passed to RenderAspectRatio unchanged, at creation and on each update.
    double aspect_ratio = 1;
    WidgetPtr child;
    Key key;
  };
  explicit AspectRatio(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        ratio(a.aspect_ratio) {}
  double ratio;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderAspectRatio>(ratio);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderAspectRatio&>(r).set_aspect_ratio(ratio);
  }
};

class IntrinsicWidth : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::optional<double> step_width, step_height;
    WidgetPtr child;
    Key key;
  };
  explicit IntrinsicWidth(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        step_width(a.step_width),
        step_height(a.step_height) {}
  // Both are handed to the box together through set_steps.
  std::optional<double> step_width, step_height;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderIntrinsicWidth>(step_width, step_height);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderIntrinsicWidth&>(r).set_steps(step_width, step_height);
  }
};

class FractionallySizedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::optional<double> width_factor, height_factor;
    Alignment alignment = Alignment::center();
    WidgetPtr child;
    Key key;
  };
  explicit FractionallySizedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        wf(a.width_factor),
        hf(a.height_factor),
        alignment(a.alignment) {}
  // Given to the box at creation and through set_factors on each update.
  std::optional<double> wf, hf;
  // Passed only to the box's constructor.
  Alignment alignment;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderFractionallySizedBox>(wf, hf, alignment);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderFractionallySizedBox&>(r).set_factors(wf, hf);
  }
};

class Baseline : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    double baseline = 0;
    TextBaseline baseline_type = TextBaseline::kAlphabetic;
    WidgetPtr child;
    Key key;
  };
  explicit Baseline(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        baseline(a.baseline),
        type(a.baseline_type) {}
  // Set together with the baseline type through one set_baseline call.
  double baseline;
  TextBaseline type;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderBaseline>(baseline, type);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderBaseline&>(r).set_baseline(baseline, type);
  }
};

class Offstage : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Hidden by default.
    bool offstage = true;
    WidgetPtr child;
    Key key;
  };
  explicit Offstage(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), offstage(a.offstage) {}
  bool offstage;
  // The value is passed to the box at creation and through set_offstage on each update.
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderOffstage>(offstage);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderOffstage&>(r).set_offstage(offstage);
  }
};

// Builds its child during layout from the incoming constraints.
class LayoutBuilder : public RenderObjectWidget {
 public:
  using Builder = std::function<WidgetPtr(BuildContext&, const BoxConstraints&)>;
  struct Args {
    Builder builder;
    Key key;
  };
  explicit LayoutBuilder(Args a)
      : RenderObjectWidget(std::move(a.key)), builder(std::move(a.builder)) {}
  Builder builder;
  // Supplies the element that defers building its child to the layout of the box made below.
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    // The box is made with no arguments; the builder reaches the element through the callback
    // installed at mount.
    return std::make_unique<RenderLayoutBuilderBox>();
  }
};

// Calls `builder` with its own context (for lookups below a widget created in the same build).
class Builder : public StatelessWidget {
 public:
  struct Args {
    std::function<WidgetPtr(BuildContext&)> builder;
    Key key;
  };
  explicit Builder(Args a) : StatelessWidget(std::move(a.key)), builder(std::move(a.builder)) {}
  std::function<WidgetPtr(BuildContext&)> builder;
  // Called on each build with this widget's own context.
  WidgetPtr build(BuildContext& context) const override { return builder(context); }
};

}  // namespace velmora::ui
