/* The UI platform table: the only way the view toolkit reaches the engine that hosts it.
 *
 * Plain C so it can cross the boundary between the engine DLL and the UI program. Rules:
 * - Every struct that may grow starts with `struct_size` (sizeof as the writer knows it); a reader
 *   must not touch fields beyond it. Tables also carry `version` (VUI_PLATFORM_VERSION).
 * - Strings are UTF-8 with an explicit byte length; they are borrowed for the call only.
 * - Text positions (ranges, offsets, line start/end) count UTF-16 code units of the paragraph's
 *   text; an inline placeholder counts as one unit (U+FFFC).
 * - Coordinates are logical pixels (device pixels = logical x device_pixel_ratio).
 * - Objects are opaque handles owned by whoever created them and freed through the same table.
 * - Failures are return codes (vui_result); nothing throws across this boundary.
 * - Every call is made on the UI thread of the window, except where a function says otherwise.
 */
#ifndef VELMORA_UI_PAINTING_PLATFORM_TABLE_H
#define VELMORA_UI_PAINTING_PLATFORM_TABLE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VUI_PLATFORM_VERSION 1

typedef int32_t vui_result;
enum {
  VUI_OK = 0,
  VUI_ERR_INVALID_ARGUMENT = -1,
  VUI_ERR_UNSUPPORTED = -2,
  VUI_ERR_DECODE = -3, /* bytes are not an image the platform can read */
  VUI_ERR_IO = -4,     /* file missing or unreadable */
  VUI_ERR_NO_MEMORY = -5,
  VUI_ERR_BUFFER_TOO_SMALL = -6,
  VUI_ERR_UNAVAILABLE = -7 /* e.g. clipboard held by another program */
};

/* ---- value types -------------------------------------------------------------------------- */

typedef struct vui_string {
  const char* data;
  size_t length;
} vui_string;

typedef struct vui_point {
  float x, y;
} vui_point;

typedef struct vui_rect {
  float left, top, right, bottom;
} vui_rect;

/* Corner radii (x, y) in the order top-left, top-right, bottom-right, bottom-left. */
typedef struct vui_rrect {
  vui_rect rect;
  float radii[8];
} vui_rrect;

/* 2D affine transform: x' = a*x + c*y + e, y' = b*x + d*y + f. */
typedef struct vui_transform {
  float a, b, c, d, e, f;
} vui_transform;

/* Colours are 32-bit ARGB (0xAARRGGBB), not premultiplied. */
typedef uint32_t vui_color;

typedef enum vui_text_direction {
  VUI_TEXT_DIRECTION_LTR = 0,
  VUI_TEXT_DIRECTION_RTL = 1
} vui_text_direction;

/* ---- painting values ------------------------------------------------------------------------- */

typedef enum vui_gradient_kind {
  VUI_GRADIENT_LINEAR = 0,
  VUI_GRADIENT_RADIAL = 1
} vui_gradient_kind;
typedef enum vui_tile_mode {
  VUI_TILE_CLAMP = 0,
  VUI_TILE_REPEAT = 1,
  VUI_TILE_MIRROR = 2
} vui_tile_mode;

typedef struct vui_gradient {
  uint32_t struct_size;
  int32_t kind;         /* vui_gradient_kind */
  vui_point start, end; /* linear: from start to end, in the canvas's current coordinates */
  vui_point center;     /* radial */
  float radius;         /* radial */
  int32_t tile_mode;    /* vui_tile_mode */
  int32_t stop_count;   /* >= 2 */
  const vui_color* colors;
  const float* stops; /* 0..1 ascending; null: evenly spaced */
} vui_gradient;

typedef enum vui_paint_style { VUI_PAINT_FILL = 0, VUI_PAINT_STROKE = 1 } vui_paint_style;
typedef enum vui_stroke_cap {
  VUI_CAP_BUTT = 0,
  VUI_CAP_ROUND = 1,
  VUI_CAP_SQUARE = 2
} vui_stroke_cap;
typedef enum vui_stroke_join {
  VUI_JOIN_MITER = 0,
  VUI_JOIN_ROUND = 1,
  VUI_JOIN_BEVEL = 2
} vui_stroke_join;

