/*
 * Splits the administrator options out of the argument list into AdminOptions, keeping every other
 * argument in rest in its original order. The scan stops at the first usage error. Afterwards the
 * option combinations are checked, and for --plan, rest is made to start with the silent mode
 * "111".
 */
#include "app/admin_options.h"

namespace parelia {

AdminOptions parse_admin_options(const std::vector<std::string>& arguments) {
  AdminOptions o;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Takes the text after "=", or else the next argument whatever it is, skipping it by advancing
    // i; a missing or empty value such as "--report=" is an error.
    auto value = [&](const std::string& option, std::string& into) {
      if (a.rfind(option + "=", 0) == 0) {
        into = a.substr(option.size() + 1);
      } else if (i + 1 < arguments.size()) {
        into = arguments[++i];
      } else {
        o.error = option + " needs a value";
      }
      if (o.error.empty() && into.empty()) o.error = option + " needs a value";
    };
    if (a == "--check") {
      o.check = true;
    } else if (a == "--plan") {
      o.plan = true;
    } else if (a == "--online") {
      o.online = true;
    } else if (a == "--report" || a.rfind("--report=", 0) == 0) {
      value("--report", o.report_file);
    } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
      std::string format;
      value("--format", format);
      if (format == "json") o.json = true;
      else if (format != "text" && o.error.empty()) o.error = "--format takes json or text";
    } else {
      // Anything else (an unknown option too) is read as before.
      o.rest.push_back(a);
    }
    if (!o.error.empty()) return o;
  }
  // Only the first broken rule is reported, e.g. "--online 2" without --check fails on the second
  // rule.
  if (o.check && o.plan) o.error = "--check and --plan do not go together";
  else if ((o.online || o.json) && !o.check) o.error = "--online and --format belong to --check";
  else if (o.check && !o.report_file.empty()) o.error = "--report does not go with --check";
  else if (o.check && o.rest.size() > 1) o.error = "--check takes one installation number";
  // A bare --plan ends with rest {"111"}.
  if (o.plan) {
    // The plan is of the silent run: "--plan 2" and "--plan 111 2" alike.
    if (!o.rest.empty() && o.rest[0] == "111") o.rest.erase(o.rest.begin());
    if (o.rest.size() > 1) o.error = "--plan takes one installation number";
    o.rest.insert(o.rest.begin(), "111");
  }
  return o;
}

}  // namespace parelia
