/*
 * Fills the platform table that the UI program reads and carries out its window, scheduler, log
 * and set_app entries. The static functions at the top check their arguments and forward to the
 * ViewPlatform held in the table's ctx; the text, image and canvas entries come from other
 * modules. Window messages arrive through handleMessage, which handles size, DPI, settings and
 * cursor itself and passes the rest to the input translator, whose callbacks reach the program's
 * handlers. Frames, timers and worker results all go through the core's task queue, guarded by
 * weak pointers so that a task running after the core is gone does nothing. stop must run before
 * the canvas is released, and the destructor does this in that order.
 */
#include "view_platform.h"

#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "../engine_core.h"
#include "../utf8.h"
#include "text_paragraph.h"
#include "velmora/engine/engine.h"
#include "velmora/engine/trace.h"
#include "wic_images.h"

namespace velmora::engine::render {
namespace {

// The DPI-change messages, which handleMessage treats like a resize.
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kDpiChangedAfterParent = 0x02E3;
// A frame asked for while a frame runs waits about one display refresh.
constexpr uint32_t kFrameIntervalMs = 16;
// How long after the view's start its text is warmed up (the start's own work comes first).
constexpr uint32_t kWarmTextDelayMs = 500;

// ctx is the table's ctx, set to this in the constructor; self does no check, so each forwarding
// function tests for null first.
ViewPlatform& self(void* ctx) {
  return *static_cast<ViewPlatform*>(ctx);
}

// ---- window ----

void getMetrics(void* ctx, vui_window_metrics* out) {
  if (ctx != nullptr && out != nullptr) self(ctx).metrics(out);
}
void setCursor(void* ctx, int32_t cursor) {
  if (ctx != nullptr) self(ctx).setCursor(cursor);
}
void setTextInputActive(void* ctx, int32_t active) {
  if (ctx != nullptr) self(ctx).setTextInputActive(active != 0);
}
void setImeCaretRect(void* ctx, const vui_rect* caret) {
  if (ctx != nullptr && caret != nullptr) self(ctx).setImeCaret(*caret);
}
vui_result getClipboardText(void* ctx, vui_text_sink sink, void* user) {
  if (ctx == nullptr || sink == nullptr) return VUI_ERR_INVALID_ARGUMENT;
  return self(ctx).clipboardText(sink, user);
}
vui_result setClipboardText(void* ctx, const char* utf8, size_t length) {
  // A null pointer is accepted only with length 0, which sets empty clipboard text.
  if (ctx == nullptr || (utf8 == nullptr && length != 0)) return VUI_ERR_INVALID_ARGUMENT;
  return self(ctx).setClipboardText(utf8, length);
}
void getAssetDirectory(void* ctx, vui_text_sink sink, void* user) {
  if (ctx != nullptr && sink != nullptr) self(ctx).assetDirectory(sink, user);
}

// The table begins with its own size, and the functions follow in the order of vui_window_api's
// fields.
const vui_window_api kWindowApi = {sizeof(vui_window_api), &getMetrics,       &setCursor,
                                   &setTextInputActive,    &setImeCaretRect,  &getClipboardText,
                                   &setClipboardText,      &getAssetDirectory};

// ---- scheduler ----

int64_t nowUs(void* ctx) {
  return ctx != nullptr ? self(ctx).nowUs() : 0;
}
void requestFrame(void* ctx) {
  if (ctx != nullptr) self(ctx).requestFrame();
}
int64_t startTimer(void* ctx, int64_t delayUs, int32_t repeat, vui_callback fn, void* user) {
  // Rejected arguments return 0, the same value startTimer returns when the task cannot be posted.
  if (ctx == nullptr || fn == nullptr || delayUs < 0) return 0;
  return self(ctx).startTimer(delayUs, repeat != 0, fn, user);
}
void cancelTimer(void* ctx, int64_t id) {
  if (ctx != nullptr) self(ctx).cancelTimer(id);
}
vui_result postWork(void* ctx, vui_callback work, vui_callback done, void* user) {
  if (ctx == nullptr || work == nullptr) return VUI_ERR_INVALID_ARGUMENT;
  return self(ctx).postWork(work, done, user);
}

const vui_scheduler_api kSchedulerApi = {
    sizeof(vui_scheduler_api), &nowUs, &requestFrame, &startTimer, &cancelTimer, &postWork};

// ---- log and program ----

const char* levelName(int32_t level) {
  // Each level takes the name of the highest band it reaches, so a value between WARNING and
  // SEVERE reads WARNING, and anything below FINE reads FINEST.
  if (level >= VUI_LOG_SEVERE) return "SEVERE";
  if (level >= VUI_LOG_WARNING) return "WARNING";
  if (level >= VUI_LOG_INFO) return "INFO";
  if (level >= VUI_LOG_FINE) return "FINE";
  return "FINEST";
}

void logRecord(void*, int32_t level, const char* logger, size_t loggerLength, const char* message,
               size_t messageLength) {
  // The line reads "[LEVEL] logger: message"; explicit lengths mean neither string needs a
  // terminator, and a null one leaves its part empty.
  std::string line = std::string("[") + levelName(level) + "] ";
  if (logger != nullptr) line.append(logger, loggerLength);
  line += ": ";
  if (message != nullptr) line.append(message, messageLength);
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // The same line also goes to the debugger output, widened because that call takes UTF-16.
  OutputDebugStringW(widen(line).c_str());
}

vui_result setApp(void* ctx, const vui_app* app) {
  if (ctx == nullptr || app == nullptr) return VUI_ERR_INVALID_ARGUMENT;
  return self(ctx).setApp(app);
}

// VUI_CURSOR_NONE never reaches this map, because callers set a null cursor for it; unknown values
// get the arrow.
LPCWSTR cursorResource(int32_t cursor) {
  switch (cursor) {
    case VUI_CURSOR_CLICK:
      return IDC_HAND;
    case VUI_CURSOR_TEXT:
      return IDC_IBEAM;
    case VUI_CURSOR_FORBIDDEN:
      return IDC_NO;
    case VUI_CURSOR_GRAB:
    case VUI_CURSOR_GRABBING:
    case VUI_CURSOR_MOVE:
      return IDC_SIZEALL;
    case VUI_CURSOR_RESIZE_LEFT_RIGHT:
      return IDC_SIZEWE;
    case VUI_CURSOR_RESIZE_UP_DOWN:
      return IDC_SIZENS;
    case VUI_CURSOR_WAIT:
      return IDC_WAIT;
    default:
      return IDC_ARROW;
  }
}

// Callers preset *value to their default and use it only when this returns true.
bool readDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD* value) {
  DWORD size = sizeof(DWORD);
  return RegGetValueW(root, path, name, RRF_RT_REG_DWORD, nullptr, value, &size) == ERROR_SUCCESS;
}

}  // namespace

