// Encode and decode cost of typical channel traffic: a small map argument, a settings section, a
// large text, and a page-sized list of maps.

#include <benchmark/benchmark.h>

#include <string>

#include "velmora/codec/codec.hpp"
#include "velmora/codec/envelope.hpp"

namespace {

namespace codec = velmora::codec;

// A four-entry map like a paste request's arguments, the smallest payload measured.
codec::Value paste_args() {
  return codec::Map{
      {"id", "1698765432101"}, {"plainText", false}, {"apply", true}, {"send", false}};
}

codec::Value settings_section() {
  codec::Map m;
  // Twenty-four entries whose keys all differ, so the map holds no duplicate keys.
  for (int i = 0; i < 24; ++i)
    m.set("setting_key_" + std::to_string(i), "value " + std::to_string(i));
  return m;
}

codec::Value large_text() {
  // One mebibyte of text, measuring cost that grows with string length rather than with item
  // count.
  return codec::Value(std::string(1 << 20, 'x'));
}

// Twenty maps of six entries each, mixing text, int64, small integer and nested list values, like
// one page of cards.
codec::Value card_page() {
  codec::List cards;
  for (int i = 0; i < 20; ++i) {
    cards.push_back(codec::Map{{"id", std::to_string(1698765432101LL + i)},
                               {"content", std::string(200, 'c')},
                               {"format", "text/plain"},
                               {"sort", codec::Value::int64(i)},
                               {"color", 0},
                               {"tags", codec::List{"a", "b"}}});
  }
  return cards;
}

// The builder is a template argument, so each payload registers under its own benchmark name.
template <codec::Value (*Make)()>
void BM_Encode(benchmark::State& state) {
  const codec::MethodCall call{"pasteCard", Make()};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = codec::encode_method_call(call);
    bytes = out->size();
    benchmark::DoNotOptimize(out);
  }
  // Uses the last encoded size, which is the same in every iteration because the call never
  // changes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

template <codec::Value (*Make)()>
void BM_Decode(benchmark::State& state) {
  // Encodes once before the timed loop, so only decoding is measured.
  const codec::Bytes in = *codec::encode_method_call({"pasteCard", Make()});
  for (auto _ : state) {
    auto call = codec::decode_method_call(in);
    benchmark::DoNotOptimize(call);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

BENCHMARK(BM_Encode<paste_args>);
BENCHMARK(BM_Decode<paste_args>);
BENCHMARK(BM_Encode<settings_section>);
BENCHMARK(BM_Decode<settings_section>);
BENCHMARK(BM_Encode<large_text>);
BENCHMARK(BM_Decode<large_text>);
BENCHMARK(BM_Encode<card_page>);
BENCHMARK(BM_Decode<card_page>);

}  // namespace

BENCHMARK_MAIN();