typedef struct vui_paint {
  uint32_t struct_size;
  vui_color color; /* used when gradient is null; its alpha also applies to images */
  int32_t style;   /* vui_paint_style */
  float stroke_width;
  int32_t stroke_cap;           /* vui_stroke_cap */
  int32_t stroke_join;          /* vui_stroke_join */
  int32_t anti_alias;           /* non-zero: antialiased edges */
  const vui_gradient* gradient; /* optional shader */
  int32_t filter_quality;       /* images: 0 nearest, 1 linear, 2 high */
} vui_paint;

typedef enum vui_path_verb {
  VUI_PATH_MOVE = 0,  /* 1 point */
  VUI_PATH_LINE = 1,  /* 1 point */
  VUI_PATH_QUAD = 2,  /* 2 points: control, end */
  VUI_PATH_CUBIC = 3, /* 3 points: control 1, control 2, end */
  VUI_PATH_CLOSE = 4  /* 0 points */
} vui_path_verb;
typedef enum vui_fill_rule { VUI_FILL_NONZERO = 0, VUI_FILL_EVENODD = 1 } vui_fill_rule;

typedef struct vui_path {
  int32_t verb_count;
  const uint8_t* verbs; /* vui_path_verb */
  int32_t point_count;
  const vui_point* points;
  int32_t fill_rule; /* vui_fill_rule */
} vui_path;

/* ---- text ------------------------------------------------------------------------------------ */

typedef enum vui_text_align {
  VUI_TEXT_ALIGN_LEFT = 0,
  VUI_TEXT_ALIGN_RIGHT = 1,
  VUI_TEXT_ALIGN_CENTER = 2,
  VUI_TEXT_ALIGN_JUSTIFY = 3,
  VUI_TEXT_ALIGN_START = 4,
  VUI_TEXT_ALIGN_END = 5
} vui_text_align;

enum {
  VUI_DECORATION_NONE = 0,
  VUI_DECORATION_UNDERLINE = 1,
  VUI_DECORATION_OVERLINE = 2,
  VUI_DECORATION_LINE_THROUGH = 4
};
typedef enum vui_decoration_style {
  VUI_DECORATION_SOLID = 0,
  VUI_DECORATION_DOUBLE = 1,
  VUI_DECORATION_DOTTED = 2,
  VUI_DECORATION_DASHED = 3,
  VUI_DECORATION_WAVY = 4
} vui_decoration_style;

typedef struct vui_text_shadow {
  vui_color color;
  float offset_x, offset_y;
  float blur_sigma;
} vui_text_shadow;

/* A text style pushed onto a paragraph builder. Each field applies only when its bit is set in
 * `mask`; unset fields inherit from the enclosing style (finally the paragraph's defaults). */
enum {
  VUI_STYLE_COLOR = 1u << 0,
  VUI_STYLE_FONT_SIZE = 1u << 1,
  VUI_STYLE_FONT_WEIGHT = 1u << 2,
  VUI_STYLE_ITALIC = 1u << 3,
  VUI_STYLE_FONT_FAMILIES = 1u << 4,
  VUI_STYLE_LETTER_SPACING = 1u << 5,
  VUI_STYLE_WORD_SPACING = 1u << 6,
  VUI_STYLE_HEIGHT = 1u << 7,
  VUI_STYLE_DECORATION = 1u << 8, /* decoration, decoration_color/style/thickness */
  VUI_STYLE_BACKGROUND = 1u << 9,
  VUI_STYLE_SHADOWS = 1u << 10,
  VUI_STYLE_LOCALE = 1u << 11
};

typedef struct vui_text_style {
  uint32_t struct_size;
  uint32_t mask;
  vui_color color;
  float font_size;     /* logical pixels */
  int32_t font_weight; /* 100..900, 400 normal, 700 bold */
  int32_t italic;
  int32_t font_family_count; /* tried in order, then the platform's fallback list */
  const vui_string* font_families;
  float letter_spacing;
  float word_spacing;
  float height;        /* line height as a multiple of the font size; 0: the font's own */
  uint32_t decoration; /* VUI_DECORATION_* bits */
  vui_color decoration_color;
  int32_t decoration_style;   /* vui_decoration_style */
  float decoration_thickness; /* multiple of the font's default thickness */
  vui_color background_color;
  int32_t shadow_count;
  const vui_text_shadow* shadows;
  vui_string locale; /* BCP 47, picks CJK glyph variants */
} vui_text_style;

