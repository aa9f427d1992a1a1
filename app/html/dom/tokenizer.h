// The HTML tokenizer: turns the input stream into doctype, tag, comment and character tokens,
// following the standard's state machine (character references included).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "html/dom/node.h"

namespace velmora::html {

enum class TokenType { kDoctype, kStartTag, kEndTag, kComment, kCharacters, kEof };

struct Token {
  TokenType type = TokenType::kEof;
  // A tag's name (lower-cased) or the doctype's name. A tag with a known name may leave it
  // empty: its index says it all, and tag_name() gives the text either way.
  std::string name;
  KnownName name_id = KnownName::kNone;  // a tag name's index in the known table
  std::vector<Attribute> attributes;     // source order, repeated names dropped
  bool self_closing = false;
  std::string data;  // characters or comment text, UTF-8
  // Characters only: false when the run surely holds no U+0000, which most modes treat apart.
  bool may_hold_null = false;
  // Doctype only: a missing name or identifier differs from an empty one.
  bool has_name = false;
  std::optional<std::string> public_id, system_id;
  bool force_quirks = false;

  std::string_view tag_name() const {
    return name_id != KnownName::kNone ? std::string_view(known_name_string(name_id))
                                       : std::string_view(name);
  }
};

class Tokenizer {
 public:
  enum class State {
    kData,
    kRcdata,
    kRawtext,
    kScriptData,
    kPlaintext,
    kTagOpen,
    kEndTagOpen,
    kTagName,
    kRcdataLessThan,
    kRcdataEndTagOpen,
    kRcdataEndTagName,
    kRawtextLessThan,
    kRawtextEndTagOpen,
    kRawtextEndTagName,
    kScriptDataLessThan,
    kScriptDataEndTagOpen,
    kScriptDataEndTagName,
    kScriptDataEscapeStart,
    kScriptDataEscapeStartDash,
    kScriptDataEscaped,
    kScriptDataEscapedDash,
    kScriptDataEscapedDashDash,
    kScriptDataEscapedLessThan,
    kScriptDataEscapedEndTagOpen,
    kScriptDataEscapedEndTagName,
    kScriptDataDoubleEscapeStart,
    kScriptDataDoubleEscaped,
    kScriptDataDoubleEscapedDash,
    kScriptDataDoubleEscapedDashDash,
    kScriptDataDoubleEscapedLessThan,
    kScriptDataDoubleEscapeEnd,
    kBeforeAttrName,
    kAttrName,
    kAfterAttrName,
    kBeforeAttrValue,
    kAttrValueDouble,
    kAttrValueSingle,
    kAttrValueUnquoted,
    kAfterAttrValueQuoted,
    kSelfClosingStartTag,
    kBogusComment,
    kMarkupDeclarationOpen,
    kCommentStart,
    kCommentStartDash,
    kComment,
    kCommentLessThan,
    kCommentLessThanBang,
    kCommentLessThanBangDash,
    kCommentLessThanBangDashDash,
    kCommentEndDash,
    kCommentEnd,
    kCommentEndBang,
    kDoctype,
    kBeforeDoctypeName,
    kDoctypeName,
    kAfterDoctypeName,
    kAfterDoctypePublicKeyword,
    kBeforeDoctypePublicId,
    kDoctypePublicIdDouble,
    kDoctypePublicIdSingle,
    kAfterDoctypePublicId,
    kBetweenDoctypePublicAndSystem,
    kAfterDoctypeSystemKeyword,
    kBeforeDoctypeSystemId,
    kDoctypeSystemIdDouble,
    kDoctypeSystemIdSingle,
    kAfterDoctypeSystemId,
    kBogusDoctype,
    kCdataSection,
    kCdataSectionBracket,
    kCdataSectionEnd,
    kCharacterReference,
    kNamedCharacterReference,
    kAmbiguousAmpersand,
    kNumericCharacterReference,
    kHexCharacterReferenceStart,
    kDecimalCharacterReferenceStart,
    kHexCharacterReference,
    kDecimalCharacterReference,
    kNumericCharacterReferenceEnd,
  };

  // Reads UTF-8 in place (it must outlive the tokenizer), decoding as it goes: each invalid
  // sequence and encoded surrogate reads as U+FFFD, CR LF and a lone CR as LF.
  explicit Tokenizer(std::string_view utf8);
  // Reads code points taken as the preprocessed stream (see decode_input); lone surrogates, which
  // UTF-8 cannot carry, stay as they are.
  explicit Tokenizer(const std::u32string& input);

  // The next token; adjacent characters come as one token. After the end, kEof again and again.
  // The token stays the tokenizer's: it holds until the next call, which may reuse it, and the
  // caller may take its strings and attributes.
  Token& next();

