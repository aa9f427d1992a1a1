// The gallery's icon page: a row of large sample icons at a fixed place (for pixel checks
// against their outlines), then every named standard icon and every program icon with its
// name. The page puts its own IconFonts scope above the icons.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "ui/icons/icon_data.h"
#include "ui/icons/icon_font_cache.h"
#include "ui/widgets/framework.h"

namespace velmora::ui::gallery {

namespace icons_page_layout {
inline constexpr std::uint32_t kBackground = 0xfff4f1ec;
inline constexpr std::uint32_t kIconColor = 0xff6a1b9a;
inline constexpr double kMargin = 16;  // the first sample's top-left corner is (kMargin, kMargin)
inline constexpr double kSampleSize = 96;  // samples are squares of this size...
inline constexpr double kSampleGap = 16;   // ...side by side with this gap
// The samples, left to right: standard and program icons.
std::span<const IconData> samples();
}  // namespace icons_page_layout

// `fonts`: the cache to use; null makes the scope read the engine's asset folder.
WidgetPtr icons_page(std::shared_ptr<IconFontCache> fonts = nullptr);

}  // namespace velmora::ui::gallery
