/*
 * Builds an editable text field from a private leaf widget that configures a RenderEditable,
 * wrapped in Focus and MouseRegion, plus a state object that owns the editing logic. The state
 * reads and writes the value through a controller, either the given one or its own, records user
 * edits in an undo history, and tells the platform window when text input is active and where the
 * caret is. Pointer callbacks from the render object and key events from Focus all lead to apply.
 * It clamps the value, stores it, records history, restarts the blink, rebuilds and reports
 * committed text. Changes made from code are told apart from the field's own writes by comparing
 * against written_.
 */
#include "ui/editing/editable_text.h"

#include <optional>

#include "ui/editing/editing_operations.h"
#include "ui/editing/ime_composition.h"
#include "ui/editing/render_editable.h"
#include "ui/editing/text_boundaries.h"
#include "ui/editing/text_input_client.h"
#include "ui/editing/undo_history.h"
#include "ui/painting/platform.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/popup_menu.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {

namespace {

// The leaf that owns the RenderEditable; everything it shows comes from the state.
class EditableLeaf : public LeafRenderObjectWidget {
 public:
  // Everything the render object needs, gathered by the state's build; the three callbacks carry
  // pointer events from the render object back to the state.
  struct Config {
    TextEditingValue value;
    TextStyle style, hint_style;
    std::string hint;
    TextAlign align = TextAlign::kStart;
    bool obscure = false, focused = false, caret_on = true;
    int min_lines = 1, max_lines = 1;
    bool expands = false;
    double text_scale = 1;
    Color cursor, selection;
    std::function<void(int, int)> on_press;
    std::function<void(int)> on_drag;
    std::function<void(int, Offset)> on_secondary_press;
  };
  explicit EditableLeaf(Config c) : config(std::move(c)) {}
  Config config;
  // The platform is read from the build owner, so the context must have one; the new object is
  // filled through update_render_object so creation and rebuilds share one path.
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override {
    auto r = std::make_unique<RenderEditable>(*context.owner()->platform);
    update_render_object(context, *r);
    return r;
  }
  void update_render_object(BuildContext&, RenderBox& box) const override {
    auto& r = static_cast<RenderEditable&>(box);
    r.set_style(config.style);
    r.set_hint(config.hint, config.hint_style);
    r.set_obscure(config.obscure);
    r.set_lines(config.min_lines, config.max_lines);
    r.set_expands(config.expands);
    r.set_text_align(config.align);
    r.set_text_scale(config.text_scale);
    r.set_value(config.value);
    r.set_cursor_color(config.cursor);
    r.set_selection_color(config.selection);
    r.set_focused(config.focused);
    r.set_caret_on(config.caret_on);
    // The callbacks are reassigned on every update, so the render object always holds the latest
    // closures from build.
    r.on_press = config.on_press;
    r.on_drag = config.on_drag;
    r.on_secondary_press = config.on_secondary_press;
  }
};

// Clipboard read callback: replaces the contents of the std::string passed as user with the given
// bytes; a null pointer leaves it as it was, so paste then sees an empty string and does nothing.
void append_sink(void* user, const char* utf8, size_t length) {
  if (utf8) static_cast<std::string*>(user)->assign(utf8, length);
}

// Acts both as the widget's state and as the TextInputClient through which input method events
// arrive.
class EditableTextState : public State<EditableText>, public TextInputClient {
 public:
  // The owned controller and focus node exist only when the widget gives none; listen must come
  // after, because controller() dereferences whichever one is in use. reported_ starts at the
  // current text so on_changed fires only on a real change.
  void init_state() override {
    if (!widget().args.controller) own_controller_ = std::make_unique<TextEditingController>();
    if (!widget().args.focus_node)
      own_focus_ = std::make_unique<FocusNode>(widget().args.debug_label);
    listen();
    history_.reset(controller().value());
    reported_ = controller().text();
  }