// ctx must be a live ViewPlatform; nothing checks it.
RenderServices& servicesOf(void* ctx) {
  return self(ctx).services();
}

ViewPlatform::ViewPlatform(EngineCore& core, HWND view)
    : core_(core), hwnd_(view), services_(core.view().factory()), input_(*this) {
  // The counter frequency feeds nowUs and the millisecond figure in the frame trace.
  QueryPerformanceFrequency(&frequency_);
  table_.struct_size = sizeof table_;
  table_.version = VUI_PLATFORM_VERSION;
  table_.ctx = this;
  table_.text = textApi();
  table_.image = imageApi();
  table_.canvas = canvasApi();
  table_.window = &kWindowApi;
  table_.scheduler = &kSchedulerApi;
  table_.messenger = nullptr;  // the entry context carries the messenger
  table_.log = &logRecord;
  table_.set_app = &render::setApp;
  // Once the start is done, while the view waits to be shown: the text's first use.
  std::weak_ptr<EngineCore> weak = core_.weak_from_this();
  core_.tasks().post(
      [weak] {
        // The task warms whichever platform the core holds 500 ms later; a missing core or
        // platform skips it.
        auto core = weak.lock();
        if (!core || core->platform() == nullptr) return;
        trace::mark("engine: warming the text up");
        core->platform()->services().warmText();
        trace::mark("engine: text warm");
      },
      kWarmTextDelayMs);
}

ViewPlatform::~ViewPlatform() {
  // stop destroys the program and joins the worker before the canvas spares are released.
  stop();
  releaseSpares(canvas_);
}

