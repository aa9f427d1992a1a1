/*
 * Tests HotkeyRegistrar and dispatchHotkey against real Windows hotkey registration. The fixture
 * gives each test a visible window and a card database in a temporary folder; tests register
 * settings and card hotkeys through the registrar, then ask the system whether a combination is
 * held by trying to register it themselves. Card hotkeys come from card rows and are expected to
 * get ids from 512 up. One test starts this same executable with --hold so that another process
 * owns a combination, and another presses real keys and pumps messages until WM_HOTKEY arrives.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <velmora/common.h>

#include <set>
#include <vector>

#include "core/text_util.h"
#include "desktop_helpers.h"
#include "hotkey/hotkey_actions.h"
#include "hotkey/hotkey_ids.h"
#include "hotkey/hotkey_registrar.h"
#include "tests/temp_folder.h"

namespace velmora::host {
namespace {

using test::TempFolder;

// Named events shared with the --hold child: it sets the first once it holds its combination and
// keeps it until the second is set.
constexpr wchar_t kHeldEvent[] = L"VelmoraHotkeyTestHeld";
constexpr wchar_t kReleaseEvent[] = L"VelmoraHotkeyTestRelease";

// Whether some window already holds the combination: registering it again must fail.
bool combinationTaken(UINT modifiers, UINT key) {
  // When this succeeds nobody held the combination, and it is released at once so the check leaves
  // nothing registered.
  if (RegisterHotKey(nullptr, 0xBFFF, modifiers, key)) {
    UnregisterHotKey(nullptr, 0xBFFF);
    return false;
  }
  return true;
}

// "Control/17, Alt/18, Shift/16, <F n>" for n 1..24, then letters.
std::string cardHotkeyText(int n) {
  // For example, n = 3 gives "F3/114" and n = 26 gives "B/0", so cards past 24 rely on the label,
  // not the key id.
  std::string key = n <= 24 ? "F" + std::to_string(n) + "/" + std::to_string(111 + n)
                            : std::string(1, static_cast<char>('A' + n - 25)) + "/0";
  return "Control/17, Alt/18, Shift/16, " + key;
}
UINT cardHotkeyKey(int n) {
  // The virtual key that cardHotkeyText(n) names: 111 + n is VK_F1 (112) to VK_F24 for n 1..24.
  return n <= 24 ? 111 + n : 'A' + n - 25;
}
constexpr UINT kCardModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

// insert_card callback: copies the new record's id into the std::string passed as context.
void keepId(const CardRecord* record, void* context) {
  *static_cast<std::string*>(context) = record->id;
}

class HotkeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registrar registers against this window, so pressed hotkeys arrive as WM_HOTKEY with
    // this hwnd, which waitForHotkey matches on.
    window_ = CreateWindowExW(0, L"STATIC", L"hotkey test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    db_ = open_database(utf16ToUtf8(folder_ / L"cards.db").c_str());
    ASSERT_NE(db_, 0u);
  }
  void TearDown() override {
    DestroyWindow(window_);
    close_database(db_);
  }

  // Failures are EXPECTs, so the test goes on, possibly with an empty id; an empty hotkey leaves
  // the card without one.
  std::string addCard(const std::string& content, const std::string& hotkey,
                      int32_t status = COMMON_STATUS_NORMAL) {
    std::string id;
    EXPECT_GT(insert_card(db_, content.c_str(), "text", nullptr, nullptr, nullptr, nullptr, nullptr,
                          &status, nullptr, &id, keepId),
              0);
    if (!hotkey.empty()) {
      EXPECT_GT(set_card_hotkey(db_, id.c_str(), hotkey.c_str()), 0);
    }
    return id;
  }

  TempFolder folder_;
  HWND window_ = nullptr;
  uint64_t db_ = 0;
};

TEST_F(HotkeyTest, SettingsHotkeysRegisterAndUnregister) {
  HotkeyRegistrar registrar(window_, db_);
  // quick_search set to Alt alone has no non-modifier key and gets no combination; the others do.
  registrar.applyHotkey({{"open_close", "Control/17, Alt/18, F9/120"},
                         {"quick_search", "Alt/18"},
                         {"paste_position_9", "Control/17, Alt/18, 9/57"}});
  EXPECT_TRUE(registrar.showHotkeyRegistered());
  EXPECT_TRUE(combinationTaken(MOD_CONTROL | MOD_ALT, VK_F9));
  EXPECT_TRUE(combinationTaken(MOD_CONTROL | MOD_ALT, '9'));

  registrar.unregisterSettingsHotkeys();
  EXPECT_FALSE(registrar.showHotkeyRegistered());
  EXPECT_FALSE(combinationTaken(MOD_CONTROL | MOD_ALT, VK_F9));
  EXPECT_FALSE(combinationTaken(MOD_CONTROL | MOD_ALT, '9'));

  // The tests expect showHotkeyRegistered to be true when open_close or quick_search gets a
  // combination and false when neither does.
  registrar.applyHotkey({{"quick_search", "Shift/16, Control/17, Q/81"}});
  EXPECT_TRUE(registrar.showHotkeyRegistered());
  registrar.applyHotkey({{"open_close", "Alt/18"}, {"quick_search", "Control/17, Q/foo"}});
  EXPECT_TRUE(registrar.showHotkeyRegistered());  // the label "Q" is read, the key id is not
  EXPECT_TRUE(combinationTaken(MOD_CONTROL, 'Q'));
  // Each applyHotkey replaces the earlier set, so Control+Q is released here.
  registrar.applyHotkey({{"open_close", "Alt/18"}, {"quick_search", "Shift/16"}});
  EXPECT_FALSE(registrar.showHotkeyRegistered());
  EXPECT_FALSE(combinationTaken(MOD_CONTROL, 'Q'));
  registrar.unregisterSettingsHotkeys();
}

TEST_F(HotkeyTest, TenCardsThenReloadOfOne) {
  std::vector<std::string> cards;
  for (int n = 1; n <= 10; ++n)
    cards.push_back(addCard("card " + std::to_string(n), cardHotkeyText(n)));
  addCard("no hotkey", "");
  HotkeyRegistrar registrar(window_, db_);
  registrar.reloadCardHotkeys(std::nullopt);
  std::set<int> ids;
  std::set<std::string> bound;
  for (const auto& [id, card] : registrar.cardHotkeyIds()) {
    ids.insert(id);
    bound.insert(card);
  }
  EXPECT_EQ(ids, (std::set<int>{512, 513, 514, 515, 516, 517, 518, 519, 520, 521}));
  EXPECT_EQ(bound, std::set<std::string>(cards.begin(), cards.end()));

  // The third id; changing its card's hotkey in the database alone does not touch the registration
  // until the reload.
  const std::string moved = registrar.cardHotkeyIds().at(514);
  // Give it another combination; the reload frees the old one and takes an id no other card has.
  ASSERT_GT(set_card_hotkey(db_, moved.c_str(), cardHotkeyText(20).c_str()), 0);
  const auto before = registrar.cardHotkeyIds();
  registrar.reloadCardHotkeys(moved);
  EXPECT_EQ(registrar.cardHotkeyIds().size(), 10u);
  int newId = 0;
  for (const auto& [id, card] : registrar.cardHotkeyIds()) {
    if (card == moved) newId = id;
  }
  ASSERT_GE(newId, 512);
  for (const auto& [id, card] : before) {
    if (card != moved) {
      EXPECT_NE(id, newId);
    }
  }
  EXPECT_TRUE(combinationTaken(kCardModifiers, cardHotkeyKey(20)));
  // Leaves the registrations in a known state before the fixture tears down.
  registrar.reloadCardHotkeys(std::nullopt);  // the full reload frees the others again
}

TEST_F(HotkeyTest, FullReloadTakesAtMostThirtyCards) {
  // One card more than the registrar takes: 30 ids, 512 to 541, are expected.
  for (int n = 1; n <= 31; ++n) addCard("card " + std::to_string(n), cardHotkeyText(n));
  HotkeyRegistrar registrar(window_, db_);
  registrar.reloadCardHotkeys(std::nullopt);
  ASSERT_EQ(registrar.cardHotkeyIds().size(), 30u);
  EXPECT_EQ(registrar.cardHotkeyIds().begin()->first, 512);
  EXPECT_EQ(registrar.cardHotkeyIds().rbegin()->first, 541);
}

TEST_F(HotkeyTest, RemovedAndTemporaryCardsArePastedByNoHotkey) {
  // Removed and temporary cards must end up unbound: temporary ones are skipped by every reload,
  // removed ones once dispatch finds them removed.
  const std::string removed = addCard("removed", cardHotkeyText(1));
  const std::string kept = addCard("kept", cardHotkeyText(2));
  const std::string temporary = addCard("temporary", cardHotkeyText(3), COMMON_STATUS_TEMPORARY);
  HotkeyRegistrar registrar(window_, db_);
  registrar.reloadCardHotkeys(std::nullopt);
  EXPECT_EQ(registrar.cardHotkeyIds().size(), 2u);

  registrar.reloadCardHotkeys(temporary);  // a single reload does not bring it in either
  EXPECT_EQ(registrar.cardHotkeyIds().size(), 2u);

  int removedId = 0;
  for (const auto& [id, card] : registrar.cardHotkeyIds()) {
    if (card == removed) removedId = id;
  }
  ASSERT_NE(removedId, 0);
  ASSERT_GT(mark_card_removed(db_, removed.c_str()), 0);
  std::vector<HotkeyPaste> pastes;
  HotkeyActions actions;
  actions.paste = [&](const HotkeyPaste& paste) { pastes.push_back(paste); };
  // Dispatching a removed card's id pastes nothing, drops its binding and frees its combination.
  dispatchHotkey(removedId, registrar, actions);
  EXPECT_TRUE(pastes.empty());
  EXPECT_FALSE(registrar.cardForHotkey(removedId));
  EXPECT_FALSE(combinationTaken(kCardModifiers, cardHotkeyKey(1)));

  // Reloading the removed card alone does not bind it again.
  registrar.reloadCardHotkeys(removed);
  EXPECT_FALSE(combinationTaken(kCardModifiers, cardHotkeyKey(1)));
  registrar.reloadCardHotkeys(std::nullopt);
  ASSERT_EQ(registrar.cardHotkeyIds().size(), 1u);
  dispatchHotkey(registrar.cardHotkeyIds().begin()->first, registrar, actions);
  ASSERT_EQ(pastes.size(), 1u);
  EXPECT_EQ(pastes[0].cardId, kept);
  // A card paste carries no position, not plain text, and a 100 ms delay.
  EXPECT_FALSE(pastes[0].position);
  EXPECT_FALSE(pastes[0].plainText);
  EXPECT_EQ(pastes[0].delayMs, 100u);
}

TEST_F(HotkeyTest, CombinationHeldByAnotherProgramIsNotRegistered) {
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, kHeldEvent);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, kReleaseEvent);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // --hold makes main run holdHotkey instead of the tests.
  std::wstring line = L"\"" + std::wstring(self) + L"\" --hold";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  HANDLE waits[] = {held, process.hProcess};
  // Index 0 means the child signalled that it holds Control+Alt+F11; its exit first (codes 2 or 3)
  // or a 30 s timeout fails the test.
  ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0);

  HotkeyRegistrar registrar(window_, db_);
  // The child holds this combination, so registering it here must fail.
  EXPECT_FALSE(registrar.registerHotkey("Control/17, Alt/18, F11/122", kHotkeyPasteAsText));
  registrar.applyHotkey({{"open_close", "Control/17, Alt/18, F11/122"},
                         {"paste_as_text", "Control/17, Alt/18, F10/121"}});
  // The open_close entry fails on the held combination while paste_as_text, on a free one, still
  // registers.
  EXPECT_FALSE(registrar.showHotkeyRegistered());
  EXPECT_TRUE(combinationTaken(MOD_CONTROL | MOD_ALT, VK_F10));  // the free one did register
  registrar.unregisterSettingsHotkeys();

  // The child unregisters after this event; waiting for its exit frees the combination before the
  // handles close.
  SetEvent(release);
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(held);
  CloseHandle(release);
}

// Pumps the thread's messages until a WM_HOTKEY for `window` arrives; 0 when none came.
int waitForHotkey(HWND window) {
  // Ten seconds for the key presses to turn into WM_HOTKEY.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (GetTickCount64() < deadline) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_HOTKEY && message.hwnd == window) {
        return static_cast<int>(message.wParam);
      }
      // Other messages are dispatched so the window keeps working while the loop waits.
      DispatchMessageW(&message);
    }
    // Sleeps up to 50 ms, waking early when any input or message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return 0;
}

TEST_F(HotkeyTest, PressedHotkeysDispatchTheirActions) {
  HotkeyRegistrar registrar(window_, db_);
  registrar.applyHotkey({{"open_close", "Control/17, Alt/18, O/79"},
                         {"paste_as_text", "Control/17, Alt/18, T/84"},
                         {"paste_position_3", "Control/17, Alt/18, 3/51"}});
  const std::string card = addCard("by hotkey", cardHotkeyText(5));
  // The only card with a hotkey, so it is expected under kHotkeyCardFirst.
  registrar.reloadCardHotkeys(card);

  bool visible = false;
  std::vector<std::string> calls;
  std::vector<HotkeyPaste> pastes;
  HotkeyActions actions{[&] { return visible; },
                        [] { return false; },
                        [&] { calls.push_back("show"); },
                        [&] { calls.push_back("hide"); },
                        [&](const std::string& event) { calls.push_back(event); },
                        [&](const HotkeyPaste& paste) { pastes.push_back(paste); }};
  const struct {
    std::vector<WORD> keys;
    int id;
  } presses[] = {
      {{VK_CONTROL, VK_MENU, '3'}, 258},
      {{VK_CONTROL, VK_MENU, 'T'}, kHotkeyPasteAsText},
      {{VK_CONTROL, VK_MENU, 'O'}, kHotkeyOpenClose},
      {{VK_CONTROL, VK_MENU, VK_SHIFT, VK_F5}, kHotkeyCardFirst},
  };
  // Each press must arrive, with the expected id, before the next is sent, so the pastes keep this
  // order.
  for (const auto& press : presses) {
    probe::pressKeys(press.keys);
    const int id = waitForHotkey(window_);
    ASSERT_EQ(id, press.id);
    dispatchHotkey(id, registrar, actions);
  }
  ASSERT_EQ(pastes.size(), 3u);
  EXPECT_EQ(pastes[0].position, 2);
  EXPECT_FALSE(pastes[0].plainText);
  EXPECT_EQ(pastes[1].position, 0);
  EXPECT_TRUE(pastes[1].plainText);
  EXPECT_EQ(pastes[2].cardId, card);
  // visible stays false, so the open-close press shows the panel and nothing else is called.
  EXPECT_EQ(calls, std::vector<std::string>{"show"});
  registrar.unregisterSettingsHotkeys();
  registrar.reloadCardHotkeys(std::nullopt);
}

TEST(HotkeyDispatch, OpenCloseAndQuickSearchFollowThePanelState) {
  // No window and no database: only the dispatch logic runs, and no card is bound.
  HotkeyRegistrar registrar(nullptr, 0);
  const struct {
    int id;
    bool visible;
    bool enlarged;
    std::vector<std::string> calls;
  } cases[] = {
      {kHotkeyOpenClose, false, false, {"show"}},
      {kHotkeyOpenClose, true, false, {"hide"}},
      {kHotkeyOpenClose, true, true, {}},
      {kHotkeyQuickSearch, false, false, {"show", "search"}},
      {kHotkeyQuickSearch, true, false, {"focusSearch"}},
      {kHotkeyQuickSearch, true, true, {"focusSearch"}},
      {4, false, false, {}},
      {255, true, false, {}},
      {513, true, false, {}},  // no card bound
  };
  for (const auto& c : cases) {
    std::vector<std::string> calls;
    HotkeyActions actions{[&] { return c.visible; },
                          [&] { return c.enlarged; },
                          [&] { calls.push_back("show"); },
                          [&] { calls.push_back("hide"); },
                          [&](const std::string& event) { calls.push_back(event); },
                          [&](const HotkeyPaste&) { calls.push_back("paste"); }};
    dispatchHotkey(c.id, registrar, actions);
    EXPECT_EQ(calls, c.calls) << c.id << " " << c.visible << c.enlarged;
  }
  std::vector<int> positions;
  HotkeyActions actions;
  actions.paste = [&](const HotkeyPaste& paste) { positions.push_back(*paste.position); };
  // Ids 256..511 paste the position id - 256: 300 gives 44, 511 gives 255.
  for (int id : {256, 264, 300, 511}) dispatchHotkey(id, registrar, actions);
  EXPECT_EQ(positions, (std::vector<int>{0, 8, 44, 255}));
}

// The second program of the "held by another program" test: holds Control+Alt+F11 until told.
int holdHotkey() {
  // Distinct exit codes tell the parent which step failed: 2 when the events are missing, 3 when
  // registration failed.
  HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, kHeldEvent);
  HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, kReleaseEvent);
  if (held == nullptr || release == nullptr) return 2;
  if (!RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_ALT, VK_F11)) return 3;
  SetEvent(held);
  WaitForSingleObject(release, 30000);
  UnregisterHotKey(nullptr, 7);
  return 0;
}

}  // namespace
}  // namespace velmora::host

int main(int argc, char** argv) {
  // Checked before InitGoogleTest so the child process runs no tests.
  if (argc > 1 && std::string(argv[1]) == "--hold") return velmora::host::holdHotkey();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
