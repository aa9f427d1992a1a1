// Pictures of an engine view in tests: its pixels as it paints them for printing, colour
// comparisons, and PNG files kept in test-output for a person to look at.
#pragma once

#include <wincodec.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora::probe {

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB rows, top first
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  int count(const std::function<bool(uint32_t)>& match) const;
};

// The view painted into a memory bitmap (WM_PRINTCLIENT), fully opaque.
Screenshot capture(HWND view);
// What the screen shows in `area` (screen coordinates), fully opaque: for windows of another
// process, whose device contexts this one cannot paint into.
Screenshot captureScreen(const RECT& area);

// Whether each of the red, green and blue channels differs by at most `tolerance`.
bool similar(uint32_t a, uint32_t b, int tolerance = 6);
int countColor(const Screenshot& s, uint32_t color, int tolerance = 6);

// Writes 32-bit BGRA pixels in the container's format (converting to a palette where the codec
// wants one, as GIF does).
bool encodeImage(IWICImagingFactory* wic, const GUID& container, const std::wstring& path,
                 const std::vector<uint32_t>& pixels, UINT width, UINT height);

// The test-output folder beside the test program, created when missing (UTF-8, no trailing
// backslash).
std::string outputFolder();

// Saves the picture as test-output\<name> and prints where; answers whether it was written.
bool savePng(const Screenshot& s, const std::string& name);

}  // namespace velmora::probe
