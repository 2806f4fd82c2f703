/*
 * Checks a definition file without running it. check_definition_file reads the raw bytes,
 * Checker::check_encoding looks for lines in two encodings, parse rebuilds sections and keys with
 * their line numbers while warning about lines the INI rules drop, and check walks SETUP and every
 * INSTAL_ and SUBINST_ section against the key table. Every finding goes through error or warning
 * into the one DefinitionCheck the Checker holds by reference. Sections and keys are matched
 * regardless of case through upper-case maps, and only the first occurrence of each is kept. The
 * two formatters turn the finished result into compiler-style lines or a JSON document.
 */
#include "wizard/definition_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "engine/definition_key_table.h"
#include "lib/encoding.h"
#include "lib/json_text.h"
#include "lib/paths.h"
#include "lib/profile_ini.h"
#include "lib/text_case.h"

namespace parelia {
namespace {

// One key=value line of a section, both sides trimmed of blanks, with the 1-based line it stands
// on.
struct Key {
  std::string name;  // as written
  std::string value;
  std::uint32_t line = 0;
};

// A section's first occurrence with the keys it holds; by_key lets lookups ignore case while
// messages keep the spelling as written.
struct Section {
  std::string name;  // as written
  std::uint32_t line = 0;
  std::vector<Key> keys;                      // first occurrences, in order
  std::map<std::string, std::size_t> by_key;  // upper-case name -> index
};

// The file as the INI rules read it, with the line of everything.
struct ParsedFile {
  std::vector<Section> sections;              // first occurrences
  std::map<std::string, std::size_t> by_name;  // upper-case name -> index
};

// Holds the file system, the folder sources are resolved against, and the result to append to;
// check_definition_file calls check_encoding, parse and check in that order on one Checker.
class Checker {
 public:
  Checker(platform::FileSystem& files, std::string installer_dir, DefinitionCheck& out)
      : files_(files), installer_dir_(std::move(installer_dir)), out_(out) {}

  // Findings are appended in the order they are found; line order comes only from the sort in
  // check_definition_file.
  void error(std::uint32_t line, std::string text) { out_.findings.push_back({line, true, std::move(text)}); }
  void warning(std::uint32_t line, std::string text) { out_.findings.push_back({line, false, std::move(text)}); }

  void check_encoding(std::string_view bytes);
  ParsedFile parse(const std::string& text);
  void check(const ParsedFile& file, std::optional<std::int32_t> only);

 private:
  // Finds a section by name regardless of case; null when the file has none. The pointer points
  // into file.sections and is valid while that ParsedFile lives unchanged.
  const Section* section(const ParsedFile& file, const std::string& name) const {
    auto it = file.by_name.find(ascii_upper(name));
    return it == file.by_name.end() ? nullptr : &file.sections[it->second];
  }
  static const Key* key(const Section& s, const std::string& name) {
    auto it = s.by_key.find(ascii_upper(name));
    return it == s.by_key.end() ? nullptr : &s.keys[it->second];
  }
  // An absent key and a value that is not a number both read as 0, so SUBINST=abc counts as no
  // parts.
  static std::int32_t integer(const Section& s, const std::string& name) {
    const Key* k = key(s, name);
    return k ? parse_profile_integer(k->value).value_or(0) : 0;
  }

  void check_keys(const Section& s, KeyPlace place);
  void check_value(const Key& k, const DefinitionKey& entry);
  void check_items(const Section& s, KeyPlace place);
  void check_sources(const Section& s, KeyPlace place);
  void suggest_unknown(const Key& k, KeyPlace place, const std::string& section_name);
  void source_file(const Key& k, const std::string& what);
  void check_language_files();

