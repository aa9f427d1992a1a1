/*
 * UpdateDriver schedules update checks on timer 1 and runs at most one check and one install at a
 * time, each as a Run object. A Run hands every asynchronous library call its own heap Ticket that
 * points back at it; the callback claims the ticket, so a Run destroyed early leaves tickets whose
 * run is null and their callbacks do nothing. A downloaded update is applied in one of two ways:
 * an installed copy verifies and starts the installer, and a portable copy verifies every program
 * image in the package and moves the package next to the executable. Each Run ends through one
 * completion, which the driver uses to drop the Run, re-arm the timer or quit, and answer the
 * waiting window-channel reply.
 */
#include "update_driver.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "velmora/common.h"

namespace velmora::host {
namespace fs = std::filesystem;
namespace {

// The bytes are copied into a u8string so that fs::path reads them as UTF-8 rather than in the
// narrow code page.
fs::path pathFromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// The reverse conversion: UTF-8 bytes in a std::string, for the C library calls and the failure
// texts.
std::string pathToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Program images are what the code-signature verification can judge; data files are covered by
// the manifest's digest of the whole package.
bool isProgramImage(const fs::path& file) {
  // A file that cannot be opened or is shorter than two bytes counts as a data file and skips
  // signature verification.
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

}  // namespace

// One check (with its download and install step) or one install: the `CheckUpdate` object.
class UpdateDriver::Run {
 public:
  // (code, text, state, failure): failure is empty unless the update was refused or failed.
  using Completion = std::function<void(int, const std::string&, int, const std::string&)>;

  // Machine facts are read once, when the Run is built, and reused by its check.
  Run(UpdateWindow& window, UpdateSystem& system, bool installed, std::string dataDirectory,
      std::string target, Completion completion)
      : window_(window),
        system_(system),
        installed_(installed),
        dataDirectory_(std::move(dataDirectory)),
        target_(std::move(target)),
        facts_(system.machineFacts()),
        completion_(std::move(completion)) {}

  // Tickets still in flight are detached rather than deleted, because their callback arrives later
  // and frees them.
  ~Run() {
    for (Ticket* ticket : tickets_) ticket->run = nullptr;  // the callback frees it
  }

  bool startCheck() {
    Ticket* ticket = newTicket();
    // Any result other than 1 counts as not started, and the ticket is freed here.
    const int started = check_app_update_async(
        facts_.machineId.c_str(), kBuild, "windows", facts_.osVersion.c_str(), facts_.arch.c_str(),
        dataDirectory_.c_str(), installed_ ? 1 : 0, ticket, &Run::onCheck);
    if (started == 1) return true;
    dropTicket(ticket);
    return false;
  }

  bool startDownload(const std::string& url, int code) {
    url_ = url;
    code_ = code;
    Ticket* ticket = newTicket();
    const int started = download_update_async(url_.c_str(), target_.c_str(), installed_ ? 0 : 1,
                                              ticket, &Run::onDownload);
    if (started == 1) return true;
    dropTicket(ticket);
    return false;
  }

 private:
  struct Ticket {
    Run* run;
  };

  // Every asynchronous call gets its own ticket, and the list lets ~Run detach the ones still
  // outstanding.
  Ticket* newTicket() {
    tickets_.push_back(new Ticket{this});
    return tickets_.back();
  }
  void dropTicket(Ticket* ticket) {
    std::erase(tickets_, ticket);
    delete ticket;
  }
  // Removes the ticket from its Run's list (if that Run still exists) and frees it, then returns
  // the Run or null.
  static Run* claim(void* context) {
    auto* ticket = static_cast<Ticket*>(context);
    Run* run = ticket->run;
    if (run != nullptr) std::erase(run->tickets_, ticket);
    delete ticket;
    return run;
  }

  static void onCheck(const UpdateCheckResult* result, void* context) {
    if (context == nullptr) return;
    if (Run* run = claim(context)) run->checked(result);
  }
  static void onDownload(const DownloadUpdateResult* result, void* context) {
    if (context == nullptr) return;
    // A null download result is treated as result -1, which downloaded() handles as a failure.
    if (Run* run = claim(context)) run->downloaded(result != nullptr ? result->result : -1);
  }

