// The shipped UI program's secondary windows inside the real velmora.exe, driven as a user drives
// them: pointer clicks and key presses through SendInput, the card menu of the panel, another
// program that copies. What each window did is read back from the database and the settings
// file the program keeps, and each step leaves a picture in test-output.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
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
constexpr WPARAM kTrayCreateCards = 404;

// A portable copy of the installed program with the shipped UI, past its first run, and what
// it stores: the cards of its database and its settings file.
struct Installation {
  test::VelmoraCopy copy{test::CopyOptions{.ui = test::Ui::kShipped}};
  std::string exe = copy.exe();
  std::string database = copy.database();
  std::string settings = copy.data() + "\\settings.ini";

  // Stores a card before the program starts; answers its id.
  std::string insert(const std::string& content, const std::string& format,
                     const std::string& bytes = {}) {
    std::string id;
    const uint64_t db = open_database(database.c_str());
    EXPECT_NE(db, 0u);
    RawData raw{reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                static_cast<uint32_t>(bytes.size())};
    insert_card(db, content.c_str(), format.c_str(), bytes.empty() ? nullptr : &raw, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, &id,
                [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; });
    close_database(db);
    return id;
  }

  // The contents of the cards of one status (0: the listed ones, -3: the temporary ones).
  std::vector<std::string> cards(int32_t status = 0) const {
    std::vector<std::string> out;
    const uint64_t db = open_database(database.c_str());
    if (db == 0) return out;
    list_card_by_status(db, status, 0, 0, &out,
                        [](const CardRecord* r, uint32_t n, uint32_t, void* c) {
                          auto* found = static_cast<std::vector<std::string>*>(c);
                          for (uint32_t i = 0; i < n; ++i)
                            found->push_back(r[i].content != nullptr ? r[i].content : "");
                        });
    close_database(db);
    return out;
  }

  std::string setting(const wchar_t* section, const wchar_t* key) const {
    wchar_t value[256] = {};
    GetPrivateProfileStringW(section, key, L"(absent)", value, 256, utf8ToUtf16(settings).c_str());
    return utf16ToUtf8(value);
  }
};

// ---- the screen ----

RECT clientOnScreen(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

probe::Screenshot shownBy(HWND window) {
  return probe::captureScreen(probe::shownArea(window));
}

bool isDark(uint32_t p) {
  return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

// Share of the pixels of the area both pictures cover that differ between them.
double differingShare(const probe::Screenshot& a, const probe::Screenshot& b) {
  const int width = std::min(a.width, b.width), height = std::min(a.height, b.height);
  int differ = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) differ += !probe::similar(a.at(x, y), b.at(x, y));
  }
  return width * height == 0 ? 1 : static_cast<double>(differ) / (width * height);
}

bool isLight(uint32_t p) {
  return ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
}

// A drawn page of the light theme: mostly light, with some dark text on it. A window the system
// has not painted yet (black) is none.
bool drewPage(const probe::Screenshot& s, int darkAtLeast) {
  const int dark = s.count(isDark);
  return s.count(isLight) * 2 > static_cast<int>(s.pixels.size()) && dark >= darkAtLeast &&
         dark < static_cast<int>(s.pixels.size() / 10);
}

// Waits until the window shows a drawn page that holds still (animations ended), saves the
// picture as test-output\<name> and answers it.
probe::Screenshot settledPicture(HWND window, const std::string& name, int darkAtLeast = 100) {
  probe::Screenshot shot, before;
  const bool settled = pumpUntil(
      [&] {
        before = std::exchange(shot, shownBy(window));
        return IsWindowVisible(window) && drewPage(shot, darkAtLeast) &&
               before.width == shot.width && differingShare(before, shot) == 0;
      },
      15s);
  probe::savePng(shot, name);
  EXPECT_TRUE(settled) << name << ": " << shot.count(isDark) << " dark pixels";
  return shot;
}

// Waits until the window shows something else than `was`, then until it holds still.
probe::Screenshot changedPicture(HWND window, const probe::Screenshot& was, const std::string& name,
                                 int darkAtLeast = 100) {
  EXPECT_TRUE(pumpUntil([&] { return differingShare(was, shownBy(window)) > 0; }, 10s))
      << name << ": nothing changed";
  return settledPicture(window, name, darkAtLeast);
}

// The dark pixels' bounding box in screen coordinates: where the window's text is.
RECT darkArea(HWND window, const probe::Screenshot& shot) {
  const RECT area = clientOnScreen(window);
  RECT box{shot.width, shot.height, 0, 0};
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (!isDark(shot.at(x, y))) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  OffsetRect(&box, area.left, area.top);
  return box;
}

// ---- input ----

void moveTo(POINT at) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
  probe::pumpFor(50ms);
}

