/*
 * Drives running_system_guard with a fake process, a fake UI and an instant clock. run_guard sets
 * how many probes find the system marker held and queues the Yes/No answers. It then returns what
 * was shown, probed and broadcast, the simulated wait and the mode left in the state. The cases
 * cover about three seconds of probing before asking, a final probe of the installer's own marker
 * when the guard passes, and a broadcast with mode 255 after a No.
 */
#include "app/running_system_guard.h"

#include <gtest/gtest.h>

#include "support/fake_process.h"
#include "support/fake_ui.h"
#include "support/instant_clock.h"
#include "support/native_files.h"

namespace parelia {
namespace {

using namespace parelia::testing;

const char* const kQuestion =
    "Dokým je spustený systém Parelia nie je možné spúšťať inštalačné úlohy. Uzavrite všetky moduly a "
    "pokračujte tlačítkom Áno alebo ukončte inštalátor tlačítkom Nie";

struct GuardRun {
  bool passed;
  std::vector<ShownMessage> shown;
  std::vector<std::string> probes;
  std::vector<std::string> broadcasts;
  std::uint64_t waited_ms;
  std::uint8_t mode;
};

// held_for_probes is the number of probes that find the marker held: 0 means free at the first
// probe, and -1 keeps it held throughout the refusal case.
GuardRun run_guard(int held_for_probes, std::deque<bool> answers) {
  FakeProcess process;
  FakeUi ui;
  InstantClock clock;
  testing::NativeFileSystem files;
  ui.answers = std::move(answers);
  process.held_by_others[kRunningSystemMarker] = held_for_probes;
  Services services{files, process, ui, clock, nullptr};
  InstallerState state;
  bool passed = running_system_guard(services, state);
  return {passed, ui.shown, process.probes, process.broadcasts, clock.now, state.application_mode};
}

TEST(RunningSystemGuard, SystemNotRunning) {
  GuardRun r = run_guard(0, {});
  EXPECT_TRUE(r.passed);
  EXPECT_TRUE(r.shown.empty());
  EXPECT_EQ(r.probes, (std::vector<std::string>{kRunningSystemMarker, kInstallerMarker}));
  EXPECT_EQ(r.waited_ms, 0u);
}

TEST(RunningSystemGuard, SystemEndingWithinThreeSecondsNeedsNoQuestion) {
  // Three held probes and then the free one give at least 3000 ms of simulated waiting.
  GuardRun r = run_guard(3, {});
  EXPECT_TRUE(r.passed);
  EXPECT_TRUE(r.shown.empty());
  EXPECT_EQ(r.probes.size(), 5u);  // four probes, then the installer's own marker
  EXPECT_GE(r.waited_ms, 3000u);
}

TEST(RunningSystemGuard, RefusalBroadcastsAndStops) {
  GuardRun r = run_guard(-1, {false});
  EXPECT_FALSE(r.passed);
  EXPECT_EQ(r.mode, 255);
  ASSERT_EQ(r.shown.size(), 1u);
  EXPECT_EQ(r.shown[0].kind, "question");
  EXPECT_EQ(r.shown[0].caption, "CHYBA");
  EXPECT_EQ(r.shown[0].text, kQuestion);
  EXPECT_EQ(r.probes, std::vector<std::string>(4, kRunningSystemMarker));  // 3 s of probing before asking
  EXPECT_GE(r.waited_ms, 3000u);
  EXPECT_EQ(r.broadcasts, std::vector<std::string>{"Obchodný modul systému Parelia"});
}

TEST(RunningSystemGuard, YesProbesAgainUntilTheSystemEnds) {
  // Four held probes come before the question. After the Yes, two more are held before the free
  // one, and the installer's marker is probed last.
  GuardRun r = run_guard(6, {true});  // ends during the second round of probes
  EXPECT_TRUE(r.passed);
  EXPECT_EQ(r.shown.size(), 1u);
  EXPECT_TRUE(r.broadcasts.empty());
  EXPECT_EQ(r.probes.back(), kInstallerMarker);
}

}  // namespace
}  // namespace parelia
