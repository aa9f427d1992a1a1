/*
 * Provides the widgets that put focus nodes into the tree. FocusState attaches its node, either
 * its own or a given one, to the manager under the node of the nearest FocusMarker above it. Its
 * FocusMarker then publishes that node to descendants, which attach beneath it.
 * focus_node_of_element lets the manager's traversal recover nodes from elements. A weak liveness
 * token guards given nodes that their owner may destroy first. Shortcuts is a Focus that never
 * takes the focus and handles key events bubbling from focused descendants.
 */
#include "ui/widgets/focus_widgets.h"

#include "ui/foundation/ui_error.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"

namespace velmora::ui {

namespace {

class FocusMarker : public InheritedWidget {
 public:
  FocusMarker(FocusNode* node, WidgetPtr child)
      : InheritedWidget({}, std::move(child)), node(node) {}
  FocusNode* node;
  // Dependents rebuild only when the published node itself changes.
  bool update_should_notify(const InheritedWidget& old) const override {
    return static_cast<const FocusMarker&>(old).node != node;
  }
};

class FocusState : public State<Focus> {
 public:
  // A given node destroyed by its owner reads as null here, and so in traversal.
  FocusNode* node() const { return node_alive_.expired() ? nullptr : node_; }

  void init_state() override {
    attach_node();
    if (widget().args.autofocus) {
      FrameScheduler* s = context().owner() ? context().owner()->scheduler : nullptr;
      auto alive = alive_;
      // Runs after the first frame so the whole subtree is attached; the alive flag skips it after
      // dispose.
      auto fn = [this, alive] {
        if (!*alive || !node_ || !node_->attached()) return;
        FocusScopeNode* scope = node_->enclosing_scope();
        // Autofocus does not take the focus from a node the scope already remembers.
        if (!scope || !scope->focused_child()) node_->request_focus();
      };
      if (s) {
        s->add_post_frame_callback(fn);
      } else {
        fn();
      }
    }
  }
  void did_update_widget(const Widget& old) override {
    const auto& o = static_cast<const Focus&>(old);
    // A new given node replaces the old one; otherwise only the flags and key callback are
    // refreshed.
    if (o.args.focus_node != widget().args.focus_node) {
      detach_node();
      attach_node();
    } else {
      apply_flags();
    }
  }
  void dispose() override {
    *alive_ = false;
    detach_node();
  }
  WidgetPtr build(BuildContext&) override {
    return std::make_shared<FocusMarker>(node_, widget().args.child);
  }

 private:
  void attach_node() {
    const auto& a = widget().args;
    // A given node is used as it is; otherwise an own node, a scope node when the widget is a
    // scope, is made once and reused.
    if (a.focus_node) {
      node_ = a.focus_node;
      node_alive_ = node_->liveness();
    } else {
      if (!own_) {
        own_ = widget().scope ? std::make_unique<FocusScopeNode>(a.debug_label)
                              : std::make_unique<FocusNode>(a.debug_label);
      }
      node_ = own_.get();
      node_alive_ = node_->liveness();
    }
    apply_flags();
    FocusManager* m = context().owner() ? context().owner()->focus : nullptr;
    if (m) {
      const FocusMarker* parent = context().get_inherited<FocusMarker>();
      // Attaches under the node published by the nearest Focus above, else under the root scope;
      // the element is stored for traversal.
      FocusNode* p = parent && parent->node ? parent->node : &m->root_scope();
      node_->attach(m, p, &context());
    }
    had_focus_ = node_->has_focus();
    // The node notifies on primary-focus changes too, so on_focus_change is filtered to has_focus
    // changes only.
    listener_ = node_->add_listener([this] {
      bool f = node_->has_focus();
      if (f == had_focus_) return;
      had_focus_ = f;
      if (widget().args.on_focus_change) widget().args.on_focus_change(f);
    });
  }
  void detach_node() {
    if (!node_) return;
    // The owner of a given node may have destroyed it first, so it is only forgotten, never
    // touched.
    if (node_alive_.expired()) {  // a given node its owner already destroyed
      node_ = nullptr;
      return;
    }
    node_->remove_listener(listener_);
    node_->detach();
    // The installed callback captures this state, so it is cleared when this widget set it or the
    // node is its own.
    if (widget().args.on_key_event || own_) node_->on_key_event = nullptr;
    node_ = nullptr;
  }
  void apply_flags() {
    const auto& a = widget().args;
    // Optional flags are applied only when set, leaving a given node's own settings otherwise.
    if (a.skip_traversal) node_->set_skip_traversal(*a.skip_traversal);
    if (a.can_request_focus) node_->set_can_request_focus(*a.can_request_focus);
    if (a.on_key_event) {
      // Reads widget() on each event, so a rebuilt widget's new callback applies without
      // reinstalling.
      node_->on_key_event = [this](FocusNode& n, const KeyEvent& e) {
        return widget().args.on_key_event ? widget().args.on_key_event(n, e)
                                          : KeyEventResult::kIgnored;
      };
    }
  }

