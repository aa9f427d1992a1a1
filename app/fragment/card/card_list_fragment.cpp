/*
 * Lists cards from the library a page at a time in a horizontal strip, with a thin scroll bar
 * drawn under it and the mouse wheel turned into sideways scrolling. CardListState keeps three
 * shared, immutable snapshots (the page, the apps and the card-to-tag map); every change builds a
 * new copy and hands it to storePage, storeApps or storeCardTags, which rebuild only when
 * something differs. Changes come from scrolling near the end, pasteboard notices from the window
 * manager, the controller's removals and tag changes, and tile and context-menu actions, most of
 * which write to the library before the listed copy is changed. Asynchronous callbacks hold a weak
 * copy of alive_ and do nothing once dispose has run.
 */
#include "fragment/card/card_list_fragment.h"

#include <algorithm>
#include <any>
#include <set>

#include "component/card/display_card.h"
#include "ext/sort_order.h"
#include "fragment/card/library_ext.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/painting/canvas.h"
#include "ui/pickers/civil_date.h"
#include "ui/pickers/date_picker.h"
#include "ui/rendering/painting_context.h"
#include "ui/rendering/render_viewport.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {

namespace ext = CommonLibraryExt;

namespace {

constexpr double kScrollbarThickness = 6;
constexpr double kScrollbarRadius = 20;
// Kept clear at each end of the track, so the thumb never runs under the panel's corners.
constexpr double kScrollbarInset = 200;

// The strip's scroll bar along its bottom edge, in a track shortened at both ends.
class RenderListScrollbar : public ui::RenderScrollbar {
 public:
  void paint(ui::PaintingContext& context, ui::Offset offset) override {
    // The child is painted first, so the thumb lies over the tiles.
    RenderProxyBox::paint(context, offset);
    const ui::Rect thumb = listThumb();
    // An empty rect from listThumb (no metrics, nothing to scroll, or a track too short) draws
    // nothing.
    if (thumb.width() <= 0) return;
    ui::Paint p;
    p.color = ui::Color(color);
    const ui::Radius r{kScrollbarRadius, kScrollbarRadius};
    context.canvas().draw_rrect(ui::RRect{thumb.shift(offset), r, r, r, r}, p);
  }

  ui::Rect listThumb() const {
    if (!metrics) return {};
    const Metrics m = metrics();
    // Example: width 1000 leaves a 600 wide track; viewport 500 and max extent 1000 give a thumb
    // of 600 * 500 / 1500 = 200, and offset 500 puts it at 200 + 400 * 0.5 = 400.
    const double track = size().width - 2 * kScrollbarInset;
    if (m.max_extent <= 0 || m.viewport <= 0 || track <= 0) return {};
    // The thumb is never shorter than 18, or than the whole track if that is shorter.
    const double length =
        std::max(track * m.viewport / (m.max_extent + m.viewport), std::min(track, 18.0));
    const double at =
        kScrollbarInset + (track - length) * std::clamp(m.offset / m.max_extent, 0.0, 1.0);
    return ui::Rect::from_ltwh(at, size().height - thickness, length, thickness);
  }
};

class ListScrollbar : public ui::SingleChildRenderObjectWidget {
 public:
  ListScrollbar(ui::ScrollController* controller, ui::Color color, double offset,
                ui::WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)),
        controller(controller),
        color(color),
        offset(offset) {}
  ui::ScrollController* controller;
  ui::Color color;
  double offset;  // the position shown, so that a move repaints
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& c) const override {
    auto r = std::make_unique<RenderListScrollbar>();
    update_render_object(c, *r);
    return r;
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& box) const override {
    auto& r = static_cast<RenderListScrollbar&>(box);
    r.axis = ui::Axis::kHorizontal;
    r.thickness = kScrollbarThickness;
    r.color = color.argb;
    ui::ScrollController* c = controller;
    // The closure reads the controller at paint time, so the bar shows the current position; with
    // no attached scroll view it yields empty metrics and listThumb draws nothing.
    r.metrics = [c] {
      if (!c || !c->has_clients()) return ui::RenderScrollbar::Metrics{};
      return ui::RenderScrollbar::Metrics{c->offset(), c->max_scroll_extent(),
                                          c->viewport_dimension()};
    };
    // Repainted on every update, since the metrics closure alone would not tell the render object
    // that the offset moved.
    r.mark_needs_paint();
  }
};

