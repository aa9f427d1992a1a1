/*
 * Lists every bound storage-library function once, as a name and a native function type, and
 * expands that list into the CommonSymbol enum, its count and one traits specialization per
 * function; common_library.cpp expands the same list into its name table. Because every expansion
 * follows the list order, an enumerator's value is the index into both the name table and
 * CommonLibrary's slots, and adding one X line updates all of them together. Every function except
 * open_database takes the database handle first, which is what callOnDatabase prepends;
 * open_database returns that handle.
 */
#pragma once

// The storage library's functions that the UI binds, with their native signatures. The binding
// never calls the library's declarations directly: it finds each function in the running process.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "velmora/common.h"

namespace velmora::app {

// X(name, signature) for every bound function.
#define VELMORA_COMMON_SYMBOLS(X)                                                                  \
  X(open_database, uint64_t(const char*))                                                          \
  X(last_sync_time, int64_t(uint64_t))                                                             \
  X(list_card,                                                                                     \
    int32_t(uint64_t, const CardListParam*, uint32_t, uint32_t, void*, CardListCallback))          \
  X(list_card_by_status, int32_t(uint64_t, int32_t, uint32_t, uint32_t, void*, CardListCallback))  \
  X(list_card_tag, int32_t(uint64_t, const char*, void*, TagListCallback))                         \
  X(list_root_tag, int32_t(uint64_t, uint32_t, uint32_t, const char*, void*, TagListCallback))     \
  X(list_tag,                                                                                      \
    int32_t(uint64_t, const char*, uint32_t, uint32_t, const char*, void*, TagListCallback))       \
  X(list_tag_by_ids, int32_t(uint64_t, const char* const*, uint32_t, void*, TagListCallback))      \
  X(list_app_by_ids, int32_t(uint64_t, const char* const*, uint32_t, void*, AppListCallback))      \
  X(list_tag_association_by_cards,                                                                 \
    int32_t(uint64_t, const char* const*, uint32_t, void*, TagAssociationListCallback))            \
  X(card_by_id, int32_t(uint64_t, const char*, const char*, void*, CardRecordCallback))            \
  X(tag_by_id, int32_t(uint64_t, const char*, void*, TagRecordCallback))                           \
  X(app_by_id, int32_t(uint64_t, const char*, void*, AppRecordCallback))                           \
  X(duplicate_card, int32_t(uint64_t, const char*, void*, CardRecordCallback))                     \
  X(merge_card_by_status, int32_t(uint64_t, int32_t, const char*, void*, CardRecordCallback))      \
  X(insert_card,                                                                                   \
    int32_t(uint64_t, const char*, const char*, const RawData*, const char*, const char*,          \
            const char*, const char*, const int32_t*, const int32_t*, void*, CardRecordCallback))  \
  X(insert_tag, int32_t(uint64_t, const char*, const char*, uint32_t, const char*, const int32_t*, \
                        const int32_t*, void*, TagRecordCallback))                                 \
  X(update_card,                                                                                   \
    int32_t(uint64_t, const char*, const char*, const char*, const RawData*, const char*,          \
            const char*, const char*, const char*, const uint32_t*, const char*))                  \
  X(update_card_without_time,                                                                      \
    int32_t(uint64_t, const char*, const char*, const char*, const RawData*, const char*,          \
            const char*, const char*, const char*, const uint32_t*, const char*))                  \
  X(update_tag,                                                                                    \
    int32_t(uint64_t, const char*, const char*, const char*, const uint32_t*, const char*))        \
  X(update_card_sort,                                                                              \
    int32_t(uint64_t, const char* const*, const int32_t*, uint32_t, const char*))                  \
  X(update_tag_sort, int32_t(uint64_t, const char* const*, const int32_t*, uint32_t))              \
  X(change_card_status, int32_t(uint64_t, const char*, int32_t))                                   \
  X(change_tag_status, int32_t(uint64_t, const char*, int32_t))                                    \
  X(change_tag_parent, int32_t(uint64_t, const char*, const char*))                                \
  X(set_card_hotkey, int32_t(uint64_t, const char*, const char*))                                  \
  X(set_card_notify_time, int32_t(uint64_t, const char*, int64_t))                                 \
  X(set_card_tag, int32_t(uint64_t, const char*, const char*, const int32_t*))                     \
  X(get_card_sort_in_tag, int32_t(uint64_t, const char*, const char*))                             \
  X(remove_card_by_id, int32_t(uint64_t, const char*))                                             \
  X(remove_card_by_status, int32_t(uint64_t, int32_t))                                             \
  X(mark_card_removed, int32_t(uint64_t, const char*))                                             \
  X(mark_tag_removed, int32_t(uint64_t, const char*))

// Enumerators run from 0 in list order, and count, placed last, equals the number of entries.
enum class CommonSymbol : size_t {
// Takes only the name; the signature is dropped here.
#define VELMORA_ENUM_ENTRY(name, sig) name,
  VELMORA_COMMON_SYMBOLS(VELMORA_ENUM_ENTRY)
#undef VELMORA_ENUM_ENTRY
      count
};

// Sizes CommonLibrary's slot array and bounds commonSymbolName, which answers an empty name for
// any value at or past it.
inline constexpr size_t kCommonSymbolCount = static_cast<size_t>(CommonSymbol::count);

// The exported name of a bound function.
const char* commonSymbolName(CommonSymbol symbol);

// Left undefined on purpose: only listed functions get a specialization, so naming count or an
// unlisted value in function<S>() does not compile.
template <CommonSymbol S>
struct CommonSymbolTraits;

// Signature is the bare function type, used by call to find the result type; Pointer is the type a
// looked-up address is cast to; kName is the stringized name, the same text commonSymbolName
// returns. Nothing checks Signature against the library's real function, because the address comes
// from a runtime lookup and a reinterpret_cast, so each entry must match the native declaration
// exactly. The callback, parameter and RawData types come from velmora/common.h.
#define VELMORA_TRAITS_ENTRY(name, sig)            \
  template <>                                      \
  struct CommonSymbolTraits<CommonSymbol::name> {  \
    using Signature = sig;                         \
    using Pointer = std::add_pointer_t<Signature>; \
    static constexpr const char* kName = #name;    \
  };
// Creates one specialization per entry; a signature that contains commas stays a single macro
// argument because those commas sit inside parentheses.
VELMORA_COMMON_SYMBOLS(VELMORA_TRAITS_ENTRY)
#undef VELMORA_TRAITS_ENTRY

}  // namespace velmora::app