typedef struct vui_paragraph_style {
  uint32_t struct_size;
  int32_t text_align;     /* vui_text_align */
  int32_t text_direction; /* vui_text_direction */
  int32_t max_lines;      /* 0: no limit */
  vui_string ellipsis; /* shown at the end of the last allowed line when text is cut; empty: none */
  float height;        /* default line height multiple; 0: the font's own */
  vui_text_style default_style; /* must have colour, size, weight set */
  size_t text_size; /* UTF-8 bytes of text the builder will be given (a placeholder counts 3):
                       a hint to size its buffers once; 0: not known */
} vui_paragraph_style;

typedef enum vui_placeholder_alignment {
  VUI_PLACEHOLDER_BASELINE = 0, /* placeholder's baseline_offset on the line's baseline */
  VUI_PLACEHOLDER_ABOVE_BASELINE = 1,
  VUI_PLACEHOLDER_BELOW_BASELINE = 2,
  VUI_PLACEHOLDER_TOP = 3,
  VUI_PLACEHOLDER_BOTTOM = 4,
  VUI_PLACEHOLDER_MIDDLE = 5
} vui_placeholder_alignment;

typedef enum vui_text_baseline {
  VUI_BASELINE_ALPHABETIC = 0,
  VUI_BASELINE_IDEOGRAPHIC = 1
} vui_text_baseline;

typedef struct vui_paragraph_metrics {
  uint32_t struct_size;
  float width; /* the layout width */
  float height;
  float longest_line;
  float min_intrinsic_width; /* widest unbreakable run */
  float max_intrinsic_width; /* width without soft wrapping */
  float alphabetic_baseline; /* of the first line, from the top */
  float ideographic_baseline;
  int32_t line_count;
  int32_t did_exceed_max_lines;
} vui_paragraph_metrics;

typedef struct vui_line_metrics {
  int32_t start_index, end_index; /* end excludes the line break */
  int32_t hard_break;
  float ascent, descent, unscaled_ascent;
  float height, width, left;
  float baseline; /* from the paragraph's top */
  int32_t line_number;
} vui_line_metrics;

typedef struct vui_text_box {
  vui_rect rect;
  int32_t direction; /* vui_text_direction */
} vui_text_box;

typedef enum vui_box_height_style {
  VUI_BOX_HEIGHT_TIGHT = 0,
  VUI_BOX_HEIGHT_MAX = 1
} vui_box_height_style;

typedef enum vui_text_affinity {
  VUI_AFFINITY_UPSTREAM = 0,
  VUI_AFFINITY_DOWNSTREAM = 1
} vui_text_affinity;

typedef struct vui_text_position {
  int32_t offset;
  int32_t affinity; /* vui_text_affinity */
} vui_text_position;

typedef struct vui_paragraph_builder vui_paragraph_builder;
typedef struct vui_paragraph vui_paragraph;

typedef struct vui_text_api {
  uint32_t struct_size;
  vui_paragraph_builder* (*builder_new)(void* ctx, const vui_paragraph_style* style);
  void (*builder_push_style)(vui_paragraph_builder* b, const vui_text_style* style);
  void (*builder_pop_style)(vui_paragraph_builder* b);
  void (*builder_add_text)(vui_paragraph_builder* b, const char* utf8, size_t length);
  void (*builder_add_placeholder)(vui_paragraph_builder* b, float width, float height,
                                  int32_t alignment /* vui_placeholder_alignment */,
                                  float baseline_offset, int32_t baseline /* vui_text_baseline */);
  /* Consumes the builder; returns null only when out of memory. */
  vui_paragraph* (*builder_build)(vui_paragraph_builder* b);
  void (*builder_free)(vui_paragraph_builder* b); /* a builder that was never built */

  void (*paragraph_layout)(vui_paragraph* p, float width); /* width may be +inf */
  void (*paragraph_metrics)(const vui_paragraph* p, vui_paragraph_metrics* out);
  /* The *_get functions write at most `capacity` entries and return how many there are. */
  int32_t (*paragraph_line_metrics)(const vui_paragraph* p, vui_line_metrics* out,
                                    int32_t capacity);
  int32_t (*paragraph_boxes_for_range)(const vui_paragraph* p, int32_t start, int32_t end,
                                       int32_t height_style /* vui_box_height_style */,
                                       vui_text_box* out, int32_t capacity);
  int32_t (*paragraph_placeholder_boxes)(const vui_paragraph* p, vui_text_box* out,
                                         int32_t capacity);
  vui_text_position (*paragraph_position_for_point)(const vui_paragraph* p, float x, float y);
  void (*paragraph_word_boundary)(const vui_paragraph* p, int32_t offset, int32_t* start,
                                  int32_t* end);
  void (*paragraph_free)(vui_paragraph* p);
} vui_text_api;

