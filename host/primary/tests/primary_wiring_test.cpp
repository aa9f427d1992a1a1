// The real velmora.exe, a portable copy with the probe as its UI program, driven from this test
// program as "the other program": it copies text, owns the window a paste goes to, presses global
// hotkeys with SendInput, types into the card menu and takes screenshots of the panel.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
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
using probe::hasLine;
using probe::pressKeys;
using probe::pumpUntil;

constexpr UINT kActivationMessage = WM_APP + 2;
const std::string kWindowEvent = "event org.qorbix.velmora/window.event success ";
const std::string kPasteboardEvent = "event org.qorbix.velmora/pasteboard.event success ";
const std::string kListen =
    "listen org.qorbix.velmora/window.event\nlisten org.qorbix.velmora/pasteboard.event\n";

void keepCardId(const CardRecord* record, void* context) {
  if (record != nullptr && record->id != nullptr) *static_cast<std::string*>(context) = record->id;
}
void keepTagId(const TagRecord* record, void* context) {
  if (record != nullptr && record->id != nullptr) *static_cast<std::string*>(context) = record->id;
}

struct ListedCard {
  std::string id, content, format;
};
void keepCards(const CardRecord* records, uint32_t count, uint32_t, void* context) {
  auto* cards = static_cast<std::vector<ListedCard>*>(context);
  for (uint32_t i = 0; i < count; ++i) {
    cards->push_back({records[i].id, records[i].content ? records[i].content : "",
                      records[i].format ? records[i].format : ""});
  }
}

// A portable copy of the program in a fresh folder, its data folder prepared before the start.
class RunningCopy {
 public:
  RunningCopy() : database_(open_database(copy_.database().c_str())) { EXPECT_NE(database_, 0u); }
  ~RunningCopy() {
    // The program ends (through the tray menu) before the test lets go of the database.
    process_.reset();
    if (database_ != 0) close_database(database_);
  }

  std::string file(const std::string& name) const { return copy_.file(name); }
  uint64_t database() const { return database_; }
  HWND primary() const { return primary_; }
  std::vector<std::string> lines() const { return copy_.lines(); }
  bool waitFor(const std::string& line, std::chrono::milliseconds timeout = 15s) const {
    return copy_.waitFor(line, "", timeout);
  }
  // Lets the probe's script past its "waitFile <name>" step.
  void go(const std::string& name) const { probe::writeFile(file(name), ""); }
  std::string goStep(const std::string& name) const { return "waitFile " + file(name) + "\n"; }

  std::string addCard(const std::string& content) {
    std::string id;
    EXPECT_GT(insert_card(database_, content.c_str(), "text/plain", nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, &id, keepCardId),
              0);
    return id;
  }
  std::vector<ListedCard> cards(uint32_t limit = 50) const {
    std::vector<ListedCard> cards;
    list_card(database_, nullptr, limit, 0, &cards, keepCards);
    return cards;
  }

  // Starts the program with the script and the settings; waits for its panel and the script's
  // start. False when it did not come up.
  bool start(const std::string& script, const std::string& settings = "") {
    copy_.scripts(script);
    copy_.writeSettings(settings);
    process_.emplace(copy_);
    if (!process_->started()) return false;
    primary_ = process_->primary();
    return primary_ != nullptr && copy_.waitFor("started", "", 30s);
  }
  bool panelVisible() const { return IsWindowVisible(primary_) != FALSE; }

 private:
  test::VelmoraCopy copy_;
  uint64_t database_ = 0;
  std::optional<test::RunningVelmora> process_;
  HWND primary_ = nullptr;
};

