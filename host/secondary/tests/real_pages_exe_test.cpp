// The shipped UI program inside the real velmora.exe: a portable copy of the installed layout
// (data\app.so and its assets), whose guide, about and preference windows and panel must start and
// draw their pages on the screen, and whose panel shows a text another program copied as a card.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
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

constexpr UINT kActivation = WM_APP + 2;
constexpr WPARAM kTrayPreference = 401;
constexpr WPARAM kTrayAbout = 402;
constexpr WPARAM kTrayExit = 410;

using test::CopyOptions;
using test::RunningVelmora;
using test::Ui;
using test::VelmoraCopy;

// What the window shows on the screen: its client area, cut to the window's region when it has
// one (the panel shows only a strip of itself).
probe::Screenshot shownBy(HWND window) {
  return probe::captureScreen(probe::shownArea(window));
}

// The picture's most common colour and the share of the pixels it takes.
struct Background {
  uint32_t color = 0;
  double share = 1;
};
Background backgroundOf(const probe::Screenshot& s) {
  std::unordered_map<uint32_t, int> counts;
  Background found;
  int most = 0;
  for (uint32_t p : s.pixels) {
    if (++counts[p] > most) {
      most = counts[p];
      found.color = p;
    }
  }
  if (!s.pixels.empty()) found.share = static_cast<double>(most) / s.pixels.size();
  return found;
}

bool isLight(uint32_t p) {
  return ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
}

// Pixels of dark text on the light theme.
int darkPixels(const probe::Screenshot& s) {
  return s.count([](uint32_t p) {
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
  });
}

// A page drew: a light background that is not all there is, with some text on it. A window that
// paints only its background fails, and so does one the system has not painted yet (black), whole
// or in part. Counts, not shares, of what is drawn: the panel is as wide as the screen, and its
// few words are a smaller share of a wider screen.
bool drewPage(const probe::Screenshot& s) {
  const Background background = backgroundOf(s);
  const auto drawn = static_cast<double>(s.pixels.size()) * (1 - background.share);
  const int dark = darkPixels(s);
  return s.width >= 200 && s.height >= 100 && isLight(background.color) && drawn >= 1000 &&
         dark >= 100 && dark < static_cast<int>(s.pixels.size() / 10);
}

// Waits for the window to show a drawn page, saves the last picture as test-output\<name> and
// answers it.
probe::Screenshot waitForPage(HWND window, const std::string& name) {
  probe::Screenshot shot;
  const bool drew = pumpUntil(
      [&] {
        shot = shownBy(window);
        return IsWindowVisible(window) && drewPage(shot);
      },
      15s);
  probe::savePng(shot, name);
  const Background background = backgroundOf(shot);
  EXPECT_TRUE(drew) << name << ": " << shot.width << "x" << shot.height << ", background "
                    << std::hex << background.color << std::dec << " on " << background.share
                    << ", dark pixels " << darkPixels(shot);
  return shot;
}

// Share of the pixels of the area both pictures cover that differ between them.
double differingShare(const probe::Screenshot& a, const probe::Screenshot& b) {
  const int width = std::min(a.width, b.width), height = std::min(a.height, b.height);
  int differ = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) differ += !probe::similar(a.at(x, y), b.at(x, y));
  }
  return width * height == 0 ? 0 : static_cast<double>(differ) / (width * height);
}

// The contents of the cards the database lists, newest first.
std::vector<std::string> storedCards(const std::string& database) {
  std::vector<std::string> cards;
  const uint64_t db = open_database(database.c_str());
  if (db == 0) return cards;
  list_card(db, nullptr, 0, 0, &cards, [](const CardRecord* r, uint32_t n, uint32_t, void* c) {
    auto* out = static_cast<std::vector<std::string>*>(c);
    for (uint32_t i = 0; i < n; ++i) out->push_back(r[i].content != nullptr ? r[i].content : "");
  });
  close_database(db);
  return cards;
}

TEST(RealPagesExeTest, TheFirstRunGuideDrawsItsPage) {
  // A portable copy of the installed program with an empty user.data beside it.
  VelmoraCopy app(CopyOptions{.ui = Ui::kShipped, .pastFirstRun = false});
  RunningVelmora process(app.exe());
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);
  const HWND guide = process.newSecondary({});
  ASSERT_NE(guide, nullptr) << "no guide on the first run";
  waitForPage(guide, "real_guide.png");
  EXPECT_FALSE(IsWindowVisible(primary)) << "the panel waits for the guide";

  PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
  EXPECT_EQ(process.wait(), 0u);
}

TEST(RealPagesExeTest, AboutPreferenceAndThePanelDrawTheirPages) {
  // Not the first run: the guide stays away.
  VelmoraCopy app(CopyOptions{.ui = Ui::kShipped});
  RunningVelmora process(app.exe());
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);

  PostMessageW(primary, WM_COMMAND, kTrayAbout, 0);
  const HWND about = process.newSecondary({});
  ASSERT_NE(about, nullptr);
  const probe::Screenshot aboutShot = waitForPage(about, "real_about.png");
  // Each window is closed before the next picture, which then shows nothing of it.
  auto close = [&](HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return pumpUntil([&] { return !IsWindow(window); }, 10s);
  };
  ASSERT_TRUE(close(about));
  PostMessageW(primary, WM_COMMAND, kTrayPreference, 0);
  const HWND preference = process.newSecondary({});
  ASSERT_NE(preference, nullptr);
  const probe::Screenshot preferenceShot = waitForPage(preference, "real_preference.png");
  EXPECT_GT(differingShare(aboutShot, preferenceShot), 0.05) << "both windows show one page";
  ASSERT_TRUE(close(preference));
  PostMessageW(primary, kActivation, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }, 10s));
  waitForPage(primary, "real_panel.png");

  PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
  EXPECT_EQ(process.wait(), 0u);
}

TEST(RealPagesExeTest, TextCopiedByAnotherProgramShowsAsACardOnThePanel) {
  VelmoraCopy app(CopyOptions{.ui = Ui::kShipped});
  RunningVelmora process(app.exe());
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);
  // Shown as soon as the panel exists, which may be before its UI listens to the window's events.
  PostMessageW(primary, kActivation, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }, 10s));
  const probe::Screenshot empty = waitForPage(primary, "real_panel_empty.png");

  const std::string copied = "Velmora copied lantern harbour text";
  {
    // Another program comes to the front, which sends the panel away, and copies a text.
    probe::OtherProgram other;
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) == FALSE; }, 10s));
    ASSERT_TRUE(other.copy(utf8ToUtf16(copied)));
    EXPECT_TRUE(pumpUntil([&] { return storedCards(app.database()) == std::vector{copied}; }, 10s))
        << "the copy was not stored";
  }
  PostMessageW(primary, kActivation, 0, 0);
  // The card: more text than "No content" on a picture that differs clearly from the empty one
  // and holds still (the panel has slid in).
  probe::Screenshot shot, before;
  const bool drew = pumpUntil(
      [&] {
        before = std::exchange(shot, shownBy(primary));
        return IsWindowVisible(primary) && drewPage(shot) &&
               darkPixels(shot) > darkPixels(empty) + 300 && differingShare(empty, shot) > 0.02 &&
               differingShare(before, shot) == 0;
      },
      15s);
  probe::savePng(shot, "real_panel_card.png");
  EXPECT_TRUE(drew) << "dark pixels " << darkPixels(shot) << " against " << darkPixels(empty)
                    << " empty, differing " << differingShare(empty, shot);

  PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
  EXPECT_EQ(process.wait(), 0u);
}

}  // namespace
}  // namespace velmora::host
