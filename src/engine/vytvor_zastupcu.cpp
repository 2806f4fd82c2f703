/*
 * Finds where a shortcut goes and optionally writes it. kind_folder maps the kind to a base folder
 * through the optional shell-folder service, Vytvor_Zastupcu appends the sub-folder and forms the
 * ".lnk" file name, and only with save does it create the folder and write the bytes built by
 * shell_link_bytes. Without the shell-folder service every kind but an explicit folder gets an
 * empty folder, so nothing is written.
 */
#include "engine/vytvor_zastupcu.h"

#include "lib/paths.h"
#include "lib/profile_ini.h"
#include "lib/shell_link.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace parelia {
namespace {

// Takes the part after the last backslash or slash: "C:\app\prog.exe" gives "prog.exe", and a path
// with no separator is returned whole.
std::string file_name_part(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string shell_folder(EngineServices& services, platform::ShellFolder kind) {
  return services.shell_folders ? services.shell_folders->folder(kind) : std::string{};
}

// The folder below which shortcuts of `kind` go; empty when there is none.
std::string kind_folder(EngineServices& services, ShortcutKind kind, const std::string& sub_folder) {
  switch (kind) {
    case ShortcutKind::desktop:
      return shell_folder(services, platform::ShellFolder::desktop);
    case ShortcutKind::quick_launch:
      return shell_folder(services, platform::ShellFolder::quick_launch);
    case ShortcutKind::explicit_folder:
      return sub_folder;
    case ShortcutKind::start_menu_programs: {
      const std::string start_menu = shell_folder(services, platform::ShellFolder::start_menu);
      if (start_menu.empty()) return {};
      // The program groups live in "Programy" where the start menu is
      // Slovak, in "Programs" otherwise.
      std::string programy = with_trailing_separator(start_menu) + "Programy";
      // With create false ensure_folder only checks, so "Programy" is chosen only when that folder
      // already exists.
      if (ensure_folder(services.files, programy, false)) return programy;
      return with_trailing_separator(start_menu) + "Programs";
    }
  }
  return {};
}

}  // namespace

ShortcutPlace Vytvor_Zastupcu(EngineServices& services, const std::string& target, ShortcutKind kind,
                              const std::string& sub_folder, bool save, const std::string& name) {
  ShortcutPlace place;
  place.file_name = trim_blanks(name).empty() ? change_extension(file_name_part(target), ".lnk")
                                              : name + ".lnk";

  const std::string base = kind_folder(services, kind, sub_folder);
  // A blank base leaves the folder empty, but the file name is still returned to the caller.
  if (trim_blanks(base).empty()) return place;
  if (!sub_folder.empty() && kind != ShortcutKind::explicit_folder) {
    // Example: base "D:\Menu" with sub_folder "App" gives "D:\Menu\App\".
    place.folder = with_trailing_separator(with_trailing_separator(base) + sub_folder);
  } else {
    place.folder = with_trailing_separator(base);
  }

  // A shortcut without a name (no name and no target) would be a hidden
  // ".lnk" file; it is not written.
  if (!save || place.file_name == ".lnk") return place;
  std::string folder = place.folder;
  // The folder is normalised and created on a copy, so place.folder keeps its form; when it cannot
  // be made the place is returned with no file written.
  if (!ensure_folder(services.files, folder, true)) return place;
  ShellLink link;
  link.target = services.files.native_path(target);
  // The target's own folder becomes the working directory; a bare file name leaves it unset.
  const std::string working_dir = folder_of(target);
  if (!working_dir.empty()) link.working_dir = services.files.native_path(working_dir);
  services.files.write_file(folder + place.file_name, shell_link_bytes(link));
  return place;
}

}  // namespace parelia