/* ---- images ---------------------------------------------------------------------------------- */

typedef struct vui_image vui_image;

typedef struct vui_image_api {
  uint32_t struct_size;
  /* Decodes the first frame. target_width/target_height > 0 scale the decoded image (keeping the
   * ratio when only one is given); 0 keeps the natural size. */
  vui_result (*decode_bytes)(void* ctx, const uint8_t* bytes, size_t length, int32_t target_width,
                             int32_t target_height, vui_image** out);
  vui_result (*decode_file)(void* ctx, const char* path_utf8, size_t path_length,
                            int32_t target_width, int32_t target_height, vui_image** out);
  /* Reads the pixel size from the header alone, without decoding. */
  vui_result (*size_from_bytes)(void* ctx, const uint8_t* bytes, size_t length, int32_t* width,
                                int32_t* height);
  vui_result (*size_from_file)(void* ctx, const char* path_utf8, size_t path_length, int32_t* width,
                               int32_t* height);
  int32_t (*image_width)(const vui_image* image);
  int32_t (*image_height)(const vui_image* image);
  void (*image_free)(vui_image* image);
} vui_image_api;

/* ---- canvas ---------------------------------------------------------------------------------- */

typedef struct vui_canvas vui_canvas;

typedef struct vui_canvas_api {
  uint32_t struct_size;
  void (*save)(vui_canvas* c);
  /* Everything drawn until the matching restore is composited with `alpha` (0..255). */
  void (*save_layer_alpha)(vui_canvas* c, const vui_rect* bounds /* nullable */, uint8_t alpha);
  void (*restore)(vui_canvas* c);
  void (*translate)(vui_canvas* c, float dx, float dy);
  void (*scale)(vui_canvas* c, float sx, float sy);
  void (*rotate)(vui_canvas* c, float radians);
  void (*concat)(vui_canvas* c, const vui_transform* t);
  void (*clip_rect)(vui_canvas* c, const vui_rect* r, int32_t anti_alias);
  void (*clip_rrect)(vui_canvas* c, const vui_rrect* r, int32_t anti_alias);
  void (*draw_rect)(vui_canvas* c, const vui_rect* r, const vui_paint* paint);
  void (*draw_rrect)(vui_canvas* c, const vui_rrect* r, const vui_paint* paint);
  void (*draw_circle)(vui_canvas* c, float cx, float cy, float radius, const vui_paint* paint);
  void (*draw_oval)(vui_canvas* c, const vui_rect* bounds, const vui_paint* paint);
  void (*draw_line)(vui_canvas* c, vui_point p0, vui_point p1, const vui_paint* paint);
  void (*draw_path)(vui_canvas* c, const vui_path* path, const vui_paint* paint);
  /* The blurred shadow of a rounded rectangle (already moved by the shadow's offset and grown by
   * its spread); blur_sigma 0 draws a hard shadow. */
  void (*draw_shadow)(vui_canvas* c, const vui_rrect* r, vui_color color, float blur_sigma);
  void (*draw_image_rect)(vui_canvas* c, const vui_image* image, const vui_rect* src,
                          const vui_rect* dst, const vui_paint* paint);
  void (*draw_paragraph)(vui_canvas* c, const vui_paragraph* p, float x, float y);
} vui_canvas_api;

/* ---- window, input side facilities ----------------------------------------------------------- */

