/*
 * Tests PasteBack against the real system clipboard and a live edit control. The Paste fixture
 * builds a PasteBack over the fixture's database, cards folder and owner window. It inserts cards
 * through the storage library and reads single formats back off the clipboard. A table of card
 * kinds checks which formats each paste writes and which must be absent. EditTarget runs an EDIT
 * control on its own thread, so keystrokes from a paste are handled while the test thread waits
 * and checks the text.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

#include "clipboard/clipboard_capture.h"
#include "clipboard/paste_back.h"
#include "clipboard/payload_file.h"
#include "clipboard_fixture.h"
#include "core/text_util.h"
#include "velmora/common.h"

namespace velmora::host::clipboard::test {
namespace {

class Paste : public ClipboardTest {
 protected:
  void SetUp() override {
    ClipboardTest::SetUp();
    paste = std::make_unique<PasteBack>(database, cardsDirectory(), owner);
  }
  void TearDown() override {
    // PasteBack is released before the base TearDown destroys the owner window and closes the
    // database it was built on.
    paste.reset();
    ClipboardTest::TearDown();
  }

  std::string insert(const std::string& content, const std::string& format,
                     const std::optional<Bytes>& payload = std::nullopt) {
    RawData raw{};
    if (payload) {
      raw.data = payload->data();
      // length and size both get the payload size. Without a payload, a null pointer is passed
      // instead of an empty block.
      raw.length = raw.size = static_cast<uint32_t>(payload->size());
    }
    std::string id;
    // The callback copies the new card's id into id. A return of zero or less fails the check and
    // leaves id empty.
    EXPECT_GT(insert_card(database, content.c_str(), format.c_str(), payload ? &raw : nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &id,
                          [](const CardRecord* record, void* context) {
                            *static_cast<std::string*>(context) = record->id;
                          }),
              0);
    return id;
  }

  // The bytes of one clipboard format, none when it is absent.
  static std::optional<Bytes> clipboardBytes(unsigned format) {
    std::optional<Bytes> bytes;
    // A null owner opens the clipboard for the calling task. When it cannot be opened, the result
    // is empty, the same as for an absent format.
    if (!OpenClipboard(nullptr)) return bytes;
    if (HANDLE handle = GetClipboardData(format)) {
      const auto* data = static_cast<const uint8_t*>(GlobalLock(handle));
      if (data != nullptr) {
        bytes = Bytes(data, data + GlobalSize(handle));
        GlobalUnlock(handle);
      }
    }
    CloseClipboard();
    return bytes;
  }
  static unsigned named(const wchar_t* name) { return RegisterClipboardFormatW(name); }

  std::unique_ptr<PasteBack> paste;
};

TEST_F(Paste, EachKindWritesItsFormats) {
  const Bytes html = htmlFormatBlock("<i>x</i>", "https://example.org/");
  const Bytes png = pngBytes(4, 2);
  const Bytes large = patternBytes(150000, 9);
  // The 150000-byte pattern is stored as a payload file named by its MD5 digest. The digest bytes
  // then become the payload of the "image in a file" card, whose format carries the ampersand file
  // marker.
  const auto key = md5Digest(large.data(), large.size());
  ASSERT_TRUE(key && storePayloadFile(cardsDirectory(), *key, large.data(), large.size()));
  const std::wstring path = *folder / L"report.tar.gz";
  const std::string pathUtf8 = utf16ToUtf8(path);

  struct Case {
    const char* name;
    std::string id;
    bool plainText;
    std::map<unsigned, std::optional<Bytes>> expected;  // nullopt: must be absent
    bool bitmap;
  };
  const unsigned htmlId = named(L"HTML Format");
  const unsigned pngId = named(L"png");
  const unsigned fileNameId = named(L"FileNameW");
  // Every card is inserted while the table is built, before any paste runs. An 8-byte key and a
  // 16-byte key with no file behind it both leave png absent. The split literals stop a hex escape
  // such as \x80 from taking in the letter after it. The truncated E5 89 expects one U+FFFD, and
  // ED A0 80 expects three, one per byte.
  const std::vector<Case> cases = {
      {"text",
       insert("hello", "text/plain"),
       false,
       {{CF_UNICODETEXT, utf16Bytes(L"hello")}, {htmlId, std::nullopt}},
       false},
      {"html",
       insert("plain", "text/html", html),
       false,
       {{CF_UNICODETEXT, utf16Bytes(L"plain")}, {htmlId, html}},
       false},
      {"html as plain text",
       insert("plain", "text/html", html),
       true,
       {{CF_UNICODETEXT, utf16Bytes(L"plain")}, {htmlId, std::nullopt}},
       false},
      {"inline image",
       insert("", "image/png", png),
       false,
       {{pngId, png}, {CF_UNICODETEXT, std::nullopt}},
       true},
      {"image with caption",
       insert("<img>", "image/png", png),
       false,
       {{pngId, png}, {htmlId, textBytes("<img>")}},
       true},
      {"image in a file",
       insert("", "image/PNG&", Bytes(key->begin(), key->end())),
       false,
       {{pngId, large}},
       false},
      {"short file key",
       insert("alt", "image/png&", Bytes(8, 1)),
       false,
       {{pngId, std::nullopt}, {htmlId, textBytes("alt")}},
       false},
      {"missing payload file",
       insert("alt", "image/png&", Bytes(16, 7)),
       false,
       {{pngId, std::nullopt}},
       false},
      {"file",
       insert(pathUtf8, "file/gz", textBytes("drop block")),
       false,
       {{fileNameId, utf16Bytes(path)}, {CF_HDROP, dropBlock(path)}},
       false},
      {"custom format",
       insert("label", "application/Velmora Custom", textBytes("raw")),
       false,
       {{named(L"Velmora Custom"), textBytes("raw")}, {CF_UNICODETEXT, utf16Bytes(L"label")}},
       false},
      // Content that is not valid UTF-8 still pastes, with U+FFFD in place of each bad part.
      {"stray continuation byte",
       insert("a\x80"
              "b",
              "text/plain"),
       false,
       {{CF_UNICODETEXT, utf16Bytes(L"a\uFFFD"
                                    L"b")}},
       false},
      {"truncated sequence",
       insert("x\xE5\x89", "text/plain"),
       false,
       {{CF_UNICODETEXT, utf16Bytes(L"x\uFFFD")}},
       false},
      {"encoded surrogate",
       insert("\xED\xA0\x80z", "text/plain"),
       false,
       {{CF_UNICODETEXT, utf16Bytes(L"\uFFFD\uFFFD\uFFFDz")}},
       false},
      {"ill-formed path",
       insert(pathUtf8 + "\xFF", "file/gz", textBytes("drop block")),
       false,
       {{fileNameId, utf16Bytes(path + L"\uFFFD")}, {CF_HDROP, dropBlock(path + L"\uFFFD")}},
       false},
  };
  // With no target window, only the clipboard is written and the outcome is ClipboardOnly. A
  // nullopt entry means the format must be absent, and CF_BITMAP is expected only for the two
  // inline image cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(paste->pasteCard(c.id, c.plainText, nullptr, -1), PasteOutcome::ClipboardOnly);
    EXPECT_EQ(GetClipboardOwner(), owner);
    for (const auto& [format, bytes] : c.expected) {
      EXPECT_EQ(clipboardBytes(format), bytes) << format;
    }
    EXPECT_EQ(IsClipboardFormatAvailable(CF_BITMAP) != FALSE, c.bitmap);
  }
}

TEST_F(Paste, WritesArePassedOverByCapture) {
  // The capture gets the same owner window that PasteBack writes from, and after the paste it is
  // expected to pass over that change as the program's own write.
  ClipboardCapture capture(cardsDirectory(), database, nullptr, owner);
  CaptureRequest request;
  request.panelInFront = [] { return false; };
  ASSERT_EQ(paste->pasteCard(insert("x", "text/plain"), false, nullptr, -1),
            PasteOutcome::ClipboardOnly);
  EXPECT_EQ(capture.capture(request), CaptureOutcome::SkippedOwnWrite);
}

TEST_F(Paste, UnknownIdOrPositionPastesNothing) {
  EXPECT_EQ(paste->pasteCard("no-such-card", false, nullptr, -1), PasteOutcome::NoCard);
  EXPECT_EQ(paste->pastePosition(0, false, nullptr, -1), PasteOutcome::NoCard);
}

// A visible top-level window with one focused EDIT control, run by its own thread as another
// program's window would be, so keys are handled while the paste goes on.
class EditTarget {
 public:
  EditTarget() {
    // The manual-reset event starts unsignaled. The thread sets it once the window exists and
    // threadId_ is stored, and the constructor waits for it for at most 10 seconds.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready] {
      // The window and edit control are created on this thread, so their messages go to its queue
      // and are handled by the loop below.
      window = makeWindow(L"Paste Target - Editor", true);
      edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 280, 30,
                             window, nullptr, GetModuleHandleW(nullptr), nullptr);
      SetForegroundWindow(window);
      SetFocus(edit);
      threadId_ = GetCurrentThreadId();
      SetEvent(ready);
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      DestroyWindow(window);
    });
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
  }
  ~EditTarget() {
    // WM_QUIT makes GetMessageW return 0 and ends the loop. The window is then destroyed on the
    // thread that created it, before join returns.
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  EditTarget(const EditTarget&) = delete;
  EditTarget& operator=(const EditTarget&) = delete;

  std::wstring text() const {
    wchar_t buffer[256] = {};
    // The buffer holds 256 characters, so any text past 255 characters is cut off.
    GetWindowTextW(edit, buffer, 256);
    return buffer;
  }
  // Waits until the edit control shows `expected` or 10 s passed.
  bool waitForText(const std::wstring& expected) const {
    const ULONGLONG end = GetTickCount64() + 10000;
    while (GetTickCount64() < end) {
      // The test thread's own windows, the owner among them, are pumped so that messages sent to
      // them during the paste are handled while waiting.
      pumpMessages();
      if (text() == expected) return true;
      Sleep(10);
    }
    return false;
  }
  HWND window = nullptr;
  HWND edit = nullptr;

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
};

TEST_F(Paste, TheKeystrokePastesIntoTheTargetEdit) {
  EditTarget target;
  ASSERT_EQ(paste->pasteCard(insert("pasted text", "text/plain"), false, target.window, 100),
            PasteOutcome::KeysSent);
  EXPECT_TRUE(target.waitForText(L"pasted text")) << utf16ToUtf8(target.text());
}

TEST_F(Paste, PositionAndMultiplePasteKeepTheirOrder) {
  const std::string first = insert("a", "text/plain");
  const std::string second = insert("b", "text/plain");
  const std::string third = insert("c", "text/plain");
  EditTarget target;
  // Position 0 is the newest card.
  ASSERT_EQ(paste->pastePosition(0, false, target.window, 100), PasteOutcome::KeysSent);
  ASSERT_TRUE(target.waitForText(L"c"));
  // The three cards are pasted in list order after "c", so the edit should end as "cabc".
  const auto outcomes = paste->pasteMultipleCard({first, second, third}, target.window);
  EXPECT_EQ(outcomes, std::vector<PasteOutcome>(3, PasteOutcome::KeysSent));
  EXPECT_TRUE(target.waitForText(L"cabc")) << utf16ToUtf8(target.text());
}

TEST_F(Paste, NoKeysWhenTheTargetIsNotInFront) {
  EditTarget target;
  // The panel as target is never brought up; with another window in front the keys would land
  // there, so none are sent.
  EXPECT_EQ(paste->pasteCard(insert("nope", "text/plain"), false, owner, 0),
            PasteOutcome::KeysWithheld);
  // The pause gives any keystroke that was sent time to arrive before the text is checked.
  Sleep(200);
  EXPECT_EQ(target.text(), L"");
}

}  // namespace
}  // namespace velmora::host::clipboard::test
