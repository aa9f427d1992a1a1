// The element names every document repeats: HTML's elements and the common foreign ones. The
// tokenizer finds a tag's name here once, and the tree builder and the nodes then work with its
// index instead of comparing strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::html {

// X(enumerator, text); SVG names are listed in their adjusted (mixed case) spelling.
#define VELMORA_HTML_KNOWN_NAMES(X)    \
  X(kA, "a")                           \
  X(kAbbr, "abbr")                     \
  X(kAddress, "address")               \
  X(kAnnotationXml, "annotation-xml")  \
  X(kApplet, "applet")                 \
  X(kArea, "area")                     \
  X(kArticle, "article")               \
  X(kAside, "aside")                   \
  X(kAudio, "audio")                   \
  X(kB, "b")                           \
  X(kBase, "base")                     \
  X(kBasefont, "basefont")             \
  X(kBdi, "bdi")                       \
  X(kBdo, "bdo")                       \
  X(kBgsound, "bgsound")               \
  X(kBig, "big")                       \
  X(kBlink, "blink")                   \
  X(kBlockquote, "blockquote")         \
  X(kBody, "body")                     \
  X(kBr, "br")                         \
  X(kButton, "button")                 \
  X(kCanvas, "canvas")                 \
  X(kCaption, "caption")               \
  X(kCenter, "center")                 \
  X(kCircle, "circle")                 \
  X(kCite, "cite")                     \
  X(kClipPath, "clipPath")             \
  X(kCode, "code")                     \
  X(kCol, "col")                       \
  X(kColgroup, "colgroup")             \
  X(kData, "data")                     \
  X(kDatalist, "datalist")             \
  X(kDd, "dd")                         \
  X(kDefs, "defs")                     \
  X(kDel, "del")                       \
  X(kDesc, "desc")                     \
  X(kDetails, "details")               \
  X(kDfn, "dfn")                       \
  X(kDialog, "dialog")                 \
  X(kDir, "dir")                       \
  X(kDiv, "div")                       \
  X(kDl, "dl")                         \
  X(kDt, "dt")                         \
  X(kEllipse, "ellipse")               \
  X(kEm, "em")                         \
  X(kEmbed, "embed")                   \
  X(kFieldset, "fieldset")             \
  X(kFigcaption, "figcaption")         \
  X(kFigure, "figure")                 \
  X(kFont, "font")                     \
  X(kFooter, "footer")                 \
  X(kForeignObject, "foreignObject")   \
  X(kForm, "form")                     \
  X(kFrame, "frame")                   \
  X(kFrameset, "frameset")             \
  X(kG, "g")                           \
  X(kH1, "h1")                         \
  X(kH2, "h2")                         \
  X(kH3, "h3")                         \
  X(kH4, "h4")                         \
  X(kH5, "h5")                         \
  X(kH6, "h6")                         \
  X(kHead, "head")                     \
  X(kHeader, "header")                 \
  X(kHgroup, "hgroup")                 \
  X(kHr, "hr")                         \
  X(kHtml, "html")                     \
  X(kI, "i")                           \
  X(kIframe, "iframe")                 \
  X(kImage, "image")                   \
  X(kImg, "img")                       \
  X(kInput, "input")                   \
  X(kIns, "ins")                       \
  X(kKbd, "kbd")                       \
  X(kKeygen, "keygen")                 \
  X(kLabel, "label")                   \
  X(kLegend, "legend")                 \
  X(kLi, "li")                         \
  X(kLine, "line")                     \
  X(kLinearGradient, "linearGradient") \
  X(kLink, "link")                     \
  X(kListing, "listing")               \
  X(kMain, "main")                     \
  X(kMalignmark, "malignmark")         \
  X(kMap, "map")                       \
  X(kMark, "mark")                     \
  X(kMarquee, "marquee")               \
  X(kMath, "math")                     \
  X(kMenu, "menu")                     \
  X(kMeta, "meta")                     \
  X(kMeter, "meter")                   \
  X(kMglyph, "mglyph")                 \
  X(kMi, "mi")                         \
  X(kMn, "mn")                         \
  X(kMo, "mo")                         \
  X(kMs, "ms")                         \
  X(kMtext, "mtext")                   \
  X(kNav, "nav")                       \
  X(kNobr, "nobr")                     \
  X(kNoembed, "noembed")               \
  X(kNoframes, "noframes")             \
  X(kNoscript, "noscript")             \
  X(kObject, "object")                 \
  X(kOl, "ol")                         \
  X(kOptgroup, "optgroup")             \
  X(kOption, "option")                 \
  X(kOutput, "output")                 \
  X(kP, "p")                           \
  X(kParam, "param")                   \
  X(kPath, "path")                     \
  X(kPicture, "picture")               \
  X(kPlaintext, "plaintext")           \
  X(kPolygon, "polygon")               \
  X(kPolyline, "polyline")             \
  X(kPre, "pre")                       \
  X(kProgress, "progress")             \
  X(kQ, "q")                           \
  X(kRadialGradient, "radialGradient") \
  X(kRb, "rb")                         \
  X(kRect, "rect")                     \
  X(kRp, "rp")                         \
  X(kRt, "rt")                         \
  X(kRtc, "rtc")                       \
  X(kRuby, "ruby")                     \
  X(kS, "s")                           \
  X(kSamp, "samp")                     \
  X(kScript, "script")                 \
  X(kSearch, "search")                 \
  X(kSection, "section")               \
  X(kSelect, "select")                 \
  X(kSlot, "slot")                     \
  X(kSmall, "small")                   \
  X(kSource, "source")                 \
  X(kSpan, "span")                     \
  X(kStop, "stop")                     \
  X(kStrike, "strike")                 \
  X(kStrong, "strong")                 \
  X(kStyle, "style")                   \
  X(kSub, "sub")                       \
  X(kSummary, "summary")               \
  X(kSup, "sup")                       \
  X(kSvg, "svg")                       \
  X(kSymbol, "symbol")                 \
  X(kTable, "table")                   \
  X(kTbody, "tbody")                   \
  X(kTd, "td")                         \
  X(kTemplate, "template")             \
  X(kText, "text")                     \
  X(kTextarea, "textarea")             \
  X(kTfoot, "tfoot")                   \
  X(kTh, "th")                         \
  X(kThead, "thead")                   \
  X(kTime, "time")                     \
  X(kTitle, "title")                   \
  X(kTr, "tr")                         \
  X(kTrack, "track")                   \
  X(kTspan, "tspan")                   \
  X(kTt, "tt")                         \
  X(kU, "u")                           \
  X(kUl, "ul")                         \
  X(kUse, "use")                       \
  X(kVar, "var")                       \
  X(kVideo, "video")                   \
  X(kWbr, "wbr")                       \
  X(kXmp, "xmp")

