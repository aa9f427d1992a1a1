/*
 * Registers hotkeys on the primary window from the settings section and from cards read through
 * the storage calls, and keeps a map from each card hotkey id to its card. Each registration
 * unregisters its id first, so settings ids are reused in place. Card ids start at
 * kHotkeyCardFirst: a full reload fills them consecutively, and a single-card reload takes the
 * first gap. dispatchHotkey uses the map through cardForHotkey and dropCardHotkey.
 */
#include "hotkey/hotkey_registrar.h"

#include <velmora/common.h>

#include <vector>

#include "core/settings.h"
#include "hotkey/hotkey_ids.h"
#include "hotkey/hotkey_text.h"
#include "hotkey/layout_key.h"

namespace velmora::host {
namespace {

// The system's no-repeat flag: a held combination sends one WM_HOTKEY, so holding the keys does
// not paste again and again.
constexpr UINT kNoRepeat = 0x4000;

struct CardHotkey {
  std::string id;
  std::string hotkey;
  int32_t status = 0;
};

void collectCards(const CardRecord* records, uint32_t count, uint32_t /*total*/, void* context) {
  auto* cards = static_cast<std::vector<CardHotkey>*>(context);
  for (uint32_t i = 0; i < count; ++i) {
    // A card with no id or no hotkey text is skipped, since it has nothing to register.
    if (records[i].id == nullptr || records[i].hotkey == nullptr) continue;
    cards->push_back({records[i].id, records[i].hotkey, records[i].status});
  }
}

void collectCard(const CardRecord* record, void* context) {
  auto* card = static_cast<std::optional<CardHotkey>*>(context);
  if (record == nullptr || record->id == nullptr) return;
  *card = CardHotkey{record->id, record->hotkey ? record->hotkey : "", record->status};
}

std::optional<CardHotkey> readCard(uint64_t database, const std::string& cardId) {
  std::optional<CardHotkey> card;
  // The optional is the callback's context. A result of zero or less, or a callback that never
  // filled it, gives nullopt.
  if (card_by_id(database, cardId.c_str(), nullptr, &card, collectCard) <= 0) return std::nullopt;
  return card;
}

}  // namespace

bool HotkeyRegistrar::registerHotkey(std::string_view text, int id) {
  const auto combination = hotkeyCombination(text, &layoutKeyOfCharacter);
  // Unregistering first lets the same id take a new combination, and leaves the id free when the
  // new text is rejected.
  UnregisterHotKey(window_, id);
  if (!combination) return false;
  return RegisterHotKey(window_, id, combination->modifiers | kNoRepeat, combination->key) != 0;
}

bool HotkeyRegistrar::registerHotkey(const SettingsSection& settings, const std::string& key,
                                     int id) {
  const auto found = settings.find(key);
  return registerHotkey(found == settings.end() ? std::string_view{} : found->second, id);
}

void HotkeyRegistrar::applyHotkey(const SettingsSection& settings) {
  const bool openClose = registerHotkey(settings, "open_close", kHotkeyOpenClose);
  const bool quickSearch = registerHotkey(settings, "quick_search", kHotkeyQuickSearch);
  registerHotkey(settings, "paste_as_text", kHotkeyPasteAsText);
  // The settings keys paste_position_1 to paste_position_9 map to ids 256 to 264.
  for (int n = 1; n <= kHotkeyPastePositionCount; ++n) {
    registerHotkey(settings, "paste_position_" + std::to_string(n),
                   kHotkeyPastePositionFirst + n - 1);
  }
  showHotkeyRegistered_ = openClose || quickSearch;
}

void HotkeyRegistrar::applySettingsFile(const std::wstring& settingsPath) {
  applyHotkey(readSettingsSection(settingsPath, kHotkeySection));
}

int HotkeyRegistrar::freeCardHotkeyId() const {
  int id = kHotkeyCardFirst;
  for (const auto& entry : cardHotkeyIds_) {  // ordered by id: the first gap, or past the end
    // Example: with ids 512, 513 and 515 in use this gives 514; with 512 to 514 in use it gives
    // 515.
    if (entry.first != id) break;
    ++id;
  }
  return id;
}

void HotkeyRegistrar::reloadCardHotkeys(const std::optional<std::string>& cardId) {
  if (!cardId) {
    for (const auto& entry : cardHotkeyIds_) UnregisterHotKey(window_, entry.first);
    cardHotkeyIds_.clear();
    std::vector<CardHotkey> cards;
    list_hotkey_card(database_, kMaxCardHotkeys, 0, &cards, collectCards);
    for (const auto& card : cards) {
      if (card.status < 0) continue;
      // Ids stay consecutive from 512. A card whose hotkey fails to register adds no entry, so the
      // next card reuses that id.
      const int id = kHotkeyCardFirst + static_cast<int>(cardHotkeyIds_.size());
      if (registerHotkey(card.hotkey, id)) cardHotkeyIds_.emplace(id, card.id);
    }
    return;
  }
  // Every entry bound to this card is removed before the card is read again, so a changed hotkey
  // does not leave the old combination registered.
  for (auto entry = cardHotkeyIds_.begin(); entry != cardHotkeyIds_.end();) {
    if (entry->second == *cardId) {
      UnregisterHotKey(window_, entry->first);
      entry = cardHotkeyIds_.erase(entry);
    } else {
      ++entry;
    }
  }
  const auto card = readCard(database_, *cardId);
  // A removed or temporary card keeps no hotkey: pressing it must not paste a card the user
  // no longer sees.
  if (!card || card->hotkey.empty() || card->status < 0) return;
  const int id = freeCardHotkeyId();
  if (registerHotkey(card->hotkey, id)) cardHotkeyIds_.emplace(id, card->id);
}

std::optional<std::string> HotkeyRegistrar::cardForHotkey(int id) const {
  const auto found = cardHotkeyIds_.find(id);
  if (found == cardHotkeyIds_.end()) return std::nullopt;
  return found->second;
}

void HotkeyRegistrar::dropCardHotkey(int id) {
  // Only an id the map held is unregistered, so a settings hotkey id is never touched here.
  if (cardHotkeyIds_.erase(id) > 0) UnregisterHotKey(window_, id);
}

bool cardIsPasteable(uint64_t database, const std::string& cardId) {
  const auto card = readCard(database, cardId);
  return card && card->status >= 0;
}

}  // namespace velmora::host
