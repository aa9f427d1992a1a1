// The UI platform table for tests, without a window: fixed text metrics, a recording canvas,
// a virtual clock with timers, frame requests, a worker that runs when the test says so, an
// in-memory clipboard and messenger, and images "decoded" from their headers.
//
// Text metrics (all in logical pixels, font size S, line-height multiple H):
// - a code point advances S (wide: CJK, Hangul, full-width forms, U+2E80 and up, excluding
//   U+FFFC) or S / 2 (everything else), plus the letter spacing; a space also adds the word
//   spacing;
// - ascent 0.8 S, descent 0.2 S; with H set, the line is H x S high and the extra is split evenly
//   above and below; the alphabetic baseline is at the ascent, the ideographic one at
//   ascent + descent;
// - lines break after spaces and around wide characters, a word longer than the line is broken
//   between characters, "\n" forces a break; trailing spaces do not count towards a line's width;
// - text is not reordered for right-to-left; direction only resolves start/end alignment.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/platform_table.h"

namespace velmora::ui::headless {

// One recorded drawing command. `rect` is in view coordinates (the command's bounds through the
// current transform); `alpha` is the product of the enclosing opacity layers (0..255).
// A recorded drawing call; a long document records one per text run, so it is kept small.
struct Command {
  std::string_view op;  // save, restore, save_layer, clip_rect, clip_rrect, rect, rrect, circle,
                        // oval, line, path, shadow, image, paragraph, text_run, transform
  Rect rect;
  std::string text;  // paragraph: the shown text with lines joined by "\n"; text_run: the run
  float value = 0;   // stroke width, shadow sigma, layer alpha (all given as floats)
  std::uint32_t color = 0;
  int alpha = 255;
  bool stroke = false;
  bool gradient = false;
  std::string to_string() const;
};

struct LoggedRecord {
  int level;
  std::string logger;
  std::string message;
};

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(Size window = {800, 600});
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  const vui_platform* table() const { return &table_; }

  // ---- window ----
  vui_window_metrics& metrics() { return metrics_; }
  void set_size(Size s) {
    metrics_.width = float(s.width);
    metrics_.height = float(s.height);
  }
  void set_locales(const std::vector<std::string>& locales);
  std::string clipboard;
  int cursor = VUI_CURSOR_BASIC;
  bool text_input_active = false;
  Rect ime_caret;
  std::string asset_directory;

  // ---- canvas ----
  // A canvas that records into `commands()`; valid until the next begin_recording.
  vui_canvas* begin_recording();
  const std::deque<Command>& commands() const;
  // Commands whose op equals `op`.
  std::vector<Command> commands_of(const std::string& op) const;
  // All text of the paragraph commands, in order, joined by "\n".
  std::string painted_text() const;

  // ---- time ----
  std::int64_t now_us() const { return now_us_; }
  // Moves the clock forward, firing due timers in order (each at its due time) and running
  // queued background work.
  void advance(std::int64_t us);
  int frame_requests() const { return frame_requests_; }
  void clear_frame_requests() { frame_requests_ = 0; }
  std::size_t active_timers() const { return timers_.size(); }
  // Runs queued background work items and their completions; returns how many ran.
  int run_pending_work();

  // ---- messenger ----
  struct Sent {
    std::string channel;
    std::vector<std::uint8_t> data;
  };
  std::vector<Sent> sent;
  // Reply given to the next sends on a channel (none: no reply).
  std::map<std::string, std::vector<std::uint8_t>> replies;
  // Delivers a message from the "host" to the handler the toolkit installed; returns the reply
  // (empty with has_reply false when none or no handler).
  bool deliver(const std::string& channel, const std::vector<std::uint8_t>& data,
               std::vector<std::uint8_t>* reply);

  std::vector<LoggedRecord> logs;

  // The callbacks a program registered with set_app (struct_size 0 when none).
  const vui_app& app() const { return app_; }
  // Like the engine's paint: when a frame was requested and a program is registered, clears the
  // requests and calls its on_frame on a fresh recording. Returns whether a frame ran.
  bool pump_frame();
  // Tears the program down through its destroy callback, as the engine does with the view.
  void destroy_app();

  struct Impl;

 private:
  friend struct Impl;
  struct Timer {
    std::int64_t due, period;
    vui_callback fn;
    void* user;
  };
  struct Work {
    vui_callback work, done;
    void* user;
  };

  vui_platform table_{};
  vui_text_api text_{};
  vui_image_api image_{};
  vui_canvas_api canvas_{};
  vui_window_api window_{};
  vui_scheduler_api scheduler_{};
  vui_messenger_api messenger_{};
  vui_window_metrics metrics_{};
  vui_app app_{};
  std::int64_t now_us_ = 0;
  int frame_requests_ = 0;
  std::int64_t next_timer_ = 1;
  std::map<std::int64_t, Timer> timers_;
  std::vector<Work> work_;
  std::map<std::string, std::pair<vui_message_handler, void*>> handlers_;
  std::unique_ptr<struct RecordingCanvas> canvas_state_;
};

}  // namespace velmora::ui::headless
