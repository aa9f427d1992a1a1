// The public conformance suites sit in a folder beside the clone. A clone placed anywhere else has
// none: its conformance programs then skip every test with one line naming the missing folder,
// while a checkout that has the folder (CI's) runs them and fails on them as before.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <utility>

namespace velmora::html::testing {

class ConformanceSuite : public ::testing::Environment {
 public:
  explicit ConformanceSuite(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void SetUp() override {
    if (std::filesystem::is_directory(folder_)) return;
    std::cout << "skipped: no conformance suite in " << folder_.string() << std::endl;
    GTEST_SKIP();
  }

 private:
  std::filesystem::path folder_;
};

// Registers the folder check for the whole program: `const auto* kSuite = requireSuite(dir);`.
inline ::testing::Environment* requireSuite(std::filesystem::path folder) {
  return ::testing::AddGlobalTestEnvironment(new ConformanceSuite(std::move(folder)));
}

}  // namespace velmora::html::testing
