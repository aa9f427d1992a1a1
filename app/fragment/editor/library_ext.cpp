/*
 * Stores an edited card's text through the library's database update call, with null for the eight
 * other arguments.
 */
#include "fragment/editor/library_ext.h"

#include "ffi/native_args.h"

namespace velmora::app::CommonLibraryExt {

bool updateCardContent(CommonLibrary& lib, const std::string& cardId, const std::string& content) {
  NativeArgs args;
  const auto result = lib.callOnDatabase<CommonSymbol::update_card_without_time>(
      args.text(cardId), args.text(content), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr);
  // No result, or a value not above zero, means the text was not stored.
  return result && *result > 0;
}

}  // namespace velmora::app::CommonLibraryExt
