/*
 * Runs card, app and tag operations on the storage library. Each function builds its arguments in
 * a local NativeArgs and calls the matching symbol through callOnDatabase. Records are turned into
 * models inside a RecordCallback or ListCallback while that call is still running. The function
 * then calls rethrow on the callback before it reads the result. Changes are answered through
 * stored(), as true or false, and loads hand on the library's number through raw().
 */
#include "fragment/card/library_ext.h"

#include "ext/local_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ext/key_ext.h"
#include "ffi/native_args.h"
#include "ffi/record_callback.h"

namespace velmora::app::CommonLibraryExt {
namespace {

using S = CommonSymbol;

// A change counts as stored only when the library answered with a positive number; none (a missing
// function), 0 and negative answers are all failures.
bool stored(const std::optional<int32_t>& result) {
  return result && *result > 0;
}
// Hands on the library's answer unchanged; only a missing answer becomes kCommonSymbolMissing.
int32_t raw(const std::optional<int32_t>& result) {
  return result.value_or(kCommonSymbolMissing);
}

std::optional<ByteBuffer> readCardFile(const std::string& dir, const std::string& fileKey) {
  // The path is the directory and the key joined with "/". The error_code overload does not throw,
  // so a failed check just yields none, the same as a key that names no regular file.
  const std::filesystem::path path = utf8Path(dir + "/" + fileKey);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return readWholeFile(path);
}

}  // namespace

OrderedSet loadCardList(CommonLibrary& lib, const CardPageHandler& onPage, OrderedSet& appIds,
                        uint32_t offset, const std::optional<std::string>& keyword,
                        const std::optional<std::string>& tagId,
                        std::optional<OrderedSet> filters) {
  NativeArgs args;
  CardListParam* param = nullptr;
  // With no tag, keyword or filters, the library gets a null param. Once any one of them is set,
  // tag and keyword both go in, an absent one as optionalText of none.
  if (tagId || keyword || filters) {
    param = args.cardListParam();
    param->tag_id = args.optionalText(tagId);
    param->keyword = args.optionalText(keyword);
    if (filters) {
      // "hotkey" is not a kind: it is erased from this by-value copy and turns on hotkey_only. For
      // example, {"text/", "hotkey"} sends hotkey_only 1 and kinds ["text/"], while {"hotkey"}
      // alone sends no kinds.
      if (filters->erase("hotkey")) param->hotkey_only = args.unsignedCell(1);
      if (!filters->empty()) param->kinds = args.stringList(filters->items());
    }
  }
  OrderedSet ids;
  // For each batch the library passes, every record becomes a card cut to kCardPreviewLength. Its
  // id goes into the answer and its app id, when present, into the caller's appIds, all before
  // onPage receives the batch and its total.
  ListCallback<CardRecord> callback([&](std::span<const CardRecord> records, uint32_t total) {
    std::vector<CardModel> cards;
    cards.reserve(records.size());
    for (const CardRecord& r : records) {
      cards.push_back(CardModel::fromRecord(r, kCardPreviewLength));
      ids.insert(cards.back().id());
      if (cards.back().appId()) appIds.insert(*cards.back().appId());
    }
    onPage(std::move(cards), total);
  });
  // The page size is always kCardPageSize; param and callback are locals, so they stay valid for
  // the whole call.
  lib.callOnDatabase<S::list_card>(param, kCardPageSize, offset, callback.context(),
                                   &ListCallback<CardRecord>::invoke);
  callback.rethrow();
  return ids;
}

int32_t loadCard(CommonLibrary& lib, const std::string& cardId, const CardHandler& onCard,
                 const LoadCardOptions& options) {
  NativeArgs args;
  // onCard receives the card before any bytes are sought, and the bytes step runs only when
  // dataOnLoad is set.
  RecordCallback<CardRecord> callback([&](const CardRecord& r) {
    const CardModel card = CardModel::fromRecord(r, options.maxContentLength);
    onCard(card);
    if (!options.dataOnLoad) return;
    std::optional<ByteBuffer> bytes;
    // Bytes come from the card's file, else its image, else the record's raw data, in that order
    // of preference.
    if (card.fileKey()) {
      // A missing file gives nothing: the record's payload is only the file's key.
      if (options.cardDataPath) bytes = readCardFile(*options.cardDataPath, *card.fileKey());
    } else if (card.image()) {
      bytes = card.image();
    } else if (r.data && r.data->data && r.data->length > 0) {
      // A null or zero-length buffer leaves bytes empty; otherwise the data is copied out of the
      // record into a ByteBuffer.
      bytes = ByteBuffer::copyOf(r.data->data, r.data->length);
    }
    // Called even when nothing was found, then with none.
    options.dataOnLoad(std::move(bytes));
  });
  const auto result = lib.callOnDatabase<S::card_by_id>(
      args.text(cardId), nullptr, callback.context(), &RecordCallback<CardRecord>::invoke);
  callback.rethrow();
  return raw(result);
}

bool createCard(CommonLibrary& lib, const CardHandler& onCard, int32_t sort,
                const std::optional<std::string>& tagId) {
  NativeArgs args;
  int32_t* sortCell = args.cell(sort);
  // With no tag wanted, tagged starts true and the answer rests on the insert alone. With a tag it
  // starts false, and only a stored set_card_tag inside the callback makes it true.
  bool tagged = !tagId;
  RecordCallback<CardRecord> callback([&](const CardRecord& r) {
    // For example, createCard(lib, {}, 5, "t") inserts with a null sort, then sets tag "t" at sort
    // 5 on the new record's id.
    if (tagId) {
      // The position goes into the tag, not into the history.
      tagged =
          stored(lib.callOnDatabase<S::set_card_tag>(r.id, args.optionalText(tagId), sortCell));
    }
    if (onCard) onCard(CardModel::fromRecord(r));
  });
  // Without a handler the callback is still needed to put the new card into its tag.
  const bool wantCallback = onCard || tagId;
  // The shared sortCell goes to insert_card only when no tag is given; with a tag it is used
  // solely by set_card_tag.
  const auto result = lib.callOnDatabase<S::insert_card>(
      args.text(""), args.text(kCreatedCardFormat), nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, tagId ? nullptr : sortCell, wantCallback ? callback.context() : nullptr,
      wantCallback ? &RecordCallback<CardRecord>::invoke : nullptr);
  callback.rethrow();
  return stored(result) && tagged;
}

bool removeCard(CommonLibrary& lib, const std::string& cardId) {
  NativeArgs args;
  return stored(lib.callOnDatabase<S::remove_card_by_id>(args.text(cardId)));
}

bool markCardRemoved(CommonLibrary& lib, const std::string& cardId) {
  NativeArgs args;
  return stored(lib.callOnDatabase<S::mark_card_removed>(args.text(cardId)));
}

bool updateCardDescription(CommonLibrary& lib, const std::string& cardId,
                           const std::optional<std::string>& description,
                           std::optional<int64_t> status) {
  NativeArgs args;
  const char* id = args.text(cardId);
  // Every other field is sent as null. A description of none sends the empty string.
  const bool renamed = stored(lib.callOnDatabase<S::update_card>(
      id, nullptr, nullptr, nullptr, nullptr, args.text(description.value_or("")), nullptr, nullptr,
      nullptr, nullptr));
  // Only the presence of status matters, not its value. The reset runs even when the rename
  // failed, and the answer needs both calls to succeed.
  if (!status) return renamed;
  const bool reset = stored(lib.callOnDatabase<S::change_card_status>(id, 0));
  return renamed && reset;
}

bool setCardHotkey(CommonLibrary& lib, const std::string& cardId,
                   const std::vector<InputKey>& keys) {
  NativeArgs args;
  // An empty key list sends null instead of an empty text line.
  const char* hotkey = keys.empty() ? nullptr : args.text(KeyListExt::asTextLine(keys));
  return stored(lib.callOnDatabase<S::set_card_hotkey>(args.text(cardId), hotkey));
}

bool setCardNotifyTime(CommonLibrary& lib, const std::string& cardId, DateTime time) {
  // Only days of the years 1970 to 9999 are target dates; the library also reads 0 ms as "no
  // date", so that one instant is refused rather than stored as a removal.
  const int year = toLocalFields(time).year;
  const int64_t millis = toUnixMillis(time);
  // For example, a time whose local year is 1969 is refused, and so is the exact epoch instant.
  if (year < kFirstTargetYear || year > kLastTargetYear || millis == 0) return false;
  NativeArgs args;
  return stored(lib.callOnDatabase<S::set_card_notify_time>(args.text(cardId), millis));
}

bool removeCardNotifyTime(CommonLibrary& lib, const std::string& cardId) {
  NativeArgs args;
  // Zero milliseconds is the value that removes the time, which is why setCardNotifyTime refuses
  // it.
  return stored(lib.callOnDatabase<S::set_card_notify_time>(args.text(cardId), int64_t{0}));
}

std::optional<int32_t> getCardSortInTag(CommonLibrary& lib, const std::string& cardId,
                                        const std::string& tagId) {
  NativeArgs args;
  return lib.callOnDatabase<S::get_card_sort_in_tag>(args.text(cardId), args.text(tagId));
}

bool sortCard(CommonLibrary& lib, const std::vector<std::pair<std::string, int32_t>>& sorts,
              const std::optional<std::string>& tagId) {
  NativeArgs args;
  std::vector<std::string> ids;
  std::vector<int32_t> positions;
  // Splits the pairs into two parallel arrays of equal length, passed with ids.size() as their
  // shared count.
  for (const auto& [id, sort] : sorts) {
    ids.push_back(id);
    positions.push_back(sort);
  }
  return stored(lib.callOnDatabase<S::update_card_sort>(args.texts(ids), args.cells(positions),
                                                        static_cast<uint32_t>(ids.size()),
                                                        args.optionalText(tagId)));
}

int32_t loadApp(CommonLibrary& lib, const std::string& appId, const AppHandler& onApp) {
  NativeArgs args;
  RecordCallback<AppRecord> callback([&](const AppRecord& r) { onApp(AppModel::fromRecord(r)); });
  const auto result = lib.callOnDatabase<S::app_by_id>(args.text(appId), callback.context(),
                                                       &RecordCallback<AppRecord>::invoke);
  callback.rethrow();
  return raw(result);
}

int32_t loadAppByIds(CommonLibrary& lib, const OrderedSet& appIds, const AppHandler& onApp) {
  NativeArgs args;
  // The total is ignored; every record is converted and handed to onApp on its own.
  ListCallback<AppRecord> callback([&](std::span<const AppRecord> records, uint32_t) {
    for (const AppRecord& r : records) onApp(AppModel::fromRecord(r));
  });
  const auto result = lib.callOnDatabase<S::list_app_by_ids>(
      args.texts(appIds.items()), static_cast<uint32_t>(appIds.size()), callback.context(),
      &ListCallback<AppRecord>::invoke);
  callback.rethrow();
  return raw(result);
}

int32_t loadTag(CommonLibrary& lib, const std::string& tagId, const TagHandler& onTag) {
  NativeArgs args;
  RecordCallback<TagRecord> callback([&](const TagRecord& r) { onTag(TagModel::fromRecord(r)); });
  const auto result = lib.callOnDatabase<S::tag_by_id>(args.text(tagId), callback.context(),
                                                       &RecordCallback<TagRecord>::invoke);
  callback.rethrow();
  return raw(result);
}

int32_t loadCardTag(CommonLibrary& lib, const std::string& cardId, const TagListHandler& onTags) {
  NativeArgs args;
  ListCallback<TagRecord> callback([&](std::span<const TagRecord> records, uint32_t) {
    std::vector<TagModel> tags;
    for (const TagRecord& r : records) tags.push_back(TagModel::fromRecord(r));
    onTags(std::move(tags));
  });
  const auto result = lib.callOnDatabase<S::list_card_tag>(args.text(cardId), callback.context(),
                                                           &ListCallback<TagRecord>::invoke);
  callback.rethrow();
  return raw(result);
}

int32_t loadTagByCard(CommonLibrary& lib, const OrderedSet& cardIds,
                      std::map<std::string, TagModel>& tags) {
  NativeArgs args;
  ListCallback<TagAssociation> callback([&](std::span<const TagAssociation> records, uint32_t) {
    for (const TagAssociation& a : records) {
      // Associations without card ids are skipped. The tag model is built once and assigned to
      // each non-null card id, and insert_or_assign lets a later association replace an earlier
      // one for the same card.
      if (!a.card_ids || a.card_count == 0) continue;
      const TagModel tag = TagModel::fromRecord(a.tag);
      for (uint32_t i = 0; i < a.card_count; ++i) {
        if (a.card_ids[i]) tags.insert_or_assign(a.card_ids[i], tag);
      }
    }
  });
  const auto result = lib.callOnDatabase<S::list_tag_association_by_cards>(
      args.texts(cardIds.items()), static_cast<uint32_t>(cardIds.size()), callback.context(),
      &ListCallback<TagAssociation>::invoke);
  callback.rethrow();
  return raw(result);
}

bool setCardTag(CommonLibrary& lib, const std::string& cardId,
                const std::optional<std::string>& tagId) {
  NativeArgs args;
  return stored(
      lib.callOnDatabase<S::set_card_tag>(args.text(cardId), args.optionalText(tagId), nullptr));
}

bool copyCardWithTag(CommonLibrary& lib, const std::string& cardId, const std::string& tagId) {
  NativeArgs args;
  bool tagged = false;
  RecordCallback<CardRecord> callback([&](const CardRecord& r) {
    // The copy's record arrives here, and its id is tagged with no sort position. tagged stays
    // false if the library never calls back.
    tagged = stored(lib.callOnDatabase<S::set_card_tag>(r.id, args.text(tagId), nullptr));
  });
  const auto result = lib.callOnDatabase<S::duplicate_card>(args.text(cardId), callback.context(),
                                                            &RecordCallback<CardRecord>::invoke);
  callback.rethrow();
  // True only when both the duplicate and the tagging were stored.
  return stored(result) && tagged;
}

bool setTagParent(CommonLibrary& lib, const std::string& tagId,
                  const std::optional<std::string>& parentId) {
  NativeArgs args;
  // A parent of none sends optionalText of none through change_tag_parent.
  return stored(
      lib.callOnDatabase<S::change_tag_parent>(args.text(tagId), args.optionalText(parentId)));
}

}  // namespace velmora::app::CommonLibraryExt
