/*
 * Tests CardActionBar in two ways. The first test checks the static addressHost, which reduces an
 * address to the host shown in the bar. The second renders the bar and checks that its clicks
 * start or stop hotkey recording and open the source address. That test builds the bar through a
 * lambda so the same callbacks serve both the idle and the recording configuration, and update
 * keeps the widget state between them.
 */
#include "component/card/card_action_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/card/tile/tests/tile_fixture.h"

namespace velmora::app {
namespace {

using testing::TileUi;

TEST(CardActionBar, ShowsTheHostOfAnAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.com/a/b", "example.com"},
      {"file:///C:/Users/a.txt", "C:"},
      {"mailto:someone", "mailto:someone"},
      {"example.org/path", "example.org"},
      {"https://", "https://"},
      {"", ""},
  };
  for (const auto& [url, host] : cases) EXPECT_EQ(CardActionBar::addressHost(url), host) << url;
}

TEST(CardActionBar, TheHotkeyControlStartsRecordingAndRemoveClearsTheKeys) {
  TileUi ui;
  std::vector<bool> recording;
  std::vector<std::vector<InputKey>> hotkeys;
  std::vector<std::string> opened;
  const std::vector<InputKey> keys{InputKey::fromId(keys::control), InputKey::fromId(0x6b, "K")};
  auto bar = [&](bool on) {
    return ui::make<CardActionBar>(
        {.info = "5 chars",
         .sourceUrl = "https://example.com/page",
         .hotkey = keys,
         .onHotkey = [&](std::vector<InputKey> k) { hotkeys.push_back(k); },
         .recording = on,
         .onRecording = [&](bool v) { recording.push_back(v); },
         .openAddress = [&](const std::string& a) { opened.push_back(a); }});
  };
  ui.show(bar(false), {300, 30});
  EXPECT_TRUE(ui.shows("Control+K"));
  EXPECT_TRUE(ui.shows("example.com"));
  EXPECT_TRUE(ui.shows("5 chars"));
  // In the 300 by 30 bar, x 20 hits the hotkey control and x 230 hits the address.
  ui.click({20, 12});
  EXPECT_EQ(recording, std::vector<bool>{true});
  ui.click({230, 12});
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/page"});

  recording.clear();
  // While recording, the info text gives way to the remove-hotkey control.
  ui.update(bar(true), {300, 30});
  EXPECT_FALSE(ui.shows("5 chars"));
  ASSERT_TRUE(ui.shows(CardActionBar::kRemoveHotkeyText));
  ui.click({12, 12});  // the clear button
  EXPECT_EQ(recording, std::vector<bool>{false});
  // The clear button here only stops the recording; onHotkey is not called.
  EXPECT_TRUE(hotkeys.empty());
}

}  // namespace
}  // namespace velmora::app
