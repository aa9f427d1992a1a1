/*
 * Exercises CardMenu against a real database and a shown window. SetUp creates a top-level window,
 * a database in a temporary folder, tags A (A1, A2) and B, and a card tagged A1. itemsOf and
 * squareColour read back items and their colour squares through the menu API. typeIntoMenu drives
 * an opened menu from a second thread while openCardContextMenu blocks.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <velmora/common.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/text_util.h"
#include "menu/card_menu.h"
#include "menu/card_menu_items.h"
#include "tests/temp_folder.h"

namespace velmora::host {
namespace {

using test::TempFolder;

// Callbacks for insert_tag and insert_card: they store the new record's id in the std::string
// context.
void keepTagId(const TagRecord* record, void* context) {
  *static_cast<std::string*>(context) = record->id;
}
void keepCardId(const CardRecord* record, void* context) {
  *static_cast<std::string*>(context) = record->id;
}

struct ItemView {
  UINT command = 0;
  std::wstring label;
  bool checked = false;
  bool separator = false;
  HMENU submenu = nullptr;
  HBITMAP square = nullptr;
};

std::vector<ItemView> itemsOf(HMENU menu) {
  std::vector<ItemView> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t label[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_SUBMENU | MIIM_BITMAP | MIIM_FTYPE;
    info.dwTypeData = label;
    // One less than the buffer leaves room for the terminator.
    info.cch = 255;
    EXPECT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
    items.push_back({info.wID, label, (info.fState & MFS_CHECKED) != 0,
                     (info.fType & MFT_SEPARATOR) != 0, info.hSubMenu, info.hbmpItem});
  }
  return items;
}

// Reads the middle pixel (4, 4) of an 8x8 square by selecting it into a memory DC, restoring the
// DC's old bitmap before deleting the DC.
COLORREF squareColour(HBITMAP square) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, square);
  const COLORREF colour = GetPixel(dc, 4, 4);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return colour;
}

class CardMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = CreateWindowExW(0, L"STATIC", L"menu test", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
    ShowWindow(owner_, SW_SHOW);
    // The window is shown and brought to the front because the keyboard test types into menus it
    // owns.
    SetForegroundWindow(owner_);
    db_ = open_database(utf16ToUtf8(folder_ / L"cards.db").c_str());
    ASSERT_NE(db_, 0u);
    // Tags are listed by descending sort.
    a_ = addTag("A", 0xFFFF0000, nullptr, 20);
    // With descending sort, A (20) precedes B (10) and A1 (20) precedes A2 (10), the order the
    // expectations rely on.
    a1_ = addTag("A1", 0xFF00FF00, a_.c_str(), 20);
    a2_ = addTag("A2", 0x800000FF, a_.c_str(), 10);
    b_ = addTag("B", 0xFF123456, nullptr, 10);
    int32_t status = 0;
    ASSERT_GT(insert_card(db_, "card", "text", nullptr, nullptr, nullptr, nullptr, nullptr, &status,
                          nullptr, &card_, keepCardId),
              0);
    // Tagging the card with A1 is what makes exactly one set-tag item checked.
    ASSERT_GT(set_card_tag(db_, card_.c_str(), a1_.c_str(), nullptr), 0);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    close_database(db_);
  }
  std::string addTag(const char* name, uint32_t colour, const char* parent, int32_t sort) {
    std::string id;
    EXPECT_GT(insert_tag(db_, name, nullptr, colour, parent, nullptr, &sort, &id, keepTagId), 0);
    return id;
  }

  TempFolder folder_;
  HWND owner_ = nullptr;
  uint64_t db_ = 0;
  std::string a_, a1_, a2_, b_, card_;
};

TEST_F(CardMenuTest, FixedItemsInOrderWithoutOpenAndEditWhenNotAllowed) {
  CardMenu cardMenu(owner_, owner_, db_);
  BuiltCardMenu menu;
  cardMenu.build(menu, card_, false, false);
  // Without open and edit, 14 items remain; separators are recorded as 0.
  std::vector<UINT> commands;
  for (const auto& item : itemsOf(menu.popup()))
    commands.push_back(item.separator ? 0 : item.command);
  EXPECT_EQ(commands, (std::vector<UINT>{40006, 0, 40001, 40002, 40010, 0, 40004, 40009, 40012, 0,
                                         40005, 40007, 40013, 40008}));
  BuiltCardMenu full;
  cardMenu.build(full, card_, true, true);
  const auto items = itemsOf(full.popup());
  // With both allowed, all 16 resource items are present, with open first and edit at index 14.
  ASSERT_EQ(items.size(), 16u);
  EXPECT_EQ(items[0].command, 40003u);
  EXPECT_EQ(items[0].label, L"\u6253\u5f00(&O)");
  EXPECT_EQ(items[14].command, 40011u);
  EXPECT_EQ(items[15].label, L"\u5220\u9664");
  for (UINT id :
       {40001u, 40002u, 40003u, 40005u, 40006u, 40007u, 40008u, 40010u, 40011u, 40012u, 40013u}) {
    // Fixed ids pass through choiceOf unchanged and answer their item word.
    EXPECT_EQ(cardMenu.answerFor(full.choiceOf(id)), cardMenuAnswerWord(id));
  }
  EXPECT_EQ(cardMenu.answerFor(40010), "applyPasteboard");
  EXPECT_EQ(cardMenu.answerFor(0), std::nullopt);
  // 40004 is set-tag, whose item has neither a word nor a tag entry, so it answers nothing.
  EXPECT_EQ(cardMenu.answerFor(40004), std::nullopt);
}

TEST_F(CardMenuTest, TagSubmenusHaveTheirIdsChecksAndColours) {
  CardMenu cardMenu(owner_, owner_, db_);
  BuiltCardMenu menu;
  cardMenu.build(menu, card_, true, true);
  const auto top = itemsOf(menu.popup());
  const std::wstring current = kCurrentGroupLabel;
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255),
                 bColour = RGB(0x12, 0x34, 0x56);
  const struct {
    size_t position;
    std::vector<int> rootChoices;
    std::vector<std::vector<int>> childChoices;
    bool marks;
  } submenus[] = {{7, {1, 5}, {{2, 3, 4}, {6}}, true}, {8, {-7, -3}, {{-6, -5, -4}, {-2}}, false}};
  for (const auto& expected : submenus) {
    ASSERT_NE(top[expected.position].submenu, nullptr);
    const auto roots = itemsOf(top[expected.position].submenu);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0].label, L"A");
    EXPECT_EQ(roots[1].label, L"B");
    const std::vector<std::vector<std::wstring>> labels = {{current, L"A1", L"A2"}, {current}};
    // A2's colour 0x800000FF comes out blue because alpha is dropped.
    const std::vector<std::vector<COLORREF>> colours = {{red, green, blue}, {bColour}};
    EXPECT_EQ(squareColour(roots[0].square), red);
    EXPECT_EQ(squareColour(roots[1].square), bColour);
    for (size_t r = 0; r < 2; ++r) {
      EXPECT_EQ(menu.choiceOf(roots[r].command), expected.rootChoices[r]);
      const auto children = itemsOf(roots[r].submenu);
      ASSERT_EQ(children.size(), labels[r].size());
      for (size_t c = 0; c < children.size(); ++c) {
        EXPECT_EQ(children[c].label, labels[r][c]);
        EXPECT_EQ(menu.choiceOf(children[c].command), expected.childChoices[r][c]);
        const bool checked = expected.marks && r == 0 && c == 1;  // the card carries A1
        EXPECT_EQ(children[c].checked, checked);
        if (checked) {
          EXPECT_EQ(children[c].square, nullptr);
        } else {
          ASSERT_NE(children[c].square, nullptr);
          EXPECT_EQ(squareColour(children[c].square), colours[r][c]);
        }
      }
    }
  }
  EXPECT_EQ(cardMenu.answerFor(3), "setTag:" + a1_);
  EXPECT_EQ(cardMenu.answerFor(2), "setTag:" + a_);
  EXPECT_EQ(cardMenu.answerFor(-2), "copyWithTag:" + b_);
  EXPECT_EQ(cardMenu.answerFor(-4), "copyWithTag:" + a2_);
  EXPECT_EQ(cardMenu.answerFor(1), std::nullopt);  // a root item opens its submenu only
  // -7 is the copy-to root A, and 7 was never handed out because set-tag stopped at 6.
  EXPECT_EQ(cardMenu.answerFor(-7), std::nullopt);
  EXPECT_EQ(cardMenu.answerFor(7), std::nullopt);
}

TEST_F(CardMenuTest, TagsAreReadAgainOnlyAfterReloadTag) {
  CardMenu cardMenu(owner_, owner_, db_);
  auto rootCount = [&] {
    BuiltCardMenu menu;
    cardMenu.build(menu, card_, true, true);
    return itemsOf(itemsOf(menu.popup())[7].submenu).size();
  };
  EXPECT_EQ(rootCount(), 2u);
  // The new root stays invisible until reloadTag empties the cache.
  addTag("C", 0xFF000000, nullptr, 5);
  EXPECT_EQ(rootCount(), 2u);
  cardMenu.reloadTag();
  EXPECT_EQ(rootCount(), 3u);
}

// Waits for the popup menu to appear, then types the keys.
std::thread typeIntoMenu(std::vector<WORD> keys) {
  // Polls every 20 ms for up to 15 s for a visible window of that class; after the deadline the
  // keys are sent anyway.
  return std::thread([keys = std::move(keys)] {
    const ULONGLONG deadline = GetTickCount64() + 15000;
    while (GetTickCount64() < deadline) {
      HWND popup = FindWindowW(L"#32768", nullptr);
      if (popup != nullptr && IsWindowVisible(popup)) break;
      Sleep(20);
    }
    for (WORD key : keys) {
      // Each key is sent as a press and a release in one SendInput call.
      INPUT press[2] = {};
      press[0].type = press[1].type = INPUT_KEYBOARD;
      press[0].ki.wVk = press[1].ki.wVk = key;
      press[1].ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(2, press, sizeof(INPUT));
    }
  });
}

TEST_F(CardMenuTest, KeyboardChoiceAnswersAndEscapeAnswersNothing) {
  CardMenu cardMenu(owner_, owner_, db_);
  const struct {
    std::vector<WORD> keys;
    std::optional<std::string> answer;
  } cases[] = {
      // Down to "设置分组", into A, into A's submenu, down to A1.
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_DOWN,
        VK_RETURN},
       "setTag:" + a1_},
      // Down to "复制到", into it, down to B, into B's submenu: its "当前分组".
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RIGHT,
        VK_RETURN},
       "copyWithTag:" + b_},
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "paste"},
      {{VK_ESCAPE}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The owner is brought back to the front before each case so the new menu gets the keys.
    SetForegroundWindow(owner_);
    std::thread typist = typeIntoMenu(c.keys);
    // The anchor (20, 10) at ratio 1.5 opens the menu at (30, 15) physical pixels; the call blocks
    // until the typed keys close the menu.
    const auto answer = cardMenu.openCardContextMenu(card_, 20, 10, 1.5, true, true);
    // The thread is joined before checking, so the typing thread never outlives the case.
    typist.join();
    EXPECT_EQ(answer, c.answer);
  }
}

}  // namespace
}  // namespace velmora::host
