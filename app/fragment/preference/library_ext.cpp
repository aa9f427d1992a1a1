/*
 * Reads the library's last sync time in Unix seconds; a failed call or zero gives none, and
 * anything else gives a date.
 */
#include "fragment/preference/library_ext.h"

namespace velmora::app::CommonLibraryExt {

std::optional<DateTime> lastSyncTime(CommonLibrary& lib) {
  const auto seconds = lib.callOnDatabase<CommonSymbol::last_sync_time>();
  if (!seconds || *seconds == 0) return std::nullopt;
  return fromUnixSeconds(*seconds);
}

}  // namespace velmora::app::CommonLibraryExt
