// Stand-in for libFuzzer where the compiler has none (g++): runs LLVMFuzzerTestOneInput over
// seeded random mutations of valid messages, for a bounded number of inputs and seconds, so the
// same run repeats exactly for a given seed. Files named on the command line are replayed instead
// (to reproduce an input found elsewhere).
//
//   codec_fuzz [--iterations=N] [--max-seconds=S] [--seed=K] [file...]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "velmora/codec/codec.hpp"
#include "velmora/codec/envelope.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace codec = velmora::codec;
using Input = std::vector<std::uint8_t>;

// Runs one input from a heap block of exactly its size, so that reading one byte past the end
// is an AddressSanitizer error rather than a read of spare vector capacity.
void run(const Input& input) {
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[input.size() + (input.empty() ? 1 : 0)]);
  if (!input.empty()) std::memcpy(block.get(), input.data(), input.size());
  LLVMFuzzerTestOneInput(block.get(), input.size());
}

void add(std::vector<Input>& seeds, const codec::Result<codec::Bytes>& bytes) {
  if (bytes) seeds.push_back(*bytes);
}

// Valid messages of every kind and envelope, the starting points for mutation.
std::vector<Input> make_seeds() {
  std::vector<Input> seeds;
  const codec::Value values[] = {
      codec::Value(),
      codec::Value(true),
      codec::Value(-7),
      codec::Value::int64(std::numeric_limits<std::int64_t>::min()),
      codec::Value(2.5),
      codec::Value("caf\xC3\xA9 \xE5\x89\xAA\xE8\xB4\xB4"),
      codec::Value(codec::Bytes{0, 1, 2, 0xFF}),
      codec::List{1, "two", codec::List{codec::Value(), false}, codec::Map{}},
      codec::Map{{"cardId", "17"},
                 {"anchorX", 1.5},
                 {"openable", true},
                 {"ids", codec::List{"a", "b"}},
                 {"nested", codec::Map{{"k", codec::Value::int64(1)}}}},
      codec::Value(std::string(300, 'x')),
  };
  for (const codec::Value& v : values) {
    add(seeds, codec::encode(v));
    add(seeds, codec::encode_method_call({"pasteCard", v}));
    add(seeds, codec::encode_success_reply(v));
    add(seeds, codec::encode_success_event(v));
    add(seeds, codec::encode_error_reply("UNAVAILABLE", "arguments error.", v));
  }
  add(seeds, codec::encode_error_event("E", std::nullopt));
  add(seeds, codec::encode_end_of_stream());
  codec::Value deep = 1;
  for (std::size_t i = 0; i < codec::kMaxDepth; ++i) deep = codec::List{std::move(deep)};
  add(seeds, codec::encode(deep));
  return seeds;
}

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}

  std::size_t below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  std::uint8_t byte() {
    // Bytes that matter to the format turn up more often than by chance.
    static constexpr std::uint8_t kInteresting[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                                    0x07, 0x08, 0x09, 0x0A, 0x7F, 0x80, 0x81,
                                                    0xC0, 0xC3, 0xED, 0xF4, 0xFF};
    if (below(2) == 0) return kInteresting[below(sizeof kInteresting)];
    return static_cast<std::uint8_t>(below(256));
  }

  Input mutate(const std::vector<Input>& seeds) {
    Input in = seeds[below(seeds.size())];
    const std::size_t rounds = 1 + below(4);
    for (std::size_t r = 0; r < rounds; ++r) {
      switch (below(8)) {
        case 0:  // flip a bit
          if (!in.empty()) in[below(in.size())] ^= static_cast<std::uint8_t>(1u << below(8));
          break;
        case 1:  // overwrite a byte
          if (!in.empty()) in[below(in.size())] = byte();
          break;
        case 2:  // insert a byte
          in.insert(in.begin() + static_cast<std::ptrdiff_t>(below(in.size() + 1)), byte());
          break;
        case 3:  // delete a run
          if (!in.empty()) {
            const std::size_t at = below(in.size());
            const std::size_t n = 1 + below(std::min<std::size_t>(8, in.size() - at));
            in.erase(in.begin() + static_cast<std::ptrdiff_t>(at),
                     in.begin() + static_cast<std::ptrdiff_t>(at + n));
          }
          break;
        case 4:  // truncate
          in.resize(below(in.size() + 1));
          break;
        case 5: {  // splice in a piece of another seed
          const Input& other = seeds[below(seeds.size())];
          const std::size_t from = below(other.size());
          const std::size_t n = below(other.size() - from + 1);
          in.insert(in.begin() + static_cast<std::ptrdiff_t>(below(in.size() + 1)),
                    other.begin() + static_cast<std::ptrdiff_t>(from),
                    other.begin() + static_cast<std::ptrdiff_t>(from + n));
          break;
        }
        case 6:  // duplicate a run (lengthens lists, repeats map keys)
          if (!in.empty()) {
            const std::size_t at = below(in.size());
            const std::size_t n = 1 + below(std::min<std::size_t>(16, in.size() - at));
            Input run(in.begin() + static_cast<std::ptrdiff_t>(at),
                      in.begin() + static_cast<std::ptrdiff_t>(at + n));
            in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
          }
          break;
        default:  // a fresh random input
          in.resize(below(64));
          for (auto& b : in) b = byte();
          break;
      }
    }
    return in;
  }

 private:
  std::mt19937_64 rng_;
};

bool read_file(const char* path, Input& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t iterations = 200000;
  double max_seconds = 20;
  std::uint64_t seed = 1;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--iterations=", 0) == 0) {
      iterations = std::strtoull(arg.c_str() + 13, nullptr, 10);
    } else if (arg.rfind("--max-seconds=", 0) == 0) {
      max_seconds = std::strtod(arg.c_str() + 14, nullptr);
    } else if (arg.rfind("--seed=", 0) == 0) {
      seed = std::strtoull(arg.c_str() + 7, nullptr, 10);
    } else {
      files.push_back(argv[i]);
    }
  }

  if (!files.empty()) {
    for (const char* path : files) {
      Input in;
      if (!read_file(path, in)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 2;
      }
      run(in);
    }
    std::printf("replayed %zu inputs\n", files.size());
    return 0;
  }

  const std::vector<Input> seeds = make_seeds();
  for (const Input& s : seeds) run(s);
  Mutator mutator(seed);
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t done = 0;
  for (; done < iterations; ++done) {
    if ((done & 1023) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            max_seconds) {
      break;
    }
    run(mutator.mutate(seeds));
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("ran %llu mutated inputs from %zu seeds in %.1f s (seed %llu)\n",
              static_cast<unsigned long long>(done), seeds.size(), secs,
              static_cast<unsigned long long>(seed));
  return 0;
}
