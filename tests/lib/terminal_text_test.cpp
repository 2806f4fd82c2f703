/*
 * Checks that `terminal_text` lets valid UTF-8 through but shows controls in caret form (ESC as
 * ^[, CR as ^M, DEL as ^?). C1 codes get an M- prefix, so U+009B shows as M-^[. Broken or
 * surrogate-encoding bytes appear as uppercase \xHH.
 */
#include "lib/terminal_text.h"

#include <gtest/gtest.h>

namespace parelia {
namespace {

TEST(TerminalText, ControlsAndBrokenBytesAreShownNotObeyed) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Súbor č. 1 – hotovo", "Súbor č. 1 – hotovo"},
      {"a\x1b[2Jb", "a^[[2Jb"},
      {"riadok\r\nďalší\t\x7f", "riadok^M^Jďalší^I^?"},
      {"\xc2\x9b" "31m", "M-^[31m"},
      {"zl\xe9 \xc3", "zl\\xE9 \\xC3"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(terminal_text(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace parelia
