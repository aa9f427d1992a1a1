/*
 * Covers the smaller models: format rules in CardTypes and CardFormat, TagModel reading and
 * copying, AppModel icon copying, ListModel page copies, and AppVersionInfo parsing from JSON
 * text. Each test checks fixed inputs against expected outputs, so these expectations are the
 * rules the models must keep.
 */
#include <gtest/gtest.h>

#include "model/app_model.h"
#include "model/app_version_info.h"
#include "model/card_type.h"
#include "model/list_model.h"
#include "model/tag_model.h"

namespace velmora::app {
namespace {

TEST(CardType, PrefixesAndFormatRules) {
  EXPECT_EQ(CardTypes::fromFormat("image/png"), CardType::image);
  EXPECT_EQ(CardTypes::fromFormat("application/x-thing"), CardType::application);
  EXPECT_EQ(CardTypes::fromFormat("file/pdf"), CardType::file);
  EXPECT_EQ(CardTypes::fromFormat("Text/plain"), CardType::other);  // compared with case
  // contentFormat is expected to return what follows the slash, empty when nothing does, and the
  // whole text when there is no slash.
  EXPECT_EQ(CardFormat::contentFormat("image/png"), "png");
  EXPECT_EQ(CardFormat::contentFormat("dir/"), "");
  EXPECT_EQ(CardFormat::contentFormat("plain"), "plain");
  // These three checks are expected to ignore case, unlike fromFormat above.
  EXPECT_TRUE(CardFormat::holdsLink("text/URI"));
  EXPECT_TRUE(CardFormat::isHtml("TEXT/HTML"));
  EXPECT_TRUE(CardFormat::isEditable("Text/plain"));
  EXPECT_FALSE(CardFormat::isEditable("image/png"));
}

TEST(TagModel, FromRecordAndCopy) {
  TagRecord r{};
  r.id = "3";
  r.name = "Work";
  r.parent_id = "1";
  r.color = 0xFF00FF00;
  r.sort = 4;
  r.status = 127;
  r.create_time = "2026-01-02T03:04:05.000Z";
  const TagModel tag = TagModel::fromRecord(r);
  EXPECT_EQ(tag.id(), "3");
  EXPECT_EQ(tag.name(), "Work");
  EXPECT_EQ(tag.parentId(), "1");
  EXPECT_EQ(tag.color().argb, 0xFF00FF00u);
  EXPECT_EQ(tag.status(), 127);
  EXPECT_EQ(tag.updateTime(), std::nullopt);
  const TagModel changed = tag.copy({.color = ArgbColor{}, .name = "Home"});
  EXPECT_EQ(changed.name(), "Home");
  // ArgbColor{} is expected to store 0, replacing the old green, while sort 4 carries over from
  // the original.
  EXPECT_EQ(changed.color().storedValue(), 0u);
  EXPECT_EQ(changed.sort(), 4);
  EXPECT_EQ(ArgbColor{0x00123456}.storedValue(), 0u);  // fully transparent means no colour
}

TEST(AppModel, IconIsACopyDrawnAt200) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
  RawData icon{png.data(), 4, 4};
  AppRecord r{};
  r.id = "9";
  r.icon = &icon;
  r.status = -1;
  const AppModel app = AppModel::fromRecord(r);
  png[0] = 0;  // the model owns its bytes
  ASSERT_TRUE(app.icon());
  EXPECT_EQ(app.icon()->bytes.vector(), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
  // The icon is expected to get a fixed 200 by 200 size whatever its bytes hold.
  EXPECT_EQ(app.icon()->width, 200);
  EXPECT_EQ(app.icon()->height, 200);
  EXPECT_EQ(app.status(), -1);
  // A null icon pointer is expected to give no icon at all.
  r.icon = nullptr;
  EXPECT_EQ(AppModel::fromRecord(r).icon(), std::nullopt);
}

TEST(ListModel, CopyAndEmpty) {
  const ListModel<int> page(20, 20, 57, {1, 2});
  // copy is expected to replace only items and offset, keeping the size 20 and the total count 57.
  const auto next = page.copy({.items = std::vector<int>{3}, .offset = 40});
  EXPECT_EQ(next.offset(), 40);
  EXPECT_EQ(next.size(), 20);
  EXPECT_EQ(next.count(), 57);
  EXPECT_EQ(next.items(), std::vector<int>{3});
  EXPECT_EQ(ListModel<int>::empty(), ListModel<int>());
  EXPECT_TRUE(ListModel<int>::empty().items().empty());
}

TEST(AppVersionInfo, ReadsOnlyWellTypedObjects) {
  const auto ok =
      AppVersionInfo::fromJsonText(R"({"id":"u1","code":3,"name":"2.0","description":"fixes"})");
  ASSERT_TRUE(std::holds_alternative<AppVersionInfo>(ok));
  EXPECT_EQ(std::get<AppVersionInfo>(ok), (AppVersionInfo{"2.0", "fixes"}));
  // The refused inputs cover empty text, a non-object, invalid JSON, a missing id, a code given as
  // text or as a fraction, and other keys present with a wrong type or null.
  for (const char* bad :
       {"", "[1]", "not json", R"({"code":3})", R"({"id":"u1","code":"3"})",
        R"({"id":"u1","code":3.5})", R"({"id":"u1","code":3,"name":1})",
        R"({"id":"u1","code":3,"modifyTime":false})", R"({"id":"u1","code":3,"title":null})",
        R"({"id":"u1","code":3,"name":null,"description":"fixes"})"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(AppVersionInfo::fromJsonText(bad))) << bad;
  }
}

}  // namespace
}  // namespace velmora::app