  // A swapped controller moves the listener from the old one, or from the owned one if the old
  // widget had none. History and reported text then restart from the new value. An owned
  // controller stays alive after a controller is given and is reused if the widget later drops it.
  void did_update_widget(const Widget& old) override {
    const auto& o = static_cast<const EditableText&>(old).args;
    if (o.controller != widget().args.controller) {
      unlisten(o.controller ? o.controller : own_controller_.get());
      if (!widget().args.controller && !own_controller_)
        own_controller_ = std::make_unique<TextEditingController>();
      listen();
      history_.reset(controller().value());
      reported_ = controller().text();
    }
    // A focus node the widget stops giving falls back to an owned one, created on first need.
    if (!widget().args.focus_node && !own_focus_)
      own_focus_ = std::make_unique<FocusNode>(widget().args.debug_label);
    // Whether platform text input is active depends on obscure_text and read_only, so a focused
    // field sends it again when either flips.
    if (focused_ &&
        (o.obscure_text != widget().args.obscure_text || o.read_only != widget().args.read_only))
      set_text_input(true);
  }

  // The controller is found the same way did_update_widget finds the old one, so the listener
  // added by listen is the one removed.
  void dispose() override {
    stop_blink();
    if (focused_) set_text_input(false);
    unlisten(widget().args.controller ? widget().args.controller : own_controller_.get());
  }

  // ---- TextInputClient ----
  bool owns_focus_node(const FocusNode& node) const override { return &node == &focus(); }

  // Disabled, read-only and obscured fields ignore input method events, matching set_text_input
  // never activating input for them. Update events are composition steps and stay out of undo;
  // every other kind is recorded as kOther.
  void handle_ime(const ImeEvent& e) override {
    const auto& a = widget().args;
    if (!a.enabled || a.read_only || a.obscure_text) return;
    const TextEditingValue v = apply_ime(controller().value(), e, rules());
    apply(v, e.kind == ImeEvent::Kind::kUpdate ? std::nullopt : std::optional(EditKind::kOther));
  }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    EditableLeaf::Config c;
    c.value = controller().value();
    c.style = DefaultTextStyle::of(context).style.merge(a.style);
    c.hint = a.hint_text;
    c.hint_style = a.hint_style;
    c.align = a.text_align;
    c.obscure = a.obscure_text;
    c.focused = focused_;
    // A read-only field never shows the caret, even while focused.
    c.caret_on = caret_on_ && !a.read_only;
    c.min_lines = a.min_lines;
    c.max_lines = a.max_lines;
    c.expands = a.expands;
    // Without a MediaQuery the text scale stays at 1.
    if (auto* mq = MediaQuery::maybe_of(context)) c.text_scale = mq->text_scale;
    const Color primary = Theme::of(context).color_scheme.primary;
    c.cursor = a.cursor_color.value_or(primary);
    // The default selection keeps the primary's RGB and sets alpha to 0x66: a primary of
    // 0xFF2196F3 gives 0x662196F3.
    c.selection = a.selection_color.value_or(Color((primary.argb & 0x00ffffffu) | 0x66000000u));
    c.on_press = [this](int offset, int clicks) { press(offset, clicks); };
    c.on_drag = [this](int offset) { drag(offset); };
    c.on_secondary_press = [this](int offset, Offset at) { context_menu(offset, at); };
    WidgetPtr leaf = std::make_shared<EditableLeaf>(std::move(c));
    // Focus uses the state's node, so focus changes and key events come back through focus_changed
    // and key.
    Focus::Args f;
    f.child = leaf;
    f.focus_node = &focus();
    f.autofocus = a.autofocus;
    // A disabled field cannot request focus.
    f.can_request_focus = a.enabled;
    f.on_focus_change = [this](bool has) { focus_changed(has); };
    f.on_key_event = [this](FocusNode&, const KeyEvent& e) { return key(e); };
    f.debug_label = a.debug_label;
    WidgetPtr focus_widget = make<Focus>(std::move(f));
    MouseRegion::Args m;
    m.child = focus_widget;
    // The text cursor shows only while enabled; otherwise the region sets no cursor of its own.
    if (a.enabled) m.cursor = VUI_CURSOR_TEXT;
    m.opaque = false;
    return make<MouseRegion>(std::move(m));
  }

 private:
  // The given controller wins; otherwise the owned one, which init_state or did_update_widget
  // created.
  TextEditingController& controller() const {
    return widget().args.controller ? *widget().args.controller : *own_controller_;
  }
  FocusNode& focus() const {
    return widget().args.focus_node ? *widget().args.focus_node : *own_focus_;
  }
  // A max_lines of 1 marks the field single-line, so filter_input turns line breaks into spaces.
  InputRules rules() const {
    const auto& a = widget().args;
    return {a.max_lines == 1, a.digits_only, a.max_length};
  }
  Platform& platform() const { return *context().owner()->platform; }