void ViewPlatform::stop() {
  if (hasApp_) {
    // hasApp_ is cleared before destroy, so a second stop does not destroy the program again, and
    // input arriving afterwards is ignored.
    hasApp_ = false;
    if (app_.destroy != nullptr) app_.destroy(app_.app_ctx);
    app_ = vui_app{};
  }
  for (auto& [id, t] : timers_) core_.tasks().cancel(t.task);
  timers_.clear();
  {
    std::lock_guard<std::mutex> lock(workMutex_);
    // workStop_ is set under the lock, so any later postWork is refused; queued items are dropped,
    // and only an item already running finishes before the join.
    workStop_ = true;
    work_.clear();
  }
  workReady_.notify_all();
  if (worker_.joinable()) worker_.join();
}

// ---- frames ----

float ViewPlatform::devicePixelRatio() const {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // GetDpiForWindow is looked up once, at run time; where user32 lacks it, the monitor's DPI is
  // used instead.
  static const auto fn = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = fn != nullptr && hwnd_ != nullptr ? fn(hwnd_) : 0;
  if (dpi == 0) dpi = VelmoraGetDpiForMonitor(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST));
  // For example 144 dpi gives 1.5; if both sources give 0, the ratio falls back to 1.0.
  return dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f;
}

int64_t ViewPlatform::nowUs() const {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  if (frequency_.QuadPart == 0) return 0;
  // Whole seconds and the remainder are scaled apart because ticks times 1,000,000 would overflow
  // int64 after about ten days at a 10 MHz counter; at that rate 25,000,000 ticks gives 2,000,000
  // + 500,000 = 2,500,000 µs.
  return static_cast<int64_t>(t.QuadPart / frequency_.QuadPart * 1000000 +
                              t.QuadPart % frequency_.QuadPart * 1000000 / frequency_.QuadPart);
}

void ViewPlatform::paintFrame(ID2D1RenderTarget* target) {
  if (!hasApp_ || app_.on_frame == nullptr || target == nullptr) return;
  beginCanvas(canvas_, target, services_, devicePixelRatio());
  // While inFrame_ is set, requestFrame defers its request instead of invalidating at once.
  inFrame_ = true;
  trace::mark("engine: program's frame");
  // This first take throws away counts gathered before the frame, so the trace reports only
  // on_frame's own text work.
  services_.takeTextWork();  // the frame's own text work only
  app_.on_frame(app_.app_ctx, nowUs(), &canvas_);
  if (trace::enabled()) {
    const RenderServices::TextWork text = services_.takeTextWork();
    char what[192];
    std::snprintf(
        what, sizeof what,
        "engine: program's frame done (paragraphs laid out: %u, text layouts: %u, %.1f ms; "
        "layer targets made: %u, kept: %zu)",
        text.paragraphs, text.layouts,
        static_cast<double>(text.counterTicks) * 1000.0 / static_cast<double>(frequency_.QuadPart),
        canvas_.targetsMade, canvas_.spares.size());
    trace::mark(what);
  }
  inFrame_ = false;
  endCanvas(canvas_);
}

void ViewPlatform::requestFrame() {
  if (hwnd_ == nullptr) return;
  // Outside a frame, invalidating is enough, since Windows merges repeated invalidations into one
  // paint.
  if (!inFrame_) {
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  // Several requests during one frame post only one deferred task.
  if (frameQueued_) return;
  frameQueued_ = true;
  std::weak_ptr<EngineCore> weak = core_.weak_from_this();
  core_.tasks().post(
      [weak] {
        auto core = weak.lock();
        if (!core || core->platform() == nullptr) return;
        ViewPlatform& p = *core->platform();
        // The flag is cleared first, so a request during the next frame can queue again.
        p.frameQueued_ = false;
        if (p.hwnd_ != nullptr) InvalidateRect(p.hwnd_, nullptr, FALSE);
      },
      kFrameIntervalMs);
}

vui_result ViewPlatform::setApp(const vui_app* app) {
  vui_app copy{};
  // Only the fields the caller's struct has are copied: a shorter struct leaves the later
  // callbacks null, and a longer one is cut to our size.
  std::memcpy(&copy, app, std::min<size_t>(app->struct_size, sizeof copy));
  copy.struct_size = sizeof copy;
  // Setting the same app_ctx again keeps that program alive; a different context destroys the old
  // one first.
  if (hasApp_ && app_.destroy != nullptr && app_.app_ctx != copy.app_ctx) {
    app_.destroy(app_.app_ctx);
  }
  app_ = copy;
  hasApp_ = true;
  requestFrame();
  return VUI_OK;
}

void ViewPlatform::metricsChanged() {
  if (hasApp_ && app_.on_metrics_changed != nullptr) app_.on_metrics_changed(app_.app_ctx);
  // The caret is kept in DIPs, so its pixel position must be recomputed after a DPI change.
  if (hasImeCaret_) applyImeCaret();
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

bool ViewPlatform::handleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_SIZE:
    case kDpiChanged:
    case kDpiChangedAfterParent:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
      metricsChanged();
      *result = 0;
      // Every one of these messages updates the metrics, but only WM_SETTINGCHANGE also reports
      // itself unhandled, so default processing still sees it.
      return message != WM_SETTINGCHANGE;
    case WM_SETCURSOR:
      // Outside the client area the default handling picks the cursor, such as the resize arrows
      // on borders.
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(cursor_ == VUI_CURSOR_NONE ? nullptr
                                             : LoadCursorW(nullptr, cursorResource(cursor_)));
        *result = TRUE;
        return true;
      }
      return false;
    default:
      break;
  }
  // Input messages are passed on only once a program is set.
  if (!hasApp_) return false;
  return input_.handle(hwnd_, message, wparam, lparam, result);
}

