#pragma once

// The value that crosses a method or event channel: null, bool, 32-bit and 64-bit integers,
// double, UTF-8 text, bytes, list, and map with text keys kept in insertion order.
//
// Accessors never throw: `get_*` return a pointer that is null when the value holds another kind,
// and the map/list look-ups return null for a missing key or index, so a handler can read an
// argument of unknown shape without any try/catch.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace velmora::codec {

class Value;

// The kinds, in the order of Value's alternatives.
enum class Kind : std::uint8_t {
  kNull,
  kBool,
  kInt32,
  kInt64,
  kDouble,
  kString,
  kBytes,
  kList,
  kMap,
};

// Name of a kind for diagnostics ("null", "bool", "int32", ...).
const char* kind_name(Kind kind) noexcept;

using Bytes = std::vector<std::uint8_t>;
using List = std::vector<Value>;

// Map with text keys. Keys are unique; entries keep the order in which they were first added,
// and that order is what the encoder writes. Look-up is linear, which beats hashing for the
// handful of keys a channel argument carries.
class Map {
 public:
  using Entry = std::pair<std::string, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;
  using iterator = std::vector<Entry>::iterator;

  Map() = default;
  // A key given twice keeps its first position and its last value.
  Map(std::initializer_list<Entry> entries);

  std::size_t size() const noexcept;
  bool empty() const noexcept;
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept;
  iterator begin() noexcept;
  iterator end() noexcept;
  const std::vector<Entry>& entries() const noexcept { return entries_; }

  // Null when the key is absent.
  const Value* find(std::string_view key) const noexcept;
  Value* find(std::string_view key) noexcept;
  bool contains(std::string_view key) const noexcept;

  // Replaces the value of an existing key in place, or appends a new entry.
  Value& set(std::string key, Value value);
  // Appends without looking for the key; the caller guarantees it is new (the decoder does).
  Value& append_unique(std::string key, Value value);
  // True when the key was present.
  bool erase(std::string_view key);
  void reserve(std::size_t n);

  // Equal when both hold the same entries in the same order.
  friend bool operator==(const Map& a, const Map& b) noexcept;

