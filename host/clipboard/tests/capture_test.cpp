/*
 * Tests ClipboardCapture against the real clipboard through the ClipboardTest fixture, which
 * supplies the owner window, the database, a scratch folder, putOnClipboard and card lookup. Each
 * test puts items on the clipboard, calls capture through captureOnce or a hand-built request, and
 * checks the outcome and the stored card's format, content, payload, source URL, application name
 * and status. Together they cover the format-to-card table, ill-formed UTF-16, bitmap conversion,
 * payload files at and past the threshold, failures of the payload file and of the insert, and the
 * four skip reasons.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "clipboard/clipboard_capture.h"
#include "clipboard/payload_file.h"
#include "clipboard_fixture.h"
#include "core/text_util.h"
#include "velmora/common.h"

namespace velmora::host::clipboard::test {
namespace {

class Capture : public ClipboardTest {
 protected:
  // Captures the current clipboard; the new card's id, or "" when none was inserted.
  std::string captureOnce(CaptureOutcome expected = CaptureOutcome::Inserted,
                          bool temporary = false, HWND source = nullptr) {
    std::string id;
    CaptureRequest request;
    // The panel is reported as not in front so the test's own windows never cause
    // SkippedPanelInFront.
    request.panelInFront = [] { return false; };
    request.temporaryStatus = temporary;
    request.sourceWindow = source;
    // The id is captured by reference, so it is set only when capture calls onInserted during this
    // call.
    request.onInserted = [&id](const std::string& cardId) { id = cardId; };
    EXPECT_EQ(capture->capture(request), expected);
    return id;
  }

  void SetUp() override {
    ClipboardTest::SetUp();
    // A fresh capture in each test starts with no remembered sequence; the null instance gives it
    // no sound module.
    capture = std::make_unique<ClipboardCapture>(cardsDirectory(), database, nullptr, owner);
  }
  void TearDown() override {
    capture.reset();
    ClipboardTest::TearDown();
  }
  std::unique_ptr<ClipboardCapture> capture;
};

// payloadIsFirstItem: the card's payload must equal the first item's bytes; otherwise a text/html
// card must hold the HTML block and any other card no payload.
struct CaptureCase {
  const char* name;
  std::vector<ClipItem> items;
  std::string format;
  std::string content;
  bool payloadIsFirstItem;  // else no payload (checked apart for the bitmap)
  std::string sourceUrl;
};

TEST_F(Capture, FormatsBecomeTheExpectedCards) {
  // Only the last dot counts, so this file's card format is file/gz.
  const std::wstring file = *folder / L"report.tar.gz";
  velmora::host::test::writeFile(file, "data");
  // The dot in a parent folder's name must not give the folder below it an extension, so its card
  // is dir/.
  velmora::host::test::makeDirectory(*folder / L"my.dir");
  const std::wstring directory = *folder / L"my.dir\\data";
  velmora::host::test::makeDirectory(directory);
  const std::string fileUtf8 = utf16ToUtf8(file);
  const std::string directoryUtf8 = utf16ToUtf8(directory);
  const Bytes html = htmlFormatBlock("<b>bold</b>", "https://example.org/page?q=1");
  const Bytes png = pngBytes(3, 3);
  ASSERT_FALSE(png.empty());

  // Each case lists the items put on the clipboard together and the card they must give.
  const std::vector<CaptureCase> cases = {
      {"text",
       {{CF_UNICODETEXT, L"", utf16Bytes(L"hello \u526a")}},
       "text/plain",
       "hello \xE5\x89\xAA",
       false,
       ""},
      {"html with source",
       {{0, L"HTML Format", html}, {CF_UNICODETEXT, L"", utf16Bytes(L"bold")}},
       "text/html",
       "bold",
       true,
       "https://example.org/page?q=1"},
      {"registered png", {{0, L"PNG", png}}, "image/png", "", true, ""},
      {"tiff", {{CF_TIFF, L"", textBytes("II*\0tiff")}}, "image/tiff", "", true, ""},
      {"file drop", {{CF_HDROP, L"", dropBlock(file)}}, "file/gz", fileUtf8, true, ""},
      {"folder drop", {{CF_HDROP, L"", dropBlock(directory)}}, "dir/", directoryUtf8, true, ""},
      {"file name", {{0, L"FileNameW", utf16Bytes(file)}}, "file/gz", fileUtf8, false, ""},
      {"lone custom format",
       {{0, L"Velmora Custom", textBytes("custom bytes")}},
       "application/Velmora Custom",
       "",
       true,
       ""},
      // The text's synthesized companions come later in the enumeration and must not replace
      // the custom format's bytes.
      {"custom format with text",
       {{0, L"Velmora Custom", textBytes("custom bytes")},
        {CF_UNICODETEXT, L"", utf16Bytes(L"label")}},
       "application/Velmora Custom",
       "label",
       true,
       ""},
      {"custom then html",
       {{0, L"Velmora Custom", textBytes("custom bytes")}, {0, L"HTML Format", html}},
       "text/html",
       "",
       false,
       "https://example.org/page?q=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    putOnClipboard(c.items);
    const std::string id = captureOnce();
    ASSERT_FALSE(id.empty());
    const StoredCard stored = card(id);
    EXPECT_EQ(stored.format, c.format);
    EXPECT_EQ(stored.content, c.content);
    EXPECT_EQ(stored.sourceUrl, c.sourceUrl);
    // HTML cases without payloadIsFirstItem still carry the HTML block, here the one placed second
    // after a custom format.
    if (c.payloadIsFirstItem) {
      EXPECT_EQ(stored.payload, c.items.front().bytes);
    } else if (c.format != "text/html") {
      EXPECT_FALSE(stored.hasPayload && !stored.payload.empty());
    } else {
      EXPECT_EQ(stored.payload, html);
    }
  }
}

TEST_F(Capture, IllFormedTextIsKeptWithReplacementCharacters) {
  // 0xD83D is a high and 0xDE00 a low surrogate; alone or out of order each becomes U+FFFD,
  // written in UTF-8 as EF BF BD.
  const std::wstring high(1, wchar_t(0xD83D)), low(1, wchar_t(0xDE00));
  const std::string replacement = "\xEF\xBF\xBD";
  // The path is never created; only its text goes into the drop block and the FileNameW item.
  const std::wstring path = *folder / (L"bad" + high + L".txt");
  const std::string pathUtf8 = utf16ToUtf8(*folder / L"bad") + replacement + ".txt";
  const struct {
    const char* name;
    std::vector<ClipItem> items;
    std::string format;
    std::string content;
  } cases[] = {
      {"lone high surrogate",
       {{CF_UNICODETEXT, L"", utf16Bytes(L"a" + high + L"b")}},
       "text/plain",
       "a" + replacement + "b"},
      {"lone low surrogate at the end",
       {{CF_UNICODETEXT, L"", utf16Bytes(L"ab" + low)}},
       "text/plain",
       "ab" + replacement},
      {"reversed pair",
       {{CF_UNICODETEXT, L"", utf16Bytes(low + high)}},
       "text/plain",
       replacement + replacement},
      {"dropped path", {{CF_HDROP, L"", dropBlock(path)}}, "file/txt", pathUtf8},
      {"file name", {{0, L"FileNameW", utf16Bytes(path)}}, "file/txt", pathUtf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    putOnClipboard(c.items);
    const StoredCard stored = card(captureOnce());
    EXPECT_EQ(stored.format, c.format);
    EXPECT_EQ(stored.content, c.content);
  }
  // A title with a lone surrogate still names the source application.
  const HWND source = makeWindow((L"Doc - Ed" + high + L"it").c_str());
  putOnClipboard({{CF_UNICODETEXT, L"", utf16Bytes(L"titled")}});
  EXPECT_EQ(card(captureOnce(CaptureOutcome::Inserted, false, source)).appName,
            "Ed" + replacement + "it");
  DestroyWindow(source);
}

TEST_F(Capture, LoneDeviceIndependentBitmapIsStoredAsPng) {
  // With a DIB as the only item, the card is image/png and its payload must start with the 8-byte
  // PNG signature.
  putOnClipboard({{CF_DIB, L"", dib2x2()}});
  const StoredCard stored = card(captureOnce());
  EXPECT_EQ(stored.format, "image/png");
  ASSERT_GE(stored.payload.size(), 8u);
  EXPECT_EQ(Bytes(stored.payload.begin(), stored.payload.begin() + 8),
            (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
}

TEST_F(Capture, PayloadsOverTheThresholdGoToOneFileNamedByTheirDigest) {
  // 102400 bytes equals kFileThreshold, so it stays inline and no file appears; 102401 bytes below
  // is one past it.
  const Bytes limit = patternBytes(102400, 1);
  putOnClipboard({{0, L"Velmora Blob", limit}});
  StoredCard stored = card(captureOnce());
  EXPECT_EQ(stored.format, "application/Velmora Blob");
  EXPECT_EQ(stored.payload, limit);
  EXPECT_TRUE(cardsDirectoryFiles().empty());

  const Bytes large = patternBytes(102401, 2);
  const auto digest = md5Digest(large.data(), large.size());
  ASSERT_TRUE(digest);
  for (int copy = 0; copy < 2; ++copy) {
    // Capturing the same bytes twice must give two cards whose payload is the 16-byte digest and
    // whose format is marked with "&", and still only one file.
    putOnClipboard({{0, L"PNG", large}});
    stored = card(captureOnce());
    EXPECT_EQ(stored.format, "image/png&");
    EXPECT_EQ(stored.payload, Bytes(digest->begin(), digest->end()));
  }
  const std::string hex = bytesToHex(digest->data(), digest->size());
  EXPECT_EQ(cardsDirectoryFiles(), std::vector<std::wstring>{utf8ToUtf16(hex)});
  const std::string onDisk =
      velmora::host::test::readFile(*folder / (L"cards\\" + utf8ToUtf16(hex)));
  EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), large);
}

TEST_F(Capture, AFileOfTheRightNameButWrongSizeIsRewritten) {
  const Bytes large = patternBytes(200000, 3);
  const auto digest = md5Digest(large.data(), large.size());
  ASSERT_TRUE(digest);
  const std::wstring path = payloadFilePath(cardsDirectory(), *digest);
  // A 9-byte file already sits at the digest's name; its size differs from 200000, so capture
  // replaces it.
  velmora::host::test::writeFile(path, "truncated");
  putOnClipboard({{0, L"PNG", large}});
  captureOnce();
  const std::string onDisk = velmora::host::test::readFile(path);
  EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), large);
}

TEST_F(Capture, NoCardWhenThePayloadFileCannotBeWritten) {
  // The missing parent folder keeps the temporary file from being created, and the 150000-byte
  // payload needs a file, so no card is inserted and onInserted never runs.
  ClipboardCapture broken(utf16ToUtf8(*folder / L"missing\\cards"), database, nullptr, owner);
  putOnClipboard({{0, L"PNG", patternBytes(150000, 4)}});
  CaptureRequest request;
  request.panelInFront = [] { return false; };
  bool inserted = false;
  request.onInserted = [&](const std::string&) { inserted = true; };
  EXPECT_EQ(broken.capture(request), CaptureOutcome::PayloadFileFailed);
  EXPECT_FALSE(inserted);
}

TEST_F(Capture, AFailedInsertDropsTheCaptureAndTheProgramGoesOn) {
  // A database value of 0 makes the insert fail; capture must report InsertFailed and return.
  ClipboardCapture closed(cardsDirectory(), /*database=*/0, nullptr, owner);
  putOnClipboard({{CF_UNICODETEXT, L"", utf16Bytes(L"lost")}});
  CaptureRequest request;
  request.panelInFront = [] { return false; };
  EXPECT_EQ(closed.capture(request), CaptureOutcome::InsertFailed);
}

