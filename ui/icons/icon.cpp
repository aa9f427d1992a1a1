/*
 * Icon::build settles the size and colour from the widget's own args, falling back to
 * IconTheme::of, and folds the theme's opacity into the colour. It then looks up the outline:
 * through the nearest IconFonts cache when there is one, or straight from app_icon_outline for
 * "iconfont" icons without a scope; a standard icon without a scope is reported instead. Whatever
 * it finds, even nothing, goes into a RawIcon, whose render object is created once and then
 * updated through its setters.
 */
#include "ui/icons/icon.h"

#include <algorithm>
#include <cstdio>

#include "ui/icons/app_icon_font.h"
#include "ui/icons/icon_fonts.h"
#include "ui/icons/icon_theme.h"
#include "ui/icons/render_icon.h"
#include "ui/painting/platform.h"
#include "ui/widgets/build_owner.h"

namespace velmora::ui {

namespace {

// Reports a standard icon asked for outside any IconFonts scope: a setup mistake of the
// program, which would otherwise only show as a blank square.
void report_missing_scope(BuildContext& context, const IconData& icon) {
  // Any missing link (no owner, no platform, or no log function in its table) means the warning is
  // dropped.
  BuildOwner* owner = context.owner();
  if (!owner || !owner->platform || !owner->platform->table().log) return;
  const vui_platform& t = owner->platform->table();
  char message[96];
  // snprintf returns the length it wanted to write, so the length passed on is clamped to the
  // buffer minus its terminator, and a negative result passes zero.
  const int n = std::snprintf(message, sizeof message,
                              "icon 0x%X not drawn: no IconFonts scope above the Icon",
                              static_cast<unsigned>(icon.code_point));
  const std::string_view name = IconFonts::kLoggerName;
  t.log(t.ctx, int32_t(LogLevel::kWarning), name.data(), name.size(), message,
        n > 0 ? std::min<std::size_t>(std::size_t(n), sizeof message - 1) : 0);
}

}  // namespace

WidgetPtr Icon::build(BuildContext& context) const {
  const IconThemeData theme = IconTheme::of(context);
  const double size = args.size.value_or(*theme.size);
  Color color = args.color.value_or(*theme.color);
  // The two opacities multiply: a colour at 0.8 under a theme opacity of 0.5 is drawn at 0.4.
  if (*theme.opacity != 1.0) color = color.with_opacity(color.opacity() * *theme.opacity);
  std::shared_ptr<const IconOutline> outline;
  if (args.icon) {
    // A scope's cache serves both families and keeps outlines; without one, an "iconfont" shape is
    // built afresh on every build.
    if (IconFontCache* fonts = IconFonts::maybe_of(context)) {
      outline = fonts->outline(*args.icon);
    } else if (args.icon->family == kAppIconFamily) {
      if (auto o = app_icon_outline(args.icon->code_point)) {
        outline = std::make_shared<const IconOutline>(std::move(*o));
      }
    } else {
      // This runs on every build of such an Icon, so the warning repeats.
      report_missing_scope(context, *args.icon);
    }
  }
  // A null outline still gives a RawIcon, so the icon keeps its square of space.
  return make<RawIcon>({std::move(outline), size, color});
}

std::unique_ptr<RenderBox> RawIcon::create_render_object(BuildContext&) const {
  return std::make_unique<RenderIcon>(args.outline, args.size, args.color);
}

void RawIcon::update_render_object(BuildContext&, RenderBox& rb) const {
  // The cast relies on this render object having come from create_render_object above.
  auto& r = static_cast<RenderIcon&>(rb);
  r.set_outline(args.outline);
  r.set_icon_size(args.size);
  r.set_color(args.color);
}

}  // namespace velmora::ui
