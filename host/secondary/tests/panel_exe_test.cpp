// The shipped panel inside the real velmora.exe, driven as a user drives it: the quick-search
// hotkey opens the panel with its search field ready for typing, typed letters narrow the strip,
// Escape hides the panel, the card menu moves a card to a tag, a tapped file: link opens
// nothing, and wheeling far along the strip shows drawn tiles of the pages loaded on the way.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/text_util.h"
#include "desktop_helpers.h"
#include "probe_fixture.h"
#include "running_velmora.h"
#include "velmora/common.h"
#include "view_capture.h"

namespace velmora::host {
namespace {

using namespace std::chrono_literals;
using probe::pumpUntil;

using test::CopyOptions;
using test::RunningVelmora;
using test::Ui;
using test::VelmoraCopy;

constexpr UINT kActivation = WM_APP + 2;

// The cards and the tag stored before the program starts.
struct Seed {
  std::vector<std::string> cards;  // oldest first
  std::string tag;
};

Seed seed(const std::string& database, const std::vector<std::string>& texts) {
  Seed out;
  const uint64_t db = open_database(database.c_str());
  EXPECT_NE(db, 0u);
  for (const std::string& text : texts) {
    std::string id;
    insert_card(db, text.c_str(), "text/plain", nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, &id,
                [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; });
    out.cards.push_back(id);
  }
  insert_tag(db, "work", nullptr, 0xFF336699, nullptr, nullptr, nullptr, &out.tag,
             [](const TagRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; });
  close_database(db);
  return out;
}

std::vector<std::string> tagsOf(const std::string& database, const std::string& card) {
  std::vector<std::string> tags;
  const uint64_t db = open_database(database.c_str());
  list_card_tag(db, card.c_str(), &tags, [](const TagRecord* r, uint32_t n, uint32_t, void* c) {
    for (uint32_t i = 0; i < n; ++i) static_cast<std::vector<std::string>*>(c)->push_back(r[i].id);
  });
  close_database(db);
  return tags;
}

int darkPixels(const probe::Screenshot& s) {
  return s.count([](uint32_t p) {
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
  });
}

// A drawn page: mostly the light theme's background, not the black of a window not painted yet.
bool drawn(const probe::Screenshot& s) {
  const int light = s.count([](uint32_t p) {
    return ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
  });
  return !s.pixels.empty() && light * 2 > static_cast<int>(s.pixels.size());
}

bool samePicture(const probe::Screenshot& a, const probe::Screenshot& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return false;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    if (!probe::similar(a.pixels[i], b.pixels[i])) return false;
  }
  return true;
}

// Waits until the shown panel holds still (no slide, no caret blink within a few frames) with
// `ready` true of the picture; saves it as test-output\<name>.
probe::Screenshot settledShot(HWND panel, const std::string& name,
                              const std::function<bool(const probe::Screenshot&)>& ready) {
  probe::Screenshot shot, before;
  const bool ok = pumpUntil(
      [&] {
        before = std::exchange(shot, probe::captureScreen(probe::shownArea(panel)));
        return IsWindowVisible(panel) && samePicture(before, shot) && drawn(shot) && ready(shot);
      },
      15s);
  probe::savePng(shot, name);
  EXPECT_TRUE(ok) << name << ": dark pixels " << darkPixels(shot);
  return shot;
}

void typeText(const std::string& letters) {
  for (char c : letters) {
    probe::pressKeys({static_cast<WORD>(std::toupper(static_cast<unsigned char>(c)))});
    pumpUntil([] { return false; }, 60ms);
  }
}

void press(std::vector<WORD> keys) {
  probe::pressKeys(keys);
  pumpUntil([] { return false; }, 150ms);
}

void rightClick(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

void leftClick(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

// A long text, so that a card on the strip shows many dark pixels.
std::string paragraph(const std::string& word) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += word + " harbour lantern meadow copper ";
  return text;
}

TEST(PanelExeTest, QuickSearchOpensTheFieldTypingNarrowsAndEscapeHides) {
  VelmoraCopy app(CopyOptions{.ui = Ui::kShipped});
  seed(app.database(), {paragraph("walnut"), paragraph("quince"), "kiwi on its own"});
  // The quick-search hotkey as the hotkey page stores it: Control+Alt+backquote.
  app.writeSettings("[hotkey]\r\nquick_search=`/192, Alt/18, Control/17\r\n");
  RunningVelmora process(app.exe());
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);
  ASSERT_FALSE(IsWindowVisible(primary));
  // Time for the UI program to start and listen to the window's events; the panel page itself
  // is built only when the panel is first shown.
  pumpUntil([] { return false; }, 5s);

  // The default quick-search hotkey, Control+Alt+backquote, on the hidden panel: the first show,
  // before the panel page exists.
  press({VK_CONTROL, VK_MENU, VK_OEM_3});
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }, 10s));
  const probe::Screenshot all = settledShot(primary, "panel_quick_search.png", [](const auto& s) {
    return darkPixels(s) > 1500;  // the three cards' texts
  });

  // Typed at once, without a click: the field has the focus.
  typeText("kiwi");
  const probe::Screenshot narrowed = settledShot(primary, "panel_keyword.png", [&](const auto& s) {
    return darkPixels(s) < darkPixels(all) * 2 / 3;
  });
  EXPECT_LT(darkPixels(narrowed), darkPixels(all) * 2 / 3)
      << "the strip did not narrow to the one kiwi card";

  // The first Escape leaves the field, the second hides the panel through the handshake.
  press({VK_ESCAPE});
  EXPECT_TRUE(IsWindowVisible(primary));
  press({VK_ESCAPE});
  EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) == FALSE; }, 10s))
      << "Escape left the panel shown";

  EXPECT_EQ(process.exitThroughTray(), 0u);
}

