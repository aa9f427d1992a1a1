/*
 * Checks the CommonLibrary binding against a real database from TempDatabase. Static asserts pin
 * each bound pointer type to the library's declaration. The tests then show that functions are
 * resolved lazily and once each, and that a failed lookup is remembered and fails only calls to
 * that function. They also show that a result handler's exception is stored by the callback until
 * the library call has returned.
 */
#include "ffi/common_library.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <type_traits>

#include "ffi/native_args.h"
#include "ffi/record_callback.h"
#include "ffi/testing/temp_database.h"

namespace velmora::app {
namespace {

// The binding's signatures are its own; they must stay those the library declares (the sync
// functions come with the library's sync part).
#define VELMORA_CHECK_SIGNATURE(name)                                                     \
  static_assert(                                                                          \
      std::is_same_v<CommonSymbolTraits<CommonSymbol::name>::Pointer, decltype(&::name)>, \
      "signature of " #name);
// A mismatch stops the build with a message naming the function.
VELMORA_CHECK_SIGNATURE(open_database)
VELMORA_CHECK_SIGNATURE(list_card)
VELMORA_CHECK_SIGNATURE(list_card_by_status)
VELMORA_CHECK_SIGNATURE(list_card_tag)
VELMORA_CHECK_SIGNATURE(list_root_tag)
VELMORA_CHECK_SIGNATURE(list_tag)
VELMORA_CHECK_SIGNATURE(list_tag_by_ids)
VELMORA_CHECK_SIGNATURE(list_app_by_ids)
VELMORA_CHECK_SIGNATURE(list_tag_association_by_cards)
VELMORA_CHECK_SIGNATURE(card_by_id)
VELMORA_CHECK_SIGNATURE(tag_by_id)
VELMORA_CHECK_SIGNATURE(app_by_id)
VELMORA_CHECK_SIGNATURE(duplicate_card)
VELMORA_CHECK_SIGNATURE(merge_card_by_status)
VELMORA_CHECK_SIGNATURE(insert_card)
VELMORA_CHECK_SIGNATURE(insert_tag)
VELMORA_CHECK_SIGNATURE(update_card)
VELMORA_CHECK_SIGNATURE(update_card_without_time)
VELMORA_CHECK_SIGNATURE(update_tag)
VELMORA_CHECK_SIGNATURE(update_card_sort)
VELMORA_CHECK_SIGNATURE(update_tag_sort)
VELMORA_CHECK_SIGNATURE(change_card_status)
VELMORA_CHECK_SIGNATURE(change_tag_status)
VELMORA_CHECK_SIGNATURE(change_tag_parent)
VELMORA_CHECK_SIGNATURE(set_card_hotkey)
VELMORA_CHECK_SIGNATURE(set_card_notify_time)
VELMORA_CHECK_SIGNATURE(set_card_tag)
VELMORA_CHECK_SIGNATURE(get_card_sort_in_tag)
VELMORA_CHECK_SIGNATURE(remove_card_by_id)
VELMORA_CHECK_SIGNATURE(remove_card_by_status)
VELMORA_CHECK_SIGNATURE(mark_card_removed)
VELMORA_CHECK_SIGNATURE(mark_tag_removed)
#undef VELMORA_CHECK_SIGNATURE

TEST(CommonLibrary, NamesEveryBoundFunction) {
  // The count is one more than the functions the signature checks name; the first and last
  // enumerators map to the exact names handed to the lookup.
  EXPECT_EQ(kCommonSymbolCount, 33u);
  EXPECT_STREQ(commonSymbolName(CommonSymbol::open_database), "open_database");
  EXPECT_STREQ(commonSymbolName(CommonSymbol::mark_tag_removed), "mark_tag_removed");
}

TEST(CommonLibrary, FindsTheProcessFunctionsOnceEach) {
  testing::TempDatabase db;
  ASSERT_NE(db.handle(), 0u);
  std::map<std::string, int> lookups;
  const SymbolLookup process = processSymbolLookup();
  // The wrapper counts how often the binding asks for each name.
  CommonLibrary lib([&](const char* name, std::string& error) {
    ++lookups[name];
    return process(name, error);
  });
  // Two reads of database() ask for open_database only once, and its result equals the handle
  // TempDatabase opened.
  EXPECT_EQ(lib.database(), db.handle());
  EXPECT_EQ(lib.database(), db.handle());
  EXPECT_EQ(lookups["open_database"], 1);
  EXPECT_TRUE(lib.isBound(CommonSymbol::open_database));
  EXPECT_FALSE(lib.isBound(CommonSymbol::list_card));  // not used yet
}

TEST(CommonLibrary, AMissingFunctionFailsOnlyItsOwnCalls) {
  testing::TempDatabase db;
  const SymbolLookup process = processSymbolLookup();
  int hiddenLookups = 0;
  // Only card_by_id is hidden; every other name reaches the real process lookup.
  CommonLibrary lib([&](const char* name, std::string& error) -> void* {
    if (std::string_view(name) == "card_by_id") {
      ++hiddenLookups;
      error = "hidden by the test";
      return nullptr;
    }
    return process(name, error);
  });
  RecordCallback<CardRecord> never([](const CardRecord&) { FAIL(); });
  // An unbound function returns nullopt without running the callback, whose handler FAILs if
  // reached.
  EXPECT_EQ(lib.call<CommonSymbol::card_by_id>(db.handle(), "1", nullptr, never.context(),
                                               &RecordCallback<CardRecord>::invoke),
            std::nullopt);
  EXPECT_EQ(lib.lookupError(CommonSymbol::card_by_id), "hidden by the test");
  // Repeating the call, here with null context and callback, still returns nullopt without a new
  // lookup.
  EXPECT_EQ(lib.call<CommonSymbol::card_by_id>(db.handle(), "1", nullptr, nullptr, nullptr),
            std::nullopt);
  EXPECT_EQ(hiddenLookups, 1);  // looked up once, and the failure remembered
  EXPECT_EQ(lib.lookupError(CommonSymbol::card_by_id), "hidden by the test");

  // Every other function stays usable.
  NativeArgs args;
  std::string insertedId;
  RecordCallback<CardRecord> inserted([&](const CardRecord& r) { insertedId = r.id; });
  // insert_card gets the database, two texts, seven nulls, then the context and the plain C
  // callback; the test expects a positive result and a delivered id.
  const auto result = lib.call<CommonSymbol::insert_card>(
      *lib.database(), args.text("hello"), args.text("text/plain"), nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, inserted.context(), &RecordCallback<CardRecord>::invoke);
  ASSERT_TRUE(result);
  EXPECT_GT(*result, 0);
  EXPECT_FALSE(insertedId.empty());
  EXPECT_TRUE(lib.lookupError(CommonSymbol::insert_card).empty());
}

TEST(CommonLibrary, ProcessLookupReportsAnUnknownName) {
  std::string error;
  // Whichever platform lookup is built, an unknown name gives null and a non-empty reason.
  EXPECT_EQ(processSymbolLookup()("no_such_storage_function", error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(CommonLibrary, HandlerExceptionsWaitUntilTheCallReturned) {
  testing::TempDatabase db;
  CommonLibrary lib(processSymbolLookup());
  NativeArgs args;
  // Three cards go in with no callback, so the list below has exactly three records.
  for (const char* text : {"a", "b", "c"}) {
    lib.call<CommonSymbol::insert_card>(*lib.database(), args.text(text), args.text("text/plain"),
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
  int calls = 0;
  ListCallback<CardRecord> throwing([&](std::span<const CardRecord> records, uint32_t total) {
    ++calls;
    EXPECT_EQ(records.size(), 3u);
    EXPECT_EQ(total, 3u);
    throw std::runtime_error("page handler failed");
  });
  // The library call still returns normally: invoke caught the exception and stored it instead of
  // letting it through the library's C frames.
  const auto result = lib.call<CommonSymbol::list_card>(
      *lib.database(), nullptr, 20u, 0u, throwing.context(), &ListCallback<CardRecord>::invoke);
  ASSERT_TRUE(result);
  EXPECT_GT(*result, 0);
  // One invocation only, and the stored exception surfaces solely through rethrow().
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(throwing.rethrow(), std::runtime_error);
}

}  // namespace
}  // namespace velmora::app