typedef enum vui_cursor {
  VUI_CURSOR_BASIC = 0,
  VUI_CURSOR_CLICK = 1, /* hand */
  VUI_CURSOR_TEXT = 2,
  VUI_CURSOR_FORBIDDEN = 3,
  VUI_CURSOR_GRAB = 4,
  VUI_CURSOR_GRABBING = 5,
  VUI_CURSOR_MOVE = 6,
  VUI_CURSOR_RESIZE_LEFT_RIGHT = 7,
  VUI_CURSOR_RESIZE_UP_DOWN = 8,
  VUI_CURSOR_WAIT = 9,
  VUI_CURSOR_NONE = 10
} vui_cursor;

#define VUI_MAX_LOCALES 8
#define VUI_LOCALE_CAPACITY 32

typedef struct vui_window_metrics {
  uint32_t struct_size;
  float width, height;      /* logical */
  float device_pixel_ratio; /* e.g. 1.5 at 144 dpi */
  float text_scale;         /* 1.0 normal */
  int32_t dark;             /* non-zero: the system prefers a dark look */
  int32_t locale_count;     /* preferred languages, most preferred first */
  char locales[VUI_MAX_LOCALES][VUI_LOCALE_CAPACITY]; /* NUL-terminated BCP 47 tags */
} vui_window_metrics;

typedef void (*vui_text_sink)(void* user, const char* utf8, size_t length);

typedef struct vui_window_api {
  uint32_t struct_size;
  void (*get_metrics)(void* ctx, vui_window_metrics* out);
  void (*set_cursor)(void* ctx, int32_t cursor /* vui_cursor */);
  /* Text input: the caret rectangle (logical, view coordinates) places the IME candidate window. */
  void (*set_text_input_active)(void* ctx, int32_t active);
  void (*set_ime_caret_rect)(void* ctx, const vui_rect* caret);
  /* Clipboard text; get calls `sink` once, inside the call, with the text (empty when none). */
  vui_result (*get_clipboard_text)(void* ctx, vui_text_sink sink, void* user);
  vui_result (*set_clipboard_text)(void* ctx, const char* utf8, size_t length);
  /* The engine's asset folder (UTF-8 path), given to sink inside the call. */
  void (*get_asset_directory)(void* ctx, vui_text_sink sink, void* user);
} vui_window_api;

/* ---- time, frames and the background worker ------------------------------------------------- */

typedef void (*vui_callback)(void* user);

typedef struct vui_scheduler_api {
  uint32_t struct_size;
  int64_t (*now_us)(void* ctx); /* monotonic microseconds */
  /* Asks for one call of vui_app.on_frame before the next present; repeated requests before it
   * runs are merged. */
  void (*request_frame)(void* ctx);
  /* A timer calls `fn(user)` on the UI thread after delay_us, then every delay_us when
   * `repeat`; returns an id > 0, or 0 on failure. */
  int64_t (*start_timer)(void* ctx, int64_t delay_us, int32_t repeat, vui_callback fn, void* user);
  void (*cancel_timer)(void* ctx, int64_t id);
  /* Runs work(user) on a background thread, then done(user) on the UI thread. `work` must touch
   * nothing but what `user` owns. */
  vui_result (*post_work)(void* ctx, vui_callback work, vui_callback done, void* user);
} vui_scheduler_api;

/* ---- binary messenger (named channels to the host) --------------------------------------------
 */

typedef struct vui_reply vui_reply; /* answers one incoming message, exactly once */
typedef void (*vui_reply_fn)(void* user, const uint8_t* data, size_t length, int32_t has_reply);
typedef void (*vui_message_handler)(void* user, const uint8_t* data, size_t length,
                                    vui_reply* reply);

typedef struct vui_messenger_api {
  uint32_t struct_size;
  /* Sends bytes on a channel; `on_reply` (nullable) runs once on the UI thread with the reply
   * (has_reply 0 when nobody answered). */
  vui_result (*send)(void* ctx, const char* channel, size_t channel_length, const uint8_t* data,
                     size_t length, vui_reply_fn on_reply, void* user);
  /* Installs (or with a null handler removes) the handler for messages from the host. */
  vui_result (*set_handler)(void* ctx, const char* channel, size_t channel_length,
                            vui_message_handler handler, void* user);
  void (*respond)(vui_reply* reply, const uint8_t* data, size_t length, int32_t has_reply);
} vui_messenger_api;