  platform::FileSystem& files_;
  std::string installer_dir_;
  DefinitionCheck& out_;
};

void Checker::check_encoding(std::string_view bytes) {
  // A file is read as UTF-8 only when all of it is; otherwise every line is
  // read as Windows-1250, and a line written in UTF-8 comes out garbled.
  if (detect_encoding(bytes) == TextEncoding::utf8) return;
  // The raw bytes are split at each '\n'; the extra pass with i equal to the size takes the last
  // line, which may lack a newline.
  std::uint32_t line = 1;
  std::size_t start = 0;
  std::uint32_t first_utf8 = 0, utf8_lines = 0;
  bool other_non_ascii = false;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\n') continue;
    const std::string_view text = bytes.substr(start, i - start);
    // A line of ASCII alone reads the same in either encoding, so only lines with a byte at or
    // above 0x80 decide anything.
    const bool non_ascii = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    // Such a line that is valid UTF-8 counts as UTF-8; one that is not is taken as Windows-1250.
    if (non_ascii && is_valid_utf8(text)) {
      if (!first_utf8) first_utf8 = line;
      ++utf8_lines;
    } else if (non_ascii) {
      other_non_ascii = true;
    }
    start = i + 1;
    ++line;
  }
  if (first_utf8 && other_non_ascii)
    error(first_utf8, "the file mixes encodings: " + std::to_string(utf8_lines) +
                          " line(s) are UTF-8, the rest Windows-1250; the program reads all of it as "
                          "Windows-1250, so the letters of the UTF-8 lines come out wrong");
}

ParsedFile Checker::parse(const std::string& text) {
  ParsedFile file;
  Section* current = nullptr;
  bool skipping = false;  // inside a repeated section: the program never reads it
  // Every physical line is counted, blank and comment lines too, so the numbers match the file as
  // opened in an editor.
  std::uint32_t line = 0;
  std::size_t pos = 0;
  // The loop runs up to pos equal to the size so a last line without '\n' is still read; the
  // breaks at end equal to the size stop it after that line.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    // A CRLF ending leaves '\r' before the split point; it is dropped before trimming.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string trimmed(trim_blanks(raw));
    // Blank lines and lines starting with ';' are comments and raise no finding.
    if (trimmed.empty() || trimmed[0] == ';') {
      if (end == text.size()) break;
      continue;
    }
    if (trimmed[0] == '[') {
      const auto close = trimmed.find(']');
      // The name runs to the first ']', or to the end of the line when there is none, and is
      // trimmed, so "[ Setup ]" is stored as "Setup".
      const std::string name(trim_blanks(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      const std::string upper = ascii_upper(name);
      // A repeated header turns skipping on, so its keys neither join the first occurrence nor
      // raise findings of their own.
      if (auto it = file.by_name.find(upper); it != file.by_name.end()) {
        warning(line, "section [" + name + "] is repeated; the program reads only the first, at line " +
                          std::to_string(file.sections[it->second].line));
        skipping = true;
        current = nullptr;
      } else {
        // The index is recorded before the push so it equals the new section's position in the
        // vector.
        file.by_name[upper] = file.sections.size();
        file.sections.push_back({name, line, {}, {}});
        // Taken after the push, so a reallocation by that push cannot leave current pointing at
        // old storage.
        current = &file.sections.back();
        skipping = false;
      }
      continue;
    }
    const auto eq = trimmed.find('=');
    // Inside a repeated section every line is dropped before any other test, so even a malformed
    // line there is not reported.
    if (skipping) continue;
    if (!current) {
      warning(line, "line outside any section is ignored: " + trimmed);
      continue;
    }
    if (eq == std::string::npos) {
      warning(line, "line without '=' is ignored: " + trimmed);
      continue;
    }
    // Split at the first '=', so a value may itself hold '='; "NAME = a=b" gives name "NAME" and
    // value "a=b".
    Key k{std::string(trim_blanks(trimmed.substr(0, eq))), std::string(trim_blanks(trimmed.substr(eq + 1))), line};
    const std::string upper = ascii_upper(k.name);
    // The first occurrence wins, as in the program; a later duplicate is reported with the line of
    // the first and is not stored.
    if (auto it = current->by_key.find(upper); it != current->by_key.end()) {
      warning(line, "key " + k.name + " is repeated in [" + current->name +
                        "]; the program uses the first, at line " + std::to_string(current->keys[it->second].line));
      continue;
    }
    current->by_key[upper] = current->keys.size();
    current->keys.push_back(std::move(k));
    if (end == text.size()) break;
  }
  return file;
}

// "INSTAL_12" with prefix "INSTAL_": [12]; "SUBINST_1_2": [1, 2].
bool section_numbers(const std::string& name, const std::string& prefix, std::vector<std::uint32_t>& numbers) {
  // On a false result numbers may still hold the groups read before the failure, so callers use it
  // only when the call returns true.
  numbers.clear();
  if (name.rfind(prefix, 0) != 0) return false;
  std::uint32_t n = 0;
  bool digits = false;
  // The pass at i equal to the size closes the last group; every group needs at least one digit,
  // so "INSTAL_" and "SUBINST_1__2" are refused.
  for (std::size_t i = prefix.size(); i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '_') {
      if (!digits) return false;
      numbers.push_back(n);
      n = 0;
      digits = false;
      continue;
    }
    // The n > 10000000 test stops before n * 10 can overflow 32 bits, so a group of more than nine
    // digits is refused.
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 10000000) return false;
    n = n * 10 + static_cast<std::uint32_t>(name[i] - '0');
    digits = true;
  }
  return true;
}

