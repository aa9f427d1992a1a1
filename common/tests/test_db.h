// A fresh database file in its own temporary folder, removed afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class TestDb {
 public:
  TestDb();
  ~TestDb();
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  uint64_t handle() const { return handle_; }
  const std::string& path() const { return path_; }
  const std::filesystem::path& folder() const { return folder_; }
  // Closes the handle (the destructor then closes nothing).
  void close();

 private:
  std::filesystem::path folder_;
  std::string path_;
  uint64_t handle_ = 0;
};

// A unique empty folder under the system's temporary folder.
std::filesystem::path makeTempFolder();

#include <optional>
#include <vector>

#include "velmora/common.h"

// Owned copies of records, made inside the callbacks.
struct Card {
  std::string id;
  std::optional<std::string> app_id;
  std::string content;
  std::string format;
  std::optional<std::string> data;
  std::optional<std::string> hotkey;
  std::optional<std::string> description;
  std::optional<std::string> source_url;
  uint32_t color = 0;
  int32_t sort = 0;
  int32_t status = 0;
  std::string create_time;
  std::optional<std::string> update_time;
  std::optional<std::string> notify_time;
};

struct Tag {
  std::string id;
  std::string name;
  std::optional<std::string> parent_id;
  uint32_t color = 0;
  int32_t sort = 0;
  int32_t status = 0;
};

Card copyCard(const CardRecord& r);
Tag copyTag(const TagRecord& r);

template <typename T>
struct Listed {
  int32_t result = 0;
  int calls = 0;  // how often the list callback ran
  uint32_t total = 0;
  std::vector<T> items;
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.id);
    return out;
  }
};

// A card filter owned by the test.
struct Filter {
  std::optional<std::string> tag_id;
  std::optional<std::string> keyword;
  std::optional<std::vector<std::string>> kinds;
  bool hotkey_only = false;
};

Listed<Card> listCards(uint64_t db, const Filter* filter, uint32_t limit, uint32_t offset);
Listed<Card> listCardsByStatus(uint64_t db, int32_t status, uint32_t limit, uint32_t offset);
Listed<Tag> listRootTags(uint64_t db);
Listed<Tag> listTags(uint64_t db, const char* parent);
std::optional<Card> cardById(uint64_t db, const std::string& id, int32_t* result = nullptr);
std::optional<Tag> tagById(uint64_t db, const std::string& id);

// Inserts a card and answers its id ("" on failure).
std::string insertText(uint64_t db, const std::string& content,
                       const std::string& format = "text/plain",
                       std::optional<int32_t> status = std::nullopt,
                       std::optional<int32_t> sort = std::nullopt, const char* app_name = nullptr);
std::string insertTag(uint64_t db, const std::string& name, const char* parent = nullptr);
