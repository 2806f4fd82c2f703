// The text a KDEDIT statement gets in place of each "§": the value of a
// configuration input written as its type asks.
#pragma once

#include <optional>
#include <string>

namespace parelia {

// The substitution value of `input` for an item of type `type`:
//   1     " " + whole number in decimal + " " (decimal digits with an
//         optional sign only, within 32 bits)
//   2     " " + decimal number (first "." read as the decimal comma, rounded
//         to three decimals, "." as separator, no trailing zeros) + " "; a
//         number beyond the range of a double is none
//   other " '" + the text with every apostrophe doubled + "' " (3 and 4 are
//         texts; 5, a text read from a file, and unknown types are treated
//         the same way so that no input ever reaches a statement unquoted)
// nullopt when a number type's input is not a number.
std::optional<std::string> config_substitution_value(int type, const std::string& input);

// `line` with every "§" of it replaced by `value` ("§" inside the value are
// left as they are).
std::string substitute_value(const std::string& line, const std::string& value);

}  // namespace parelia