  std::unique_ptr<FocusNode> own_;
  FocusNode* node_ = nullptr;
  std::weak_ptr<void> node_alive_;
  Listenable::ListenerId listener_ = 0;
  bool had_focus_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

FocusNode* focus_node_of_element(Element& e) {
  auto* se = dynamic_cast<StatefulElement*>(&e);
  if (!se) return nullptr;
  auto* fs = dynamic_cast<FocusState*>(&se->state());
  return fs ? fs->node() : nullptr;
}

std::unique_ptr<StateBase> Focus::create_state() const {
  return std::make_unique<FocusState>();
}

FocusNode* Focus::maybe_of(BuildContext& context) {
  const FocusMarker* m = context.depend_on_inherited<FocusMarker>();
  return m ? m->node : nullptr;
}

FocusNode& Focus::of(BuildContext& context) {
  FocusNode* n = maybe_of(context);
  if (!n) {
    throw UiError(
        "No Focus ancestor could be found starting from the context that was passed to "
        "Focus.of()");
  }
  return *n;
}

FocusScopeNode& FocusScope::of(BuildContext& context) {
  FocusNode* n = Focus::maybe_of(context);
  // Starts at the nearest node itself, so a FocusScope's own node counts; the root scope is
  // returned when none is a scope.
  for (; n; n = n->parent())
    if (n->is_scope()) return static_cast<FocusScopeNode&>(*n);
  FocusManager* m = context.owner() ? context.owner()->focus : nullptr;
  if (!m) throw UiError("FocusScope.of() called without a focus manager");
  return m->root_scope();
}

bool SingleActivator::accepts(const KeyEvent& e) const {
  // Key-up never matches; repeats match only with include_repeats.
  if (e.phase == KeyPhase::kUp) return false;
  if (e.phase == KeyPhase::kRepeat && !include_repeats) return false;
  // Modifiers must match exactly: a Ctrl+S activator rejects Ctrl+Shift+S.
  return merged(e.logical) == merged(key) && e.control() == control && e.shift() == shift &&
         e.alt() == alt && e.meta() == meta;
}

WidgetPtr Shortcuts::build(BuildContext&) const {
  auto bindings = args.bindings;
  return make<Focus>({.child = args.child,
                      .on_key_event =
                          [bindings](FocusNode&, const KeyEvent& e) {
                            for (const auto& b : bindings) {
                              if (b.activator.accepts(e)) {
                                if (b.callback) b.callback();
                                // The first matching binding consumes the event even when its
                                // callback is null.
                                return KeyEventResult::kHandled;
                              }
                            }
                            return KeyEventResult::kIgnored;
                          },
                      .skip_traversal = true,
                      .can_request_focus = false,
                      .debug_label = "Shortcuts"});
}

}  // namespace velmora::ui
