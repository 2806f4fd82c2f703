// The check of a definition file (instalator --check): reads the file and
// what it names, changes nothing, and finds what a run would trip over
// only half-way through on a workstation: lines the INI rules ignore,
// sections and keys given twice, a file that mixes encodings, keys that no
// setting or step family reads, items above or missing below their family's
// count, numbers that are not numbers or out of range, sections that are
// named but missing, and sources that do not exist, resolved as the run
// resolves them. The keys come from the one table in
// engine/definition_key_table.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace parelia {

struct CheckFinding {
  std::uint32_t line = 0;  // 1-based; the line the finding is about
  bool error = false;      // else a warning
  std::string text;
};

struct DefinitionCheck {
  bool readable = false;  // false: the file could not be read at all
  std::vector<CheckFinding> findings;  // in line order
  std::size_t errors() const;
};

// Checks the definition file `path`; `installer_dir` (with its trailing
// separator) is where the run finds its sources. With `installation`, only
// SETUP and that installation's sections are checked.
DefinitionCheck check_definition_file(platform::FileSystem& files, const std::string& path,
                                      const std::string& installer_dir, std::optional<std::int32_t> installation);

// "instalator.INI:12: error: text" lines, one per finding.
std::string format_findings(const std::string& file_name, const DefinitionCheck& check);
// The same findings as a JSON document for tools.
std::string format_findings_json(const std::string& file_name, const DefinitionCheck& check);

}  // namespace parelia
