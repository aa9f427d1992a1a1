/*
 * Implements the paragraph text interface over DirectWrite. A builder gathers UTF-16 text and
 * runs, each run carrying the style at the top of a style stack, plus one placeholder character
 * per inline box. Building moves that state into a paragraph. Layout measures intrinsic widths
 * once, makes a wrapped text layout, cuts it to max_lines with an optional ellipsis, then works
 * out its own cluster and line geometry. The box, line-metric and hit-test queries read that
 * geometry. Drawing binds brushes per run as drawing effects and remakes them when the target
 * generation changes. Queries and drawing return nothing useful until a layout has run.
 */
#include "text_paragraph.h"

#include <dwrite_1.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <limits>

#include "view_platform.h"

namespace velmora::engine::render {
namespace {

// Used for every width or height that should not limit DirectWrite.
constexpr float kUnbounded = 1.0e6f;
// Each placeholder occupies this one UTF-16 unit in the text, so an inline object can be bound to
// it.
constexpr wchar_t kObjectReplacement = 0xFFFC;

// Two passes: the first call measures the output and the second fills it. A failed measuring call
// (n of 0) yields an empty string.
std::wstring widenLossy(const char* utf8, size_t length) {
  if (utf8 == nullptr || length == 0) return {};
  // Invalid sequences become U+FFFD rather than dropping the whole text.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(length), nullptr, 0);
  std::wstring out(static_cast<size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(length), out.data(), n);
  return out;
}

// An inline placeholder: reserves its box in the line and draws nothing.
class PlaceholderObject final : public IDWriteInlineObject {
 public:
  // baseline_ is the distance from the box top to the baseline. ABOVE puts the baseline at the box
  // bottom and BELOW at its top. TOP uses the ascent capped at the height, BOTTOM lifts the
  // baseline by the descent, and MIDDLE centres the box on the text's middle. For example, height
  // 20 at size 14 (ascent 11.2, descent 2.8) gives MIDDLE 10 + 4.2 = 14.2. Any other alignment
  // takes baselineOffset as given.
  explicit PlaceholderObject(const Placeholder& p, float ascent, float descent) : p_(p) {
    switch (p.alignment) {
      case VUI_PLACEHOLDER_ABOVE_BASELINE:
        baseline_ = p.height;
        break;
      case VUI_PLACEHOLDER_BELOW_BASELINE:
        baseline_ = 0;
        break;
      case VUI_PLACEHOLDER_TOP:
        baseline_ = std::min(ascent, p.height);
        break;
      case VUI_PLACEHOLDER_BOTTOM:
        baseline_ = std::max(0.0f, p.height - descent);
        break;
      case VUI_PLACEHOLDER_MIDDLE:
        baseline_ = p.height / 2 + (ascent - descent) / 2;
        break;
      default:
        baseline_ = p.baselineOffset;
        break;
    }
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == __uuidof(IDWriteInlineObject) || riid == __uuidof(IUnknown)) {
      *out = static_cast<IDWriteInlineObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Starts at one reference for its creator and deletes itself when the last reference goes.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  // Draws nothing; DirectWrite only uses its metrics to reserve the space.
  HRESULT STDMETHODCALLTYPE Draw(void*, IDWriteTextRenderer*, FLOAT, FLOAT, BOOL, BOOL,
                                 IUnknown*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMetrics(DWRITE_INLINE_OBJECT_METRICS* m) override {
    m->width = p_.width;
    m->height = p_.height;
    m->baseline = baseline_;
    m->supportsSideways = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetOverhangMetrics(DWRITE_OVERHANG_METRICS* m) override {
    *m = DWRITE_OVERHANG_METRICS{};
    return S_OK;
  }
  // Neutral conditions leave line breaking around the placeholder to the text on either side.
  HRESULT STDMETHODCALLTYPE GetBreakConditions(DWRITE_BREAK_CONDITION* before,
                                               DWRITE_BREAK_CONDITION* after) override {
    *before = DWRITE_BREAK_CONDITION_NEUTRAL;
    *after = DWRITE_BREAK_CONDITION_NEUTRAL;
    return S_OK;
  }

 private:
  ULONG refs_ = 1;
  Placeholder p_;
  float baseline_ = 0;
};

// Copies the base and overrides only the fields whose mask bit is set. A non-positive or
// non-finite size, an empty family list and an empty shadow list keep the base value, and the
// weight is clamped to 1..999. Families resolve to a single installed name, and shadows replace
// the base's rather than adding to them.
RunStyle applyStyle(RunStyle base, const vui_text_style& s, RenderServices& services) {
  const uint32_t m = s.mask;
  if (m & VUI_STYLE_COLOR) base.color = s.color;
  if ((m & VUI_STYLE_FONT_SIZE) && s.font_size > 0 && std::isfinite(s.font_size)) {
    base.size = s.font_size;
  }
  if (m & VUI_STYLE_FONT_WEIGHT) base.weight = std::clamp(s.font_weight, 1, 999);
  if (m & VUI_STYLE_ITALIC) base.italic = s.italic != 0;
  if ((m & VUI_STYLE_FONT_FAMILIES) && s.font_family_count > 0 && s.font_families != nullptr) {
    std::vector<std::wstring> wanted;
    for (int32_t i = 0; i < s.font_family_count; ++i) {
      wanted.push_back(widenLossy(s.font_families[i].data, s.font_families[i].length));
    }
    base.family = services.resolveFamily(wanted);
  }
  if (m & VUI_STYLE_LETTER_SPACING) base.letterSpacing = s.letter_spacing;
  if (m & VUI_STYLE_WORD_SPACING) base.wordSpacing = s.word_spacing;
  if (m & VUI_STYLE_HEIGHT) base.height = s.height;
  if (m & VUI_STYLE_DECORATION) base.decoration = s.decoration;
  if (m & VUI_STYLE_BACKGROUND) base.background = s.background_color;
  if ((m & VUI_STYLE_SHADOWS) && s.shadow_count > 0 && s.shadows != nullptr) {
    base.shadows.assign(s.shadows, s.shadows + s.shadow_count);
  }
  if (m & VUI_STYLE_LOCALE) base.locale = widenLossy(s.locale.data, s.locale.length);
  return base;
}

// Empty text adds no run, so runs never have zero length. Runs are appended in text order and
// never overlap, which the loops that stop at kept rely on.
void addRun(vui_paragraph_builder* b, std::wstring_view text) {
  if (text.empty()) return;
  const auto start = static_cast<uint32_t>(b->text.size());
  b->text.append(text);
  b->runs.push_back(TextRun{start, static_cast<uint32_t>(text.size()), b->stack.back()});
}

// ---- builder ----

vui_paragraph_builder* builderNew(void* ctx, const vui_paragraph_style* style) {
  if (ctx == nullptr || style == nullptr) return nullptr;
  auto* b = new (std::nothrow) vui_paragraph_builder();
  if (b == nullptr) return nullptr;
  b->services = &servicesOf(ctx);
  b->align = style->text_align;
  b->direction = style->text_direction;
  // A negative max_lines becomes 0, and layOut cuts lines only when maxLines is above 0.
  b->maxLines = std::max(style->max_lines, 0);
  b->ellipsis = widenLossy(style->ellipsis.data, style->ellipsis.length);
  b->height = style->height;
  RunStyle base;
  base.family = b->services->resolveFamily({});
  // The default style is the bottom of the stack, and pop never removes it. makeLayout builds the
  // text format from it.
  b->stack.push_back(applyStyle(base, style->default_style, *b->services));
  // A default style without a height of its own takes the paragraph's height.
  if (b->stack.back().height <= 0 && b->height > 0) b->stack.back().height = b->height;
  return b;
}

void builderPushStyle(vui_paragraph_builder* b, const vui_text_style* style) {
  if (b == nullptr || style == nullptr) return;
  b->stack.push_back(applyStyle(b->stack.back(), *style, *b->services));
}

void builderPopStyle(vui_paragraph_builder* b) {
  // The bottom entry is never popped, so stack.back() stays valid for addRun.
  if (b != nullptr && b->stack.size() > 1) b->stack.pop_back();
}

void builderAddText(vui_paragraph_builder* b, const char* utf8, size_t length) {
  if (b == nullptr) return;
  addRun(b, widenLossy(utf8, length));
}

void builderAddPlaceholder(vui_paragraph_builder* b, float width, float height, int32_t alignment,
                           float baselineOffset, int32_t /*baseline*/) {
  if (b == nullptr) return;
  Placeholder p;
  // The index is where the replacement character lands. Placeholders are therefore kept in text
  // order, and the later loops stop at the first one at or past kept.
  p.index = static_cast<uint32_t>(b->text.size());
  // Non-finite sizes become 0 and negative sizes are raised to 0.
  p.width = std::isfinite(width) ? std::max(width, 0.0f) : 0.0f;
  p.height = std::isfinite(height) ? std::max(height, 0.0f) : 0.0f;
  p.alignment = alignment;
  p.baselineOffset = baselineOffset;
  b->placeholders.push_back(p);
  const wchar_t obj = kObjectReplacement;
  addRun(b, std::wstring_view(&obj, 1));
}

vui_paragraph* builderBuild(vui_paragraph_builder* b) {
  if (b == nullptr) return nullptr;
  auto* p = new (std::nothrow) vui_paragraph();
  // The builder's state moves into the paragraph's builder base. The emptied builder is freed
  // either way, so a failed allocation frees it and returns null.
  if (p != nullptr) static_cast<vui_paragraph_builder&>(*p) = std::move(*b);
  delete b;
  return p;
}

void builderFree(vui_paragraph_builder* b) {
  delete b;
}

// ---- layout ----

DWRITE_TEXT_ALIGNMENT alignmentOf(int32_t align, int32_t direction) {
  // LEFT and RIGHT are absolute sides, so they swap between leading and trailing for right-to-left
  // text. END is trailing in either direction, and unknown values are leading.
  const bool rtl = direction == VUI_TEXT_DIRECTION_RTL;
  // DirectWrite's leading/trailing already follow the reading direction.
  switch (align) {
    case VUI_TEXT_ALIGN_LEFT:
      return rtl ? DWRITE_TEXT_ALIGNMENT_TRAILING : DWRITE_TEXT_ALIGNMENT_LEADING;
    case VUI_TEXT_ALIGN_RIGHT:
      return rtl ? DWRITE_TEXT_ALIGNMENT_LEADING : DWRITE_TEXT_ALIGNMENT_TRAILING;
    case VUI_TEXT_ALIGN_CENTER:
      return DWRITE_TEXT_ALIGNMENT_CENTER;
    case VUI_TEXT_ALIGN_JUSTIFY:
      return DWRITE_TEXT_ALIGNMENT_JUSTIFIED;
    case VUI_TEXT_ALIGN_END:
      return DWRITE_TEXT_ALIGNMENT_TRAILING;
    default:
      return DWRITE_TEXT_ALIGNMENT_LEADING;
  }
}

// Makes a text layout of `text` (the first `kept` units of the paragraph's text followed by the
// ellipsis, if any) at `width`.
IDWriteTextLayout* makeLayout(const vui_paragraph& p, const std::wstring& text, uint32_t kept,
                              float width, bool wrap, std::vector<IUnknown*>* objects) {
  // Each call adds one to textWork().layouts. Every run's style is applied over its range clipped
  // to kept, and the tail past kept (the ellipsis) takes the last applied run's style. When any
  // applied style sets a height, lines become uniform at the largest height × size, with the
  // baseline at 80%. For example, height 1.5 at size 14 gives 21 with the baseline at 16.8.
  RenderServices& s = *p.services;
  if (s.dwrite() == nullptr) return nullptr;
  ++s.textWork().layouts;
  const RunStyle& base = p.stack.front();
  IDWriteTextFormat* format = nullptr;
  const std::wstring locale = base.locale.empty() ? L"en-us" : base.locale;
  if (FAILED(s.dwrite()->CreateTextFormat(
          base.family.c_str(), nullptr, static_cast<DWRITE_FONT_WEIGHT>(base.weight),
          base.italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL,
          DWRITE_FONT_STRETCH_NORMAL, base.size, locale.c_str(), &format))) {
    return nullptr;
  }
  format->SetReadingDirection(p.direction == VUI_TEXT_DIRECTION_RTL
                                  ? DWRITE_READING_DIRECTION_RIGHT_TO_LEFT
                                  : DWRITE_READING_DIRECTION_LEFT_TO_RIGHT);
  // If the format rejects the alignment, it falls back to leading.
  if (FAILED(format->SetTextAlignment(alignmentOf(p.align, p.direction)))) {
    format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_LEADING);
  }
  format->SetWordWrapping(wrap ? DWRITE_WORD_WRAPPING_WRAP : DWRITE_WORD_WRAPPING_NO_WRAP);
  IDWriteTextLayout* layout = nullptr;
  const HRESULT hr = s.dwrite()->CreateTextLayout(text.c_str(), static_cast<UINT32>(text.size()),
                                                  format, width, kUnbounded, &layout);
  format->Release();
  if (FAILED(hr)) return nullptr;

  if (s.fallback() != nullptr) {
    IDWriteTextLayout2* l2 = nullptr;
    if (SUCCEEDED(
            layout->QueryInterface(__uuidof(IDWriteTextLayout2), reinterpret_cast<void**>(&l2)))) {
      l2->SetFontFallback(s.fallback());
      l2->Release();
    }
  }
  // Character spacing needs IDWriteTextLayout1. Without it, letter spacing is skipped.
  IDWriteTextLayout1* l1 = nullptr;
  if (FAILED(layout->QueryInterface(__uuidof(IDWriteTextLayout1), reinterpret_cast<void**>(&l1)))) {
    l1 = nullptr;
  }
  float lineHeight = 0;
  auto styleRange = [&](const RunStyle& st, DWRITE_TEXT_RANGE r) {
    layout->SetFontFamilyName(st.family.c_str(), r);
    layout->SetFontSize(st.size, r);
    layout->SetFontWeight(static_cast<DWRITE_FONT_WEIGHT>(st.weight), r);
    layout->SetFontStyle(st.italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL, r);
    layout->SetUnderline((st.decoration & VUI_DECORATION_UNDERLINE) != 0, r);
    layout->SetStrikethrough((st.decoration & VUI_DECORATION_LINE_THROUGH) != 0, r);
    if (!st.locale.empty()) layout->SetLocaleName(st.locale.c_str(), r);
    if (l1 != nullptr && st.letterSpacing != 0) {
      l1->SetCharacterSpacing(0, st.letterSpacing, 0, r);
    }
    if (st.height > 0) lineHeight = std::max(lineHeight, st.height * st.size);
  };
  const RunStyle* last = &base;
  for (const TextRun& run : p.runs) {
    // A run crossing kept is clipped. For example, with kept 10, a run at 8 of length 5 is styled
    // over 8..10 (length 2).
    if (run.start >= kept) break;
    const uint32_t len = std::min(run.length, kept - run.start);
    styleRange(run.style, DWRITE_TEXT_RANGE{run.start, len});
    last = &run.style;
  }
  // The ellipsis takes the style of the last run before it, or the base style when no run was
  // applied.
  if (text.size() > kept) {
    styleRange(*last, DWRITE_TEXT_RANGE{kept, static_cast<UINT32>(text.size() - kept)});
  }
  if (l1 != nullptr) l1->Release();
  // When objects is given, the paragraph keeps the creation reference and releases it in
  // releaseLayout.
  for (const Placeholder& ph : p.placeholders) {
    if (ph.index >= kept) break;
    // The ascent and descent are estimated as 80% and 20% of the base font size.
    auto* obj = new PlaceholderObject(ph, base.size * 0.8f, base.size * 0.2f);
    layout->SetInlineObject(obj, DWRITE_TEXT_RANGE{ph.index, 1});
    if (objects != nullptr) {
      objects->push_back(obj);
    } else {
      obj->Release();  // the layout holds its own reference
    }
  }
  if (lineHeight > 0) {
    layout->SetLineSpacing(DWRITE_LINE_SPACING_METHOD_UNIFORM, lineHeight, lineHeight * 0.8f);
  }
  return layout;
}

std::vector<DWRITE_LINE_METRICS> lineMetricsOf(IDWriteTextLayout* layout) {
  UINT32 count = 0;
  // The first call only reports the line count. Its result is not checked.
  layout->GetLineMetrics(nullptr, 0, &count);
  std::vector<DWRITE_LINE_METRICS> lines(count);
  if (count > 0 && FAILED(layout->GetLineMetrics(lines.data(), count, &count))) lines.clear();
  lines.resize(count);
  return lines;
}

// Drops everything bound to the previous layout, including brushes that were set on it as drawing
// effects. Setting brushGeneration to 0, a value no target generation takes, makes the next draw
// remake them.
void releaseLayout(vui_paragraph* p) {
  releaseCom(p->layout);
  for (IUnknown* o : p->inlineObjects) o->Release();
  p->inlineObjects.clear();
  for (auto* b : p->brushes) b->Release();
  p->brushes.clear();
  p->brushGeneration = 0;
}

// Measured once per paragraph on an unwrapped, unbounded layout. Max is the width of the widest
// line and min is DetermineMinWidth, then min is capped at max. The text never changes after
// building, so the flag is never cleared.
void computeIntrinsics(vui_paragraph* p) {
  if (p->intrinsicsKnown) return;
  p->intrinsicsKnown = true;
  const auto kept = static_cast<uint32_t>(p->text.size());
  if (IDWriteTextLayout* wide = makeLayout(*p, p->text, kept, kUnbounded, false, nullptr)) {
    DWRITE_TEXT_METRICS m{};
    if (SUCCEEDED(wide->GetMetrics(&m))) p->maxIntrinsic = m.width;
    FLOAT minWidth = 0;
    if (SUCCEEDED(wide->DetermineMinWidth(&minWidth))) p->minIntrinsic = minWidth;
    wide->Release();
  }
  p->minIntrinsic = std::min(p->minIntrinsic, p->maxIntrinsic);
}

bool isLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

void computeGeometry(vui_paragraph* p, float layoutWidth);

void layOut(vui_paragraph* p, float width);

// Times each layout with the performance counter and adds it to the services' text work for the
// frame trace.
void paragraphLayout(vui_paragraph* p, float width) {
  if (p == nullptr) return;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  layOut(p, width);
  QueryPerformanceCounter(&end);
  RenderServices::TextWork& work = p->services->textWork();
  ++work.paragraphs;
  work.counterTicks += end.QuadPart - start.QuadPart;
}

void layOut(vui_paragraph* p, float width) {
  computeIntrinsics(p);
  releaseLayout(p);
  // An unbounded width lays the text out on its own widest line.
  if (!(width > 0) || !std::isfinite(width)) width = std::isfinite(width) ? 0 : p->maxIntrinsic;
  // DirectWrite is always given a positive width, but the metrics report the unclamped width.
  const float layoutWidth = std::max(width, 0.01f);
  p->shown = p->text;
  p->kept = static_cast<uint32_t>(p->text.size());
  bool exceeded = false;
  IDWriteTextLayout* layout = makeLayout(*p, p->shown, p->kept, layoutWidth, true, nullptr);
  if (layout != nullptr && p->maxLines > 0) {
    auto lines = lineMetricsOf(layout);
    // The first cut falls at the end of the last allowed line. For example, maxLines 2 with line
    // lengths 10, 8 and 6 gives end 18.
    if (lines.size() > static_cast<size_t>(p->maxLines)) {
      exceeded = true;
      uint32_t end = 0;
      for (int32_t i = 0; i < p->maxLines; ++i) end += lines[i].length;
      // Cut after the last allowed line; with an ellipsis, move the cut back until the text and
      // the ellipsis fit into the allowed lines.
      uint32_t cut = end;
      if (p->ellipsis.empty()) {
        while (cut > 0 && (p->text[cut - 1] == L'\n' || p->text[cut - 1] == L'\r')) --cut;
      }
      // Each try lays out text[0..cut) plus the ellipsis, with trailing whitespace trimmed when an
      // ellipsis follows. It stops when the result fits within maxLines, or when cut has reached
      // 0. Otherwise cut moves back one unit, or two when one would split a surrogate pair, and
      // every try makes a new layout.
      for (;;) {
        uint32_t trimmed = cut;
        while (trimmed > 0 && iswspace(p->text[trimmed - 1])) --trimmed;
        std::wstring candidate = p->text.substr(0, p->ellipsis.empty() ? cut : trimmed);
        const auto keep = static_cast<uint32_t>(candidate.size());
        candidate += p->ellipsis;
        IDWriteTextLayout* next = makeLayout(*p, candidate, keep, layoutWidth, true, nullptr);
        // If a try cannot be laid out, the uncut layout and the full text stay in place.
        if (next == nullptr) break;
        const bool fits = lineMetricsOf(next).size() <= static_cast<size_t>(p->maxLines);
        if (fits || cut == 0) {
          layout->Release();
          layout = next;
          p->shown = std::move(candidate);
          p->kept = keep;
          break;
        }
        next->Release();
        --cut;
        if (cut > 0 && isLowSurrogate(p->text[cut])) --cut;
      }
    }
  }
  // Re-make the final layout with its inline objects kept for the paragraph's lifetime; without
  // any shown, the layout at hand is already the final one.
  const bool placeholderShown =
      std::any_of(p->placeholders.begin(), p->placeholders.end(),
                  [&](const Placeholder& ph) { return ph.index < p->kept; });
  // A layout made with a null objects list has already released its creation references.
  // Rebuilding with inlineObjects lets the paragraph hold them until releaseLayout.
  if (layout != nullptr && placeholderShown) {
    layout->Release();
    layout = makeLayout(*p, p->shown, p->kept, layoutWidth, true, &p->inlineObjects);
  }
  p->layout = layout;
  computeGeometry(p, layoutWidth);

  vui_paragraph_metrics& m = p->metrics;
  m = vui_paragraph_metrics{};
  m.struct_size = sizeof m;
  // This is the adjusted width (0 or maxIntrinsic for unusable input), not the 0.01 floor.
  m.width = width;
  m.min_intrinsic_width = p->minIntrinsic;
  m.max_intrinsic_width = p->maxIntrinsic;
  m.did_exceed_max_lines = exceeded ? 1 : 0;
  // Without a layout only the width, the intrinsic widths and the exceeded flag are filled in; the
  // height and line fields stay 0.
  if (layout == nullptr) return;
  DWRITE_TEXT_METRICS tm{};
  layout->GetMetrics(&tm);
  m.height = tm.height;
  m.longest_line = tm.width;
  const auto lines = lineMetricsOf(layout);
  m.line_count = static_cast<int32_t>(lines.size());
  if (!lines.empty()) {
    // Both baselines come from the first line: its baseline offset, and its full height for the
    // ideographic one.
    m.alphabetic_baseline = lines[0].baseline;
    m.ideographic_baseline = lines[0].height;
  }
}

void paragraphMetrics(const vui_paragraph* p, vui_paragraph_metrics* out) {
  if (p == nullptr || out == nullptr) return;
  // A struct_size of 0 is taken as this build's size. At most that many bytes are copied, so a
  // caller with a smaller struct gets only the leading fields. The copy reports the caller's size
  // back.
  const uint32_t size = out->struct_size != 0 ? out->struct_size : sizeof *out;
  vui_paragraph_metrics m = p->metrics;
  m.struct_size = size;
  std::memcpy(out, &m, std::min<size_t>(size, sizeof m));
}

// Boxes of [start, start + length) of the shown text: one per line the range touches, merged
// over neighbouring clusters.
int32_t textBoxesOf(const vui_paragraph* p, uint32_t start, uint32_t length, vui_text_box* out,
                    int32_t capacity, std::vector<vui_text_box>* all) {
  // Clusters come in line order. A box opens at the first cluster overlapping the range, widens
  // over later clusters on the same line, and closes on a line change. The return value counts
  // every box, even those past capacity, and all receives every box.
  const uint32_t end = start + length;
  int32_t n = 0;
  bool open = false;
  vui_text_box box{};
  uint32_t boxLine = 0;
  auto flush = [&] {
    if (!open) return;
    if (out != nullptr && n < capacity) out[n] = box;
    if (all != nullptr) all->push_back(box);
    ++n;
    open = false;
  };
  for (const auto& c : p->clusters) {
    if (c.start + c.length <= start || c.start >= end) continue;
    const auto& line = p->lines[c.line];
    if (open && boxLine != c.line) flush();
    if (!open) {
      box.rect = {c.left, line.top, c.right, line.top + line.height};
      box.direction = p->direction;
      boxLine = c.line;
      open = true;
    } else {
      box.rect.left = std::min(box.rect.left, c.left);
      box.rect.right = std::max(box.rect.right, c.right);
    }
  }
  flush();
  return n;
}

// Lays out where clusters and lines are: DirectWrite's cluster widths placed along each line
// with the paragraph's alignment (right-to-left lines run from the right edge).
void computeGeometry(vui_paragraph* p, float layoutWidth) {
  // Clusters are given to lines by using up each line's length, with x summed from 0. inked is x
  // after the last non-whitespace cluster, so trailing spaces do not count for alignment. CENTER
  // offsets by (layoutWidth − inked) / 2 and TRAILING by layoutWidth − inked. For example, width
  // 100 with inked 60 centred gives offset 20.
  p->clusters.clear();
  p->lines.clear();
  if (p->layout == nullptr) return;
  UINT32 count = 0;
  p->layout->GetClusterMetrics(nullptr, 0, &count);
  std::vector<DWRITE_CLUSTER_METRICS> cm(count);
  if (count > 0 && FAILED(p->layout->GetClusterMetrics(cm.data(), count, &count))) count = 0;
  cm.resize(count);
  const auto lines = lineMetricsOf(p->layout);
  const bool rtl = p->direction == VUI_TEXT_DIRECTION_RTL;
  const DWRITE_TEXT_ALIGNMENT align = p->layout->GetTextAlignment();
  size_t ci = 0;
  uint32_t pos = 0;
  uint32_t lineStart = 0;
  float top = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const DWRITE_LINE_METRICS& l = lines[li];
    // left and width are filled in once the line's clusters are placed.
    vui_paragraph::Line line{lineStart, l.length, l.newlineLength, l.trailingWhitespaceLength,
                             top,       l.height, l.baseline,      0,
                             0};
    const size_t first = ci;
    float inked = 0, x = 0;
    while (ci < cm.size() && pos < lineStart + l.length) {
      const bool ws = cm[ci].isWhitespace || cm[ci].isNewline;
      p->clusters.push_back(
          {pos, cm[ci].length, x, x + cm[ci].width, static_cast<uint32_t>(li), ws});
      x += cm[ci].width;
      if (!ws) inked = x;
      pos += cm[ci].length;
      ++ci;
    }
    float offset = 0;
    if (align == DWRITE_TEXT_ALIGNMENT_CENTER) {
      offset = (layoutWidth - inked) / 2;
    } else if (align == DWRITE_TEXT_ALIGNMENT_TRAILING) {
      offset = layoutWidth - inked;
    }
    // For right-to-left lines the offset is mirrored and every cluster is flipped within the inked
    // span. For example, width 100, inked 60, leading gives offset 40, and a cluster at 0..10
    // becomes 90..100.
    if (rtl) offset = layoutWidth - inked - offset;
    for (size_t k = first; k < p->clusters.size(); ++k) {
      auto& c = p->clusters[k];
      if (rtl) {
        const float w = c.right - c.left;
        c.left = offset + inked - c.right;
        c.right = c.left + w;
      } else {
        c.left += offset;
        c.right += offset;
      }
    }
    line.left = offset;
    line.width = inked;
    p->lines.push_back(line);
    lineStart += l.length;
    top += l.height;
  }
}

// Returns the full line count even when out is null or capacity is smaller. end_index leaves out
// the line's newline but keeps trailing whitespace, and both indices are clamped to the text
// length. The ascent is the baseline's distance from the line top, and the descent is the rest of
// the height.
int32_t paragraphLineMetrics(const vui_paragraph* p, vui_line_metrics* out, int32_t capacity) {
  if (p == nullptr) return 0;
  const auto limit = static_cast<uint32_t>(p->text.size());
  for (size_t i = 0; i < p->lines.size(); ++i) {
    if (out == nullptr || static_cast<int32_t>(i) >= capacity) break;
    const auto& l = p->lines[i];
    vui_line_metrics lm{};
    lm.start_index = static_cast<int32_t>(std::min(l.start, limit));
    lm.end_index = static_cast<int32_t>(std::min(l.start + l.length - l.newline, limit));
    lm.hard_break = l.newline > 0 ? 1 : 0;
    lm.ascent = l.baseline;
    lm.unscaled_ascent = l.baseline;
    lm.descent = l.height - l.baseline;
    lm.height = l.height;
    lm.baseline = l.top + l.baseline;
    lm.left = l.left;
    lm.width = l.width;
    lm.line_number = static_cast<int32_t>(i);
    out[i] = lm;
  }
  return static_cast<int32_t>(p->lines.size());
}

int32_t paragraphBoxesForRange(const vui_paragraph* p, int32_t start, int32_t end,
                               int32_t /*heightStyle*/, vui_text_box* out, int32_t capacity) {
  if (p == nullptr) return 0;
  // Lines carry one height each, so the tight and the max boxes coincide here.
  const auto limit = static_cast<int32_t>(p->kept);
  start = std::clamp(start, 0, limit);
  end = std::clamp(end, 0, limit);
  if (end <= start) return 0;
  return textBoxesOf(p, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), out,
                     capacity, nullptr);
}

// Counts only placeholders inside the kept text that got a box. Boxes past capacity are still
// counted.
int32_t paragraphPlaceholderBoxes(const vui_paragraph* p, vui_text_box* out, int32_t capacity) {
  if (p == nullptr || p->layout == nullptr) return 0;
  int32_t n = 0;
  for (const Placeholder& ph : p->placeholders) {
    if (ph.index >= p->kept) break;
    vui_text_box box{};
    if (textBoxesOf(p, ph.index, 1, &box, 1, nullptr) > 0) {
      if (out != nullptr && n < capacity) out[n] = box;
      ++n;
    }
  }
  return n;
}

// Picks the first line whose bottom lies below y, or the last line for a point lower than every
// line. Then it takes the first cluster on that line whose midpoint lies past x in reading order,
// and returns its start downstream. For example, a cluster at 10..20 has midpoint 15, so x 12 in
// left-to-right text gives that cluster's start. Beyond every midpoint, the line's end is
// returned, downstream only on the last line.
vui_text_position paragraphPositionForPoint(const vui_paragraph* p, float x, float y) {
  vui_text_position pos{0, VUI_AFFINITY_DOWNSTREAM};
  if (p == nullptr || p->lines.empty()) return pos;
  size_t li = 0;
  while (li + 1 < p->lines.size() && y >= p->lines[li].top + p->lines[li].height) ++li;
  const auto& line = p->lines[li];
  // Past the end of a line: its end, before the line break, on the upstream side.
  int32_t offset = static_cast<int32_t>(line.start + line.length - line.newline);
  int32_t affinity = VUI_AFFINITY_UPSTREAM;
  bool found = false;
  for (const auto& c : p->clusters) {
    if (c.line != li) continue;
    const float mid = (c.left + c.right) / 2;
    if (p->direction == VUI_TEXT_DIRECTION_RTL ? x > mid : x < mid) {
      offset = static_cast<int32_t>(c.start);
      affinity = VUI_AFFINITY_DOWNSTREAM;
      found = true;
      break;
    }
  }
  if (!found && li + 1 == p->lines.size()) affinity = VUI_AFFINITY_DOWNSTREAM;
  // The offset is clamped to kept, so a point over the ellipsis maps to the end of the kept text.
  pos.offset = std::min(offset, static_cast<int32_t>(p->kept));
  pos.affinity = affinity;
  return pos;
}

enum class CharClass { kSpace, kWord, kIdeograph, kOther };

// Han, Hangul, compatibility ideographs and every surrogate unit are classed as ideographs.
CharClass classOf(wchar_t c) {
  if (iswspace(c)) return CharClass::kSpace;
  if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xD800 && c <= 0xDFFF)) {
    return CharClass::kIdeograph;
  }
  if (iswalnum(c) || c == L'_' || c == L'\'') return CharClass::kWord;
  return CharClass::kOther;
}

