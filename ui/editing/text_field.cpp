/*
 * Builds a text field as a GestureDetector around a decorated Container, which holds a row of
 * prefix, EditableText and suffix. The state makes its own FocusNode only when the widget supplies
 * none. It learns about focus changes through the EditableText's callback, so a rebuild can switch
 * the outline to its focused colour and width. Text and hint styles start from the theme, are
 * merged with the widget's, and turn to the disabled colour when the field is disabled.
 */
#include "ui/editing/text_field.h"

#include "ui/theme/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

namespace {

class TextFieldState : public State<TextField> {
 public:
  void init_state() override {
    // Gives focus() a node to return when the caller passes none.
    if (!widget().args.focus_node)
      own_focus_ = std::make_unique<FocusNode>(widget().args.debug_label);
  }
  void did_update_widget(const Widget&) override {
    // Covers a widget that drops its focus node after init_state. An owned node, once made, is
    // kept even if a later widget supplies one again.
    if (!widget().args.focus_node && !own_focus_)
      own_focus_ = std::make_unique<FocusNode>(widget().args.debug_label);
  }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    const InputDecoration& d = a.decoration;
    TextStyle style = theme.text_theme.body_medium;
    if (a.style) style = style.merge(*a.style);
    // This comes after the merge, so being disabled overrides any colour in the caller's style.
    if (!a.enabled) style.color = theme.disabled_color;
    TextStyle hint;
    hint.color = theme.hint_color;
    if (d.hint_style) hint = hint.merge(*d.hint_style);
    if (!a.enabled) hint.color = theme.disabled_color;

    EditableText::Args e;
    e.controller = a.controller;
    e.focus_node = &focus();
    e.style = style;
    e.text_align = a.text_align;
    e.cursor_color = a.cursor_color;
    e.selection_color = a.selection_color;
    e.hint_text = d.hint_text;
    e.hint_style = hint;
    e.obscure_text = a.obscure_text;
    e.min_lines = a.min_lines;
    e.max_lines = a.max_lines;
    e.expands = a.expands;
    e.max_length = a.max_length;
    e.digits_only = a.digits_only;
    e.enabled = a.enabled;
    e.read_only = a.read_only;
    e.autofocus = a.autofocus;
    e.on_changed = a.on_changed;
    e.on_submitted = a.on_submitted;
    e.on_editing_complete = a.on_editing_complete;
    // set_state runs only while mounted, but the widget's own focus callback is called either way.
    // focused_ picks the outline on the next build.
    e.on_focus_change = [this](bool has) {
      if (mounted()) set_state([&] { focused_ = has; });
      if (widget().args.on_focus_change) widget().args.on_focus_change(has);
    };
    e.on_key = a.on_key;
    e.debug_label = a.debug_label;
    WidgetPtr editable = make<EditableText>(std::move(e));

    std::vector<WidgetPtr> children;
    if (d.prefix) children.push_back(d.prefix);
    children.push_back(make<Flexible>({.flex = 1, .fit = FlexFit::kTight, .child = editable}));
    if (d.suffix) children.push_back(d.suffix);
    Flex::Args r;
    r.children = std::move(children);
    // Stretch gives an expanding editable the row's full height; otherwise the editable is centred
    // between prefix and suffix.
    r.cross_axis_alignment = a.expands ? CrossAxisAlignment::kStretch : CrossAxisAlignment::kCenter;
    WidgetPtr content = row(std::move(r));

    // An explicit content_padding wins. Otherwise a field without a border gets no padding, and a
    // bordered one gets the dense or the regular symmetric padding.
    EdgeInsets padding = d.content_padding.value_or(!d.border ? EdgeInsets{}
                                                    : d.dense ? EdgeInsets::symmetric(10, 8)
                                                              : EdgeInsets::symmetric(12, 14));
    BoxDecoration box;
    if (d.fill_color) box.color = *d.fill_color;
    if (d.border) {
      const OutlineInputBorder& b = *d.border;
      Color c = b.color.value_or(theme.color_scheme.outline);
      double w = b.width;
      // Disabled is checked before focused, so a focused but disabled field shows the disabled
      // colour at the normal width.
      if (!a.enabled) {
        c = theme.disabled_color;
      } else if (focused_) {
        c = b.focused_color.value_or(theme.color_scheme.primary);
        // Without a focused width, the focused outline keeps the normal width.
        w = b.focused_width.value_or(b.width);
      }
      box.border = Border::all(c, w);
      box.border_radius = BorderRadius::circular(b.radius);
    }
    WidgetPtr framed = make<Container>({.child = content, .padding = padding, .decoration = box});
    GestureDetector::Args g;
    g.child = framed;
    g.on_tap = [this] {
      // A tap on a disabled or already focused field does nothing.
      if (widget().args.enabled && !focus().has_focus()) focus().request_focus();
    };
    return make<GestureDetector>(std::move(g));
  }

 private:
  FocusNode& focus() const {
    // The widget's node takes precedence over an owned one.
    return widget().args.focus_node ? *widget().args.focus_node : *own_focus_;
  }
  std::unique_ptr<FocusNode> own_focus_;
  bool focused_ = false;
};

}  // namespace

std::unique_ptr<StateBase> TextField::create_state() const {
  return std::make_unique<TextFieldState>();
}

}  // namespace velmora::ui
