/*
 * Runs --check. The definition file is the program's path with the extension .INI. It is checked
 * against the program's folder and, when rest gives one, a positive installation number. A
 * readable file may also get the online checks, and the findings are printed as JSON or text. A
 * bad installation number also exits with 2.
 */
#include "app/definition_check_run.h"

#include <cstdio>
#include <optional>

#include "app/online_check.h"
#include "lib/paths.h"
#include "lib/profile_ini.h"
#include "wizard/definition_check.h"

namespace parelia {

int run_definition_check(const AdminOptions& options, platform::FileSystem& files, platform::Process& process,
                         platform::UserInterface& ui, platform::Clock& clock, platform::SqlConnection& database,
                         platform::FtpClient& ftp, platform::HttpClient& http) {
  const std::string program = process.program_path();
  const std::string path = change_extension(program, ".INI");
  std::optional<std::int32_t> installation;
  if (!options.rest.empty()) {
    installation = parse_profile_integer(options.rest[0]);
    if (!installation || *installation <= 0) {
      std::fprintf(stderr, "instalator: --check takes an installation number, not %s\n", options.rest[0].c_str());
      return 2;
    }
  }
  std::string file_name = files.native_path(path);
  // Only the file name after the last '\' or '/' of the native path labels the findings.
  if (const auto cut = file_name.find_last_of("\\/"); cut != std::string::npos) file_name = file_name.substr(cut + 1);

  DefinitionCheck check = check_definition_file(files, path, with_trailing_separator(folder_of(program)), installation);
  if (check.readable && options.online)
    check_online(check, {files, process, ui, clock, database, ftp, http}, path, installation);
  // JSON is printed even for an unreadable file; the text form instead prints one error line to
  // stderr.
  if (options.json) {
    std::fputs(format_findings_json(file_name, check).c_str(), stdout);
  } else if (!check.readable) {
    std::fprintf(stderr, "%s: error: the file cannot be read\n", file_name.c_str());
  } else {
    std::fputs(format_findings(file_name, check).c_str(), stdout);
  }
  if (!check.readable) return 2;
  return check.errors() ? 1 : 0;
}

}  // namespace parelia
