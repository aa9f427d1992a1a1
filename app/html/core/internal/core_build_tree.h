// The build tree of one element: the element, its collected style declarations, the ops
// registered for it, its changes to the inherited properties and its content as bits. A tree
// that renders inline is itself a bit of its parent. All trees and bits of one document live in
// its BuildArena, which also keeps the parsed document alive for as long as views built from it
// exist.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "html/core/data/build_bits.h"
#include "html/core/data/build_op.h"
#include "html/core/data/inherited_properties.h"
#include "html/core/data/non_inherited_properties.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/css/declaration.h"
#include "html/dom/node.h"

namespace velmora::html {

class WidgetFactory;

class BuildArena {
 public:
  BuildArena() = default;
  explicit BuildArena(std::unique_ptr<Node> document) : document_(std::move(document)) {}
  BuildArena(const BuildArena&) = delete;
  BuildArena& operator=(const BuildArena&) = delete;

  template <typename T, typename... A>
  T* make(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    bits_.push_back(std::move(owned));
    return raw;
  }
  const Node* document() const { return document_.get(); }

 private:
  std::unique_ptr<Node> document_;
  std::vector<std::unique_ptr<BuildBit>> bits_;
};

// One registration: an op on a tree.
struct CoreBuildOp {
  BuildOpPtr op;
  CoreBuildTree* tree = nullptr;
};

class CoreBuildTree : public BuildBit, public NonInheritedPropertiesOwner {
 public:
  CoreBuildTree(BuildArena& arena, WidgetFactory& factory, const Element& element,
                ResolversPtr resolvers, CoreBuildTree* parent);

  // A new root tree: the shared "root" element, the given resolvers and factory.
  static CoreBuildTree* root(BuildArena& arena, ResolversPtr resolvers, WidgetFactory& factory);
  // The synthetic element every root tree uses.
  static const Element& rootElement();

  const Element& element() const { return *element_; }
  const std::string& tagName() const { return element_->local_name(); }
  const ResolversPtr& inheritanceResolvers() const { return resolvers_; }
  CoreBuildTree* parentTree() const { return parent(); }
  WidgetFactory& factory() const { return *factory_; }
  BuildArena& arena() const { return *arena_; }
  const std::vector<BuildBit*>& children() const { return children_; }
  const std::vector<CoreBuildOp>& buildOps() const { return ops_; }
  const std::vector<CoreBuildOp>& parentOps() const { return *parentOps_; }
  const std::vector<css::Declaration>& styles() const;
  // The tree's own list to change; until then trees with the same styles share one list.
  std::vector<css::Declaration>& mutableStyles();
  // The list while it is shared (it no longer changes), so that what is parsed from it can be
  // shared too; null while the tree owns its list or has none.
  std::shared_ptr<const std::vector<css::Declaration>> sharedStyles() const {
    return ownDeclarations_ ? nullptr : declarations_;
  }
  bool isInlineTree() const { return inline_; }
  // True the first time only: the inline step of this tree's ops runs once.
  bool markInlineRendered() { return !std::exchange(inlineRendered_, true); }
  void setInline(bool v) { inline_ = v; }

  // ---- tree operations ----
  CoreBuildTree* sub(const Element* element = nullptr);
  CoreBuildTree* copyWith(CoreBuildTree* parent, bool copyContents = true,
                          const Element* element = nullptr, ResolversPtr resolvers = nullptr) const;
  BuildBit* append(BuildBit* bit);
  BuildBit* prepend(BuildBit* bit);
  void clearChildren() {
    for (BuildBit* b : children_) b->index_ = BuildBit::kNoIndex;
    children_.clear();
  }
  BuildBit* addText(std::string text);
  BuildBit* addWhitespace(std::string text);
  void registerOp(BuildOpPtr op);
  void inherit(InheritanceResolvers::Callback callback) {
    resolvers_->enqueue(std::move(callback));
  }
  // The last declaration of that name (a star-hack one is named with the asterisk), or null.
  const css::Declaration* getStyle(std::string_view property) const;

  // Every non-tree bit at any depth, in document order.
  std::vector<BuildBit*> bits() const;
  BuildBit* first() const;
  BuildBit* last() const;
  bool isEmpty() const { return first() == nullptr; }
  // The next non-tree bit after `bit` in document order, or null at the end.
  static BuildBit* next(const BuildBit& bit);

  // ---- pipeline ----
  void addBitsFromNodes(ChildNodes nodes);
  PlaceholderPtr build();

  // ---- BuildBit ----
  std::optional<bool> isInline() const override { return inline_; }
  bool isTree() const override { return true; }
  void flatten(Flattener& f) const override;
  BuildBit* copy(CoreBuildTree& parent) const override;
  std::string toString() const override;

 private:
  void addBitsFromNode(const Node& node);
  void addText(std::string_view text, bool split);
  void parseEverything();
  void prepareParentOps();
  void toStringInto(std::string& out, int indent, std::vector<const CoreBuildTree*>& seen) const;
  void collectBits(std::vector<BuildBit*>& out) const;
  void pushChild(BuildBit* bit);

  BuildArena* arena_;
  WidgetFactory* factory_;
  const Element* element_;
  ResolversPtr resolvers_;
  std::vector<BuildBit*> children_;
  std::shared_ptr<const std::vector<CoreBuildOp>> parentOps_;
  // Shared with the factory's cache and with copies of this tree (none: no declarations);
  // owned once mutableStyles() has made it this tree's own.
  mutable std::shared_ptr<const std::vector<css::Declaration>> declarations_;
  mutable bool ownDeclarations_ = false;
  std::vector<CoreBuildOp> ops_;
  // Bumped at each registration, so that the visitor list handed to children is made once
  // per state of ops_ and shared by the children made meanwhile.
  std::size_t opsVersion_ = 0;
  std::shared_ptr<const std::vector<CoreBuildOp>> childParentOps_;
  std::size_t childParentOpsVersion_ = 0;
  bool inline_ = true;
  bool inlineRendered_ = false;
};

}  // namespace velmora::html