// Works on the full text, not the shown one. An ideograph is a word on its own, with a following
// low surrogate included. Other classes extend both ways over neighbours of the same class. For
// example, "ab  cd" at offset 3 gives 2..4. At the end of the text both bounds equal the length.
void paragraphWordBoundary(const vui_paragraph* p, int32_t offset, int32_t* start, int32_t* end) {
  if (p == nullptr) return;
  const auto n = static_cast<int32_t>(p->text.size());
  offset = std::clamp(offset, 0, n);
  int32_t s = offset, e = offset;
  if (offset < n) {
    const CharClass k = classOf(p->text[offset]);
    e = offset + 1;
    if (k == CharClass::kIdeograph) {
      if (e < n && isLowSurrogate(p->text[e])) ++e;
    } else {
      while (s > 0 && classOf(p->text[s - 1]) == k) --s;
      while (e < n && classOf(p->text[e]) == k) ++e;
    }
  }
  if (start != nullptr) *start = s;
  if (end != nullptr) *end = e;
}

void paragraphFree(vui_paragraph* p) {
  delete p;
}

// Reads the colour as 8-bit ARGB: alpha in the top byte, then red, green and blue. For example,
// 0x80FF0000 is red at alpha 128/255.
D2D1_COLOR_F colorOf(vui_color c) {
  return D2D1::ColorF(
      static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
      static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 24) & 0xFF) / 255.0f);
}

}  // namespace