/* ---- logging -------------------------------------------------------------------------------- */

typedef enum vui_log_level {
  VUI_LOG_FINEST = 300,
  VUI_LOG_FINER = 400,
  VUI_LOG_FINE = 500,
  VUI_LOG_INFO = 800,
  VUI_LOG_WARNING = 900,
  VUI_LOG_SEVERE = 1000
} vui_log_level;

struct vui_app; /* defined below: the program's callbacks */

/* ---- the table ------------------------------------------------------------------------------ */

typedef struct vui_platform {
  uint32_t struct_size;
  uint32_t version; /* VUI_PLATFORM_VERSION */
  void* ctx;        /* the engine's per-view instance; first argument of the ctx functions */
  const vui_text_api* text;
  const vui_image_api* image;
  const vui_canvas_api* canvas;
  const vui_window_api* window;
  const vui_scheduler_api* scheduler;
  /* May be null where the engine's entry context already carries the messenger. */
  const vui_messenger_api* messenger;
  void (*log)(void* ctx, int32_t level, const char* logger, size_t logger_length,
              const char* message, size_t message_length);
  /* Registers the program's callbacks (frames, metrics, input) for this view; the engine copies
   * the struct. Called by the program from its entry routine; a second call replaces the first. */
  vui_result (*set_app)(void* ctx, const struct vui_app* app);
} vui_platform;

/* ---- what the UI program gives the engine ---------------------------------------------------- */

typedef enum vui_pointer_phase {
  VUI_POINTER_DOWN = 0,
  VUI_POINTER_UP = 1,
  VUI_POINTER_MOVE = 2,  /* with buttons pressed */
  VUI_POINTER_HOVER = 3, /* without buttons */
  VUI_POINTER_CANCEL = 4,
  VUI_POINTER_SCROLL = 5, /* wheel: scroll_dx/dy */
  VUI_POINTER_ENTER = 6,
  VUI_POINTER_LEAVE = 7
} vui_pointer_phase;

typedef enum vui_pointer_device {
  VUI_DEVICE_MOUSE = 0,
  VUI_DEVICE_TOUCH = 1,
  VUI_DEVICE_PEN = 2,
  VUI_DEVICE_TRACKPAD = 3
} vui_pointer_device;

enum {
  VUI_BUTTON_PRIMARY = 1,
  VUI_BUTTON_SECONDARY = 2,
  VUI_BUTTON_MIDDLE = 4,
  VUI_BUTTON_BACK = 8,
  VUI_BUTTON_FORWARD = 16
};

typedef struct vui_pointer_event {
  uint32_t struct_size;
  int32_t phase;  /* vui_pointer_phase */
  int32_t device; /* vui_pointer_device */
  int32_t pointer_id;
  uint32_t buttons;           /* VUI_BUTTON_* held after this event */
  float x, y;                 /* logical, view coordinates */
  float scroll_dx, scroll_dy; /* logical pixels, positive: content moves up/left */
  int64_t time_us;
} vui_pointer_event;

typedef enum vui_key_phase { VUI_KEY_DOWN = 0, VUI_KEY_UP = 1, VUI_KEY_REPEAT = 2 } vui_key_phase;

enum {
  VUI_MOD_SHIFT_LEFT = 1,
  VUI_MOD_SHIFT_RIGHT = 2,
  VUI_MOD_CONTROL_LEFT = 4,
  VUI_MOD_CONTROL_RIGHT = 8,
  VUI_MOD_ALT_LEFT = 16,
  VUI_MOD_ALT_RIGHT = 32,
  VUI_MOD_META_LEFT = 64,
  VUI_MOD_META_RIGHT = 128,
  VUI_MOD_CAPS_LOCK = 256,
  VUI_MOD_NUM_LOCK = 512
};

/* Logical key ids (vui_key_event.logical_key). A key that types a printable character has the
 * code point of what it types without modifiers, letters in lower case ('a' 0x61, '1' 0x31,
 * ' ' 0x20). Every other key is VUI_KEY_NAMED | one of the codes below; left and right modifiers
 * are distinct keys. A key the engine cannot name is VUI_KEY_NATIVE | its native key code. */
