// The UI platform table of one engine instance: its view's text, images, canvas, window
// services, scheduler and log, and the program's callbacks (frames, metrics, input).
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "d2d_canvas.h"
#include "input_translator.h"
#include "render_services.h"
#include "ui/painting/platform_table.h"

namespace velmora::engine {
class EngineCore;
}

namespace velmora::engine::render {

class ViewPlatform final : public InputSink {
 public:
  ViewPlatform(EngineCore& core, HWND view);
  ~ViewPlatform() override;
  ViewPlatform(const ViewPlatform&) = delete;
  ViewPlatform& operator=(const ViewPlatform&) = delete;

  const vui_platform* table() const { return &table_; }
  RenderServices& services() { return services_; }

  // Inside the target's BeginDraw/EndDraw, after the clear: the program's frame, if it has one.
  void paintFrame(ID2D1RenderTarget* target);
  // Input and metrics messages of the view; true with *result when consumed.
  bool handleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // Tears the program's side down (its destroy callback), stops timers and the worker.
  void stop();

  // InputSink
  void onPointer(const vui_pointer_event& e) override;
  bool onKey(const vui_key_event& e) override;
  void onIme(const vui_ime_event& e) override;
  void onFocus(bool focused) override;
  float devicePixelRatio() const override;
  int64_t nowUs() const override;
  bool textInputActive() const override { return textInputActive_; }

  // The table's functions reach the instance through these.
  void metrics(vui_window_metrics* out) const;
  void setCursor(int32_t cursor);
  void setTextInputActive(bool active);
  void setImeCaret(const vui_rect& caret);
  vui_result clipboardText(vui_text_sink sink, void* user);
  vui_result setClipboardText(const char* utf8, size_t length);
  void assetDirectory(vui_text_sink sink, void* user) const;
  void requestFrame();
  int64_t startTimer(int64_t delayUs, bool repeat, vui_callback fn, void* user);
  void cancelTimer(int64_t id);
  vui_result postWork(vui_callback work, vui_callback done, void* user);
  vui_result setApp(const vui_app* app);

 private:
  struct Timer {
    uint64_t task;
    uint32_t delayMs;
    bool repeat;
    vui_callback fn;
    void* user;
  };
  struct Work {
    vui_callback work, done;
    void* user;
  };
  void armTimer(int64_t id, Timer& t);
  void fireTimer(int64_t id);
  void workerLoop();
  void applyImeCaret();
  void metricsChanged();

  EngineCore& core_;
  HWND hwnd_;
  RenderServices services_;
  vui_platform table_{};
  vui_app app_{};
  bool hasApp_ = false;
  bool inFrame_ = false;
  bool frameQueued_ = false;  // a throttled frame request is pending
  vui_canvas canvas_;
  InputTranslator input_;
  int32_t cursor_ = VUI_CURSOR_BASIC;
  bool textInputActive_ = false;
  vui_rect imeCaret_{};
  bool hasImeCaret_ = false;
  std::map<int64_t, Timer> timers_;
  int64_t nextTimer_ = 1;
  LARGE_INTEGER frequency_{};

  std::mutex workMutex_;
  std::condition_variable workReady_;
  std::deque<Work> work_;
  bool workStop_ = false;
  std::thread worker_;
};

// The render services behind a table's ctx.
RenderServices& servicesOf(void* ctx);

}  // namespace velmora::engine::render
