/*
 * Keeps owned, NUL-terminated copies of texts and arrays for native calls. Each buffer sits behind
 * its own unique_ptr, so growing the vectors never moves it, and every pointer handed out stays
 * valid while the NativeArgs object lives.
 */
#include "ffi/native_args.h"

#include <cstring>

namespace velmora::app {

const char* NativeArgs::text(std::string_view value) {
  auto copy = std::make_unique<char[]>(value.size() + 1);
  // An empty view may have no data, so memcpy is skipped and only the terminator is written.
  if (!value.empty()) std::memcpy(copy.get(), value.data(), value.size());
  copy[value.size()] = '\0';
  texts_.push_back(std::move(copy));
  return texts_.back().get();
}

const char* const* NativeArgs::texts(const std::vector<std::string>& values) {
  auto array = std::make_unique<const char*[]>(values.size() + 1);
  for (size_t i = 0; i < values.size(); ++i) array[i] = text(values[i]);
  array[values.size()] = nullptr;
  arrays_.push_back(std::move(array));
  return arrays_.back().get();
}

int32_t* NativeArgs::cells(const std::vector<int32_t>& values) {
  // make_unique value-initializes the array, so the extra trailing cell is 0, and an empty input
  // still gets a non-null pointer.
  auto array = std::make_unique<int32_t[]>(values.size() + 1);
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  intArrays_.push_back(std::move(array));
  return intArrays_.back().get();
}

StringList* NativeArgs::stringList(const std::vector<std::string>& values) {
  StringList* list = make<StringList>();
  list->items = texts(values);
  list->count = static_cast<uint32_t>(values.size());
  return list;
}

}  // namespace velmora::app