// clang-format off
enum class KnownName : std::uint16_t {
#define VELMORA_HTML_KNOWN_NAME_ENUM(id, text) id,
  VELMORA_HTML_KNOWN_NAMES(VELMORA_HTML_KNOWN_NAME_ENUM)
#undef VELMORA_HTML_KNOWN_NAME_ENUM
  kCount,
  kNone = 0xFFFF,  // a name that is not in the table
};
// clang-format on

inline constexpr std::size_t kKnownNameCount = std::size_t(KnownName::kCount);

// The shared copies of the names, indexed by KnownName.
extern const std::string kKnownNameStrings[kKnownNameCount];

inline const std::string& known_name_string(KnownName name) {
  return kKnownNameStrings[std::size_t(name)];
}

// The hash the table is built with, fed a character at a time, for a reader that sees a name
// anyway while it copies it.
class KnownNameHash {
 public:
  constexpr void add(char c) { h_ = (h_ ^ static_cast<unsigned char>(c)) * 0x01000193u; }
  constexpr std::uint32_t value() const { return h_ ^ (h_ >> 15); }

 private:
  std::uint32_t h_ = 0x811C9DC5u;
};

// The index of `name` (compared exactly), or kNone.
KnownName find_known_name(std::string_view name);
// The same when the name's hash is at hand.
KnownName find_known_name(std::string_view name, std::uint32_t hash);

}  // namespace velmora::html