  int noDownloadState() const {
    return installed_ ? kStateInstalledNoDownload : kStatePortableNotApplied;
  }

  // Ends the run. The completion may delete this object: nothing may touch it afterwards.
  void finish(int code, const std::string& text, int state, const std::string& failure) {
    // The completion is moved into a local first, because calling it may destroy this Run and with
    // it completion_.
    Completion completion = std::move(completion_);
    completion(code, text, state, failure);
  }

  void checked(const UpdateCheckResult* result) {
    // A null result finishes with UPDATE_ERROR_ARGUMENT and the failure text "no record".
    if (result == nullptr || result->url == nullptr) {
      // Nothing to download, or the check failed: an answer of "no update".
      finish(result != nullptr ? result->code : UPDATE_ERROR_ARGUMENT, "", noDownloadState(),
             result != nullptr && result->message != nullptr ? result->message : "no record");
      return;
    }
    const std::string url = result->url;
    const int code = result->code;
    // Codes 0 and 1 report the address without downloading it. For example, code 1 finishes as (1,
    // url, state 5 or 6, ""). Codes of 2 or more go on to the download.
    if (code < 2) {
      finish(code, url, noDownloadState(), "");
      return;
    }
    // The download runs on the library's worker; the loop goes on meanwhile.
    window_.setUpdateTimer(kDownloadWatchdogMs);
    // The 45-minute watchdog set above replaces the 3-minute check watchdog, so the running
    // download is not cut off by the check's limit.
    if (!startDownload(url, code)) finish(code, url, noDownloadState(), "download did not start");
  }

  void downloaded(int result) {
    // A result of zero or below is a failure.
    if (result <= 0) {
      // The library removed whatever lay at the target: nothing stale can be run.
      finish(code_, url_, noDownloadState(), "download failed (" + std::to_string(result) + ")");
      return;
    }
    installStep();
  }

  void installStep() {
    const fs::path target = pathFromUtf8(target_);
    std::error_code ec;
    // On an installed copy, code 2 only keeps the installer (state 1), and code 3 or more also
    // verifies it and starts it.
    if (installed_) {
      int state = kStateInstallerKept;
      std::string failure;
      if (code_ >= 3) {
        if (!system_.verifyCodeSignature(target)) {
          failure = "the installer's signature was refused";
          fs::remove(target, ec);  // never run later by mistake
        } else if (system_.startHidden(target)) {
          state = kStateInstallerStarted;
        } else {
          failure = "the installer did not start";
        }
      }
      finish(code_, target_, state, failure);
      return;
    }
    // On a portable copy the target is an unpacked folder. Each failure path below removes that
    // folder before finishing with state 5.
    const fs::path executable = system_.executablePath();
    if (executable.empty()) {
      fs::remove_all(target, ec);
      finish(code_, url_, kStatePortableNotApplied, "the program's path is unknown");
      return;
    }
    std::vector<fs::path> images;
    // The error_code overloads stop the walk at the first error instead of throwing, and the error
    // is handled right after the loop.
    for (fs::recursive_directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && isProgramImage(it->path())) images.push_back(it->path());
    if (ec) {
      fs::remove_all(target, ec);
      finish(code_, url_, kStatePortableNotApplied, "the package cannot be read");
      return;
    }
    // A single refused image discards the whole package.
    for (const fs::path& image : images) {
      if (!system_.verifyCodeSignature(image)) {
        fs::remove_all(target, ec);
        finish(code_, url_, kStatePortableNotApplied,
               "the signature of " + pathToUtf8(image.filename()) + " was refused");
        return;
      }
    }
    const fs::path folder = executable.parent_path();
    // move_update is given the package, the executable's folder and that folder's ".old"
    // subfolder. A negative result means failure.
    const int moved = move_update(target_.c_str(), pathToUtf8(folder).c_str(),
                                  pathToUtf8(folder / ".old").c_str());
    if (moved < 0) {
      fs::remove_all(target, ec);
      finish(code_, url_, kStatePortableNotApplied,
             "the update could not be moved into place (" + std::to_string(moved) + ")");
      return;
    }
    // Code 3 or more leads to a quit and relaunch. Code 2 leads to a "waitRestart" event and a
    // wait for the user to restart.
    finish(code_, target_, code_ >= 3 ? kStateMovedRestart : kStateWaitRestart, "");
  }