// Redraws the bar whenever the strip moves, without building the strip again.
class ListScrollbarHost : public ui::StatefulWidget {
 public:
  ListScrollbarHost(ui::ScrollController* controller, ui::Color color, ui::WidgetPtr child)
      : controller(controller), color(color), child(std::move(child)) {}
  ui::ScrollController* controller;
  ui::Color color;
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class ListScrollbarHostState : public ui::State<ListScrollbarHost> {
 public:
  void init_state() override { listen(); }
  void did_update_widget(const ui::Widget& old) override {
    // The listener is moved only when the controller pointer itself changes.
    if (static_cast<const ListScrollbarHost&>(old).controller == widget().controller) return;
    unlisten(static_cast<const ListScrollbarHost&>(old).controller);
    listen();
  }
  void dispose() override { unlisten(widget().controller); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto* c = widget().controller;
    // A fresh bar with the current offset on each scroll notice; the strip child is passed through
    // as it is, so only the bar repaints.
    return std::make_shared<ListScrollbar>(widget().controller, widget().color, c ? c->offset() : 0,
                                           widget().child);
  }

 private:
  void listen() {
    if (auto* c = widget().controller) listener_ = c->add_listener([this] { set_state(); });
  }
  void unlisten(ui::ScrollController* c) {
    if (c && listener_) c->remove_listener(listener_);
    // Zero stands for no listener held.
    listener_ = 0;
  }
  ui::Listenable::ListenerId listener_ = 0;
};

std::unique_ptr<ui::StateBase> ListScrollbarHost::create_state() const {
  return std::make_unique<ListScrollbarHostState>();
}

}  // namespace

std::unique_ptr<ui::StateBase> CardListFragment::create_state() const {
  return std::make_unique<CardListState>();
}

// Both are looked up through the surrounding DataBridgeScope on each call, so they need the
// state's live context.
CommonLibrary& CardListState::library() {
  return DataBridgeScope::of(context()).defaultCommonLibrary();
}

WindowManager CardListState::windows() {
  return DataBridgeScope::of(context()).windowManager();
}

// ---- lifecycle ------------------------------------------------------------------------------

void CardListState::init_state() {
  // Registers with the controller and listens to its scrolling, which drives page loading in
  // onScroll.
  attach(widget().args.controller);
  // One subscription for the list's life; notices are only acted on while a page is listed.
  std::weak_ptr<bool> alive = alive_;
  noticeCancel_ = windows().listenPasteboard([this, alive](const std::string& notice) {
    if (!alive.expired()) onNotice(notice);
  });
  // The data path arrives later and rebuilds the list; loadPage starts at offset_ 0 and so
  // replaces the page.
  fetchCardDataPath();
  loadPage();
}

void CardListState::did_update_widget(const ui::Widget& old) {
  const auto& before = static_cast<const CardListFragment&>(old).args;
  const auto& now = widget().args;
  if (before.controller != now.controller) {
    detach();
    attach(now.controller);
  }
  if (before.tagId != now.tagId) {
    // Dropping the page, apps and tags keeps nothing of the old tag on screen; build shows an
    // empty box until the new first page arrives.
    page_.reset();
    apps_ = std::make_shared<const Apps>();
    cardTags_ = std::make_shared<const CardTags>();
    restartLoading();
    fetchCardDataPath();
    if (controller_) controller_->scrollHead();
  } else if (before.keyword != now.keyword || before.filters != now.filters) {
    // A new keyword or filter reloads from the start but keeps the apps and tags already known.
    restartLoading();
  }
}

void CardListState::dispose() {
  *alive_ = false;
  alive_ = std::make_shared<bool>(false);
  detach();
  if (noticeCancel_) noticeCancel_();
  noticeCancel_ = nullptr;
}

void CardListState::attach(CardListController* controller) {
  controller_ = controller;
  if (!controller_) return;
  controller_->addState(*this);
  scrollListener_ = controller_->add_listener([this] { onScroll(); });
}

void CardListState::detach() {
  if (!controller_) return;
  controller_->remove_listener(scrollListener_);
  controller_->removeState(*this);
  controller_ = nullptr;
}

void CardListState::controllerGone(CardListController& controller) {
  if (controller_ != &controller) return;
  // The controller has already cleared its registry, so only the scroll listener is removed here.
  controller_->remove_listener(scrollListener_);
  controller_ = nullptr;
}

// ---- loading --------------------------------------------------------------------------------

void CardListState::restartLoading() {
  // Offset 0 makes loadPage replace the page instead of appending to it.
  offset_ = 0;
  loadPage();
}

void CardListState::fetchCardDataPath() {
  std::weak_ptr<bool> alive = alive_;
  windows().getCardDataPath().then([this, alive](const std::optional<std::string>& path) {
    if (alive.expired() || !*alive.lock()) return;
    // An unchanged path causes no rebuild.
    if (cardDataPath_ == path) return;
    cardDataPath_ = path;
    set_state();
  });
}

