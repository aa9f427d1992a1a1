#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ext/date_time.h"
#include "ext/input_key.h"
#include "ffi/common_library.h"
#include "model/app_model.h"
#include "model/byte_buffer.h"
#include "model/card_model.h"
#include "model/ordered_set.h"
#include "model/tag_model.h"

namespace velmora::app {

inline constexpr uint32_t kCardPageSize = 20;
// Content cut, in UTF-16 code units, of cards in pages and of new temporary cards.
inline constexpr int64_t kCardPreviewLength = 300;
inline constexpr int32_t kTemporaryCardStatus = -3;
inline constexpr const char* kCreatedCardFormat = "text/plain";

using CardPageHandler = std::function<void(std::vector<CardModel> cards, int64_t total)>;
using CardHandler = std::function<void(const CardModel& card)>;
using AppHandler = std::function<void(const AppModel& app)>;
using TagHandler = std::function<void(const TagModel& tag)>;
using TagListHandler = std::function<void(std::vector<TagModel> tags)>;

struct LoadCardOptions {
  // The cards directory; a card whose payload lies in a file is read from it.
  std::optional<std::string> cardDataPath;
  // Receives the card's bytes (none when it has none) while the card is loaded.
  std::function<void(std::optional<ByteBuffer> bytes)> dataOnLoad;
  // Cut of the content; no cut when none.
  std::optional<int64_t> maxContentLength;
};

// The card, app and card-tag operations the pages run on the storage library. Each is
// synchronous: handlers run inside the library call, before the operation returns. An operation
// that changes data answers whether the library stored the change (a missing library function
// counts as a failure); one that hands on the library's result answers kCommonSymbolMissing when
// the function is missing.
namespace CommonLibraryExt {

// One page (20 cards) from `offset`: of a tag, matching a keyword and kinds ("text/", ...;
// "hotkey" asks for cards with a hotkey). Adds each card's app id to `appIds`; answers the ids of
// the cards loaded.
OrderedSet loadCardList(CommonLibrary& lib, const CardPageHandler& onPage, OrderedSet& appIds,
                        uint32_t offset, const std::optional<std::string>& keyword = std::nullopt,
                        const std::optional<std::string>& tagId = std::nullopt,
                        std::optional<OrderedSet> filters = std::nullopt);

int32_t loadCard(CommonLibrary& lib, const std::string& cardId, const CardHandler& onCard,
                 const LoadCardOptions& options = {});

// An empty text card at `sort`, or at `sort` within the tag when one is given.
bool createCard(CommonLibrary& lib, const CardHandler& onCard, int32_t sort,
                const std::optional<std::string>& tagId = std::nullopt);

bool removeCard(CommonLibrary& lib, const std::string& cardId);
bool markCardRemoved(CommonLibrary& lib, const std::string& cardId);

// Sets the title (none clears it); with a status given (a synced card), the status goes back to 0.
bool updateCardDescription(CommonLibrary& lib, const std::string& cardId,
                           const std::optional<std::string>& description,
                           std::optional<int64_t> status = std::nullopt);

// No keys clear the card's hotkey.
bool setCardHotkey(CommonLibrary& lib, const std::string& cardId,
                   const std::vector<InputKey>& keys);
// The years a target date may fall in (local time); other times are refused.
inline constexpr int kFirstTargetYear = 1970;
inline constexpr int kLastTargetYear = 9999;
bool setCardNotifyTime(CommonLibrary& lib, const std::string& cardId, DateTime time);
bool removeCardNotifyTime(CommonLibrary& lib, const std::string& cardId);

// None when the library function is missing.
std::optional<int32_t> getCardSortInTag(CommonLibrary& lib, const std::string& cardId,
                                        const std::string& tagId);

// New sort positions, in list order; within a tag when one is given.
bool sortCard(CommonLibrary& lib, const std::vector<std::pair<std::string, int32_t>>& sorts,
              const std::optional<std::string>& tagId = std::nullopt);

int32_t loadApp(CommonLibrary& lib, const std::string& appId, const AppHandler& onApp);
int32_t loadAppByIds(CommonLibrary& lib, const OrderedSet& appIds, const AppHandler& onApp);

// Tag calls of the card pages.
int32_t loadTag(CommonLibrary& lib, const std::string& tagId, const TagHandler& onTag);
int32_t loadCardTag(CommonLibrary& lib, const std::string& cardId, const TagListHandler& onTags);
// Fills `tags` with the tag of each of the cards that carries one (a later association wins).
int32_t loadTagByCard(CommonLibrary& lib, const OrderedSet& cardIds,
                      std::map<std::string, TagModel>& tags);
// No tag id takes the card's tag off.
bool setCardTag(CommonLibrary& lib, const std::string& cardId,
                const std::optional<std::string>& tagId);
// Copies the card into the tag within one call; false when no copy came back or it was not tagged.
bool copyCardWithTag(CommonLibrary& lib, const std::string& cardId, const std::string& tagId);
bool setTagParent(CommonLibrary& lib, const std::string& tagId,
                  const std::optional<std::string>& parentId);

}  // namespace CommonLibraryExt
}  // namespace velmora::app