TEST_F(Capture, AppNameTemporaryStatusAndSourceWindow) {
  HWND source = makeWindow(L"Inbox - Mail");
  putOnClipboard({{CF_UNICODETEXT, L"", utf16Bytes(L"note")}});
  // A temporary capture stores status -3; without it the status is 0. "Untitled" has no "-", so
  // the whole title is the name.
  StoredCard stored = card(captureOnce(CaptureOutcome::Inserted, true, source));
  EXPECT_EQ(stored.appName, "Mail");
  EXPECT_EQ(stored.status, -3);
  SetWindowTextW(source, L"Untitled");
  putOnClipboard({{CF_UNICODETEXT, L"", utf16Bytes(L"note 2")}});
  stored = card(captureOnce(CaptureOutcome::Inserted, false, source));
  EXPECT_EQ(stored.appName, "Untitled");
  EXPECT_EQ(stored.status, 0);
  DestroyWindow(source);
}

TEST_F(Capture, SkipsOwnWritesPausedPanelInFrontAndHandledChanges) {
  putOnClipboard({{CF_UNICODETEXT, L"", utf16Bytes(L"once")}});
  EXPECT_FALSE(captureOnce().empty());
  // The same change captured again is skipped by its sequence number.
  captureOnce(CaptureOutcome::SkippedSameSequence);

  putOnClipboard({{CF_UNICODETEXT, L"", utf16Bytes(L"paused")}});
  CaptureRequest paused;
  paused.paused = true;
  EXPECT_EQ(capture->capture(paused), CaptureOutcome::SkippedPaused);

  CaptureRequest panel;
  panel.panelInFront = [] { return true; };
  EXPECT_EQ(capture->capture(panel), CaptureOutcome::SkippedPanelInFront);

  // Opening the clipboard with the owner window makes it the clipboard owner, which capture treats
  // as its own write.
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  const Bytes text = utf16Bytes(L"own");
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size());
  std::memcpy(GlobalLock(block), text.data(), text.size());
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  captureOnce(CaptureOutcome::SkippedOwnWrite);

  int listed = 0;
  // Of all these changes only the first became a card.
  list_card(database, nullptr, 0, 0, &listed,
            [](const CardRecord*, uint32_t count, uint32_t, void* context) {
              *static_cast<int*>(context) = static_cast<int>(count);
            });
  EXPECT_EQ(listed, 1);
}

}  // namespace
}  // namespace velmora::host::clipboard::test
