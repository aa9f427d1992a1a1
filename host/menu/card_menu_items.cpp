#include "menu/card_menu_items.h"

#include <array>

namespace velmora::host {
namespace {

constexpr std::array<CardMenuItem, 16> kItems = {{
    {40003, "open"},     // 打开(&O)
    {40006, "preview"},  // 快速预览
    {0, nullptr},
    {40001, "paste"},            // 粘贴
    {40002, "pasteText"},        // 以纯文本粘贴
    {40010, "applyPasteboard"},  // 复制(&C)
    {0, nullptr},
    {40004, nullptr},       // 设置分组: answers come from its submenu
    {40009, nullptr},       // 复制到
    {40012, "insertCard"},  // 插入卡片
    {0, nullptr},
    {40005, "rename"},    // 重命名(&R)
    {40007, "hotkey"},    // 独立快捷键设置
    {40013, "setAlarm"},  // 倒数日
    {40011, "edit"},      // 编辑(&E)
    {40008, "remove"},    // 删除
}};

}  // namespace

std::span<const CardMenuItem> cardMenuItems() {
  return kItems;
}

std::optional<std::string> cardMenuAnswerWord(unsigned id) {
  if (id == 0) return std::nullopt;
  for (const auto& item : kItems) {
    if (item.id == id && item.answer != nullptr) return std::string(item.answer);
  }
  return std::nullopt;
}

}  // namespace velmora::host
