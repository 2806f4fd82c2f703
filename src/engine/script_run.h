// The state of one run of the script engine, handed to every step family:
// the services, the script reader, the current section, the failure flag,
// and the helpers all families share (key reading, path sources, progress
// line, continue prompt, progress bar). Lives for one call of `Instaluj`.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "state/installer_state.h"

namespace parelia {

class EngineHost;
class RunObserver;
class IniFile;
class SystemConfig;
class TBKD_frm;
namespace platform {
class Clock;
class FileSystem;
class Process;
class Registry;
class ShellFolders;
class UserInterface;
}  // namespace platform

// The services a run reaches. Further platform services (shell folders,
// registry, program start) are added here as their families need them.
struct EngineServices {
  platform::FileSystem& files;
  platform::Process& process;
  platform::UserInterface& ui;
  platform::Clock& clock;
  SystemConfig& config;
  TBKD_frm& bkd;
  EngineHost& host;
  // Shortcut folders and the registry store; a run without them finds no
  // shortcut folder and cannot write the registry.
  platform::ShellFolders* shell_folders = nullptr;
  platform::Registry* registry = nullptr;
  // Watches the run (a report or a plan); null for none.
  RunObserver* observer = nullptr;
};

class ScriptRun {
 public:
  ScriptRun(InstallerState& state, EngineServices& services, IniFile& script,
            std::string source_dir, bool detailed);

  InstallerState& state() { return state_; }
  EngineServices& services() { return services_; }
  IniFile& script() { return script_; }
  const std::string& section() const { return section_; }
  void set_section(std::string section) { section_ = std::move(section); }
  // The folder copy sources, backups and command files come from (with a
  // trailing separator).
  const std::string& source_dir() const { return source_dir_; }
  bool detailed() const { return detailed_; }

  // Keys of the current section: strings default to "", integers to 0
  // (also when not a number). `key_count` is the 16-bit count of a family or
  // item (value modulo 65536).
  std::string read_string(const std::string& key);
  std::int32_t read_integer(const std::string& key);
  std::uint16_t key_count(const std::string& key);

  // The base folder of a path-source code ("CI", "CS", "CW", "CP"); empty
  // when the code names no folder or the folder is unknown.
  std::string base_folder(const std::string& code);
  // `value` appended to the base folder of `code`; empty when either is
  // empty, so that a key whose folder is not known never names a path
  // relative to the current folder.
  std::string coded_path(const std::string& code, const std::string& value);

  // Failure flag.
  bool failed() const { return failed_; }
  void set_failed() { failed_ = true; }

  // The progress line, only when the run is detailed.
  void report(const std::string& text);
  // The continue prompt: sets the failure flag and asks `text` (which ends
  // with "Mám pokračovať?") under the caption "CHYBA". True for Yes.
  bool ask_continue(const std::string& text);
  // Advances the progress bar by one (never past its maximum) and shows it.
  void advance();
  // Progress bar bookkeeping of the core: the maximum is the counted total
  // plus 2, which may pass 65535, so it is kept wider than the counters.
  void set_progress_maximum(std::uint32_t maximum);
  std::uint16_t progress_position() const { return progress_position_; }
  std::uint32_t progress_maximum() const { return progress_maximum_; }

 private:
  InstallerState& state_;
  EngineServices& services_;
  IniFile& script_;
  std::string section_;
  std::string source_dir_;
  bool detailed_ = false;
  bool failed_ = false;
  std::uint16_t progress_position_ = 0;
  std::uint32_t progress_maximum_ = 0;
};

// Folder ensuring: normalises `path` in place (trimmed, exactly one trailing
// backslash unless empty) and returns whether the folder exists, creating it
// with all missing parents when `create` is set. Any error yields false.
bool ensure_folder(platform::FileSystem& files, std::string& path, bool create);

}  // namespace parelia
