/*
 * Applies window manager effects to a host window: a blur behind its whole area, and a dark title
 * bar only when the user's apps theme setting reads as dark.
 */
#include "window/dwm_effects.h"

#include <dwmapi.h>

#include "core/settings.h"

namespace velmora::host {

void enableBlurBehind(HWND window) {
  DWM_BLURBEHIND blur{};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = CreateRectRgn(0, 0, -1, -1);
  DwmEnableBlurBehindWindow(window, &blur);
  DeleteObject(blur.hRgnBlur);
}

void setTitleBarTheme(HWND window) {
  const auto light = appsUseLightTheme();
  if (!light || *light != 0) return;
  constexpr DWORD kUseImmersiveDarkMode = 20;
  const BOOL dark = TRUE;
  DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
}

}  // namespace velmora::host
