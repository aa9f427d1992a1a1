/*
 * Wraps a root's page in the shared frame on every build. When media data is missing or the window
 * is 1 or less in either dimension, it returns an empty box. Otherwise it resolves the UI language
 * from the window's locales and nests the page, innermost first, in unscaled media settings, drag
 * scrolling, the localized texts, the icon fonts and the theme.
 */
#include "entry/root_frame.h"

#include <memory>
#include <string>

#include "entry/default_theme.h"
#include "l10n/app_localizations.h"
#include "ui/icons/icon_fonts.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/scroll_view.h"

namespace velmora::app {

ui::WidgetPtr RootFrame::build(ui::BuildContext& context) const {
  const ui::MediaQueryData* media = ui::MediaQuery::maybe_of(context);
  if (media == nullptr || media->size.width <= 1 || media->size.height <= 1) {
    return ui::make<ui::SizedBox>({.width = 0, .height = 0});
  }
  ui::MediaQueryData unscaled = *media;
  // Only the copy handed to the page loses its text scale; the locales below are still read from
  // the window's own data.
  unscaled.text_scale = 1.0;

  const std::string language = resolveAppLanguage(media->locales);
  std::shared_ptr<const AppLocalizations> texts = lookupAppLocalizations(language);

  ui::ScrollBehavior scrolling;
  scrolling.drag_devices = {ui::PointerDevice::kTouch, ui::PointerDevice::kMouse,
                            ui::PointerDevice::kPen, ui::PointerDevice::kTrackpad};

  ui::WidgetPtr page = ui::make<ui::MediaQuery>({.data = unscaled, .child = child});
  page = ui::make<ui::ScrollConfiguration>({.behavior = scrolling, .child = page});
  page = ui::make<AppLocalizationsScope>({.localizations = texts, .child = page});
  page = ui::make<ui::IconFonts>({.child = page});
  return ui::make<ui::Theme>({.data = defaultTheme(), .child = page});
}

}  // namespace velmora::app
