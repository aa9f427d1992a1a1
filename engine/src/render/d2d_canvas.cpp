/*
 * Implements the vui canvas call table on a Direct2D render target. Each drawing call makes its
 * own brush, stroke style and geometry and releases them before it returns. State is a stack of
 * saves (transform and push depth) plus a stack of pushes. A push is either an axis-aligned clip
 * on the current target or a layer drawn into an offscreen target, which popTo composes into its
 * parent with the layer's opacity and optional mask. Layer targets are pooled as spares across
 * frames and dropped when the services' target generation changes. beginCanvas must come before
 * each frame's drawing and endCanvas after it.
 */
#include "d2d_canvas.h"

#include <algorithm>
#include <cmath>

#include "text_paragraph.h"
#include "wic_images.h"

namespace velmora::engine::render {
namespace {

// Colours are packed ARGB, so 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255 ≈ 0.502,
// multiplied by the extra alpha.
D2D1_COLOR_F colorOf(vui_color c, float alpha = 1.0f) {
  return D2D1::ColorF(
      static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
      static_cast<float>(c & 0xFF) / 255.0f, alpha * static_cast<float>((c >> 24) & 0xFF) / 255.0f);
}

D2D1_RECT_F rectOf(const vui_rect& r) {
  return D2D1::RectF(r.left, r.top, r.right, r.bottom);
}

void apply(vui_canvas* c) {
  // The canvas transform maps to frame pixels, and the shift by origin puts a layer's top left
  // (for example 100,40) at its own target's (0,0).
  c->target->SetTransform(c->transform * D2D1::Matrix3x2F::Translation(-c->origin.x, -c->origin.y));
}

// A brush for a paint: solid, or its gradient. Null when the target cannot make it.
ID2D1Brush* brushOf(vui_canvas* c, const vui_paint* paint) {
  const vui_gradient* g = paint->gradient;
  // A gradient with fewer than two stops or no colours falls back to the solid paint colour.
  if (g != nullptr && g->stop_count >= 2 && g->colors != nullptr) {
    std::vector<D2D1_GRADIENT_STOP> stops(static_cast<size_t>(g->stop_count));
    for (int32_t i = 0; i < g->stop_count; ++i) {
      // Without explicit stops, the positions are spread evenly: three colours sit at 0, 0.5 and
      // 1.
      stops[i].position =
          g->stops != nullptr ? g->stops[i] : static_cast<float>(i) / (g->stop_count - 1);
      stops[i].color = colorOf(g->colors[i]);
    }
    const D2D1_EXTEND_MODE extend = g->tile_mode == VUI_TILE_REPEAT   ? D2D1_EXTEND_MODE_WRAP
                                    : g->tile_mode == VUI_TILE_MIRROR ? D2D1_EXTEND_MODE_MIRROR
                                                                      : D2D1_EXTEND_MODE_CLAMP;
    ID2D1GradientStopCollection* collection = nullptr;
    if (FAILED(c->target->CreateGradientStopCollection(stops.data(),
                                                       static_cast<UINT32>(stops.size()),
                                                       D2D1_GAMMA_2_2, extend, &collection))) {
      return nullptr;
    }
    ID2D1Brush* brush = nullptr;
    // For a gradient only the paint colour's alpha is used, as the brush opacity.
    const float opacity = static_cast<float>((paint->color >> 24) & 0xFF) / 255.0f;
    const D2D1_BRUSH_PROPERTIES props = D2D1::BrushProperties(opacity);
    if (g->kind == VUI_GRADIENT_RADIAL) {
      ID2D1RadialGradientBrush* r = nullptr;
      if (SUCCEEDED(c->target->CreateRadialGradientBrush(
              D2D1::RadialGradientBrushProperties(D2D1::Point2F(g->center.x, g->center.y),
                                                  D2D1::Point2F(0, 0), g->radius, g->radius),
              props, collection, &r))) {
        brush = r;
      }
    } else {
      ID2D1LinearGradientBrush* l = nullptr;
      if (SUCCEEDED(c->target->CreateLinearGradientBrush(
              D2D1::LinearGradientBrushProperties(D2D1::Point2F(g->start.x, g->start.y),
                                                  D2D1::Point2F(g->end.x, g->end.y)),
              props, collection, &l))) {
        brush = l;
      }
    }
    // The brush holds its own reference to the stop collection, so this one can go.
    collection->Release();
    return brush;
  }
  ID2D1SolidColorBrush* solid = nullptr;
  if (FAILED(c->target->CreateSolidColorBrush(colorOf(paint->color), &solid))) return nullptr;
  return solid;
}

ID2D1StrokeStyle* strokeOf(vui_canvas* c, const vui_paint* paint) {
  const D2D1_CAP_STYLE cap = paint->stroke_cap == VUI_CAP_ROUND    ? D2D1_CAP_STYLE_ROUND
                             : paint->stroke_cap == VUI_CAP_SQUARE ? D2D1_CAP_STYLE_SQUARE
                                                                   : D2D1_CAP_STYLE_FLAT;
  const D2D1_LINE_JOIN join = paint->stroke_join == VUI_JOIN_ROUND   ? D2D1_LINE_JOIN_ROUND
                              : paint->stroke_join == VUI_JOIN_BEVEL ? D2D1_LINE_JOIN_BEVEL
                                                                     : D2D1_LINE_JOIN_MITER;
  ID2D1StrokeStyle* style = nullptr;
  // Start, end and dash caps are the same, and no dash pattern is given.
  if (FAILED(c->services->d2d()->CreateStrokeStyle(D2D1::StrokeStyleProperties(cap, cap, cap, join),
                                                   nullptr, 0, &style))) {
    return nullptr;
  }
  return style;
}

float strokeWidth(const vui_paint* paint) {
  return paint->stroke_width > 0 ? paint->stroke_width : 1.0f;  // 0: a hairline
}

void setAntialias(vui_canvas* c, const vui_paint* paint) {
  c->target->SetAntialiasMode(paint->anti_alias ? D2D1_ANTIALIAS_MODE_PER_PRIMITIVE
                                                : D2D1_ANTIALIAS_MODE_ALIASED);
}

// Fills or strokes any geometry with the paint.
void drawGeometry(vui_canvas* c, ID2D1Geometry* g, const vui_paint* paint) {
  if (g == nullptr || paint == nullptr) return;
  ID2D1Brush* brush = brushOf(c, paint);
  if (brush == nullptr) return;
  setAntialias(c, paint);
  if (paint->style == VUI_PAINT_STROKE) {
    ID2D1StrokeStyle* s = strokeOf(c, paint);
    c->target->DrawGeometry(g, brush, strokeWidth(paint), s);
    releaseCom(s);
  } else {
    c->target->FillGeometry(g, brush);
  }
  brush->Release();
}

bool uniformRadii(const vui_rrect& r) {
  // Radii come as x,y pairs per corner: 0-1 top left, 2-3 top right, 4-5 bottom right, 6-7 bottom
  // left, matching the path below.
  for (int i = 2; i < 8; i += 2) {
    if (r.radii[i] != r.radii[0] || r.radii[i + 1] != r.radii[1]) return false;
  }
  return true;
}

// A rounded rectangle as a geometry, with a different radius per corner where needed.
ID2D1Geometry* rrectGeometry(vui_canvas* c, const vui_rrect& rr) {
  ID2D1Factory* f = c->services->d2d();
  const vui_rect& r = rr.rect;
  if (uniformRadii(rr)) {
    ID2D1RoundedRectangleGeometry* g = nullptr;
    if (FAILED(f->CreateRoundedRectangleGeometry(
            D2D1::RoundedRect(rectOf(r), std::max(rr.radii[0], 0.0f), std::max(rr.radii[1], 0.0f)),
            &g))) {
      return nullptr;
    }
    return g;
  }
  // Radii are scaled down together when adjacent corners would overlap.
  const float w = r.right - r.left, h = r.bottom - r.top;
  float rad[8];
  for (int i = 0; i < 8; ++i) rad[i] = std::max(rr.radii[i], 0.0f);
  float scale = 1.0f;
  // For example, width 100 with top-left x radius 80 and top-right x radius 60 sum to 140, so
  // scale becomes 100/140 ≈ 0.714. All eight radii shrink together, which keeps the corners'
  // proportions.
  auto limit = [&](float a, float b, float side) {
    if (a + b > side && a + b > 0) scale = std::min(scale, side / (a + b));
  };
  limit(rad[0], rad[2], w);
  limit(rad[6], rad[4], w);
  limit(rad[1], rad[7], h);
  limit(rad[3], rad[5], h);
  for (float& v : rad) v *= scale;
  ID2D1PathGeometry* path = nullptr;
  if (FAILED(f->CreatePathGeometry(&path))) return nullptr;
  ID2D1GeometrySink* sink = nullptr;
  if (FAILED(path->Open(&sink))) {
    path->Release();
    return nullptr;
  }
  // A corner with a zero radius becomes a square corner, drawn as a line to its point.
  auto arc = [&](float x, float y, float rx, float ry) {
    if (rx > 0 && ry > 0) {
      sink->AddArc(D2D1::ArcSegment(D2D1::Point2F(x, y), D2D1::SizeF(rx, ry), 0,
                                    D2D1_SWEEP_DIRECTION_CLOCKWISE, D2D1_ARC_SIZE_SMALL));
    } else {
      sink->AddLine(D2D1::Point2F(x, y));
    }
  };
  // The figure runs clockwise from the end of the top-left arc: top edge, top-right arc, right
  // edge, and so on around.
  sink->BeginFigure(D2D1::Point2F(r.left + rad[0], r.top), D2D1_FIGURE_BEGIN_FILLED);
  sink->AddLine(D2D1::Point2F(r.right - rad[2], r.top));
  arc(r.right, r.top + rad[3], rad[2], rad[3]);
  sink->AddLine(D2D1::Point2F(r.right, r.bottom - rad[5]));
  arc(r.right - rad[4], r.bottom, rad[4], rad[5]);
  sink->AddLine(D2D1::Point2F(r.left + rad[6], r.bottom));
  arc(r.left, r.bottom - rad[7], rad[6], rad[7]);
  sink->AddLine(D2D1::Point2F(r.left, r.top + rad[1]));
  arc(r.left + rad[0], r.top, rad[0], rad[1]);
  sink->EndFigure(D2D1_FIGURE_END_CLOSED);
  sink->Close();
  sink->Release();
  return path;
}

// ---- state ----

void save(vui_canvas* c) {
  // restore pops back to the recorded push depth and puts back the recorded transform.
  c->saves.push_back({c->transform, c->pushed.size()});
}

// The frame's pixels that a layer can touch: `bounds` (in the canvas's space; none: all of them)
// within the current target, rounded out to whole pixels. Empty when nothing would show.
D2D1_RECT_F layerArea(vui_canvas* c, const D2D1_RECT_F* bounds) {
  const D2D1_SIZE_F size = c->size;
  // The area starts as the whole current target, in frame pixels.
  D2D1_RECT_F area =
      D2D1::RectF(c->origin.x, c->origin.y, c->origin.x + size.width, c->origin.y + size.height);
  if (bounds != nullptr) {
    // All four corners are transformed, because under rotation any of them can be the extreme.
    const D2D1_POINT_2F corners[4] = {
        c->transform.TransformPoint(D2D1::Point2F(bounds->left, bounds->top)),
        c->transform.TransformPoint(D2D1::Point2F(bounds->right, bounds->top)),
        c->transform.TransformPoint(D2D1::Point2F(bounds->left, bounds->bottom)),
        c->transform.TransformPoint(D2D1::Point2F(bounds->right, bounds->bottom))};
    float left = corners[0].x, top = corners[0].y, right = left, bottom = top;
    for (const D2D1_POINT_2F& p : corners) {
      left = std::min(left, p.x);
      top = std::min(top, p.y);
      right = std::max(right, p.x);
      bottom = std::max(bottom, p.y);
    }
    // For example, bounds mapping to x 10.3 through 50.7 become 10 through 51, then get cut to the
    // target.
    area.left = std::max(area.left, std::floor(left));
    area.top = std::max(area.top, std::floor(top));
    area.right = std::min(area.right, std::ceil(right));
    area.bottom = std::min(area.bottom, std::ceil(bottom));
  }
  // Bounds outside the target collapse to a zero-size area at its left or top rather than a
  // negative one.
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

// The smallest kept target that holds `size`, taken out of the spares; null when none does.
ID2D1BitmapRenderTarget* takeSpare(vui_canvas* c, D2D1_SIZE_F size, D2D1_SIZE_F* targetSize) {
  auto best = c->spares.end();
  for (auto it = c->spares.begin(); it != c->spares.end(); ++it) {
    // Only targets that fit in both dimensions qualify, and the smallest area wins: for 100×100, a
    // 128×128 spare beats a 192×128 one.
    if (it->size.width < size.width || it->size.height < size.height) continue;
    if (best == c->spares.end() ||
        it->size.width * it->size.height < best->size.width * best->size.height) {
      best = it;
    }
  }
  if (best == c->spares.end()) return nullptr;
  ID2D1BitmapRenderTarget* target = best->target;
  *targetSize = best->size;
  c->spares.erase(best);
  return target;
}

// Keeps a finished layer's target for later layers that fit in it. What is kept stays within a
// count and twice the frame's pixels; the least recently used go first.
void putSpare(vui_canvas* c, ID2D1BitmapRenderTarget* target, D2D1_SIZE_F size) {
  constexpr size_t kMostSpares = 32;
  c->spares.push_back({target, size});
  // For an 800×600 frame the budget is 960,000 pixels.
  const float budget = 2.0f * c->frame.width * c->frame.height;
  float pixels = 0;
  for (const vui_canvas::Spare& spare : c->spares) pixels += spare.size.width * spare.size.height;
  // The front holds the oldest spares. At least the one just added is kept, even over budget.
  while (c->spares.size() > 1 && (c->spares.size() > kMostSpares || pixels > budget)) {
    pixels -= c->spares.front().size.width * c->spares.front().size.height;
    c->spares.front().target->Release();
    c->spares.erase(c->spares.begin());
  }
}

// A new layer target's side: rounded up to whole steps, so that it fits a range of later layers,
// but no larger than the frame's side where the layer itself is not.
float targetSide(float side, float frameSide) {
  constexpr float kStep = 64;
  // For a frame 800 wide: side 130 gives 192, side 790 gives 800 instead of 832, and side 900
  // gives 900 instead of 960.
  return std::min(std::ceil(side / kStep) * kStep, std::max(side, frameSide));
}

void pushLayer(vui_canvas* c, ID2D1Geometry* mask, float opacity, const D2D1_RECT_F* bounds) {
  D2D1_RECT_F area = layerArea(c, bounds);
  // A layer that shows nothing still takes its drawing, on the smallest target there is.
  const D2D1_SIZE_F size =
      D2D1::SizeF(std::max(area.right - area.left, 1.0f), std::max(area.bottom - area.top, 1.0f));
  D2D1_SIZE_F targetSize{};
  ID2D1BitmapRenderTarget* offscreen = takeSpare(c, size, &targetSize);
  if (offscreen == nullptr) {
    targetSize = D2D1::SizeF(targetSide(size.width, c->frame.width),
                             targetSide(size.height, c->frame.height));
    // When no target can be made, the mask is dropped and nothing is pushed. The save taken by the
    // caller still restores the transform.
    if (FAILED(c->target->CreateCompatibleRenderTarget(targetSize, &offscreen))) {
      releaseCom(mask);
      return;
    }
    // targetsMade counts targets created this frame; beginCanvas resets it.
    ++c->targetsMade;
  }
  offscreen->BeginDraw();
  // The target is cleared to transparent because a spare still holds an earlier layer's pixels.
  offscreen->Clear(D2D1::ColorF(0, 0, 0, 0));
  // Nothing of the layer's drawing lands beyond its own pixels in a larger target.
  if (targetSize.width > size.width || targetSize.height > size.height) {
    offscreen->SetTransform(D2D1::Matrix3x2F::Identity());
    offscreen->PushAxisAlignedClip(D2D1::RectF(0, 0, size.width, size.height),
                                   D2D1_ANTIALIAS_MODE_ALIASED);
  }
  const D2D1_POINT_2F origin = D2D1::Point2F(area.left, area.top);
  // The push records the parent target, origin and size so that popTo can switch back, and the
  // transform at push time so the mask keeps its place.
  c->pushed.push_back({vui_canvas::Push::kLayer, offscreen, c->target, mask, c->transform, opacity,
                       origin, c->origin, size, c->size, targetSize});
  c->target = offscreen;
  c->origin = origin;
  c->size = size;
  // Reapplied because origin changed: drawing now lands relative to the layer's top left.
  apply(c);
}

void compose(vui_canvas::Pushed& p) {
  // Same test as when the layer was pushed, so the clip is popped only if it was pushed.
  if (p.targetSize.width > p.size.width || p.targetSize.height > p.size.height) {
    p.offscreen->PopAxisAlignedClip();
  }
  p.offscreen->EndDraw();
  ID2D1Bitmap* bitmap = nullptr;
  if (SUCCEEDED(p.offscreen->GetBitmap(&bitmap))) {
    // From the layer's pixels to the parent's.
    const D2D1::Matrix3x2F toParent =
        D2D1::Matrix3x2F::Translation(p.origin.x - p.parentOrigin.x, p.origin.y - p.parentOrigin.y);
    if (p.mask == nullptr) {
      const D2D1_RECT_F pixels = D2D1::RectF(0, 0, p.size.width, p.size.height);
      p.parent->SetTransform(toParent);
      // Source and destination are both the layer's own pixels, so only that part of a larger
      // spare target is copied, at 1:1.
      p.parent->DrawBitmap(bitmap, &pixels, p.opacity, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR,
                           &pixels);
    } else {
      ID2D1BitmapBrush* brush = nullptr;
      if (SUCCEEDED(p.parent->CreateBitmapBrush(bitmap, &brush))) {
        // The mask is in the layer's space; the brush maps the layer's pixels into that space.
        D2D1::Matrix3x2F inverse = p.maskTransform;
        // A transform that cannot be inverted, such as a scale of 0, drops the layer's drawing.
        if (inverse.Invert()) {
          // The layer's pixel (0,0) lies at origin in frame space, and the inverse then takes it
          // into the mask's space.
          brush->SetTransform(D2D1::Matrix3x2F::Translation(p.origin.x, p.origin.y) * inverse);
          brush->SetOpacity(p.opacity);
          p.parent->SetTransform(p.maskTransform * D2D1::Matrix3x2F::Translation(
                                                       -p.parentOrigin.x, -p.parentOrigin.y));
          p.parent->SetAntialiasMode(D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
          p.parent->FillGeometry(p.mask, brush);
        }
        brush->Release();
      }
    }
    bitmap->Release();
  }
  // The mask is released on every path.
  releaseCom(p.mask);
}

void saveLayerAlpha(vui_canvas* c, const vui_rect* bounds, uint8_t alpha) {
  save(c);
  const D2D1_RECT_F area = bounds != nullptr ? rectOf(*bounds) : D2D1_RECT_F{};
  // Alpha 255 gives opacity 1, and 128 gives about 0.502.
  pushLayer(c, nullptr, static_cast<float>(alpha) / 255.0f, bounds != nullptr ? &area : nullptr);
}

void popTo(vui_canvas* c, size_t count) {
  while (c->pushed.size() > count) {
    // The entry is copied before pop_back removes it.
    vui_canvas::Pushed p = c->pushed.back();
    c->pushed.pop_back();
    if (p.kind == vui_canvas::Push::kAxisClip) {
      c->target->PopAxisAlignedClip();
    } else {
      // The parent is made current again before composing, and the layer's target then goes back
      // to the spares.
      c->target = p.parent;
      c->origin = p.parentOrigin;
      c->size = p.parentSize;
      compose(p);
      putSpare(c, p.offscreen, p.targetSize);
    }
  }
}

void restore(vui_canvas* c) {
  // A restore with no matching save is ignored.
  if (c->saves.empty()) return;
  const vui_canvas::Saved s = c->saves.back();
  c->saves.pop_back();
  popTo(c, s.pushedCount);
  c->transform = s.transform;
  apply(c);
}

void concatMatrix(vui_canvas* c, const D2D1::Matrix3x2F& m) {
  // The new matrix comes first, so it acts in the current local space before the existing
  // transform.
  c->transform = m * c->transform;
  apply(c);
}

void translate(vui_canvas* c, float dx, float dy) {
  concatMatrix(c, D2D1::Matrix3x2F::Translation(dx, dy));
}
void scale(vui_canvas* c, float sx, float sy) {
  concatMatrix(c, D2D1::Matrix3x2F::Scale(sx, sy));
}
void rotate(vui_canvas* c, float radians) {
  // Direct2D's Rotation takes degrees.
  concatMatrix(c, D2D1::Matrix3x2F::Rotation(radians * 180.0f / 3.14159265358979f));
}
void concat(vui_canvas* c, const vui_transform* t) {
  if (t != nullptr) concatMatrix(c, D2D1::Matrix3x2F(t->a, t->b, t->c, t->d, t->e, t->f));
}

void clipRect(vui_canvas* c, const vui_rect* r, int32_t antiAlias) {
  if (r == nullptr) return;
  const D2D1::Matrix3x2F& m = c->transform;
  // With no rotation or skew the clip goes straight onto the target. Otherwise it takes a layer
  // masked by the rectangle.
  if (m._12 == 0 && m._21 == 0) {
    c->target->PushAxisAlignedClip(
        rectOf(*r), antiAlias ? D2D1_ANTIALIAS_MODE_PER_PRIMITIVE : D2D1_ANTIALIAS_MODE_ALIASED);
    c->pushed.push_back({vui_canvas::Push::kAxisClip, nullptr, nullptr, nullptr,
                         D2D1::Matrix3x2F::Identity(), 1.0f});
    return;
  }
  ID2D1RectangleGeometry* g = nullptr;
  if (SUCCEEDED(c->services->d2d()->CreateRectangleGeometry(rectOf(*r), &g))) {
    const D2D1_RECT_F bounds = rectOf(*r);
    pushLayer(c, g, 1.0f, &bounds);
  }
}

void clipRRect(vui_canvas* c, const vui_rrect* r, int32_t antiAlias) {
  if (r == nullptr) return;
  // A rounded clip always takes a layer, masked by its geometry.
  if (ID2D1Geometry* g = rrectGeometry(c, *r)) {
    const D2D1_RECT_F bounds = rectOf(r->rect);
    pushLayer(c, g, 1.0f, &bounds);
  }
}

// ---- shapes ----

void drawRect(vui_canvas* c, const vui_rect* r, const vui_paint* paint) {
  if (r == nullptr || paint == nullptr) return;
  ID2D1Brush* brush = brushOf(c, paint);
  if (brush == nullptr) return;
  setAntialias(c, paint);
  if (paint->style == VUI_PAINT_STROKE) {
    ID2D1StrokeStyle* s = strokeOf(c, paint);
    c->target->DrawRectangle(rectOf(*r), brush, strokeWidth(paint), s);
    releaseCom(s);
  } else {
    c->target->FillRectangle(rectOf(*r), brush);
  }
  brush->Release();
}

void drawRRect(vui_canvas* c, const vui_rrect* r, const vui_paint* paint) {
  if (r == nullptr || paint == nullptr) return;
  ID2D1Geometry* g = rrectGeometry(c, *r);
  drawGeometry(c, g, paint);
  releaseCom(g);
}

void drawOval(vui_canvas* c, const vui_rect* b, const vui_paint* paint) {
  if (b == nullptr || paint == nullptr) return;
  ID2D1EllipseGeometry* g = nullptr;
  const D2D1_ELLIPSE e =
      D2D1::Ellipse(D2D1::Point2F((b->left + b->right) / 2, (b->top + b->bottom) / 2),
                    (b->right - b->left) / 2, (b->bottom - b->top) / 2);
  if (FAILED(c->services->d2d()->CreateEllipseGeometry(e, &g))) return;
  drawGeometry(c, g, paint);
  g->Release();
}

void drawCircle(vui_canvas* c, float cx, float cy, float radius, const vui_paint* paint) {
  const vui_rect b{cx - radius, cy - radius, cx + radius, cy + radius};
  drawOval(c, &b, paint);
}

void drawLine(vui_canvas* c, vui_point p0, vui_point p1, const vui_paint* paint) {
  if (paint == nullptr) return;
  ID2D1Brush* brush = brushOf(c, paint);
  if (brush == nullptr) return;
  setAntialias(c, paint);
  ID2D1StrokeStyle* s = strokeOf(c, paint);
  c->target->DrawLine(D2D1::Point2F(p0.x, p0.y), D2D1::Point2F(p1.x, p1.y), brush,
                      strokeWidth(paint), s);
  releaseCom(s);
  brush->Release();
}

void drawPath(vui_canvas* c, const vui_path* path, const vui_paint* paint) {
  if (path == nullptr || paint == nullptr) return;
  ID2D1PathGeometry* g = c->services->paths().geometry(*path, paint->style == VUI_PAINT_STROKE);
  if (g == nullptr) return;
  drawGeometry(c, g, paint);
  g->Release();
}

// A blurred shadow approximated by stacked rounded rectangles: each grows the shape a little and
// adds a slice of the colour, so the edge ramps over about three sigmas like a Gaussian blur.
void drawShadow(vui_canvas* c, const vui_rrect* r, vui_color color, float sigma) {
  if (r == nullptr) return;
  ID2D1SolidColorBrush* brush = nullptr;
  if (FAILED(c->target->CreateSolidColorBrush(colorOf(color), &brush))) return;
  c->target->SetAntialiasMode(D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
  // A zero, negative or NaN sigma fills the shape once, with no blur.
  if (!(sigma > 0)) {
    if (ID2D1Geometry* g = rrectGeometry(c, *r)) {
      c->target->FillGeometry(g, brush);
      g->Release();
    }
    brush->Release();
    return;
  }
  // Sigma 3 gives 6 slices, sigma 1 rises to the minimum of 4, and sigma 10 is capped at 12.
  const int steps = std::clamp(static_cast<int>(std::ceil(sigma * 2)), 4, 12);
  const float alpha = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
  // Alpha of each slice so that `steps` slices stacked give the full alpha.
  const float slice = 1.0f - std::pow(1.0f - alpha, 1.0f / static_cast<float>(steps));
  brush->SetColor(colorOf(color | 0xFF000000u, slice));
  for (int i = 0; i < steps; ++i) {
    // Offsets run evenly from -1.5σ to +1.5σ. With sigma 2 and 4 slices they are -2.25, -0.75,
    // 0.75 and 2.25.
    const float d = -1.5f * sigma + 3.0f * sigma * (static_cast<float>(i) + 0.5f) / steps;
    vui_rrect grown = *r;
    grown.rect = {r->rect.left - d, r->rect.top - d, r->rect.right + d, r->rect.bottom + d};
    // Slices shrunk to nothing are skipped.
    if (grown.rect.right <= grown.rect.left || grown.rect.bottom <= grown.rect.top) continue;
    for (float& v : grown.radii) v = std::max(v + d, 0.0f);
    if (ID2D1Geometry* g = rrectGeometry(c, grown)) {
      c->target->FillGeometry(g, brush);
      g->Release();
    }
  }
  brush->Release();
}

void drawImageRect(vui_canvas* c, const vui_image* image, const vui_rect* src, const vui_rect* dst,
                   const vui_paint* paint) {
  if (image == nullptr || dst == nullptr) return;
  ID2D1Bitmap* bitmap = bitmapFor(*image, c->target, *c->services);
  if (bitmap == nullptr) return;
  const float opacity =
      paint != nullptr ? static_cast<float>((paint->color >> 24) & 0xFF) / 255.0f : 1.0f;
  // filter_quality 0 picks nearest neighbour. Without a paint, drawing is linear at full opacity.
  const D2D1_BITMAP_INTERPOLATION_MODE mode = paint != nullptr && paint->filter_quality == 0
                                                  ? D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR
                                                  : D2D1_BITMAP_INTERPOLATION_MODE_LINEAR;
  D2D1_RECT_F s = src != nullptr ? rectOf(*src)
                                 : D2D1::RectF(0, 0, static_cast<float>(image->width),
                                               static_cast<float>(image->height));
  c->target->DrawBitmap(bitmap, rectOf(*dst), opacity, mode, &s);
}

void drawParagraphOn(vui_canvas* c, const vui_paragraph* p, float x, float y) {
  if (p == nullptr) return;
  drawParagraph(c->target, *c->services, *p, x, y);
}

}  // namespace

const vui_canvas_api* canvasApi() {
  // The table starts with its own size, and its entries follow the order of the vui_canvas_api
  // members.
  static const vui_canvas_api api = {sizeof(vui_canvas_api),
                                     &save,
                                     &saveLayerAlpha,
                                     &restore,
                                     &translate,
                                     &scale,
                                     &rotate,
                                     &concat,
                                     &clipRect,
                                     &clipRRect,
                                     &drawRect,
                                     &drawRRect,
                                     &drawCircle,
                                     &drawOval,
                                     &drawLine,
                                     &drawPath,
                                     &drawShadow,
                                     &drawImageRect,
                                     &drawParagraphOn};
  return &api;
}

void beginCanvas(vui_canvas& canvas, ID2D1RenderTarget* target, RenderServices& services,
                 float devicePixelRatio) {
  canvas.target = target;
  canvas.services = &services;
  // The transform starts as the pixel-ratio scale: at ratio 2, a 10-unit rectangle covers 20
  // pixels.
  canvas.transform = D2D1::Matrix3x2F::Scale(devicePixelRatio, devicePixelRatio);
  canvas.origin = D2D1::Point2F(0, 0);
  canvas.size = target->GetSize();
  // The frame size drives the spare budget and the sides of new layer targets.
  canvas.frame = canvas.size;
  canvas.targetsMade = 0;
  canvas.pushed.clear();
  canvas.saves.clear();
  // Spares of an earlier target's device do not draw on this one.
  if (canvas.sparesGeneration != services.targetGeneration()) releaseSpares(canvas);
  canvas.sparesGeneration = services.targetGeneration();
  apply(&canvas);
}

void endCanvas(vui_canvas& canvas) {
  // Composes any layers still open and pops any open clips, so the target is left balanced.
  popTo(&canvas, 0);
  canvas.saves.clear();
  // Identity leaves no canvas transform on the target for whatever draws next.
  canvas.target->SetTransform(D2D1::Matrix3x2F::Identity());
}

void releaseSpares(vui_canvas& canvas) {
  for (vui_canvas::Spare& spare : canvas.spares) spare.target->Release();
  canvas.spares.clear();
}

}  // namespace velmora::engine::render
