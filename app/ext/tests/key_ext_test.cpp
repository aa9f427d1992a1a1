/*
 * Exercises the key helpers from end to end: a key's saved form and labels, sorting and joining
 * key lists, parsing the saved text line back into keys, turning stored hotkey texts into
 * combination strings, and the preference key texts and sync methods.
 */
#include "ext/key_ext.h"

#include <gtest/gtest.h>

#include "ext/hotkey_parse_ext.h"

namespace velmora::app {
namespace {

InputKey key(int64_t id) {
  return InputKey::fromId(id);
}

// The saved form is the label, a slash and the numeric id; unikey folds the right Alt onto Alt and
// leaves a plain letter unchanged.
TEST(KeyExt, SaveValueAndDisplayName) {
  EXPECT_EQ(KeyExt::saveValue(key(keys::space)), "Space/32");
  EXPECT_EQ(KeyExt::saveValue(key(keys::keyQ)), "Q/113");
  EXPECT_EQ(KeyExt::saveValue(key(keys::control)), "Control/" + std::to_string(keys::control));
  EXPECT_EQ(KeyExt::displayName(key(keys::backquote)), "`");
  EXPECT_EQ(KeyExt::unikey(key(keys::altRight)), key(keys::alt));
  EXPECT_EQ(KeyExt::unikey(key(keys::keyA)), key(keys::keyA));
}

TEST(KeyListExt, TextsOfKeyLists) {
  std::vector<InputKey> keysList = {key(keys::keyV), key(keys::alt), key(keys::shift)};
  // In the default order Alt comes first; passing false reverses the order and puts V first.
  KeyListExt::sortByKeyId(keysList);
  EXPECT_EQ(keysList.front(), key(keys::alt));
  const std::string alt = std::to_string(keys::alt), shift = std::to_string(keys::shift);
  EXPECT_EQ(KeyListExt::asTextLine(keysList), "Alt/" + alt + ", Shift/" + shift + ", V/118");
  EXPECT_EQ(KeyListExt::displayName(keysList), "Alt + Shift + V");
  EXPECT_EQ(KeyListExt::shortDisplayName(keysList), "Alt+Shift+V");
  KeyListExt::sortByKeyId(keysList, false);
  EXPECT_EQ(keysList.front(), key(keys::keyV));

  // An empty list joins to an empty line but has no display name at all.
  EXPECT_EQ(KeyListExt::asTextLine({}), "");
  EXPECT_EQ(KeyListExt::displayName({}), std::nullopt);
  EXPECT_EQ(KeyListExt::shortDisplayName({}), std::nullopt);
}

// The id is read after the last slash, so labels that are themselves a slash or a comma still
// parse; an unreadable id becomes 0, and a blank text gives no keys.
TEST(KeyParaseExt, ReadsKeyIdsAfterTheLastSlash) {
  struct Case {
    std::string text;
    std::vector<int64_t> ids;  // descending
  };
  const Case cases[] = {
      {"   ", {}},
      {"", {}},
      {"113", {113}},
      {"nope", {0}},
      {"Q/113, Control/" + std::to_string(keys::control), {keys::control, 113}},
      {"//47, Alt/" + std::to_string(keys::alt), {keys::alt, 47}},  // the slash key
      {",/44, Shift/" + std::to_string(keys::shift), {keys::shift, 44}},
      {" Q/113 ,  A/x ", {113, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int64_t> ids;
    for (const InputKey& k : KeyParaseExt::asInputKeys(c.text)) ids.push_back(k.keyId);
    EXPECT_EQ(ids, c.ids) << c.text;
  }
  // Known ids take their own labels; unknown ones keep the stored label.
  const auto parsed = KeyParaseExt::asInputKeys("Space/32, Mystery/999999999999");
  // Parsed keys come out by descending id, so the larger unknown id is at index 0, and 32 takes
  // its own label, a space, instead of the stored Space.
  EXPECT_EQ(parsed[0].keyLabel, "Mystery");
  EXPECT_EQ(parsed[1].keyLabel, " ");
}

TEST(KeyParaseExt, RoundTripsTheTextLine) {
  std::vector<InputKey> k = {key(keys::control), key(keys::comma), key(keys::slash),
                             key(keys::space), key(keys::f1 + 11)};
  // The default sort order is the same order asInputKeys returns, so writing the text line and
  // parsing it gives back an equal list.
  KeyListExt::sortByKeyId(k);
  EXPECT_EQ(KeyParaseExt::asInputKeys(KeyListExt::asTextLine(k)), k);
}

TEST(HotkeyParseExt, MapsStoredTextsToAscendingCombinations) {
  const std::string ctrl = std::to_string(keys::control), alt = std::to_string(keys::alt);
  PreferenceMap section = {
      {"quick_search", "Control/" + ctrl + ", Alt/" + alt + ", `/96"},
      {"open_close", "`/96, Alt/" + alt + ", Control/" + ctrl},
      {"next_tag", "Q/x, Control/" + ctrl},
      {"prev_tag", "Control/" + ctrl + ", ,/44"},
      {"next_sub_tag", "A/97, B/bad, Control/" + ctrl},
  };
  HotkeyActionMap target;
  // Each call looks up the action's stored text in the section and, where that text yields a
  // combination, maps the ascending ids joined by commas to the action.
  HotkeyParseExt::applyHotkey(target, HotkeyPreferenceKeys::quickSearch, section);
  // The same keys in another order give the same combination string, so this entry replaces the
  // one quickSearch just wrote.
  HotkeyParseExt::applyHotkey(target, HotkeyPreferenceKeys::openClose, section);  // same keys
  HotkeyParseExt::applyHotkey(target, HotkeyPreferenceKeys::nextTag, section);    // no ids
  HotkeyParseExt::applyHotkey(target, HotkeyPreferenceKeys::prevTag, section);    // comma key
  HotkeyParseExt::applyHotkey(target, HotkeyPreferenceKeys::nextSubTag, section);
  HotkeyParseExt::applyHotkey(target, HotkeyPreferenceKeys::pasteAsText, section);  // absent
  // Only three entries remain: openClose took over quickSearch's combination, and the texts for
  // nextTag and pasteAsText add nothing.
  const HotkeyActionMap expected = {
      {"96," + ctrl + "," + alt, HotkeyPreferenceKeys::openClose},
      {"44," + ctrl, HotkeyPreferenceKeys::prevTag},
      {"97", HotkeyPreferenceKeys::nextSubTag},
  };
  EXPECT_EQ(target, expected);
}

TEST(PreferenceKeys, TextsAndSyncMethods) {
  // keyText gives the stored snake_case name; kHotkeyPreferenceKeys starts with openClose and
  // holds quickSearch at index 6.
  EXPECT_EQ(keyText(HotkeyPreferenceKeys::quickSearch), "quick_search");
  EXPECT_EQ(kHotkeyPreferenceKeys[0], HotkeyPreferenceKeys::openClose);
  EXPECT_EQ(kHotkeyPreferenceKeys[6], HotkeyPreferenceKeys::quickSearch);
  EXPECT_EQ(pastePositionKey(9), "paste_position_9");
  EXPECT_EQ(keyText(SystemPreferenceKeys::enableStatusIcon), "enable_status_icon");
  EXPECT_EQ(keyText(SyncPreferenceKeys::syncPassword), "sync_password");
  // Only a matching text gives a method: the upper-case WEBDAV and the empty text both map to
  // none, which counts as needing a server, while file does not.
  EXPECT_EQ(syncMethodFromText("ftp"), SyncMethod::ftp);
  EXPECT_EQ(syncMethodFromText("WEBDAV"), SyncMethod::none);
  EXPECT_EQ(syncMethodFromText(""), SyncMethod::none);
  EXPECT_TRUE(syncMethodNeedsServer(SyncMethod::none));
  EXPECT_FALSE(syncMethodNeedsServer(SyncMethod::file));
}

}  // namespace
}  // namespace velmora::app
