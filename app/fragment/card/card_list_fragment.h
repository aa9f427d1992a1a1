#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "channel/event_stream.h"
#include "component/card/card_menu_item.h"
#include "component/card/display_card_controller.h"
#include "ext/input_key.h"
#include "fragment/card/card_action.h"
#include "fragment/card/card_list.h"
#include "fragment/card/card_list_controller.h"
#include "model/app_model.h"
#include "model/card_model.h"
#include "model/list_model.h"
#include "model/ordered_set.h"
#include "model/tag_model.h"
#include "ui/foundation/listenable.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

class CommonLibrary;
class WindowManager;

// The last tag change handed over by CardListController::changeCardTag.
struct PendingTagChange {
  std::vector<std::string> ids;
  std::optional<std::string> tagId;
};

// The panel's strip of cards: loads them page by page, keeps their source apps and tags beside
// them, follows the host's data-changed notices and carries out the card actions of its tiles.
// Needs a DataBridgeScope above it.
class CardListFragment : public ui::StatefulWidget {
 public:
  struct Args {
    std::optional<std::string> keyword;  // none while the search box is empty
    std::optional<OrderedSet> filters;   // the kinds chosen in the search input
    std::optional<std::string> tagId;    // none lists every card
    CardListController* controller = nullptr;
    // None while multi-select is off; else the selected card ids map to true.
    std::optional<std::map<std::string, bool>> selection;
    std::function<void(const CardModel&, bool)> onSelect;
    // The home page's routine that clears the chosen tags. The list leaves the chosen tag alone:
    // a capture made while a tag is listed only moves the strip back to its start.
    std::function<void()> onClearTag;
    // How each card is drawn; empty members draw the card tile (DisplayCard).
    CardTiles tile;
    ui::Key key;
  };
  explicit CardListFragment(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class CardListState : public ui::State<CardListFragment> {
 public:
  using Page = ListModel<CardModel>;
  using Apps = std::map<std::string, AppModel>;
  using CardTags = std::map<std::string, TagModel>;

  // Near the end by this much, the next page is asked for: twice as far as the strip builds its
  // tiles ahead, so a page comes in while its tiles are still out of reach and none of them is
  // built on the frame it arrives.
  static constexpr double kLoadAheadExtent = 2 * CardList::kBuildAheadExtent;
  static constexpr int64_t kPageSize = 20;
  // Cards loaded for a notice keep this much of their content.
  static constexpr int64_t kNoticeContentLength = 300;

  // Null while the first page is loading.
  const std::shared_ptr<const Page>& page() const { return page_; }
  const Apps& apps() const { return *apps_; }
  const CardTags& cardTags() const { return *cardTags_; }
  const std::optional<std::string>& renamingId() const { return renamingId_; }
  const std::optional<std::string>& cardDataPath() const { return cardDataPath_; }
  int64_t offset() const { return offset_; }

  // From CardListController.
  void setPendingRemovals(std::vector<std::string> ids);
  void setPendingTagChange(PendingTagChange change);
  void controllerGone(CardListController& controller);

  // The strip's callbacks.
  void onTileAction(const CardModel& card, CardMenuItem item);
  // Completes once the host's menu answered and the action was carried out.
  Pending<Done> onContextMenu(const CardModel& card, ui::Offset position);
  void onRename(const std::optional<std::pair<CardModel, std::optional<std::string>>>& edit);
  void onHotkey(const CardModel& card, const std::vector<InputKey>& keys);
  void onReorder(int from, int to);
  void setCardNotifyTime(const CardModel& card, bool remove = false);
  // A data-changed notice from the pasteboard channel.
  void onNotice(const std::string& notice);

  void init_state() override;
  void did_update_widget(const ui::Widget& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

 private:
  CommonLibrary& library();
  WindowManager windows();
  bool tagged() const { return widget().args.tagId.has_value(); }

  void attach(CardListController* controller);
  void detach();
  void onScroll();
  void restartLoading();
  void loadPage();
  // The source apps and tags of loaded cards.
  void loadDetails(const OrderedSet& appIds, const OrderedSet& cardIds);
  void fetchCardDataPath();
  void storePage(Page page);
  void storeApps(Apps apps);
  void storeCardTags(CardTags tags);

  void reloadTags();
  void reloadApps();
  void noticeTag(const std::string& id);
  void noticeApp(const std::string& id);
  // Answers whether the card went in at the head or was moved there.
  bool placeCard(const CardModel& card, int64_t listedIndex);
  void dropRemovals();
  void applyTagChange();
  // Every listed card with the id leaves the page and the library's order for this view.
  void dropListed(const std::string& id);
  // Stores `items`, the page without the cards that left the library's order.
  void dropFromPage(std::vector<CardModel> items);
  void insertBefore(const CardModel& anchor, const CardModel& created);
  void changeListed(const std::string& id, const std::function<CardModel(const CardModel&)>& f);
  void carryOut(const CardModel& card, const CardMenuResult& result);
  ui::WidgetPtr displayCard(const CardTileArgs& tile);

  std::shared_ptr<const Page> page_;
  std::shared_ptr<const Apps> apps_ = std::make_shared<const Apps>();
  std::shared_ptr<const CardTags> cardTags_ = std::make_shared<const CardTags>();
  int64_t offset_ = 0;
  std::optional<std::string> renamingId_;
  std::optional<std::string> cardDataPath_;
  std::vector<std::string> pendingRemovals_;
  PendingTagChange pendingTagChange_;

  // The registry of the shown tiles; goes with the list.
  DisplayCardController cardController_;
  CardListController* controller_ = nullptr;
  ui::Listenable::ListenerId scrollListener_ = 0;
  EventStream::Cancel noticeCancel_;
  // A page stored but not laid out yet: the strip's extent is still the old one.
  bool awaitingLayout_ = false;
  // Counts the pages that replaced the list; a page's details loaded later belong to one.
  int64_t detailsGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora::app
