// Every key that the installer reads from a definition file, in one table:
// the presentation and parameter settings of SETUP and INSTAL_<n>, and the
// keys of each step family. The check of a definition file works from it,
// and a test runs the real families and fails on any key they read that the
// table does not hold, so a family that learns a new key cannot be missed.
//
// A pattern spells the key with '#' for each decimal number in it
// ("IE_SEKC_#_#"). For each '#' the table names the key that counts it
// ("INIEDIT", then "IE_POC_#" with the first number put in): an item above
// its count never runs. An empty count means an open list that ends at the
// first empty value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parelia {

enum class KeyPlace {
  setup,         // [SETUP]
  installation,  // [INSTAL_<n>] only (presentation, parameters, SUBINST)
  script,        // a script section: [INSTAL_<n>] or [SUBINST_<n>_<k>]
};

enum class KeyValue {
  text,
  number,  // a number of the INI rules; `low`..`high` when they differ
  flag,    // a Boolean of the INI rules (1/0, yes/no, true/false)
  count,   // a family's or item's count (a number, 0 to 65535)
};

struct DefinitionKey {
  std::string_view pattern;
  std::string_view owner;  // the family or the setting that reads it
  KeyPlace place;
  KeyValue value = KeyValue::text;
  std::int32_t low = 0;
  std::int32_t high = 0;
  std::array<std::string_view, 3> counts{};  // the count of each '#'
  // Values that are accepted besides the range (shortcut types 1-4, 11-14).
  std::span<const std::int32_t> also{};
};

// The whole table.
std::span<const DefinitionKey> definition_key_table();

// The entry whose pattern `key` fits (upper-case), with the numbers that
// stand for its '#'s; nullopt when none fits.
struct KeyMatch {
  const DefinitionKey* entry = nullptr;
  std::vector<std::uint32_t> numbers;
};
std::optional<KeyMatch> match_definition_key(std::string_view key, KeyPlace place);

// The key of `pattern` with `numbers` put in for its '#'s.
std::string spell_key(std::string_view pattern, const std::vector<std::uint32_t>& numbers);

}  // namespace parelia
