/*
 * Tests the reset helpers in WindowSettingExt against a fake host. Each test calls a reset, pumps
 * the fake messenger so the fetch and any write complete, then checks three things: the value the
 * reset returned, the sections the host now stores, and how many set calls went out. hostRead
 * parses stored hotkey texts the way the host does, so the defaults are checked by what they mean
 * rather than by their exact text. The last test calls SettingExt::applyHotkeyDefault directly on
 * a map, with no host involved.
 */
#include "fragment/preference/setting_ext.h"

#include <gtest/gtest.h>

#include <map>

#include "channel/testing/fake_host_messenger.h"
#include "ext/key_ext.h"
#include "ext/utf8_text.h"

namespace velmora::app {
namespace {

using testing::FakeHostMessenger;

// The host's reading of a hotkey text: the labels before the last "/" of each ", "-separated
// piece, through its key-name table (the names the defaults use) or a one-character fallback;
// modifiers give flags, the first other code is the key.
struct HostHotkey {
  // Modifier bits: Alt gives 1, Control 2, Shift 4 and Meta 8.
  unsigned flags = 0;
  // Code of the first non-modifier label, or 0 when the text has none.
  int key = 0;
  // Defaulted so that EXPECT_EQ can compare two readings and print the mismatch.
  friend bool operator==(const HostHotkey&, const HostHotkey&) = default;
};

// Only the label before the slash is read; the number after it is ignored. For example, "Alt/x,
// V/118" maps Alt to 18, which sets flag 1, and maps "V" through the one-character fallback to key
// 86, giving {1, 86}.
HostHotkey hostRead(const std::string& text) {
  static const std::map<std::string, int> kNames = {{"Control", 17}, {"Shift", 16}, {"Alt", 18},
                                                    {"Meta", 91},    {"`", 192},    {"Space", 32}};
  HostHotkey out;
  // An empty text reads as no hotkey, {0, 0}.
  if (text.empty()) return out;
  for (std::string_view piece : splitText(text, ", ")) {
    piece = trimText(piece);
    // The last slash is used, so a label that itself contains "/" stays whole.
    const size_t slash = piece.rfind('/');
    // Pieces without a slash are skipped rather than read as bare labels.
    if (slash == std::string_view::npos) continue;
    const std::string label(trimText(piece.substr(0, slash)));
    int code = 0;
    if (auto it = kNames.find(label); it != kNames.end()) {
      code = it->second;
    } else if (label.size() == 1) {
      // The byte value of the single character becomes the code, so "Q" reads as 81.
      code = static_cast<unsigned char>(label[0]);
    } else {
      // Multi-character labels that are not in the table contribute nothing.
      continue;
    }
    if (code == 16) {
      out.flags |= 4;
    } else if (code == 17) {
      out.flags |= 2;
    } else if (code == 18) {
      out.flags |= 1;
    } else if (code == 91) {
      out.flags |= 8;
    } else if (out.key == 0) {
      out.key = code;
    }
  }
  return out;
}

class SettingExtTest : public ::testing::Test {
 protected:
  // Counts window calls to the fake host with this method name; the bool comparison adds 0 or 1
  // each time.
  size_t sends(const std::string& method) {
    size_t n = 0;
    for (const auto& c : host.windowCalls()) n += c.method == method;
    return n;
  }