void CardListState::loadPage() {
  const auto& args = widget().args;
  OrderedSet appIds;
  for (const auto& [id, app] : *apps_) appIds.insert(id);
  const int64_t at = offset_;
  // A page is replaced when loading from the start or when none is held; otherwise the new cards
  // are appended.
  const bool replaces = at < 1 || !page_;
  CommonLibrary& lib = library();
  // The returned set holds the loaded cards' ids, used below to load their tags.
  const OrderedSet loaded = ext::loadCardList(
      lib,
      [&](std::vector<CardModel> cards, int64_t total) {
        std::vector<CardModel> items;
        if (replaces) {
          items = std::move(cards);
        } else {
          // Appending copies the cards already listed and adds the new ones after them.
          items = page_->items();
          items.insert(items.end(), std::make_move_iterator(cards.begin()),
                       std::make_move_iterator(cards.end()));
        }
        // The page records the offset it was loaded at with size kPageSize, so onScroll asks next
        // for at + kPageSize: 0, then kPageSize, then 2 * kPageSize.
        storePage(Page(at, kPageSize, total, std::move(items)));
      },
      appIds, static_cast<uint32_t>(std::max<int64_t>(at, 0)), args.keyword, args.tagId,
      args.filters);
  if (replaces) {
    // Deferred loads scheduled by earlier appended pages compare this number and give up once it
    // changed.
    ++detailsGeneration_;  // what an earlier page still had to load is of no use now
    loadDetails(appIds, loaded);
    return;
  }
  // A page loaded ahead while scrolling: its tiles are still far out of view, so their apps and
  // tags are loaded after the frame that lays the page out, which then does only one query.
  ui::FrameScheduler* scheduler = context().owner() ? context().owner()->scheduler : nullptr;
  // Without a frame scheduler the details load at once.
  if (!scheduler) {
    loadDetails(appIds, loaded);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  const int64_t generation = detailsGeneration_;
  auto load = [this, alive, generation, appIds, loaded] {
    if (alive.expired() || !*alive.lock() || generation != detailsGeneration_) return;
    loadDetails(appIds, loaded);
  };
  // A zero timer started after the frame runs the load outside the frame callback itself.
  scheduler->add_post_frame_callback([scheduler, load] { scheduler->start_timer(0, false, load); });
}

void CardListState::loadDetails(const OrderedSet& appIds, const OrderedSet& cardIds) {
  CommonLibrary& lib = library();
  if (!appIds.empty()) {
    Apps apps = *apps_;
    // An app as it was keeps its model, so the tiles that show it are seen unchanged at once.
    ext::loadAppByIds(lib, appIds, [&](const AppModel& app) {
      auto it = apps.find(app.id());
      // Only apps that are new or differ are replaced, so equal maps make storeApps skip the
      // rebuild.
      if (it == apps.end() || !(it->second == app)) apps.insert_or_assign(app.id(), app);
    });
    storeApps(std::move(apps));
  }
  if (!cardIds.empty()) {
    CardTags tags = *cardTags_;
    // The card-to-tag map is filled in place for the loaded card ids.
    ext::loadTagByCard(lib, cardIds, tags);
    storeCardTags(std::move(tags));
  }
}

void CardListState::storePage(Page page) {
  page_ = std::make_shared<const Page>(std::move(page));
  // Cleared after the next frame, once the new page is laid out; until then onScroll loads no
  // further page.
  awaitingLayout_ = true;
  if (auto* owner = context().owner(); owner && owner->scheduler) {
    std::weak_ptr<bool> alive = alive_;
    owner->scheduler->add_post_frame_callback([this, alive] {
      if (!alive.expired() && *alive.lock()) awaitingLayout_ = false;
    });
  }
  set_state();
}

void CardListState::storeApps(Apps apps) {
  // Equal maps cause no rebuild; a new pointer tells the strip that something changed.
  if (apps == *apps_) return;
  apps_ = std::make_shared<const Apps>(std::move(apps));
  set_state();
}

void CardListState::storeCardTags(CardTags tags) {
  if (tags == *cardTags_) return;
  cardTags_ = std::make_shared<const CardTags>(std::move(tags));
  set_state();
}

void CardListState::onScroll() {
  if (!page_ || !controller_ || !controller_->has_clients()) return;
  const double position = controller_->offset();
  // Within kLoadAheadExtent of the end, the next page is asked for.
  if (position >= controller_->max_scroll_extent() - kLoadAheadExtent) {
    // Until the last page is laid out the extent is the old one; asking again now would load
    // page after page for one scroll.
    if (awaitingLayout_) return;
    const int64_t next = page_->offset() + page_->size();
    // count is the library's total, so nothing loads past the last card.
    if (next < page_->count()) {
      offset_ = next;
      loadPage();
    }
  } else if (position == 0 && static_cast<int64_t>(page_->items().size()) > kPageSize) {
    std::vector<CardModel> first(page_->items().begin(), page_->items().begin() + kPageSize);
    storePage(page_->copy({.items = std::move(first), .offset = 0, .size = kPageSize}));
  }
}

// ---- notices --------------------------------------------------------------------------------

void CardListState::onNotice(const std::string& notice) {
  // Notices before the first page has arrived are ignored.
  if (!page_) return;
  // The host sends the empty notice after it removed the untagged cards: reload, so that no
  // removed card stays listed.
  if (notice == "card" || notice.empty()) {
    offset_ = 0;
    loadPage();
    // The empty notice also jumps to the start without animation.
    if (notice.empty() && controller_) controller_->scrollHead(false);
    return;
  }
  if (notice == "tag") {
    reloadTags();
    return;
  }
  if (notice == "app") {
    reloadApps();
    return;
  }
  // The id is what comes before the first colon and the kind what follows the last one: "abc:tag"
  // gives id abc and kind tag, while a bare "abc" is taken as a card.
  const size_t colon = notice.find(':');
  const bool bare = colon == std::string::npos;
  const std::string id = notice.substr(0, colon);
  const std::string kind = bare ? std::string() : notice.substr(notice.rfind(':') + 1);
  if (kind == "tag") {
    noticeTag(id);
    return;
  }
  if (kind == "app") {
    noticeApp(id);
    return;
  }
  // Other kinds are ignored; a bare id or the kind card goes on below.
  if (kind != "card" && !kind.empty()) return;

  // Index of the card among the listed items, or -1 when it is not listed.
  int64_t listed = -1;
  for (size_t i = 0; i < page_->items().size(); ++i) {
    if (page_->items()[i].id() == id) {
      listed = static_cast<int64_t>(i);
      break;
    }
  }
  bool toHead = false;
  const auto& args = widget().args;
  const bool filtered =
      (args.keyword && !args.keyword->empty()) || (args.filters && !args.filters->empty());
  if (listed < 0 && !tagged() && filtered) {
    // Only the library knows whether a card it did not list matches the keyword and kinds:
    // the first page is asked for again and holds the card only when it does.
    offset_ = 0;
    loadPage();
  } else if (listed >= 0 || !tagged()) {
    std::optional<CardModel> loaded;
    const int32_t result =
        ext::loadCard(library(), id, [&](const CardModel& card) { loaded = card; },
                      {.maxContentLength = kNoticeContentLength});
    if (loaded) {
      toHead = placeCard(*loaded, listed);
    } else if (result == 0) {
      std::vector<CardModel> items;
      for (const CardModel& c : page_->items())
        if (c.id() != id) items.push_back(c);
      const int64_t removed = static_cast<int64_t>(page_->items().size() - items.size());
      if (removed > 0) {
        const int64_t left = static_cast<int64_t>(items.size());
        storePage(Page(0, left, page_->count() - removed, std::move(items)));
      }
    }
  }
  // A card placed at the head scrolls there with animation; a bare notice always jumps there
  // without one.
  if ((toHead || bare) && controller_) controller_->scrollHead(!bare);
}

void CardListState::reloadTags() {
  OrderedSet ids;
  for (const CardModel& c : page_->items()) ids.insert(c.id());
  // An empty page needs no query.
  if (ids.empty()) return;
  CardTags tags = *cardTags_;
  ext::loadTagByCard(library(), ids, tags);
  storeCardTags(std::move(tags));
}

void CardListState::reloadApps() {
  OrderedSet ids;
  for (const CardModel& c : page_->items())
    if (c.appId()) ids.insert(*c.appId());
  if (ids.empty()) return;
  Apps apps = *apps_;
  ext::loadAppByIds(library(), ids,
                    [&](const AppModel& app) { apps.insert_or_assign(app.id(), app); });
  storeApps(std::move(apps));
}

void CardListState::noticeTag(const std::string& id) {
  ext::loadTag(library(), id, [&](const TagModel& tag) {
    CardTags tags = *cardTags_;
    bool changed = false;
    // Every card whose tag has this id gets the new model, or loses the entry when the tag's
    // status is negative; the map is stored only if something changed.
    for (auto it = tags.begin(); it != tags.end();) {
      if (it->second.id() != id) {
        ++it;
      } else if (tag.status() < 0) {
        it = tags.erase(it);
        changed = true;
      } else {
        changed = changed || !(it->second == tag);
        it->second = tag;
        ++it;
      }
    }
    if (changed) storeCardTags(std::move(tags));
  });
}

void CardListState::noticeApp(const std::string& id) {
  Apps apps = *apps_;
  const int32_t result = ext::loadApp(library(), id, [&](const AppModel& app) {
    // A negative status drops the app; otherwise only an app already known is replaced, and an
    // unknown one is not added.
    if (app.status() < 0) {
      apps.erase(id);
    } else if (auto it = apps.find(id); it != apps.end()) {
      it->second = app;
    }
  });
  // A result of 0 also drops the app; storeApps skips the rebuild when nothing changed.
  if (result == 0) apps.erase(id);
  storeApps(std::move(apps));
}

bool CardListState::placeCard(const CardModel& card, int64_t listedIndex) {
  std::vector<CardModel> items = page_->items();
  if (tagged()) {
    // A tag's cards keep their order: the card changes where it stands or leaves.
    if (listedIndex < 0) return false;
    if (card.status() < 0) {
      items.erase(items.begin() + listedIndex);
      const int64_t left = static_cast<int64_t>(items.size());
      storePage(Page(0, left, page_->count() - 1, std::move(items)));
    } else {
      items[static_cast<size_t>(listedIndex)] = card;
      storePage(page_->copy({.items = std::move(items)}));
    }
    return false;
  }

  // Finds the last card before the card's own position whose sort is greater: with sorts 9, 7, 5
  // and a new card of sort 6, lastGreater is 1 and the card goes in at 2.
  int64_t lastGreater = -1;
  for (int64_t i = 0; i < static_cast<int64_t>(items.size()); ++i) {
    if (items[static_cast<size_t>(i)].id() == card.id()) break;
    if (items[static_cast<size_t>(i)].sort() > card.sort()) lastGreater = i;
  }
  const bool inserted = listedIndex < 0;
  bool moved = false;
  int64_t total = page_->count();
  // A card with negative status is removed if listed and ignored if not.
  if (card.status() < 0) {
    if (inserted) return false;
    items.erase(items.begin() + listedIndex);
    total -= 1;
  } else if (inserted) {
    items.insert(items.begin() + (lastGreater + 1), card);
    total += 1;
  } else if (listedIndex > 0) {
    const CardModel& listed = items[static_cast<size_t>(listedIndex)];
    const auto& now = card.updateTime();
    const auto& was = listed.updateTime();
    // A copy listed without an update time was never touched since its capture; the library
    // put the touched card at the head of the history, so it goes there here too.
    if (now && was && *now <= *was) {
      items[static_cast<size_t>(listedIndex)] = card;
      storePage(page_->copy({.items = std::move(items)}));
      return false;
    }
    items.erase(items.begin() + listedIndex);
    items.insert(items.begin(), card);
    moved = true;
  } else {
    // A card already at the head is replaced in place.
    items[0] = card;
  }
  if (inserted || moved) {
    // A page that grew by an insert or move is cut back to kPageSize cards.
    if (static_cast<int64_t>(items.size()) > kPageSize)
      items.erase(items.begin() + kPageSize, items.end());
    // The card's app is loaded only when not already known.
    if (card.appId() && !apps_->count(*card.appId())) {
      Apps apps = *apps_;
      ext::loadApp(library(), *card.appId(),
                   [&](const AppModel& app) { apps.insert_or_assign(app.id(), app); });
      storeApps(std::move(apps));
    }
  }
  const int64_t size = static_cast<int64_t>(items.size());
  // A shrunken total means the card was removed, so no tag is loaded for it.
  const bool dropped = total < page_->count();
  // Offset 0 with size equal to the items listed makes the next load start right after them.
  storePage(Page(0, size, total, std::move(items)));
  if (!dropped) {
    std::optional<TagModel> first;
    ext::loadCardTag(library(), card.id(), [&](std::vector<TagModel> tags) {
      // Only the card's first tag is kept for its tile.
      if (!tags.empty() && !first) first = tags.front();
    });
    if (first) {
      CardTags tags = *cardTags_;
      tags.insert_or_assign(card.id(), *first);
      storeCardTags(std::move(tags));
    }
  }
  return inserted || moved;
}

// ---- changes handed over by the controller --------------------------------------------------

void CardListState::setPendingRemovals(std::vector<std::string> ids) {
  pendingRemovals_ = std::move(ids);
  // When not mounted the ids stay stored and nothing is dropped now.
  if (mounted()) dropRemovals();
}

void CardListState::setPendingTagChange(PendingTagChange change) {
  pendingTagChange_ = std::move(change);
  if (mounted()) applyTagChange();
}

void CardListState::dropRemovals() {
  if (pendingRemovals_.empty()) return;
  // Pending ids are taken and cleared before the page check, so removals arriving before any page
  // are discarded.
  const std::set<std::string> gone(pendingRemovals_.begin(), pendingRemovals_.end());
  pendingRemovals_.clear();
  if (!page_) return;
  std::vector<CardModel> items;
  for (const CardModel& c : page_->items())
    if (!gone.count(c.id())) items.push_back(c);
  dropFromPage(std::move(items));
}

void CardListState::dropFromPage(std::vector<CardModel> items) {
  const int64_t removed = static_cast<int64_t>(page_->items().size() - items.size());
  if (removed <= 0) return;
  // The listed cards are the head of the library's order; with some of them gone from it, the
  // next page starts right after the ones still listed, or a card would be skipped.
  const int64_t left = static_cast<int64_t>(items.size());
  // Example: total 100, 50 listed, 3 removed gives Page(0, 47, 97); the max keeps the total no
  // lower than the cards still listed.
  storePage(Page(0, left, std::max<int64_t>(page_->count() - removed, left), std::move(items)));
}

void CardListState::applyTagChange() {
  if (pendingTagChange_.ids.empty()) return;
  // The change is taken and cleared first, so a repeated call finds nothing to do.
  const std::vector<std::string> ids = std::move(pendingTagChange_.ids);
  const std::optional<std::string> tagId = pendingTagChange_.tagId;
  pendingTagChange_ = {};
  CardTags tags = *cardTags_;
  std::optional<TagModel> tag;
  if (tagId) {
    // A tag already shown on another card is reused before the library is asked.
    for (const auto& [card, t] : tags) {
      if (t.id() == *tagId) {
        tag = t;
        break;
      }
    }
    if (!tag) ext::loadTag(library(), *tagId, [&](const TagModel& t) { tag = t; });
  }
  // No tag id, or a tag that could not be found, takes the cards' tag entries away.
  if (!tag) {
    for (const std::string& id : ids) tags.erase(id);
  } else {
    const auto& shown = widget().args.tagId;
    // In a view of another tag that is not this tag's parent, the cards leave the list instead of
    // being tagged.
    if (shown && tag->id() != *shown && tag->parentId() != shown) {
      pendingRemovals_ = ids;
      dropRemovals();
    } else {
      for (const std::string& id : ids) tags.insert_or_assign(id, *tag);
    }
  }
  storeCardTags(std::move(tags));
}

// ---- reordering -----------------------------------------------------------------------------

void CardListState::onReorder(int from, int to) {
  if (!page_ || !tagged()) return;
  std::vector<CardModel> items = page_->items();
  const int n = static_cast<int>(items.size());
  // to is an insertion position in the list before the move, from 0 to n; moving an item onto
  // itself changes nothing.
  if (from < 0 || from >= n || to < 0 || to > n || from == to) return;
  const int low = std::min(from, to);
  // The sort of the first affected card, read before the move, is where renumber starts the range.
  const int64_t first = items[static_cast<size_t>(low)].sort();
  CardModel moving = items[static_cast<size_t>(from)];
  items.erase(items.begin() + from);
  // Example with five cards: from 1 to 4 removes card 1 and puts it at index 3, so the cards from
  // low 1 to high 3 are renumbered.
  items.insert(items.begin() + (from < to ? to - 1 : to), std::move(moving));
  const int high = from < to ? to - 1 : from;
  std::vector<int64_t> values;
  for (const CardModel& c : items) values.push_back(c.sort());
  std::vector<std::pair<std::string, int32_t>> sorts;
  for (const SortChange& change :
       renumber(values, static_cast<size_t>(low), static_cast<size_t>(high), first)) {
    CardModel& c = items[change.index];
    c = c.copy({.sort = change.sort});
    sorts.emplace_back(c.id(), change.sort);
  }
  // The new order is shown before the library is told.
  storePage(page_->copy({.items = std::move(items)}));
  ext::sortCard(library(), sorts, widget().args.tagId);
}

// ---- card actions ---------------------------------------------------------------------------

void CardListState::dropListed(const std::string& id) {
  if (!page_) return;
  std::vector<CardModel> items;
  for (const CardModel& c : page_->items())
    if (c.id() != id) items.push_back(c);
  dropFromPage(std::move(items));
}

void CardListState::changeListed(const std::string& id,
                                 const std::function<CardModel(const CardModel&)>& f) {
  if (!page_) return;
  std::vector<CardModel> items = page_->items();
  bool changed = false;
  for (CardModel& c : items) {
    if (c.id() != id) continue;
    // Every listed copy with this id is changed; the page is stored only if one matched.
    c = f(c);
    changed = true;
  }
  if (changed) storePage(page_->copy({.items = std::move(items)}));
}

void CardListState::insertBefore(const CardModel& anchor, const CardModel& created) {
  // The creation callback can come after the list is gone or before a page exists; the anchor must
  // still be listed.
  if (!mounted() || !page_) return;
  std::vector<CardModel> items = page_->items();
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const CardModel& c) { return c.id() == anchor.id(); });
  if (it == items.end()) return;
  items.insert(it, created);
  const int64_t size = static_cast<int64_t>(items.size());
  storePage(Page(0, size, page_->count() + 1, std::move(items)));
  // The new card takes the anchor's tag, if it has one.
  if (auto tag = cardTags_->find(anchor.id()); tag != cardTags_->end()) {
    CardTags tags = *cardTags_;
    tags.insert_or_assign(created.id(), tag->second);
    storeCardTags(std::move(tags));
  }
}

