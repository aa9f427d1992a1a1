// The items of a build tree's content: text, white space, inline or block placeholders, line
// breaks, and the sub trees of child elements that render inline.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "html/core/widgets/widget_placeholder.h"
#include "ui/painting/inline_span.h"

namespace velmora::html {

class CoreBuildTree;
class Flattener;

class BuildBit {
 public:
  explicit BuildBit(CoreBuildTree* parent) : parent_(parent) {}
  virtual ~BuildBit() = default;
  BuildBit(const BuildBit&) = delete;
  BuildBit& operator=(const BuildBit&) = delete;

  CoreBuildTree* parent() const { return parent_; }
  // true: flows with the text; false: stands on its own lines; none: white space.
  virtual std::optional<bool> isInline() const = 0;
  std::optional<bool> swallowWhitespace() const {
    auto i = isInline();
    if (!i) return std::nullopt;
    return !*i;
  }
  virtual void flatten(Flattener& f) const = 0;
  // The same content under another tree.
  virtual BuildBit* copy(CoreBuildTree& parent) const = 0;
  virtual std::string toString() const = 0;
  virtual bool isTree() const { return false; }
  virtual bool isWhitespace() const { return false; }

 protected:
  void setParent(CoreBuildTree* p) { parent_ = p; }

 private:
  friend class CoreBuildTree;
  CoreBuildTree* parent_;
  // Where this bit sits among its parent's children (kept by the parent), so that finding the
  // next bit costs no search; npos while the bit is in no list.
  static constexpr std::size_t kNoIndex = std::size_t(-1);
  std::size_t index_ = kNoIndex;
};

class TextBit : public BuildBit {
 public:
  TextBit(CoreBuildTree* parent, std::string data) : BuildBit(parent), data(std::move(data)) {}
  std::string data;
  std::optional<bool> isInline() const override { return true; }
  void flatten(Flattener& f) const override;
  BuildBit* copy(CoreBuildTree& parent) const override;
  std::string toString() const override { return "\"" + data + "\""; }
};

class WhitespaceBit : public BuildBit {
 public:
  WhitespaceBit(CoreBuildTree* parent, std::string data)
      : BuildBit(parent), data(std::move(data)) {}
  std::string data;
  std::optional<bool> isInline() const override { return std::nullopt; }
  bool isWhitespace() const override { return true; }
  void flatten(Flattener& f) const override;
  BuildBit* copy(CoreBuildTree& parent) const override;
  std::string toString() const override;
};

class WidgetBit : public BuildBit {
 public:
  // A placeholder that stands on its own lines.
  static WidgetBit* block(CoreBuildTree& parent, const ui::WidgetPtr& child);
  // A placeholder in the text flow.
  static WidgetBit* inline_(
      CoreBuildTree& parent, const ui::WidgetPtr& child,
      ui::PlaceholderAlignment alignment = ui::PlaceholderAlignment::kBaseline);

  WidgetBit(CoreBuildTree* parent, PlaceholderPtr child, bool isBlock,
            ui::PlaceholderAlignment alignment)
      : BuildBit(parent), child(std::move(child)), isBlock(isBlock), alignment(alignment) {}
  PlaceholderPtr child;
  bool isBlock;
  ui::PlaceholderAlignment alignment;
  ui::TextBaseline baseline = ui::TextBaseline::kAlphabetic;

  std::optional<bool> isInline() const override { return !isBlock; }
  void flatten(Flattener& f) const override;
  BuildBit* copy(CoreBuildTree& parent) const override;
  std::string toString() const override;
};

// A line break: flattens to "\n".
class TagBrBit : public BuildBit {
 public:
  using BuildBit::BuildBit;
  std::optional<bool> isInline() const override { return true; }
  void flatten(Flattener& f) const override;
  BuildBit* copy(CoreBuildTree& parent) const override;
  std::string toString() const override { return "<BR />"; }
};

// A short identity text for log lines.
std::string identityHash(const void* p);

}  // namespace velmora::html
