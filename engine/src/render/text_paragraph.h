// Paragraphs of the UI platform table on DirectWrite: the builder collects styled runs and inline
// placeholders as UTF-16 text; layout makes a text layout at a width, cutting the text (with the
// ellipsis) when it has more lines than allowed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render_services.h"
#include "ui/painting/platform_table.h"

namespace velmora::engine::render {

// A text style with every field resolved.
struct RunStyle {
  vui_color color = 0xFF000000;
  float size = 14;
  int32_t weight = 400;
  bool italic = false;
  std::wstring family;
  float letterSpacing = 0;
  float wordSpacing = 0;
  float height = 0;
  uint32_t decoration = 0;
  vui_color background = 0;
  std::vector<vui_text_shadow> shadows;
  std::wstring locale;
};

struct TextRun {
  uint32_t start = 0;
  uint32_t length = 0;
  RunStyle style;
};

struct Placeholder {
  uint32_t index = 0;  // position of its U+FFFC
  float width = 0, height = 0;
  int32_t alignment = VUI_PLACEHOLDER_BASELINE;
  float baselineOffset = 0;
};

const vui_text_api* textApi();

}  // namespace velmora::engine::render

struct vui_paragraph_builder {
  velmora::engine::render::RenderServices* services = nullptr;
  int32_t align = VUI_TEXT_ALIGN_START;
  int32_t direction = VUI_TEXT_DIRECTION_LTR;
  int32_t maxLines = 0;
  std::wstring ellipsis;
  float height = 0;
  std::wstring text;
  std::vector<velmora::engine::render::TextRun> runs;
  std::vector<velmora::engine::render::Placeholder> placeholders;
  std::vector<velmora::engine::render::RunStyle> stack;  // never empty; front: the defaults
};

struct vui_paragraph : vui_paragraph_builder {
  IDWriteTextLayout* layout = nullptr;  // of `shown`
  std::wstring shown;                   // the text as laid out (cut, with the ellipsis)
  uint32_t kept = 0;                    // code units of `text` still shown
  std::vector<IUnknown*> inlineObjects;
  vui_paragraph_metrics metrics{};
  // Where each cluster of `shown` sits, from the cluster and line metrics.
  struct Cluster {
    uint32_t start, length;
    float left, right;
    uint32_t line;
    bool whitespace;
  };
  struct Line {
    uint32_t start, length, newline, trailing;
    float top, height, baseline, left, width;
  };
  std::vector<Cluster> clusters;
  std::vector<Line> lines;
  bool intrinsicsKnown = false;
  float minIntrinsic = 0, maxIntrinsic = 0;
  // Brushes of the runs' colours, made for one render target.
  uint64_t brushGeneration = 0;
  std::vector<ID2D1SolidColorBrush*> brushes;
  ~vui_paragraph();
};

namespace velmora::engine::render {
// Paints a laid-out paragraph with its top-left corner at (x, y) in the target's current space.
void drawParagraph(ID2D1RenderTarget* target, RenderServices& services, const vui_paragraph& p,
                   float x, float y);
}  // namespace velmora::engine::render
