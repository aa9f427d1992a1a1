// Counts every operator new of a benchmark's process, so that a step can tell how many
// allocations it made. Link allocation_counter.cpp into the benchmark to replace the process's
// operator new and delete.
#pragma once

#include <cstdint>

namespace velmora::bench {

// The operator new calls made so far by every thread of the process.
std::uint64_t allocations_so_far();

}  // namespace velmora::bench
