// Four threads share one handle and run 10,000 mixed calls each; the final counts are exact.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "test_db.h"

namespace {

// Four threads share one database handle and each cycles through the same ten kinds of call:
// inserts, listings, lookups, removals or empty updates, and tag and handle calls. Each thread
// writes only to its own Outcome, so the tallies need no locking. After the joins, the test checks
// each tally against numbers fixed by the cycle. It then checks the database totals against the
// live cards the threads recorded.
constexpr int kThreads = 4;
constexpr int kOpsPerThread = 10000;

struct Outcome {
  std::string tag;
  int inserted = 0;
  std::set<std::string> removed;
  std::set<std::string> tagged;
  int failures = 0;
};

void work(uint64_t h, int thread, Outcome& out) {
  std::vector<std::string> ids;
  // Removals take ids from the oldest, one per 20 operations against four inserts, so ids.back()
  // is never a card removed by this thread.
  size_t next_removal = 0;
  std::string prefix = "thr" + std::to_string(thread) + "x";
  for (int k = 0; k < kOpsPerThread; ++k) {
    // Cases 0 to 9 run in order within each group of ten, so 10,000 operations give 2,000 inserts,
    // and case 0 runs before any ids.back() in its group.
    switch (k % 10) {
      case 0:
      case 1: {
        auto id = insertText(h, prefix + " " + std::to_string(k));
        if (id.empty()) {
          out.failures++;
        } else {
          ids.push_back(id);
          out.inserted++;
        }
        break;
      }
      case 2: {
        Filter f;
        // Among the case-2 turns, every 50th filters by the thread's prefix instead of listing
        // everything.
        if (k % 500 == 2) f.keyword = prefix;
        auto page = listCards(h, &f, 20, 0);
        if (page.result != COMMON_OK || page.calls != 1) out.failures++;
        break;
      }
      case 3:
        if (!cardById(h, ids.back())) out.failures++;
        break;
      case 4:
        // Only even groups of ten remove: half of the 1,000 case-4 turns gives the 500 removals
        // expected, and the odd ones update the newest card with every field null.
        if ((k / 10) % 2 == 0 && next_removal < ids.size()) {
          const auto& id = ids[next_removal++];
          if (mark_card_removed(h, id.c_str()) == COMMON_OK)
            out.removed.insert(id);
          else
            out.failures++;
        } else if (update_card(h, ids.back().c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr) != COMMON_OK) {
          out.failures++;
        }
        break;
      case 5:
        if (list_card_tag(h, ids.back().c_str(), nullptr, nullptr) != COMMON_OK) out.failures++;
        break;
      case 6:
        if (set_card_tag(h, ids.back().c_str(), out.tag.c_str(), nullptr) == COMMON_OK)
          out.tagged.insert(ids.back());
        else
          out.failures++;
        break;
      case 7: {
        Filter f{out.tag};
        f.kinds = std::vector<std::string>{"text/"};
        if (listCards(h, &f, 20, 0).calls != 1) out.failures++;
        break;
      }
      case 8:
        // All four tags are made before the threads start and none are added, so the root count
        // stays at kThreads.
        if (listRootTags(h).total != kThreads) out.failures++;
        break;
      case 9:
        // With one handle open, a null path answers that same handle.
        if (open_database(nullptr) != h) out.failures++;
        if (listCardsByStatus(h, COMMON_STATUS_TEMPORARY, 20, 0).calls != 1) out.failures++;
        break;
    }
  }
}

}  // namespace

TEST(Concurrency, FourThreadsOfMixedCallsGiveExactCounts) {
  TestDb db;
  auto h = db.handle();
  std::vector<Outcome> outcomes(kThreads);
  for (int t = 0; t < kThreads; ++t) outcomes[t].tag = insertTag(h, "tag" + std::to_string(t));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, h, t, std::ref(outcomes[t]));
  for (auto& thread : threads) thread.join();

  int expected_listed = 0;
  for (int t = 0; t < kThreads; ++t) {
    const auto& o = outcomes[t];
    SCOPED_TRACE(t);
    EXPECT_EQ(o.failures, 0);
    EXPECT_EQ(o.inserted, kOpsPerThread / 5);
    EXPECT_EQ(o.removed.size(), static_cast<size_t>(kOpsPerThread / 20));
    expected_listed += o.inserted - static_cast<int>(o.removed.size());

    Filter mine;
    mine.keyword = "thr" + std::to_string(t) + "x";
    // A prefix appears only in its own thread's texts, so the keyword total is that thread's live
    // cards; a page of one suffices since total counts every match.
    EXPECT_EQ(listCards(h, &mine, 1, 0).total, o.inserted - o.removed.size());
    size_t tagged_live = 0;
    // A tagged card may be reached later by the oldest-first removals, so only tagged cards still
    // live count.
    for (const auto& id : o.tagged) tagged_live += o.removed.count(id) ? 0 : 1;
    Filter in_tag{o.tag};
    EXPECT_EQ(listCards(h, &in_tag, 1, 0).total, tagged_live);
  }
  EXPECT_EQ(listCards(h, nullptr, 1, 0).total, static_cast<uint32_t>(expected_listed));
  // The maintained history count agrees with a count over the rows.
  Filter text_kind;
  text_kind.kinds = std::vector<std::string>{"text/"};
  EXPECT_EQ(listCards(h, &text_kind, 1, 0).total, static_cast<uint32_t>(expected_listed));
}