void CardListState::onTileAction(const CardModel& card, CardMenuItem item) {
  if (item == CardMenuItem::rename) {
    // The strip passes this id on as renamingId, which puts that card's title into editing.
    renamingId_ = card.id();
    set_state();
    return;
  }
  if (item == CardMenuItem::hotkey) {
    // A tile provider's own way of recording a hotkey is preferred over the built-in card
    // controller.
    if (widget().args.tile.enableInputHotkey) {
      widget().args.tile.enableInputHotkey(card.id());
    } else {
      cardController_.enableInputHotkey(card.id());
    }
    return;
  }
  const UrlLauncher launcher = DataBridgeScope::of(context()).urlLauncher();
  // The result is the id of a card to take off the list, if the action removed one.
  const auto removed = applyCardAction(windows(), card, item, cardDataPath_, &context(), library(),
                                       std::nullopt, {}, &launcher);
  // Setting an alarm opens the date picker; cleaning it clears the stored time.
  if (item == CardMenuItem::setAlarm) setCardNotifyTime(card);
  if (item == CardMenuItem::cleanAlarm) setCardNotifyTime(card, true);
  if (removed) dropListed(*removed);
}

Pending<Done> CardListState::onContextMenu(const CardModel& card, ui::Offset position) {
  std::weak_ptr<bool> alive = alive_;
  return openCardContext(windows(), card, context(), position)
      .map([this, alive, card](const std::optional<CardMenuResult>& result) {
        // Only a chosen item, while the list is alive, is carried out.
        if (result && !alive.expired() && *alive.lock()) carryOut(card, *result);
        return Done{};
      });
}