  // Walks down from the context's render object, following only the first child at each level,
  // until it meets a RenderEditable. Returns null when the chain ends without one.
  RenderEditable* render() const {
    RenderBox* b = context().find_render_object();
    while (b) {
      if (auto* r = dynamic_cast<RenderEditable*>(b)) return r;
      RenderBox* child = nullptr;
      b->visit_children([&](RenderBox& c) {
        if (!child) child = &c;
      });
      b = child;
    }
    return nullptr;
  }

  // The liveness token lets unlisten tell whether the controller was destroyed. written_ is set to
  // the current value so that value is not taken for a change from code.
  void listen() {
    TextEditingController* c = &controller();
    listener_ = c->add_listener([this] { controller_changed(); });
    listened_ = c->liveness();
    written_ = c->value();
  }
  void unlisten(TextEditingController* c) {
    // A given controller its owner already destroyed has no listeners left to remove.
    if (c && listener_ && !listened_.expired()) c->remove_listener(listener_);
    // Cleared in every case, so a second unlisten does nothing.
    listener_ = 0;
  }

  // A change the field did not make itself: set from code.
  void controller_changed() {
    // Notifications caused by apply's own set_value find written_ equal and return, so only
    // outside changes reset the undo history and reported text; on_changed is never called for
    // them.
    if (controller().value() == written_) return;
    written_ = controller().value();
    history_.reset(written_);
    reported_ = written_.text;
    goal_x_.reset();
    // The listener may fire while the state is not mounted; the rebuild is skipped then.
    if (mounted()) set_state();
    report_caret();
  }

  // Writes a value the user made. `kind` none: a composition step, not recorded for undo.
  void apply(const TextEditingValue& in, std::optional<EditKind> kind) {
    const auto& a = widget().args;
    goal_x_.reset();
    // Clamping keeps the selection and composing offsets inside the text before the value is
    // stored.
    TextEditingValue v = in.clamped();
    // A read-only field accepts selection changes but drops any value whose text differs.
    if (a.read_only && v.text != controller().text()) return;
    // Compared before set_value, because afterwards the controller's text already equals v.text.
    const bool text_changed = v.text != controller().text();
    written_ = v;
    controller().set_value(v);
    // Selection-only changes are recorded as kOther and the run is broken, so later edits start a
    // fresh undo group.
    if (kind) {
      if (text_changed) {
        history_.record(v, *kind);
      } else {
        history_.record(v, EditKind::kOther);
        history_.break_run();
      }
    }
    restart_blink();
    set_state();
    report_caret();
    // on_changed hears the text only once no composition is in progress and only when it differs
    // from the last text reported. Typing "a" and then undoing gives two calls; a caret move gives
    // none.
    if (!v.composing.valid() && v.text != reported_) {
      reported_ = v.text;
      if (a.on_changed) a.on_changed(v.text);
    }
  }
  void select(const TextEditingValue& v) {
    goal_x_.reset();
    apply(v, EditKind::kOther);
  }

  // ---- pointer ----
  void press(int offset, int clicks) {
    // Clicks come from the render object. Three or more select everything, and two select the word
    // at the offset and keep it as word_base_ for drag. One moves the caret, extending from the
    // old base only when Shift is held and the field was already focused.
    if (!widget().args.enabled) return;
    if (!focus().has_primary_focus()) focus().request_focus();
    const TextEditingValue& v = controller().value();
    goal_x_.reset();
    if (clicks >= 3) {
      select(select_all(v));
    } else if (clicks == 2) {
      auto [a, b] = text_boundary::word_at(v.text, offset);
      TextEditingValue w = v;
      w.selection = {a, b};
      select(w);
      word_base_ = {a, b};
    } else {
      select(move_caret_to(v, offset, shift_held_ && focused_));
      word_base_.reset();
    }
  }
  void drag(int offset) {
    // After a double click, dragging before the word's start selects from that word's end back to
    // the start of the word under the pointer. Otherwise it selects from its start to the further
    // end. With word_base_ {4,9} and the pointer in a word spanning 12..15, the selection becomes
    // 4..15.
    TextEditingValue v = controller().value();
    if (word_base_) {
      // After a double click the selection grows by whole words.
      auto [a, b] = text_boundary::word_at(v.text, offset);
      v.selection = offset < word_base_->first
                        ? TextSelection{word_base_->second, a}
                        : TextSelection{word_base_->first, std::max(b, word_base_->second)};
      select(v);
      return;
    }
    // Without a word base, the caret extends from the existing selection base.
    select(move_caret_to(v, offset, true));
  }

