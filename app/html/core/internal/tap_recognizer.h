// The recognizer of a link: a tap callback that the factory owns and disposes on every reset,
// so that a view left over from an earlier document cannot fire into the new one.
#pragma once

#include <functional>
#include <memory>

namespace velmora::html {

class HtmlTapRecognizer {
 public:
  explicit HtmlTapRecognizer(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
  void tap() const {
    if (onTap_) onTap_();
  }
  void dispose() { onTap_ = nullptr; }
  bool disposed() const { return !onTap_; }

 private:
  std::function<void()> onTap_;
};
using TapRecognizerPtr = std::shared_ptr<HtmlTapRecognizer>;

// The inherited value that carries a link's recognizer to the spans of its text.
struct InheritedTapRecognizer {
  TapRecognizerPtr recognizer;
};

}  // namespace velmora::html
