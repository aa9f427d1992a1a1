/*
 * Checks the pure clipboard-format helpers one input at a time: path extensions, app names from
 * window titles, image format names, the SourceURL header line, which format ids the clipboard
 * walk skips, and how a stored card format is normalized.
 */
#include <gtest/gtest.h>

#include <string>

#include "clipboard/clipboard_formats.h"

namespace velmora::host::clipboard {
namespace {

TEST(ClipboardFormats, PathExtensionComesFromTheFinalComponentOnly) {
  EXPECT_EQ(pathExtension("C:\\x\\report.tar.gz"), "gz");
  // The dot is in a directory name, so the file itself has no extension.
  EXPECT_EQ(pathExtension("C:\\my.dir\\data"), "");
  EXPECT_EQ(pathExtension("/home/u/a.txt"), "txt");
  EXPECT_EQ(pathExtension("noext"), "");
}

TEST(ClipboardFormats, AppNameIsTheTextAfterTheLastHyphen) {
  EXPECT_EQ(appNameFromTitle("Document - Notepad"), "Notepad");
  // Only the text after the last hyphen counts, with its leading spaces dropped; a title without a
  // hyphen comes back whole.
  EXPECT_EQ(appNameFromTitle("a - b -   Mail"), "Mail");
  EXPECT_EQ(appNameFromTitle("Untitled"), "Untitled");
  EXPECT_EQ(appNameFromTitle(""), "");
}

TEST(ClipboardFormats, ImageNamesInAnyCase) {
  EXPECT_EQ(imageFormatForName("Png"), "image/png");
  EXPECT_EQ(imageFormatForName("JPG"), "image/jpeg");
  EXPECT_EQ(imageFormatForName("tif"), "image/tiff");
  EXPECT_EQ(imageFormatForName("png2"), "");
}

TEST(ClipboardFormats, SourceUrlReadsOnlyTheHeaderLineWithinTheBlock) {
  const std::string html = "Version:0.9\r\nSourceURL:: https://a.test/x\r\nStart:1\r\n<html>";
  // Both the extra colon and the space after the key are skipped.
  EXPECT_EQ(sourceUrlFromHtml(html.data(), html.size()), "https://a.test/x");
  // Cut inside the value: nothing past the block is read.
  const size_t cut = html.find("/x");
  EXPECT_EQ(sourceUrlFromHtml(html.data(), cut), "https://a.test");
  const std::string inBody = "Version:0.9\r\n<p>SourceURL: https://no</p>";
  EXPECT_EQ(sourceUrlFromHtml(inBody.data(), inBody.size()), "");
  const std::string empty = "SourceURL:\r\n<html>";
  EXPECT_EQ(sourceUrlFromHtml(empty.data(), empty.size()), "");
}

TEST(ClipboardFormats, WalkSkipsEveryHandleThatIsNotGlobalMemory) {
  // Both ends of each range are listed, so a bound that is off by one fails here.
  for (unsigned id : {1u, 2u, 3u, 8u, 13u, 14u, 17u, 128u, 142u, 0x200u, 0x2FFu, 0x300u, 0x3FFu}) {
    EXPECT_TRUE(isSkippedFormat(id)) << id;
  }
  for (unsigned id : {6u, 15u, 16u, 0x400u, 0xC007u}) EXPECT_FALSE(isSkippedFormat(id)) << id;
}

TEST(ClipboardFormats, NormalizedFormatDropsTheFileMarker) {
  bool fileKey = false;
  // The trailing ampersand is removed, the type is lowercased and fileKey is set; the next call
  // sets it back to false.
  EXPECT_EQ(normalizedCardFormat("image/PNG&", fileKey), "image/png");
  EXPECT_TRUE(fileKey);
  EXPECT_EQ(normalizedCardFormat("text/html", fileKey), "text/html");
  EXPECT_FALSE(fileKey);
}

}  // namespace
}  // namespace velmora::host::clipboard