// Edit distance kept in one rolling row: row[j] is the cost of turning the first i characters of a
// into the first j of b, and diagonal carries the previous row's value at j - 1. "SHOW_CI" against
// "SHOW_CS" gives 1, one substitution.
std::size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  // With a empty the row is never updated and the result is b.size().
  return row[b.size()];
}

void Checker::suggest_unknown(const Key& k, KeyPlace place, const std::string& section_name) {
  const std::string upper = ascii_upper(k.name);
  // The numbers in the key, in order, fill the '#'s of every candidate.
  std::vector<std::uint32_t> numbers;
  // Every run of digits becomes one number, in order: "AB_3_12" gives 3 and 12.
  for (std::size_t i = 0; i < upper.size();) {
    if (!std::isdigit(static_cast<unsigned char>(upper[i]))) {
      ++i;
      continue;
    }
    std::uint32_t n = 0;
    // The loop stops at the 100000000 cap and leaves the remaining digits for the next run, so a
    // very long digit run splits into several numbers instead of overflowing.
    while (i < upper.size() && std::isdigit(static_cast<unsigned char>(upper[i])) && n < 100000000)
      n = n * 10 + static_cast<std::uint32_t>(upper[i++] - '0');
    numbers.push_back(n);
  }
  std::string best;
  // A candidate must lie within max(3, length / 4) edits: a 20-character key allows 5, a
  // 10-character key 3; starting one above lets the bound itself match.
  std::size_t best_distance = std::max<std::size_t>(3, upper.size() / 4) + 1;
  for (const DefinitionKey& entry : definition_key_table()) {
    // Installation sections also accept script keys, so script entries are candidates there too.
    const bool here = entry.place == place || (place == KeyPlace::installation && entry.place == KeyPlace::script);
    if (!here) continue;
    std::vector<std::uint32_t> filled = numbers;
    const auto wanted = static_cast<std::size_t>(std::count(entry.pattern.begin(), entry.pattern.end(), '#'));
    // The key's numbers fill the pattern's '#'s in order; surplus numbers are dropped and missing
    // ones become 1, so a key without digits tried against a two-'#' pattern is spelled with 1 and
    // 1.
    filled.resize(wanted, 1);
    const std::string candidate = spell_key(entry.pattern, filled);
    const std::size_t d = edit_distance(upper, candidate);
    // Strict less keeps the earliest table entry among candidates at equal distance.
    if (d < best_distance) {
      best_distance = d;
      best = candidate;
    }
  }
  std::string text = "key " + k.name + " in [" + section_name + "] is not read by any setting or step family";
  // With no candidate close enough the error carries no suggestion.
  if (!best.empty()) text += "; did you mean " + best + "?";
  error(k.line, text);
}