// The window of "another program" a paste goes to: a top-level window with an edit control.
class TargetWindow {
 public:
  TargetWindow() {
    window_ = CreateWindowExW(0, L"STATIC", L"paste target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                              40, 400, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL,
                            0, 0, 380, 160, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~TargetWindow() { DestroyWindow(window_); }
  HWND window() const { return window_; }
  // In front with the edit control focused; true when the system agrees.
  bool bringToFront() const {
    return pumpUntil([&] {
      SetForegroundWindow(window_);
      SetFocus(edit_);
      return GetForegroundWindow() == window_;
    });
  }
  std::string text() const {
    wchar_t buffer[512] = {};
    GetWindowTextW(edit_, buffer, 512);
    return utf16ToUtf8(buffer);
  }
  bool waitForText(const std::string& wanted) const {
    return pumpUntil([&] { return text() == wanted; });
  }

 private:
  HWND window_;
  HWND edit_;
};

// A window of "another program" that holds a hotkey and counts its presses.
class HotkeyHolder {
 public:
  HotkeyHolder() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam) -> LRESULT {
      if (message == WM_HOTKEY) {
        auto* holder = reinterpret_cast<HotkeyHolder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (holder != nullptr) ++holder->presses;
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VelmoraTestHotkeyHolder";
    RegisterClassW(&windowClass);
    window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                             nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~HotkeyHolder() { DestroyWindow(window); }
  HWND window = nullptr;
  int presses = 0;
};

// Each key pressed and released on its own.
void typeKeys(const std::vector<WORD>& keys) {
  for (WORD key : keys) pressKeys({key});
}

bool putTextOnClipboard(HWND owner, const std::wstring& text) {
  if (!pumpUntil([&] { return OpenClipboard(owner) != FALSE; }, 5s)) return false;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  memcpy(GlobalLock(block), text.c_str(), bytes);
  GlobalUnlock(block);
  const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  if (!set) GlobalFree(block);
  CloseClipboard();
  return set;
}

TEST(PrimaryWiringTest, ACopyInAnotherProgramBecomesACardAndItsIdIsSent) {
  RunningCopy copy;
  ASSERT_TRUE(copy.start(kListen + "mark listening\n"));
  ASSERT_TRUE(copy.waitFor("mark listening"));
  TargetWindow source;
  ASSERT_TRUE(source.bringToFront());
  ASSERT_TRUE(putTextOnClipboard(source.window(), L"copied in another program"));

  std::vector<ListedCard> cards;
  ASSERT_TRUE(pumpUntil([&] {
    cards = copy.cards();
    return !cards.empty();
  }));
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].content, "copied in another program");
  EXPECT_EQ(cards[0].format, "text/plain");
  EXPECT_TRUE(copy.waitFor(kPasteboardEvent + probe::quoteJson(cards[0].id)));
}

TEST(PrimaryWiringTest, PasteCardTypesIntoTheTargetAndMovesTheCardToTheHead) {
  RunningCopy copy;
  const std::string first = copy.addCard("first card");
  copy.addCard("second card");
  const std::string call = "call org.qorbix.velmora/window pasteCard ";
  ASSERT_TRUE(copy.start(kListen + copy.goStep("paste") + call + "{\"id\":\"" + first +
                             "\",\"plainText\":false,\"apply\":true}\n",
                         "[system]\r\nmove_after_paste=true\r\n"));
  TargetWindow target;
  ASSERT_TRUE(target.bringToFront());
  copy.go("paste");

  EXPECT_TRUE(target.waitForText("first card"));
  ASSERT_TRUE(copy.waitFor("reply pasteCard success null"));
  EXPECT_TRUE(hasLine(copy.lines(), kPasteboardEvent + probe::quoteJson(first + ":card")));
  const std::vector<ListedCard> cards = copy.cards();
  // Moved to the head, and the program's own clipboard write made no card.
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].id, first);
}

