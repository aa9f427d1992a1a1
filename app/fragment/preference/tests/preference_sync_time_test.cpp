/*
 * Tests that the sync preference page reads the last sync time from the database only when the
 * sync status changes. A real sync against a folder stores a time, yet the page keeps "Never
 * synced before" until a start and finish status pair arrives, after which it paints a "Sync at"
 * line. Confirming "Clear sync state" calls removeSyncState once and restores the never-synced
 * text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ffi/testing/temp_database.h"
#include "fragment/preference/preference_sync.h"
#include "fragment/preference/tests/preference_fixture.h"
#include "velmora/sync.h"
#include "velmora/update.h"

namespace velmora::app {
namespace {

// Runs one real sync of the database with a folder and waits for its final report.
int syncWithFolder(uint64_t db, const std::filesystem::path& folder) {
  // The value 99 means no final report has come yet; the wait loop stops once it changes.
  struct Run {
    int final = 99;
  } run;
  const auto progress = [](const char* text, int32_t type, int32_t status, void* context) {
    // Only the report with no text, a negative type and a status of zero or less is taken as the
    // final one, and its status becomes the result.
    if (text == nullptr && type < 0 && status <= 0) static_cast<Run*>(context)->final = status;
  };
  // A start result of zero or less means the sync never began; -99 keeps that apart from any
  // status the progress callback can report.
  if (start_sync(db, folder.string().c_str(), "", "", &run, progress) <= 0) return -99;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Callbacks are pumped in 50-unit steps; if no final report arrives within 60 seconds, the
  // result stays 99.
  while (run.final == 99 && std::chrono::steady_clock::now() < deadline) {
    common_pump_callbacks(50);
  }
  return run.final;
}

TEST(PreferenceSyncTime, ReadFromTheDatabaseWhenTheStatusChanges) {
  app::testing::TempDatabase db;
  ASSERT_NE(db.handle(), 0u);
  app::testing::PreferenceUi p(processSymbolLookup());
  p.host.sections["sync"] = {{"sync_url", (db.dir() / "store").string()}};
  p.show([] { return std::make_shared<PreferenceSync>(); });
  EXPECT_TRUE(p.shows("Never synced before"));

  ASSERT_EQ(syncWithFolder(db.handle(), db.dir() / "store" / "Tandrel"), 0);
  ASSERT_GT(last_sync_time(db.handle()), 0);
  p.settle();
  // Settling alone must not re-read the time, even though the sync has stored one.
  EXPECT_TRUE(p.shows("Never synced before")) << "read again only when the status changes";

  p.event("syncDataStart");
  EXPECT_TRUE(p.shows("Syncing..."));
  p.event("syncDataFinish");
  const std::string painted = p.t.platform.painted_text();
  EXPECT_NE(painted.find("Sync at "), std::string::npos) << painted;
  EXPECT_FALSE(p.shows("Never synced before"));

  p.tapText("Clear sync state");
  ASSERT_TRUE(p.shows("Clear local sync state"));
  p.tapText("Clear");
  // Exactly one removal is expected, and only after the confirming "Clear" tap.
  EXPECT_EQ(p.calls("removeSyncState"), 1);
  EXPECT_TRUE(p.shows("Never synced before"));
}

}  // namespace
}  // namespace velmora::app
