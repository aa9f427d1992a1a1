// Builds a card history of a given size for the benchmarks, and the words it is made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct History {
  std::string path;
  std::vector<std::string> words;  // the vocabulary the contents are drawn from
  std::string busiest_tag;         // the root tag id with the most cards
};

// Answers the database file of `cards` cards, generating it when it is not cached yet. The file is
// created through the library (so the schema is the library's) and filled in one transaction.
History generateHistory(const std::string& folder, uint32_t cards);

// A generated history with a database handle open on it.
struct OpenedHistory {
  History history;
  uint64_t handle = 0;
};

// One open history per size for the whole benchmark run, generated (or read from `folder`) and
// opened on first use.
OpenedHistory& openedHistory(const std::string& folder, uint32_t cards);
