// A page that shows the toolkit's common boxes and widgets together: text in two scripts with
// wrapping and ellipsis, flex rows with fixed and flexible children, decorated cards (colour,
// gradient, border, radius, shadow), a stack with a positioned badge, a wrap of chips, opacity,
// a rotation, a clip, an optional image and a hook-driven counter. Shared by the benchmark and
// the demo UI program.
#pragma once

#include <memory>
#include <string>

#include "ui/gallery/interactive_page.h"
#include "ui/painting/image_provider.h"
#include "ui/widgets/framework.h"

namespace velmora::ui::gallery {

struct GalleryOptions {
  std::string title = "Velmora toolkit gallery";
  std::string subtitle =
      "\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF\xE7\xAE\xA1\xE7\x90\x86 \xC2\xB7 widgets and "
      "boxes";                                 // 剪贴板管理
  int chips = 12;                              // chips in the wrap
  std::shared_ptr<const ImageProvider> image;  // shown in the image card when set
  // When set, the page is the interactive one instead, recording into this state.
  std::shared_ptr<InteractiveState> interactive;
};

// Colours the gallery paints, for screenshot checks.
namespace colors_used {
inline constexpr std::uint32_t kBackground = 0xfff4f1ec;
inline constexpr std::uint32_t kRed = 0xffe53935;
inline constexpr std::uint32_t kGreen = 0xff43a047;
inline constexpr std::uint32_t kBlue = 0xff1e88e5;
inline constexpr std::uint32_t kCard = 0xffffffff;
inline constexpr std::uint32_t kAccent = 0xff6d4c41;
}  // namespace colors_used

WidgetPtr gallery_page(const GalleryOptions& options = {});

}  // namespace velmora::ui::gallery