void click(POINT at, bool secondary = false) {
  moveTo(at);
  INPUT buttons[2] = {};
  for (INPUT& b : buttons) b.type = INPUT_MOUSE;
  buttons[0].mi.dwFlags = secondary ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  buttons[1].mi.dwFlags = secondary ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(1, &buttons[0], sizeof(INPUT));
  probe::pumpFor(60ms);
  SendInput(1, &buttons[1], sizeof(INPUT));
  probe::pumpFor(300ms);
}

// Types the text as the keyboard's characters.
void typeText(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT keys[2] = {};
    for (INPUT& k : keys) {
      k.type = INPUT_KEYBOARD;
      k.ki.wScan = c;
      k.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
    probe::pumpFor(30ms);
  }
  probe::pumpFor(300ms);
}

POINT centre(const RECT& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// ---- the program ----

class Program {
 public:
  explicit Program(const Installation& app) : process_(app.exe) { primary_ = process_.primary(); }
  HWND primary() const { return primary_; }
  test::RunningVelmora& process() { return process_; }

  // Shows the panel and waits for its cards to be drawn.
  probe::Screenshot showPanel(const std::string& picture) {
    PostMessageW(primary_, kActivation, 0, 0);
    EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(primary_) != FALSE; }, 10s));
    return settledPicture(primary_, picture, 300);
  }

  // The card menu of the panel's only tile, which sits in the middle of the strip (a secondary
  // click on it), answered with `keys`.
  void cardMenu(const std::vector<WORD>& keys) {
    click(centre(probe::shownArea(primary_)), true);
    HWND menu = nullptr;
    EXPECT_TRUE(pumpUntil(
        [&] {
          menu = FindWindowW(L"#32768", nullptr);
          return menu != nullptr && IsWindowVisible(menu);
        },
        10s))
        << "no card menu";
    for (WORD key : keys) {
      probe::pressKeys({key});
      probe::pumpFor(150ms);
    }
  }

  // Opens the editor of the panel's first card through its menu ("编辑(&E)").
  HWND openEditor(const std::string& picture) {
    showPanel(picture);
    const std::vector<HWND> before = process_.secondaries();
    cardMenu({'E'});
    return process_.newSecondary(before);
  }

  void exit() { EXPECT_EQ(process_.exitThroughTray(), 0u); }

 private:
  test::RunningVelmora process_;
  HWND primary_ = nullptr;
};

bool closeWindow(HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  return pumpUntil([&] { return !IsWindow(window); }, 10s);
}

// ---- the tests ----

TEST(SecondaryPagesExeTest, TheEditorSavesWhatWasTypedWhenItsWindowCloses) {
  Installation app;
  app.insert("harbour lantern words", "text/plain");
  Program program(app);
  ASSERT_NE(program.primary(), nullptr);
  const HWND editor = program.openEditor("pages_editor_panel.png");
  ASSERT_NE(editor, nullptr) << "the card menu opened no editor";
  const probe::Screenshot opened = settledPicture(editor, "pages_editor_opened.png");
  typeText(L"Edited ");
  changedPicture(editor, opened, "pages_editor_typed.png");
  ASSERT_TRUE(closeWindow(editor));
  EXPECT_TRUE(pumpUntil(
      [&] { return app.cards() == std::vector<std::string>{"Edited harbour lantern words"}; }, 10s))
      << (app.cards().empty() ? "(no card)" : app.cards().front());
  program.exit();
}

TEST(SecondaryPagesExeTest, QuittingWithTheEditorOpenSavesToo) {
  Installation app;
  app.insert("quay bell words", "text/plain");
  Program program(app);
  ASSERT_NE(program.primary(), nullptr);
  const HWND editor = program.openEditor("pages_quit_panel.png");
  ASSERT_NE(editor, nullptr);
  const probe::Screenshot opened = settledPicture(editor, "pages_quit_editor.png");
  typeText(L"Kept ");
  changedPicture(editor, opened, "pages_quit_typed.png");
  program.exit();
  EXPECT_EQ(app.cards(), std::vector<std::string>{"Kept quay bell words"});
}

TEST(SecondaryPagesExeTest, TheEditorsRightClickMenuSelectsAll) {
  Installation app;
  app.insert("menu target words", "text/plain");
  Program program(app);
  ASSERT_NE(program.primary(), nullptr);
  const HWND editor = program.openEditor("pages_menu_panel.png");
  ASSERT_NE(editor, nullptr);
  const probe::Screenshot opened = settledPicture(editor, "pages_menu_editor.png");
  const RECT text = darkArea(editor, opened);
  const POINT at{text.left + 10, text.top + 5};
  click(at, true);
  // The menu covers the text's end: the picture changed.
  const probe::Screenshot menu = changedPicture(editor, opened, "pages_menu_open.png");
  // Its fourth item, 40 px high each: "Select all"; then typing replaces the whole text.
  click({at.x + 30, at.y + 20 + 40 * 3});
  typeText(L"All new");
  changedPicture(editor, menu, "pages_menu_replaced.png");
  ASSERT_TRUE(closeWindow(editor));
  EXPECT_TRUE(pumpUntil([&] { return app.cards() == std::vector<std::string>{"All new"}; }, 10s))
      << (app.cards().empty() ? "(no card)" : app.cards().front());
  program.exit();
}

