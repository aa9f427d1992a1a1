#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/temp_folder.h"

namespace velmora::host::clipboard::test {

using Bytes = std::vector<uint8_t>;

// One format to put on the clipboard: registered by name when `name` is set, else `id`.
struct ClipItem {
  unsigned id = 0;
  std::wstring name;
  Bytes bytes;
};

// A card as read back through the storage library.
struct StoredCard {
  std::string id, content, format, sourceUrl, appName;
  bool hasPayload = false;
  Bytes payload;
  int32_t status = 0;
};

Bytes utf16Bytes(const std::wstring& text);  // with the terminating NUL
Bytes textBytes(const std::string& text);    // as is, no NUL
Bytes htmlFormatBlock(const std::string& fragment, const std::string& sourceUrl);
Bytes dropBlock(const std::wstring& path);
Bytes dib2x2();
Bytes pngBytes(int width, int height);
Bytes patternBytes(size_t size, uint8_t seed);

HWND makeWindow(const wchar_t* title, bool visible = false);
void pumpMessages();

class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the items to the clipboard from a window other than the owner.
  void putOnClipboard(const std::vector<ClipItem>& items);
  StoredCard card(const std::string& id) const;
  std::vector<std::wstring> cardsDirectoryFiles() const;
  std::string cardsDirectory() const;

  std::unique_ptr<velmora::host::test::TempFolder> folder;
  uint64_t database = 0;
  HWND owner = nullptr;
  HWND writer = nullptr;
};

}  // namespace velmora::host::clipboard::test
