#pragma once

namespace velmora::app {

// The product's pages on the web, opened from the panel's menu and the about page.
inline constexpr const char* kProductSiteUrl = "https://velmora.qorbix.org";
inline constexpr const char* kManualPageUrl = "https://velmora.qorbix.org/guide";
inline constexpr const char* kFeedbackTopicUrl = "https://velmora.qorbix.org/forum/t/feedback";

}  // namespace velmora::app
