#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "menu/tag_menu_tree.h"

// The native context menu of a card tile: the fixed items and two tag submenus (set the card's
// tag, copy the card to a tag). It answers the chosen action as a text and performs none itself.
//
// Choices are numbered as the UI expects them: the fixed ids, 1 and up for the set-tag items and
// negative ids for the copy-to items. The native menu carries its own small positive command ids,
// kept clear of the fixed ones, so no choice is lost or mistaken through a signed/unsigned or
// 16-bit conversion of the command id.
namespace velmora::host {

// One built menu and everything it owns; destroyed once, with its submenus and colour squares.
class BuiltCardMenu {
 public:
  BuiltCardMenu() = default;
  ~BuiltCardMenu();
  BuiltCardMenu(const BuiltCardMenu&) = delete;
  BuiltCardMenu& operator=(const BuiltCardMenu&) = delete;

  HMENU popup() const { return popup_; }
  // The choice of a native command id (0 when it is none of this menu's).
  int choiceOf(UINT commandId) const;

 private:
  friend class CardMenu;
  HMENU loaded_ = nullptr;  // the loaded menu resource; popup_ is its first popup
  HMENU popup_ = nullptr;
  std::vector<HBITMAP> squares_;
  std::map<UINT, int> choiceByCommand_;
};

class CardMenu {
 public:
  // owner: the primary window (owns the menu; its left edge anchors x). view: the UI view's
  // window (its top edge anchors y). database: the storage handle.
  CardMenu(HWND owner, HWND view, uint64_t database)
      : owner_(owner), view_(view), database_(database) {}

  // The menu for one card (from menu resource 301 of the executable); fills the tag cache when it
  // is empty. Without the resource the menu stays empty. Also what the tests inspect.
  void build(BuiltCardMenu& menu, const std::string& cardId, bool openable, bool editable);

  // Shows the menu at (x, y), physical pixels relative to the primary window, until the user
  // chooses or dismisses it. Returns the choice, 0 when dismissed.
  int showCardMenu(const std::string& cardId, double x, double y, bool openable, bool editable);

  // The answer text of a choice: an action word, "setTag:<tag id>" or "copyWithTag:<tag id>";
  // nullopt for no choice.
  std::optional<std::string> answerFor(int choice) const;

  // The whole window-channel method: anchor in logical pixels times the pixel ratio.
  std::optional<std::string> openCardContextMenu(const std::string& cardId, double anchorX,
                                                 double anchorY, double pixelRatio, bool openable,
                                                 bool editable);

  // The tags changed: the next menu reads them again.
  void reloadTag() { tagMenuCache_.clear(); }

 private:
  struct TagRef {
    std::string id;
  };
  int buildTagSubmenu(BuiltCardMenu& menu, HMENU parent, UINT parentItem, int next,
                      const std::vector<std::string>& cardTags);
  HBITMAP colourSquare(BuiltCardMenu& menu, uint32_t argb);
  UINT commandFor(BuiltCardMenu& menu, int choice);

  HWND owner_;
  HWND view_;
  uint64_t database_;
  std::vector<MenuTag> tagMenuCache_;
  std::map<int, TagRef> tagMenuIds_;
  UINT nextCommand_ = 1;
};

}  // namespace velmora::host
