// The download loop on doubles: what happens after the connection went down.
#include <gtest/gtest.h>

#include "support/fake_transfer.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "lib/sha256.h"
#include "update/update_transfer.h"

namespace parelia::testing {
namespace {

// One dropped connection and one queued yes: the test expects a single retry question, a second
// login and the whole manifest in the package folder.
TEST(UpdateTransferLoop, YesAfterALostConnectionConnectsAgain) {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  FakeUi ui;
  InstantClock clock;
  InstallerState state;
  FakeUpdateWindow window{state, files, ui};
  FakeFtp ftp;
  FakeHttp http;
  // The endpoints are an FTP host and an empty HTTP base, and only the FTP double is given a file.
  UpdateTransfer transfer{state, files, ui, clock, ftp, http, window, {"ftp.test", ""}};
  ftp.files["installs.ini"] = "manifest";
  // This single drop is what the two logins expected below pair with: the login before the drop
  // and the one after the yes.
  ftp.drops = 1;
  // One answer only, so a second question would find none queued.
  ui.answers = {true};

  // write returns the path of the written .keep file; cutting it to the length of dir / "pkg/"
  // leaves the folder path, so the target lands in a folder that exists. For example,
  // "/t/pkg/.keep" is cut to its first 7 characters, "/t/pkg/", and becomes "/t/pkg/installs.ini".
  EXPECT_TRUE(transfer.Stiahni_subor("installs.ini", dir.write("pkg/.keep", "").substr(0, (dir / "pkg/").size()) + "installs.ini"));

  // The same text as kDownloadQuestion further down.
  EXPECT_EQ(ui.texts(), std::vector<std::string>{"Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?"});
  EXPECT_EQ(ftp.logins, 2);
  EXPECT_EQ(dir.read("pkg/installs.ini"), "manifest");
  // The page showed the whole file once it had arrived.
  ASSERT_FALSE(window.shown.empty());
  // The eight bytes of "manifest" are expected to show as 0 kB.
  EXPECT_EQ(window.shown.back().progress_text, "Sťahovanie súboru: 100% z 0 kB, rýchlosť: 0,00 KB/s");
}

// Real files whose file system reports the room a test gives it.
class RoomyFiles : public TestFiles {
 public:
  using TestFiles::TestFiles;
  // Both figures start at 1 TiB, so only a test that lowers them meets the free-space rule.
  std::uint64_t capacity = 1ULL << 40;
  std::uint64_t available = 1ULL << 40;
  // The path is ignored; every query reports the same two figures.
  std::optional<platform::DiskSpace> disk_space(const std::string&) override {
    return platform::DiskSpace{available, capacity};
  }
};

// An FTP client whose file grows the disk by what it writes, and that can
// break off after some bytes.
struct DiskFillingFtp : FakeFtp {
  // Null leaves available untouched by writes.
  RoomyFiles* disk = nullptr;
  // Checked only where a 1 MiB piece would begin, and reset once it fires, so the next get runs to
  // the end.
  std::size_t cut_after = 0;  // 0: never
  // Records each name and offset, announces a size, then writes the file from offset onward in
  // pieces of at most 1 MiB.
  platform::FetchResult get(const std::string& name, platform::WriteStream& out, std::int64_t offset) override {
    fetched.push_back(name);
    offsets.push_back(offset);
    const std::string& bytes = files.at(name);
    // With announce at -1, work_begin receives -1; a positive value is passed on whatever the real
    // size is.
    if (events) events->work_begin(announce != 0 ? announce : static_cast<std::int64_t>(bytes.size()));
    // Starting at offset skips bytes the caller already holds; an offset at or past the end writes
    // nothing and still reports complete.
    for (std::size_t at = static_cast<std::size_t>(offset); at < bytes.size(); at += 1 << 20) {
      // With cut_after at 3 MiB, the pieces at 0, 1 and 2 MiB are written and the fetch fails
      // before the piece at 3 MiB.
      if (cut_after && at >= cut_after) {
        cut_after = 0;
        if (events) events->work_end();
        return platform::FetchResult::failed;
      }
      // The last piece may be shorter: a 2001-byte file is one piece of 2001 bytes.
      const std::size_t piece = std::min<std::size_t>(1 << 20, bytes.size() - at);
      // A write the stream refuses ends the fetch as failed, with work_end still sent so each
      // begin has its end.
      if (!out.write(bytes.data() + at, piece)) {
        if (events) events->work_end();
        return platform::FetchResult::failed;
      }
      // Shrinking after each piece lets a check made during the download see the disk fill.
      if (disk) disk->available -= piece;
    }
    if (events) events->work_end();
    return platform::FetchResult::complete;
  }
  // The fewer-bytes test uses a positive value to announce more than it sends.
  std::int64_t announce = 0;  // the size announced: 0 the true one, -1 none
};

// A fresh tree with a pkg folder, a disk of adjustable room and an FTP double wired to it, with an
// HTTP base for the HTTP test.
struct LoopRig {
  TempDir dir;
  RoomyFiles files{dir / "tmp/"};
  FakeUi ui;
  InstantClock clock;
  InstallerState state;
  FakeUpdateWindow window{state, files, ui};
  DiskFillingFtp ftp;
  FakeHttp http;
  // Members are built in declaration order, so every reference passed here is to a member already
  // built.
  UpdateTransfer transfer{state, files, ui, clock, ftp, http, window, {"ftp.test", "http://test/update/"}};
  LoopRig() {
    dir.write("pkg/.keep", "");
    // Links the double to the disk so downloads use up available.
    ftp.disk = &files;
    ftp.connect("", "", "");
  }
  // pkg exists through the .keep written in the constructor.
  std::string target(const std::string& name) { return dir / ("pkg/" + name); }
};

// Asked when the free-space rule stops a download.
constexpr const char* kNoSpaceQuestion =
    "Na disku nie je dosť voľného miesta na stiahnutie súboru. Mám sa o to pokúsiť znovu?";
constexpr const char* kDownloadQuestion = "Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?";
// With no answers queued, each failing case expects its question followed by this message.
constexpr const char* kFailed = "Aktualizácia sa skončila s chybou.";

TEST(UpdateTransferBounds, TooLittleRoomStopsTheDownloadWithItsQuestion) {
  constexpr std::uint64_t MiB = 1 << 20;
  // A 16 MiB file in each case. On 1000 MiB, 200 MiB free leaves 184 MiB; 80 MiB less a byte
  // leaves 64 MiB less a byte, under the floor. On 4000 MiB the floor is 5%, 200 MiB, and 216 MiB
  // less a byte leaves one byte under it. With no size announced, 70 MiB free is found short only
  // as pieces arrive; 10 MiB is already under 64 MiB before the first byte.
  struct Case {
    const char* name;
    std::uint64_t capacity, available;
    std::int64_t announce;  // -1: no size announced
    bool ok;
  } cases[] = {
      {"room enough", 1000 * MiB, 200 * MiB, 0, true},
      {"64 MiB must stay free", 1000 * MiB, 64 * MiB + 16 * MiB - 1, 0, false},
      {"5% of a large disk must stay free", 4000 * MiB, 200 * MiB + 16 * MiB - 1, 0, false},
      {"found while it runs, without a size", 1000 * MiB, 70 * MiB, -1, false},
      {"full already before it begins", 1000 * MiB, 10 * MiB, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig per case keeps disk figures, files and recorded texts from leaking between
    // cases.
    LoopRig rig;
    rig.files.capacity = c.capacity;
    rig.files.available = c.available;
    rig.ftp.announce = c.announce;
    rig.ftp.files["big.zip"] = std::string(16 * MiB, 'x');
    EXPECT_EQ(rig.transfer.Stiahni_subor("big.zip", rig.target("big.zip")), c.ok);
    // A success is checked only by its return value.
    if (c.ok) continue;
    EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kNoSpaceQuestion, kFailed}));
    EXPECT_FALSE(rig.dir.exists("pkg/big.zip"));
    // The partial file is the target name with a leading dot and a .part suffix, in the same
    // folder.
    EXPECT_FALSE(rig.dir.exists("pkg/.big.zip.part")) << "nothing of it is kept";
  }
}

