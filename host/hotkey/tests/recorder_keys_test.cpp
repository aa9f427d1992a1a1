// Every key the hotkey recorder can store is read back by the host as the same key. The whole
// chain of the real program: the engine turns a virtual key into the platform table's key, the
// toolkit and the UI program make it the stored key with its label, and the host parses the
// stored text into the virtual-key code it registers (with the layout's key for a character),
// which must stand for the very same key.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "component/access_key_input_keys.h"
#include "ext/key_ext.h"
#include "hotkey/hotkey_text.h"
#include "hotkey/layout_key.h"
#include "key_codes.h"
#include "ui/services/keyboard_key.h"

namespace velmora::host {
namespace {

// The key the recorder stores for a virtual key (left and right modifiers made one).
app::InputKey recordedKey(UINT vk) {
  const uint64_t platform = engine::render::logicalKey(vk, 0, false);
  return app::KeyExt::unikey(app::inputKeyOf(ui::from_platform_key(platform)));
}

TEST(RecorderKeys, EveryStorableKeyIsReadBackAsTheSameKey) {
  const app::InputKey control = recordedKey(VK_CONTROL);
  std::vector<std::string> wrong;
  int storable = 0;
  for (UINT vk = 1; vk < 255; ++vk) {
    const app::InputKey key = recordedKey(vk);
    // The recorder stores a key alone, or with a modifier when it types a character.
    if (!app::isValidHotkey({key}) && !app::isValidHotkey({control, key})) continue;
    ++storable;
    const std::string text = app::KeyExt::saveValue(key);
    const std::vector<uint32_t> codes = parseHotkeyText(text, &layoutKeyOfCharacter);
    if (codes.size() != 1 || codes[0] > 254 || recordedKey(codes[0]).keyId != key.keyId) {
      wrong.push_back(text + " (virtual key " + std::to_string(vk) + ") reads back as " +
                      (codes.empty() ? std::string("nothing") : std::to_string(codes[0])));
    }
  }
  // Letters, digits, punctuation, F1 to F24, the named keys and the modifiers at the least.
  EXPECT_GT(storable, 26 + 10 + 24 + 20);
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::string all;
    for (const std::string& line : wrong) all += "\n  " + line;
    return all;
  }();
}

TEST(RecorderKeys, PrintScreenAndTheEqualSignKeyAreTheirOwnKeys) {
  EXPECT_EQ(parseHotkeyText(app::KeyExt::saveValue(recordedKey(VK_SNAPSHOT))),
            std::vector<uint32_t>{VK_SNAPSHOT});
  EXPECT_EQ(parseHotkeyText(app::KeyExt::saveValue(recordedKey(VK_OEM_PLUS))),
            std::vector<uint32_t>{VK_OEM_PLUS});
}

}  // namespace
}  // namespace velmora::host
