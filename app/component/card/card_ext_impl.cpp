// CardExt lives here: page sources named *_ext.cpp are kept out of the page library.
#include "component/card/card_ext.h"

#include "ext/time_ext.h"
#include "fragment/card/library_ext.h"
#include "fragment/preview/content_ext.h"

namespace velmora::app {

// Passes the path to the launcher's `openPath` and does nothing with the outcome.
void LaunchExt::launchAsLocalPath(const UrlLauncher& launcher, std::string_view path) {
  launcher.openPath(path);
}

// Checks run in a fixed order and the first match wins, so a link card never reaches the
// source-address check, even when it has a source address.
void CardExt::launch(const CardModel& card, const UrlLauncher& launcher, CommonLibrary* library,
                     const std::optional<std::string>& cardDataPath) {
  // Addresses come from whatever program was copied from: only web ones are opened.
  if (CardFormat::holdsLink(card.format())) {
    launcher.launchWeb(card.content());
    return;
  }
  // An empty source address counts as none, and the check falls through to the later ones.
  if (card.sourceUrl() && !card.sourceUrl()->empty()) {
    launcher.launchWeb(*card.sourceUrl());
    return;
  }
  // Without a library binding, an HTML card falls through to the file and folder check.
  if (CardFormat::isHtml(card.format()) && library != nullptr) {
    LoadCardOptions options;
    options.cardDataPath = cardDataPath;
    options.maxContentLength = 0;
    // Runs once the card's bytes are loaded. It parses the HTML clipboard text, takes its header
    // map and opens the `SourceURL` value if there is one. Missing bytes or no such entry open
    // nothing.
    options.dataOnLoad = [&launcher](std::optional<ByteBuffer> bytes) {
      if (!bytes) return;
      const auto header = ContentExt::parseHtmlContent(bytes->bytes()).second;
      const auto source = header.find("SourceURL");
      if (source != header.end()) launcher.launchWeb(source->second);
    };
    // The model callback is left empty, because only the raw bytes in `dataOnLoad` are needed
    // here.
    CommonLibraryExt::loadCard(
        *library, card.id(), [](const CardModel&) {}, options);
    return;
  }
  if (card.type() == CardType::file || card.type() == CardType::dir) {
    LaunchExt::launchAsLocalPath(launcher, card.content());
  }
}

// A card that was never updated reports its age from its creation time.
std::string CardExt::timeText(const CardModel& card) {
  return TimeExt::timeText(card.updateTime().value_or(card.createTime()));
}

std::string CardExt::timeText(const CardModel& card, DateTime now) {
  return TimeExt::timeText(card.updateTime().value_or(card.createTime()), now);
}

}  // namespace velmora::app