// A 3 MiB file against a bound passed as the fourth argument after an empty digest. A bound of
// exactly 3 MiB passes, so the bound is inclusive; one byte less fails either from the
// announcement or, with no size announced, during the download. The last case announces 1 MiB and
// sends 3.
TEST(UpdateTransferBounds, NoMoreThanTheBoundOrTheAnnouncedSize) {
  struct Case {
    const char* name;
    std::int64_t announce;
    std::uint64_t max_size;
    bool ok;
  } cases[] = {
      {"announced, within the bound", 0, 3 << 20, true},
      {"announced larger than the bound", 0, (3 << 20) - 1, false},
      {"no size, more than the bound", -1, (3 << 20) - 1, false},
      {"more than announced", 1 << 20, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopRig rig;
    rig.ftp.announce = c.announce;
    rig.ftp.files["m.ini"] = std::string(3 << 20, 'x');
    EXPECT_EQ(rig.transfer.Stiahni_subor("m.ini", rig.target("m.ini"), {}, c.max_size), c.ok);
    if (c.ok) continue;
    // Breaking these limits asks the download question, not the one about space.
    EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kFailed}));
    EXPECT_FALSE(rig.dir.exists("pkg/.m.ini.part"));
  }
}

// The double returns complete after 3 MiB while 4 MiB was announced.
TEST(UpdateTransferBounds, FewerBytesThanAnnouncedAreNoSuccess) {
  // The server said 4 MiB and sent 3, and then said the file was complete.
  LoopRig rig;
  rig.ftp.announce = 4 << 20;
  rig.ftp.files["m.zip"] = std::string(3 << 20, 'x');
  EXPECT_FALSE(rig.transfer.Stiahni_subor("m.zip", rig.target("m.zip")));
  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kFailed}));
  EXPECT_FALSE(rig.dir.exists("pkg/m.zip"));
}