  UpdateWindow& window_;
  UpdateSystem& system_;
  bool installed_;
  std::string dataDirectory_;
  std::string target_;
  MachineFacts facts_;
  Completion completion_;
  std::string url_;
  int code_ = 0;
  std::vector<Ticket*> tickets_;
};

// An executable folder that cannot be written to marks an installed copy.
UpdateDriver::UpdateDriver(UpdateWindow& window, UpdateSystem& system, std::string dataDirectory,
                           bool exeFolderWritable, std::uint64_t database)
    : window_(window),
      system_(system),
      dataDirectory_(std::move(dataDirectory)),
      installed_(!exeFolderWritable),
      database_(database) {}

UpdateDriver::~UpdateDriver() = default;

std::string UpdateDriver::downloadTarget() const {
  // For example, with data directory C:\d an installed copy downloads to
  // C:\d\.upgrade.installer.exe and a portable copy to the folder C:\d\.upgrade.
  return dataDirectory_ + "\\" + (installed_ ? ".upgrade.installer.exe" : ".upgrade");
}

void UpdateDriver::onUpdateTimer() {
  // When a check is running, the timer can only be its watchdog.
  if (updateDriver_) {
    // The watchdog: the running check is given up and answered as "no update". A download it
    // started is cancelled too; the library lets a later one into the same file wait for it.
    cancel_download_update(downloadTarget().c_str());
    // The reset destroys the Run and detaches its tickets. onCheckDone copies runningReply_ before
    // it clears it.
    updateDriver_.reset();
    onCheckDone(UPDATE_ERROR_TRANSFER, "",
                installed_ ? kStateInstalledNoDownload : kStatePortableNotApplied, runningReply_);
    return;
  }
  // Otherwise this is the first check or the daily check, and it has no reply.
  startUpdateCheck(nullptr);
}

void UpdateDriver::checkUpdate(UpdateReply reply) {
  // An earlier pending reply is answered with None, so each reply is called exactly once.
  if (pendingUpdateReply_) answerPending(UpdateAnswer{});
  pendingUpdateReply_ = std::move(reply);
  startUpdateCheck([this](const std::string& text, int state) { answerCheckUpdate(text, state); });
}

int UpdateDriver::checkUpdateStatus() const {
  // 2 means an update is in place and waits for a restart, 1 means a check is running, and 0 means
  // idle.
  if (updateReady_) return 2;
  return updateDriver_ ? 1 : 0;
}

void UpdateDriver::startUpdateCheck(CheckReply reply) {
  // The call is refused when there is no native window, when a check or an install is already
  // running, or when an update is ready. The reply gets an immediate empty answer with kStateNone.
  if (!window_.hasNativeWindow() || updateDriver_ || updateReady_ || installDownloader_) {
    if (reply) reply("", kStateNone);
    return;
  }
  window_.killUpdateTimer();
  runningReply_ = std::move(reply);
  updateDriver_ = std::make_unique<Run>(
      window_, system_, installed_, dataDirectory_, downloadTarget(),
      [this](int code, const std::string& text, int state, const std::string&) {
        onCheckDone(code, text, state, runningReply_);
      });
  window_.setUpdateTimer(kCheckWatchdogMs);
  // If the check fails to start, onCheckDone drops the Run and re-arms the daily timer.
  if (!updateDriver_->startCheck())
    onCheckDone(UPDATE_ERROR_ARGUMENT, "",
                installed_ ? kStateInstalledNoDownload : kStatePortableNotApplied, runningReply_);
}

void UpdateDriver::onCheckDone(int code, const std::string& text, int state,
                               const CheckReply& replyRef) {
  CheckReply reply = replyRef;  // the reference may live in what is deleted below
  runningReply_ = nullptr;
  // Every state other than the three applied ones, including failures and the watchdog, schedules
  // the next check a day later.
  switch (state) {
    case kStateWaitRestart:
      window_.killUpdateTimer();
      updateReady_ = true;
      window_.sendWindowEvent("waitRestart");
      break;
    case kStateMovedRestart:
      window_.killUpdateTimer();
      window_.restartAfterQuit();
      window_.removeTrayIcon();
      window_.quit();
      break;
    case kStateInstallerStarted:
      window_.killUpdateTimer();
      window_.removeTrayIcon();
      window_.quit();
      break;
    default:
      window_.setUpdateTimer(kDailyMs);
      break;
  }
  const std::string answerText = text;  // `text` may belong to the run deleted next
  // This may delete the Run that is calling in through finish(), and finish() touches nothing
  // afterwards.
  updateDriver_.reset();
  if (reply) reply(answerText, state);
}

void UpdateDriver::answerCheckUpdate(const std::string& text, int state) {
  // Kept for installUpdate, which needs the address together with a "not downloaded" state.
  updateUrl_ = text;
  updateState_ = state;
  std::optional<std::string> description;
  const std::wstring path = pathFromUtf8(dataDirectory_ + "\\.version").wstring();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fputs("unable to open file. \r\n", stdout);
  } else {
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read != 0)
      content.append(buffer, read);
    CloseHandle(file);
    // Cuts the text at the first NUL. When there is none, find returns npos and min keeps the full
    // size.
    content.resize(std::min(content.size(), content.find('\0')));
    if (!content.empty()) description = std::move(content);
  }
  // A description without an address is left over from an earlier check: no update to show.
  if (text.empty()) description.reset();
  if (pendingUpdateReply_) {
    UpdateAnswer answer;
    // Without a description the answer stays Kind::None.
    if (description) {
      answer.kind = UpdateAnswer::Kind::Value;
      answer.text = *description;
    }
    answerPending(answer);
  }
}

