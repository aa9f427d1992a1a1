// Hooks: state cells, effects, memoised values and refs kept by a HookWidget's element in call
// order. Every hook takes the build context explicitly; a hook called outside a HookWidget's
// build, or a build that calls a different sequence of hooks than the previous one, throws
// UiError.
//
// Effects run after the element's build has been applied to its children, in call order: the
// first time, and again (after the previous run's clean-up) whenever their keys change, or on
// every build when given no keys. On unmount the clean-ups run in reverse call order.
//
// A custom hook is a function that calls other hooks, or a HookState subclass used through
// use_hook<H>(context, args...).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "ui/foundation/listenable.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class HookElement;

// A key compared by value (numbers, text, flags) or by identity (a pointer).
struct Identity {
  const void* ptr;
  bool operator==(const Identity&) const = default;
};
using HookKey = std::variant<std::monostate, bool, std::int64_t, double, std::string, Identity>;
using HookKeys = std::vector<HookKey>;
inline HookKey identity(const void* p) {
  return Identity{p};
}

class HookState {
 public:
  virtual ~HookState() = default;
  // After the element's build (effects).
  virtual void after_build() {}
  virtual void dispose() {}
  HookElement& element() const { return *element_; }
  void mark_needs_build();

 private:
  friend class HookElement;
  HookElement* element_ = nullptr;
};

class HookWidget : public Widget {
 public:
  using Widget::Widget;
  virtual WidgetPtr build(BuildContext& context) const = 0;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
};

class HookElement : public ComponentElement {
 public:
  using ComponentElement::ComponentElement;
  void update(WidgetPtr w) override;
  void unmount() override;

  // The hook at the current position: made by `create` on the first build, checked by type
  // afterwards.
  template <typename H, typename Create>
  H& use(Create&& create) {
    if (!building_) throw UiError("hooks can only be called while a HookWidget builds");
    std::size_t i = index_++;
    if (first_build_) {
      std::unique_ptr<H> h = create();
      h->element_ = this;
      H& ref = *h;
      hooks_.push_back(std::move(h));
      return ref;
    }
    if (i >= hooks_.size() || typeid(*hooks_[i]) != typeid(H)) {
      throw UiError("hook #" + std::to_string(i) +
                    " differs from the previous build: hooks must be called in the same order");
    }
    return static_cast<H&>(*hooks_[i]);
  }

 protected:
  WidgetPtr build() override;
  void perform_rebuild() override;

 private:
  std::vector<std::unique_ptr<HookState>> hooks_;
  std::size_t index_ = 0;
  bool building_ = false;
  bool first_build_ = true;
};

HookElement& hook_element(BuildContext& context);

template <typename H, typename... A>
H& use_hook(BuildContext& context, A&&... args) {
  return hook_element(context).use<H>(
      [&] { return std::make_unique<H>(std::forward<A>(args)...); });
}

// ---- state ----------------------------------------------------------------------------------

// A value that rebuilds its element when set to a different value.
template <typename T>
class StateCell : public HookState {
 public:
  explicit StateCell(T initial) : value_(std::move(initial)) {}
  const T& value() const { return value_; }
  void set(T v) {
    if (v == value_) return;
    value_ = std::move(v);
    mark_needs_build();
  }

 private:
  T value_;
};

template <typename T>
StateCell<T>& use_state(BuildContext& context, T initial) {
  return use_hook<StateCell<T>>(context, std::move(initial));
}

// ---- refs -----------------------------------------------------------------------------------

// A mutable box that survives rebuilds and never causes one.
template <typename T>
class Ref : public HookState {
 public:
  explicit Ref(T initial) : value(std::move(initial)) {}
  T value;
};

template <typename T>
Ref<T>& use_ref(BuildContext& context, T initial = T{}) {
  return use_hook<Ref<T>>(context, std::move(initial));
}

// ---- memo -----------------------------------------------------------------------------------

template <typename T>
class Memo : public HookState {
 public:
  std::optional<T> value;
  HookKeys keys;
};

// fn() computed on the first build and again when `keys` change.
template <typename T, typename F>
const T& use_memo(BuildContext& context, F&& fn, HookKeys keys) {
  auto& m = use_hook<Memo<T>>(context);
  if (!m.value || m.keys != keys) {
    m.value.emplace(fn());
    m.keys = std::move(keys);
  }
  return *m.value;
}

// ---- effects --------------------------------------------------------------------------------

using Cleanup = std::function<void()>;
using Effect = std::function<Cleanup()>;

class EffectHook : public HookState {
 public:
  void schedule(Effect effect, std::optional<HookKeys> keys);
  void after_build() override;
  void dispose() override;

 private:
  Effect pending_;
  Cleanup cleanup_;
  std::optional<HookKeys> keys_;
  bool ran_ = false;
};

// `keys` null: run after every build; an empty list: run once.
void use_effect(BuildContext& context, Effect effect, std::optional<HookKeys> keys = std::nullopt);

// ---- listenables ----------------------------------------------------------------------------

// Rebuilds the element whenever `listenable` notifies (re-subscribing when it is replaced).
void use_listenable(BuildContext& context, Listenable* listenable);

// A ValueNotifier owned by the element (made once from `initial`), watched for changes.
template <typename T>
ValueNotifier<T>& use_value_notifier(BuildContext& context, T initial) {
  auto& ref = use_ref<std::shared_ptr<ValueNotifier<T>>>(context, nullptr);
  if (!ref.value) ref.value = std::make_shared<ValueNotifier<T>>(std::move(initial));
  use_listenable(context, ref.value.get());
  return *ref.value;
}

}  // namespace velmora::ui