  // Switches the state before the next token (the tree builder does this after some start tags).
  void set_state(State s) { state_ = s; }
  void set_last_start_tag(std::string name) {
    last_start_id_ = find_known_name(name);
    last_start_tag_ = std::move(name);
  }
  // CDATA sections are recognised only while the tree builder is inside foreign content.
  void set_cdata_allowed(bool allowed) { cdata_allowed_ = allowed; }

 private:
  static constexpr char32_t kEofChar = 0xFFFFFFFF;

  char32_t consume();
  char32_t consume_multibyte();
  // Steps back over the character consumed last (a step consumes one before it reconsumes).
  void reconsume() { pos_ -= last_length_; }
  bool lookahead_ascii_ci(std::u32string_view word) const;
  bool lookahead_exact(std::u32string_view word) const;

  void emit_char(char32_t c);
  void emit_chars(std::u32string_view s);
  [[gnu::always_inline]] inline void emit_current_tag();
  void emit_current_comment();
  void emit_current_doctype();
  void emit_eof();

  // Steps over the run of bytes that `Stops` lets through (the ASCII bytes but its stops, and
  // whole well-formed multi-byte sequences) and returns where the run began.
  template <class Stops>
  [[gnu::always_inline]] inline std::size_t scan();
  std::string_view scanned(std::size_t from) const { return input_.substr(from, pos_ - from); }
  // Appends a scanned tag or attribute name, lower-casing ASCII letters.
  static void append_lower(std::string& out, std::string_view run);
  // Takes the ASCII run of an attribute's name, lower-cased; the state machine does the rest.
  void take_attribute_name();

  // Inline: every tag runs these.
  [[gnu::always_inline]] inline void reset_current();
  [[gnu::noinline]] void reset_other();
  bool at_byte(char b) const { return pos_ < input_.size() && input_[pos_] == b; }
  void skip_spaces();
  // Reads a tag from its name on, as far as it has no unusual parts.
  void take_tag();
  // The rest of a tag whose name a space ends; apart, so that a tag without attributes does not
  // pay for its registers.
  [[gnu::noinline]] void take_attributes();
  void take_tag_name();
  // Any other name: long, unknown, in another case, or not yet whole. Kept apart so that the
  // usual tag does not pay for its registers.
  [[gnu::noinline]] void take_long_tag_name();
  [[gnu::always_inline]] inline void start_tag(TokenType type);
  // Looks the current tag's name up once it is whole, when reading it did not.
  [[gnu::noinline]] void find_name_id();
  [[gnu::noinline]] void keep_last_start_tag();
  // Out of line: destroying attributes takes registers that the usual tag has no use for.
  [[gnu::noinline]] void drop_attributes();
  [[gnu::noinline]] void drop_open_attribute();
  void start_attribute();
  void finish_attribute_name();
  // The attribute under construction is the current tag's last one while attr_open_ holds.
  std::string& attr_name() { return current_.attributes.back().name; }
  std::string& attr_value() { return current_.attributes.back().value; }
  bool appropriate_end_tag() const;
  bool in_attribute() const;
  void flush_reference_buffer();
  void step();
  // The data state's run and a tag of the usual shape behind it; false when the state machine
  // is to go on from where it stopped.
  [[gnu::always_inline]] inline bool data_step();
  // Decodes a named reference that ends in ";" at "&" in text; false, with nothing taken, for
  // any other reference, which the state machine reads.
  [[gnu::noinline]] bool take_text_reference();

  std::string code_points_;  // the code point input, in UTF-8 with its lone surrogates kept
  std::string_view input_;
  bool from_code_points_ = false;
  std::size_t pos_ = 0;
  std::size_t last_length_ = 1;
  State state_ = State::kData;
  State return_state_ = State::kData;
  // The last start tag's name: its index when it is known, else the text.
  KnownName last_start_id_ = KnownName::kNone;
  std::string last_start_tag_;
  bool cdata_allowed_ = false;

  Token current_;  // tag, comment, doctype or end of file, under construction or handed out
  Token chars_;    // the character run, gathered in place and handed out before current_
  bool current_ready_ = false;  // current_ is complete and waits to be handed out
  bool current_out_ = false;    // current_ was handed out: the next call resets it first
  bool eof_after_ = false;      // the end of file follows the waiting current_
  bool name_found_ = false;     // current_'s name_id is set: the name is whole
  bool chars_out_ = false;      // chars_ was handed out: the next call empties it first
  bool attr_open_ = false;
  bool attr_duplicate_ = false;  // the open attribute repeats a name: it goes when it ends
  std::unordered_set<std::string> attr_names_;
  std::u32string temp_;
  std::uint32_t ref_code_ = 0;
  bool eof_emitted_ = false;
};

}  // namespace velmora::html
