// Named loggers. Records go to the sink of the owning UI instance (no process-wide logger
// registry): a logger is a cheap value holding its name, a threshold and the sink.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::ui {

enum class LogLevel : int {
  kAll = 0,
  kFinest = 300,
  kFiner = 400,
  kFine = 500,
  kConfig = 700,
  kInfo = 800,
  kWarning = 900,
  kSevere = 1000,
  kOff = 2000
};

struct LogRecord {
  LogLevel level;
  std::string_view logger;
  std::string_view message;
};

using LogSink = std::function<void(const LogRecord&)>;

class Logger {
 public:
  Logger() = default;
  Logger(std::string name, std::shared_ptr<LogSink> sink, LogLevel threshold = LogLevel::kInfo)
      : name_(std::move(name)), sink_(std::move(sink)), threshold_(threshold) {}

  const std::string& name() const { return name_; }
  void set_level(LogLevel level) { threshold_ = level; }
  bool is_loggable(LogLevel level) const {
    return sink_ && *sink_ && static_cast<int>(level) >= static_cast<int>(threshold_);
  }
  void log(LogLevel level, std::string_view message) const {
    if (is_loggable(level)) (*sink_)(LogRecord{level, name_, message});
  }
  void finest(std::string_view m) const { log(LogLevel::kFinest, m); }
  void finer(std::string_view m) const { log(LogLevel::kFiner, m); }
  void fine(std::string_view m) const { log(LogLevel::kFine, m); }
  void info(std::string_view m) const { log(LogLevel::kInfo, m); }
  void warning(std::string_view m) const { log(LogLevel::kWarning, m); }
  void severe(std::string_view m) const { log(LogLevel::kSevere, m); }

 private:
  std::string name_;
  std::shared_ptr<LogSink> sink_;
  LogLevel threshold_ = LogLevel::kInfo;
};

}  // namespace velmora::ui