const vui_text_api* textApi() {
  // A static table built on the first call. Its first field holds the table's size.
  static const vui_text_api api = {sizeof(vui_text_api),
                                   &builderNew,
                                   &builderPushStyle,
                                   &builderPopStyle,
                                   &builderAddText,
                                   &builderAddPlaceholder,
                                   &builderBuild,
                                   &builderFree,
                                   &paragraphLayout,
                                   &paragraphMetrics,
                                   &paragraphLineMetrics,
                                   &paragraphBoxesForRange,
                                   &paragraphPlaceholderBoxes,
                                   &paragraphPositionForPoint,
                                   &paragraphWordBoundary,
                                   &paragraphFree};
  return &api;
}

// Paints in three layers: run backgrounds as rectangles from textBoxesOf, then shadow copies of
// the text, then the paragraph layout. The brushes bound as drawing effects colour the runs, and
// the fill brush colours any text without one.
void drawParagraph(ID2D1RenderTarget* target, RenderServices& services, const vui_paragraph& cp,
                   float x, float y) {
  if (cp.layout == nullptr || target == nullptr) return;
  // The colours are drawing effects bound to one target: (re)made when the target changed.
  auto& p = const_cast<vui_paragraph&>(cp);
  const auto shown = static_cast<uint32_t>(p.shown.size());
  auto brushFor = [&](vui_color c) -> ID2D1SolidColorBrush* {
    ID2D1SolidColorBrush* b = nullptr;
    if (FAILED(target->CreateSolidColorBrush(colorOf(c), &b))) return nullptr;
    p.brushes.push_back(b);
    return b;
  };
  if (p.brushGeneration != services.targetGeneration()) {
    for (auto* b : p.brushes) b->Release();
    p.brushes.clear();
    p.brushGeneration = services.targetGeneration();
    const TextRun* last = nullptr;
    for (const TextRun& run : p.runs) {
      if (run.start >= p.kept) break;
      if (ID2D1SolidColorBrush* b = brushFor(run.style.color)) {
        p.layout->SetDrawingEffect(
            b, DWRITE_TEXT_RANGE{run.start, std::min(run.length, p.kept - run.start)});
      }
      last = &run;
    }
    // The ellipsis past kept gets the colour of the last kept run, or the base colour when no run
    // was kept.
    if (shown > p.kept) {
      if (ID2D1SolidColorBrush* b =
              brushFor(last != nullptr ? last->style.color : p.stack.front().color)) {
        p.layout->SetDrawingEffect(b, DWRITE_TEXT_RANGE{p.kept, shown - p.kept});
      }
    }
  }
  ID2D1SolidColorBrush* fill = nullptr;
  if (FAILED(target->CreateSolidColorBrush(colorOf(p.stack.front().color), &fill))) return;
  // Backgrounds and (unblurred) shadows of the runs go under the text.
  for (const TextRun& run : p.runs) {
    if (run.start >= p.kept) break;
    const uint32_t len = std::min(run.length, p.kept - run.start);
    // Only backgrounds with a non-zero alpha byte are filled.
    if ((run.style.background >> 24) != 0) {
      std::vector<vui_text_box> boxes;
      textBoxesOf(&p, run.start, len, nullptr, 0, &boxes);
      fill->SetColor(colorOf(run.style.background));
      for (const auto& b : boxes) {
        target->FillRectangle(
            D2D1::RectF(x + b.rect.left, y + b.rect.top, x + b.rect.right, y + b.rect.bottom),
            fill);
      }
    }
  }
  bool shadows = false;
  for (const TextRun& run : p.runs) shadows = shadows || !run.style.shadows.empty();
  if (shadows) {
    // Shadows: the whole layout once per shadow of the first shadowed run, in the shadow colour.
    for (const TextRun& run : p.runs) {
      if (run.style.shadows.empty()) continue;
      for (const vui_text_shadow& s : run.style.shadows) {
        // A freshly made layout has no drawing effects, so the whole text takes fill's shadow
        // colour. It is rebuilt on every draw, once per shadow.
        IDWriteTextLayout* copy =
            makeLayout(p, p.shown, p.kept, p.layout->GetMaxWidth(), true, nullptr);
        if (copy == nullptr) continue;
        fill->SetColor(colorOf(s.color));
        target->DrawTextLayout(D2D1::Point2F(x + s.offset_x, y + s.offset_y), copy, fill);
        copy->Release();
      }
      break;
    }
  }
  // Reset to the base colour for any text that has no brush of its own.
  fill->SetColor(colorOf(p.stack.front().color));
  target->DrawTextLayout(D2D1::Point2F(x, y), p.layout, fill);
  fill->Release();
}

}  // namespace velmora::engine::render

// Releases the layout, the inline objects and the brushes left from the last layout and draw.
vui_paragraph::~vui_paragraph() {
  velmora::engine::render::releaseCom(layout);
  for (IUnknown* o : inlineObjects) o->Release();
  for (auto* b : brushes) b->Release();
}
