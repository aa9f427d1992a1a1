/*
 * Wraps the common library's database calls for temporary cards: listing one page of them,
 * inserting a typed text as one, merging all of them into one card, removing all of them, and
 * moving one card to status 0. Calls that answer with records pass a callback object's context and
 * its static invoke to the library, then call rethrow() on it before using what it gathered. Each
 * result the library returns is optional; an empty one becomes kCommonSymbolMissing, no merged id,
 * or false.
 */
#include "fragment/create/library_ext.h"

#include "ffi/native_args.h"
#include "ffi/record_callback.h"

namespace velmora::app::CommonLibraryExt {

using S = CommonSymbol;

OrderedSet loadTmpCardList(CommonLibrary& lib, const CardPageHandler& onPage, uint32_t offset) {
  OrderedSet ids;
  // Runs once for each page the library reports. Records become CardModels cut to
  // kCardPreviewLength, and each id is added to `ids` in the order it arrives.
  ListCallback<CardRecord> callback([&](std::span<const CardRecord> records, uint32_t total) {
    std::vector<CardModel> cards;
    for (const CardRecord& r : records) {
      cards.push_back(CardModel::fromRecord(r, kCardPreviewLength));
      ids.insert(cards.back().id());
    }
    onPage(std::move(cards), total);
  });
  // Asks for cards of the temporary status, kCardPageSize of them starting at `offset`.
  lib.callOnDatabase<S::list_card_by_status>(kTemporaryCardStatus, kCardPageSize, offset,
                                             callback.context(), &ListCallback<CardRecord>::invoke);
  callback.rethrow();
  return ids;
}

int32_t createTmpCard(CommonLibrary& lib, const std::string& text, const CardHandler& onCard) {
  NativeArgs args;
  RecordCallback<CardRecord> callback([&](const CardRecord& r) {
    // onCard may be empty; the record is still inserted, only not reported.
    if (onCard) onCard(CardModel::fromRecord(r, kCardPreviewLength));
  });
  const auto result = lib.callOnDatabase<S::insert_card>(
      args.text(text), args.text(kCreatedCardFormat), nullptr, nullptr, nullptr, nullptr, nullptr,
      args.cell(kTemporaryCardStatus), nullptr, callback.context(),
      &RecordCallback<CardRecord>::invoke);
  callback.rethrow();
  // An empty result means the library gave no answer, and it is reported as kCommonSymbolMissing.
  return result.value_or(kCommonSymbolMissing);
}

std::optional<std::string> mergeTmpCard(CommonLibrary& lib,
                                        const std::optional<std::string>& tagId) {
  NativeArgs args;
  std::optional<std::string> mergedId;
  RecordCallback<CardRecord> callback([&](const CardRecord& r) {
    // A record without an id leaves mergedId unset, so the caller sees no merged card.
    if (r.id) mergedId = r.id;
  });
  const auto result = lib.callOnDatabase<S::merge_card_by_status>(
      kTemporaryCardStatus, args.optionalText(tagId), callback.context(),
      &RecordCallback<CardRecord>::invoke);
  callback.rethrow();
  // A record that came with a failure is no merged card.
  if (!result || *result < 0) return std::nullopt;
  return mergedId;
}

int32_t removeTmpCard(CommonLibrary& lib) {
  return lib.callOnDatabase<S::remove_card_by_status>(kTemporaryCardStatus)
      .value_or(kCommonSymbolMissing);
}

bool keepAsCard(CommonLibrary& lib, const std::string& cardId) {
  NativeArgs args;
  // Status 0 is the ordinary status, the one the tests read back for a kept card.
  const auto result = lib.callOnDatabase<S::change_card_status>(args.text(cardId), 0);
  // Both a missing result and a result of zero or less count as not done.
  return result && *result > 0;
}

}  // namespace velmora::app::CommonLibraryExt
