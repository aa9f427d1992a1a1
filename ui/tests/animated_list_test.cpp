/*
 * Tests AnimatedList through ListPage, a list of 20 px rows whose item builder reads the
 * test-owned names vector. Each test edits names first and then tells the list with insert_item or
 * remove_item, because rebuilt rows look up their text by index. The tests check painted row tops
 * while sizes animate and after they settle.
 */
#include "ui/widgets/animated_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_ui.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// A list of 20 px rows named by `names`, which the test changes beside the list's own calls.
struct ListPage {
  TestUi t;
  GlobalKey key;
  std::vector<std::string> names;
  ScrollController scroll;

  explicit ListPage(std::vector<std::string> initial) : names(std::move(initial)) {
    t.pump(make<AnimatedList>({.item_builder =
                                   [this](BuildContext&, int index, const AnimationController&) {
                                     // names.at throws when the index runs past names, so names
                                     // must already hold every row the list has been told about.
                                     return make<SizedBox>(
                                         {.height = 20, .child = text(names.at(index))});
                                   },
                               .initial_item_count = static_cast<int>(names.size()),
                               .controller = &scroll,
                               .key = key}));
  }
  AnimatedListState& list() { return *AnimatedList::of(key); }
  // The height each painted row takes, in paint order.
  std::vector<std::pair<std::string, double>> rows() {
    // Pairs each paragraph's text with the top edge of its rectangle.
    std::vector<std::pair<std::string, double>> out;
    for (const auto& c : t.platform.commands_of("paragraph")) out.push_back({c.text, c.rect.top});
    return out;
  }
  void run(std::int64_t us) {
    // One frame per 16 000 µs step, rounding up, so run(80'000) calls frame five times.
    for (std::int64_t done = 0; done < us; done += 16000) t.frame();
  }
};

TEST(AnimatedList, InsertedRowsGrowInAndPushTheRestDown) {
  ListPage p({"a", "c"});
  EXPECT_EQ(p.rows(), (std::vector<std::pair<std::string, double>>{{"a", 0}, {"c", 20}}));
  p.names.insert(p.names.begin() + 1, "b");
  p.list().insert_item(1, 160'000);
  EXPECT_EQ(p.list().item_count(), 3);
  p.run(80'000);
  // Halfway through the 160 000 µs insert, row b is only partly grown, so c sits between 20 and
  // 40.
  const double halfway = p.rows().at(2).second;
  EXPECT_GT(halfway, 20);
  EXPECT_LT(halfway, 40);
  p.run(200'000);
  EXPECT_EQ(p.rows(),
            (std::vector<std::pair<std::string, double>>{{"a", 0}, {"b", 20}, {"c", 40}}));
  // A key attached to no list finds no state.
  EXPECT_EQ(AnimatedList::of(GlobalKey()), nullptr);
}

TEST(AnimatedList, RemovedRowsShowTheirRemovalBuilderWhileTheyShrink) {
  ListPage p({"a", "b", "c"});
  p.names.erase(p.names.begin() + 1);
  p.list().remove_item(1, [](BuildContext&, const AnimationController&) {
    return make<SizedBox>({.height = 20, .child = text("leaving")});
  });
  EXPECT_EQ(p.list().item_count(), 2) << "indices skip a leaving row at once";
  p.t.frame();
  ASSERT_EQ(p.rows().size(), 3u);
  EXPECT_EQ(p.rows().at(1).first, "leaving");
  p.list().remove_item(5, nullptr);  // no such row
  p.run(400'000);
  EXPECT_EQ(p.rows(), (std::vector<std::pair<std::string, double>>{{"a", 0}, {"c", 20}}));

  p.names.push_back("d");
  // An index past the end appends the row. With a zero duration, d reaches full height under a and
  // c, at top 40, within two frames.
  p.list().insert_item(99, 0);  // past the end: appended
  p.run(32'000);
  EXPECT_EQ(p.rows().back(), (std::pair<std::string, double>{"d", 40}));
}

}  // namespace
}  // namespace velmora::ui
