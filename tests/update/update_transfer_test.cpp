// The download loop on doubles: what happens after the connection went down.
#include <gtest/gtest.h>

#include "support/fake_transfer.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "update/update_transfer.h"

namespace parelia::testing {
namespace {

TEST(UpdateTransferLoop, YesAfterALostConnectionConnectsAgain) {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  FakeUi ui;
  InstantClock clock;
  InstallerState state;
  FakeUpdateWindow window{state, files, ui};
  FakeFtp ftp;
  FakeHttp http;
  UpdateTransfer transfer{state, files, ui, clock, ftp, http, window, {"ftp.test", ""}};
  ftp.files["installs.ini"] = "manifest";
  ftp.drops = 1;
  ui.answers = {true};

  EXPECT_TRUE(transfer.Stiahni_subor("installs.ini", dir.write("pkg/.keep", "").substr(0, (dir / "pkg/").size()) + "installs.ini"));

  EXPECT_EQ(ui.texts(), std::vector<std::string>{"Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?"});
  EXPECT_EQ(ftp.logins, 2);
  EXPECT_EQ(dir.read("pkg/installs.ini"), "manifest");
  // The page showed the whole file once it had arrived.
  ASSERT_FALSE(window.shown.empty());
  EXPECT_EQ(window.shown.back().progress_text, "Sťahovanie súboru: 100% z 0 kB, rýchlosť: 0,00 KB/s");
}

}  // namespace
}  // namespace parelia::testing
