// The answers to "--help" and "--version", printed before anything starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace parelia {

// The text for `instalator --help` (or -h) and `instalator --version` when
// the arguments are exactly one of those; nullopt for every other command line.
std::optional<std::string> usage_answer(const std::vector<std::string>& arguments);

}  // namespace parelia