  FakeHostMessenger host;
  WindowChannels channels{host};
  WindowManager wm{channels};
};

TEST_F(SettingExtTest, EveryDefaultHotkeyReadsBackOnTheHost) {
  auto done = WindowSettingExt::resetHotkeySetting(wm);
  // The fake host answers only when pumped, so until this call the reset's result is still
  // pending.
  host.pump();
  ASSERT_TRUE(done.value());
  const auto& hotkey = host.sections["hotkey"];
  // Flags follow hostRead's bits: 2 is Control, 3 is Control and Alt, and 5 is Shift and Alt. For
  // example, open_close is Control plus the key named "`" (192).
  const std::map<std::string, HostHotkey> expected = {
      {"open_close", {2, 192}},    {"quick_search", {3, 192}}, {"next_tag", {2, 'Q'}},
      {"prev_tag", {3, 'Q'}},      {"next_sub_tag", {2, 'A'}}, {"prev_sub_tag", {3, 'A'}},
      {"paste_as_text", {5, 'V'}},
  };
  for (const auto& [key, want] : expected) {
    ASSERT_TRUE(hotkey.count(key)) << key;
    EXPECT_EQ(hostRead(hotkey.at(key)), want) << key << ": " << hotkey.at(key);
  }
  for (int p = 1; p <= 9; ++p) {
    const std::string key = pastePositionKey(p);
    ASSERT_TRUE(hotkey.count(key)) << key;
    // Each paste position is Shift and Alt plus its digit; for p = 3 the expected value is {5,
    // 51}.
    EXPECT_EQ(hostRead(hotkey.at(key)), (HostHotkey{5, '0' + p})) << hotkey.at(key);
    // Stored with the key ids in descending order, read back by the UI as the same keys.
    const auto keysBack = KeyParaseExt::asInputKeys(hotkey.at(key));
    EXPECT_EQ(KeyListExt::asTextLine(keysBack), hotkey.at(key));
  }
  // Sixteen entries: the seven named hotkeys plus the nine paste positions, and nothing else.
  EXPECT_EQ(hotkey.size(), 16u);
}

TEST_F(SettingExtTest, HotkeyResetFillsOnlyMissingKeysUnlessForced) {
  // A key whose text is empty counts as missing, while a user's non-empty text counts as set.
  host.sections["hotkey"] = {{"open_close", "F1/4294967808"}, {"next_tag", ""}};
  auto filled = WindowSettingExt::resetHotkeySetting(wm);
  host.pump();
  ASSERT_TRUE(filled.value());
  EXPECT_EQ(filled.value()->at("open_close"), "F1/4294967808");  // the user's choice stays
  EXPECT_FALSE(filled.value()->at("next_tag").empty());          // an empty text is filled
  // Filling the one gap costs exactly one write to the host.
  EXPECT_EQ(sends("setHotkeyPreference"), 1u);

  // Everything set: nothing written, nothing sent, the section comes back as it was.
  const auto before = host.sections["hotkey"];
  // Once every key is set and the reset is not forced, it changes nothing and sends nothing.
  auto untouched = WindowSettingExt::resetHotkeySetting(wm);
  host.pump();
  EXPECT_EQ(*untouched.value(), before);
  EXPECT_EQ(sends("setHotkeyPreference"), 1u);

  // Forcing the reset replaces even the user's own choice and sends a second write.
  auto forced = WindowSettingExt::resetHotkeySetting(wm, {.force = true});
  host.pump();
  EXPECT_NE(forced.value()->at("open_close"), "F1/4294967808");
  EXPECT_EQ(host.sections["hotkey"].at("open_close"), forced.value()->at("open_close"));
  EXPECT_EQ(sends("setHotkeyPreference"), 2u);

  host.sections["hotkey"] = {};
  // With saving off, the reset returns all sixteen defaults but leaves the host's empty section
  // alone and sends nothing.
  auto unsaved = WindowSettingExt::resetHotkeySetting(wm, {.saveIfChanged = false});
  host.pump();
  EXPECT_EQ(unsaved.value()->size(), 16u);
  EXPECT_TRUE(host.sections["hotkey"].empty());
  EXPECT_EQ(sends("setHotkeyPreference"), 2u);
}

TEST_F(SettingExtTest, SystemAndSyncResetsAlwaysWriteAndSend) {
  host.sections["system"] = {{"enable_sound", "false"},
                             {"auto_start", "false"},
                             {"paste_plain_text", "true"},
                             {"clean_card_duration", "7"}};
  host.answer("getSyncPreference", codec::Value());  // no section: works on an empty one
  auto system = WindowSettingExt::resetSystemSetting(wm);
  auto sync = WindowSettingExt::resetSyncSetting(wm);
  host.pump();
  EXPECT_EQ(*system.value(), true);
  EXPECT_EQ(*sync.value(), true);
  // enable_sound and auto_start are set back to true, the two missing keys are added, and
  // paste_plain_text and clean_card_duration keep their stored values.
  EXPECT_EQ(host.sections["system"], (PreferenceMap{{"enable_sound", "true"},
                                                    {"auto_start", "true"},
                                                    {"move_after_paste", "true"},
                                                    {"enable_status_icon", "true"},
                                                    {"paste_plain_text", "true"},
                                                    {"clean_card_duration", "7"}}));
  EXPECT_EQ(host.sections["sync"], (PreferenceMap{{"sync_on_launch", "true"},
                                                  {"enable_sync_duration", "true"},
                                                  {"sync_duration", "5.min"}}));
}

TEST_F(SettingExtTest, AFailedFetchFailsTheResetAndSendsNothing) {
  // Both fetches fail, so neither reset has a section to build on.
  host.answerError("getHotkeyPreference", "UNAVAILABLE", "getHotkeyPreference");
  host.answerError("getSystemPreference", "UNAVAILABLE", "getSystemPreference");
  auto hotkey = WindowSettingExt::resetHotkeySetting(wm, {.force = true});
  auto system = WindowSettingExt::resetSystemSetting(wm);
  host.pump();
  ASSERT_TRUE(hotkey.error());
  // The host's error code reaches the caller unchanged.
  EXPECT_EQ(hotkey.error()->code, "UNAVAILABLE");
  ASSERT_TRUE(system.error());
  // A reset whose fetch failed never sends a set call.
  EXPECT_EQ(sends("setHotkeyPreference") + sends("setSystemPreference"), 0u);
}

TEST(SettingExt, ApplyHotkeyDefaultSortsAndRespectsExistingTexts) {
  PreferenceMap section = {{"paste_position_3", "X/120"}};
  // V is listed before Alt on purpose, so the stored order shows the sorting.
  std::vector<InputKey> keys = {InputKey::fromId(keys::keyV), InputKey::fromId(keys::alt)};
  // When not forced, an existing text is kept and the call reports no change.
  EXPECT_FALSE(
      SettingExt::applyHotkeyDefault(section, HotkeyPreferenceKeys::pastePosition, keys, false, 3));
  EXPECT_TRUE(
      SettingExt::applyHotkeyDefault(section, HotkeyPreferenceKeys::pastePosition, keys, true, 3));
  // The forced write stores Alt ahead of V, and each label carries its key id after the slash.
  EXPECT_EQ(section.at("paste_position_3"), "Alt/" + std::to_string(keys::alt) + ", V/118");
}

}  // namespace
}  // namespace velmora::app
