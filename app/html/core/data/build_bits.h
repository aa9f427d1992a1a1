// The items of a build tree's content: text, white space, inline or block placeholders, line
// breaks, and the sub trees of child elements that render inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "html/core/widgets/widget_placeholder.h"
#include "ui/painting/inline_span.h"

namespace velmora::html {

class BuildArena;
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

  // Whether the bit holds nothing that its destructor would let go: the arena then never runs
  // it, and keeps no link to the bit for it. A class that holds more says false again.
  static constexpr bool kHoldsNothing = false;

 protected:
  void setParent(CoreBuildTree* p) { parent_ = p; }

 private:
  friend class CoreBuildTree;
  CoreBuildTree* parent_;
  // Where this bit sits among its parent's children (kept by the parent), so that finding the
  // next bit costs no search; kNoIndex while the bit is in no list.
  static constexpr std::uint32_t kNoIndex = std::uint32_t(-1);
  std::uint32_t index_ = kNoIndex;
  // A tree's flags (see CoreBuildTree), in the room the layout leaves after index_ anyway.
  mutable std::uint16_t treeFlags_ = 0;
};

// The text of a text or white-space bit is not its own: it lies in the arena, in the arena's
// document or in a constant (CoreBuildTree::addText copies any other text into the arena).
class TextBit : public BuildBit {
 public:
  static constexpr bool kHoldsNothing = true;
  TextBit(CoreBuildTree* parent, std::string_view data) : BuildBit(parent), data(data) {}
  std::string_view data;
  std::optional<bool> isInline() const override { return true; }
  void flatten(Flattener& f) const override;
  BuildBit* copy(CoreBuildTree& parent) const override;
  std::string toString() const override {
    std::string out;
    out.reserve(data.size() + 2);
    return out.append(1, '"').append(data).append(1, '"');
  }
};

class WhitespaceBit : public BuildBit {
 public:
  static constexpr bool kHoldsNothing = true;
  WhitespaceBit(CoreBuildTree* parent, std::string_view data) : BuildBit(parent), data(data) {}
  std::string_view data;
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
  static constexpr bool kHoldsNothing = true;
  using BuildBit::BuildBit;
  std::optional<bool> isInline() const override { return true; }
  void flatten(Flattener& f) const override;
  BuildBit* copy(CoreBuildTree& parent) const override;
  std::string toString() const override { return "<BR />"; }
};

// A short identity text for log lines.
std::string identityHash(const void* p);

}  // namespace velmora::html
