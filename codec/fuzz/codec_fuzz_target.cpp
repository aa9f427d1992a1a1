// Feeds arbitrary bytes to every decoder. Besides "no crash, no over-read" (the sanitizers' job)
// it checks the format's promise that decoding is the exact inverse of encoding: whatever decodes
// must encode back to the very same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "velmora/codec/codec.hpp"
#include "velmora/codec/envelope.hpp"

namespace {

using velmora::codec::Bytes;
using velmora::codec::Result;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "codec fuzz check failed: %s\n", what);
  std::abort();
}

template <typename T, typename Encode>
void check(std::span<const std::uint8_t> in, const Result<T>& decoded, Encode&& encode,
           const char* what) {
  if (!decoded) {
    if (decoded.failure().offset > in.size()) fail(what);
    return;
  }
  Result<Bytes> again = encode(*decoded);
  if (!again) fail(what);
  if (again->size() != in.size() || !std::equal(again->begin(), again->end(), in.begin())) {
    fail(what);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace codec = velmora::codec;
  const std::span<const std::uint8_t> in(data, size);
  check(
      in, codec::decode(in), [](const codec::Value& v) { return codec::encode(v); }, "value");
  check(
      in, codec::decode_method_call(in),
      [](const codec::MethodCall& c) { return codec::encode_method_call(c); }, "method call");
  check(
      in, codec::decode_reply(in), [](const codec::Reply& r) { return codec::encode_reply(r); },
      "reply");
  check(
      in, codec::decode_event(in), [](const codec::Event& e) { return codec::encode_event(e); },
      "event");
  return 0;
}