void Checker::check_value(const Key& k, const DefinitionKey& entry) {
  // Text values are free, so nothing is checked for them.
  if (entry.value == KeyValue::text) return;
  if (entry.value == KeyValue::flag) {
    // Flags compare ignoring case, so "Yes" and "TRUE" pass; any other value is only a warning.
    static const char* kFlags[] = {"0", "1", "yes", "no", "true", "false", "on", "off"};
    if (std::none_of(std::begin(kFlags), std::end(kFlags), [&](const char* f) { return equals_ignore_case(f, k.value); }))
      warning(k.line, k.name + "=" + k.value + " is not a yes/no value (1 or 0)");
    return;
  }
  const auto number = parse_profile_integer(k.value);
  if (!number) {
    // An empty count is read as 0 (nothing to do), which a script may mean.
    if (!k.value.empty()) error(k.line, k.name + "=" + k.value + " is not a number; the program reads 0");
    return;
  }
  // Counts must fit 0 to 65535; check_items reads them through a 16-bit cast.
  if (entry.value == KeyValue::count) {
    if (*number < 0 || *number > 65535) error(k.line, k.name + "=" + k.value + " is outside 0 to 65535");
    return;
  }
  // An entry with low and high both 0 sets no range, so any number passes.
  if (entry.low == 0 && entry.high == 0) return;
  const bool in_range = *number >= entry.low && *number <= entry.high;
  // also lists single values allowed outside the range: with low 1, high 3 and also {9}, 9 passes
  // and 5 is reported as outside "1 to 3, 9".
  const bool also = std::find(entry.also.begin(), entry.also.end(), *number) != entry.also.end();
  if (in_range || also) return;
  std::string allowed = entry.low == entry.high ? std::to_string(entry.low)
                                                : std::to_string(entry.low) + " to " + std::to_string(entry.high);
  for (std::int32_t a : entry.also) allowed += ", " + std::to_string(a);
  error(k.line, k.name + "=" + k.value + " is outside its values (" + allowed + ")");
}

void Checker::check_keys(const Section& s, KeyPlace place) {
  // Each key either matches a table entry for this place, whose value is then checked, or gets an
  // unknown-key error with a possible suggestion.
  for (const Key& k : s.keys) {
    const auto match = match_definition_key(ascii_upper(k.name), place);
    if (!match) {
      suggest_unknown(k, place, s.name);
      continue;
    }
    check_value(k, *match->entry);
  }
}

// Items above their count never run; an item missing below its count is
// run with empty keys.
void Checker::check_items(const Section& s, KeyPlace place) {
  std::map<std::string, std::set<std::uint32_t>> seen;  // count key -> item numbers
  for (const Key& k : s.keys) {
    const auto match = match_definition_key(ascii_upper(k.name), place);
    if (!match) continue;
    const DefinitionKey& entry = *match->entry;
    // A key carries one number per nesting level; each level whose entry names a count key is
    // checked against the count spelled with the numbers before it, so numbers [2, 5] check 5
    // against the count spelled with 2.
    for (std::size_t i = 0; i < match->numbers.size(); ++i) {
      if (entry.counts[i].empty()) continue;
      const std::vector<std::uint32_t> before(match->numbers.begin(), match->numbers.begin() + i);
      const std::string count_key = spell_key(entry.counts[i], before);
      const std::uint32_t n = match->numbers[i];
      // An absent count key reads 0, so every item of its family is reported as never run.
      const auto count = static_cast<std::uint16_t>(integer(s, count_key));
      // Item 0 never runs either; the break keeps to one finding per key, at the outermost failing
      // level.
      if (n == 0 || n > count) {
        error(k.line, k.name + " is item " + std::to_string(n) + " but " + count_key + "=" + std::to_string(count) +
                          ": it is never run");
        break;
      }
      // Only items that passed are recorded, for the gap search below.
      seen[count_key].insert(n);
    }
  }
  // Second pass: for each count key that counts keyed items, finds the first number from 1 up to
  // the count that no key used.
  for (const Key& k : s.keys) {
    const auto match = match_definition_key(ascii_upper(k.name), place);
    if (!match || match->entry->value != KeyValue::count) continue;
    // Only counts whose items are keyed (a family count, IE_POC_1, ...).
    const std::string upper = ascii_upper(k.name);
    bool counts_items = false;
    // A count qualifies when some entry's count pattern, spelled with this key's own numbers,
    // gives exactly its name.
    for (const DefinitionKey& entry : definition_key_table())
      for (std::size_t i = 0; i < entry.counts.size() && !counts_items; ++i) {
        if (entry.counts[i].empty()) continue;
        std::vector<std::uint32_t> numbers = match->numbers;
        counts_items = spell_key(entry.counts[i], numbers) == upper;
      }
    if (!counts_items) continue;
    // As in the first pass, the value goes through a 16-bit cast, so a value above 65535 wraps.
    const auto count = static_cast<std::uint16_t>(parse_profile_integer(k.value).value_or(0));
    const auto& items = seen[upper];
    // The search stops at 1000 and at the first gap, so a count of 5 with items 1, 2 and 4 reports
    // item 3 only.
    for (std::uint32_t n = 1; n <= count && n <= 1000; ++n)
      if (!items.count(n)) {
        error(k.line, k.name + "=" + std::to_string(count) + " but item " + std::to_string(n) + " has no keys");
        break;
      }
  }
}

