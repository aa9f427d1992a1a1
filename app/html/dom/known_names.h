// The element names every document repeats: HTML's elements and the common foreign ones. The
// tokenizer finds a tag's name here once, and the tree builder and the nodes then work with its
// index instead of comparing strings.
#pragma once

#include <array>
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

// The key a name is looked up by: its first eight bytes packed into a word, byte i at bits 8i
// to 8i + 7 (zero bytes behind a shorter name). Names hold no NUL, so for a name of up to eight
// bytes the word alone tells it apart.
constexpr std::uint64_t known_name_word(std::string_view name) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
    word |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return word;
}

// The lookup table, here so that the tokenizer's lookup of every tag name is inlined.
namespace known_names_internal {

inline constexpr std::string_view kTexts[kKnownNameCount] = {
#define VELMORA_HTML_KNOWN_NAME_VIEW(id, text) text,
    VELMORA_HTML_KNOWN_NAMES(VELMORA_HTML_KNOWN_NAME_VIEW)
#undef VELMORA_HTML_KNOWN_NAME_VIEW
};

// Open addressing with a few times more slots than names, so that a lookup mostly hashes the
// name's word and compares it once.
inline constexpr std::size_t kSlotBits = 10;
inline constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;

constexpr std::size_t slot_of(std::uint64_t word, std::size_t length) {
  return std::size_t(((word ^ length) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
}

inline constexpr std::array<std::uint16_t, kSlots> kTable = [] {
  std::array<std::uint16_t, kSlots> table{};
  for (auto& slot : table) slot = std::uint16_t(KnownName::kNone);
  for (std::size_t i = 0; i < kKnownNameCount; ++i) {
    std::size_t at = slot_of(known_name_word(kTexts[i]), kTexts[i].size());
    while (table[at] != std::uint16_t(KnownName::kNone)) at = (at + 1) & (kSlots - 1);
    table[at] = std::uint16_t(i);
  }
  return table;
}();

inline constexpr std::array<std::uint64_t, kKnownNameCount> kWords = [] {
  std::array<std::uint64_t, kKnownNameCount> words{};
  for (std::size_t i = 0; i < kKnownNameCount; ++i) words[i] = known_name_word(kTexts[i]);
  return words;
}();

// The words of the names of up to eight bytes, and 0 (no name's word) for the longer ones: a
// short name's word alone tells it apart, its length included.
inline constexpr std::array<std::uint64_t, kKnownNameCount> kShortWords = [] {
  std::array<std::uint64_t, kKnownNameCount> words{};
  for (std::size_t i = 0; i < kKnownNameCount; ++i) {
    words[i] = kTexts[i].size() <= 8 ? known_name_word(kTexts[i]) : 0;
  }
  return words;
}();

}  // namespace known_names_internal

// The index of a name of one to eight bytes without NUL, given by its word and length, or
// kNone.
inline KnownName find_short_known_name(std::uint64_t word, std::size_t length) {
  using namespace known_names_internal;
  for (std::size_t at = slot_of(word, length);; at = (at + 1) & (kSlots - 1)) {
    const std::uint16_t i = kTable[at];
    if (i == std::uint16_t(KnownName::kNone)) return KnownName::kNone;
    if (kShortWords[i] == word) return KnownName(i);
  }
}

// The index of `name` (compared exactly), or kNone, when the name's word is at hand.
inline KnownName find_known_name(std::string_view name, std::uint64_t word) {
  using namespace known_names_internal;
  if (name.size() <= 8) {
    // A NUL at the end of the name would not show in its word: the length settles it.
    const KnownName k = find_short_known_name(word, name.size());
    return k != KnownName::kNone && kTexts[std::size_t(k)].size() == name.size() ? k
                                                                                 : KnownName::kNone;
  }
  for (std::size_t at = slot_of(word, name.size());; at = (at + 1) & (kSlots - 1)) {
    const std::uint16_t i = kTable[at];
    if (i == std::uint16_t(KnownName::kNone)) return KnownName::kNone;
    // The word holds the first eight bytes; the length and the rest settle the name.
    if (kWords[i] == word && kTexts[i].size() == name.size() &&
        kTexts[i].substr(8) == name.substr(8)) {
      return KnownName(i);
    }
  }
}

inline KnownName find_known_name(std::string_view name) {
  return find_known_name(name, known_name_word(name));
}

}  // namespace velmora::html