TEST(PrimaryWiringTest, GlobalHotkeysPasteShowAndHideAndLeaveAHeldCombinationAlone) {
  // Held by "another program" (this one) before the panel starts: its registration must fail.
  HotkeyHolder holder;
  constexpr int kHeldId = 0x2000;
  ASSERT_TRUE(RegisterHotKey(holder.window, kHeldId, MOD_CONTROL | MOD_ALT, 'T'));
  TargetWindow target;

  RunningCopy copy;
  copy.addCard("first card");
  copy.addCard("second card");
  copy.addCard("third card");
  copy.addCard("fourth card");
  ASSERT_TRUE(copy.start(kListen + "mark listening\n" +
                             "waitEvent org.qorbix.velmora/window.event beforeHide\n" +
                             copy.goStep("hide") + "call org.qorbix.velmora/window hideWindow\n",
                         "[hotkey]\r\n"
                         "open_close=Control/17, Alt/18, O/79\r\n"
                         "quick_search=Control/17, Alt/18, Q/81\r\n"
                         "paste_as_text=Control/17, Alt/18, T/84\r\n"
                         "paste_position_3=Control/17, Alt/18, 3/51\r\n"));
  ASSERT_TRUE(copy.waitFor("mark listening"));

  // Position 3 is the third card of the list, newest first.
  ASSERT_TRUE(target.bringToFront());
  pressKeys({VK_CONTROL, VK_MENU, '3'});
  EXPECT_TRUE(target.waitForText("second card"));

  // The held combination still reaches its holder, and the panel pastes nothing for it.
  pressKeys({VK_CONTROL, VK_MENU, 'T'});
  EXPECT_TRUE(pumpUntil([&] { return holder.presses == 1; }));
  probe::pumpFor(300ms);
  EXPECT_EQ(target.text(), "second card");
  UnregisterHotKey(holder.window, kHeldId);

  // Quick search on the hidden panel shows it and asks for the search input.
  pressKeys({VK_CONTROL, VK_MENU, 'Q'});
  ASSERT_TRUE(pumpUntil([&] { return copy.panelVisible(); }));
  EXPECT_TRUE(copy.waitFor(kWindowEvent + "\"search\""));
  pressKeys({VK_CONTROL, VK_MENU, 'Q'});
  EXPECT_TRUE(copy.waitFor(kWindowEvent + "\"focusSearch\""));

  // Open-close on the shown panel starts the handshake: it stays until the UI hides it.
  pressKeys({VK_CONTROL, VK_MENU, 'O'});
  ASSERT_TRUE(copy.waitFor(kWindowEvent + "\"beforeHide\""));
  EXPECT_TRUE(copy.panelVisible());
  copy.go("hide");
  EXPECT_TRUE(pumpUntil([&] { return !copy.panelVisible(); }));
  EXPECT_TRUE(copy.waitFor("reply hideWindow success null"));

  // And on the hidden panel it shows it again.
  pressKeys({VK_CONTROL, VK_MENU, 'O'});
  EXPECT_TRUE(pumpUntil([&] { return copy.panelVisible(); }));
}

// Whether some window already holds the combination: registering it here must then fail.
bool combinationTaken(UINT modifiers, UINT key) {
  if (RegisterHotKey(nullptr, 0xBFFF, modifiers, key)) {
    UnregisterHotKey(nullptr, 0xBFFF);
    return false;
  }
  return true;
}

TEST(PrimaryWiringTest, CardHotkeysPasteTheirCardAndFollowReloadAndCleanUp) {
  constexpr UINT kModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
  RunningCopy copy;
  const std::string untagged = copy.addCard("untagged card");
  ASSERT_GT(
      set_card_hotkey(copy.database(), untagged.c_str(), "Control/17, Alt/18, Shift/16, F5/116"),
      0);
  const std::string later = copy.addCard("card given a hotkey later");
  std::string tag;
  int32_t sort = 1;
  ASSERT_GT(
      insert_tag(copy.database(), "kept", nullptr, 0, nullptr, nullptr, &sort, &tag, keepTagId), 0);
  ASSERT_GT(set_card_tag(copy.database(), later.c_str(), tag.c_str(), nullptr), 0);
  const std::string call = "call org.qorbix.velmora/window ";
  ASSERT_TRUE(copy.start(kListen + "mark listening\n" + copy.goStep("reload") + call +
                         "reloadCardHotkey {\"id\":\"" + later + "\"}\n" + copy.goStep("clean") +
                         call + "cleanUntagCard\n"));
  ASSERT_TRUE(copy.waitFor("mark listening"));
  EXPECT_TRUE(combinationTaken(kModifiers, VK_F5));
  EXPECT_FALSE(combinationTaken(kModifiers, VK_F6));

  // A hotkey set through the storage library counts once the UI asks for the reload.
  ASSERT_GT(set_card_hotkey(copy.database(), later.c_str(), "Control/17, Alt/18, Shift/16, F6/117"),
            0);
  copy.go("reload");
  ASSERT_TRUE(copy.waitFor("reply reloadCardHotkey success null"));
  EXPECT_TRUE(combinationTaken(kModifiers, VK_F6));
  TargetWindow target;
  ASSERT_TRUE(target.bringToFront());
  pressKeys({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F6});
  EXPECT_TRUE(target.waitForText("card given a hotkey later"));

  // Cleaning removes the untagged card, and its hotkey goes with it.
  copy.go("clean");
  ASSERT_TRUE(copy.waitFor("reply cleanUntagCard success null"));
  EXPECT_FALSE(combinationTaken(kModifiers, VK_F5));
  EXPECT_TRUE(combinationTaken(kModifiers, VK_F6));
}

