// The tree construction stage: insertion modes, the stack of open elements, the list of active
// formatting elements (with the adoption agency), foster parenting and foreign content.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "html/dom/node_arena.h"
#include "html/dom/parser.h"
#include "html/dom/tokenizer.h"
#include "html/dom/utf8.h"

namespace velmora::html {
namespace {

using K = KnownName;

// A set of known names, made at compile time from the list written at the place of use.
class Names {
 public:
  // Sets one bit per listed name: index k goes to word k / 64, bit k % 64, so index 70 sets bit 6
  // of word 1. A name listed twice sets the same bit again. Being consteval, every braced list at
  // a call site is folded into constant bits, and a test costs one shift and mask.
  consteval Names(std::initializer_list<K> names) {
    for (K k : names) bits_[std::size_t(k) / 64] |= std::uint64_t(1) << (std::size_t(k) % 64);
  }
  // Any index at or past kKnownNameCount answers false, so a value outside the table is never
  // looked up in bits_.
  constexpr bool has(K k) const {
    const auto i = std::size_t(k);
    return i < kKnownNameCount && (bits_[i / 64] >> (i % 64) & 1) != 0;
  }

 private:
  // Rounded up to whole words: a table of 130 names takes (130 + 63) / 64 = 3 words.
  std::uint64_t bits_[(kKnownNameCount + 63) / 64] = {};
};

// Lets a call site write the set inline, as in one_of(n, {K::kTd, K::kTh}); the braced list
// becomes a Names through its consteval constructor.
bool one_of(K name, Names names) {
  return names.has(name);
}

// The five HTML space characters: tab, LF, FF, CR and space. NUL is not among them, which
// char_class relies on.
bool is_ws_char(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// Lower-cases only the bytes A to Z, so bytes of multi-byte UTF-8 sequences pass through
// unchanged. Takes its argument by value and returns the changed copy.
std::string ascii_lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

// ASCII case-insensitive equality: lengths must match first, then each byte is folded to lower
// case before comparing, so "Text/HTML" equals "text/html" but "text/html " does not.
bool ieq(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Case-insensitive prefix test; a prefix longer than s answers false before any byte is compared.
bool istarts(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && ieq(s.substr(0, prefix.size()), prefix);
}

// The insertion modes; mode_ holds the one in force and process() routes each token to the method
// of the same name.
enum class Mode {
  kInitial,
  kBeforeHtml,
  kBeforeHead,
  kInHead,
  kInHeadNoscript,
  kAfterHead,
  kInBody,
  kText,
  kInTable,
  kInTableText,
  kInCaption,
  kInColumnGroup,
  kInTableBody,
  kInRow,
  kInCell,
  kInTemplate,
  kAfterBody,
  kInFrameset,
  kAfterFrameset,
  kAfterAfterBody,
  kAfterAfterFrameset,
};

// Picks which boundary flags stop an in_scope walk; is_scope_boundary maps each value to its
// flags.
enum class Scope { kDefault, kListItem, kButton, kTable };

// One entry of the list of active formatting elements. Markers are pushed for cells, captions,
// templates, applet, marquee and object, and searches from the end of the list stop at the first
// one.
struct FormattingEntry {
  Element* element = nullptr;  // null for a marker
};

// Character tokens are handed to the insertion modes in runs of one class, since every mode
// treats all characters of a class alike.
enum class CharClass { kSpace, kNull, kOther };

// NUL is tested before spaces since is_ws_char does not count it; every other byte, including each
// byte of a multi-byte sequence, is kOther.
CharClass char_class(char c) {
  if (c == '\0') return CharClass::kNull;
  return is_ws_char(c) ? CharClass::kSpace : CharClass::kOther;
}

// Maps the lower-cased tag names the tokenizer gives to their mixed-case SVG form; process_foreign
// scans it linearly for start tags whose adjusted current node is in the SVG namespace. The array
// size must match the number of pairs.
constexpr std::array<std::pair<std::string_view, std::string_view>, 37> kSvgTagNames{{
    {"altglyph", "altGlyph"},
    {"altglyphdef", "altGlyphDef"},
    {"altglyphitem", "altGlyphItem"},
    {"animatecolor", "animateColor"},
    {"animatemotion", "animateMotion"},
    {"animatetransform", "animateTransform"},
    {"clippath", "clipPath"},
    {"feblend", "feBlend"},
    {"fecolormatrix", "feColorMatrix"},
    {"fecomponenttransfer", "feComponentTransfer"},
    {"fecomposite", "feComposite"},
    {"feconvolvematrix", "feConvolveMatrix"},
    {"fediffuselighting", "feDiffuseLighting"},
    {"fedisplacementmap", "feDisplacementMap"},
    {"fedistantlight", "feDistantLight"},
    {"fedropshadow", "feDropShadow"},
    {"feflood", "feFlood"},
    {"fefunca", "feFuncA"},
    {"fefuncb", "feFuncB"},
    {"fefuncg", "feFuncG"},
    {"fefuncr", "feFuncR"},
    {"fegaussianblur", "feGaussianBlur"},
    {"feimage", "feImage"},
    {"femerge", "feMerge"},
    {"femergenode", "feMergeNode"},
    {"femorphology", "feMorphology"},
    {"feoffset", "feOffset"},
    {"fepointlight", "fePointLight"},
    {"fespecularlighting", "feSpecularLighting"},
    {"fespotlight", "feSpotLight"},
    {"fetile", "feTile"},
    {"feturbulence", "feTurbulence"},
    {"foreignobject", "foreignObject"},
    {"glyphref", "glyphRef"},
    {"lineargradient", "linearGradient"},
    {"radialgradient", "radialGradient"},
    {"textpath", "textPath"},
}};

// The same mapping for attribute names, applied by adjust_foreign_attributes to attributes of SVG
// elements before the namespaced-attribute table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 58> kSvgAttrNames{{
    {"attributename", "attributeName"},
    {"attributetype", "attributeType"},
    {"basefrequency", "baseFrequency"},
    {"baseprofile", "baseProfile"},
    {"calcmode", "calcMode"},
    {"clippathunits", "clipPathUnits"},
    {"diffuseconstant", "diffuseConstant"},
    {"edgemode", "edgeMode"},
    {"filterunits", "filterUnits"},
    {"glyphref", "glyphRef"},
    {"gradienttransform", "gradientTransform"},
    {"gradientunits", "gradientUnits"},
    {"kernelmatrix", "kernelMatrix"},
    {"kernelunitlength", "kernelUnitLength"},
    {"keypoints", "keyPoints"},
    {"keysplines", "keySplines"},
    {"keytimes", "keyTimes"},
    {"lengthadjust", "lengthAdjust"},
    {"limitingconeangle", "limitingConeAngle"},
    {"markerheight", "markerHeight"},
    {"markerunits", "markerUnits"},
    {"markerwidth", "markerWidth"},
    {"maskcontentunits", "maskContentUnits"},
    {"maskunits", "maskUnits"},
    {"numoctaves", "numOctaves"},
    {"pathlength", "pathLength"},
    {"patterncontentunits", "patternContentUnits"},
    {"patterntransform", "patternTransform"},
    {"patternunits", "patternUnits"},
    {"pointsatx", "pointsAtX"},
    {"pointsaty", "pointsAtY"},
    {"pointsatz", "pointsAtZ"},
    {"preservealpha", "preserveAlpha"},
    {"preserveaspectratio", "preserveAspectRatio"},
    {"primitiveunits", "primitiveUnits"},
    {"refx", "refX"},
    {"refy", "refY"},
    {"repeatcount", "repeatCount"},
    {"repeatdur", "repeatDur"},
    {"requiredextensions", "requiredExtensions"},
    {"requiredfeatures", "requiredFeatures"},
    {"specularconstant", "specularConstant"},
    {"specularexponent", "specularExponent"},
    {"spreadmethod", "spreadMethod"},
    {"startoffset", "startOffset"},
    {"stddeviation", "stdDeviation"},
    {"stitchtiles", "stitchTiles"},
    {"surfacescale", "surfaceScale"},
    {"systemlanguage", "systemLanguage"},
    {"tablevalues", "tableValues"},
    {"targetx", "targetX"},
    {"targety", "targetY"},
    {"textlength", "textLength"},
    {"viewbox", "viewBox"},
    {"viewtarget", "viewTarget"},
    {"xchannelselector", "xChannelSelector"},
    {"ychannelselector", "yChannelSelector"},
    {"zoomandpan", "zoomAndPan"},
}};

// True when the public identifier begins, ignoring ASCII case, with any of the listed prefixes;
// initial() then puts the document in quirks mode. An empty identifier matches none of them.
bool quirks_public_id(std::string_view id) {
  static constexpr std::string_view kPrefixes[] = {
      "+//silmaril//dtd html pro v0r11 19970101//",
      "-//as//dtd html 3.0 aswedit + extensions//",
      "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
      "-//ietf//dtd html 2.0 level 1//",
      "-//ietf//dtd html 2.0 level 2//",
      "-//ietf//dtd html 2.0 strict level 1//",
      "-//ietf//dtd html 2.0 strict level 2//",
      "-//ietf//dtd html 2.0 strict//",
      "-//ietf//dtd html 2.0//",
      "-//ietf//dtd html 2.1e//",
      "-//ietf//dtd html 3.0//",
      "-//ietf//dtd html 3.2 final//",
      "-//ietf//dtd html 3.2//",
      "-//ietf//dtd html 3//",
      "-//ietf//dtd html level 0//",
      "-//ietf//dtd html level 1//",
      "-//ietf//dtd html level 2//",
      "-//ietf//dtd html level 3//",
      "-//ietf//dtd html strict level 0//",
      "-//ietf//dtd html strict level 1//",
      "-//ietf//dtd html strict level 2//",
      "-//ietf//dtd html strict level 3//",
      "-//ietf//dtd html strict//",
      "-//ietf//dtd html//",
      "-//metrius//dtd metrius presentational//",
      "-//microsoft//dtd internet explorer 2.0 html strict//",
      "-//microsoft//dtd internet explorer 2.0 html//",
      "-//microsoft//dtd internet explorer 2.0 tables//",
      "-//microsoft//dtd internet explorer 3.0 html strict//",
      "-//microsoft//dtd internet explorer 3.0 html//",
      "-//microsoft//dtd internet explorer 3.0 tables//",
      "-//netscape comm. corp.//dtd html//",
      "-//netscape comm. corp.//dtd strict html//",
      "-//o'reilly and associates//dtd html 2.0//",
      "-//o'reilly and associates//dtd html extended 1.0//",
      "-//o'reilly and associates//dtd html extended relaxed 1.0//",
      "-//sq//dtd html 2.0 hotmetal + extensions//",
      "-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
      "-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
      "-//spyglass//dtd html 2.0 extended//",
      "-//sun microsystems corp.//dtd hotjava html//",
      "-//sun microsystems corp.//dtd hotjava strict html//",
      "-//w3c//dtd html 3 1995-03-24//",
      "-//w3c//dtd html 3.2 draft//",
      "-//w3c//dtd html 3.2 final//",
      "-//w3c//dtd html 3.2//",
      "-//w3c//dtd html 3.2s draft//",
      "-//w3c//dtd html 4.0 frameset//",
      "-//w3c//dtd html 4.0 transitional//",
      "-//w3c//dtd html experimental 19960712//",
      "-//w3c//dtd html experimental 970421//",
      "-//w3c//dtd w3 html//",
      "-//w3o//dtd w3 html 3.0//",
      "-//webtechs//dtd mozilla html 2.0//",
      "-//webtechs//dtd mozilla html//"};
  // Linear scan: the first matching prefix ends it.
  for (auto p : kPrefixes) {
    if (istarts(id, p)) return true;
  }
  return false;
}

// Cap on formatting entries after the last marker; push_formatting drops the earliest such entry
// when the count has reached it, so with 16 listed a push leaves 16.
constexpr std::size_t kMaxFormattingEntries = 16;

// Builds a DOM tree from one input: run() pulls tokens from tokenizer_ and routes each to an
// insertion mode or the foreign-content rules, which change the open stack open_, the formatting
// list formatting_ and mode_. Nodes are made in arena_, which moves into the returned root at the
// end, so a builder serves a single parse.
class TreeBuilder {
 public:
  // The input is either UTF-8 (read in place) or code points.
  template <class Input>
  TreeBuilder(const Input& input, const ParseOptions& options)
      : tokenizer_(input), options_(options) {
    // The document root is made outside the arena; the arena is attached to it only once the parse
    // is done.
    document_ = std::make_unique<ArenaRoot>(NodeType::kDocument);
  }

