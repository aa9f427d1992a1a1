// How the body of a document is laid out. This program has one mode: a column.
#pragma once

#include <memory>

namespace velmora::html {

class RenderMode {
 public:
  virtual ~RenderMode() = default;
  virtual bool operator==(const RenderMode& other) const = 0;
};

class ColumnMode : public RenderMode {
 public:
  bool operator==(const RenderMode& other) const override {
    return dynamic_cast<const ColumnMode*>(&other) != nullptr;
  }
  static std::shared_ptr<const RenderMode> instance() {
    static const auto kMode = std::make_shared<const ColumnMode>();
    return kMode;
  }
};

}  // namespace velmora::html
