#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "ffi/common_symbols.h"
#include "ffi/symbol_lookup.h"

namespace velmora::app {

// What an operation that hands on the library's result answers when the function is missing from
// the process: far below the library's own failure codes.
inline constexpr int32_t kCommonSymbolMissing = std::numeric_limits<int32_t>::min();

// The UI's binding of the storage library. Each function is looked up at its first call and the
// outcome kept for the object's life; a function the process lacks fails only its own calls
// (they answer none and lookupError() tells why), every other one stays usable.
class CommonLibrary {
 public:
  explicit CommonLibrary(SymbolLookup lookup) : lookup_(std::move(lookup)) {}
  CommonLibrary(const CommonLibrary&) = delete;
  CommonLibrary& operator=(const CommonLibrary&) = delete;

  template <CommonSymbol S>
  typename CommonSymbolTraits<S>::Pointer function() {
    return reinterpret_cast<typename CommonSymbolTraits<S>::Pointer>(resolve(S));
  }

  // Calls the bound function; none when it is missing.
  template <CommonSymbol S, typename... Args>
  auto call(Args&&... args) {
    using Fn = typename CommonSymbolTraits<S>::Signature;
    using Ret = std::invoke_result_t<Fn*, Args...>;
    auto fn = function<S>();
    return fn ? std::optional<Ret>(fn(std::forward<Args>(args)...)) : std::optional<Ret>();
  }

  // Calls the bound function with the handle of the host's database first (a fresh
  // open_database with a null path, as every operation does); none when either function is
  // missing.
  template <CommonSymbol S, typename... Args>
  auto callOnDatabase(Args&&... args) {
    using Fn = typename CommonSymbolTraits<S>::Signature;
    using Ret = std::invoke_result_t<Fn*, uint64_t, Args...>;
    const auto db = database();
    if (!db) return std::optional<Ret>();
    return call<S>(*db, std::forward<Args>(args)...);
  }

  // The handle of the database the host opened (open_database with a null path), or none when the
  // function is missing.
  std::optional<uint64_t> database() { return call<CommonSymbol::open_database>(nullptr); }

  bool isBound(CommonSymbol symbol) const {
    return slots_[static_cast<size_t>(symbol)].address != nullptr;
  }
  // Why the lookup of the symbol failed; empty when it did not (or was not made yet).
  const std::string& lookupError(CommonSymbol symbol) const {
    return slots_[static_cast<size_t>(symbol)].error;
  }

 private:
  struct Slot {
    void* address = nullptr;
    bool lookedUp = false;
    std::string error;
  };
  void* resolve(CommonSymbol symbol);

  SymbolLookup lookup_;
  std::array<Slot, kCommonSymbolCount> slots_{};
};

}  // namespace velmora::app
