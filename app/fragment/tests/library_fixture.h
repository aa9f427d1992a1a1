#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "ffi/common_library.h"
#include "ffi/native_args.h"
#include "ffi/record_callback.h"
#include "ffi/testing/temp_database.h"

namespace velmora::app::testing {

// A fresh database and a binding over the process's symbols, with functions the test can hide or
// replace by name.
class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() : lib(lookup()) {}

  // Hidden and replaced functions count from a binding's first use of them on, so a test that
  // changes them takes a fresh binding.
  SymbolLookup lookup() {
    return [this](const char* name, std::string& error) -> void* {
      if (hidden.count(name)) {
        error = "hidden";
        return nullptr;
      }
      if (auto it = replaced.find(name); it != replaced.end()) return it->second;
      return process(name, error);
    };
  }
  std::unique_ptr<CommonLibrary> freshLibrary() {
    return std::make_unique<CommonLibrary>(lookup());
  }

  void SetUp() override { ASSERT_NE(db.handle(), 0u); }

  // Inserts a card as the host does at capture; answers its id.
  std::string capture(const std::string& content, const std::string& format = "text/plain",
                      const std::vector<uint8_t>& payload = {}, const char* appName = nullptr) {
    NativeArgs args;
    RawData raw{payload.data(), static_cast<uint32_t>(payload.size()),
                static_cast<uint32_t>(payload.size())};
    std::string id;
    RecordCallback<CardRecord> cb([&](const CardRecord& r) { id = r.id; });
    const auto result = lib.call<CommonSymbol::insert_card>(
        db.handle(), args.text(content), args.text(format), payload.empty() ? nullptr : &raw,
        nullptr, appName ? args.text(appName) : nullptr, nullptr, nullptr, nullptr, nullptr,
        cb.context(), &RecordCallback<CardRecord>::invoke);
    EXPECT_TRUE(result && *result > 0);
    return id;
  }

  // The record's status and sort, read straight from the library.
  std::pair<int32_t, int32_t> statusAndSort(const std::string& id) {
    NativeArgs args;
    std::pair<int32_t, int32_t> out{INT32_MIN, INT32_MIN};
    RecordCallback<CardRecord> cb([&](const CardRecord& r) { out = {r.status, r.sort}; });
    lib.call<CommonSymbol::card_by_id>(db.handle(), args.text(id), nullptr, cb.context(),
                                       &RecordCallback<CardRecord>::invoke);
    return out;
  }

  TempDatabase db;
  SymbolLookup process = processSymbolLookup();
  std::set<std::string> hidden;
  std::map<std::string, void*> replaced;
  CommonLibrary lib;
};

}  // namespace velmora::app::testing
