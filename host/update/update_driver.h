// The host's update driver: when to check, where the download goes and how it is applied.
//
// The primary window owns one UpdateDriver and forwards to it: timer 1 (onUpdateTimer), the
// window-channel methods checkUpdate, checkUpdateStatus and installUpdate. Everything runs on
// the window's thread; the storage library delivers its completions there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "update_host.h"

namespace velmora::host {

// The answer of a waiting window-channel call.
struct UpdateAnswer {
  enum class Kind { Value, None, Error };
  Kind kind = Kind::None;
  std::string text;  // Value: the text; Error: the message
  std::string errorCode;
};
using UpdateReply = std::function<void(const UpdateAnswer&)>;

// Install states (the third value of a completion).
enum UpdateState : int {
  kStateNone = 0,                // answered at once: no check ran
  kStateInstallerKept = 1,       // installed copy: installer not started (code 2, refused, failed)
  kStateWaitRestart = 2,         // portable copy: moved into place with code 2
  kStateMovedRestart = 3,        // portable copy: moved into place with code 3 or more
  kStateInstallerStarted = 4,    // installed copy: installer started
  kStatePortableNotApplied = 5,  // portable copy: code below 2, or the update was not applied
  kStateInstalledNoDownload = 6  // installed copy: code below 2, or the download failed
};

class UpdateDriver {
 public:
  static constexpr unsigned kFirstCheckMs = 60000;
  static constexpr unsigned kDailyMs = 86400000;
  // Timer 1 doubles as the watchdog of a running check: a check that has not ended by then is
  // answered as "no update". The storage library's own timeouts end a check long before.
  static constexpr unsigned kCheckWatchdogMs = 180000;
  static constexpr unsigned kDownloadWatchdogMs = 45 * 60 * 1000;
  static constexpr int kBuild =
      VELMORA_BUILD_NUMBER;  // build number of this version of the program

  UpdateDriver(UpdateWindow& window, UpdateSystem& system, std::string dataDirectory,
               bool exeFolderWritable, std::uint64_t database);
  ~UpdateDriver();  // completions still on their way find nothing to reach
  UpdateDriver(const UpdateDriver&) = delete;
  UpdateDriver& operator=(const UpdateDriver&) = delete;

  // WM_TIMER 1: starts a check without a reply, or ends a check that outlived its watchdog.
  void onUpdateTimer();
  // Window-channel methods. `reply` is called exactly once.
  void checkUpdate(UpdateReply reply);
  int checkUpdateStatus() const;
  void installUpdate(UpdateReply reply);

  bool updateReady() const { return updateReady_; }
  const std::string& updateUrl() const { return updateUrl_; }
  int updateState() const { return updateState_; }
  bool installed() const { return installed_; }
  std::string downloadTarget() const;

  class Run;  // one check or install (the `CheckUpdate` object)

 private:
  using CheckReply = std::function<void(const std::string& text, int state)>;
  void startUpdateCheck(CheckReply reply);
  void onCheckDone(int code, const std::string& text, int state, const CheckReply& reply);
  CheckReply runningReply_;  // the reply of the running check
  void onInstallDone(int state, const std::string& failure);
  void answerCheckUpdate(const std::string& text, int state);
  void answerPending(const UpdateAnswer& answer);

  UpdateWindow& window_;
  UpdateSystem& system_;
  std::string dataDirectory_;
  bool installed_;
  std::uint64_t database_;
  bool updateReady_ = false;
  std::string updateUrl_;
  int updateState_ = 0;
  std::unique_ptr<Run> updateDriver_;
  std::unique_ptr<Run> installDownloader_;
  UpdateReply pendingUpdateReply_;
};

}  // namespace velmora::host