  // The usual editing menu at the pointer (when the field is under a navigator): cut, copy,
  // paste and select all, each offered only when it would do something.
  void context_menu(int offset, Offset at) {
    const auto& a = widget().args;
    if (!a.enabled) return;
    if (!focus().has_primary_focus()) focus().request_focus();
    const TextEditingValue& v = controller().value();
    // A secondary press outside the selection moves the caret there first; a press inside keeps
    // the selection so cut and copy act on it.
    if (offset < v.selection.start() || offset > v.selection.end())
      select(move_caret_to(v, offset, false));
    // Without a NavigatorState ancestor no menu is shown; only the focus request and caret move
    // happen.
    if (!context().find_ancestor_state_of_type<NavigatorState>()) return;
    const TextEditingValue& now = controller().value();
    const bool selected = !now.selection.is_collapsed();
    bool chinese = false;
    if (auto* mq = MediaQuery::maybe_of(context()))
      chinese = !mq->locales.empty() && mq->locales.front().rfind("zh", 0) == 0;
    auto item = [&](const char* id, const char* en, const char* zh, bool enabled) {
      return PopupMenuItem{std::string(id), text(chinese ? zh : en), enabled, 40};
    };
    const bool editable = !a.read_only;
    auto result = show_menu(
        context(),
        {.position = at,
         .items = {item("cut", "Cut", "\xE5\x89\xAA\xE5\x88\x87",
                        selected && editable && !a.obscure_text),
                   item("copy", "Copy", "\xE5\xA4\x8D\xE5\x88\xB6", selected && !a.obscure_text),
                   item("paste", "Paste", "\xE7\xB2\x98\xE8\xB4\xB4", editable),
                   item("all", "Select all", "\xE5\x85\xA8\xE9\x80\x89", !now.text.empty())},
         .width = 160});
    // The choice arrives later; the weak pointer expires once this state is destroyed, and the
    // callback then does nothing.
    std::weak_ptr<int> alive = alive_;
    result->then([this, alive](const std::any& picked) {
      if (alive.expired()) return;
      const std::string* id = std::any_cast<std::string>(&picked);
      // Anything but a string id is ignored.
      if (!id) return;
      focus().request_focus();
      if (*id == "cut") cut();
      if (*id == "copy") copy();
      if (*id == "paste") paste();
      if (*id == "all") select(select_all(controller().value()));
    });
  }

  // ---- focus, caret and input method ----
  void focus_changed(bool has) {
    // Gaining focus turns platform text input on, starts the blink and reports the caret. Losing
    // it commits an unfinished composition as an undo step and turns text input off. It also
    // clears the Shift flag, because key only sees events while focused and the release could be
    // missed.
    const auto& a = widget().args;
    focused_ = has;
    if (has) {
      set_text_input(true);
      restart_blink();
      report_caret();
    } else {
      stop_blink();
      if (controller().value().composing.valid())
        apply(finish_composition(controller().value()), EditKind::kOther);
      set_text_input(false);
      shift_held_ = false;
    }
    if (mounted()) set_state();
    if (a.on_focus_change) a.on_focus_change(has);
  }
  void set_text_input(bool on) {
    const auto& a = widget().args;
    const auto& w = platform().window();
    // Input is active only when turned on for an enabled, editable, non-obscured field; a missing
    // platform hook means nothing is sent.
    const bool active = on && a.enabled && !a.read_only && !a.obscure_text;
    if (w.set_text_input_active) w.set_text_input_active(platform().ctx(), active ? 1 : 0);
  }
  void report_caret() {
    // The caret rectangle is sent after the next frame, once layout has placed the render object,
    // and a frame is scheduled so the callback runs. A composition's start is used, else the
    // selection extent, converted to window coordinates.
    if (!focused_ || !context().owner() || !context().owner()->scheduler) return;
    auto alive = std::weak_ptr<int>(alive_);
    context().owner()->scheduler->add_post_frame_callback([this, alive] {
      if (alive.expired() || !focused_) return;
      RenderEditable* r = render();
      if (!r || !r->has_size()) return;
      const TextEditingValue& v = controller().value();
      const int at = v.composing.valid() ? v.composing.start : v.selection.extent;
      const Rect c = r->caret_rect(at);
      const Offset g = r->local_to_global(c.top_left());
      vui_rect rect{float(g.dx), float(g.dy), float(g.dx + c.width()), float(g.dy + c.height())};
      const auto& w = platform().window();
      if (w.set_ime_caret_rect) w.set_ime_caret_rect(platform().ctx(), &rect);
    });
    context().owner()->scheduler->schedule_frame();
  }
  void restart_blink() {
    // Any edit shows the caret at once and restarts the timer, so the caret stays visible while
    // typing; nothing blinks when unfocused, when blink is off or without a scheduler.
    caret_on_ = true;
    stop_blink();
    if (!focused_ || !widget().args.blink || !context().owner() || !context().owner()->scheduler)
      return;
    // A repeating timer every kBlinkUs, half a second, toggles the caret and rebuilds.
    blink_ = context().owner()->scheduler->start_timer(EditableText::kBlinkUs, true, [this] {
      caret_on_ = !caret_on_;
      if (mounted()) set_state();
    });
  }
  void stop_blink() {
    if (blink_ && context().owner() && context().owner()->scheduler)
      context().owner()->scheduler->cancel_timer(blink_);
    // Cleared even without a scheduler, so a later call finds no timer.
    blink_ = 0;
  }