void CardListState::carryOut(const CardModel& card, const CardMenuResult& result) {
  switch (result.item) {
    case CardMenuItem::rename:
    case CardMenuItem::hotkey:
      onTileAction(card, result.item);
      return;
    case CardMenuItem::edit:
      windows().openCardEditWindow(card.id());
      return;
    default:
      break;
  }
  std::optional<TagModel> tag;
  if (auto it = cardTags_->find(card.id()); it != cardTags_->end()) tag = it->second;
  std::weak_ptr<bool> alive = alive_;
  const UrlLauncher launcher = DataBridgeScope::of(context()).urlLauncher();
  // The card's current tag id goes along, and any card created by the action is inserted before
  // this one.
  std::optional<std::string> drop = applyCardAction(
      windows(), card, result.item, cardDataPath_, mounted() ? &context() : nullptr, library(),
      tag ? std::optional<std::string>(tag->id()) : std::nullopt,
      [this, alive, card](const CardModel& created) {
        if (!alive.expired() && *alive.lock()) insertBefore(card, created);
      },
      &launcher);
  if (result.item == CardMenuItem::setTag) {
    const std::optional<std::string>& to = result.tagId;
    // A refused tag change returns before the list changes.
    if (!ext::setCardTag(library(), card.id(), to)) return;
    CardTags tags = *cardTags_;
    tags.erase(card.id());
    if (to) {
      std::optional<TagModel> found;
      for (const auto& [id, t] : tags) {
        if (t.id() == *to) {
          found = t;
          break;
        }
      }
      if (!found) ext::loadTag(library(), *to, [&](const TagModel& t) { found = t; });
      if (found) {
        const auto& shown = widget().args.tagId;
        // Outside the untagged list, a new tag that is neither the shown tag nor its child takes
        // the card off the list.
        if (!shown || found->id() == *shown || found->parentId() == shown) {
          tags.insert_or_assign(card.id(), *found);
        } else {
          drop = card.id();
        }
      }
    }
    storeCardTags(std::move(tags));
  } else if (result.item == CardMenuItem::copyWithTag && result.tagId) {
    ext::copyCardWithTag(library(), card.id(), *result.tagId);
  } else if (result.item == CardMenuItem::setAlarm) {
    setCardNotifyTime(card);
  } else if (result.item == CardMenuItem::cleanAlarm) {
    setCardNotifyTime(card, true);
  }
  if (drop) dropListed(*drop);
}

