// The real velmora.exe with its shipped UI program while another program holds the clipboard open
// or, having copied, stops answering: the panel keeps answering window messages, the busy
// program's change is captured at most once (a busy clipboard may drop it), and the next copy
// becomes a card.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "clipboard_text.h"
#include "probe_fixture.h"
#include "running_velmora.h"
#include "velmora/common.h"

namespace velmora::host {
namespace {

using namespace std::chrono_literals;
using probe::pumpUntil;
using Clock = std::chrono::steady_clock;

constexpr UINT kActivationMessage = WM_APP + 2;

std::vector<std::string> cardTexts(const std::string& database) {
  std::vector<std::string> texts;
  const uint64_t db = open_database(database.c_str());
  if (db == 0) return texts;
  list_card(db, nullptr, 0, 0, &texts,
            [](const CardRecord* records, uint32_t n, uint32_t, void* c) {
              for (uint32_t i = 0; i < n; ++i) {
                static_cast<std::vector<std::string>*>(c)->push_back(
                    records[i].content ? records[i].content : "");
              }
            });
  close_database(db);
  return texts;
}

size_t countOf(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

// The helper program beside this test, holding the clipboard open in a process of its own.
class ClipboardHolder {
 public:
  ClipboardHolder(const wchar_t* when, const std::wstring& text, std::chrono::milliseconds hold) {
    const std::wstring eventName =
        L"velmora-test-clipboard-held-" + std::to_wstring(GetCurrentProcessId());
    held_ = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program = path;
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"velmora_clipboard_holder.exe";
    std::wstring line = L"\"" + program + L"\" " + when + L" \"" + text + L"\" " +
                        std::to_wstring(hold.count()) + L" " + eventName;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_)) {
      info_ = {};
    }
  }
  ~ClipboardHolder() {
    if (info_.hProcess != nullptr) {
      if (WaitForSingleObject(info_.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(info_.hProcess, 1);
      CloseHandle(info_.hProcess);
      CloseHandle(info_.hThread);
    }
    if (held_ != nullptr) CloseHandle(held_);
  }
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;

  // Waits until the helper holds the clipboard.
  bool holding() const {
    return info_.hProcess != nullptr &&
           pumpUntil([&] { return WaitForSingleObject(held_, 0) == WAIT_OBJECT_0; }, 10s);
  }
  bool done() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }
  // The exit code once the helper ended: 0 when it held the clipboard for the whole time.
  std::optional<DWORD> exitCode() const {
    if (!pumpUntil([&] { return done(); }, 10s)) return std::nullopt;
    DWORD code = 1;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  HANDLE held_ = nullptr;
  PROCESS_INFORMATION info_{};
};

bool copyText(const std::wstring& text) {
  if (!pumpUntil([] { return OpenClipboard(nullptr) != FALSE; }, 5s)) return false;
  probe::placeClipboardText(text);
  CloseClipboard();
  return true;
}

// A copy made just before the hold, one made while holding (announced when the clipboard closes),
// and a writer that closed the clipboard but answers no message (Wine's OpenClipboard waits on it).
class BusyClipboardExeTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(BusyClipboardExeTest, TheLoopAnswersThroughoutAHoldAndNoChangeIsCapturedTwice) {
  test::VelmoraCopy copy{test::CopyOptions{.ui = test::Ui::kShipped}};
  test::RunningVelmora velmora(copy);
  const HWND panel = velmora.primary();
  ASSERT_NE(panel, nullptr);
  velmora.waitForMessageLoop();
  ASSERT_TRUE(copyText(L"before the hold"));
  ASSERT_TRUE(
      pumpUntil([&] { return countOf(cardTexts(copy.database()), "before the hold") == 1; }, 20s));

  ClipboardHolder holder(GetParam(), L"held", 2500ms);
  ASSERT_TRUE(holder.holding()) << "the helper could not hold the clipboard";
  // Round trips of a message sent to the panel while the held-up capture and its retries run.
  std::chrono::milliseconds slowest{0};
  int answered = 0;
  const Clock::time_point end = Clock::now() + 1800ms;
  while (Clock::now() < end) {
    const Clock::time_point sent = Clock::now();
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(panel, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0) ++answered;
    slowest = std::max(slowest,
                       std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent));
    probe::pumpFor(20ms);
  }
  // A posted message (as the hotkeys and the input are) is handled while the clipboard is still
  // held: sent ones alone would not show a stall, since a thread waiting in a send answers them.
  // A capture that waited on the busy program would hold it back until the end of the hold.
  const bool stillHeld = !holder.done();
  const Clock::time_point posted = Clock::now();
  PostMessageW(panel, kActivationMessage, 0, 0);
  const bool shown = pumpUntil([&] { return IsWindowVisible(panel) != FALSE; }, 10s);
  const auto toShow = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - posted);
  EXPECT_EQ(holder.exitCode(), 0u);
  std::printf("hold %ls: %d answers, slowest %lld ms\n", GetParam(), answered,
              static_cast<long long>(slowest.count()));
  EXPECT_LT(slowest, 250ms);
  EXPECT_GT(answered, 20);
  std::printf("panel shown %lld ms after the post\n", static_cast<long long>(toShow.count()));
  ASSERT_TRUE(stillHeld) << "the hold ended before the post";
  EXPECT_TRUE(shown);
  EXPECT_LT(toShow, 250ms);
  // The panel in front keeps copies from becoming cards.
  PostMessageW(panel, WM_CLOSE, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(panel) == FALSE; }, 10s));

  ASSERT_TRUE(copyText(L"after the hold"));
  ASSERT_TRUE(
      pumpUntil([&] { return countOf(cardTexts(copy.database()), "after the hold") == 1; }, 20s));
  // A retry still running late would add a second card now.
  probe::pumpFor(1s);
  const std::vector<std::string> texts = cardTexts(copy.database());
  std::printf("held change captured %zu time(s)\n", countOf(texts, "held"));
  EXPECT_LE(countOf(texts, "held"), 1u);
  EXPECT_EQ(countOf(texts, "after the hold"), 1u);
  EXPECT_EQ(countOf(texts, "before the hold"), 1u);
}

INSTANTIATE_TEST_SUITE_P(CopiedAndHeld, BusyClipboardExeTest,
                         testing::Values(L"before", L"during", L"closed"));

}  // namespace
}  // namespace velmora::host
