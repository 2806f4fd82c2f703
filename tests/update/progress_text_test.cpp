/*
 * Checks three parts of the download display. The progress line is built from the bytes received,
 * the total size and a speed. Seconds are taken from a millisecond count. A SHA-256 digest must
 * come out the same however its input is split into update calls.
 */
#include <gtest/gtest.h>

#include "update/progress_text.h"
#include "lib/sha256.h"

namespace parelia {
namespace {

// First case traced: 1048576 of 2097152 bytes is 50%. The total is 2097152 / 1024 = 2048 kB. The
// speed 1048576 / 1024 / 4 = 256 prints with a decimal comma as "256,00".
TEST(ProgressText, PiecesOfTheLine) {
  struct Case {
    std::int64_t count;
    std::int32_t size;
    double speed;
    const char* text;
  } cases[] = {
      {1048576, 2097152, 1048576.0 / 1024 / 4.0, "Sťahovanie súboru: 50% z 2048 kB, rýchlosť: 256,00 KB/s"},
      {0, 2097152, 0, "Sťahovanie súboru: 0% z 2048 kB, rýchlosť: 0,00 KB/s"},
      // Halves go to the even neighbour: 12.5% -> 12, 13.5% -> 14, 1.5 kB -> 2.
      {1, 8, 1.005, "Sťahovanie súboru: 12% z 0 kB, rýchlosť: 1,00 KB/s"},
      {27, 200, 12.345, "Sťahovanie súboru: 14% z 0 kB, rýchlosť: 12,35 KB/s"},
      {1536, 1536, 0, "Sťahovanie súboru: 100% z 2 kB, rýchlosť: 0,00 KB/s"},
      // Without a size the line tells what has arrived.
      {3 * 1024 * 1024, -1, 512, "Sťahovanie súboru: 3072 kB, rýchlosť: 512,00 KB/s"},
      {2048, 0, 0, "Sťahovanie súboru: 2 kB, rýchlosť: 0,00 KB/s"},
  };
  for (const auto& c : cases) EXPECT_EQ(transfer_progress_text(c.count, c.size, c.speed), c.text);
}

// Whole days are taken off the milliseconds first, and the seconds left then wrap at 65536. So
// 86403000 ms keeps 3000 ms, while 65536500 ms, still within a day, wraps from 65536.5 to 0.5.
TEST(ProgressText, SecondsCountTheTimeOfDayWithinSixteenBits) {
  EXPECT_DOUBLE_EQ(transfer_seconds(4000), 4.0);
  EXPECT_DOUBLE_EQ(transfer_seconds(1250), 1.25);
  EXPECT_DOUBLE_EQ(transfer_seconds(0), 0.0);
  EXPECT_DOUBLE_EQ(transfer_seconds(65536 * 1000ULL + 500), 0.5);  // 18 h 12 min 16 s wraps
  EXPECT_DOUBLE_EQ(transfer_seconds(86400 * 1000ULL + 3000), 3.0);  // whole days dropped
}

TEST(Sha256, KnownDigests) {
  auto digest = [](const std::string& text, std::size_t piece) {
    Sha256 sha;
    // The last piece is cut to what is left: a million bytes in 4096-byte pieces end with 1000000
    // - 244 * 4096 = 576 bytes. An empty text makes no update call at all.
    for (std::size_t at = 0; at < text.size(); at += piece) sha.update(text.data() + at, std::min(piece, text.size() - at));
    return sha.hex_digest();
  };
  EXPECT_EQ(digest("", 1), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(digest("abc", 1), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string long_text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  for (std::size_t piece : {1u, 7u, 64u, 1000u})
    EXPECT_EQ(digest(long_text, piece), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(digest(std::string(1000000, 'a'), 4096),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace parelia
