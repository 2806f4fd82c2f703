/*
 * Checks Spusti_Program against the harness's fake process, clock and UI. The path is passed in
 * native form, and arguments are split at blanks with quoted parts kept whole. The wait runs in
 * slices with the window served between them, and failures appear as messages.
 */
#include "engine/spusti_program.h"

#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace parelia {
namespace {

using testing::EngineHarness;

TEST(SpustiProgram, WaitsInSlicesAndServesTheWindowBetweenThem) {
  EngineHarness h;
  h.process.program_waits = 40;  // two seconds of 50 ms slices
  EXPECT_TRUE(Spusti_Program(h.services, "/opt/inst/setup", "/q \"a b\""));
  ASSERT_EQ(h.process.started.size(), 1u);
  EXPECT_EQ(h.process.started[0].path, h.files.native_path("/opt/inst/setup"));
  // The quoted "a b" arrives as one argument, with its quotes removed.
  EXPECT_EQ(h.process.started[0].arguments, (std::vector<std::string>{"/q", "a b"}));
  EXPECT_EQ(h.process.waits, 40u);
  EXPECT_EQ(h.clock.pumps, 39u);  // after every slice the program outlived
  EXPECT_TRUE(h.ui.shown.empty());
}

TEST(SpustiProgram, ADocumentNoApplicationOpenedIsAFailureShownAfterTheWait) {
  EngineHarness h;
  h.process.program_waits = 3;
  h.process.opening_fails = true;
  EXPECT_FALSE(Spusti_Program(h.services, "/opt/inst/navod.pdf", ""));
  // The failure is shown only after all three slices of waiting.
  EXPECT_EQ(h.process.waits, 3u);
  ASSERT_EQ(h.ui.shown.size(), 1u);
  EXPECT_EQ(h.ui.shown[0].kind, "message");
  EXPECT_EQ(h.ui.shown[0].text, "Chyba spustenia /opt/inst/navod.pdf");
}

TEST(SpustiProgram, ALaunchFailureShowsTheSystemsReason) {
  EngineHarness h;
  h.process.start_error = "Permission denied";
  EXPECT_FALSE(Spusti_Program(h.services, "/opt/inst/setup", ""));
  ASSERT_EQ(h.ui.shown.size(), 1u);
  EXPECT_EQ(h.ui.shown[0].kind, "message");
  EXPECT_EQ(h.ui.shown[0].text, "Permission denied");
  // A start that fails returns at once, without the window ever being pumped.
  EXPECT_EQ(h.clock.pumps, 0u);
}

}  // namespace
}  // namespace parelia
