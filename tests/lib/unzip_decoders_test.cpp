// The decoders: archives made by other tools, round trips through our own
// encoders, and streams damaged on purpose.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "lib/zip_encoders.h"
#include "lib/zip_write_archive.h"
#include "lib/zip_write_bits.h"
#include "unzip_harness.h"
#include "unzip_test_archives.h"

namespace parelia::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UnZipDecoders : public UnZipHarness {};


TEST_F(UnZipDecoders, ArchivesOfOtherToolsDecodeToTheExpectedBytes) {
  const std::string fixtures = PARELIA_FIXTURES_DIR "/legacy-zip/";
  const std::string text = file_bytes(fixtures + "expected-first.txt");
  ASSERT_EQ(text.size(), 1092u);
  ASSERT_EQ(zip::crc32_of(text.data(), text.size()), 0x22957A6Eu);
  struct Case {
    std::string archive, entry;
  };
  for (const Case& c : {Case{"shrink.zip", "FIRST.TXT"}, Case{"reduce.zip", "first.txt"},
                        Case{"implode.zip", "first.txt"}}) {
    SCOPED_TRACE(c.archive);
    ASSERT_TRUE(extract(file_bytes(fixtures + c.archive)));
    EXPECT_EQ(extracted(c.entry), text);
  }
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(UnZipDecoders, TheThreeMethodsOfAnotherToolAgreeOnOneFile) {
  const std::string dir = shared_legacy_dir() + "/oldunzip/";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no shared test data at " << dir;
  for (const char* name : {"S", "R", "I"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(extract(file_bytes(dir + "example-" + static_cast<char>(std::tolower(name[0])) + ".zip")));
    const auto bytes = extracted(std::string(name) + ".BIN");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 2048u);
    EXPECT_EQ(zip::crc32_of(bytes->data(), bytes->size()), 0x8314DDD9u);
  }
  EXPECT_THAT(messages, IsEmpty());
}

// Contents that exercise each method's corners.
std::vector<std::pair<std::string, std::string>> sample_contents() {
  std::mt19937 random(4);
  std::string noise(70000, '\0');
  for (auto& c : noise) c = static_cast<char>(random());
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "Riadok " + std::to_string(i * 37 % 101) + " inštalácie\r\n";
  std::string binary;
  for (int i = 0; i < 30000; ++i) binary += static_cast<char>((i * i) >> 3 & 0xFF);
  return {
      {"empty", ""},
      {"one", "x"},
      {"runs", std::string(5000, 'a') + std::string(700, 'b') + "abababababab"},
      {"text", text},
      {"binary", binary},
      {"noise", noise},  // incompressible, larger than the 8K window, fills the Shrink table
  };
}

TEST_F(UnZipDecoders, OurEncodersRoundTripThroughTheReader) {
  std::vector<zip::ArchiveMember> members;
  for (auto& [name, content] : sample_contents()) members.push_back({name, content, 0});
  for (const auto& [method_name, method] : zip::kPackMethods) {
    SCOPED_TRACE(method_name);
    messages.clear();
    ASSERT_TRUE(extract(zip::build_archive(members, method)));
    for (const auto& m : members) EXPECT_EQ(extracted(m.name), m.content) << m.name;
    EXPECT_THAT(messages, IsEmpty());
  }
}

TEST_F(UnZipDecoders, ShrinkReusesClearedCodesAcrossManyClears) {
  // Random bytes fill the code table again and again; each time the encoder
  // clears and the reader must reassign the freed codes lowest first.
  std::mt19937 random(9);
  std::string noise(400000, '\0');
  for (auto& c : noise) c = static_cast<char>(random() % 40);
  ASSERT_TRUE(extract(zip::build_archive({{"n", noise, 0}}, zip::PackMethod::shrink)));
  EXPECT_TRUE(extracted("n") == noise);
  EXPECT_THAT(messages, IsEmpty());
}

// A shrunk entry made of 9-bit codes.
RawEntry shrunk(std::initializer_list<unsigned> codes, std::uint32_t size) {
  zip::BitWriter bits;
  for (unsigned c : codes) bits.put(c, 9);
  return RawEntry{"s", bits.finish(), 1, 0, 0, size};
}

TEST_F(UnZipDecoders, DamagedShrinkStreamsAreReportedAndStaySafe) {
  struct Case {
    const char* what;
    RawEntry entry;
    std::string out;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"unknown control code", shrunk({65, 256, 3, 66}, 2), "AB", {"Kód špatně navazuje ! Pokračujem..."}},
      {"code not assigned yet", shrunk({65, 300, 66}, 2), "AB", {"Kód se jeví chybný !"}},
      {"repeat without a previous code", shrunk({257, 66}, 1), "B", {"Kód se jeví chybný !"}},
      // After the clear the freed code 257 is reassigned with itself as its
      // prefix; decoding it must stop at the stack's end, not loop.
      {"self-referring code after a clear",
       shrunk({65, 257, 256, 2, 66, 257, 67}, 9000),
       "AAAB",
       {"Promiňte, přetekl mi zásobník (8192)!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    // The stored CRC is that of the expected bytes, so that the file stays.
    RawEntry entry = c.entry;
    entry.crc = zip::crc32_of(c.out.data(), c.out.size());
    ASSERT_TRUE(extract(archive_of({entry})));
    EXPECT_EQ(extracted("s"), c.out);
    std::vector<std::string> decoder_messages;
    for (const auto& m : messages)
      if (m.rfind("File ", 0) != 0) decoder_messages.push_back(m);
    EXPECT_EQ(decoder_messages, c.said);
  }
}

TEST_F(UnZipDecoders, NoEntryWritesMoreThanItsDeclaredSize) {
  // A few kilobytes of shrunk codes that stand for megabytes, under a
  // header that declares five bytes; and a stored entry with more data
  // than it declares.
  const std::string five = "aaaaa";
  RawEntry bomb{"bomb", zip::shrink_bytes(std::string(8u << 20, 'a')), 1, 0,
                zip::crc32_of(five.data(), five.size()), 5};
  ASSERT_LT(bomb.data.size(), 20000u);
  RawEntry stored = RawEntry::stored("stored", five + std::string(100000, 'b'));
  stored.crc = bomb.crc;
  stored.size = 5;
  struct Case {
    RawEntry entry;
    std::vector<std::string> said;
  };
  for (const auto& c : {Case{bomb, {"Kód se jeví chybný !"}}, Case{stored, {}}}) {
    SCOPED_TRACE(c.entry.name);
    messages.clear();
    ASSERT_TRUE(extract(archive_of({c.entry, RawEntry::stored("next", "n")})));
    EXPECT_EQ(extracted(c.entry.name), five);
    EXPECT_EQ(messages, c.said);
    EXPECT_EQ(extracted("next"), "n");
  }
}

TEST_F(UnZipDecoders, RepeatedDamageReachesAHandlerEveryTimeAndABoxOnce) {
  const RawEntry damaged = shrunk({65, 300, 301, 302, 66}, 2);
  ASSERT_TRUE(extract(archive_of({damaged})));
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Kód se jeví chybný !"), 3);

  unzip.OnError = nullptr;  // without a handler the messages are warning boxes
  ASSERT_TRUE(extract(archive_of({damaged})));
  const auto boxes = ui.texts();
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Kód se jeví chybný !"), 1);
}

// A reduced entry (factor 1) whose follower sets are empty except set 0,
// which holds `first_followers`, then `bytes` coded raw.
RawEntry reduced(const std::string& first_followers, std::initializer_list<std::pair<unsigned, unsigned>> bits,
                 std::uint32_t size) {
  zip::BitWriter w;
  for (int j = 255; j > 0; --j) w.put(0, 6);
  w.put(static_cast<unsigned>(first_followers.size()), 6);
  for (char f : first_followers) w.put(static_cast<unsigned char>(f), 8);
  for (auto [value, n] : bits) w.put(value, n);
  return RawEntry{"r", w.finish(), 2, 0, 0, size};
}

// `entry` with the CRC of `content`, which it is to decode to.
RawEntry expecting(RawEntry entry, const std::string& content) {
  entry.crc = zip::crc32_of(content.data(), content.size());
  return entry;
}

TEST_F(UnZipDecoders, ReduceFollowerIndexAndRepeatsBeforeTheStart) {
  // One follower takes a one-bit index: bit 0 (use the set), index 0 -> 'Z'.
  ASSERT_TRUE(extract(archive_of({expecting(reduced("Z", {{0, 1}, {0, 1}, {'Q', 8}}, 2), "ZQ")})));
  EXPECT_EQ(extracted("r"), "ZQ");

  // 'A', then DLE, V = 1 (length 1 + 3), distance 10: before the start, zeros.
  const std::string zeros("A\0\0\0\0", 5);
  ASSERT_TRUE(extract(archive_of({expecting(reduced("", {{'A', 8}, {144, 8}, {1, 8}, {9, 8}}, 5), zeros)})));
  EXPECT_EQ(extracted("r"), zeros);

  // DLE followed by 0 is the byte 144 itself.
  ASSERT_TRUE(extract(archive_of({expecting(reduced("", {{144, 8}, {0, 8}}, 1), "\x90")})));
  EXPECT_EQ(extracted("r"), "\x90");
}

TEST_F(UnZipDecoders, DamagedImplodeTreesAreReportedAndStaySafe) {
  // Two trees (4K window): 64 one-bit codes each cannot be told apart.
  zip::BitWriter w;
  for (int tree = 0; tree < 2; ++tree) {
    w.put_byte(3);
    for (int k = 0; k < 4; ++k) w.put_byte(0xF0);  // 16 values of length 1
  }
  for (int k = 0; k < 40; ++k) w.put(k % 3 == 0 ? 0 : 0x1FF, 9);
  ASSERT_TRUE(extract(archive_of({RawEntry{"i", w.finish(), 6, 0, 0, 5000}})));
  EXPECT_THAT(messages, ::testing::Contains("Chybný dekódovací strom !"));
  EXPECT_LE(extracted("i").value_or("").size(), 5000u);
}

TEST_F(UnZipDecoders, TruncatedDataEndsTheEntryInsteadOfRunningOn) {
  // Sizes that promise far more than the archive holds.
  for (std::uint16_t method : {0, 1, 2, 6}) {
    SCOPED_TRACE(method);
    RawEntry e{"t", std::string(40, '\x55'), method, 6, 0, 0xFFFFFFF0};
    std::string archive = local_entry(e);
    archive.replace(18, 4, std::string("\xF0\xFF\xFF\xFF", 4));  // compressed size
    ASSERT_TRUE(extract(archive));
    EXPECT_LT(extracted("t").value_or("").size(), 100000u);
  }
}

}  // namespace
}  // namespace parelia::testing
