// The Windows-1250 / UTF-8 boundary. Text inside the program is UTF-8; the
// files the system keeps are Windows-1250 or, when written so, UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace parelia {

enum class TextEncoding { windows1250, utf8, utf8_bom };

// Windows-1250 bytes to UTF-8. Every byte has a character, so the conversion
// back gives the same bytes.
std::string cp1250_to_utf8(std::string_view bytes);

// UTF-8 to Windows-1250 bytes. Characters the code page lacks become '?'; so
// do bytes that are not valid UTF-8.
std::string utf8_to_cp1250(std::string_view text);

// Decodes the well-formed UTF-8 sequence at byte `i` of `text` into
// `code_point`. Returns its length (1 to 4), or 0 when the bytes there are
// not one (overlong forms, surrogates and cut sequences are refused).
std::size_t decode_utf8_at(std::string_view text, std::size_t i, char32_t& code_point);

// Appends the UTF-8 form of one code point (at most U+10FFFF) to `out`.
void append_utf8(std::string& out, char32_t code_point);

// UTF-16 code units of UTF-8 text; characters beyond the basic plane become
// surrogate pairs, and a byte that is not UTF-8 becomes '?'.
std::u16string utf8_to_utf16(std::string_view text);

// True when `bytes` is well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// How a file's bytes are to be read: UTF-8 when they start with a byte-order
// mark, or are valid UTF-8 and hold a non-ASCII byte; Windows-1250 otherwise.
TextEncoding detect_encoding(std::string_view bytes);

// The file's text in UTF-8 (byte-order mark removed), and how it was stored.
struct DecodedText {
  std::string text;
  TextEncoding encoding = TextEncoding::windows1250;
};
DecodedText decode_file_text(std::string_view bytes);

// UTF-8 text to the bytes of a file stored in `encoding`.
std::string encode_file_text(std::string_view text, TextEncoding encoding);

}  // namespace parelia
