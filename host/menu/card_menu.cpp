/*
 * Builds a card tile's native popup menu from a menu resource, grafts two tag submenus onto it,
 * shows it and turns the pick into an answer text. build loads the resource, drops Open and Edit
 * when they are not allowed, and fills both submenus from the cached tag tree. Each tag item gets
 * a signed choice number and a native command id, recorded in the BuiltCardMenu, while tagMenuIds_
 * in CardMenu maps choices to tag ids. So answerFor only answers for the menu built last.
 */
#include "menu/card_menu.h"

#include <velmora/common.h>

#include <algorithm>
#include <cmath>

#include "menu/card_menu_items.h"

namespace velmora::host {
namespace {

// Native command ids stay within 16 bits (what a menu command carries everywhere).
constexpr UINT kLastCommand = 0xFFFF;

// Callback for list_card_tag: context must point to a std::vector<std::string>, to which each
// record's non-null id is appended; the total is not used.
void collectTagIds(const TagRecord* records, uint32_t count, uint32_t /*total*/, void* context) {
  auto* ids = static_cast<std::vector<std::string>*>(context);
  for (uint32_t i = 0; i < count; ++i) {
    if (records[i].id != nullptr) ids->push_back(records[i].id);
  }
}

bool holds(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// The item bitmaps are tracked in squares_ and deleted here, apart from the menus.
BuiltCardMenu::~BuiltCardMenu() {
  // Takes the popup and every attached submenu with it.
  if (loaded_ != nullptr) DestroyMenu(loaded_);
  for (HBITMAP square : squares_) DeleteObject(square);
}

// Fixed ids map to themselves, and other ids go through choiceByCommand_. Command 0, which a
// dismissed menu returns, is never recorded, so it yields 0.
int BuiltCardMenu::choiceOf(UINT commandId) const {
  if (commandId >= kCardMenuFirstFixedId && commandId <= kCardMenuLastFixedId) {
    return static_cast<int>(commandId);
  }
  const auto found = choiceByCommand_.find(commandId);
  return found == choiceByCommand_.end() ? 0 : found->second;
}

// Paints an 8x8 bitmap, compatible with the owner window's DC, in a tag's colour and hands it to
// menu, so it lives as long as the built menu.
HBITMAP CardMenu::colourSquare(BuiltCardMenu& menu, uint32_t argb) {
  HDC windowDc = GetDC(owner_);
  HBITMAP square = CreateCompatibleBitmap(windowDc, 8, 8);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  HGDIOBJ previous = SelectObject(memoryDc, square);
  // The alpha byte is dropped: 0x800000FF gives RGB(0, 0, 255).
  HBRUSH brush = CreateSolidBrush(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
  RECT all{0, 0, 8, 8};
  FillRect(memoryDc, &all, brush);
  DeleteObject(brush);
  SelectObject(memoryDc, previous);
  DeleteDC(memoryDc);
  ReleaseDC(owner_, windowDc);
  if (square != nullptr) menu.squares_.push_back(square);
  return square;
}

UINT CardMenu::commandFor(BuiltCardMenu& menu, int choice) {
  // Ids restart at 1 for each build and jump from 40000 to 40014, so a tag item never shares an id
  // with a fixed item.
  if (nextCommand_ == kCardMenuFirstFixedId) nextCommand_ = kCardMenuLastFixedId + 1;
  if (nextCommand_ > kLastCommand) return 0;  // more items than a menu can number: not choosable
  const UINT command = nextCommand_++;
  menu.choiceByCommand_.emplace(command, choice);
  return command;
}

// Attaches a new popup to the item parentItem and adds one item per root tag, each opening a
// submenu of the root itself plus its children. Choices count up from next, and the first unused
// one is returned.
int CardMenu::buildTagSubmenu(BuiltCardMenu& menu, HMENU parent, UINT parentItem, int next,
                              const std::vector<std::string>& cardTags) {
  HMENU submenu = CreatePopupMenu();
  MENUITEMINFOW attach{};
  attach.cbSize = sizeof attach;
  attach.fMask = MIIM_SUBMENU;
  attach.hSubMenu = submenu;
  SetMenuItemInfoW(parent, parentItem, FALSE, &attach);

  auto append = [&](HMENU target, int n, const std::wstring& label, HMENU child, bool checked,
                    HBITMAP square) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE;
    item.wID = commandFor(menu, n);
    item.dwTypeData = const_cast<wchar_t*>(label.c_str());
    item.fState = checked ? MFS_CHECKED : MFS_UNCHECKED;
    if (child != nullptr) {
      item.fMask |= MIIM_SUBMENU;
      item.hSubMenu = child;
    }
    if (square != nullptr) {
      item.fMask |= MIIM_BITMAP;
      item.hbmpItem = square;
    }
    InsertMenuItemW(target, GetMenuItemCount(target), TRUE, &item);
  };

  // Positive choices step over the fixed item ids so that a choice never means two things.
  auto take = [&next] {
    // A negative next never falls in the fixed range, so copy-to numbers run on without a gap.
    if (next >= static_cast<int>(kCardMenuFirstFixedId) &&
        next <= static_cast<int>(kCardMenuLastFixedId)) {
      next = kCardMenuLastFixedId + 1;
    }
    return next++;
  };
  wchar_t label[256] = {};
  LoadStringW(GetModuleHandleW(nullptr), kCurrentGroupString, label, 256);
  const std::wstring currentGroup = label;
  for (const MenuTag& root : tagMenuCache_) {
    HMENU rootMenu = CreatePopupMenu();
    append(submenu, take(), root.name, rootMenu, false, colourSquare(menu, root.color));
    // This first entry stands for the root tag. The root item's own choice gets no tagMenuIds_
    // entry, so picking it answers nothing.
    const int current = take();
    const bool rootChecked = holds(cardTags, root.id);
    append(rootMenu, current, currentGroup, nullptr, rootChecked,
           rootChecked ? nullptr : colourSquare(menu, root.color));
    tagMenuIds_[current] = {root.id};
    for (const MenuTag& child : root.children) {
      const int n = take();
      const bool checked = holds(cardTags, child.id);
      append(rootMenu, n, child.name, nullptr, checked,
             checked ? nullptr : colourSquare(menu, child.color));
      tagMenuIds_[n] = {child.id};
    }
  }
  // Example: A (children A1, A2) and B with next 1 give A 1, its current 2, A1 3, A2 4, B 5, its
  // current 6, and return 7.
  return next;
}

void CardMenu::build(BuiltCardMenu& menu, const std::string& cardId, bool openable, bool editable) {
  // Clearing the previous build's tag choices means answerFor only knows the choices of this menu.
  tagMenuIds_.clear();
  nextCommand_ = 1;
  // The tree is read once and reused until reloadTag empties the cache; an empty tree is read
  // again on every build.
  if (tagMenuCache_.empty()) tagMenuCache_ = loadTagMenuTree(database_);

  menu.loaded_ = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kCardMenuResource));
  if (menu.loaded_ == nullptr) return;
  menu.popup_ = GetSubMenu(menu.loaded_, 0);
  if (menu.popup_ == nullptr) return;
  if (!openable) DeleteMenu(menu.popup_, kCardMenuOpen, MF_BYCOMMAND);
  if (!editable) DeleteMenu(menu.popup_, kCardMenuEdit, MF_BYCOMMAND);

