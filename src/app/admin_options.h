// The options for administrators that stand before or among the mode and its
// arguments: --check, --plan, --report FILE, --format json, --online. They
// are taken out of the command line; what is left is read as always, so a
// command line without them means what it always meant.
#pragma once

#include <string>
#include <vector>

namespace parelia {

struct AdminOptions {
  bool check = false;   // --check [N]: check the definition file
  bool plan = false;    // --plan [111] [N]: show the run without making it
  bool online = false;  // --online: the check also reaches the servers
  bool json = false;    // --format json: findings for tools
  std::string report_file;  // --report FILE
  std::vector<std::string> rest;  // the mode and its arguments
  std::string error;  // a usage error; empty when the options are good
};

AdminOptions parse_admin_options(const std::vector<std::string>& arguments);

}  // namespace parelia