  // Runs to end of file, then hands the arena to the document so that every node it allocated
  // lives exactly as long as the returned root.
  std::unique_ptr<Node> parse_document() {
    run();
    document_->arena = std::move(arena_);
    return std::move(document_);
  }

  std::unique_ptr<Node> parse_fragment(const Element* context) {
    Element fallback(Namespace::kHtml, K::kBody);
    if (context == nullptr) context = &fallback;
    context_ = context;
    if (context->ns() == Namespace::kHtml) {
      const K n = context->name_id();
      using S = Tokenizer::State;
      if (one_of(n, {K::kTitle, K::kTextarea})) {
        tokenizer_.set_state(S::kRcdata);
      } else if (one_of(n, {K::kStyle, K::kXmp, K::kIframe, K::kNoembed, K::kNoframes})) {
        tokenizer_.set_state(S::kRawtext);
      } else if (n == K::kScript) {
        tokenizer_.set_state(S::kScriptData);
      } else if (n == K::kNoscript) {
        tokenizer_.set_state(options_.scripting ? S::kRawtext : S::kData);
      } else if (n == K::kPlaintext) {
        tokenizer_.set_state(S::kPlaintext);
      }
    }
    // The html root is the only open element at first; while it is alone, adjusted_current_node()
    // answers with the context, so foreign and scope decisions follow the context element.
    auto root = arena_->make<Element>(Namespace::kHtml, K::kHtml);
    Element* html = static_cast<Element*>(document_->append(std::move(root)));
    open_.push_back(html);
    // A template context needs its own mode on the template stack so that reset_insertion_mode
    // picks in-template for the root.
    if (context->is_html(K::kTemplate)) template_modes_.push_back(Mode::kInTemplate);
    // The mode comes from the context, e.g. a tr context starts in row mode.
    reset_insertion_mode();
    run();
    // Only the html root's children become the fragment; the root stays behind in document_, and
    // the fragment takes the arena that holds the moved nodes.
    auto fragment = std::make_unique<ArenaRoot>(NodeType::kFragment);
    html->move_children_to(fragment.get());
    fragment->arena = std::move(arena_);
    context_ = nullptr;
    return fragment;
  }

 private:
  // ---- the main loop -------------------------------------------------------------------------

  void run() {
    // Reads one token per pass until the end-of-file token has been processed; the tokenizer would
    // keep returning end of file otherwise.
    for (;;) {
      // Reading the token leaves the stack as it is: what holds before it holds for its dispatch.
      const bool foreign = !open_.empty() && adjusted_current_node()->ns() != Namespace::kHtml;
      // Set before next(): whether "<![CDATA[" opens a CDATA section depends on the adjusted
      // current node being foreign.
      tokenizer_.set_cdata_allowed(foreign);
      Token& token = tokenizer_.next();
      // The flag is read and cleared on every token, so it only affects the token directly after a
      // pre, listing or textarea start tag; any other token in between cancels it.
      const bool skip_newline = skip_next_newline_;
      skip_next_newline_ = false;
      if (token.type == TokenType::kCharacters) {
        // Only one leading LF goes: "<pre>\n\nx" keeps "\nx". The run may become empty, which
        // dispatch_characters then ignores.
        if (skip_newline && !token.data.empty() && token.data[0] == '\n') token.data.erase(0, 1);
        dispatch_characters(token, foreign);
        continue;
      }
      // A non-character token with a foreign adjusted current node still goes through dispatch,
      // which may pick HTML rules at an integration point or for end of file.
      if (foreign) {
        dispatch(token);
      } else {
        process(token, mode_);
      }
      // Checked after processing, so end of file reaches the modes exactly once.
      if (token.type == TokenType::kEof) break;
    }
  }

  // Body-like modes (and text mode) handle every character but NUL alike, so a run without NUL
  // goes in whole instead of by class runs.
  bool takes_runs_whole() const {
    switch (mode_) {
      case Mode::kInBody:
      case Mode::kInCell:
      case Mode::kInCaption:
      case Mode::kInTemplate:
      case Mode::kText:
        return true;
      default:
        return false;
    }
  }

  // Fast path when the mode takes runs whole, HTML rules apply and the run holds no NUL:
  // may_hold_null false skips the search for NUL. The fast path does what in_body does for
  // characters. Otherwise the run is cut into one-class pieces, e.g. "a \0b" in table mode becomes
  // "a", " ", "\0" and "b", each dispatched as its own token.
  void dispatch_characters(Token& token, bool foreign) {
    std::string& data = token.data;
    // A run left empty by the newline strip in run() inserts nothing.
    if (data.empty()) return;
    if (takes_runs_whole() && (!foreign || use_html_rules(token)) &&
        (!token.may_hold_null || data.find('\0') == std::string::npos)) {
      // Text mode inserts raw text without reopening formatting elements or touching frameset_ok_,
      // as text() does.
      if (mode_ != Mode::kText) {
        reconstruct_formatting();
        // Looked at only while the flag can still change.
        if (frameset_ok_ && !std::all_of(data.begin(), data.end(), is_ws_char)) {
          frameset_ok_ = false;
        }
      }
      insert_characters(data);
      return;
    }
    // Each piece is a fresh token and goes through dispatch, which re-reads mode_: a piece can
    // change the mode for the next, as in-table sending the first piece to in-table-text.
    std::size_t i = 0;
    while (i < data.size()) {
      CharClass cls = char_class(data[i]);
      std::size_t j = i + 1;
      while (j < data.size() && char_class(data[j]) == cls) ++j;
      Token t;
      t.type = TokenType::kCharacters;
      t.data = data.substr(i, j - i);
      dispatch(t);
      i = j;
    }
  }

  // Chooses between the HTML insertion mode in force and the foreign rules from the adjusted
  // current node and the token.
  void dispatch(Token& t) {
    if (use_html_rules(t)) {
      process(t, mode_);
    } else {
      process_foreign(t);
    }
  }

  // HTML rules apply with an empty stack or an HTML adjusted current node; at a MathML text
  // integration point for characters and start tags other than mglyph and malignmark; for an svg
  // start tag under annotation-xml; at an HTML integration point for start tags and characters;
  // and for end of file. Everything else, including every end tag and comment in foreign content,
  // takes the foreign rules.
  bool use_html_rules(const Token& t) const {
    if (open_.empty()) return true;
    const Element* n = adjusted_current_node();
    if (n->ns() == Namespace::kHtml) return true;
    const bool start = t.type == TokenType::kStartTag;
    const bool chars = t.type == TokenType::kCharacters;
    if (mathml_text_integration_point(n)) {
      if (start && t.name_id != K::kMglyph && t.name_id != K::kMalignmark) return true;
      if (chars) return true;
    }
    if (n->ns() == Namespace::kMathMl && n->name_id() == K::kAnnotationXml && start &&
        t.name_id == K::kSvg) {
      return true;
    }
    if (html_integration_point(n) && (start || chars)) return true;
    return t.type == TokenType::kEof;
  }

  // The MathML elements mi, mo, mn, ms and mtext, where HTML start tags and text resume.
  static bool mathml_text_integration_point(const Element* e) {
    return e->ns() == Namespace::kMathMl &&
           one_of(e->name_id(), {K::kMi, K::kMo, K::kMn, K::kMs, K::kMtext});
  }

  // An annotation-xml counts only with an encoding attribute equal, ignoring ASCII case, to
  // text/html or application/xhtml+xml; the attribute name is compared as written, since the
  // tokenizer lower-cases names. In SVG, foreignObject, desc and title count.
  static bool html_integration_point(const Element* e) {
    if (e->ns() == Namespace::kMathMl && e->name_id() == K::kAnnotationXml) {
      for (const auto& a : e->attributes()) {
        if (a.name == "encoding" &&
            (ieq(a.value, "text/html") || ieq(a.value, "application/xhtml+xml"))) {
          return true;
        }
      }
      return false;
    }
    return e->ns() == Namespace::kSvg &&
           one_of(e->name_id(), {K::kForeignObject, K::kDesc, K::kTitle});
  }

  // ---- stack helpers -------------------------------------------------------------------------

  Element* current_node() const { return open_.empty() ? nullptr : open_.back(); }

  // In a fragment parse the context stands in for the lone html root. Reads open_.back()
  // otherwise, so callers check that the stack is not empty first.
  const Element* adjusted_current_node() const {
    if (context_ != nullptr && open_.size() == 1) return context_;
    return open_.back();
  }

  // Accepts null, so it can test current_node() on an empty stack.
  static bool is_html(const Element* e, Names names) {
    return e != nullptr && e->ns() == Namespace::kHtml && names.has(e->name_id());
  }

  static bool is_html(const Element* e, K name) { return e != nullptr && e->is_html(name); }

  // Bits cached in each element's parser_flags. kComputed marks the rest as filled in, so a zero
  // value means the element has not been classified yet.
  enum : std::uint32_t {
    kComputed = 1,
    kSpecial = 2,
    kDefaultBoundary = 4,
    kListBoundary = 8,
    kButtonBoundary = 16,
    kTableBoundary = 32,
  };

  // Derives the flags from namespace and name: the special category, the default scope boundaries
  // (which include the MathML text integration points, annotation-xml and the SVG HTML integration
  // points), ol and ul for list item scope, button for button scope, and html, table and template
  // for table scope.
  static std::uint32_t classify(const Element* e) {
    std::uint32_t f = kComputed;
    const K n = e->name_id();
    switch (e->ns()) {
      case Namespace::kHtml:
        if (one_of(n, {K::kAddress,   K::kApplet,   K::kArea,     K::kArticle,    K::kAside,
                       K::kBase,      K::kBasefont, K::kBgsound,  K::kBlockquote, K::kBody,
                       K::kBr,        K::kButton,   K::kCaption,  K::kCenter,     K::kCol,
                       K::kColgroup,  K::kDd,       K::kDetails,  K::kDir,        K::kDiv,
                       K::kDl,        K::kDt,       K::kEmbed,    K::kFieldset,   K::kFigcaption,
                       K::kFigure,    K::kFooter,   K::kForm,     K::kFrame,      K::kFrameset,
                       K::kH1,        K::kH2,       K::kH3,       K::kH4,         K::kH5,
                       K::kH6,        K::kHead,     K::kHeader,   K::kHgroup,     K::kHr,
                       K::kHtml,      K::kIframe,   K::kImg,      K::kInput,      K::kKeygen,
                       K::kLi,        K::kLink,     K::kListing,  K::kMain,       K::kMarquee,
                       K::kMenu,      K::kMeta,     K::kNav,      K::kNoembed,    K::kNoframes,
                       K::kNoscript,  K::kObject,   K::kOl,       K::kP,          K::kParam,
                       K::kPlaintext, K::kPre,      K::kScript,   K::kSearch,     K::kSection,
                       K::kSelect,    K::kSource,   K::kStyle,    K::kSummary,    K::kTable,
                       K::kTbody,     K::kTd,       K::kTemplate, K::kTextarea,   K::kTfoot,
                       K::kTh,        K::kThead,    K::kTitle,    K::kTr,         K::kTrack,
                       K::kUl,        K::kWbr,      K::kXmp})) {
          f |= kSpecial;
        }
        if (one_of(n, {K::kApplet, K::kCaption, K::kHtml, K::kTable, K::kTd, K::kTh, K::kMarquee,
                       K::kObject, K::kTemplate})) {
          f |= kDefaultBoundary;
        }
        if (one_of(n, {K::kOl, K::kUl})) f |= kListBoundary;
        if (n == K::kButton) f |= kButtonBoundary;
        if (one_of(n, {K::kHtml, K::kTable, K::kTemplate})) f |= kTableBoundary;
        break;
      case Namespace::kMathMl:
        if (one_of(n, {K::kMi, K::kMo, K::kMn, K::kMs, K::kMtext, K::kAnnotationXml})) {
          f |= kSpecial | kDefaultBoundary;
        }
        break;
      case Namespace::kSvg:
        if (one_of(n, {K::kForeignObject, K::kDesc, K::kTitle})) f |= kSpecial | kDefaultBoundary;
        break;
    }
    return f;
  }

  // Classifies on first use and keeps the result; it writes through a const pointer, so
  // parser_flags can be set on elements reached through const paths.
  static std::uint32_t flags(const Element* e) {
    if ((e->parser_flags & kComputed) == 0) e->parser_flags = classify(e);
    return e->parser_flags;
  }