void UpdateDriver::installUpdate(UpdateReply reply) {
  // An install is allowed only after a check that found an address but did not download it (state
  // 5 or 6), and only while nothing else runs.
  const bool ready =
      !updateUrl_.empty() &&
      (updateState_ == kStatePortableNotApplied || updateState_ == kStateInstalledNoDownload) &&
      !installDownloader_ && !updateDriver_;
  if (!ready) {
    // A refused install answers at once and leaves any pending reply in place.
    reply(UpdateAnswer{});
    return;
  }
  if (pendingUpdateReply_) answerPending(UpdateAnswer{});
  pendingUpdateReply_ = std::move(reply);
  installDownloader_ =
      std::make_unique<Run>(window_, system_, installed_, dataDirectory_, downloadTarget(),
                            [this](int, const std::string&, int state, const std::string& failure) {
                              onInstallDone(state, failure);
                            });
  // Code 3 is forced, so a verified download is started or moved in with a restart, not merely
  // kept.
  if (!installDownloader_->startDownload(updateUrl_, 3))
    onInstallDone(installed_ ? kStateInstalledNoDownload : kStatePortableNotApplied,
                  "download did not start");
}

void UpdateDriver::onInstallDone(int state, const std::string& failure) {
  const std::string why = failure;
  installDownloader_.reset();
  // On success the reply gets an empty answer before the program quits.
  if (state == kStateMovedRestart || state == kStateInstallerStarted) {
    answerPending(UpdateAnswer{});
    window_.quit();
    return;
  }
  // A failed or refused install is told to the about page; the program keeps running.
  UpdateAnswer answer;
  answer.kind = UpdateAnswer::Kind::Error;
  answer.errorCode = "UPDATE_FAILED";
  answer.text = why.empty() ? "the update was not installed" : why;
  answerPending(answer);
}

void UpdateDriver::answerPending(const UpdateAnswer& answer) {
  // The reply is taken out and cleared before it runs, so a reply that starts a new call can
  // install a fresh pending reply without it being wiped.
  UpdateReply reply = std::move(pendingUpdateReply_);
  pendingUpdateReply_ = nullptr;
  if (reply) reply(answer);
}

}  // namespace velmora::host
