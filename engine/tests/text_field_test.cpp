// Text fields in the real engine under Wine: the gallery's text page typed into with SendInput
// (letters, Backspace, Shift+arrows, Ctrl+A/C/V, Enter), the real clipboard checked, the password
// field refusing to copy, text through the input method, and a screenshot kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <imm.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "desktop_helpers.h"
#include "probe_fixture.h"
#include "view_capture.h"
#include "view_window.h"

namespace {

using namespace velmora;

std::optional<std::wstring> clipboardText() {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::wstring> out;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      out = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return out;
}

bool setClipboardText(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(g), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(g);
  const bool ok = SetClipboardData(CF_UNICODETEXT, g) != nullptr;
  CloseClipboard();
  return ok;
}

using Box = probe::ReportBox;

// The gallery's text page in a visible window, driven by real input.
struct TextPage {
  probe::HostWindow host{480, 520};  // outlives the view it holds
  probe::ViewRun run;
  HWND view = nullptr;

  bool start() {
    if (!run.startGallery("text", 480, 520)) return false;
    view = host.embed(run.controller);
    return probe::pumpUntil([&] { return has("text focus single") && editables().size() == 3; });
  }
  bool has(const std::string& line) const { return run.has(line); }
  bool waitFor(const std::string& line) const { return run.waitFor(line); }
  // The fields in page order: single line, password, several lines.
  std::vector<Box> editables() const { return probe::editablesOf(run.lines()); }
  // Near the top of the field, where its first line is.
  void click(const Box& b) const {
    probe::clickAt(view, {static_cast<LONG>((b.l + b.r) / 2), static_cast<LONG>(b.t + 8)});
  }
  // Keys pressed one after another (each down and up), as typing does.
  static void type(const std::string& keys) {
    for (char c : keys) {
      const SHORT vk = VkKeyScanW(static_cast<wchar_t>(c));
      std::vector<WORD> combo;
      if (vk & 0x100) combo.push_back(VK_SHIFT);
      combo.push_back(static_cast<WORD>(vk & 0xFF));
      probe::pressKeys(combo);
    }
  }
};

TEST(TextFieldTest, TypingSelectionClipboardAndPasswordWithRealInput) {
  TextPage page;
  ASSERT_TRUE(page.start()) << "the text page did not come up";
  const auto fields = page.editables();
  ASSERT_EQ(fields.size(), 3u);
  page.click(fields[0]);
  TextPage::type("hello");
  EXPECT_TRUE(page.waitFor("text single hello"));
  probe::pressKeys({VK_BACK});
  EXPECT_TRUE(page.waitFor("text single hell"));
  probe::pressKeys({VK_SHIFT, VK_LEFT});
  probe::pressKeys({VK_SHIFT, VK_LEFT});
  TextPage::type("x");
  EXPECT_TRUE(page.waitFor("text single hex"));
  probe::pressKeys({VK_CONTROL, 'A'});
  probe::pressKeys({VK_CONTROL, 'C'});
  EXPECT_TRUE(probe::pumpUntil([] { return clipboardText() == L"hex"; }))
      << "Ctrl+C put the selection on the system clipboard";
  probe::pressKeys({VK_END});
  probe::pressKeys({VK_CONTROL, 'V'});
  EXPECT_TRUE(page.waitFor("text single hexhex"));
  probe::pressKeys({VK_RETURN});
  EXPECT_TRUE(page.waitFor("text submitted hexhex"));

  // The password field: typed text shows as bullets and never reaches the clipboard.
  page.click(fields[1]);
  ASSERT_TRUE(page.waitFor("text focus password"));
  TextPage::type("secret");
  ASSERT_TRUE(page.waitFor("text password secret"));
  ASSERT_TRUE(setClipboardText(L"keep"));
  probe::pressKeys({VK_CONTROL, 'A'});
  probe::pressKeys({VK_CONTROL, 'C'});
  probe::pressKeys({VK_CONTROL, 'X'});
  probe::pressKeys({VK_CONTROL, VK_INSERT});
  probe::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"keep"));
  EXPECT_TRUE(page.has("text password secret")) << "Ctrl+X cut nothing";
  probe::pressKeys({VK_END});
  probe::pressKeys({VK_CONTROL, 'V'});
  EXPECT_TRUE(page.waitFor("text password secretkeep")) << "pasting into it works";
  std::string bullets;
  for (int i = 0; i < 10; ++i) bullets += "\xE2\x80\xA2";
  EXPECT_TRUE(probe::pumpUntil([&] {
    const auto f = page.editables();
    return f.size() == 3 && f[1].text == bullets;
  })) << "the password shows as ten bullets";

  // Several lines: Enter breaks the line.
  page.click(fields[2]);
  ASSERT_TRUE(page.waitFor("text focus multi"));
  TextPage::type("one");
  probe::pressKeys({VK_RETURN});
  TextPage::type("two");
  EXPECT_TRUE(page.waitFor("text multi one\\ntwo"));

  // Chinese text through the input method of the view's window: a composition set on its input
  // context shows in the field, and completing it puts the composed text in.
  page.click(fields[0]);
  ASSERT_TRUE(page.waitFor("text focus single"));
  probe::pressKeys({VK_END});
  if (HIMC imc = ImmGetContext(page.view)) {
    std::wstring composed = probe::wide("\xE4\xBD\xA0\xE5\xA5\xBD");  // 你好
    const BOOL set =
        ImmSetCompositionStringW(imc, SCS_SETSTR, composed.data(),
                                 static_cast<DWORD>(composed.size() * sizeof(wchar_t)), nullptr, 0);
    // While composing, the field shows the composition but reports no change yet.
    EXPECT_TRUE(probe::pumpUntil([&] {
      const auto f = page.editables();
      return f.size() == 3 && f[0].text == "hexhex\xE4\xBD\xA0\xE5\xA5\xBD";
    })) << "the composition is not shown";
    EXPECT_TRUE(page.has("text single hexhex"));
    const BOOL done = ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(page.view, imc);
    std::printf("input method: set %d, complete %d\n", set, done);
    EXPECT_TRUE(page.waitFor("text single hexhex\xE4\xBD\xA0\xE5\xA5\xBD"))
        << "the composition did not arrive through the input method";
  } else {
    ADD_FAILURE() << "the view has no input context";
  }

  // A picture of the page with the focused field, kept for a look; the focused outline is drawn
  // in the theme's primary colour.
  probe::pumpFor(std::chrono::milliseconds(200));
  const probe::Screenshot shot = probe::capture(page.view);
  EXPECT_GT(probe::countColor(shot, 0xFF68548E, 40), 200) << "no focused outline on the screen";
  EXPECT_TRUE(probe::savePng(shot, "text_fields.png"));
}

}  // namespace