void Checker::source_file(const Key& k, const std::string& what) {
  // An empty value names no file and is not checked.
  if (k.value.empty()) return;
  // The path is joined plainly, so installer_dir must already end with its separator.
  const std::string path = installer_dir_ + k.value;
  if (!files_.file_exists(path)) error(k.line, what + " " + path + " does not exist");
}

// The language files of the working folder, as the program finds them: a
// file without its section replaces no text.
void Checker::check_language_files() {
  // Relative to the working folder, not to installer_dir.
  const std::string folder = "Language/";
  for (const auto& entry : files_.list(folder, "*.lng")) {
    if (entry.is_dir) continue;
    const auto bytes = files_.read_file(folder + entry.name);
    const ProfileIndex index(decode_file_text(bytes.value_or("")).text);
    // An unreadable file is decoded as empty text and so is reported the same as one without the
    // section.
    if (!bytes || index.keys("ResourceStrings").empty())
      warning(1, "language file " + files_.native_path(folder + entry.name) +
                     " has no [ResourceStrings] texts: it changes nothing");
  }
}

void Checker::check_sources(const Section& s, KeyPlace place) {
  for (const Key& k : s.keys) {
    const auto match = match_definition_key(ascii_upper(k.name), place);
    if (!match) continue;
    // The matched pattern, not the key name, decides the kind of source, so every number of a
    // family is handled alike.
    const std::string_view pattern = match->entry->pattern;
    if (pattern == "SC_ZDROJ_#") source_file(k, "copy source");
    if (pattern == "DR_SUB_#_#") source_file(k, "backup");
    if (pattern == "DE_EXU_#_#") source_file(k, "command file");
    // This family names folders, checked with dir_exists rather than file_exists.
    if (pattern == "AC_ZDROJ_#" && !k.value.empty() && !files_.dir_exists(installer_dir_ + k.value))
      error(k.line, "copy source folder " + installer_dir_ + k.value + " does not exist");
    if (pattern == "ER_SUB_#" || pattern == "SR_SUB_#") {
      // Programs below the installation or server folder may come with the
      // run itself; only those of the source folder are there beforehand.
      const std::string selector_key = pattern == "ER_SUB_#" ? "ER_PATH_" : "SR_PATH_";
      // The selector shares the program key's first number: ER_SUB_2 is governed by ER_PATH_2; a
      // missing selector counts as empty.
      const Key* selector = key(s, selector_key + std::to_string(match->numbers[0]));
      const std::string code = selector ? selector->value : "";
      // The codes compare with case, so "ci" does not skip the check.
      if (code != "CI" && code != "CS") source_file(k, "program");
    }
  }
}