TEST(PanelExeTest, TheCardMenuMovesACardToATagAndAFileLinkOpensNothing) {
  VelmoraCopy app(CopyOptions{.ui = Ui::kShipped});
  // A script that leaves a mark when anything runs it.
  const std::string mark = app.file("opened.txt");
  const std::string script = app.file("mark.bat");
  probe::writeFile(script, "@echo opened> \"" + mark + "\"\r\n");
  std::string url = "file:///" + script;
  for (char& c : url) {
    if (c == '\\') c = '/';
  }
  const Seed seeded = seed(app.database(), {url, "plum card for the work tag"});
  RunningVelmora process(app.exe());
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);
  PostMessageW(primary, kActivation, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }, 10s));
  const probe::Screenshot shot =
      settledShot(primary, "panel_cards.png", [](const auto& s) { return darkPixels(s) > 300; });
  const RECT area = probe::shownArea(primary);

  // The newest card (the plum one) is the first tile: the strip stands centred, so its place is
  // found by the leftmost pixel of the tiles' coloured headers, below the 56 pixel app bar.
  int tileLeft = -1;
  for (int x = 0; x < shot.width && tileLeft < 0; ++x) {
    const uint32_t p = shot.at(x, 70);
    if ((p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x90) tileLeft = x;
  }
  ASSERT_GE(tileLeft, 0) << "no tile drawn";
  rightClick({area.left + tileLeft + 60, area.top + 150});
  pumpUntil([] { return false; }, 700ms);
  // Quick preview, paste, paste as text, copy, then the set-tag submenu; its first root tag,
  // and in it that tag itself.
  for (int i = 0; i < 5; ++i) press({VK_DOWN});
  press({VK_RIGHT});
  press({VK_RIGHT});
  press({VK_RETURN});
  EXPECT_TRUE(pumpUntil(
      [&] { return tagsOf(app.database(), seeded.cards[1]) == std::vector{seeded.tag}; }, 10s))
      << "the plum card did not get the tag";
  EXPECT_TRUE(tagsOf(app.database(), seeded.cards[0]).empty());

  // The link of the second tile is drawn blue; a tap on it must not run what it points to.
  const probe::Screenshot now =
      settledShot(primary, "panel_tagged.png", [](const auto& s) { return darkPixels(s) > 300; });
  // Its first blue pixel, below the app bar: the start of the link's first line.
  int linkX = -1, linkY = -1, blue = 0;
  for (int y = 56; y < now.height; ++y) {
    for (int x = 0; x < now.width; ++x) {
      if (!probe::similar(now.at(x, y), 0xFF448AFF, 24)) continue;
      if (blue++ == 0) linkX = x + 4, linkY = y + 3;
    }
  }
  ASSERT_GT(blue, 20) << "no link drawn";
  leftClick({area.left + linkX, area.top + linkY});
  pumpUntil([] { return false; }, 4s);
  EXPECT_FALSE(std::filesystem::exists(utf8ToUtf16(mark))) << "the file: link was opened";

  EXPECT_EQ(process.exitThroughTray(), 0u);
}

// Wheel turns over the strip, sent as a mouse sends them: each of `notches` notches down.
void turnWheel(POINT at, int notches) {
  SetCursorPos(at.x, at.y);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_WHEEL;
  input.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA * notches);
  SendInput(1, &input, sizeof(INPUT));
}

TEST(PanelExeTest, WheelingFarAlongTheStripShowsDrawnTilesOfLaterPages) {
  VelmoraCopy app(CopyOptions{.ui = Ui::kShipped});
  std::vector<std::string> texts;
  for (int i = 0; i < 120; ++i) texts.push_back(paragraph("card" + std::to_string(i)));
  seed(app.database(), texts);
  RunningVelmora process(app.exe());
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);
  PostMessageW(primary, kActivation, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }, 10s));
  const probe::Screenshot first = settledShot(primary, "panel_strip_start.png",
                                              [](const auto& s) { return darkPixels(s) > 1500; });
  const RECT area = probe::shownArea(primary);
  const POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};

  // Far past the first page of 20 tiles: the pages after it arrive while the strip moves, and
  // the tiles that come into view must be built and drawn, not left as empty places.
  for (int i = 0; i < 60; ++i) {
    turnWheel(middle, 5);
    pumpUntil([] { return false; }, 50ms);
  }
  const probe::Screenshot later = settledShot(primary, "panel_strip_far.png",
                                              [](const auto& s) { return darkPixels(s) > 1500; });
  EXPECT_FALSE(samePicture(first, later)) << "the wheel did not move the strip";
  EXPECT_GT(darkPixels(later), darkPixels(first) / 2) << "the tiles in view are not drawn";

  EXPECT_EQ(process.exitThroughTray(), 0u);
}

}  // namespace
}  // namespace velmora::host
