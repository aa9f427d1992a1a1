// The two narrow interfaces of the update driver: its window and the system facts it uses.
#pragma once

#include <filesystem>
#include <string>

namespace velmora::host {

// What the driver asks of the primary window.
class UpdateWindow {
 public:
  virtual ~UpdateWindow() = default;
  virtual bool hasNativeWindow() const = 0;
  // A window event on the primary window's event channel ("waitRestart").
  virtual void sendWindowEvent(const std::string& event) = 0;
  // Timer 1 of the primary window: arm (replacing the running one) and kill.
  virtual void setUpdateTimer(unsigned milliseconds) = 0;
  virtual void killUpdateTimer() = 0;
  virtual void removeTrayIcon() = 0;
  // Post the quit message to the primary window: the message loop ends.
  virtual void quit() = 0;
  // Register with the system for restart and have the entry routine start the program again
  // once the loop has ended and the single-instance mutex is released (see relaunch.h).
  virtual void restartAfterQuit() = 0;
};

struct MachineFacts {
  std::string machineId;  // empty when the firmware gives none
  std::string osVersion;  // "major.minor.build"
  std::string arch;       // "x64", "x86", "ia64", "arm", "arm64" or empty
};

// What the driver asks of the system; Win32UpdateSystem is the real one.
class UpdateSystem {
 public:
  virtual ~UpdateSystem() = default;
  virtual MachineFacts machineFacts() = 0;
  // The platform's code-signature verification; true only when it accepts the file.
  virtual bool verifyCodeSignature(const std::filesystem::path& file) = 0;
  // Starts a program in a hidden window; true when the system reports the start.
  virtual bool startHidden(const std::filesystem::path& program) = 0;
  // The running executable; empty when it cannot be told.
  virtual std::filesystem::path executablePath() = 0;
};

class Win32UpdateSystem : public UpdateSystem {
 public:
  MachineFacts machineFacts() override;
  bool verifyCodeSignature(const std::filesystem::path& file) override;
  bool startHidden(const std::filesystem::path& program) override;
  std::filesystem::path executablePath() override;
};

}  // namespace velmora::host