// ---- input sink ----

void ViewPlatform::onPointer(const vui_pointer_event& e) {
  if (hasApp_ && app_.on_pointer != nullptr) app_.on_pointer(app_.app_ctx, &e);
}
bool ViewPlatform::onKey(const vui_key_event& e) {
  // Returns false for an unhandled key, so the caller can let default processing have it.
  return hasApp_ && app_.on_key != nullptr && app_.on_key(app_.app_ctx, &e) != 0;
}
void ViewPlatform::onIme(const vui_ime_event& e) {
  if (hasApp_ && app_.on_ime != nullptr) app_.on_ime(app_.app_ctx, &e);
}
void ViewPlatform::onFocus(bool focused) {
  // The layer targets stay while the view is hidden: the next show draws the same layers, and
  // targets made anew for them would have the graphics driver compile its shaders again.
  if (hasApp_ && app_.on_focus != nullptr) app_.on_focus(app_.app_ctx, focused ? 1 : 0);
}

// ---- window services ----

void ViewPlatform::metrics(vui_window_metrics* out) const {
  vui_window_metrics m{};
  m.struct_size = sizeof m;
  const float dpr = devicePixelRatio();
  RECT rc{};
  if (hwnd_ != nullptr) GetClientRect(hwnd_, &rc);
  // Sizes are in DIPs: 1920 pixels at a ratio of 1.5 gives 1280.
  m.width = static_cast<float>(rc.right - rc.left) / dpr;
  m.height = static_cast<float>(rc.bottom - rc.top) / dpr;
  m.device_pixel_ratio = dpr;
  DWORD scale = 100;
  // The scale is used only when it lies between 100 and 225 percent, so 150 gives 1.5; a missing
  // or out-of-range value gives 1.0.
  m.text_scale = readDword(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility",
                           L"TextScaleFactor", &scale) &&
                         scale >= 100 && scale <= 225
                     ? static_cast<float>(scale) / 100.0f
                     : 1.0f;
  DWORD light = 1;
  // Dark is reported only when AppsUseLightTheme exists and is 0.
  m.dark = readDword(HKEY_CURRENT_USER,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", &light) &&
                   light == 0
               ? 1
               : 0;
  ULONG count = 0;
  ULONG chars = 0;
  std::wstring names;
  // The first call asks only for the buffer length in characters; the list comes back as
  // NUL-separated names.
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &chars) && chars > 0) {
    names.resize(chars);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &chars)) {
      names.clear();
    }
  }
  // With no preferred languages, the user's default locale stands in, with a NUL added to end the
  // list.
  if (names.empty() || names[0] == L'\0') {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) names = name;
    names.push_back(L'\0');
  }
  // The list is split at each NUL and stops at an empty entry or at VUI_MAX_LOCALES, so
  // "en-US\0fr-FR\0\0" gives two tags; a tag too long for VUI_LOCALE_CAPACITY with its NUL is
  // skipped, not cut.
  for (size_t i = 0; i < names.size() && m.locale_count < VUI_MAX_LOCALES;) {
    const size_t end = names.find(L'\0', i);
    const std::wstring one = names.substr(i, end == std::wstring::npos ? end : end - i);
    if (one.empty()) break;
    const std::string tag = narrow(one);
    if (!tag.empty() && tag.size() < VUI_LOCALE_CAPACITY) {
      std::memcpy(m.locales[m.locale_count], tag.c_str(), tag.size() + 1);
      ++m.locale_count;
    }
    if (end == std::wstring::npos) break;
    i = end + 1;
  }
  // A struct_size of 0 means the full struct; a smaller one receives only that prefix, and
  // struct_size reports the bytes written.
  const size_t size = out->struct_size != 0 ? out->struct_size : sizeof *out;
  std::memcpy(out, &m, std::min(size, sizeof m));
  out->struct_size = static_cast<uint32_t>(std::min(size, sizeof m));
}

