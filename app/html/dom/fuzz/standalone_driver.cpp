// A bounded stand-in for libFuzzer's driver, for compilers without it: feeds a fuzz target
// seeded pseudo-random mutations of slices of sample files for a fixed time or iteration
// budget. Sanitizers turn any fault into a crash, which fails the run.
//
// Environment: VELMORA_FUZZ_SECONDS (default 10), VELMORA_FUZZ_ITERATIONS (default 1000000),
// VELMORA_FUZZ_SEED (default 1). The sample files are the ones matching the extension given by
// VELMORA_FUZZ_SAMPLE_EXT under VELMORA_FUZZ_SAMPLE_DIR (compile definitions). Files named on
// the command line are run once each instead, with the time each took (to replay an input).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// A target may name seeds of its own (shapes that once crashed or hung); they run first, whole,
// and join the samples.
__attribute__((weak)) void velmora_fuzz_seeds(std::vector<std::string>& out);

namespace {

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

std::vector<std::string> load_samples() {
  std::vector<std::string> out;
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(VELMORA_FUZZ_SAMPLE_DIR, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() != VELMORA_FUZZ_SAMPLE_EXT) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    out.push_back(s.str());
  }
  if (out.empty()) out.push_back("<p>a</p>; color: red");
  return out;
}

class Mutator {
 public:
  Mutator(std::vector<std::string> samples, std::uint32_t seed)
      : samples_(std::move(samples)), rng_(seed) {}

  std::string next() {
    std::string s = slice();
    const int rounds = 1 + static_cast<int>(pick(8));
    for (int i = 0; i < rounds; ++i) mutate(s);
    if (s.size() > 64 * 1024) s.resize(64 * 1024);
    return s;
  }

 private:
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : rng_() % n; }

  std::string slice() {
    const std::string& src = samples_[pick(samples_.size())];
    if (src.empty()) return src;
    std::size_t len = 1 + pick(std::min<std::size_t>(src.size(), 2048));
    return src.substr(pick(src.size() - len + 1), len);
  }

  void mutate(std::string& s) {
    switch (pick(7)) {
      case 0:  // flip a byte
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng_());
        break;
      case 1:  // insert an ASCII punctuation or markup character
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(pick(s.size() + 1)),
                 "<>/!-&#;=\"'{}()[]:*\\\r\n\t \0x"[pick(26)]);
        break;
      case 2:  // delete a range
        if (!s.empty()) {
          std::size_t at = pick(s.size());
          s.erase(at, 1 + pick(std::min<std::size_t>(s.size() - at, 64)));
        }
        break;
      case 3:  // duplicate a range many times (nesting, long runs)
        if (!s.empty()) {
          std::size_t at = pick(s.size());
          std::string piece = s.substr(at, 1 + pick(16));
          std::string rep;
          for (std::size_t n = 1 + pick(512); n > 0; --n) rep += piece;
          s.insert(at, rep);
        }
        break;
      case 4:  // splice in another sample's slice
        s.insert(pick(s.size() + 1), slice());
        break;
      case 5:  // a high or invalid UTF-8 byte
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(pick(s.size() + 1)),
                 static_cast<char>(0x80 + pick(0x80)));
        break;
      default:  // truncate
        if (!s.empty()) s.resize(pick(s.size()));
        break;
    }
  }

  std::vector<std::string> samples_;
  std::mt19937 rng_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "fuzz: cannot read %s\n", argv[i]);
        return 1;
      }
      std::ostringstream s;
      s << in.rdbuf();
      const std::string input = s.str();
      const auto start = std::chrono::steady_clock::now();
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      std::printf("fuzz: %s in %.0f ms\n", argv[i], took.count());
    }
    return 0;
  }
  const long seconds = env_number("VELMORA_FUZZ_SECONDS", 10);
  const long iterations = env_number("VELMORA_FUZZ_ITERATIONS", 1000000);
  const auto seed = static_cast<std::uint32_t>(env_number("VELMORA_FUZZ_SEED", 1));
  std::vector<std::string> samples = load_samples();
  if (velmora_fuzz_seeds != nullptr) velmora_fuzz_seeds(samples);
  for (const auto& s : samples) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  Mutator mutator(std::move(samples), seed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long done = 0;
  while (done < iterations && std::chrono::steady_clock::now() < deadline) {
    std::string input = mutator.next();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ++done;
  }
  std::printf("fuzz: %ld inputs (seed %u) without a fault\n", done, seed);
  return 0;
}
