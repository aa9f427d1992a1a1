#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <span>

namespace velmora::app {

// The result callbacks of one library call. The library gets a plain C function and a context
// pointer to this object, which reaches the call's handler. Nothing thrown by a handler crosses
// the library's C frames: the first exception is kept, later records are skipped, and rethrow()
// raises it once the library call has returned.
class CallbackGuard {
 public:
  template <typename F>
  void run(F&& f) noexcept {
    if (error_) return;
    try {
      f();
    } catch (...) {
      error_ = std::current_exception();
    }
  }
  void rethrow() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::exception_ptr error_;
};

template <typename Record>
class RecordCallback : public CallbackGuard {
 public:
  using Handler = std::function<void(const Record&)>;
  explicit RecordCallback(Handler handler) : handler_(std::move(handler)) {}

  void* context() { return this; }
  static void invoke(const Record* record, void* context) noexcept {
    auto* self = static_cast<RecordCallback*>(context);
    if (!self || !record) return;
    self->run([&] { self->handler_(*record); });
  }

 private:
  Handler handler_;
};

template <typename Record>
class ListCallback : public CallbackGuard {
 public:
  using Handler = std::function<void(std::span<const Record> records, uint32_t total)>;
  explicit ListCallback(Handler handler) : handler_(std::move(handler)) {}

  void* context() { return this; }
  static void invoke(const Record* records, uint32_t count, uint32_t total,
                     void* context) noexcept {
    auto* self = static_cast<ListCallback*>(context);
    if (!self) return;
    const std::span<const Record> span =
        records ? std::span<const Record>(records, count) : std::span<const Record>();
    self->run([&] { self->handler_(span, total); });
  }

 private:
  Handler handler_;
};

}  // namespace velmora::app
