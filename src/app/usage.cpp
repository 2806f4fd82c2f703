/*
 * Gives the text to print for a help or version request, so those answers come before any start-up
 * work; any other command line yields nullopt and is handled elsewhere.
 */
#include "app/usage.h"

#include "state/installer_state.h"

namespace parelia {
namespace {

// Printed unchanged; in the source the share reads \\\\SERVER\\, which prints as \\SERVER\.
// Nothing here checks that the listed modes, variables and exit statuses match what the program
// handles.
constexpr const char* kUsage =
    "Usage: instalator [MODE [ARGUMENTS]]\n"
    "\n"
    "Installs, updates and reconfigures the Parelia business system.\n"
    "\n"
    "Modes:\n"
    "  10, 30, 40        choice among the installations of the definition file\n"
    "  11, 31 [N]        installation N (default SETUP/INSTALACIA)\n"
    "  20, 21            online update\n"
    "  22, 23 ID MANIFEST  online update started by a module\n"
    "  111 [N]           installation N without a window\n"
    "Without arguments the mode comes from SETUP/INST_MOD of the definition file.\n"
    "\n"
    "Environment:\n"
    "  PARELIA_UI=console         messages on the terminal even where a display exists\n"
    "  PARELIA_DRIVE_<X>=DIR      where the drive X: of definition files lies\n"
    "  PARELIA_UNC_<SERVER>=DIR   where the network share \\\\SERVER\\ lies\n"
    "  PARELIA_SYSTEM_DIR=DIR     the folder that stands for the system folder\n"
    "  PARELIA_LOG=FILE           the log file\n"
    "  TMPDIR=DIR                 the temporary folder (the workspace is a private folder in it)\n"
    "  PARELIA_FTP_HOST, PARELIA_HTTP_BASE  the update server\n"
    "  PARELIA_ODBC_DRIVER        the ODBC driver (name or library path)\n"
    "\n"
    "Exit status:\n"
    "  0  a successful run or a normal close\n"
    "  1  the run ended on the error page\n"
    "  2  start-up failed\n"
    "\n"
    "Options:\n"
    "  -h, --help     this text\n"
    "  --version      the installer's version\n"
    "  --check [N] [--format json] [--online]\n"
    "                 check the definition file (installation N only) and what it\n"
    "                 names; exit 0 clean, 1 with errors, 2 when it cannot be read\n"
    "  --plan [111] [N]  list what the silent run of installation N would do, changing nothing\n"
    "  --report FILE  write a JSON report of the run (any mode) to FILE\n";

}  // namespace

std::optional<std::string> usage_answer(const std::vector<std::string>& arguments) {
  // Only a lone argument counts: "-h 10" or "--help --version" yields nullopt, and matching is
  // case-sensitive, so "--HELP" yields nullopt too.
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help" || arguments[0] == "-h") return std::string(kUsage);
  // The version is printed as a decimal number after the program name, ending in a newline like
  // the usage text.
  if (arguments[0] == "--version") return "instalator " + std::to_string(kInstallerVersion) + "\n";
  return std::nullopt;
}

}  // namespace parelia
