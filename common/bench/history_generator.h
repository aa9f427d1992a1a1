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