  static bool is_special(const Element* e) { return (flags(e) & kSpecial) != 0; }

  // A button, for example, stops a kButton walk but not a kDefault one, while a table stops both
  // since it carries kDefaultBoundary.
  static bool is_scope_boundary(const Element* e, Scope scope) {
    const std::uint32_t f = flags(e);
    switch (scope) {
      case Scope::kTable:
        return (f & kTableBoundary) != 0;
      case Scope::kListItem:
        return (f & (kDefaultBoundary | kListBoundary)) != 0;
      case Scope::kButton:
        return (f & (kDefaultBoundary | kButtonBoundary)) != 0;
      case Scope::kDefault:
        return (f & kDefaultBoundary) != 0;
    }
    return false;
  }

  // Written as a plain loop: it runs for most start tags over the whole open stack.
  bool in_scope(Names names, Scope scope = Scope::kDefault) const {
    // Walks from the top: the name test comes before the boundary test, so a target that is itself
    // a boundary counts as in scope, e.g. a table when looking for table in table scope.
    for (std::size_t i = open_.size(); i-- > 0;) {
      const Element* e = open_[i];
      if (e->ns() == Namespace::kHtml && names.has(e->name_id())) return true;
      if (is_scope_boundary(e, scope)) return false;
    }
    return false;
  }

  bool in_scope(K name, Scope scope = Scope::kDefault) const {
    // Same walk for a single name, using the element's own HTML-and-name test.
    for (std::size_t i = open_.size(); i-- > 0;) {
      const Element* e = open_[i];
      if (e->is_html(name)) return true;
      if (is_scope_boundary(e, scope)) return false;
    }
    return false;
  }

  // Looks for this very element, not its name, with default scope boundaries; the adoption agency
  // and the form end tag need identity.
  bool element_in_scope(const Element* target) const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      if (*it == target) return true;
      if (is_scope_boundary(*it, Scope::kDefault)) return false;
    }
    return false;
  }

  // From the top: what is looked for mostly lies near it.
  bool on_stack(const Element* e) const {
    // Reverse search: the element sought is usually near the top.
    return std::find(open_.rbegin(), open_.rend(), e) != open_.rend();
  }

  void remove_from_stack(const Element* e) {
    // Searches from the bottom and erases only the first match.
    auto it = std::find(open_.begin(), open_.end(), e);
    if (it != open_.end()) open_.erase(it);
  }

  // The root html element is never popped: a stack that the depth limit has flattened may no
  // longer hold what an insertion mode expects, and every mode needs a current node.
  void pop() {
    // Removes the current node unless it is the root; enforce_depth_limit and the adoption agency
    // remove entries directly instead.
    if (open_.size() > 1) open_.pop_back();
  }

  // Pops up to and including the first element with one of the names; with none present it stops
  // with the root left.
  void pop_until(Names names) {
    while (open_.size() > 1) {
      Element* e = open_.back();
      pop();
      if (is_html(e, names)) return;
    }
  }

  void pop_until(K name) {
    // Same as above for a single name.
    while (open_.size() > 1) {
      Element* e = open_.back();
      pop();
      if (e->is_html(name)) return;
    }
  }

  // Pops up to and including the given element, or down to the root if it is not on the stack.
  void pop_until_element(const Element* target) {
    while (open_.size() > 1) {
      Element* e = open_.back();
      pop();
      if (e == target) return;
    }
  }

  // Pops dd, dt, li, optgroup, option, p, rb, rp, rt and rtc while one is current, stopping at an
  // element named except. With [body, li, p, option] and except li it pops option and p and stops
  // at li.
  void generate_implied_end_tags(K except = K::kNone) {
    while (!open_.empty()) {
      Element* e = current_node();
      if (!is_html(e, {K::kDd, K::kDt, K::kLi, K::kOptgroup, K::kOption, K::kP, K::kRb, K::kRp,
                       K::kRt, K::kRtc}) ||
          (except != K::kNone && e->name_id() == except)) {
        return;
      }
      pop();
    }
  }

  // The thorough form: also pops caption, colgroup and the table sections, rows and cells; used
  // when a template closes.
  void generate_all_implied_end_tags() {
    while (is_html(current_node(), {K::kCaption, K::kColgroup, K::kDd, K::kDt, K::kLi, K::kOptgroup,
                                    K::kOption, K::kP, K::kRb, K::kRp, K::kRt, K::kRtc, K::kTbody,
                                    K::kTd, K::kTfoot, K::kTh, K::kThead, K::kTr})) {
      pop();
    }
  }

  // Implied end tags may not close the p itself, so that pop_until then closes it with everything
  // above.
  void close_p_element() {
    generate_implied_end_tags(K::kP);
    pop_until(K::kP);
  }

  void close_p_if_in_button_scope() {
    // A p beyond a button boundary stays open: <p><button><div> keeps the p around the button.
    if (in_scope(K::kP, Scope::kButton)) close_p_element();
  }

  // Pops until the current node has one of the names. Every caller lists html, and the root is an
  // html element that pop() keeps, so the loop ends there at worst.
  void clear_stack_back_to(Names names) {
    while (!open_.empty() && !is_html(current_node(), names)) pop();
  }

  // ---- insertion ------------------------------------------------------------------------------

  struct Place {
    // The node that receives the new child.
    Node* parent;
    // The sibling to insert before; only foster parenting sets it, to the table.
    Node* before;  // null: append
  };

  // Children of a template go into its content fragment, made on first use, and never under the
  // template element itself.
  static Node* content_of(Node* n) {
    Element* e = n->as_element();
    if (e != nullptr && e->is_html(K::kTemplate)) return template_content_of(e);
    return n;
  }

  // Kept out of line: templates are rare and every insertion passes through content_of.
  [[gnu::noinline]] static Node* template_content_of(Element* e) {
    e->make_template_content();
    return e->template_content();
  }

  // Every insertion asks this; the foster parenting search is kept apart, so that the usual
  // insertion does not pay for its registers.
  Place appropriate_place(Element* override_target = nullptr) {
    // The adoption agency passes the common ancestor here; every other caller uses the current
    // node.
    Element* target = override_target != nullptr ? override_target : current_node();
    // Foster parenting applies only while the flag is set, around in-table's fallback and the
    // table-text flush, and only when the target is a table or a table section or row.
    if (foster_parenting_ &&
        is_html(target, {K::kTable, K::kTbody, K::kTfoot, K::kThead, K::kTr})) {
      return foster_place();
    }
    return {content_of(target), nullptr};
  }

  // Finds the last template and last table on the stack. A template above the table, or no table
  // at all, takes the content itself: the template's content, else the root. Otherwise the node
  // goes before the table in its parent: with [html, body, table, tr] it lands in body just ahead
  // of the table. A table without a parent hands the node to the element under it on the stack.
  [[gnu::noinline]] Place foster_place() {
    int last_template = -1, last_table = -1;
    for (int i = static_cast<int>(open_.size()) - 1; i >= 0; --i) {
      if (last_template < 0 && is_html(open_[i], {K::kTemplate})) last_template = i;
      if (last_table < 0 && is_html(open_[i], {K::kTable})) last_table = i;
    }
    if (last_template >= 0 && (last_table < 0 || last_template > last_table)) {
      return {content_of(open_[last_template]), nullptr};
    }
    if (last_table < 0) return {content_of(open_[0]), nullptr};
    Element* table = open_[last_table];
    if (table->parent() != nullptr) return {table->parent(), table};
    return {content_of(open_[last_table - 1]), nullptr};
  }

  // The element takes the token's attributes: a token is done with once its element exists.
  std::unique_ptr<Element> create_element(Token& t, Namespace ns) {
    // Passes the token's name index, its name text and its attributes to the arena.
    return arena_->make_element(ns, t.name_id, t.name, t.attributes);
  }

  // Keeps the stack (and so the tree) no deeper than the limit: at the limit the innermost open
  // element is closed before a new one opens.
  void enforce_depth_limit() {
    // A limit below 2 turns the check off. The loop stops once the stack is one short of the
    // limit, which is at least 1, so the root stays. With a limit of 3 and [html, body, div], div
    // is closed and the new element becomes its sibling under body.
    if (options_.max_depth < 2) return;
    while (open_.size() >= options_.max_depth) open_.pop_back();
  }

  // The limit is applied before the place is looked up, so the place comes from the trimmed stack.
  // The new element becomes the current node; the tree owns it and the stack holds its raw
  // pointer.
  Element* insert_element(std::unique_ptr<Element> el) {
    enforce_depth_limit();
    Place p = appropriate_place();
    Element* raw = static_cast<Element*>(p.parent->insert_before(std::move(el), p.before));
    open_.push_back(raw);
    return raw;
  }

  Element* insert_html_element(Token& t) {
    return insert_element(create_element(t, Namespace::kHtml));
  }

  Element* insert_html_element(K name) {
    // Used for the implied elements (html, head, body, colgroup, tbody, tr, p) that no tag in the
    // input names; they start with no attributes.
    return insert_element(arena_->make_element(Namespace::kHtml, name, {}));
  }

  Element* insert_foreign_element(Token& t, Namespace ns) {
    return insert_element(create_element(t, ns));
  }

  // The token's string stays with the tokenizer, whose buffer it is: a text node copies it into
  // the arena.
  void insert_characters(const std::string& data) {
    // Text for the document itself is dropped. Text next to an earlier text node at the same place
    // extends it, so consecutive runs make one node; when foster parenting inserts before a table,
    // the sibling just before the table is the one checked.
    Place p = appropriate_place();
    if (p.parent->type() == NodeType::kDocument) return;
    Node* prev = p.before == nullptr ? p.parent->last_child() : p.before->previous_sibling();
    if (prev != nullptr && prev->type() == NodeType::kText) {
      arena_->append_text(*prev->as_text(), data);
      return;
    }
    p.parent->insert_before(arena_->make_text(NodeType::kText, data), p.before);
  }

  // An explicit parent bypasses the place search: initial, before-html and the after-after modes
  // pass the document, after-body the html root.
  void insert_comment(const Token& t, Node* parent = nullptr) {
    auto c = arena_->make_text(NodeType::kComment, t.data);
    if (parent != nullptr) {
      parent->append(std::move(c));
      return;
    }
    Place p = appropriate_place();
    p.parent->insert_before(std::move(c), p.before);
  }

  // ---- active formatting elements -------------------------------------------------------------

  static bool same_name(const Element* a, const Element* b) {
    // Known names compare by index; two unknown names (index kNone) compare by local name, so
    // <x-a> and <x-b> differ.
    return a->name_id() == b->name_id() &&
           (a->name_id() != K::kNone || a->local_name() == b->local_name());
  }

  // Whether the element is the HTML element that the tag names.
  static bool names_html(const Element* e, const Token& t) {
    // An unknown tag matches only an HTML element with the same local name, as an unknown name has
    // no index to compare.
    if (e->ns() != Namespace::kHtml || e->name_id() != t.name_id) return false;
    return t.name_id != K::kNone || e->local_name() == t.name;
  }

  int formatting_index(const Element* e) const {
    // Searches from the end and answers -1 when absent; markers hold null and never match a real
    // element.
    for (int i = static_cast<int>(formatting_.size()) - 1; i >= 0; --i) {
      if (formatting_[i].element == e) return i;
    }
    return -1;
  }

