/*
 * Keeps listeners as id and callback pairs in a vector. A removal during a notification only
 * clears the callback; the outermost notify_listeners compacts the vector when it ends, so
 * positions stay stable through nested notifications.
 */
#include "ui/foundation/listenable.h"

#include <algorithm>

namespace velmora::ui {

Listenable::ListenerId ChangeNotifier::add_listener(std::function<void()> fn) {
  // Ids start at 1 and only grow, so a removed id is not handed out again.
  listeners_.push_back({next_id_, std::move(fn)});
  return next_id_++;
}

void ChangeNotifier::remove_listener(ListenerId id) {
  for (auto& e : listeners_) {
    if (e.id == id) {
      if (notifying_ > 0) {
        e.fn = nullptr;  // compacted after the notification
        removed_while_notifying_ = true;
      } else {
        listeners_.erase(std::find_if(listeners_.begin(), listeners_.end(),
                                      [id](const Entry& x) { return x.id == id; }));
      }
      return;
    }
  }
}

bool ChangeNotifier::has_listeners() const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [](const Entry& e) { return e.fn != nullptr; });
}

void ChangeNotifier::notify_listeners() {
  ++notifying_;
  std::size_t count = listeners_.size();
  // count covers only the listeners present when the call starts. Ones added during the call sit
  // past it and wait for the next notification.
  for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
    auto fn = listeners_[i].fn;  // copy: the listener may remove itself
    if (fn) fn();
  }
  // Only the outermost call compacts, because a nested one would shift entries under the outer
  // loop.
  if (--notifying_ == 0 && removed_while_notifying_) {
    removed_while_notifying_ = false;
    std::erase_if(listeners_, [](const Entry& e) { return e.fn == nullptr; });
  }
}

}  // namespace velmora::ui
