#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The tag tree the card menu lists: root tags in storage order, each with its children.
namespace velmora::host {

struct MenuTag {
  std::string id;
  std::wstring name;
  uint32_t color = 0;  // ARGB
  std::vector<MenuTag> children;
};

// Every live tag from the database. Tags whose parent is not a root are left out.
std::vector<MenuTag> loadTagMenuTree(uint64_t database);

}  // namespace velmora::host