// Waits until a popup menu shows, then types the keys.
bool typeIntoMenu(const std::vector<WORD>& keys) {
  HWND popup = nullptr;
  if (!pumpUntil([&] {
        popup = FindWindowW(L"#32768", nullptr);
        return popup != nullptr && IsWindowVisible(popup);
      })) {
    return false;
  }
  typeKeys(keys);
  return true;
}

TEST(PrimaryWiringTest, CardMenuAnswersTheKeyboardChoiceAndNullOnEscape) {
  RunningCopy copy;
  const std::string card = copy.addCard("a card");
  const uint64_t db = copy.database();
  // Tags are listed by descending sort: A (A1, A2), then B.
  auto addTag = [&](const char* name, uint32_t colour, const std::string& parent, int32_t sort) {
    std::string id;
    EXPECT_GT(insert_tag(db, name, nullptr, colour, parent.empty() ? nullptr : parent.c_str(),
                         nullptr, &sort, &id, keepTagId),
              0);
    return id;
  };
  const std::string a = addTag("A", 0xFFFF0000, "", 20);
  const std::string a1 = addTag("A1", 0xFF00FF00, a, 20);
  addTag("A2", 0xFF0000FF, a, 10);
  const std::string b = addTag("B", 0xFF808080, "", 10);

  const struct {
    bool openable;
    std::vector<WORD> keys;
    std::string answer;
  } cases[] = {
      // Down to "设置分组", into A, into its submenu, down to A1.
      {true,
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_DOWN,
        VK_RETURN},
       probe::quoteJson("setTag:" + a1)},
      // Down to "复制到", into it, down to B, into its submenu: "当前分组" stands for B.
      {true,
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RIGHT,
        VK_RETURN},
       probe::quoteJson("copyWithTag:" + b)},
      // Without the open item the third item is "以纯文本粘贴".
      {false, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, probe::quoteJson("pasteText")},
      {true, {VK_ESCAPE}, "null"},
  };
  std::string script = kListen + "mark listening\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    script += copy.goStep("menu" + std::to_string(i)) +
              "call org.qorbix.velmora/window openCardContextMenu {\"cardId\":\"" + card +
              "\",\"anchorX\":100,\"anchorY\":50,\"pixelRatio\":1.5,\"openable\":" +
              (cases[i].openable ? "true" : "false") + ",\"editable\":true}\n";
  }
  ASSERT_TRUE(copy.start(script));
  ASSERT_TRUE(copy.waitFor("mark listening"));
  PostMessageW(copy.primary(), kActivationMessage, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return copy.panelVisible(); }));
  ASSERT_TRUE(copy.waitFor(kWindowEvent + "\"afterShow\""));

  size_t answered = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    copy.go("menu" + std::to_string(i));
    ASSERT_TRUE(typeIntoMenu(cases[i].keys)) << "no menu for case " << i;
    // Each reply is a line of its own; count them to pair this one with its case.
    std::vector<std::string> replies;
    ASSERT_TRUE(pumpUntil([&] {
      replies.clear();
      for (const std::string& line : copy.lines()) {
        if (line.rfind("reply openCardContextMenu ", 0) == 0) replies.push_back(line);
      }
      return replies.size() > answered;
    })) << "case "
        << i;
    EXPECT_EQ(replies[answered], "reply openCardContextMenu success " + cases[i].answer)
        << "case " << i;
    ++answered;
  }
}

