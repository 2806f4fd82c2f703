/*
 * Converts text between Windows-1250 bytes, UTF-8 and UTF-16, and decides how a file's bytes are
 * read and written. decode_utf8_at is the single strict UTF-8 reader: every conversion and the
 * validity check step through input with it, treating a zero length as one bad byte. Windows-1250
 * goes through the 128-entry table for bytes from 0x80 up, forwards by index and backwards by a
 * linear search. decode_file_text and encode_file_text pair up so a file can be written back in
 * the encoding it was read in.
 */
#include "lib/encoding.h"

#include <array>
#include <cstdint>

namespace parelia {
namespace {

// Code points of the bytes 0x80..0xFF in Windows-1250. The five bytes the code
// page leaves undefined map to the control character of the same number, as
// the system's own conversion does, so that every byte survives a round trip.
constexpr std::array<std::uint16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};


constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

// The caller must pass i below s.size(), since the lead byte is read without a bounds check.
std::size_t decode_utf8_at(std::string_view s, std::size_t i, char32_t& code_point) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  std::size_t len;
  char32_t cp;
  if (c < 0x80) {
    code_point = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    // A continuation byte or a byte from 0xF8 up cannot start a sequence.
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms by the least code point each length may carry (C0 80 decodes to 0,
  // below 0x80, and is refused), as well as values past U+10FFFF and UTF-16 surrogates.
  if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  code_point = cp;
  return len;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Example: U+00E9 gives C3 A9, the top bits in the lead byte and the low six in the
    // continuation byte.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp1250_to_utf8(std::string_view bytes) {
  std::string out;
  // Reserves an eighth extra for bytes that grow into two or three UTF-8 bytes.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      append_utf8(out, kHighHalf[c - 0x80]);
    }
  }
  return out;
}

std::string utf8_to_cp1250(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t len = decode_utf8_at(text, i, cp);
    if (len == 0) {
      out += '?';
      // Skipping one byte lets decoding resume at the next possible sequence start.
      ++i;
      continue;
    }
    i += len;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    // Reverse lookup by scanning the table; a character found nowhere stays '?'.
    for (std::size_t k = 0; k < kHighHalf.size(); ++k) {
      if (kHighHalf[k] == cp) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t length = decode_utf8_at(text, i, cp);
    if (length == 0) {
      cp = U'?';
      length = 1;
    }
    i += length;
    if (cp >= 0x10000) {
      // Example: U+1F600 becomes 0xF600, then D83D from its top ten bits and DE00 from its low
      // ten.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t ignored;
    std::size_t len = decode_utf8_at(bytes, i, ignored);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

TextEncoding detect_encoding(std::string_view bytes) {
  // The mark wins even when the rest is not valid UTF-8; decode_file_text copes with that.
  if (bytes.substr(0, 3) == kBom) return TextEncoding::utf8_bom;
  bool high = false;
  for (unsigned char c : bytes)
    if (c >= 0x80) {
      high = true;
      break;
    }
  // Pure ASCII is classed as Windows-1250, which reads those bytes identically.
  return high && is_valid_utf8(bytes) ? TextEncoding::utf8 : TextEncoding::windows1250;
}

DecodedText decode_file_text(std::string_view bytes) {
  DecodedText out;
  out.encoding = detect_encoding(bytes);
  switch (out.encoding) {
    case TextEncoding::utf8_bom: {
      // Keep the text well-formed even when the marked file is not: only a
      // byte that is not UTF-8 is read as Windows-1250; every character
      // around it stays as written.
      std::string_view rest = bytes.substr(3);
      for (std::size_t i = 0; i < rest.size();) {
        char32_t code = 0;
        const std::size_t len = decode_utf8_at(rest, i, code);
        if (len == 0) {
          // An undecodable byte is converted alone through the table, so it becomes one
          // well-formed character instead of breaking the text.
          out.text += cp1250_to_utf8(rest.substr(i, 1));
          ++i;
        } else {
          out.text.append(rest.substr(i, len));
          i += len;
        }
      }
      break;
    }
    case TextEncoding::utf8:
      // The bytes were just checked as valid UTF-8, so they are used unchanged.
      out.text = std::string(bytes);
      break;
    case TextEncoding::windows1250:
      out.text = cp1250_to_utf8(bytes);
      break;
  }
  return out;
}

std::string encode_file_text(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::utf8_bom:
      return std::string(kBom) + std::string(text);
    case TextEncoding::utf8:
      return std::string(text);
    case TextEncoding::windows1250:
      // Windows-1250 falls out of the switch to the conversion below.
      break;
  }
  return utf8_to_cp1250(text);
}

}  // namespace parelia
