#include "html/core/data/inherited_properties.h"

#include <algorithm>
#include <new>

#include "html/core/data/properties_pool.h"
#include "html/core/data/text_style_hash.h"
#include "ui/foundation/hash_mix.h"

namespace velmora::html {

InheritedProperties InheritedProperties::copyWith(const PropertiesPtr* parent,
                                                  const StyleChange* style) const {
  // Member by member: the style is copied once, merged or not, not copied and then replaced.
  InheritedProperties p;
  p.parent_ = parent ? *parent : parent_;
  p.values_ = values_;
  p.valueCount_ = valueCount_;
  if (!style) {
    p.style_ = style_;
  } else if (style->inherit) {
    p.style_ = style_.merge(style->style);
    if (!style->style.debug_label.empty()) p.style_.debug_label = style->style.debug_label;
  } else {
    p.style_ = style->style;
  }
  return p;
}

void InheritedProperties::setEntry(const void* type, std::shared_ptr<const void> value) {
  spanStyle_.style.reset();  // a value may change the style
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < valueCount_; ++i) kept += values_[i].first != type ? 1 : 0;
  auto values = std::make_shared<Entry[]>(kept + 1);
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < valueCount_; ++i) {
    if (values_[i].first != type) values[n++] = values_[i];
  }
  values[n++] = Entry{type, std::move(value)};
  values_ = std::move(values);
  valueCount_ = n;
}

bool InheritedProperties::operator==(const InheritedProperties& o) const {
  auto sameValues = [&] {
    if (valueCount_ != o.valueCount_) return false;
    if (values_ == o.values_) return true;
    return std::equal(values_.get(), values_.get() + valueCount_, o.values_.get());
  };
  return parent_ == o.parent_ && sameValues() && style_ == o.style_;
}

std::size_t InheritedProperties::hash() const {
  std::size_t h = hashOf(style_);
  ui::mix_hash(h, std::hash<const void*>{}(parent_.get()));
  // Equal values are the same objects, so their addresses say it all: a type's hash would
  // hash its name at every pooling.
  for (std::uint32_t i = 0; i < valueCount_; ++i) {
    ui::mix_hash(h, std::hash<const void*>{}(values_[i].second.get()));
  }
  return h;
}

const PropertiesPtr& InheritedProperties::empty() {
  static const PropertiesPtr kEmpty = std::make_shared<const InheritedProperties>();
  return kEmpty;
}

struct InheritanceResolvers::Shared {
  PropertiesPool pool;
  ChangeResults keyed;
};

InheritanceResolvers::InheritanceResolvers(std::shared_ptr<InheritanceResolvers> parent)
    : parent_(std::move(parent)) {}

InheritanceResolvers::~InheritanceResolvers() {
  if (!changes_) return;
  BlockStorage* storage = changes_->storage;
  for (Change* c = changes_->first; c;) {
    Change* next = c->next;
    if (c->type->destroy) c->type->destroy(*c);
    if (!storage) ::operator delete(c);
    c = next;
  }
  if (!parent_) delete changes_->shared;
  changes_->~Changes();
  if (!storage) ::operator delete(changes_);
}

void* InheritanceResolvers::allocate(BlockStorage* storage, std::size_t size, std::size_t align) {
  return storage ? storage->allocate(size, align) : ::operator new(size);
}

InheritanceResolvers::Changes& InheritanceResolvers::changesIn(BlockStorage* storage) {
  if (!changes_) {
    changes_ = new (allocate(storage, sizeof(Changes), alignof(Changes))) Changes{};
    changes_->storage = storage;
  }
  return *changes_;
}

void InheritanceResolvers::append(Changes& changes, Change* change, ChangeKey key) {
  if (!changes.first) {
    changes.first = change;
    changes.key = key;
    return;
  }
  // Lists are short (a tag's change and a declaration's or two): no pointer to the last one.
  Change* last = changes.first;
  while (last->next) last = last->next;
  last->next = change;
  changes.key = ChangeKey{};
}

