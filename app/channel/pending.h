#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmora::app {

// A failed channel call: the host's error reply, or a local failure of the transport.
struct ChannelError {
  std::string code;
  std::optional<std::string> message;
  friend bool operator==(const ChannelError&, const ChannelError&) = default;
};

template <typename T>
class Completer;

// The result of a call that completes later, on the same thread, when the reply arrives. It
// completes once, with a value or a ChannelError; continuations run in the order they were added,
// at once when added after completion.
template <typename T>
class Pending {
 public:
  using Outcome = std::variant<T, ChannelError>;

  static Pending completed(T value) {
    Pending p;
    p.state_->outcome.emplace(std::in_place_index<0>, std::move(value));
    return p;
  }
  static Pending failed(ChannelError error) {
    Pending p;
    p.state_->outcome.emplace(std::in_place_index<1>, std::move(error));
    return p;
  }

  bool isDone() const { return state_->outcome.has_value(); }
  // Null until completed with a value.
  const T* value() const { return isDone() ? std::get_if<0>(&*state_->outcome) : nullptr; }
  // Null unless completed with an error.
  const ChannelError* error() const {
    return isDone() ? std::get_if<1>(&*state_->outcome) : nullptr;
  }

  void onComplete(std::function<void(const Outcome&)> listener) const {
    if (isDone()) {
      listener(*state_->outcome);
    } else {
      state_->listeners.push_back(std::move(listener));
    }
  }

  void then(std::function<void(const T&)> onValue,
            std::function<void(const ChannelError&)> onError = {}) const {
    onComplete([onValue = std::move(onValue), onError = std::move(onError)](const Outcome& o) {
      if (const T* v = std::get_if<0>(&o)) {
        if (onValue) onValue(*v);
      } else if (onError) {
        onError(std::get<1>(o));
      }
    });
  }

  // A pending result of f(value); an error passes through unchanged.
  template <typename F>
  auto map(F f) const -> Pending<std::invoke_result_t<F, const T&>> {
    using U = std::invoke_result_t<F, const T&>;
    Completer<U> next;
    onComplete([next, f = std::move(f)](const Outcome& o) mutable {
      if (const T* v = std::get_if<0>(&o)) {
        next.complete(f(*v));
      } else {
        next.fail(std::get<1>(o));
      }
    });
    return next.pending();
  }

  // Chains a further call: f(value) returns a Pending whose outcome becomes this one's.
  template <typename F>
  auto chain(F f) const -> std::invoke_result_t<F, const T&> {
    using Next = std::invoke_result_t<F, const T&>;
    using U = std::remove_cvref_t<decltype(*std::declval<Next>().value())>;
    Completer<U> next;
    onComplete([next, f = std::move(f)](const Outcome& o) mutable {
      if (const T* v = std::get_if<0>(&o)) {
        f(*v).onComplete(
            [next](const typename Pending<U>::Outcome& inner) mutable { next.settle(inner); });
      } else {
        next.fail(std::get<1>(o));
      }
    });
    return next.pending();
  }

 private:
  friend class Completer<T>;
  struct State {
    std::optional<Outcome> outcome;
    std::vector<std::function<void(const Outcome&)>> listeners;
  };
  Pending() : state_(std::make_shared<State>()) {}
  explicit Pending(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

// The side that completes a Pending. Later completions of a completed result are ignored.
template <typename T>
class Completer {
 public:
  Completer() : state_(std::make_shared<typename Pending<T>::State>()) {}

  Pending<T> pending() const { return Pending<T>(state_); }
  bool isCompleted() const { return state_->outcome.has_value(); }

  void complete(T value) {
    settle(typename Pending<T>::Outcome(std::in_place_index<0>, std::move(value)));
  }
  void fail(ChannelError error) {
    settle(typename Pending<T>::Outcome(std::in_place_index<1>, std::move(error)));
  }
  void settle(typename Pending<T>::Outcome outcome) {
    if (state_->outcome) return;
    state_->outcome.emplace(std::move(outcome));
    auto listeners = std::move(state_->listeners);
    for (auto& l : listeners) l(*state_->outcome);
  }

 private:
  std::shared_ptr<typename Pending<T>::State> state_;
};

// The value of a call whose reply carries nothing the caller reads.
using Done = std::monostate;

}  // namespace velmora::app
