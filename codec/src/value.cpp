/*
 * Implements Value and Map. Map operations scan the entry vector linearly by key, the typed
 * readers build on the get_* pointers, and equality checks the kind first and then recurses
 * through lists and maps.
 */
#include "velmora/codec/value.hpp"

#include <cstring>

namespace velmora::codec {

const char* kind_name(Kind kind) noexcept {
  switch (kind) {
    case Kind::kNull:
      return "null";
    case Kind::kBool:
      return "bool";
    case Kind::kInt32:
      return "int32";
    case Kind::kInt64:
      return "int64";
    case Kind::kDouble:
      return "double";
    case Kind::kString:
      return "string";
    case Kind::kBytes:
      return "bytes";
    case Kind::kList:
      return "list";
    case Kind::kMap:
      return "map";
  }
  return "unknown";
}

Map::Map(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  // Goes through set rather than appending, so the entries ("a", 1) then ("a", 2) yield one entry
  // "a" that holds 2 in the first position.
  for (const Entry& e : entries) set(e.first, e.second);
}

const Value* Map::find(std::string_view key) const noexcept {
  for (const Entry& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

Value* Map::find(std::string_view key) noexcept {
  for (Entry& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

// find returns a pointer into entries_ that stays valid only until the vector next grows or
// shifts. The reference returned here has the same lifetime.
Value& Map::set(std::string key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return *existing;
  }
  return append_unique(std::move(key), std::move(value));
}

// No duplicate check is made. Appending a key already present leaves two entries, and find then
// resolves the key to the first one.
Value& Map::append_unique(std::string key, Value value) {
  entries_.emplace_back(std::move(key), std::move(value));
  return entries_.back().second;
}

bool Map::erase(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      // Erasing shifts later entries down. The rest keep their insertion order, but pointers
      // obtained from find at or after this position are invalidated.
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

bool operator==(const Map& a, const Map& b) noexcept {
  // Order matters here: maps holding the same entries in a different order compare unequal,
  // matching the order the encoder writes.
  if (a.entries_.size() != b.entries_.size()) return false;
  for (std::size_t i = 0; i < a.entries_.size(); ++i) {
    if (a.entries_[i].first != b.entries_[i].first) return false;
    if (!(a.entries_[i].second == b.entries_[i].second)) return false;
  }
  return true;
}

Value Value::int32(std::int32_t i) noexcept {
  // An int32_t argument takes the integral constructor's int32 branch.
  return Value(i);
}

Value Value::int64(std::int64_t i) noexcept {
  // Emplaced straight into the int64 alternative, so the result is int64 even for a small number;
  // int64(5) and int32(5) compare unequal.
  Value v;
  v.v_.emplace<std::int64_t>(i);
  return v;
}

std::optional<bool> Value::as_bool() const noexcept {
  if (const bool* b = get_bool()) return *b;
  return std::nullopt;
}

// Widens either integer kind. A double holding a whole number still gives nullopt.
std::optional<std::int64_t> Value::as_integer() const noexcept {
  if (const std::int32_t* i = get_int32()) return *i;
  if (const std::int64_t* i = get_int64()) return *i;
  return std::nullopt;
}

std::optional<std::string_view> Value::as_string() const noexcept {
  if (const std::string* s = get_string()) return std::string_view(*s);
  return std::nullopt;
}

const Value* Value::find(std::string_view key) const noexcept {
  const Map* m = get_map();
  return m ? m->find(key) : nullptr;
}

const Value* Value::at(std::size_t index) const noexcept {
  const List* l = get_list();
  // The bounds check runs first, so an index equal to the size gives null rather than reading past
  // the end.
  return l && index < l->size() ? &(*l)[index] : nullptr;
}

std::size_t Value::size() const noexcept {
  if (const List* l = get_list()) return l->size();
  if (const Map* m = get_map()) return m->size();
  return 0;
}

bool operator==(const Value& a, const Value& b) noexcept {
  // Kinds must match first, so int32 5 and int64 5 are unequal. After this check every get_* below
  // is non-null for both sides.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::kNull:
      return true;
    case Kind::kBool:
      return *a.get_bool() == *b.get_bool();
    case Kind::kInt32:
      return *a.get_int32() == *b.get_int32();
    case Kind::kInt64:
      return *a.get_int64() == *b.get_int64();
    case Kind::kDouble:
      // Bit patterns, so that NaN equals itself and the sign of zero counts.
      return std::memcmp(a.get_double(), b.get_double(), sizeof(double)) == 0;
    case Kind::kString:
      return *a.get_string() == *b.get_string();
    case Kind::kBytes:
      return *a.get_bytes() == *b.get_bytes();
    case Kind::kList: {
      const List& la = *a.get_list();
      const List& lb = *b.get_list();
      if (la.size() != lb.size()) return false;
      for (std::size_t i = 0; i < la.size(); ++i) {
        // Elements compare by recursion, in order, stopping at the first difference.
        if (!(la[i] == lb[i])) return false;
      }
      return true;
    }
    case Kind::kMap:
      return *a.get_map() == *b.get_map();
  }
  // Reached only for a Kind value outside the enumerators.
  return false;
}

}  // namespace velmora::codec
