// The installer's replacement of itself by a newer program from the update
// server.
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "lib/ini_file.h"
#include "lib/paths.h"
#include "lib/profile_ini.h"
#include "update/online_update_run.h"

namespace parelia {
namespace {

constexpr const char* kNotUnpacked = "Nepodarilo sa rozbaliť súbory.";
constexpr const char* kNoTempSpace = "Nebolo možné vytvoriť vhodný priestor pre dočasné súbory.";
constexpr const char* kFailedTail = ". Aktualizácia sa skončila s chybou";

// The installer package gets a folder of its own, so that its files never
// mix with the package that is unpacked later; the folder goes when done.
class OwnFolder {
 public:
  OwnFolder(platform::FileSystem& files, std::string folder) : files_(files), folder_(std::move(folder)) {}
  ~OwnFolder() {
    if (folder_.empty()) return;
    // Emptied relative to the folder held open: a name never reaches
    // outside it.
    auto open = files_.open_folder(folder_, false);
    auto entries = open ? open->entries() : std::nullopt;
    for (const auto& entry : entries.value_or(std::vector<platform::FolderEntry>{}))
      if (entry.kind != platform::EntryKind::folder) open->remove_file(entry.name);
    files_.remove_dir(folder_);
  }
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;

 private:
  platform::FileSystem& files_;
  std::string folder_;
};

// The new program's arguments: the running program's own, with mode 22
// given as 23 (started by a replacement). Throws when argument 1 is no number.
std::vector<std::string> arguments_for_new_program(const std::vector<std::string>& own) {
  std::vector<std::string> result;
  const std::size_t count = own.size() & 0xFF;
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 0) {
      const auto mode = parse_profile_integer(own[0]);
      if (!mode || own[0] != trim_blanks(own[0])) throw std::invalid_argument("mode is no number");
      if (*mode == 22) {
        result.push_back("23");
        continue;
      }
    }
    result.push_back(own[i]);
  }
  return result;
}

}  // namespace

bool OnlineUpdateRun::Aktualizuj_instalator(const std::string& definition_file, const std::string& manifest) {
  try {
    if (manifest.empty() || !p_.files.file_exists(manifest)) return true;
    IniFile ini(p_.files, manifest);
    const std::string package{trim_blanks(ini.read_string("INSTALL_UPD", "SUBOR"))};
    const std::string digest = ini.read_string("INSTALL_UPD", "SUBOR_SHA256");
    if (!package.empty() && refuse_without_digest(package, digest)) return false;

    const auto edits = static_cast<std::uint8_t>(ini.read_integer("INSTALL_UPD", "POCET", 0));
    if (edits != 0 && p_.files.file_exists(definition_file)) {
      IniFile target(p_.files, definition_file);
      for (int n = 1; n <= edits; ++n) {
        const std::string number = std::to_string(n);
        target.write_string(ini.read_string("INSTALL_UPD", "SEKC_" + number),
                            ini.read_string("INSTALL_UPD", "PARAM_" + number),
                            ini.read_string("INSTALL_UPD", "HODN_" + number));
      }
    }

    if (package.empty()) return true;

    const std::string folder = p_.window.GetTempDir(true);
    if (folder.empty()) {
      tell(kNoTempSpace);
      return false;
    }
    OwnFolder own_folder(p_.files, folder);
    const std::string inside = with_trailing_separator(folder);
    if (!p_.transfer.Stiahni_subor(package, inside + package, digest)) return false;
    if (!p_.window.Rozbal_subory(folder, inside + package)) {
      tell(kNotUnpacked);
      return false;
    }
    const std::string source = inside + "install.exe";
    if (!p_.files.file_exists(source)) return true;

    const std::vector<std::string> arguments = arguments_for_new_program(p_.process.arguments());
    const std::string program = p_.process.program_path();
    const std::string old_name = change_extension(program, ".old");
    if (p_.files.file_exists(old_name)) p_.files.remove_file(old_name);
    p_.window.wait_with_messages(100);

    if (!p_.files.rename(program, old_name)) {
      tell("Nebolo možné premenovať súbor" + program + kFailedTail);
      state_.application_mode = 255;
      return false;
    }
    const std::string new_name = change_extension(program, p_.launcher.executable_extension());
    if (!p_.files.copy_file(source, new_name)) {
      p_.files.rename(old_name, program);
      tell("Nebolo možné skopírovať súbor " + source + " do " + new_name + kFailedTail);
      state_.application_mode = 255;
      return false;
    }
    if (!p_.launcher.make_executable(new_name) &&
        !p_.ui.ask_yes_no("CHYBA", "Nastala chyba pri nastavovaní atribútov súboru: " + new_name + " Mám pokračovať?"))
      return false;
    p_.window.wait_with_messages(300);

    // This program ends now: its markers go first, so that the successor
    // never takes it for the running system, and the successor learns that
    // it was started by a replacement.
    p_.process.release_markers();
    p_.process.set_environment(kReplacementVariable, "1");
    const bool started = p_.launcher.start_detached(new_name, arguments);
    p_.process.set_environment(kReplacementVariable, std::nullopt);
    if (!started) {
      // Nothing would be running: the previous program comes back.
      p_.files.remove_file(new_name);
      p_.files.rename(old_name, program);
      tell("Nebolo možné spustiť súbor " + new_name + kFailedTail);
      state_.application_mode = 255;
      return false;
    }
    const std::string run_marker = change_extension(program, ".run");
    if (p_.files.file_exists(run_marker)) p_.files.remove_file(run_marker);

    state_.application_mode = 255;
    state_.update_id = 0;
    p_.window.close_window();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace parelia
