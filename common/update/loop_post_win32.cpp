// Completion delivery on Windows: one message-only window per call, created on the calling
// thread; the worker posts the completion to it and the window procedure runs it there and
// destroys the window. Thread messages are avoided on purpose: modal loops drop them.
#include <windows.h>

#include <chrono>

#include "loop_post.h"

namespace velmora::update {
namespace {

constexpr UINT kRunMessage = WM_APP + 0x3A1;
constexpr wchar_t kClassName[] = L"VelmoraCommonCompletion";

using Task = std::function<void()>;

LRESULT CALLBACK completionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunMessage) {
    Task* task = reinterpret_cast<Task*>(lParam);
    DestroyWindow(window);
    if (task != nullptr) {
      (*task)();
      delete task;
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&completionProc), &module);
  return module;
}

class WindowPost final : public LoopPost {
 public:
  explicit WindowPost(HWND window) : window_(window) {}
  ~WindowPost() override {
    if (!posted_) PostMessageW(window_, kRunMessage, 0, 0);  // only to destroy the window
  }
  void post(Task task) override {
    posted_ = true;
    auto* copy = new Task(std::move(task));
    if (!PostMessageW(window_, kRunMessage, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
  }

 private:
  HWND window_;
  bool posted_ = false;
};

}  // namespace

std::unique_ptr<LoopPost> captureCallingLoop() {
  const HINSTANCE module = thisModule();
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = completionProc;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kClassName;
  RegisterClassW(&windowClass);  // fails harmlessly when already registered
  HWND window =
      CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
  if (window == nullptr) return nullptr;
  return std::make_unique<WindowPost>(window);
}

int pumpCallingLoop(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int ran = 0;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == kRunMessage && message.lParam != 0) ++ran;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (ran > 0 || std::chrono::steady_clock::now() >= deadline) return ran;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace velmora::update
