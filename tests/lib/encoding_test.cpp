/*
 * Tests conversion between Windows-1250, UTF-8 and UTF-16, and detection of how a file's bytes are
 * stored. Bytes or characters that have no counterpart become '?'.
 */
#include "lib/encoding.h"

#include <gtest/gtest.h>

namespace parelia {
namespace {

// All 256 byte values are converted in one string, so any unmapped byte would break either the
// validity check or the exact return trip.
TEST(Encoding, EveryWindows1250ByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = cp1250_to_utf8(all);
  EXPECT_TRUE(is_valid_utf8(utf8));
  EXPECT_EQ(utf8_to_cp1250(utf8), all);
}

TEST(Encoding, SlovakLetters) {
  EXPECT_EQ(cp1250_to_utf8("\x9Eivo\xE8\x9A" "a \xBE" "ad \xF4"), "živočša ľad ô");
  EXPECT_EQ(utf8_to_cp1250("Inštalačný modul"), "In\x9Atala\xE8n\xFD modul");
  // "€" exists in Windows-1250 and keeps a byte; "✓" does not and becomes '?'.
  EXPECT_EQ(utf8_to_cp1250("€ ✓"), "\x80 ?");
  EXPECT_EQ(utf8_to_cp1250("\xC3"), "?");  // a cut sequence
}

TEST(Encoding, Utf16CodeUnits) {
  EXPECT_EQ(utf8_to_utf16("Aľ€"), u"A\u013E\u20AC");
  EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x98\x80"), std::u16string({0xD83D, 0xDE00}));  // a surrogate pair
  EXPECT_EQ(utf8_to_utf16("a\xBE" "b\xC3"), u"a?b?");  // Windows-1250 byte, cut sequence
}

TEST(Encoding, DetectsHowAFileIsStored) {
  // Pure ASCII counts as Windows-1250; only a byte-order mark or a valid multi-byte UTF-8 sequence
  // selects UTF-8, and an overlong form is not valid.
  EXPECT_EQ(detect_encoding("plain ascii"), TextEncoding::windows1250);
  EXPECT_EQ(detect_encoding("\xEF\xBB\xBFplain"), TextEncoding::utf8_bom);
  EXPECT_EQ(detect_encoding("ľad"), TextEncoding::utf8);
  EXPECT_EQ(detect_encoding("\xBE" "ad"), TextEncoding::windows1250);
  EXPECT_EQ(detect_encoding("\xC0\x80"), TextEncoding::windows1250);  // overlong
  EXPECT_EQ(decode_file_text("\xEF\xBB\xBF[S]").text, "[S]");
  EXPECT_EQ(encode_file_text("ľ", TextEncoding::utf8_bom), "\xEF\xBB\xBFľ");
  EXPECT_EQ(encode_file_text("ľ", TextEncoding::windows1250), "\xBE");
}

}  // namespace
}  // namespace parelia
