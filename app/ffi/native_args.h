#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/common.h"

namespace velmora::app {

// The native memory of one library call: NUL-terminated UTF-8 copies, text arrays, 4-byte cells
// and filter blocks, all zero-filled when made and freed together when the call's scope ends.
class NativeArgs {
 public:
  NativeArgs() = default;
  NativeArgs(const NativeArgs&) = delete;
  NativeArgs& operator=(const NativeArgs&) = delete;

  const char* text(std::string_view value);
  // Null for none.
  const char* optionalText(const std::optional<std::string>& value) {
    return value ? text(std::string_view(*value)) : nullptr;
  }
  // An array of copies, in the given order.
  const char* const* texts(const std::vector<std::string>& values);
  int32_t* cell(int32_t value) { return make<int32_t>(value); }
  uint32_t* unsignedCell(uint32_t value) { return make<uint32_t>(value); }
  int32_t* cells(const std::vector<int32_t>& values);
  CardListParam* cardListParam() { return make<CardListParam>(); }
  StringList* stringList(const std::vector<std::string>& values);

 private:
  template <typename T, typename... A>
  T* make(A&&... args) {
    auto block = std::make_unique<Block<T>>(std::forward<A>(args)...);
    T* raw = &block->value;
    blocks_.push_back(std::move(block));
    return raw;
  }
  struct BlockBase {
    virtual ~BlockBase() = default;
  };
  template <typename T>
  struct Block : BlockBase {
    template <typename... A>
    explicit Block(A&&... args) : value{std::forward<A>(args)...} {}
    T value;
  };

  std::vector<std::unique_ptr<BlockBase>> blocks_;
  std::vector<std::unique_ptr<char[]>> texts_;
  std::vector<std::unique_ptr<const char*[]>> arrays_;
  std::vector<std::unique_ptr<int32_t[]>> intArrays_;
};

}  // namespace velmora::app
