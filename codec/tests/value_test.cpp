/*
 * Tests Value construction, the kind-specific getters and the tolerant look-ups. It also covers
 * the insertion-ordered Map, structural equality and a debug string that tells kinds apart.
 */
#include "velmora/codec/value.hpp"

#include "velmora/codec/debug_string.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::codec {
namespace {

TEST(Value, ConstructorsPickTheKind) {
  EXPECT_EQ(Value().kind(), Kind::kNull);
  EXPECT_EQ(Value(nullptr).kind(), Kind::kNull);
  EXPECT_EQ(Value(true).kind(), Kind::kBool);
  EXPECT_EQ(Value(7).kind(), Kind::kInt32);
  // Narrow signed ints become Int32, while uint32_t goes to Int64 because its range exceeds
  // int32's.
  EXPECT_EQ(Value(std::int16_t{7}).kind(), Kind::kInt32);
  EXPECT_EQ(Value(std::uint32_t{7}).kind(), Kind::kInt64);
  EXPECT_EQ(Value(7LL).kind(), Kind::kInt64);
  EXPECT_EQ(Value::int64(7).kind(), Kind::kInt64);
  EXPECT_EQ(Value(1.5).kind(), Kind::kDouble);
  // A string literal must not decay to bool.
  EXPECT_EQ(Value("x").kind(), Kind::kString);
  EXPECT_EQ(Value(std::string_view("x")).kind(), Kind::kString);
  // A null C string gives a null value, not an empty string.
  EXPECT_EQ(Value(static_cast<const char*>(nullptr)).kind(), Kind::kNull);
  EXPECT_EQ(Value(Bytes{1, 2}).kind(), Kind::kBytes);
  EXPECT_EQ(Value(List{}).kind(), Kind::kList);
  EXPECT_EQ(Value(Map{}).kind(), Kind::kMap);
}

TEST(Value, GettersAnswerOnlyForTheirKind) {
  const Value s("text");
  ASSERT_NE(s.get_string(), nullptr);
  EXPECT_EQ(*s.get_string(), "text");
  EXPECT_EQ(s.get_bool(), nullptr);
  EXPECT_EQ(s.get_int32(), nullptr);
  EXPECT_EQ(s.get_map(), nullptr);
  EXPECT_EQ(s.as_string(), "text");
  // as_integer yields nothing for a string, and also for a double, even an integral one.
  EXPECT_FALSE(s.as_integer());

  EXPECT_EQ(Value(5).as_integer(), 5);
  EXPECT_EQ(Value::int64(std::numeric_limits<std::int64_t>::min()).as_integer(),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(Value(5.0).as_integer());
  EXPECT_EQ(Value(false).as_bool(), false);
  EXPECT_FALSE(Value().as_bool());
}

TEST(Value, ArgumentLookUpIsSafeOnAnyShape) {
  const Value args = Map{{"id", "c1"}, {"plainText", true}, {"ids", List{"a", "b"}}};
  ASSERT_NE(args.find("id"), nullptr);
  EXPECT_EQ(args.find("id")->as_string(), "c1");
  EXPECT_EQ(args.find("missing"), nullptr);
  // at indexes into lists; index 2 is past the two elements, so it gives null.
  EXPECT_EQ(args.find("ids")->at(1)->as_string(), "b");
  EXPECT_EQ(args.find("ids")->at(2), nullptr);
  EXPECT_EQ(args.size(), 3u);
  // Look-ups on the wrong kind give null, not a fault.
  EXPECT_EQ(Value(3).find("id"), nullptr);
  EXPECT_EQ(Value("abc").at(0), nullptr);
  EXPECT_EQ(Value().size(), 0u);
}

TEST(Map, KeepsInsertionOrderAndUniqueKeys) {
  // A repeated key overwrites the value but keeps the first key's position, so b stays in front
  // with 3.
  Map m{{"b", 1}, {"a", 2}, {"b", 3}};
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m.entries()[0].first, "b");
  EXPECT_EQ(m.entries()[0].second, Value(3));
  m.set("c", 4);
  // set on an existing key updates it in place, so the order stays b, a, c.
  m.set("a", 5);
  std::vector<std::string> keys;
  for (const auto& [k, v] : m) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(*m.find("a"), Value(5));
  // erase reports whether a key was removed, so the second call returns false.
  EXPECT_TRUE(m.erase("b"));
  EXPECT_FALSE(m.erase("b"));
  EXPECT_FALSE(m.contains("b"));
  EXPECT_EQ(m.entries()[0].first, "a");
}

TEST(Value, EqualityIsStructuralAndBitwiseForDoubles) {
  EXPECT_EQ(Value(List{1, "x", Map{{"k", nullptr}}}), Value(List{1, "x", Map{{"k", nullptr}}}));
  // Int32 and Int64 stay distinct, and maps compare in order.
  EXPECT_NE(Value(1), Value::int64(1));
  EXPECT_NE(Value(Map{{"a", 1}, {"b", 2}}), Value(Map{{"b", 2}, {"a", 1}}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Doubles compare by bits: NaN equals itself and the two zeros differ.
  EXPECT_EQ(Value(nan), Value(nan));
  EXPECT_NE(Value(0.0), Value(-0.0));
}

TEST(Value, DebugStringShowsKindsApart) {
  const Value v = Map{{"id", "4\"2"},
                      {"n", 1},
                      {"big", Value::int64(5)},
                      {"r", 1.25},
                      {"raw", Bytes{0x01, 0xFF}},
                      {"l", List{nullptr, true}}};
  // Int64 gets an L suffix, bytes print as hex in angle brackets, and quotes inside strings are
  // escaped.
  EXPECT_EQ(to_debug_string(v),
            R"({"id": "4\"2", "n": 1, "big": 5L, "r": 1.25, "raw": <01 ff>, "l": [null, true]})");
}

}  // namespace
}  // namespace velmora::codec