  static bool same_attributes(const Element* a, const Element* b) {
    // Order-insensitive: the counts must match and each attribute of a needs an entry in b with
    // the same name, namespace and value. Quadratic in the attribute count.
    if (a->attributes().size() != b->attributes().size()) return false;
    for (const auto& x : a->attributes()) {
      bool found = false;
      for (const auto& y : b->attributes()) {
        if (x.name == y.name && x.ns == y.ns && x.value == y.value) {
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
    return true;
  }

  void push_formatting(Element* e) {
    // At most three equal entries after the last marker: the earliest one gives way.
    int count = 0, earliest = -1;
    // Counts entries equal in namespace, name and attributes after the last marker, remembering
    // the earliest. With three such entries the earliest is dropped before the push, so
    // <b><b><b><b> leaves three b entries.
    for (int i = static_cast<int>(formatting_.size()) - 1; i >= 0; --i) {
      const Element* f = formatting_[i].element;
      if (f == nullptr) break;
      if (f->ns() == e->ns() && same_name(f, e) && same_attributes(f, e)) {
        ++count;
        earliest = i;
      }
    }
    // Erasing here shortens the run that the cap below counts.
    if (count >= 3) formatting_.erase(formatting_.begin() + earliest);
    // Every text run re-opens all listed elements that were closed, so an unbounded list
    // makes crafted input (thousands of distinct <b x=N> each closed by a <p>) quadratic.
    // Beyond this many entries after the last marker the earliest gives way, as above.
    std::size_t after_marker = 0;
    // Counts entries after the last marker and finds the first of them; with none, first stays at
    // the end.
    std::size_t first = formatting_.size();
    for (std::size_t i = formatting_.size(); i-- > 0 && formatting_[i].element != nullptr;) {
      ++after_marker;
      first = i;
    }
    if (after_marker >= kMaxFormattingEntries) formatting_.erase(formatting_.begin() + first);
    formatting_.push_back({e});
  }

  // A null entry: searches and reopening stop at it.
  void push_marker() { formatting_.push_back({nullptr}); }

  // Pops entries up to and including the last marker; on a list without markers it empties the
  // list.
  void clear_formatting_to_marker() {
    while (!formatting_.empty()) {
      bool marker = formatting_.back().element == nullptr;
      formatting_.pop_back();
      if (marker) return;
    }
  }

  // Makes a new element in the arena from the old one, which reopening and the adoption agency put
  // in its place.
  std::unique_ptr<Element> clone(const Element* e) { return arena_->make_clone(*e); }

  // Runs before every text run and most start tags, mostly with nothing listed: that test is
  // kept apart from the walk, so that it costs no more than itself.
  void reconstruct_formatting() {
    // A marker last (a table cell's) leaves nothing to reopen either.
    if (!formatting_.empty() && formatting_.back().element != nullptr) reopen_formatting();
  }

  // The caller has checked that the last entry is an element. Walks back to the latest entry that
  // is a marker or still open and reopens each entry after it, or every entry if none stops the
  // walk. Each clone is inserted as the current node and takes its entry's place. With [marker, b,
  // i] where b is open and i was closed, only i is reopened, inside b.
  void reopen_formatting() {
    std::size_t i = formatting_.size() - 1;
    auto open_or_marker = [this](std::size_t k) {
      return formatting_[k].element == nullptr || on_stack(formatting_[k].element);
    };
    // The last entry still open means nothing before it needs reopening either.
    if (open_or_marker(i)) return;
    // Reaching entry 0 without a stop leaves i at 0, so the whole list is reopened.
    while (i > 0) {
      --i;
      if (open_or_marker(i)) {
        ++i;
        break;
      }
    }
    for (; i < formatting_.size(); ++i) {
      // Each clone opens inside the previous one, since insert_element makes it the current node.
      formatting_[i].element = insert_element(clone(formatting_[i].element));
    }
  }

  // Returns false when the end tag is to be handled as "any other end tag".
  bool adoption_agency(const Token& t) {
    // Handles end tags of formatting elements. It returns false only when no entry after the last
    // marker has the tag's name. Each outer pass moves the content after the formatting element's
    // furthest block out from under it, re-nesting a clone inside that block. Trace for
    // "<b>1<p>2</b>3": stack [html, body, b, p], so p moves after b in body and takes a clone b'
    // holding "2". The stack becomes [html, body, p, b'], and the second pass closes b', so "3"
    // lands in p.
    const K subject = t.name_id;
    Element* cur = current_node();
    // The current node has the tag's name but no entry, e.g. one dropped by push_formatting's
    // caps: it is simply closed.
    if (is_html(cur, subject) && formatting_index(cur) < 0) {
      pop();
      return true;
    }
    // The usual case, a formatting element closed while it is the current node and the last
    // entry of the list: the outer loop would find it at once, in scope and with no furthest
    // block, and pop it and its entry.
    if (!formatting_.empty() && formatting_.back().element == cur && is_html(cur, subject)) {
      open_.pop_back();
      formatting_.pop_back();
      return true;
    }
    // At most eight outer passes.
    for (int outer = 0; outer < 8; ++outer) {
      int fi = -1;
      // Stops at a marker, so formatting elements outside the current cell, caption or template
      // are left alone.
      for (int i = static_cast<int>(formatting_.size()) - 1; i >= 0; --i) {
        Element* e = formatting_[i].element;
        if (e == nullptr) break;
        if (e->is_html(subject)) {
          fi = i;
          break;
        }
      }
      if (fi < 0) return false;
      Element* fe = formatting_[fi].element;
      auto fe_pos = std::find(open_.begin(), open_.end(), fe);
      // Listed but closed already, e.g. by a block end tag: only its entry goes.
      if (fe_pos == open_.end()) {
        formatting_.erase(formatting_.begin() + fi);
        return true;
      }
      // Open but behind a scope boundary, such as a table opened inside it: the end tag is
      // ignored.
      if (!element_in_scope(fe)) return true;
      std::size_t fe_idx = static_cast<std::size_t>(fe_pos - open_.begin());
      std::size_t fb_idx = 0;
      Element* fb = nullptr;
      // The furthest block is the first special element above the formatting element on the stack.
      for (std::size_t i = fe_idx + 1; i < open_.size(); ++i) {
        if (is_special(open_[i])) {
          fb = open_[i];
          fb_idx = i;
          break;
        }
      }
      // No special element above: the formatting element and everything above it are closed. The
      // resize cannot drop the root, since the root is html and never a formatting element.
      if (fb == nullptr) {
        open_.resize(fe_idx);
        formatting_.erase(formatting_.begin() + fi);
        return true;
      }
      // fe_idx is at least 1 here, so the element under it exists. The bookmark marks where the
      // clone's entry will go in the list.
      Element* common_ancestor = open_[fe_idx - 1];
      int bookmark = fi;
      Element* last_node = fb;
      std::size_t node_idx = fb_idx;
      // Walks down from the furthest block towards the formatting element. Erasing open_[node_idx]
      // leaves the entries below it in place, so the next decrement reaches the right one.
      for (int inner = 1;; ++inner) {
        --node_idx;
        Element* node = open_[node_idx];
        if (node == fe) break;
        int ni = formatting_index(node);
        // After the third inner step, listed elements lose their entry and are then treated as
        // unlisted; an erased entry before the bookmark shifts it down one.
        if (inner > 3 && ni >= 0) {
          formatting_.erase(formatting_.begin() + ni);
          if (ni < bookmark) --bookmark;
          ni = -1;
        }
        // An unlisted node is closed without a clone, and whatever it holds stays where it is.
        if (ni < 0) {
          open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(node_idx));
          continue;
        }
        auto fresh = clone(node);
        Element* fresh_raw = fresh.get();
        // The replacement takes the old element's place in both lists; it is parked under the
        // common ancestor for now and moves with last_node below.
        formatting_[ni].element = fresh_raw;
        open_[node_idx] = fresh_raw;
        common_ancestor->append(std::move(fresh));
        node = fresh_raw;
        // While last_node is still the furthest block, the formatting element's clone is to follow
        // this node's entry.
        if (last_node == fb) bookmark = ni + 1;
        // The chain built so far moves inside the new clone, which becomes the outer end of the
        // chain.
        node->append(last_node->detach());
        last_node = node;
      }
      {
        // The top of the chain goes under the common ancestor, foster-parented if that is a table
        // part.
        auto moving = last_node->detach();
        Place p = appropriate_place(common_ancestor);
        p.parent->insert_before(std::move(moving), p.before);
      }
      // The clone of the formatting element takes all of the furthest block's children and then
      // becomes its only child.
      auto fresh = clone(fe);
      Element* fresh_raw = fresh.get();
      fb->move_children_to(fresh_raw);
      fb->append(std::move(fresh));
      // Looked up again: the inner loop may have moved the formatting element's entry. Removing it
      // before the bookmark shifts the bookmark down one, and the clone's entry then goes at the
      // bookmark.
      int fe_entry = formatting_index(fe);
      formatting_.erase(formatting_.begin() + fe_entry);
      if (fe_entry < bookmark) --bookmark;
      formatting_.insert(formatting_.begin() + bookmark, {fresh_raw});
      remove_from_stack(fe);
      // The clone opens right above the furthest block, so later text continues inside it.
      auto fb_pos = std::find(open_.begin(), open_.end(), fb);
      open_.insert(fb_pos + 1, fresh_raw);
    }
    return true;
  }

  // ---- insertion mode reset ------------------------------------------------------------------

  void reset_insertion_mode() {
    // Walks the stack from the top; for the bottom entry in a fragment parse the context stands
    // in. A foreign node is passed over unless it is last. A cell or a head that is last does not
    // count: it falls through to in-body. For html the mode is before-head until head_ is set,
    // after-head once it is.
    for (int i = static_cast<int>(open_.size()) - 1; i >= 0; --i) {
      const Element* node = open_[i];
      bool last = i == 0;
      if (last && context_ != nullptr) node = context_;
      if (node->ns() != Namespace::kHtml) {
        if (last) {
          mode_ = Mode::kInBody;
          return;
        }
        continue;
      }
      const K n = node->name_id();
      if (one_of(n, {K::kTd, K::kTh}) && !last) {
        mode_ = Mode::kInCell;
        return;
      }
      if (n == K::kTr) return void(mode_ = Mode::kInRow);
      if (one_of(n, {K::kTbody, K::kThead, K::kTfoot})) return void(mode_ = Mode::kInTableBody);
      if (n == K::kCaption) return void(mode_ = Mode::kInCaption);
      if (n == K::kColgroup) return void(mode_ = Mode::kInColumnGroup);
      if (n == K::kTable) return void(mode_ = Mode::kInTable);
      if (n == K::kTemplate) {
        // A template takes the mode on top of the template stack, or in-body when that is empty.
        mode_ = template_modes_.empty() ? Mode::kInBody : template_modes_.back();
        return;
      }
      if (n == K::kHead && !last) return void(mode_ = Mode::kInHead);
      if (n == K::kBody) return void(mode_ = Mode::kInBody);
      if (n == K::kFrameset) return void(mode_ = Mode::kInFrameset);
      if (n == K::kHtml) {
        mode_ = head_ == nullptr ? Mode::kBeforeHead : Mode::kAfterHead;
        return;
      }
      if (last) return void(mode_ = Mode::kInBody);
    }
    mode_ = Mode::kInBody;
  }

  // ---- token classification helpers ----------------------------------------------------------

  static bool is_start(const Token& t, Names names) {
    // Type and name index only: an unknown tag never matches a listed name.
    return t.type == TokenType::kStartTag && names.has(t.name_id);
  }
  static bool is_end(const Token& t, Names names) {
    return t.type == TokenType::kEndTag && names.has(t.name_id);
  }
  static bool is_space(const Token& t) {
    // Judges the run by its first character. Runs reaching the modes that ask this are split into
    // one-class runs, so the first character speaks for all of them.
    return t.type == TokenType::kCharacters && !t.data.empty() && is_ws_char(t.data[0]);
  }

  // Adds only attributes the element lacks; an existing value wins over the token's.
  void merge_attributes(Element* target, const Token& t) {
    for (const auto& a : t.attributes) {
      if (!target->has_attribute(a.name)) target->mutable_attributes().push_back(a);
    }
  }

  // The tokenizer switches to the given state for the element's content; text() returns to the
  // saved mode at the end tag or end of file.
  void start_text_mode(Token& t, Tokenizer::State state) {
    insert_html_element(t);
    tokenizer_.set_state(state);
    original_mode_ = mode_;
    mode_ = Mode::kText;
  }

  // ---- the insertion modes ---------------------------------------------------------------------

  // Every token passes through here: the modes are kept out of line, so that this is a jump
  // and not a frame that saves the registers of all of them.
  void process(Token& t, Mode mode) {
    // Routes to one method per mode and returns whatever that method does.
    switch (mode) {
      case Mode::kInitial:
        return initial(t);
      case Mode::kBeforeHtml:
        return before_html(t);
      case Mode::kBeforeHead:
        return before_head(t);
      case Mode::kInHead:
        return in_head(t);
      case Mode::kInHeadNoscript:
        return in_head_noscript(t);
      case Mode::kAfterHead:
        return after_head(t);
      case Mode::kInBody:
        return in_body(t);
      case Mode::kText:
        return text(t);
      case Mode::kInTable:
        return in_table(t);
      case Mode::kInTableText:
        return in_table_text(t);
      case Mode::kInCaption:
        return in_caption(t);
      case Mode::kInColumnGroup:
        return in_column_group(t);
      case Mode::kInTableBody:
        return in_table_body(t);
      case Mode::kInRow:
        return in_row(t);
      case Mode::kInCell:
        return in_cell(t);
      case Mode::kInTemplate:
        return in_template(t);
      case Mode::kAfterBody:
        return after_body(t);
      case Mode::kInFrameset:
        return in_frameset(t);
      case Mode::kAfterFrameset:
        return after_frameset(t);
      case Mode::kAfterAfterBody:
        return after_after_body(t);
      case Mode::kAfterAfterFrameset:
        return after_after_frameset(t);
    }
  }

  // Sets the mode first, then goes through dispatch rather than process, so the foreign rules are
  // checked again for the new mode.
  void reprocess(Token& t, Mode mode) {
    mode_ = mode;
    dispatch(t);
  }

  // Without a doctype the document is in quirks mode. With one, a missing public or system
  // identifier reads as empty, except that the two 4.01 Frameset and Transitional prefixes force
  // quirks only when the system identifier is missing altogether.
  [[gnu::noinline]] void initial(Token& t) {
    if (is_space(t)) return;
    if (t.type == TokenType::kComment) return insert_comment(t, document_.get());
    if (t.type == TokenType::kDoctype) {
      document_->append(
          arena_->make<Doctype>(t.name, t.public_id.value_or(""), t.system_id.value_or("")));
      const std::string pub = t.public_id.value_or("");
      const std::string sys = t.system_id.value_or("");
      if (t.force_quirks || t.name != "html" || ieq(pub, "-//W3O//DTD W3 HTML Strict 3.0//EN//") ||
          ieq(pub, "-/W3C/DTD HTML 4.0 Transitional/EN") || ieq(pub, "HTML") ||
          ieq(sys, "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd") ||
          quirks_public_id(pub) ||
          (!t.system_id && (istarts(pub, "-//W3C//DTD HTML 4.01 Frameset//") ||
                            istarts(pub, "-//W3C//DTD HTML 4.01 Transitional//")))) {
        quirks_ = true;
      }
      mode_ = Mode::kBeforeHtml;
      return;
    }
    quirks_ = true;
    reprocess(t, Mode::kBeforeHtml);
  }

  // An html start tag gives the root the tag's attributes. End tags other than head, body, html
  // and br are dropped; every other token implies a bare root and is handled again.
  [[gnu::noinline]] void before_html(Token& t) {
    if (t.type == TokenType::kDoctype || is_space(t)) return;
    if (t.type == TokenType::kComment) return insert_comment(t, document_.get());
    if (is_start(t, {K::kHtml})) {
      Element* html = static_cast<Element*>(document_->append(create_element(t, Namespace::kHtml)));
      open_.push_back(html);
      mode_ = Mode::kBeforeHead;
      return;
    }
    if (t.type == TokenType::kEndTag && !one_of(t.name_id, {K::kHead, K::kBody, K::kHtml, K::kBr}))
      return;
    Element* html =
        static_cast<Element*>(document_->append(arena_->make<Element>(Namespace::kHtml, K::kHtml)));
    open_.push_back(html);
    reprocess(t, Mode::kBeforeHead);
  }

  // head_ is set whichever way the head appears; after-head and reset_insertion_mode read it
  // later.
  [[gnu::noinline]] void before_head(Token& t) {
    if (is_space(t) || t.type == TokenType::kDoctype) return;
    if (t.type == TokenType::kComment) return insert_comment(t);
    if (is_start(t, {K::kHtml})) return in_body(t);
    if (is_start(t, {K::kHead})) {
      head_ = insert_html_element(t);
      mode_ = Mode::kInHead;
      return;
    }
    if (t.type == TokenType::kEndTag && !one_of(t.name_id, {K::kHead, K::kBody, K::kHtml, K::kBr}))
      return;
    head_ = insert_html_element(K::kHead);
    reprocess(t, Mode::kInHead);
  }

  // Holds the head's content: void elements are opened and closed at once, title and noscript
  // (with scripting), noframes, style and script switch the tokenizer to a text state, and
  // anything unlisted closes the head and is handled again in after-head.
  [[gnu::noinline]] void in_head(Token& t) {
    using S = Tokenizer::State;
    if (is_space(t)) return insert_characters(t.data);
    if (t.type == TokenType::kComment) return insert_comment(t);
    if (t.type == TokenType::kDoctype) return;
    if (is_start(t, {K::kHtml})) return in_body(t);
    if (is_start(t, {K::kBase, K::kBasefont, K::kBgsound, K::kLink, K::kMeta})) {
      insert_html_element(t);
      pop();
      return;
    }
    if (is_start(t, {K::kTitle})) return start_text_mode(t, S::kRcdata);
    // The scripting test must come before the plain noscript case below, which handles noscript
    // without scripting.
    if (is_start(t, {K::kNoscript}) && options_.scripting) return start_text_mode(t, S::kRawtext);
    if (is_start(t, {K::kNoframes, K::kStyle})) return start_text_mode(t, S::kRawtext);
    if (is_start(t, {K::kNoscript})) {
      insert_html_element(t);
      mode_ = Mode::kInHeadNoscript;
      return;
    }
    if (is_start(t, {K::kScript})) return start_text_mode(t, S::kScriptData);
    if (is_end(t, {K::kHead})) {
      pop();
      mode_ = Mode::kAfterHead;
      return;
    }
    // A template opens a marker in the formatting list and pushes its mode, which in_template
    // replaces as content arrives.
    if (is_start(t, {K::kTemplate})) {
      insert_html_element(t);
      push_marker();
      frameset_ok_ = false;
      mode_ = Mode::kInTemplate;
      template_modes_.push_back(Mode::kInTemplate);
      return;
    }
    if (is_end(t, {K::kTemplate})) {
      // A template end tag with no template open is ignored.
      if (!std::any_of(open_.begin(), open_.end(),
                       [](const Element* e) { return e->is_html(K::kTemplate); })) {
        return;
      }
      generate_all_implied_end_tags();
      pop_until(K::kTemplate);
      clear_formatting_to_marker();
      if (!template_modes_.empty()) template_modes_.pop_back();
      reset_insertion_mode();
      return;
    }
    if (is_start(t, {K::kHead})) return;
    // Only body, html and br end tags close the head implicitly; other end tags are ignored.
    if (t.type == TokenType::kEndTag && !one_of(t.name_id, {K::kBody, K::kHtml, K::kBr})) return;
    pop();
    reprocess(t, Mode::kAfterHead);
  }

  // Head content allowed in noscript goes to in_head; anything else closes the noscript and is
  // handled again in the head.
  [[gnu::noinline]] void in_head_noscript(Token& t) {
    if (t.type == TokenType::kDoctype) return;
    if (is_start(t, {K::kHtml})) return in_body(t);
    if (is_end(t, {K::kNoscript})) {
      pop();
      mode_ = Mode::kInHead;
      return;
    }
    if (is_space(t) || t.type == TokenType::kComment ||
        is_start(t, {K::kBasefont, K::kBgsound, K::kLink, K::kMeta, K::kNoframes, K::kStyle})) {
      return in_head(t);
    }
    if (is_start(t, {K::kHead, K::kNoscript})) return;
    // Only </br> falls through to close the noscript.
    if (t.type == TokenType::kEndTag && t.name_id != K::kBr) return;
    pop();
    reprocess(t, Mode::kInHead);
  }

  // Only spaces, comments, body, frameset and head elements stay here; any other token implies a
  // body and is handled again in body mode.
  [[gnu::noinline]] void after_head(Token& t) {
    if (is_space(t)) return insert_characters(t.data);
    if (t.type == TokenType::kComment) return insert_comment(t);
    if (t.type == TokenType::kDoctype) return;
    if (is_start(t, {K::kHtml})) return in_body(t);
    if (is_start(t, {K::kBody})) {
      insert_html_element(t);
      frameset_ok_ = false;
      mode_ = Mode::kInBody;
      return;
    }
    if (is_start(t, {K::kFrameset})) {
      insert_html_element(t);
      mode_ = Mode::kInFrameset;
      return;
    }
    // Head content after the head is put back into the head: head_ is pushed for the call and then
    // removed from wherever it is. A title, for example, stays open above it in text mode once
    // head_ is taken out.
    if (is_start(t, {K::kBase, K::kBasefont, K::kBgsound, K::kLink, K::kMeta, K::kNoframes,
                     K::kScript, K::kStyle, K::kTemplate, K::kTitle})) {
      // With no head element such tokens are dropped.
      if (head_ == nullptr) return;
      open_.push_back(head_);
      in_head(t);
      remove_from_stack(head_);
      return;
    }
    if (is_end(t, {K::kTemplate})) return in_head(t);
    if (is_start(t, {K::kHead})) return;
    if (t.type == TokenType::kEndTag && !one_of(t.name_id, {K::kBody, K::kHtml, K::kBr})) return;
    insert_html_element(K::kBody);
    reprocess(t, Mode::kInBody);
  }

  // Walks down from the current node: the first element with the tag's name is closed with
  // everything above it. A special element reached first makes the end tag be ignored, so </span>
  // inside <span><div> is dropped.
  void any_other_end_tag_in_body(const Token& t) {
    for (int i = static_cast<int>(open_.size()) - 1; i >= 0; --i) {
      Element* node = open_[i];
      if (names_html(node, t)) {
        generate_implied_end_tags(t.name_id);
        pop_until_element(node);
        return;
      }
      if (is_special(node)) return;
    }
  }

  // Scans the whole stack for an open template.
  bool has_template() const {
    return std::any_of(open_.begin(), open_.end(),
                       [](const Element* e) { return e->is_html(K::kTemplate); });
  }

  void in_body(Token& t) {
    using S = Tokenizer::State;
    switch (t.type) {
      case TokenType::kCharacters:
        // Runs are of one class here, so a leading NUL means the whole run is NUL and is dropped.
        if (t.data[0] == '\0') return;
        reconstruct_formatting();
        insert_characters(t.data);
        if (!is_ws_char(t.data[0])) frameset_ok_ = false;
        return;
      case TokenType::kComment:
        return insert_comment(t);
      case TokenType::kDoctype:
        return;
      case TokenType::kEof:
        // End of file stops parsing, unless templates are open: in_template closes them first.
        if (!template_modes_.empty()) return in_template(t);
        return;  // stop parsing
      case TokenType::kStartTag:
        return in_body_start(t);
      case TokenType::kEndTag:
        return in_body_end(t);
    }
    (void)S::kData;
  }

  // A switch on the name: most start tags in a body are none of the names below, and a jump
  // beats testing set after set before the last case takes them.
  [[gnu::noinline]] void in_body_start(Token& t) {
    using S = Tokenizer::State;
    // Reached only from in_body for start tags. Unhandled names fall through to the plain
    // insertion at the end.
    const K n = t.name_id;
    switch (n) {
      case K::kHtml:
        // Attributes merge into the root except while a template is open.
        if (has_template()) return;
        if (!open_.empty()) merge_attributes(open_[0], t);
        return;
      case K::kBase:
      case K::kBasefont:
      case K::kBgsound:
      case K::kLink:
      case K::kMeta:
      case K::kNoframes:
      case K::kScript:
      case K::kStyle:
      case K::kTemplate:
      case K::kTitle:
        return in_head(t);
      case K::kBody:
        // Merges only into a body that is the second element on the stack.
        if (open_.size() < 2 || !open_[1]->is_html(K::kBody) || has_template()) return;
        frameset_ok_ = false;
        merge_attributes(open_[1], t);
        return;
      case K::kFrameset:
        // A frameset replaces the body only while frameset_ok_ holds; resize(1) keeps the html
        // root.
        if (open_.size() < 2 || !open_[1]->is_html(K::kBody) || !frameset_ok_) return;
        // Formatting entries and the form pointer may still point into the dropped body, so it
        // stays alive (detached) until the parse ends.
        graveyard_.push_back(open_[1]->detach());
        open_.resize(1);
        insert_html_element(t);
        mode_ = Mode::kInFrameset;
        return;
      case K::kAddress:
      case K::kArticle:
      case K::kAside:
      case K::kBlockquote:
      case K::kCenter:
      case K::kDetails:
      case K::kDialog:
      case K::kDir:
      case K::kDiv:
      case K::kDl:
      case K::kFieldset:
      case K::kFigcaption:
      case K::kFigure:
      case K::kFooter:
      case K::kHeader:
      case K::kHgroup:
      case K::kMain:
      case K::kMenu:
      case K::kNav:
      case K::kOl:
      case K::kP:
      case K::kSearch:
      case K::kSection:
      case K::kSummary:
      case K::kUl:
        close_p_if_in_button_scope();
        insert_html_element(t);
        return;
      case K::kH1:
      case K::kH2:
      case K::kH3:
      case K::kH4:
      case K::kH5:
      case K::kH6:
        close_p_if_in_button_scope();
        // A heading directly inside another heading closes it: <h1><h2> makes siblings.
        if (is_html(current_node(), {K::kH1, K::kH2, K::kH3, K::kH4, K::kH5, K::kH6})) pop();
        insert_html_element(t);
        return;
      case K::kPre:
      case K::kListing:
        close_p_if_in_button_scope();
        insert_html_element(t);
        skip_next_newline_ = true;
        frameset_ok_ = false;
        return;
      case K::kForm: {
        // With a form open outside templates the tag is dropped; a form inside a template never
        // becomes the form pointer.
        if (form_ != nullptr && !has_template()) return;
        close_p_if_in_button_scope();
        Element* f = insert_html_element(t);
        if (!has_template()) form_ = f;
        return;
      }
      case K::kLi:
      case K::kDd:
      case K::kDt: {
        // An li closes the nearest open li, a dd or dt the nearest dd or dt, unless a special
        // element other than address, div or p comes first. In <ul><li>a<li> the second li closes
        // the first.
        frameset_ok_ = false;
        const bool li = n == K::kLi;
        for (int i = static_cast<int>(open_.size()) - 1; i >= 0; --i) {
          Element* node = open_[i];
          if (li ? node->is_html(K::kLi) : is_html(node, {K::kDd, K::kDt})) {
            generate_implied_end_tags(node->name_id());
            pop_until(node->name_id());
            break;
          }
          if (is_special(node) && !is_html(node, {K::kAddress, K::kDiv, K::kP})) break;
        }
        close_p_if_in_button_scope();
        insert_html_element(t);
        return;
      }
      case K::kPlaintext:
        close_p_if_in_button_scope();
        insert_html_element(t);
        tokenizer_.set_state(S::kPlaintext);
        return;
      case K::kButton:
        // A button inside an open button closes the outer one first.
        if (in_scope(K::kButton)) {
          generate_implied_end_tags();
          pop_until(K::kButton);
        }
        reconstruct_formatting();
        insert_html_element(t);
        frameset_ok_ = false;
        return;
      case K::kA:
        // An a still listed after the last marker is closed by a made-up end tag before the new
        // one opens. Its entry and stack place are then removed if the adoption agency left them,
        // so <a>1<a>2 gives sibling links.
        for (int i = static_cast<int>(formatting_.size()) - 1; i >= 0; --i) {
          Element* e = formatting_[i].element;
          if (e == nullptr) break;
          if (e->is_html(K::kA)) {
            Token end;
            end.type = TokenType::kEndTag;
            end.name = "a";
            end.name_id = K::kA;
            if (!adoption_agency(end)) any_other_end_tag_in_body(end);
            int k = formatting_index(e);
            if (k >= 0) formatting_.erase(formatting_.begin() + k);
            remove_from_stack(e);
            break;
          }
        }
        reconstruct_formatting();
        push_formatting(insert_html_element(t));
        return;
      case K::kB:
      case K::kBig:
      case K::kCode:
      case K::kEm:
      case K::kFont:
      case K::kI:
      case K::kS:
      case K::kSmall:
      case K::kStrike:
      case K::kStrong:
      case K::kTt:
      case K::kU:
        reconstruct_formatting();
        push_formatting(insert_html_element(t));
        return;
      case K::kNobr:
        reconstruct_formatting();
        // A nobr in scope is closed the same way, then formatting is reopened again for the new
        // one.
        if (in_scope(K::kNobr)) {
          Token end;
          end.type = TokenType::kEndTag;
          end.name = "nobr";
          end.name_id = K::kNobr;
          if (!adoption_agency(end)) any_other_end_tag_in_body(end);
          reconstruct_formatting();
        }
        push_formatting(insert_html_element(t));
        return;
      case K::kApplet:
      case K::kMarquee:
      case K::kObject:
        reconstruct_formatting();
        insert_html_element(t);
        push_marker();
        frameset_ok_ = false;
        return;
      case K::kTable:
        // In quirks mode a table may open inside a p.
        if (!quirks_) close_p_if_in_button_scope();
        insert_html_element(t);
        frameset_ok_ = false;
        mode_ = Mode::kInTable;
        return;
      case K::kArea:
      case K::kBr:
      case K::kEmbed:
      case K::kImg:
      case K::kKeygen:
      case K::kWbr:
        reconstruct_formatting();
        insert_html_element(t);
        pop();
        frameset_ok_ = false;
        return;
      // Input, like the other void elements, is popped at once; only type="hidden", in any case,
      // leaves frameset_ok_ set.
      case K::kInput: {
        // An input cannot live in a select: it closes the select, and a select fragment drops it.
        if (context_is_select()) return;
        // An input closes an open select in scope before it is inserted.
        if (in_scope(K::kSelect)) pop_until(K::kSelect);
        reconstruct_formatting();
        const Element* input = insert_html_element(t);
        pop();
        const std::string* type = input->attribute("type");
        if (type == nullptr || !ieq(*type, "hidden")) frameset_ok_ = false;
        return;
      }
      case K::kParam:
      case K::kSource:
      case K::kTrack:
        insert_html_element(t);
        pop();
        return;
      case K::kHr:
        close_p_if_in_button_scope();
        if (in_scope(K::kSelect)) generate_implied_end_tags();
        insert_html_element(t);
        pop();
        frameset_ok_ = false;
        return;
      // The tag is renamed to img and dispatched again, not passed straight to in_body_start.
      case K::kImage:
        t.name = "img";
        t.name_id = K::kImg;
        return dispatch(t);
      // Like start_text_mode, but a leading newline is skipped and frameset_ok_ is cleared, and no
      // formatting is reopened.
      case K::kTextarea:
        insert_html_element(t);
        skip_next_newline_ = true;
        tokenizer_.set_state(S::kRcdata);
        original_mode_ = mode_;
        frameset_ok_ = false;
        mode_ = Mode::kText;
        return;
      case K::kXmp:
        close_p_if_in_button_scope();
        reconstruct_formatting();
        frameset_ok_ = false;
        return start_text_mode(t, S::kRawtext);
      case K::kIframe:
        frameset_ok_ = false;
        return start_text_mode(t, S::kRawtext);
      case K::kNoembed:
        return start_text_mode(t, S::kRawtext);
      case K::kNoscript:
        if (options_.scripting) return start_text_mode(t, S::kRawtext);
        // Without scripting, noscript is an ordinary element.
        break;
      // A select holds ordinary content; its options close each other, and a nested select
      // start tag closes the open one.
      case K::kSelect:
        if (context_is_select()) return;
        // A select inside an open select closes it, and the new select is dropped.
        if (in_scope(K::kSelect)) {
          pop_until(K::kSelect);
          return;
        }
        reconstruct_formatting();
        insert_html_element(t);
        frameset_ok_ = false;
        return;
      case K::kOption:
        // Inside a select, implied end tags close an open option but not an optgroup; elsewhere
        // only an option that is the current node is closed.
        if (in_scope(K::kSelect)) {
          generate_implied_end_tags(K::kOptgroup);
        } else if (is_html(current_node(), {K::kOption})) {
          pop();
        }
        reconstruct_formatting();
        insert_html_element(t);
        return;
      case K::kOptgroup:
        if (in_scope(K::kSelect)) {
          generate_implied_end_tags();
        } else if (is_html(current_node(), {K::kOption})) {
          pop();
        }
        reconstruct_formatting();
        insert_html_element(t);
        return;
      case K::kRb:
      case K::kRtc:
        // Inside a ruby, rb and rtc close open ruby parts; rp and rt below keep an open rtc.
        if (in_scope(K::kRuby)) generate_implied_end_tags();
        insert_html_element(t);
        return;
      case K::kRp:
      case K::kRt:
        if (in_scope(K::kRuby)) generate_implied_end_tags(K::kRtc);
        insert_html_element(t);
        return;
      case K::kMath:
      case K::kSvg:
        reconstruct_formatting();
        // The tag name is kept; only attributes are adjusted for the namespace. A self-closing tag
        // is closed at once, so nothing nests in it.
        adjust_foreign_attributes(t, n == K::kMath ? Namespace::kMathMl : Namespace::kSvg);
        insert_foreign_element(t, n == K::kMath ? Namespace::kMathMl : Namespace::kSvg);
        if (t.self_closing) pop();
        return;
      case K::kCaption:
      case K::kCol:
      case K::kColgroup:
      case K::kFrame:
      case K::kHead:
      case K::kTbody:
      case K::kTd:
      case K::kTfoot:
      case K::kTh:
      case K::kThead:
      case K::kTr:
        // Table structure outside a table is ignored in body.
        return;
      default:
        break;
    }
    reconstruct_formatting();
    insert_html_element(t);
  }

  bool context_is_select() const { return context_ != nullptr && context_->is_html(K::kSelect); }

  [[gnu::noinline]] void in_body_end(Token& t) {
    const K n = t.name_id;
    switch (n) {
      case K::kTemplate:
        return in_head(t);
      case K::kBody:
      case K::kHtml:
        // Ignored unless a body is in scope; </html> also moves to after-body and is handled again
        // there.
        if (!in_scope(K::kBody)) return;
        mode_ = Mode::kAfterBody;
        if (n == K::kHtml) reprocess(t, Mode::kAfterBody);
        return;
      case K::kAddress:
      case K::kArticle:
      case K::kAside:
      case K::kBlockquote:
      case K::kButton:
      case K::kCenter:
      case K::kDetails:
      case K::kDialog:
      case K::kDir:
      case K::kDiv:
      case K::kDl:
      case K::kFieldset:
      case K::kFigcaption:
      case K::kFigure:
      case K::kFooter:
      case K::kHeader:
      case K::kHgroup:
      case K::kListing:
      case K::kMain:
      case K::kMenu:
      case K::kNav:
      case K::kOl:
      case K::kPre:
      case K::kSearch:
      case K::kSection:
      case K::kSummary:
      case K::kUl:
        if (!in_scope(n)) return;
        generate_implied_end_tags();
        pop_until(n);
        return;
      case K::kForm:
        // Outside templates the form pointer is cleared whatever follows, and the form leaves the
        // stack from where it is, without closing what lies above it.
        if (!has_template()) {
          Element* node = form_;
          form_ = nullptr;
          if (node == nullptr || !element_in_scope(node)) return;
          generate_implied_end_tags();
          remove_from_stack(node);
          return;
        }
        if (!in_scope(K::kForm)) return;
        generate_implied_end_tags();
        pop_until(K::kForm);
        return;
      case K::kP:
        // A stray </p> with no p in button scope makes an empty p element and closes it.
        if (!in_scope(K::kP, Scope::kButton)) insert_html_element(K::kP);
        close_p_element();
        return;
      case K::kLi:
        if (!in_scope(K::kLi, Scope::kListItem)) return;
        generate_implied_end_tags(K::kLi);
        pop_until(K::kLi);
        return;
      case K::kDd:
      case K::kDt:
        if (!in_scope(n)) return;
        generate_implied_end_tags(n);
        pop_until(n);
        return;
      case K::kH1:
      case K::kH2:
      case K::kH3:
      case K::kH4:
      case K::kH5:
      case K::kH6:
        // Any heading end tag closes the nearest open heading of any level.
        if (!in_scope({K::kH1, K::kH2, K::kH3, K::kH4, K::kH5, K::kH6})) return;
        generate_implied_end_tags();
        pop_until({K::kH1, K::kH2, K::kH3, K::kH4, K::kH5, K::kH6});
        return;
      case K::kA:
      case K::kB:
      case K::kBig:
      case K::kCode:
      case K::kEm:
      case K::kFont:
      case K::kI:
      case K::kNobr:
      case K::kS:
      case K::kSmall:
      case K::kStrike:
      case K::kStrong:
      case K::kTt:
      case K::kU:
        if (!adoption_agency(t)) any_other_end_tag_in_body(t);
        return;
      case K::kApplet:
      case K::kMarquee:
      case K::kObject:
        if (!in_scope(n)) return;
        generate_implied_end_tags();
        pop_until(n);
        clear_formatting_to_marker();
        return;
      case K::kBr: {
        Token start;
        start.type = TokenType::kStartTag;
        start.name = "br";
        start.name_id = K::kBr;
        // </br> acts as a <br> with no attributes.
        return in_body_start(start);
      }
      default:
        return any_other_end_tag_in_body(t);
    }
  }

  // Raw text and RCDATA content: characters are added, and any end tag closes the element and
  // restores the saved mode. End of file closes it and handles end of file in that mode.
  [[gnu::noinline]] void text(Token& t) {
    if (t.type == TokenType::kCharacters) return insert_characters(t.data);
    if (t.type == TokenType::kEof) {
      pop();
      return reprocess(t, original_mode_);
    }
    if (t.type == TokenType::kEndTag) {
      pop();
      mode_ = original_mode_;
    }
  }

  [[gnu::noinline]] void in_table(Token& t) {
    // Text in a table goes to in-table-text only while the current node is a table part; elsewhere
    // it falls through to the foster-parented body rules below.
    if (t.type == TokenType::kCharacters &&
        is_html(current_node(),
                {K::kTable, K::kTbody, K::kTemplate, K::kTfoot, K::kThead, K::kTr})) {
      pending_table_text_.clear();
      pending_table_text_has_other_ = false;
      original_mode_ = mode_;
      return reprocess(t, Mode::kInTableText);
    }
    if (t.type == TokenType::kComment) return insert_comment(t);
    if (t.type == TokenType::kDoctype) return;
    if (is_start(t, {K::kCaption})) {
      clear_stack_back_to({K::kTable, K::kTemplate, K::kHtml});
      push_marker();
      insert_html_element(t);
      mode_ = Mode::kInCaption;
      return;
    }
    if (is_start(t, {K::kColgroup})) {
      clear_stack_back_to({K::kTable, K::kTemplate, K::kHtml});
      insert_html_element(t);
      mode_ = Mode::kInColumnGroup;
      return;
    }
    if (is_start(t, {K::kCol})) {
      clear_stack_back_to({K::kTable, K::kTemplate, K::kHtml});
      insert_html_element(K::kColgroup);
      return reprocess(t, Mode::kInColumnGroup);
    }
    if (is_start(t, {K::kTbody, K::kTfoot, K::kThead})) {
      clear_stack_back_to({K::kTable, K::kTemplate, K::kHtml});
      insert_html_element(t);
      mode_ = Mode::kInTableBody;
      return;
    }
    if (is_start(t, {K::kTd, K::kTh, K::kTr})) {
      clear_stack_back_to({K::kTable, K::kTemplate, K::kHtml});
      insert_html_element(K::kTbody);
      return reprocess(t, Mode::kInTableBody);
    }
    // A nested table start tag closes the open table and is handled again, so <table><table> gives
    // two sibling tables.
    if (is_start(t, {K::kTable})) {
      if (!in_scope(K::kTable, Scope::kTable)) return;
      pop_until(K::kTable);
      reset_insertion_mode();
      return dispatch(t);
    }
    if (is_end(t, {K::kTable})) {
      if (!in_scope(K::kTable, Scope::kTable)) return;
      pop_until(K::kTable);
      reset_insertion_mode();
      return;
    }
    if (is_end(t, {K::kBody, K::kCaption, K::kCol, K::kColgroup, K::kHtml, K::kTbody, K::kTd,
                   K::kTfoot, K::kTh, K::kThead, K::kTr})) {
      return;
    }
    if (is_start(t, {K::kStyle, K::kScript, K::kTemplate}) || is_end(t, {K::kTemplate})) {
      return in_head(t);
    }
    // Only a hidden input stays inside the table; the last type attribute listed decides, and any
    // other input is fostered out.
    if (is_start(t, {K::kInput})) {
      const std::string* type = nullptr;
      for (const auto& a : t.attributes) {
        if (a.name == "type") type = &a.value;
      }
      if (type != nullptr && ieq(*type, "hidden")) {
        insert_html_element(t);
        pop();
        return;
      }
    }
    // A form in a table is inserted empty and closed at once, and becomes the form pointer.
    if (is_start(t, {K::kForm})) {
      if (has_template() || form_ != nullptr) return;
      form_ = insert_html_element(t);
      pop();
      return;
    }
    if (t.type == TokenType::kEof) return in_body(t);
    // Anything else is handled by the body rules with foster parenting, so it lands before the
    // table.
    foster_parenting_ = true;
    in_body(t);
    foster_parenting_ = false;
  }

  // Collects character runs until another token arrives, dropping NUL runs. Text holding any
  // non-space is then fostered out whole, spaces included; spaces alone stay in the table. With
  // "<table>x <tr>", "x " lands before the table.
  [[gnu::noinline]] void in_table_text(Token& t) {
    if (t.type == TokenType::kCharacters) {
      if (t.data[0] == '\0') return;
      if (!is_ws_char(t.data[0])) pending_table_text_has_other_ = true;
      pending_table_text_ += t.data;
      return;
    }
    if (pending_table_text_has_other_) {
      Token chars;
      chars.type = TokenType::kCharacters;
      chars.data = std::move(pending_table_text_);
      foster_parenting_ = true;
      // The pending run may mix spaces and other characters; the body rules see it whole.
      reconstruct_formatting();
      insert_characters(chars.data);
      frameset_ok_ = false;
      foster_parenting_ = false;
    } else if (!pending_table_text_.empty()) {
      insert_characters(pending_table_text_);
    }
    pending_table_text_.clear();
    pending_table_text_has_other_ = false;
    // The token that ended the text is handled in the mode in_table saved.
    reprocess(t, original_mode_);
  }

  [[gnu::noinline]] void in_caption(Token& t) {
    if (is_end(t, {K::kCaption}) ||
        is_start(t, {K::kCaption, K::kCol, K::kColgroup, K::kTbody, K::kTd, K::kTfoot, K::kTh,
                     K::kThead, K::kTr}) ||
        is_end(t, {K::kTable})) {
      // Closing the caption needs one in table scope; the end tag itself is consumed, other tokens
      // are handled again in table mode.
      if (!in_scope(K::kCaption, Scope::kTable)) return;
      generate_implied_end_tags();
      pop_until(K::kCaption);
      clear_formatting_to_marker();
      mode_ = Mode::kInTable;
      if (!is_end(t, {K::kCaption})) dispatch(t);
      return;
    }
    if (is_end(t, {K::kBody, K::kCol, K::kColgroup, K::kHtml, K::kTbody, K::kTd, K::kTfoot, K::kTh,
                   K::kThead, K::kTr})) {
      return;
    }
    in_body(t);
  }

  [[gnu::noinline]] void in_column_group(Token& t) {
    if (is_space(t)) return insert_characters(t.data);
    if (t.type == TokenType::kComment) return insert_comment(t);
    if (t.type == TokenType::kDoctype) return;
    if (is_start(t, {K::kHtml})) return in_body(t);
    if (is_start(t, {K::kCol})) {
      insert_html_element(t);
      pop();
      return;
    }
    if (is_end(t, {K::kColgroup})) {
      // A colgroup end tag closes only a colgroup that is the current node.
      if (!is_html(current_node(), {K::kColgroup})) return;
      pop();
      mode_ = Mode::kInTable;
      return;
    }
    if (is_end(t, {K::kCol})) return;
    if (is_start(t, {K::kTemplate}) || is_end(t, {K::kTemplate})) return in_head(t);
    if (t.type == TokenType::kEof) return in_body(t);
    // Anything else closes the colgroup and is handled again in table mode; when the current node
    // is not a colgroup, e.g. a template root, the token is dropped.
    if (!is_html(current_node(), {K::kColgroup})) return;
    pop();
    reprocess(t, Mode::kInTable);
  }

  [[gnu::noinline]] void in_table_body(Token& t) {
    // A row start tag clears back to the section or template and opens the row.
    if (is_start(t, {K::kTr})) {
      clear_stack_back_to({K::kTbody, K::kTfoot, K::kThead, K::kTemplate, K::kHtml});
      insert_html_element(t);
      mode_ = Mode::kInRow;
      return;
    }
    if (is_start(t, {K::kTh, K::kTd})) {
      // A cell without a row gets an implied tr first.
      clear_stack_back_to({K::kTbody, K::kTfoot, K::kThead, K::kTemplate, K::kHtml});
      insert_html_element(K::kTr);
      return reprocess(t, Mode::kInRow);
    }
    if (is_end(t, {K::kTbody, K::kTfoot, K::kThead})) {
      if (!in_scope(t.name_id, Scope::kTable)) return;
      clear_stack_back_to({K::kTbody, K::kTfoot, K::kThead, K::kTemplate, K::kHtml});
      pop();
      mode_ = Mode::kInTable;
      return;
    }
    if (is_start(t, {K::kCaption, K::kCol, K::kColgroup, K::kTbody, K::kTfoot, K::kThead}) ||
        is_end(t, {K::kTable})) {
      // Any open section in table scope will do: the current one is closed and the token handled
      // in table mode.
      if (!in_scope({K::kTbody, K::kThead, K::kTfoot}, Scope::kTable)) return;
      clear_stack_back_to({K::kTbody, K::kTfoot, K::kThead, K::kTemplate, K::kHtml});
      pop();
      return reprocess(t, Mode::kInTable);
    }
    if (is_end(t, {K::kBody, K::kCaption, K::kCol, K::kColgroup, K::kHtml, K::kTd, K::kTh, K::kTr}))
      return;
    in_table(t);
  }

  [[gnu::noinline]] void in_row(Token& t) {
    // A cell opens with a marker so formatting inside it does not leak out.
    if (is_start(t, {K::kTh, K::kTd})) {
      clear_stack_back_to({K::kTr, K::kTemplate, K::kHtml});
      insert_html_element(t);
      mode_ = Mode::kInCell;
      push_marker();
      return;
    }
    if (is_end(t, {K::kTr})) {
      if (!in_scope(K::kTr, Scope::kTable)) return;
      clear_stack_back_to({K::kTr, K::kTemplate, K::kHtml});
      pop();
      mode_ = Mode::kInTableBody;
      return;
    }
    if (is_start(t,
                 {K::kCaption, K::kCol, K::kColgroup, K::kTbody, K::kTfoot, K::kThead, K::kTr}) ||
        is_end(t, {K::kTable})) {
      if (!in_scope(K::kTr, Scope::kTable)) return;
      clear_stack_back_to({K::kTr, K::kTemplate, K::kHtml});
      pop();
      return reprocess(t, Mode::kInTableBody);
    }
    // A section end tag closes the row only when that section is in table scope and a row is too.
    if (is_end(t, {K::kTbody, K::kTfoot, K::kThead})) {
      if (!in_scope(t.name_id, Scope::kTable)) return;
      if (!in_scope(K::kTr, Scope::kTable)) return;
      clear_stack_back_to({K::kTr, K::kTemplate, K::kHtml});
      pop();
      return reprocess(t, Mode::kInTableBody);
    }
    if (is_end(t, {K::kBody, K::kCaption, K::kCol, K::kColgroup, K::kHtml, K::kTd, K::kTh})) return;
    in_table(t);
  }

  // Closes whichever cell is open, td or th, and its formatting, and returns to row mode.
  void close_cell() {
    generate_implied_end_tags();
    pop_until({K::kTd, K::kTh});
    clear_formatting_to_marker();
    mode_ = Mode::kInRow;
  }

  [[gnu::noinline]] void in_cell(Token& t) {
    if (is_end(t, {K::kTd, K::kTh})) {
      if (!in_scope(t.name_id, Scope::kTable)) return;
      generate_implied_end_tags();
      pop_until(t.name_id);
      clear_formatting_to_marker();
      mode_ = Mode::kInRow;
      return;
    }
    if (is_start(t, {K::kCaption, K::kCol, K::kColgroup, K::kTbody, K::kTd, K::kTfoot, K::kTh,
                     K::kThead, K::kTr})) {
      // Table structure start tags close the open cell and are handled again in row mode.
      if (!in_scope({K::kTd, K::kTh}, Scope::kTable)) return;
      close_cell();
      return dispatch(t);
    }
    if (is_end(t, {K::kBody, K::kCaption, K::kCol, K::kColgroup, K::kHtml})) return;
    // Table structure end tags close the cell only when their own element is in table scope.
    if (is_end(t, {K::kTable, K::kTbody, K::kTfoot, K::kThead, K::kTr})) {
      if (!in_scope(t.name_id, Scope::kTable)) return;
      close_cell();
      return dispatch(t);
    }
    in_body(t);
  }

  [[gnu::noinline]] void in_template(Token& t) {
    if (t.type == TokenType::kCharacters || t.type == TokenType::kComment ||
        t.type == TokenType::kDoctype) {
      return in_body(t);
    }
    if (is_start(t, {K::kBase, K::kBasefont, K::kBgsound, K::kLink, K::kMeta, K::kNoframes,
                     K::kScript, K::kStyle, K::kTemplate, K::kTitle}) ||
        is_end(t, {K::kTemplate})) {
      return in_head(t);
    }
    // Replaces the top template mode with the one the token implies and handles the token in it.
    auto switch_to = [&](Mode m) {
      if (!template_modes_.empty()) template_modes_.pop_back();
      template_modes_.push_back(m);
      reprocess(t, m);
    };
    if (is_start(t, {K::kCaption, K::kColgroup, K::kTbody, K::kTfoot, K::kThead})) {
      return switch_to(Mode::kInTable);
    }
    if (is_start(t, {K::kCol})) return switch_to(Mode::kInColumnGroup);
    if (is_start(t, {K::kTr})) return switch_to(Mode::kInTableBody);
    if (is_start(t, {K::kTd, K::kTh})) return switch_to(Mode::kInRow);
    if (t.type == TokenType::kStartTag) return switch_to(Mode::kInBody);
    if (t.type == TokenType::kEndTag) return;
    // End of file.
    if (!has_template()) return;
    pop_until(K::kTemplate);
    clear_formatting_to_marker();
    if (!template_modes_.empty()) template_modes_.pop_back();
    reset_insertion_mode();
    dispatch(t);
  }

  [[gnu::noinline]] void after_body(Token& t) {
    if (is_space(t)) return in_body(t);
    // Comments after the body go to the html root.
    if (t.type == TokenType::kComment)
      return insert_comment(t, open_.empty() ? static_cast<Node*>(document_.get()) : open_[0]);
    if (t.type == TokenType::kDoctype) return;
    if (is_start(t, {K::kHtml})) return in_body(t);
    if (is_end(t, {K::kHtml})) {
      // In a fragment parse </html> is ignored and the mode stays after-body.
      if (context_ != nullptr) return;
      mode_ = Mode::kAfterAfterBody;
      return;
    }
    if (t.type == TokenType::kEof) return;
    // Anything else returns to body mode and is handled there.
    reprocess(t, Mode::kInBody);
  }

  [[gnu::noinline]] void in_frameset(Token& t) {
    if (is_space(t)) return insert_characters(t.data);
    if (t.type == TokenType::kComment) return insert_comment(t);
    if (t.type == TokenType::kDoctype) return;
    if (is_start(t, {K::kHtml})) return in_body(t);
    if (is_start(t, {K::kFrameset})) {
      insert_html_element(t);
      return;
    }
    if (is_end(t, {K::kFrameset})) {
      // A frameset end tag with only the root left is ignored.
      if (open_.size() == 1 && open_[0]->is_html(K::kHtml)) return;
      pop();
      // Leaves frameset mode once the outermost frameset closes; a fragment parse stays.
      if (context_ == nullptr && !is_html(current_node(), {K::kFrameset})) {
        mode_ = Mode::kAfterFrameset;
      }
      return;
    }
    if (is_start(t, {K::kFrame})) {
      insert_html_element(t);
      pop();
      return;
    }
    if (is_start(t, {K::kNoframes})) return in_head(t);
  }

  [[gnu::noinline]] void after_frameset(Token& t) {
    if (is_space(t)) return insert_characters(t.data);
    if (t.type == TokenType::kComment) return insert_comment(t);
    if (t.type == TokenType::kDoctype) return;
    if (is_start(t, {K::kHtml})) return in_body(t);
    if (is_end(t, {K::kHtml})) {
      mode_ = Mode::kAfterAfterFrameset;
      return;
    }
    if (is_start(t, {K::kNoframes})) return in_head(t);
  }

  [[gnu::noinline]] void after_after_body(Token& t) {
    // Comments go to the document; doctype, spaces and html start tags take the body rules;
    // anything else reopens body mode.
    if (t.type == TokenType::kComment) return insert_comment(t, document_.get());
    if (t.type == TokenType::kDoctype || is_space(t) || is_start(t, {K::kHtml})) return in_body(t);
    if (t.type == TokenType::kEof) return;
    reprocess(t, Mode::kInBody);
  }

  [[gnu::noinline]] void after_after_frameset(Token& t) {
    if (t.type == TokenType::kComment) return insert_comment(t, document_.get());
    if (t.type == TokenType::kDoctype || is_space(t) || is_start(t, {K::kHtml})) return in_body(t);
    if (is_start(t, {K::kNoframes})) return in_head(t);
  }

  // ---- foreign content -------------------------------------------------------------------------

  static void adjust_foreign_attributes(Token& t, Namespace ns) {
    // For MathML only definitionurl changes case; for SVG the first matching table entry renames
    // it. Both then map xlink, xml and xmlns names to a local name and attribute namespace.
    for (auto& a : t.attributes) {
      if (ns == Namespace::kMathMl && a.name == "definitionurl") a.name = "definitionURL";
      if (ns == Namespace::kSvg) {
        for (const auto& [from, to] : kSvgAttrNames) {
          if (a.name == from) {
            a.name = std::string(to);
            break;
          }
        }
      }
      // The prefix goes with the namespace (see Attribute::prefix).
      static constexpr struct {
        std::string_view qualified, local;
        AttrNamespace ns;
      } kForeign[] = {
          {"xlink:actuate", "actuate", AttrNamespace::kXLink},
          {"xlink:arcrole", "arcrole", AttrNamespace::kXLink},
          {"xlink:href", "href", AttrNamespace::kXLink},
          {"xlink:role", "role", AttrNamespace::kXLink},
          {"xlink:show", "show", AttrNamespace::kXLink},
          {"xlink:title", "title", AttrNamespace::kXLink},
          {"xlink:type", "type", AttrNamespace::kXLink},
          {"xml:lang", "lang", AttrNamespace::kXml},
          {"xml:space", "space", AttrNamespace::kXml},
          {"xmlns", "xmlns", AttrNamespace::kXmlns},
          {"xmlns:xlink", "xlink", AttrNamespace::kXmlns},
      };
      for (const auto& f : kForeign) {
        if (a.name == f.qualified) {
          a.name = std::string(f.local);
          a.ns = f.ns;
          break;
        }
      }
    }
  }

  // Characters, comments and tags met while the adjusted current node is foreign and
  // use_html_rules said no.
  void process_foreign(Token& t) {
    if (t.type == TokenType::kCharacters) {
      // A NUL run becomes as many U+FFFD characters, one per NUL byte.
      if (t.data[0] == '\0') {
        std::string repl;
        for (std::size_t i = 0; i < t.data.size(); ++i) append_utf8(repl, 0xFFFD);
        insert_characters(repl);
        return;
      }
      insert_characters(t.data);
      if (!is_ws_char(t.data[0])) frameset_ok_ = false;
      return;
    }
    if (t.type == TokenType::kComment) return insert_comment(t);
    if (t.type == TokenType::kDoctype) return;
    // Start tags of HTML elements break out of foreign content, as do font with color, face or
    // size, and </br> and </p>.
    const bool breakout =
        (t.type == TokenType::kStartTag &&
         (one_of(t.name_id, {K::kB,       K::kBig,  K::kBlockquote, K::kBody,  K::kBr,   K::kCenter,
                             K::kCode,    K::kDd,   K::kDiv,        K::kDl,    K::kDt,   K::kEm,
                             K::kEmbed,   K::kH1,   K::kH2,         K::kH3,    K::kH4,   K::kH5,
                             K::kH6,      K::kHead, K::kHr,         K::kI,     K::kImg,  K::kLi,
                             K::kListing, K::kMenu, K::kMeta,       K::kNobr,  K::kOl,   K::kP,
                             K::kPre,     K::kRuby, K::kS,          K::kSmall, K::kSpan, K::kStrong,
                             K::kStrike,  K::kSub,  K::kSup,        K::kTable, K::kTt,   K::kU,
                             K::kUl,      K::kVar}) ||
          (t.name_id == K::kFont && std::any_of(t.attributes.begin(), t.attributes.end(),
                                                [](const Attribute& a) {
                                                  return a.name == "color" || a.name == "face" ||
                                                         a.name == "size";
                                                })))) ||
        is_end(t, {K::kBr, K::kP});
    if (breakout) {
      // Pops foreign elements until the current node is HTML or an integration point, then applies
      // the HTML mode in force to the token.
      while (!open_.empty()) {
        const Element* c = current_node();
        if (c->ns() == Namespace::kHtml || mathml_text_integration_point(c) ||
            html_integration_point(c)) {
          break;
        }
        pop();
      }
      return process(t, mode_);
    }
    if (t.type == TokenType::kStartTag) {
      const Namespace ns = adjusted_current_node()->ns();
      // SVG tags get their mixed-case names, and the name index is looked up again for the new
      // spelling.
      if (ns == Namespace::kSvg) {
        for (const auto& [from, to] : kSvgTagNames) {
          if (t.name == from) {
            t.name = std::string(to);
            t.name_id = find_known_name(t.name);
            break;
          }
        }
      }
      adjust_foreign_attributes(t, ns);
      insert_foreign_element(t, ns);
      // A self-closing foreign element is closed at once.
      if (t.self_closing) pop();
      return;
    }
    if (t.type == TokenType::kEndTag) {
      // </script> closes an SVG script that is the current node.
      if (t.name_id == K::kScript && current_node()->ns() == Namespace::kSvg &&
          current_node()->name_id() == K::kScript) {
        pop();
        return;
      }
      // Walks down the stack comparing lower-cased local names with the tag. A match closes that
      // element and all above it; the root is never matched. Meeting an element that sits on an
      // HTML one hands the tag to the HTML mode. For <svg><g></svg>: g does not match, svg does,
      // and both close.
      for (int i = static_cast<int>(open_.size()) - 1; i >= 0; --i) {
        Element* node = open_[i];
        if (i == 0) return;
        if (ascii_lower(node->local_name()) == t.tag_name()) {
          pop_until_element(node);
          return;
        }
        if (open_[i - 1]->ns() == Namespace::kHtml) {
          return process(t, mode_);
        }
      }
    }
  }

  // First, so that it goes last: every node below is made in it.
  std::unique_ptr<NodeArena> arena_ = std::make_unique<NodeArena>();
  // Reads the input given to the constructor; UTF-8 input is read in place for the whole call.
  Tokenizer tokenizer_;
  ParseOptions options_;
  // The document root, or the holder of the html root in a fragment parse.
  std::unique_ptr<ArenaRoot> document_;
  // Elements taken out of the tree that pointers may still reach; they last as long as the
  // builder.
  std::vector<std::unique_ptr<Node>> graveyard_;
  // Set only during parse_fragment.
  const Element* context_ = nullptr;
  Mode mode_ = Mode::kInitial;
  // The mode that text mode and in-table-text return to.
  Mode original_mode_ = Mode::kInitial;
  // One entry per open template; in_template replaces the top one.
  std::vector<Mode> template_modes_;
  // The stack of open elements; index 0 is the html root, which pop() keeps.
  std::vector<Element*> open_;
  // The list of active formatting elements, with null entries as markers.
  std::vector<FormattingEntry> formatting_;
  // Set once a head is made; reset_insertion_mode and after_head read it.
  Element* head_ = nullptr;
  // The form pointer: set outside templates, cleared by a form end tag.
  Element* form_ = nullptr;
  // Cleared by content that rules out a frameset.
  bool frameset_ok_ = true;
  // True only while the body rules run for in-table's fallback or the table-text flush.
  bool foster_parenting_ = false;
  bool quirks_ = false;
  bool skip_next_newline_ = false;
  // Text gathered by in-table-text; the flag below records whether it holds anything but spaces.
  std::string pending_table_text_;
  bool pending_table_text_has_other_ = false;
};

}  // namespace

// The code points go to the tokenizer, whose constructor takes them as already-preprocessed input.
std::unique_ptr<Node> parse_document(std::u32string input, const ParseOptions& options) {
  return TreeBuilder(input, options).parse_document();
}

std::unique_ptr<Node> parse_fragment(std::u32string input, const Element* context,
                                     const ParseOptions& options) {
  return TreeBuilder(input, options).parse_fragment(context);
}

// The UTF-8 bytes are read in place and must stay valid for the whole call.
std::unique_ptr<Node> parse_document(std::string_view utf8, const ParseOptions& options) {
  return TreeBuilder(utf8, options).parse_document();
}

std::unique_ptr<Node> parse_fragment(std::string_view utf8, const Element* context,
                                     const ParseOptions& options) {
  return TreeBuilder(utf8, options).parse_fragment(context);
}

}  // namespace velmora::html
