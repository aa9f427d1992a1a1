// The results of alike changes to the inherited properties under a root: a highlighted
// listing's token spans each have their own resolvers, yet each only sets one of a handful of
// colours on the same parent, so the change is made once per colour, not once per token.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora::html {

class InheritedProperties;
using PropertiesPtr = std::shared_ptr<const InheritedProperties>;

// The changes known to depend on their value alone.
enum class ChangeKind : std::uint32_t {
  kNone,
  kColor,
  kCurrentColor,
  kFontWeight,
  kFontStyle,
  kWhitespace,
  kFontFamilyOfTag,  // the value is the address of a tag's families, made once for the program
};

// What makes two changes alike: changes of the same kind and value make equal properties from
// the same properties, whatever the context. No kind: a change alike no other. Small, as every
// tree's resolvers hold one.
struct ChangeKey {
  ChangeKind kind = ChangeKind::kNone;
  std::uintptr_t value = 0;
  explicit operator bool() const { return kind != ChangeKind::kNone; }
  bool operator==(const ChangeKey&) const = default;
};

class ChangeResults {
 public:
  // The result remembered for the change on `parent`, or null.
  const PropertiesPtr* find(const PropertiesPtr& parent, ChangeKey key) const;
  void remember(const PropertiesPtr& parent, ChangeKey key, PropertiesPtr result);

 private:
  // Bounded: a result goes in one of a few slots from its home, and a newer one takes an older
  // one's when they are all used. Not direct mapped: the home depends on the parent's address,
  // and two of a listing's colours sharing one would take turns to evict each other at every
  // token. The entry holds its parent, so that the address it is found by cannot come back as
  // other properties.
  static constexpr unsigned kBits = 6;
  static constexpr std::size_t kWays = 4;
  static constexpr std::size_t kMask = (std::size_t(1) << kBits) - 1;
  struct Entry {
    PropertiesPtr parent;
    ChangeKey key;
    PropertiesPtr result;
  };
  static std::size_t slot(const InheritedProperties* parent, ChangeKey key);
  std::array<Entry, std::size_t(1) << kBits> entries_;
  std::size_t nextVictim_ = 0;  // which of the full slots the next result takes, in turn
};

}  // namespace velmora::html