InheritanceResolvers::Shared& InheritanceResolvers::shared() {
  if (changes_ && changes_->shared) return *changes_->shared;
  // Up to the first ancestor that has found it, else to the topmost, which makes it.
  InheritanceResolvers* top = this;
  while (top->parent_ && !(top->changes_ && top->changes_->shared)) top = top->parent_.get();
  if (!top->parent_ && !(top->changes_ && top->changes_->shared)) {
    top->changesIn(nullptr).shared = new Shared();
  }
  Shared* found = top->changes_->shared;
  // Kept by resolvers with changes, which resolve through it; the others only walk.
  if (changes_) changes_->shared = found;
  return *found;
}

ResolversPtr InheritanceResolvers::copyWith(ResolversPtr parent) const {
  auto copy = std::make_shared<InheritanceResolvers>(std::move(parent));
  if (hasChanges()) {
    Changes& changes = copy->changesIn(nullptr);
    for (const Change* c = changes_->first; c; c = c->next) {
      append(changes, c->type->clone(*c, allocate(nullptr, c->type->size, c->type->align)), {});
    }
    changes.key = changes_->key;
  }
  return copy;
}

PropertiesPtr InheritanceResolvers::resolve(ui::BuildContext& context) {
  // Resolvers without changes hand their parent's result on as it is: the walk goes straight
  // to the nearest ancestor with changes, or to the topmost's properties.
  InheritanceResolvers* top = this;
  InheritanceResolvers* up = parent_.get();
  while (up && !up->hasChanges()) {
    top = up;
    up = up->parent_.get();
  }
  if (up) return resolveOn(up->resolve(context), context);
  if (!hasChanges()) return top->topProperties(context);
  return resolveOn(top->topProperties(context), context);
}

PropertiesPtr InheritanceResolvers::topProperties(ui::BuildContext&) {
  return InheritedProperties::empty();
}

void InheritanceResolvers::cache(Changes& changes, const PropertiesPtr& input,
                                 const PropertiesPtr& output) {
  // Every change keeps the parent it is given; one that does not is made again at each resolve
  // rather than kept against an address nothing holds.
  const bool keepsInput = output->parent() == input;
  changes.cacheInput = keepsInput ? input.get() : nullptr;
  changes.cacheOutput = keepsInput ? output : nullptr;
}

PropertiesPtr InheritanceResolvers::resolveOn(const PropertiesPtr& parentProps,
                                              ui::BuildContext& context) {
  if (!hasChanges()) return parentProps;
  Changes& changes = *changes_;
  if (changes.cacheOutput && changes.cacheInput == parentProps.get()) return changes.cacheOutput;
  if (const PropertiesPtr* known = findAlike(parentProps, changes.key)) {
    cache(changes, parentProps, *known);
    return *known;
  }
  InheritedProperties current = parentProps->copyWith(&parentProps);
  for (const Change* c = changes.first; c; c = c->next) {
    current = c->type->apply(*c, current, context);
  }
  PropertiesPtr result = keepAlike(parentProps, changes.key, std::move(current));
  cache(changes, parentProps, result);
  return result;
}

const PropertiesPtr* InheritanceResolvers::findAlike(const PropertiesPtr& parentProps,
                                                     ChangeKey key) {
  return key ? shared().keyed.find(parentProps, key) : nullptr;
}

PropertiesPtr InheritanceResolvers::keepAlike(const PropertiesPtr& parentProps, ChangeKey key,
                                              InheritedProperties result) {
  Shared& common = shared();
  // Siblings that resolve alike (a span per token in a handful of colours) share one result.
  PropertiesPtr pooled = common.pool.share(std::move(result));
  if (key) common.keyed.remember(parentProps, key, pooled);
  return pooled;
}

}  // namespace velmora::html