// The first fetch writes 3 MiB of 'a' and fails at the cut; after the yes, the second starts at 3
// MiB and writes the 2 MiB of 'b'.
TEST(UpdateTransferResume, ABrokenTransferIsContinuedOnYes) {
  LoopRig rig;
  const std::string bytes = std::string(3 << 20, 'a') + std::string(2 << 20, 'b');
  rig.ftp.files["big.zip"] = bytes;
  rig.ftp.cut_after = 3 << 20;
  rig.ui.answers = {true};

  EXPECT_TRUE(rig.transfer.Stiahni_subor("big.zip", rig.target("big.zip")));

  // The second offset shows the download was resumed rather than started over.
  EXPECT_EQ(rig.ftp.offsets, (std::vector<std::int64_t>{0, 3 << 20}));
  EXPECT_EQ(rig.dir.read("pkg/big.zip"), bytes);
  // No final failure message, as the second attempt succeeds.
  EXPECT_EQ(rig.ui.texts(), std::vector<std::string>{kDownloadQuestion});
}

// A .part file from an earlier run: without a digest it is ignored and the file fetched from 0;
// with one it is continued at its length. A held part of 'z' is continued at 1000, fails the
// digest and is fetched whole; a 2001-byte part gets an empty fetch at 2001, fails the digest and
// is fetched whole.
TEST(UpdateTransferResume, APartialFileOfAnEarlierRunNeedsTheDigest) {
  const std::string bytes = std::string(1000, 'a') + std::string(1000, 'b');
  // The digest of the whole 2000 bytes, passed as the third argument.
  const std::string digest = sha256_hex(bytes.data(), bytes.size());
  struct Case {
    const char* name;
    std::string held, digest;
    std::vector<std::int64_t> offsets;
  } cases[] = {
      {"no digest: fetched whole", bytes.substr(0, 1000), "", {0}},
      {"with the digest: continued", bytes.substr(0, 1000), digest, {1000}},
      {"continued into a wrong file: fetched whole once more", std::string(1000, 'z'), digest, {1000, 0}},
      {"longer than the file: fetched whole", bytes + "x", digest, {2001, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopRig rig;
    rig.ftp.files["balik.zip"] = bytes;
    rig.dir.write("pkg/.balik.zip.part", c.held);
    EXPECT_TRUE(rig.transfer.Stiahni_subor("balik.zip", rig.target("balik.zip"), c.digest));
    EXPECT_EQ(rig.dir.read("pkg/balik.zip"), bytes);
    EXPECT_EQ(rig.ftp.offsets, c.offsets);
    // None of these restarts asks the user anything.
    EXPECT_TRUE(rig.ui.texts().empty());
  }
}

// The name goes into the URL as UTF-8 percent-escapes: the accented letter as two escaped bytes,
// the space as %20 and # as %23.
TEST(UpdateTransferHttp, NamesAreEscapedAndTheProgressShown) {
  LoopRig rig;
  // Sends the download to the HTTP double under the rig's base URL.
  rig.state.download_via_http = true;
  rig.http.documents["http://test/update/bal%C3%ADk%201%23.zip"] = std::string(4096, 'x');

  EXPECT_TRUE(rig.transfer.Stiahni_subor("balík 1#.zip", rig.target("balík 1#.zip")));

  EXPECT_EQ(rig.dir.read("pkg/balík 1#.zip"), std::string(4096, 'x'));
  ASSERT_FALSE(rig.window.shown.empty());
  // 4096 bytes show as 4 kB.
  EXPECT_EQ(rig.window.shown.back().progress_text, "Sťahovanie súboru: 100% z 4 kB, rýchlosť: 0,00 KB/s");
}

}  // namespace
}  // namespace parelia::testing