#define VUI_KEY_NAMED 0x0100000000ull
#define VUI_KEY_NATIVE 0x0200000000ull
enum {
  VUI_KEY_BACKSPACE = 1,
  VUI_KEY_TAB = 2,
  VUI_KEY_ENTER = 3,
  VUI_KEY_ESCAPE = 4,
  VUI_KEY_DELETE = 5,
  VUI_KEY_INSERT = 6,
  VUI_KEY_HOME = 7,
  VUI_KEY_END = 8,
  VUI_KEY_PAGE_UP = 9,
  VUI_KEY_PAGE_DOWN = 10,
  VUI_KEY_ARROW_LEFT = 11,
  VUI_KEY_ARROW_RIGHT = 12,
  VUI_KEY_ARROW_UP = 13,
  VUI_KEY_ARROW_DOWN = 14,
  VUI_KEY_SHIFT_LEFT = 15,
  VUI_KEY_SHIFT_RIGHT = 16,
  VUI_KEY_CONTROL_LEFT = 17,
  VUI_KEY_CONTROL_RIGHT = 18,
  VUI_KEY_ALT_LEFT = 19,
  VUI_KEY_ALT_RIGHT = 20,
  VUI_KEY_META_LEFT = 21,
  VUI_KEY_META_RIGHT = 22,
  VUI_KEY_CAPS_LOCK = 23,
  VUI_KEY_NUM_LOCK = 24,
  VUI_KEY_SCROLL_LOCK = 25,
  VUI_KEY_CONTEXT_MENU = 26,
  VUI_KEY_PRINT_SCREEN = 27,
  VUI_KEY_PAUSE = 28,
  VUI_KEY_F1 = 0x101, /* F1..F24 are consecutive */
  VUI_KEY_NUMPAD_0 = 0x200, /* numpad digits 0..9 are consecutive */
  VUI_KEY_NUMPAD_ADD = 0x20A,
  VUI_KEY_NUMPAD_SUBTRACT = 0x20B,
  VUI_KEY_NUMPAD_MULTIPLY = 0x20C,
  VUI_KEY_NUMPAD_DIVIDE = 0x20D,
  VUI_KEY_NUMPAD_DECIMAL = 0x20E,
  VUI_KEY_NUMPAD_ENTER = 0x20F
};
/* Physical key ids (vui_key_event.physical_key): the key's set-1 scan code, with 0xE000 added
 * for the extended keys (right Control and Alt, the arrow block, numpad Enter and Divide). */

typedef struct vui_key_event {
  uint32_t struct_size;
  int32_t phase;         /* vui_key_phase */
  uint64_t logical_key;  /* stable logical key id */
  uint64_t physical_key; /* scan code based id */
  uint32_t modifiers;    /* VUI_MOD_* held */
  vui_string character;  /* text the key produces, empty when none */
  int64_t time_us;
} vui_key_event;

/* IME composition: text being composed with its selection; commit ends it with final text. */
typedef struct vui_ime_event {
  uint32_t struct_size;
  int32_t kind; /* 0 composition update, 1 commit, 2 cancel */
  vui_string text;
  int32_t selection_start, selection_end; /* UTF-16 offsets within text */
} vui_ime_event;

/* How the table reaches the program: the engine's entry context carries a pointer to the view's
 * vui_platform; the program builds its UI instance on it and hands back these callbacks with
 * set_app. The engine calls destroy when the view is torn down, before the program's shutdown
 * handler; no callback of the struct runs after it. */
typedef struct vui_app {
  uint32_t struct_size;
  void* app_ctx;
  /* Build, lay out, paint and present one frame onto `canvas` (device-independent pixels; the
   * engine has already applied the device pixel ratio). */
  void (*on_frame)(void* app_ctx, int64_t frame_time_us, vui_canvas* canvas);
  void (*on_metrics_changed)(void* app_ctx);
  void (*on_pointer)(void* app_ctx, const vui_pointer_event* event);
  int32_t (*on_key)(void* app_ctx, const vui_key_event* event); /* non-zero: handled */
  void (*on_ime)(void* app_ctx, const vui_ime_event* event);
  void (*on_focus)(void* app_ctx, int32_t focused); /* the view gained or lost keyboard focus */
  void (*destroy)(void* app_ctx);
} vui_app;

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_UI_PAINTING_PLATFORM_TABLE_H */