void Checker::check(const ParsedFile& file, std::optional<std::int32_t> only) {
  const Section* setup = section(file, "SETUP");
  // Without SETUP its key checks are skipped and mode and offered below read as 0.
  if (!setup) {
    error(1, "the file has no [SETUP] section");
  } else {
    check_keys(*setup, KeyPlace::setup);
    if (const Key* k = key(*setup, "OBRAZOK")) source_file(*k, "picture");
    if (const Key* k = key(*setup, "NAVOD"); k && !k->value.empty() && !files_.file_exists(installer_dir_ + k->value))
      warning(k->line, "help file " + installer_dir_ + k->value + " does not exist");
  }
  // Language files are checked whatever the installation filter.
  check_language_files();
  const std::int32_t mode = setup ? integer(*setup, "INST_MOD") : 0;
  const std::int32_t offered = setup ? integer(*setup, "INSTALACIE") : 0;
  const Key* offered_key = setup ? key(*setup, "INSTALACIE") : nullptr;
  const std::uint32_t setup_line = setup ? setup->line : 1;
  // Mode 111 needs no offered installation; any other mode with INSTALACIE absent, 0 or negative
  // is an error.
  if (setup && mode != 111 && offered <= 0)
    error(offered_key ? offered_key->line : setup_line, "INSTALACIE offers no installation: the wizard will not start");
  // Each of 1 to INSTALACIE, at most 255, needs its section; offered above 0 means the INSTALACIE
  // key exists, so offered_key is set here. With a filter only that number is looked for.
  for (std::int32_t n = 1; n <= offered && n <= 255; ++n)
    if (!section(file, "INSTAL_" + std::to_string(n)) && (!only || *only == n))
      error(offered_key->line, "INSTALACIE=" + std::to_string(offered) + " but [INSTAL_" + std::to_string(n) +
                                   "] is missing");
  if (setup && (!only)) {
    const Key* chosen = key(*setup, "INSTALACIA");
    // INSTALACIA is checked only when given: INSTALACIA=4 with no [INSTAL_4] is an error.
    const std::int32_t number = chosen ? integer(*setup, "INSTALACIA") : 1;
    if (chosen && !section(file, "INSTAL_" + std::to_string(number)))
      error(chosen->line, "INSTALACIA=" + chosen->value + " names a missing section [INSTAL_" +
                              std::to_string(number) + "]");
  }
  if (only && !section(file, "INSTAL_" + std::to_string(*only)))
    error(setup_line, "installation " + std::to_string(*only) + " has no section [INSTAL_" + std::to_string(*only) + "]");

  // Sections whose names other keys give: configuration data of SUBVYP.
  std::set<std::string> named;
  // Values of every SV_KE_S_ key in any section name data sections, compared by upper case, that
  // the checks below leave alone.
  for (const Section& s : file.sections)
    for (const Key& k : s.keys)
      if (ascii_upper(k.name).rfind("SV_KE_S_", 0) == 0) named.insert(ascii_upper(k.value));

  for (const Section& s : file.sections) {
    const std::string upper = ascii_upper(s.name);
    // SETUP was checked above, and named sections hold data rather than table keys.
    if (upper == "SETUP" || named.count(upper)) continue;
    std::vector<std::uint32_t> numbers;
    // Exactly one number: INSTAL_3 qualifies, INSTAL_3_1 does not and falls through to the tests
    // below.
    if (section_numbers(upper, "INSTAL_", numbers) && numbers.size() == 1) {
      const auto n = static_cast<std::int32_t>(numbers[0]);
      if (only && *only != n) continue;
      // The beyond-offer warning applies only without a filter, outside mode 111, when something
      // is offered, and up to 255.
      if (!only && mode != 111 && offered > 0 && n > offered && n <= 255)
        warning(s.line, "[" + s.name + "] is beyond INSTALACIE=" + std::to_string(offered) +
                            ": the wizard does not offer it");
      check_keys(s, KeyPlace::installation);
      if (const Key* k = key(s, "OBRAZOK")) source_file(*k, "picture");
      const auto parts = static_cast<std::uint16_t>(integer(s, "SUBINST"));
      // With no parts the installation's own items and sources are checked here; with parts they
      // live in the SUBINST_ sections checked below.
      if (parts == 0) {
        check_items(s, KeyPlace::installation);
        check_sources(s, KeyPlace::installation);
      }
      // parts above 0 means the SUBINST key exists, so its line is there; at most 1000 parts are
      // checked.
      for (std::uint32_t k = 1; k <= parts && k <= 1000; ++k) {
        const std::string part = "SUBINST_" + std::to_string(n) + "_" + std::to_string(k);
        if (!section(file, part)) error(key(s, "SUBINST")->line, "SUBINST names a missing section [" + part + "]");
      }
      continue;
    }
    if (section_numbers(upper, "SUBINST_", numbers) && numbers.size() == 2) {
      const auto n = static_cast<std::int32_t>(numbers[0]);
      if (only && *only != n) continue;
      const Section* owner = section(file, "INSTAL_" + std::to_string(n));
      // A SUBINST_ section without its INSTAL_ owner counts as having 0 parts, so every part
      // number of it warns.
      const unsigned parts = owner ? static_cast<std::uint16_t>(integer(*owner, "SUBINST")) : 0u;
      // Part numbers outside 1 to SUBINST only warn; the section is still checked in full.
      if (numbers[1] == 0 || numbers[1] > parts)
        warning(s.line, "[" + s.name + "] is not run: [INSTAL_" + std::to_string(n) + "] has SUBINST=" +
                            std::to_string(parts));
      check_keys(s, KeyPlace::script);
      check_items(s, KeyPlace::script);
      check_sources(s, KeyPlace::script);
      continue;
    }
    // Any other section is unused; with a filter this warning is left out.
    if (!only) warning(s.line, "section [" + s.name + "] is not read by the installer");
  }
}

}  // namespace