 private:
  std::vector<Entry> entries_;
};

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double,
                               std::string, Bytes, List, Map>;

  Value() noexcept = default;  // null
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : v_(b) {}
  // Integers: signed types of up to 32 bits (and unsigned types narrower than 32 bits) become
  // int32; wider signed types and 32-bit unsigned types become int64. 64-bit unsigned values have
  // no lossless kind and are refused at compile time.
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> &&
           !(std::is_unsigned_v<T> && sizeof(T) >= 8)) Value(T i)
  noexcept {
    if constexpr (sizeof(T) < 4 || (std::is_signed_v<T> && sizeof(T) == 4)) {
      v_.template emplace<std::int32_t>(static_cast<std::int32_t>(i));
    } else {
      v_.template emplace<std::int64_t>(static_cast<std::int64_t>(i));
    }
  }
  Value(double d) noexcept : v_(d) {}
  Value(std::string s) noexcept : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  // A null pointer gives a null value rather than undefined behaviour.
  Value(const char* s) {
    if (s) v_.emplace<std::string>(s);
  }
  Value(Bytes b) noexcept : v_(std::move(b)) {}
  Value(List l) noexcept : v_(std::move(l)) {}
  Value(Map m) noexcept : v_(std::move(m)) {}
  Value(char* s) : Value(static_cast<const char*>(s)) {}
  // Any other pointer would silently become a bool.
  template <typename T>
  requires(!std::same_as<std::remove_cv_t<T>, char>) Value(T*)
  = delete;

  // Explicit kind, for literals whose C++ type would pick the other one.
  static Value int32(std::int32_t i) noexcept;
  static Value int64(std::int64_t i) noexcept;

  Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
  bool is_null() const noexcept { return kind() == Kind::kNull; }
  bool is_bool() const noexcept { return kind() == Kind::kBool; }
  bool is_int32() const noexcept { return kind() == Kind::kInt32; }
  bool is_int64() const noexcept { return kind() == Kind::kInt64; }
  // int32 or int64.
  bool is_integer() const noexcept { return is_int32() || is_int64(); }
  bool is_double() const noexcept { return kind() == Kind::kDouble; }
  bool is_string() const noexcept { return kind() == Kind::kString; }
  bool is_bytes() const noexcept { return kind() == Kind::kBytes; }
  bool is_list() const noexcept { return kind() == Kind::kList; }
  bool is_map() const noexcept { return kind() == Kind::kMap; }

  // Null unless the value holds exactly that kind.
  const bool* get_bool() const noexcept { return std::get_if<bool>(&v_); }
  const std::int32_t* get_int32() const noexcept { return std::get_if<std::int32_t>(&v_); }
  const std::int64_t* get_int64() const noexcept { return std::get_if<std::int64_t>(&v_); }
  const double* get_double() const noexcept { return std::get_if<double>(&v_); }
  const std::string* get_string() const noexcept { return std::get_if<std::string>(&v_); }
  const Bytes* get_bytes() const noexcept { return std::get_if<Bytes>(&v_); }
  const List* get_list() const noexcept { return std::get_if<List>(&v_); }
  const Map* get_map() const noexcept { return std::get_if<Map>(&v_); }
  bool* get_bool() noexcept { return std::get_if<bool>(&v_); }
  std::int32_t* get_int32() noexcept { return std::get_if<std::int32_t>(&v_); }
  std::int64_t* get_int64() noexcept { return std::get_if<std::int64_t>(&v_); }
  double* get_double() noexcept { return std::get_if<double>(&v_); }
  std::string* get_string() noexcept { return std::get_if<std::string>(&v_); }
  Bytes* get_bytes() noexcept { return std::get_if<Bytes>(&v_); }
  List* get_list() noexcept { return std::get_if<List>(&v_); }
  Map* get_map() noexcept { return std::get_if<Map>(&v_); }

  // Copies for the common reads; empty when the kind differs.
  std::optional<bool> as_bool() const noexcept;
  // int32 or int64, widened.
  std::optional<std::int64_t> as_integer() const noexcept;
  // The text as a view into this value (valid while the value lives and is unchanged).
  std::optional<std::string_view> as_string() const noexcept;

  // Map look-up; null when this is not a map or the key is absent.
  const Value* find(std::string_view key) const noexcept;
  // List element; null when this is not a list or the index is past its end.
  const Value* at(std::size_t index) const noexcept;
  // Number of list elements or map entries; 0 for every other kind.
  std::size_t size() const noexcept;

  const Storage& storage() const noexcept { return v_; }
  Storage& storage() noexcept { return v_; }

  // Structural equality: same kind and same contents, maps in the same order. Doubles compare by
  // their bit pattern, so a NaN equals the same NaN and 0.0 differs from -0.0: equality means
  // "encodes to the same bytes".
  friend bool operator==(const Value& a, const Value& b) noexcept;

 private:
  Storage v_;
};

// Map's members that need Value complete.
inline std::size_t Map::size() const noexcept {
  return entries_.size();
}
inline bool Map::empty() const noexcept {
  return entries_.empty();
}
inline Map::const_iterator Map::begin() const noexcept {
  return entries_.begin();
}
inline Map::const_iterator Map::end() const noexcept {
  return entries_.end();
}
inline Map::iterator Map::begin() noexcept {
  return entries_.begin();
}
inline Map::iterator Map::end() noexcept {
  return entries_.end();
}
inline void Map::reserve(std::size_t n) {
  entries_.reserve(n);
}
inline bool Map::contains(std::string_view key) const noexcept {
  return find(key) != nullptr;
}

}  // namespace velmora::codec