  // ---- clipboard ----
  void copy() {
    const TextEditingValue& v = controller().value();
    // Obscured text and an empty selection never reach the clipboard.
    if (widget().args.obscure_text || v.selection.is_collapsed()) return;
    const std::string s = v.selected_text();
    const auto& w = platform().window();
    if (w.set_clipboard_text) w.set_clipboard_text(platform().ctx(), s.data(), s.size());
  }
  void cut() {
    const auto& a = widget().args;
    // Copies first, then deletes the selection as one undo step; delete_backward removes exactly a
    // non-collapsed selection.
    if (a.obscure_text || a.read_only || controller().value().selection.is_collapsed()) return;
    copy();
    apply(delete_backward(controller().value(), false), EditKind::kOther);
  }
  void paste() {
    if (widget().args.read_only) return;
    std::string s;
    const auto& w = platform().window();
    // A missing hook, a failed read or empty text leaves the value unchanged; pasted text passes
    // the same input rules as typing.
    if (!w.get_clipboard_text || w.get_clipboard_text(platform().ctx(), &append_sink, &s) != VUI_OK)
      return;
    if (s.empty()) return;
    apply(insert_text(controller().value(), s, rules()), EditKind::kOther);
  }

  // ---- keys ----
  KeyEventResult key(const KeyEvent& e) {
    const auto& a = widget().args;
    // Shift is tracked from its press and release for Shift+click, before on_key, so a key that
    // on_key consumes still updates it.
    if (merged(e.logical) == keys::kShift) shift_held_ = e.is_down();
    if (a.on_key) {
      KeyEventResult r = a.on_key(e);
      if (r != KeyEventResult::kIgnored) return r;
    }
    // Only presses of an enabled field go further; releases and repeats of other kinds return
    // kIgnored.
    if (!e.is_down() || !a.enabled) return KeyEventResult::kIgnored;
    const bool ctrl = e.control(), shift = e.shift(), alt = e.alt();
    const TextEditingValue& v = controller().value();
    const bool multi = a.max_lines != 1;
    const bool editable = !a.read_only;
    const LogicalKey k = e.logical;
    auto handled = [] { return KeyEventResult::kHandled; };
    // While composing, every key goes to the input method, shortcuts included.
    if (v.composing.valid()) return KeyEventResult::kIgnored;  // the input method has these keys

    if (ctrl && !alt) {
      if (k == keys::character('a')) return select(select_all(v)), handled();
      if (k == keys::character('c') || k == keys::kInsert) return copy(), handled();
      if (k == keys::character('x')) return cut(), handled();
      if (k == keys::character('v')) return paste(), handled();
      if (k == keys::character('z') && !shift) return undo(), handled();
      if (k == keys::character('y') || (k == keys::character('z') && shift))
        return redo(), handled();
    }
    if (shift && !ctrl && k == keys::kInsert) return paste(), handled();
    if (shift && !ctrl && k == keys::kDelete) return cut(), handled();

    // Without Shift, Left and Right on a selection collapse it to its start or end instead of
    // moving (see move_caret).
    if (k == keys::kArrowLeft || k == keys::kArrowRight) {
      const bool left = k == keys::kArrowLeft;
      CaretMove m = ctrl ? (left ? CaretMove::kWordLeft : CaretMove::kWordRight)
                         : (left ? CaretMove::kLeft : CaretMove::kRight);
      return select(move_caret(v, m, shift)), handled();
    }
    if (k == keys::kHome || k == keys::kEnd) {
      const bool home = k == keys::kHome;
      // In a single-line field or with Ctrl, Home and End go to the text's ends. Otherwise they go
      // to the ends of the visual line from the render object, falling back to the logical line
      // when there is none.
      if (ctrl || !multi)
        return select(move_caret(v, home ? CaretMove::kTextStart : CaretMove::kTextEnd, shift)),
               handled();
      RenderEditable* r = render();
      if (!r)
        return select(move_caret(v, home ? CaretMove::kLineStart : CaretMove::kLineEnd, shift)),
               handled();
      auto [s, t] = r->visual_line(v.selection.extent);
      return select(move_caret_to(v, home ? s : t, shift)), handled();
    }
    if ((k == keys::kArrowUp || k == keys::kArrowDown) && multi && !ctrl) {
      RenderEditable* r = render();
      if (!r) return KeyEventResult::kIgnored;
      std::optional<double> goal = goal_x_;
      // vertical_move reads and updates goal, the horizontal position to aim for. It is stored
      // after apply because apply clears goal_x_, so a run of Up and Down keeps its column across
      // short lines.
      const int to = r->vertical_move(v.selection.extent, k == keys::kArrowUp ? -1 : 1, goal);
      apply(move_caret_to(v, to, shift), EditKind::kOther);
      goal_x_ = goal;  // kept for the next vertical move
      return handled();
    }
    if (k == keys::kBackspace) {
      // Backspace and Delete are reported handled even in a read-only field.
      if (editable) apply(delete_backward(v, ctrl), EditKind::kDeleting);
      return handled();
    }
    if (k == keys::kDelete && !shift) {
      if (editable) apply(delete_forward(v, ctrl), EditKind::kDeleting);
      return handled();
    }
    if (k == keys::kEnter) {
      // Enter breaks the line in a multi-line field; Ctrl+Enter, or Enter in a one-line field,
      // submits.
      if (multi && !ctrl) {
        if (editable) apply(insert_text(v, "\n", rules()), EditKind::kOther);
        return handled();
      }
      submit();
      return handled();
    }
    // AltGr arrives as Ctrl+Alt and types characters.
    if (!e.character.empty() && (!ctrl || alt) && (!alt || ctrl)) {
      if (editable) apply(insert_text(v, e.character, rules()), EditKind::kTyping);
      return handled();
    }
    return KeyEventResult::kIgnored;
  }