TEST(SecondaryPagesExeTest, CreateCardMergesTwoCopiesOfAnotherProgramOnSave) {
  Installation app;
  Program program(app);
  ASSERT_NE(program.primary(), nullptr);
  PostMessageW(program.primary(), WM_COMMAND, kTrayCreateCards, 0);
  const HWND create = program.process().newSecondary({});
  ASSERT_NE(create, nullptr);
  settledPicture(create, "pages_create_empty.png");
  {
    probe::OtherProgram other;
    ASSERT_TRUE(other.copy(L"first copied line"));
    ASSERT_TRUE(pumpUntil([&] { return app.cards(-3).size() == 1; }, 10s));
    ASSERT_TRUE(other.copy(L"second copied line"));
    ASSERT_TRUE(pumpUntil([&] { return app.cards(-3).size() == 2; }, 10s));
  }
  EXPECT_TRUE(app.cards().empty()) << "copies are temporary while the window is open";
  const probe::Screenshot rows = settledPicture(create, "pages_create_rows.png", 300);
  // "Save", the last button of the bottom bar, at its right end.
  const RECT area = clientOnScreen(create);
  click({area.right - 40, area.bottom - 24});
  EXPECT_TRUE(pumpUntil([&] { return !IsWindow(create); }, 10s)) << "Save closes the window";
  EXPECT_TRUE(app.cards(-3).empty());
  EXPECT_EQ(app.cards(), std::vector<std::string>{"first copied line\nsecond copied line"});
  program.exit();
}

TEST(SecondaryPagesExeTest, ThePreviewOfAnHtmlCardRendersIt) {
  Installation app;
  const std::string html =
      "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:-1\r\nEndFragment:-1\r\n"
      "SourceURL:https://source.example/page\r\n"
      "<h1>Rendered heading</h1><p>Some <b>bold</b> words and a list:</p>"
      "<ul><li>first item</li><li>second item</li></ul>";
  app.insert("Rendered heading Some bold words", "text/html", html);
  Program program(app);
  ASSERT_NE(program.primary(), nullptr);
  program.showPanel("pages_preview_panel.png");
  // "快速预览", the menu's second item.
  program.cardMenu({VK_DOWN, VK_DOWN, VK_RETURN});
  // The panel grows to the whole screen and dims behind the dialog, whose middle shows the
  // rendered heading, paragraph and list on a light page.
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const RECT dialog{screen.right / 4, screen.bottom / 4, screen.right * 3 / 4,
                    screen.bottom * 3 / 4};
  probe::Screenshot shot, before;
  const bool drew = pumpUntil(
      [&] {
        before = std::exchange(shot, probe::captureScreen(dialog));
        return drewPage(shot, 300) && differingShare(before, shot) == 0;
      },
      15s);
  probe::savePng(probe::captureScreen(screen), "pages_preview.png");
  EXPECT_TRUE(drew) << shot.count(isDark) << " dark pixels in the dialog";
  EXPECT_EQ(probe::shownArea(program.primary()).top, 0) << "the panel was not enlarged";
  program.exit();
}

TEST(SecondaryPagesExeTest, ThePreferencesGeneralPageStoresAToggle) {
  Installation app;
  Program program(app);
  ASSERT_NE(program.primary(), nullptr);
  const std::string before = app.setting(L"system", L"enable_sound");
  PostMessageW(program.primary(), WM_COMMAND, kTrayPreference, 0);
  const HWND preference = program.process().newSecondary({});
  ASSERT_NE(preference, nullptr);
  const probe::Screenshot page = settledPicture(preference, "pages_preference.png", 300);
  // The check box of "Play sound after copy", the general page's fourth line, at 96 DPI.
  const RECT area = clientOnScreen(preference);
  const double scale = GetDpiForWindow(preference) / 96.0;
  click({area.left + static_cast<LONG>(224 * scale), area.top + static_cast<LONG>(268 * scale)});
  changedPicture(preference, page, "pages_preference_ticked.png", 300);
  EXPECT_EQ(app.setting(L"system", L"enable_sound"), before) << "saved only when the page goes";
  ASSERT_TRUE(closeWindow(preference));
  EXPECT_TRUE(pumpUntil([&] { return app.setting(L"system", L"enable_sound") == "true"; }, 10s))
      << app.setting(L"system", L"enable_sound");
  program.exit();
}

}  // namespace
}  // namespace velmora::host
