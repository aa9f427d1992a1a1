// The canvas of the UI platform table on a Direct2D render target: one per frame, with its own
// save stack of transforms, clips and opacity layers.
#pragma once

#include <d2d1.h>

#include <vector>

#include "render_services.h"
#include "ui/painting/platform_table.h"

struct vui_canvas {
  ID2D1RenderTarget* target = nullptr;
  velmora::engine::render::RenderServices* services = nullptr;
  // From the canvas's space to the frame's pixels; `origin` is where the current target's top
  // left corner lies in the frame (not 0 inside a layer).
  D2D1::Matrix3x2F transform = D2D1::Matrix3x2F::Identity();
  D2D1_POINT_2F origin{0, 0};
  enum class Push { kAxisClip, kLayer };
  // A layer draws into an offscreen target that covers only the layer's own bounds (its mask's,
  // or the bounds it was given) within its parent, composited on restore through its mask with
  // its opacity (Direct2D's own layers are not honoured by every implementation).
  struct Pushed {
    Push kind;
    ID2D1BitmapRenderTarget* offscreen;
    ID2D1RenderTarget* parent;
    ID2D1Geometry* mask;
    D2D1::Matrix3x2F maskTransform;
    float opacity;
    D2D1_POINT_2F origin;        // the offscreen target's corner in the frame
    D2D1_POINT_2F parentOrigin;  // the parent's
    D2D1_SIZE_F size;            // the layer's pixels in the offscreen target, from its corner
    D2D1_SIZE_F parentSize;      // the parent's
    D2D1_SIZE_F targetSize;      // the offscreen target's own, at least `size`
  };
  std::vector<Pushed> pushed;
  struct Saved {
    D2D1::Matrix3x2F transform;
    size_t pushedCount;
  };
  std::vector<Saved> saves;
  // The pixels the current target draws to, from its corner: a layer's, not its whole target's.
  D2D1_SIZE_F size{0, 0};
  D2D1_SIZE_F frame{0, 0};  // the frame's own target
  // Offscreen targets of finished layers, kept for later layers that fit in them, across frames
  // and shows: each new target is a device context of its own, for which the graphics driver
  // compiles Direct2D's shaders anew and keeps much of what it compiled, and whose texture churns
  // its heap. Sizes are rounded up so that a layer that grows or shrinks a little (a label sliding
  // in under a clip) still fits a kept one. All belong to `sparesGeneration`'s device.
  struct Spare {
    ID2D1BitmapRenderTarget* target;
    D2D1_SIZE_F size;
  };
  std::vector<Spare> spares;  // the least recently used first
  uint64_t sparesGeneration = 0;
  // Offscreen targets made anew since the frame began (for the trace).
  uint32_t targetsMade = 0;
};

namespace velmora::engine::render {

const vui_canvas_api* canvasApi();

// Starts a frame's canvas on `target`, scaled by the device pixel ratio.
void beginCanvas(vui_canvas& canvas, ID2D1RenderTarget* target, RenderServices& services,
                 float devicePixelRatio);
// Undoes whatever the program left pushed (unbalanced saves) before the target's EndDraw.
void endCanvas(vui_canvas& canvas);
// Lets go of every spare layer target (before the view goes).
void releaseSpares(vui_canvas& canvas);

}  // namespace velmora::engine::render
