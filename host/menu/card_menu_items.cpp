#include "menu/card_menu_items.h"

#include <array>

namespace velmora::host {
namespace {

constexpr std::array<CardMenuItem, 16> kItems = {{
    {40003, L"\u6253\u5f00(&O)", "open"},             // 打开(&O)
    {40006, L"\u5feb\u901f\u9884\u89c8", "preview"},  // 快速预览
    {0, nullptr, nullptr},
    {40001, L"\u7c98\u8d34", "paste"},                              // 粘贴
    {40002, L"\u4ee5\u7eaf\u6587\u672c\u7c98\u8d34", "pasteText"},  // 以纯文本粘贴
    {40010, L"\u590d\u5236(&C)", "applyPasteboard"},                // 复制(&C)
    {0, nullptr, nullptr},
    {40004, L"\u8bbe\u7f6e\u5206\u7ec4", nullptr},  // 设置分组: answers come from its submenu
    {40009, L"\u590d\u5236\u5230", nullptr},        // 复制到
    {40012, L"\u63d2\u5165\u5361\u7247", "insertCard"},  // 插入卡片
    {0, nullptr, nullptr},
    {40005, L"\u91cd\u547d\u540d(&R)", "rename"},                      // 重命名(&R)
    {40007, L"\u72ec\u7acb\u5feb\u6377\u952e\u8bbe\u7f6e", "hotkey"},  // 独立快捷键设置
    {40013, L"\u5012\u6570\u65e5", "setAlarm"},                        // 倒数日
    {40011, L"\u7f16\u8f91(&E)", "edit"},                              // 编辑(&E)
    {40008, L"\u5220\u9664", "remove"},                                // 删除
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