void CardListState::onRename(
    const std::optional<std::pair<CardModel, std::optional<std::string>>>& edit) {
  // Editing ends in every case; none cancels without writing anything.
  renamingId_.reset();
  set_state();
  if (!edit) return;
  const CardModel& card = edit->first;
  const std::optional<std::string>& text = edit->second;
  // A title the library refused is not shown: the tile keeps what is stored.
  if (!ext::updateCardDescription(library(), card.id(), text,
                                  card.status() == 127 ? std::optional<int64_t>(0) : std::nullopt))
    return;
  // Only the description is replaced; the other fields are kept from the listed copy.
  changeListed(card.id(), [&](const CardModel& c) {
    CardFields f = c.fields();
    f.description = text;
    return CardModel(std::move(f));
  });
}

void CardListState::onHotkey(const CardModel& card, const std::vector<InputKey>& keys) {
  if (!ext::setCardHotkey(library(), card.id(), keys)) return;
  // The window manager reloads the hotkey after the library accepted it.
  changeListed(card.id(), [&](const CardModel& c) { return c.copy({.hotkey = keys}); });
  windows().reloadCardHotkey(card.id());
}

void CardListState::setCardNotifyTime(const CardModel& card, bool remove) {
  if (remove) {
    if (!ext::removeCardNotifyTime(library(), card.id())) return;
    changeListed(card.id(), [](const CardModel& c) {
      CardFields f = c.fields();
      f.notifyTime.reset();
      return CardModel(std::move(f));
    });
    return;
  }
  std::optional<ui::CivilDate> initial;
  // An existing notify time opens the picker on that local date.
  if (card.notifyTime()) {
    const LocalFields l = toLocalFields(*card.notifyTime());
    initial = ui::CivilDate{l.year, l.month, l.day};
  }
  std::weak_ptr<bool> alive = alive_;
  const std::string id = card.id();
  ui::show_date_picker(context(), {.initial_date = initial,
                                   .first_date = {ext::kFirstTargetYear, 1, 1},
                                   .last_date = {ext::kLastTargetYear, 12, 31},
                                   .locale = "zh"})
      ->then([this, alive, id](const std::any& picked) {
        const auto* date = std::any_cast<ui::CivilDate>(&picked);
        // A result that is no date, such as a dismissed picker, or a disposed list, changes
        // nothing.
        if (!date || alive.expired() || !*alive.lock()) return;
        const DateTime at = fromLocalFields(date->year, date->month, date->day);
        // The listed copy is changed only after the library stored the time.
        if (!ext::setCardNotifyTime(library(), id, at)) return;
        changeListed(id, [&](const CardModel& c) {
          CardFields f = c.fields();
          f.notifyTime = at;
          return CardModel(std::move(f));
        });
      });
}

