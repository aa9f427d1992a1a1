/*
 * Checks that the test binary builds, links and runs with a standard mutex.
 */
#include <gtest/gtest.h>
#include <mutex>
TEST(Smoke, Runs) { std::mutex m; std::lock_guard g(m); EXPECT_EQ(1 + 1, 2); }