  std::vector<std::string> cardTags;
  list_card_tag(database_, cardId.c_str(), &cardTags, collectTagIds);
  // With the six items above, next is 7, so copy-to takes -7 through -2. Both submenus hold the
  // same items, and negatives skip nothing, so copy-to choices stay below 0.
  const int next = buildTagSubmenu(menu, menu.popup_, kCardMenuSetTag, 1, cardTags);
  // The copy-to choices count up from minus the next free id; none is marked.
  buildTagSubmenu(menu, menu.popup_, kCardMenuCopyTo, -next, {});
}

int CardMenu::showCardMenu(const std::string& cardId, double x, double y, bool openable,
                           bool editable) {
  BuiltCardMenu menu;
  build(menu, cardId, openable, editable);
  if (menu.popup() == nullptr) return 0;
  RECT ownerRect{};
  RECT viewRect{};
  GetWindowRect(owner_, &ownerRect);
  GetWindowRect(view_ != nullptr ? view_ : owner_, &viewRect);
  // Example: anchor (20, 10) at ratio 1.5 arrives as (30, 15), 30 px right of the owner's left
  // edge and 15 px below the view's top; fractions are truncated.
  const int screenX = static_cast<int>(std::trunc(x)) + ownerRect.left;
  const int screenY = static_cast<int>(std::trunc(y)) + viewRect.top;
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
  // TPM_RETURNCMD makes the call return the chosen command id, or 0 when dismissed, instead of
  // posting it to the owner.
  const BOOL command = TrackPopupMenuEx(menu.popup(), TPM_RETURNCMD | TPM_RIGHTBUTTON | align,
                                        screenX, screenY, owner_, nullptr);
  return menu.choiceOf(static_cast<UINT>(command));
}

// Positive choices first try the fixed item words, then tagMenuIds_; the sign picks set-tag or
// copy-to. Root items, word-less fixed items such as 40004, and 0 give nullopt.
std::optional<std::string> CardMenu::answerFor(int choice) const {
  if (choice > 0) {
    if (auto word = cardMenuAnswerWord(static_cast<unsigned>(choice))) return word;
  }
  const auto found = tagMenuIds_.find(choice);
  if (found == tagMenuIds_.end()) return std::nullopt;
  return (choice > 0 ? "setTag:" : "copyWithTag:") + found->second.id;
}

std::optional<std::string> CardMenu::openCardContextMenu(const std::string& cardId, double anchorX,
                                                         double anchorY, double pixelRatio,
                                                         bool openable, bool editable) {
  return answerFor(
      showCardMenu(cardId, anchorX * pixelRatio, anchorY * pixelRatio, openable, editable));
}

}  // namespace velmora::host
