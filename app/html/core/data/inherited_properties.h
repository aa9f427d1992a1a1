// The inherited text properties of one element: a text style plus at most one value per type
// (white-space mode, direction, alignment, scale factor, line height, the link's recognizer...),
// and the resolvers that compute them lazily down the tree, at view-building time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "html/core/data/change_results.h"
#include "html/core/data/inherited_properties/normal_line_height.h"
#include "html/core/data/inherited_properties/text_scale_factor.h"
#include "html/dom/block_storage.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class InheritedProperties;
using PropertiesPtr = std::shared_ptr<const InheritedProperties>;

class InheritedProperties {
 public:
  // A style change: one that inherits is merged onto the current style, else it replaces it.
  struct StyleChange {
    ui::TextStyle style;
    bool inherit = true;
  };

  InheritedProperties() = default;

  const PropertiesPtr& parent() const { return parent_; }
  const ui::TextStyle& style() const { return style_; }

  template <typename T>
  const T* get() const {
    for (std::uint32_t i = 0; i < valueCount_; ++i) {
      const auto& [type, value] = values_[i];
      if (type == &kTypeKey<T>) return static_cast<const T*>(value.get());
    }
    return nullptr;
  }

  // A new object: `style` merged or replacing, `value` replacing its type's (the new one goes
  // last), `parent` when given.
  InheritedProperties copyWith(const PropertiesPtr* parent = nullptr,
                               const StyleChange* style = nullptr) const;
  template <typename T>
  InheritedProperties copyWithValue(T value, const PropertiesPtr* parent = nullptr) const {
    InheritedProperties p = copyWith(parent);
    p.setValue(std::move(value));
    return p;
  }
  InheritedProperties withStyle(ui::TextStyle style, bool inherit = true) const {
    StyleChange c{std::move(style), inherit};
    return copyWith(nullptr, &c);
  }

  // The shared empty properties (no values, an empty inheriting style).
  static const PropertiesPtr& empty();

  // Equal: the same parent and value objects, and an equal style.
  bool operator==(const InheritedProperties& o) const;
  std::size_t hash() const;

  // The style the view factory gave the spans of these properties, kept here by it: a page's
  // paragraphs resolve to a few properties, and making the style anew hashes and compares it
  // at every run. Null until kept.
  const std::shared_ptr<const ui::TextStyle>& spanStyle() const { return spanStyle_.style; }
  void keepSpanStyle(std::shared_ptr<const ui::TextStyle> style) const {
    spanStyle_.style = std::move(style);
  }

  template <typename T>
  void setValue(T value) {
    setShared(std::make_shared<const T>(std::move(value)));
  }
  // A value object that others share too (one per value of a small enumeration): properties
  // set from it are equal wherever they are made.
  template <typename T>
  void setShared(std::shared_ptr<const T> value) {
    setEntry(&kTypeKey<T>, std::move(value));
  }

 private:
  // One address per value type, so that finding a value compares pointers, not type names
  // (get runs for every span built).
  template <typename T>
  static constexpr char kTypeKey = 0;
  using Entry = std::pair<const void*, std::shared_ptr<const void>>;
  void setEntry(const void* type, std::shared_ptr<const void> value);

  PropertiesPtr parent_;
  // Shared between copies, replaced whole by setValue: a document's text copies its properties
  // at every span, and few of them set a value. One array, so that setting a value makes one
  // list, not a list and its storage.
  std::shared_ptr<const Entry[]> values_;
  std::uint32_t valueCount_ = 0;
  ui::TextStyle style_;
  // Made from the properties alone: a copy, which may then be changed, starts without it.
  struct KeptStyle {
    KeptStyle() = default;
    KeptStyle(const KeptStyle&) {}
    KeptStyle(KeptStyle&&) noexcept = default;
    KeptStyle& operator=(const KeptStyle&) {
      style.reset();
      return *this;
    }
    KeptStyle& operator=(KeptStyle&&) noexcept = default;
    mutable std::shared_ptr<const ui::TextStyle> style;
  };
  KeptStyle spanStyle_;
};

// The changes one tree makes to the inherited properties, resolved on demand and cached against
// the identity of the parent's result.
class InheritanceResolvers {
 public:
  using Callback =
      std::function<InheritedProperties(const InheritedProperties&, ui::BuildContext&)>;

  explicit InheritanceResolvers(std::shared_ptr<InheritanceResolvers> parent = nullptr);
  InheritanceResolvers(const InheritanceResolvers&) = delete;
  InheritanceResolvers& operator=(const InheritanceResolvers&) = delete;
  virtual ~InheritanceResolvers();