void ViewPlatform::setCursor(int32_t cursor) {
  cursor_ = cursor;
  POINT p;
  // The cursor changes now only when the pointer is over this window; otherwise the next
  // WM_SETCURSOR applies cursor_.
  if (hwnd_ != nullptr && GetCursorPos(&p) && WindowFromPoint(p) == hwnd_) {
    SetCursor(cursor_ == VUI_CURSOR_NONE ? nullptr : LoadCursorW(nullptr, cursorResource(cursor_)));
  }
}

void ViewPlatform::setTextInputActive(bool active) {
  textInputActive_ = active;
  if (hwnd_ == nullptr) return;
  // Without text input the view takes no IME at all, so keys arrive as keys.
  ImmAssociateContextEx(hwnd_, nullptr, active ? IACE_DEFAULT : 0);
  if (active && hasImeCaret_) applyImeCaret();
}

void ViewPlatform::setImeCaret(const vui_rect& caret) {
  imeCaret_ = caret;
  hasImeCaret_ = true;
  applyImeCaret();
}

void ViewPlatform::applyImeCaret() {
  if (hwnd_ == nullptr) return;
  HIMC imc = ImmGetContext(hwnd_);
  if (imc == nullptr) return;
  const float dpr = devicePixelRatio();
  // The top-left is floored and the bottom-right ceiled, so the pixel rectangle covers the DIP
  // one: at 1.5, left 10.3 becomes 15 and right 20.1 becomes 31.
  const RECT px{static_cast<LONG>(std::floor(imeCaret_.left * dpr)),
                static_cast<LONG>(std::floor(imeCaret_.top * dpr)),
                static_cast<LONG>(std::ceil(imeCaret_.right * dpr)),
                static_cast<LONG>(std::ceil(imeCaret_.bottom * dpr))};
  COMPOSITIONFORM composition{};
  composition.dwStyle = CFS_POINT;
  composition.ptCurrentPos = POINT{px.left, px.top};
  ImmSetCompositionWindow(imc, &composition);
  CANDIDATEFORM candidate{};
  candidate.dwIndex = 0;
  // CFS_EXCLUDE places the candidate list below the caret, keeping it off rcArea.
  candidate.dwStyle = CFS_EXCLUDE;
  candidate.ptCurrentPos = POINT{px.left, px.bottom};
  candidate.rcArea = px;
  ImmSetCandidateWindow(imc, &candidate);
  ImmReleaseContext(hwnd_, imc);
}

namespace {

// The clipboard may be held by another program for a moment: a few quick tries.
bool openClipboard(HWND owner) {
  // There are at most five tries with a 2 ms sleep after each failure, so a failing open costs
  // about 10 ms.
  for (int i = 0; i < 5; ++i) {
    if (OpenClipboard(owner)) return true;
    Sleep(2);
  }
  return false;
}

}  // namespace

vui_result ViewPlatform::clipboardText(vui_text_sink sink, void* user) {
  if (!openClipboard(hwnd_)) return VUI_ERR_UNAVAILABLE;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // wcsnlen is bounded by the block's size, so text without a terminator is not read past the
      // block.
      const size_t max = GlobalSize(data) / sizeof(wchar_t);
      text = narrow(std::wstring_view(wide, wcsnlen(wide, max)));
      GlobalUnlock(data);
    }
  }
  // The clipboard is closed before the sink runs; when no Unicode text is there, the sink gets an
  // empty string and the result is still VUI_OK.
  CloseClipboard();
  sink(user, text.data(), text.size());
  return VUI_OK;
}

