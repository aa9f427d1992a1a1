// How white space in text is treated (inherited down the element tree).
#pragma once

namespace velmora::html {

enum class CssWhitespace { kNormal, kNowrap, kPre };

}  // namespace velmora::html