  void submit() {
    const auto& a = widget().args;
    if (a.on_submitted) a.on_submitted(controller().text());
    // on_editing_complete always follows on_submitted.
    if (a.on_editing_complete) a.on_editing_complete();
  }
  void undo() {
    if (widget().args.read_only) return;
    if (auto v = history_.undo()) restore(*v);
  }
  void redo() {
    if (widget().args.read_only) return;
    if (auto v = history_.redo()) restore(*v);
  }
  // History steps are applied without an undo kind, so stepping through history does not record
  // itself.
  void restore(const TextEditingValue& v) { apply(v, std::nullopt); }

  std::unique_ptr<TextEditingController> own_controller_;
  std::unique_ptr<FocusNode> own_focus_;
  // 0 means no listener is registered.
  Listenable::ListenerId listener_ = 0;
  std::weak_ptr<void> listened_;
  TextEditingValue written_;  // the value the field wrote last (a different one came from code)
  std::string reported_;      // the text on_changed heard last
  UndoHistory history_;
  // Horizontal goal for Up and Down; any other change clears it.
  std::optional<double> goal_x_;
  // Word range of the last double click; a single click clears it.
  std::optional<std::pair<int, int>> word_base_;
  bool focused_ = false, caret_on_ = true, shift_held_ = false;
  // 0 means no blink timer is running.
  FrameScheduler::TimerId blink_ = 0;
  // Only its lifetime matters: deferred callbacks hold a weak_ptr to it and do nothing once the
  // state is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

std::unique_ptr<StateBase> EditableText::create_state() const {
  return std::make_unique<EditableTextState>();
}

}  // namespace velmora::ui