std::size_t DefinitionCheck::errors() const {
  // Counts error findings; the warnings are the remaining findings.
  return static_cast<std::size_t>(std::count_if(findings.begin(), findings.end(), [](const auto& f) { return f.error; }));
}

DefinitionCheck check_definition_file(platform::FileSystem& files, const std::string& path,
                                      const std::string& installer_dir, std::optional<std::int32_t> installation) {
  DefinitionCheck out;
  const auto bytes = files.read_file(path);
  // An unreadable file gives readable false and no findings.
  if (!bytes) return out;
  out.readable = true;
  Checker checker(files, installer_dir, out);
  // The encoding is judged on the raw bytes, before decode_file_text turns them into text.
  checker.check_encoding(*bytes);
  const ParsedFile file = checker.parse(decode_file_text(*bytes).text);
  checker.check(file, installation);
  // The stable sort keeps findings of one line in the order they were raised.
  std::stable_sort(out.findings.begin(), out.findings.end(),
                   [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
  return out;
}

std::string format_findings(const std::string& file_name, const DefinitionCheck& check) {
  std::string out;
  // One line per finding, in the result's line order; empty when there are none.
  for (const auto& f : check.findings)
    out += file_name + ":" + std::to_string(f.line) + ": " + (f.error ? "error" : "warning") + ": " + f.text + "\n";
  return out;
}

std::string format_findings_json(const std::string& file_name, const DefinitionCheck& check) {
  // Warnings are all findings minus errors; the file name and texts pass through json_string.
  std::string out = "{\"file\": " + json_string(file_name) + ", \"readable\": " + (check.readable ? "true" : "false") +
                    ", \"errors\": " + std::to_string(check.errors()) +
                    ", \"warnings\": " + std::to_string(check.findings.size() - check.errors()) + ", \"findings\": [";
  for (std::size_t i = 0; i < check.findings.size(); ++i) {
    const auto& f = check.findings[i];
    out += std::string(i ? ", " : "") + "{\"line\": " + std::to_string(f.line) + ", \"severity\": " +
           json_string(f.error ? "error" : "warning") + ", \"text\": " + json_string(f.text) + "}";
  }
  // With no findings the array is empty: "findings": [].
  return out + "]}\n";
}

}  // namespace parelia