// The whole screen, as GDI reads it from the X server's root window.
probe::Screenshot takeScreenshot() {
  return probe::captureScreen(
      RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

// Share of the sampled pixels of a row band that have the colour (0xRRGGBB).
double shareOfColour(const probe::Screenshot& shot, int top, int bottom, uint32_t colour) {
  int hits = 0, samples = 0;
  for (int y = top; y < bottom; y += 7) {
    for (int x = 0; x < shot.width; x += 11) {
      ++samples;
      if ((shot.at(x, y) & 0xFFFFFF) == colour) ++hits;
    }
  }
  return samples == 0 ? 0 : static_cast<double>(hits) / samples;
}

TEST(PrimaryWiringTest, ScreenshotShowsTheStripAtTheBottomUntilTheHandshakeHidesIt) {
  RunningCopy copy;
  // A colour nothing else on the test screen has.
  constexpr uint32_t kStripColour = 0xFF00FF;
  ASSERT_TRUE(copy.start(kListen + "color FFFF00FF\nmark listening\n" + copy.goStep("hide") +
                         "call org.qorbix.velmora/window hideWindow true\n" +
                         copy.goStep("hidden") + "call org.qorbix.velmora/window hideWindow\n"));
  ASSERT_TRUE(copy.waitFor("mark listening"));
  PostMessageW(copy.primary(), kActivationMessage, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return copy.panelVisible(); }));
  ASSERT_TRUE(copy.waitFor(kWindowEvent + "\"afterShow\""));

  RECT rect{};
  GetWindowRect(copy.primary(), &rect);
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int strip = static_cast<int>(std::min(height * 0.35, 400.0 * dpi / 96));
  ASSERT_GT(strip, 50);
  probe::Screenshot shown;
  // The engine paints on its own schedule: wait for the strip's colour, not for a fixed time.
  ASSERT_TRUE(pumpUntil([&] {
    shown = takeScreenshot();
    return shareOfColour(shown, rect.bottom - strip + 4, rect.bottom - 4, kStripColour) > 0.95;
  })) << "no strip in the screenshot";
  EXPECT_LT(shareOfColour(shown, rect.top, rect.bottom - strip - 4, kStripColour), 0.01)
      << "the region must clip the panel to the strip";

  // Asked to hide, the panel stays on the screen until its UI has slid it out.
  copy.go("hide");
  ASSERT_TRUE(copy.waitFor(kWindowEvent + "\"beforeHide\""));
  EXPECT_TRUE(copy.panelVisible());
  EXPECT_GT(shareOfColour(takeScreenshot(), rect.bottom - strip + 4, rect.bottom - 4, kStripColour),
            0.95);
  copy.go("hidden");
  EXPECT_TRUE(pumpUntil([&] { return !copy.panelVisible(); }));
  probe::Screenshot hidden;
  EXPECT_TRUE(pumpUntil([&] {
    hidden = takeScreenshot();
    return shareOfColour(hidden, rect.bottom - strip + 4, rect.bottom - 4, kStripColour) < 0.01;
  })) << "the strip stayed on the screen";
}

TEST(PrimaryWiringTest, TheCaptureSoundIsAWaveResourceOfTheProgram) {
  const std::wstring exe = utf8ToUtf16(probe::programFolder()) + L"velmora.exe";
  HMODULE program = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(150), L"WAVE");
  ASSERT_NE(found, nullptr);
  const DWORD size = SizeofResource(program, found);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, found)));
  ASSERT_GT(size, 44u);
  EXPECT_EQ(std::string(bytes, 4), "RIFF");
  EXPECT_EQ(std::string(bytes + 8, 8), "WAVEfmt ");
  FreeLibrary(program);
}

}  // namespace
}  // namespace velmora::host