// ---- view -----------------------------------------------------------------------------------

ui::WidgetPtr CardListState::displayCard(const CardTileArgs& t) {
  // The callbacks are copied so the wrapping lambdas own them and adapt the tile's argument types
  // to what DisplayCard takes.
  auto onSelect = t.onSelect;
  auto onHotkey = t.onHotkey;
  return ui::make<DisplayCard>({
      .onAction = t.onAction,
      .card = t.card,
      .app = t.app ? std::optional<AppModel>(*t.app) : std::nullopt,
      .tag = t.tag ? std::optional<TagModel>(*t.tag) : std::nullopt,
      .keyword = t.keyword,
      .cardDataPath = t.cardDataPath,
      .reorderKey = t.reorderKey,
      .index = t.index,
      .onContextMenu = t.onContextMenu,
      .onRename = t.onRename,
      .onHotkey = onHotkey ? std::function<void(std::vector<InputKey>)>(
                                 [onHotkey](std::vector<InputKey> keys) { onHotkey(keys); })
                           : nullptr,
      .onSelect =
          onSelect ? std::function<void(bool)>([onSelect](bool v) { onSelect(v); }) : nullptr,
      .onRequestFocus = t.onRequestFocus,
      // The drag image joins no registry.
      .controller = t.onAction ? &cardController_ : nullptr,
      .selected = t.selected,
      .renaming = t.renaming,
      .focusLabel = std::to_string(t.index) + ": " + t.card.id(),
  });
}