vui_result ViewPlatform::setClipboardText(const char* utf8, size_t length) {
  const std::wstring wide = widen(std::string_view(utf8 != nullptr ? utf8 : "", length));
  // A non-empty input that widens to nothing is refused.
  if (wide.empty() && length != 0) return VUI_ERR_INVALID_ARGUMENT;
  // One extra character holds the terminating NUL.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return VUI_ERR_NO_MEMORY;
  std::memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  if (!openClipboard(hwnd_)) {
    GlobalFree(memory);
    return VUI_ERR_UNAVAILABLE;
  }
  EmptyClipboard();
  // On success the clipboard owns the memory, so it is freed here only on failure.
  const bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!ok) {
    GlobalFree(memory);
    return VUI_ERR_UNAVAILABLE;
  }
  return VUI_OK;
}

void ViewPlatform::assetDirectory(vui_text_sink sink, void* user) const {
  const std::string path = narrow(core_.assetsPath());
  sink(user, path.data(), path.size());
}

// ---- timers and the worker ----

void ViewPlatform::armTimer(int64_t id, Timer& t) {
  std::weak_ptr<EngineCore> weak = core_.weak_from_this();
  // The task captures only the id, so a timer cancelled or erased in the meantime is simply not
  // found in fireTimer.
  t.task = core_.tasks().post(
      [weak, id] {
        auto core = weak.lock();
        if (core && core->running() && core->platform() != nullptr) core->platform()->fireTimer(id);
      },
      t.delayMs);
}

int64_t ViewPlatform::startTimer(int64_t delayUs, bool repeat, vui_callback fn, void* user) {
  // Microseconds are rounded up to milliseconds and clamped to 0x7FFFFFFF: 1500 µs gives 2 ms and
  // 1 µs gives 1 ms.
  const int64_t ms = (delayUs + 999) / 1000;
  Timer t{0, static_cast<uint32_t>(std::min<int64_t>(ms, 0x7FFFFFFF)), repeat, fn, user};
  // A repeating timer of 0 would starve the message loop: at least a millisecond apart.
  if (repeat && t.delayMs == 0) t.delayMs = 1;
  const int64_t id = nextTimer_++;
  armTimer(id, t);
  // A post that returns task 0 counts as a failure, and nothing is stored.
  if (t.task == 0) return 0;
  timers_[id] = t;
  return id;
}

void ViewPlatform::fireTimer(int64_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // The timer is copied because the entry may be erased, and it is rearmed or erased before the
  // callback runs, so a cancelTimer from inside the callback stops the new task or does nothing.
  const Timer t = it->second;
  if (t.repeat) {
    armTimer(id, it->second);
  } else {
    timers_.erase(it);
  }
  t.fn(t.user);
}

void ViewPlatform::cancelTimer(int64_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // The entry is erased as well, so a task already past cancellation finds nothing to fire.
  core_.tasks().cancel(it->second.task);
  timers_.erase(it);
}

vui_result ViewPlatform::postWork(vui_callback work, vui_callback done, void* user) {
  {
    std::lock_guard<std::mutex> lock(workMutex_);
    if (workStop_) return VUI_ERR_UNAVAILABLE;
    work_.push_back(Work{work, done, user});
    // The worker is started lazily, under the lock, so only one thread is ever made.
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
  }
  workReady_.notify_one();
  return VUI_OK;
}

void ViewPlatform::workerLoop() {
  std::weak_ptr<EngineCore> weak = core_.weak_from_this();
  for (;;) {
    Work w{};
    {
      std::unique_lock<std::mutex> lock(workMutex_);
      // Stop wins even when items are queued; stop has already cleared them.
      workReady_.wait(lock, [this] { return workStop_ || !work_.empty(); });
      if (workStop_) return;
      w = work_.front();
      work_.pop_front();
    }
    // The work runs outside the lock, so new items can be queued meanwhile.
    w.work(w.user);
    if (w.done != nullptr) {
      // The result goes back to the UI thread; once the instance stopped it is dropped.
      core_.tasks().post(
          [weak, w] {
            auto core = weak.lock();
            if (core && core->running()) w.done(w.user);
          },
          0);
    }
  }
}

}  // namespace velmora::engine::render
