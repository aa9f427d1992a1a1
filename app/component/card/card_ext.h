#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "channel/url_launcher.h"
#include "ext/date_time.h"
#include "ffi/common_library.h"
#include "model/card_model.h"

namespace velmora::app {

// What a card points to, and its age, as the tiles and the card actions use them.
namespace CardExt {

// Opens what the card points to with the system's default handler and returns at once: its
// content for a link card, else its source address, else (given the storage binding) the
// "SourceURL" in the header of an HTML card's clipboard text, else the path of a file or folder
// card. Nothing else opens; a failed opening is ignored.
void launch(const CardModel& card, const UrlLauncher& launcher, CommonLibrary* library = nullptr,
            const std::optional<std::string>& cardDataPath = std::nullopt);

// How long ago the card changed (its update time, else its creation time).
std::string timeText(const CardModel& card);
std::string timeText(const CardModel& card, DateTime now);

}  // namespace CardExt

namespace LaunchExt {
// Opens a local file or folder with the system's default handler; failures are ignored.
void launchAsLocalPath(const UrlLauncher& launcher, std::string_view path);
}  // namespace LaunchExt

}  // namespace velmora::app
