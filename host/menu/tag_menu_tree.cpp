/*
 * Reads every tag through list_tag and arranges the tags as a two-level tree. collectTags files
 * each record either as a root or under its parent's id, and loadTagMenuTree then moves each
 * root's list of children into that root.
 */
#include "menu/tag_menu_tree.h"

#include <velmora/common.h>

#include <map>

#include "core/text_util.h"

namespace velmora::host {
namespace {

struct Collected {
  std::vector<MenuTag> roots;
  std::map<std::string, std::vector<MenuTag>> byParent;
};

void collectTags(const TagRecord* records, uint32_t count, uint32_t /*total*/, void* context) {
  auto* collected = static_cast<Collected*>(context);
  for (uint32_t i = 0; i < count; ++i) {
    const TagRecord& record = records[i];
    if (record.id == nullptr) continue;
    // Records without an id are skipped, and a null name becomes an empty label.
    MenuTag tag{record.id, utf8ToUtf16(record.name ? record.name : ""), record.color, {}};
    if (record.parent_id == nullptr) {
      collected->roots.push_back(std::move(tag));
    } else {
      collected->byParent[record.parent_id].push_back(std::move(tag));
    }
  }
}

}  // namespace

std::vector<MenuTag> loadTagMenuTree(uint64_t database) {
  Collected collected;
  list_tag(database, nullptr, 0, 0, nullptr, &collected, collectTags);
  for (auto& root : collected.roots) {
    // Children listed under a non-root parent are never moved and are dropped along with
    // collected.
    if (auto found = collected.byParent.find(root.id); found != collected.byParent.end()) {
      root.children = std::move(found->second);
    }
  }
  return std::move(collected.roots);
}

}  // namespace velmora::host
