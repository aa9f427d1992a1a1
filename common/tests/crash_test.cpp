// A writer killed with SIGKILL in the middle of a burst of insertions loses no committed card.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "test_db.h"

// A forked child opens the database and inserts cards without end, every seventh with a 200,000
// byte payload. It writes each id to a pipe only after its insert succeeds, and exit codes 2 to 4
// mark a failed open, insert or write. The parent gathers ids line by line and sends SIGKILL once
// it holds 400. It keeps reading until the pipe closes, so ids already written are kept. On
// reopening, every gathered id must be there, one extra card is allowed for a commit whose id the
// kill kept from the pipe, and a new insert must still work.
TEST(Crash, KilledWriterKeepsEveryCommittedCard) {
  auto folder = makeTempFolder();
  auto path = (folder / "pasteboard.db").string();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    uint64_t h = open_database(path.c_str());
    if (!h) _exit(2);
    for (int i = 0;; ++i) {
      std::string payload(i % 7 == 0 ? 200000 : 100, 'p');  // some inserts span many pages
      RawData raw{reinterpret_cast<const uint8_t*>(payload.data()),
                  static_cast<uint32_t>(payload.size()), static_cast<uint32_t>(payload.size())};
      std::string id;
      int32_t rc =
          insert_card(h, ("burst " + std::to_string(i)).c_str(), "text/plain", &raw, nullptr,
                      "Writer", nullptr, nullptr, nullptr, nullptr, &id,
                      [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; });
      if (rc != COMMON_OK) _exit(3);
      id += '\n';
      if (write(fds[1], id.data(), id.size()) != static_cast<ssize_t>(id.size())) _exit(4);
    }
  }
  close(fds[1]);
  // Read ids until the burst is well under way, then kill the writer mid-insertion.
  std::set<std::string> committed;
  std::string buffer;
  char chunk[4096];
  bool killed = false;
  for (;;) {
    ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    size_t line;
    while ((line = buffer.find('\n')) != std::string::npos) {
      committed.insert(buffer.substr(0, line));
      buffer.erase(0, line + 1);
    }
    if (!killed && committed.size() >= 400) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with " << status;
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  uint64_t h = open_database(path.c_str());
  ASSERT_NE(h, 0u);
  for (const auto& id : committed) EXPECT_TRUE(cardById(h, id)) << id;
  auto all = listCards(h, nullptr, 0, 0);
  EXPECT_GE(all.total, committed.size());
  EXPECT_LE(all.total, committed.size() + 1);  // at most the one the kill interrupted
  EXPECT_EQ(all.items.size(), all.total);
  EXPECT_NE(insertText(h, "after the crash"), "");
  close_database(h);
  std::filesystem::remove_all(folder);
}