  const std::shared_ptr<InheritanceResolvers>& parent() const { return parent_; }
  bool hasChanges() const { return changes_ != nullptr && changes_->first != nullptr; }
  // A change is any callable of Callback's signature. With a key, the change is known alike
  // others with that key: resolvers whose one change it is share its result on the same
  // parent's properties with their alikes. The callable is kept as it is, in one record with its
  // link: most capture a value or two, which a Callback would wrap and often allocate apart.
  // The changes lie in `storage` when the first is enqueued with one (it then outlives these
  // resolvers), else in the heap.
  template <typename F>
  void enqueue(F&& change, ChangeKey key = {}, BlockStorage* storage = nullptr) {
    using Fn = std::decay_t<F>;
    static_assert(std::is_invocable_r_v<InheritedProperties, const Fn&, const InheritedProperties&,
                                        ui::BuildContext&>);
    static_assert(alignof(ChangeOf<Fn>) <= alignof(std::max_align_t));
    Changes& changes = changesIn(storage);
    void* at = allocate(changes.storage, sizeof(ChangeOf<Fn>), alignof(ChangeOf<Fn>));
    append(changes, new (at) ChangeOf<Fn>(std::forward<F>(change)), key);
  }
  // The same changes under another parent, without the cache.
  std::shared_ptr<InheritanceResolvers> copyWith(
      std::shared_ptr<InheritanceResolvers> parent) const;
  PropertiesPtr resolve(ui::BuildContext& context);
  // What resolve gives with one more change after these resolvers' own: the properties that
  // resolvers under these with that change alone would give, shared with theirs when the change
  // has a key, without making such resolvers (a list item's marker needs its properties only).
  template <typename F>
  PropertiesPtr resolveWith(ui::BuildContext& context, ChangeKey key, const F& change) {
    PropertiesPtr parentProps = resolve(context);
    if (const PropertiesPtr* known = findAlike(parentProps, key)) return *known;
    return keepAlike(parentProps, key, change(parentProps->copyWith(&parentProps), context));
  }
  // What resolve gives once the parent has resolved to `parentProps` (for the topmost
  // resolvers, once topProperties has): a caller that already holds the parent's result for
  // this context skips the walk up the chain.
  PropertiesPtr resolveOn(const PropertiesPtr& parentProps, ui::BuildContext& context);

 protected:
  // The properties the topmost resolvers' changes apply to: the empty ones unless overridden.
  virtual PropertiesPtr topProperties(ui::BuildContext& context);

 private:
  // One change, in a list in the order they were enqueued; its callable follows it (see
  // ChangeOf), and its type says how to run, copy and destroy it.
  struct Change;
  struct ChangeType {
    InheritedProperties (*apply)(const Change&, const InheritedProperties&, ui::BuildContext&);
    void (*destroy)(Change&);  // null: nothing to destroy
    Change* (*clone)(const Change&, void* at);
    std::size_t size;
    std::size_t align;
  };
  struct Change {
    const ChangeType* type;
    Change* next = nullptr;
  };
  template <typename Fn>
  struct ChangeOf final : Change {
    template <typename F>
    explicit ChangeOf(F&& f) : Change{&kType}, fn(std::forward<F>(f)) {}
    Fn fn;

    static InheritedProperties apply(const Change& c, const InheritedProperties& p,
                                     ui::BuildContext& context) {
      return static_cast<const ChangeOf&>(c).fn(p, context);
    }
    static void destroy(Change& c) { static_cast<ChangeOf&>(c).~ChangeOf(); }
    static Change* clone(const Change& c, void* at) {
      return new (at) ChangeOf(static_cast<const ChangeOf&>(c).fn);
    }
    static constexpr ChangeType kType{&apply,
                                      std::is_trivially_destructible_v<Fn> ? nullptr : &destroy,
                                      &clone, sizeof(ChangeOf), alignof(ChangeOf)};
  };
  // What only resolvers with changes have, made with their first: most of a document's trees
  // change nothing. The topmost resolvers also keep the results their chain shares in it.
  struct Shared;
  struct Changes {
    Change* first = nullptr;
    ChangeKey key;  // the key of the one change, if it is the only one and has a key
    BlockStorage* storage = nullptr;  // where the changes and this lie; null: the heap
    // The input is only compared: the output keeps it alive as its parent (a result whose
    // parent is another is not cached), so its address cannot come back as other properties
    // meanwhile.
    const InheritedProperties* cacheInput = nullptr;
    PropertiesPtr cacheOutput;
    // The chain's shared results: owned by the topmost resolvers, found once by the others.
    Shared* shared = nullptr;
  };
  Changes& changesIn(BlockStorage* storage);
  void cache(Changes& changes, const PropertiesPtr& input, const PropertiesPtr& output);
  // The result of an alike change on those properties, if one is known; null without a key.
  const PropertiesPtr* findAlike(const PropertiesPtr& parentProps, ChangeKey key);
  // The result shared with alike properties, and known for the key from then on.
  PropertiesPtr keepAlike(const PropertiesPtr& parentProps, ChangeKey key,
                          InheritedProperties result);
  static void* allocate(BlockStorage* storage, std::size_t size, std::size_t align);
  static void append(Changes& changes, Change* change, ChangeKey key);

  std::shared_ptr<InheritanceResolvers> parent_;
  // Every document's tree has resolvers, and most change nothing: what the others need is in
  // here, made with their first change.
  Changes* changes_ = nullptr;
  // The results the resolvers of one chain share: made and owned by the topmost resolvers,
  // which the others hold alive through parent_.
  Shared& shared();
};
using ResolversPtr = std::shared_ptr<InheritanceResolvers>;

}  // namespace velmora::html
