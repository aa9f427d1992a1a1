#include "ffi/common_library.h"

namespace velmora::app {

const char* commonSymbolName(CommonSymbol symbol) {
  static constexpr const char* kNames[] = {
#define VELMORA_NAME_ENTRY(name, sig) #name,
      VELMORA_COMMON_SYMBOLS(VELMORA_NAME_ENTRY)
#undef VELMORA_NAME_ENTRY
  };
  const auto i = static_cast<size_t>(symbol);
  return i < kCommonSymbolCount ? kNames[i] : "";
}

void* CommonLibrary::resolve(CommonSymbol symbol) {
  Slot& slot = slots_[static_cast<size_t>(symbol)];
  // Looked up once: a missing function stays missing for the binding's life (the host loaded
  // the library before any UI ran), and every call of it fails with the same lookup error.
  if (slot.address || slot.lookedUp) return slot.address;
  slot.lookedUp = true;
  std::string error;
  slot.address = lookup_ ? lookup_(commonSymbolName(symbol), error) : nullptr;
  if (!slot.address) {
    slot.error = error.empty() ? std::string("symbol not found: ") + commonSymbolName(symbol)
                               : std::move(error);
  }
  return slot.address;
}

}  // namespace velmora::app
