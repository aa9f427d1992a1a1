/*
 * Implements the hook element's lifecycle and two built-in hooks. Each build resets the hook
 * position, lets the widget's build claim hooks in call order, then checks the count against the
 * previous build. After the rebuild, every hook's after_build runs in order; unmount disposes them
 * in reverse and detaches them.
 */
#include "ui/hooks/hooks.h"

namespace velmora::ui {

void HookState::mark_needs_build() {
  // element_ is null after unmount, so setting a stale hook then requests nothing.
  if (element_) element_->mark_needs_build();
}

std::unique_ptr<Element> HookWidget::create_element(WidgetPtr self) const {
  return std::make_unique<HookElement>(std::move(self));
}

HookElement& hook_element(BuildContext& context) {
  auto* e = dynamic_cast<HookElement*>(&context);
  if (!e) throw UiError("hooks can only be called from the build of a HookWidget");
  return *e;
}

void HookElement::update(WidgetPtr w) {
  ComponentElement::update(std::move(w));
  dirty_ = true;
  rebuild();
}

WidgetPtr HookElement::build() {
  index_ = 0;
  building_ = true;
  // Clears building_ even when the widget's build throws, so later hook calls outside a build
  // still throw.
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{building_};
  WidgetPtr w = static_cast<const HookWidget&>(*widget_).build(*this);
  // Too many calls already throw in use(); this catches too few, e.g. three hooks before and two
  // now.
  if (!first_build_ && index_ != hooks_.size()) {
    throw UiError("a HookWidget called " + std::to_string(index_) +
                  " hooks where its previous build called " + std::to_string(hooks_.size()));
  }
  first_build_ = false;
  return w;
}

void HookElement::perform_rebuild() {
  ComponentElement::perform_rebuild();
  // Runs after the base rebuild, so effects see the children already updated.
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->after_build();
}

void HookElement::unmount() {
  ComponentElement::unmount();
  for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) (*it)->dispose();
  // Detached hooks kept elsewhere no longer reach this element.
  for (auto& h : hooks_) h->element_ = nullptr;
}

void EffectHook::schedule(Effect effect, std::optional<HookKeys> keys) {
  // Keys {1} after a run, then {1} again: unchanged, so pending_ stays empty and after_build does
  // nothing.
  bool changed = !ran_ || !keys || !keys_ || *keys != *keys_;
  if (changed) {
    pending_ = std::move(effect);
    keys_ = std::move(keys);
  }
}

void EffectHook::after_build() {
  if (!pending_) return;
  Effect e = std::move(pending_);
  pending_ = nullptr;
  if (cleanup_) {
    Cleanup c = std::move(cleanup_);
    cleanup_ = nullptr;
    // The previous run's clean-up runs before the new effect.
    c();
  }
  cleanup_ = e();
  ran_ = true;
}

void EffectHook::dispose() {
  pending_ = nullptr;
  if (cleanup_) {
    Cleanup c = std::move(cleanup_);
    cleanup_ = nullptr;
    c();
  }
}

void use_effect(BuildContext& context, Effect effect, std::optional<HookKeys> keys) {
  use_hook<EffectHook>(context).schedule(std::move(effect), std::move(keys));
}

namespace {
class ListenableHook : public HookState {
 public:
  void watch(Listenable* l) {
    if (l == target_) return;
    stop();
    target_ = l;
    // The listener captures this, so stop() must remove it before the hook goes.
    if (target_) id_ = target_->add_listener([this] { mark_needs_build(); });
  }
  void dispose() override { stop(); }

 private:
  void stop() {
    if (target_) target_->remove_listener(id_);
    target_ = nullptr;
  }
  Listenable* target_ = nullptr;
  Listenable::ListenerId id_ = 0;
};
}  // namespace

void use_listenable(BuildContext& context, Listenable* listenable) {
  use_hook<ListenableHook>(context).watch(listenable);
}

}  // namespace velmora::ui
