// parelia-pack: the command line over the package commands.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pack_commands.h"
#include "sign_commands.h"
#include "pack_platform.h"

namespace {

// Usage goes to stderr, and every caller then returns 2, which keeps a command-line mistake apart
// from a command's own failure status of 1.
void usage() {
  std::fputs(
      "usage: parelia-pack create [-m METHOD] PACKAGE FILE...\n"
      "       parelia-pack list PACKAGE\n"
      "       parelia-pack extract PACKAGE DIR [MASK...]\n"
      "       parelia-pack check PACKAGE\n"
      "       parelia-pack keygen NAME            (writes NAME.key and NAME.pub)\n"
      "       parelia-pack sign MANIFEST NAME.key\n"
      "       parelia-pack verify MANIFEST NAME.pub (exit 0 for a good signature)\n"
      "METHOD: implode (the default: 8K window, three trees), shrink, stored,\n"
      "        implode-4k, implode-2trees, implode-4k-2trees, reduce1 ... reduce4\n"
      "        (Info-ZIP unzip reads all but the reduce methods)\n",
      stderr);
}

}  // namespace

// The first argument picks the command; each command needs an exact argument count (create and
// extract need a minimum), and anything else prints usage and gives status 2.
int main(int argc, char** argv) {
  using namespace parelia;
  std::vector<std::string> args = pack::command_arguments(argc, argv);
  if (args.empty()) {
    usage();
    return 2;
  }
  // The unique_ptr lives until main returns, so the `files` reference stays valid for the whole
  // command.
  const auto native = pack::native_files();
  platform::FileSystem& files = *native;
  const std::string command = args[0];
  args.erase(args.begin());

  if (command == "create") {
    zip::PackMethod method = zip::PackMethod::implode;
    // "-m" is recognised only directly after create, and it takes the next argument as a name from
    // kPackMethods; an unknown name prints usage.
    if (args.size() >= 2 && args[0] == "-m") {
      const auto* named = std::find_if(std::begin(zip::kPackMethods), std::end(zip::kPackMethods),
                                       [&](const auto& n) { return args[1] == n.name; });
      if (named == std::end(zip::kPackMethods)) {
        usage();
        return 2;
      }
      method = named->method;
      args.erase(args.begin(), args.begin() + 2);
    }
    // After the option come at least the package and one file.
    if (args.size() < 2) {
      usage();
      return 2;
    }
    return pack::create(files, args[0], {args.begin() + 1, args.end()}, method, stdout, stderr);
  }
  if (command == "list" && args.size() == 1) return pack::list(files, args[0], stdout, stderr);
  if (command == "extract" && args.size() >= 2)
    return pack::extract(files, args[0], args[1], {args.begin() + 2, args.end()}, stderr);
  if (command == "check" && args.size() == 1) return pack::check(files, args[0], stdout, stderr);
  if (command == "keygen" && args.size() == 1) return pack::keygen(files, args[0], stdout, stderr);
  if (command == "sign" && args.size() == 2) return pack::sign(files, args[0], args[1], stdout, stderr);
  if (command == "verify" && args.size() == 2) return pack::verify(files, args[0], args[1], stdout, stderr);
  usage();
  return 2;
}