ui::WidgetPtr CardListState::build(ui::BuildContext& context) {
  const auto& args = widget().args;
  // A loaded but empty page shows the no-content text a little above center; without localizations
  // the text is empty.
  if (page_ && page_->items().empty()) {
    const AppLocalizations* texts = AppLocalizations::of(context);
    return ui::make<ui::Align>(
        {.alignment = ui::Alignment(0, -0.2),
         .child = ui::text(texts ? std::string(texts->noContent) : std::string())});
  }
  ui::WidgetPtr strip;
  if (!page_) {
    // Before the first page arrives an empty box stands in, still inside the scroll bar and wheel
    // listener.
    strip = ui::make<ui::SizedBox>({});
  } else {
    strip = ui::make<CardList>({
        .page = page_,
        .apps = apps_,
        .cardTags = cardTags_,
        .selection = args.selection,
        .keyword = args.keyword,
        .controller = controller_,
        .onAction = [this](const CardModel& c, CardMenuItem i) { onTileAction(c, i); },
        .onContextMenu = [this](const CardModel& c, ui::Offset p) { onContextMenu(c, p); },
        .tile = args.tile.build ? args.tile.build : CardTileBuilder([this](const CardTileArgs& t) {
          return displayCard(t);
        }),
        .onReorder = [this](int from, int to) { onReorder(from, to); },
        .cardDataPath = cardDataPath_,
        .renamingId = renamingId_,
        .untagged = !args.tagId || args.tagId->empty(),
        .onRename = [this](const auto& edit) { onRename(edit); },
        .onHotkey = [this](const CardModel& c, const std::vector<InputKey>& k) { onHotkey(c, k); },
        .onSelect =
            [this](const CardModel& c, bool v) {
              // A selection change is forwarded only when the parent gave a handler.
              if (widget().args.onSelect) widget().args.onSelect(c, v);
            },
    });
  }
  CardListController* controller = controller_;
  // The built-in scroll bars are turned off; ListScrollbarHost draws the strip's own.
  strip = ui::make<ui::ScrollConfiguration>(
      {.behavior = {.scrollbars = false}, .child = std::move(strip)});
  strip = std::make_shared<ListScrollbarHost>(controller, ui::Theme::of(context).hint_color,
                                              std::move(strip));
  // The wheel turns the strip: a vertical turn moves it sideways by as much.
  return ui::make<ui::Listener>(
      {.on_event =
           [controller](const ui::PointerEvent& e, ui::Offset) {
             // Only scroll events with a vertical delta count: a dy of 120 moves the strip 120
             // further along.
             if (e.phase != ui::PointerPhase::kScroll || e.scroll_delta.dy == 0) return;
             if (controller && controller->has_clients())
               controller->jump_to(controller->offset() + e.scroll_delta.dy);
           },
       .child = std::move(strip)});
}

}  // namespace velmora::app
