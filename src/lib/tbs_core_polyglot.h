// Language texts: a language file in the folder "Language" of the working
// folder replaces the texts the user-interface layer shows on its own
// (button captions, titles of its dialogs), each known by a number. The
// installer's own Slovak texts are not affected.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lib/tbs_ini_file.h"
#include "platform/files.h"

namespace parelia {

// The texts of the user-interface layer, by their numbers.
enum class UiText : int {
  ok = 1001,             // "OK"
  yes = 1002,            // "Áno"
  no = 1003,             // "Nie"
  default_title = 1004,  // "Inštalátor"
  help = 1005,           // "Návod"
};

// The built-in Slovak text of `id`.
std::string built_in_text(UiText id);
// The text of `id` as the language file (if any) has it.
std::string ui_text(UiText id);

class TbsCorePolyglot {
 public:
  // Lists the language files ("*.lng") of `folder` sorted without regard to
  // case, selects the first and then "English". Only one may exist at a
  // time: a second throws std::logic_error.
  explicit TbsCorePolyglot(platform::FileSystem& files, std::string folder = "Language/");
  ~TbsCorePolyglot();
  TbsCorePolyglot(const TbsCorePolyglot&) = delete;
  TbsCorePolyglot& operator=(const TbsCorePolyglot&) = delete;

  // The instance; null when none exists.
  static TbsCorePolyglot* GetCorePolyglot();

  // Makes `name` (compared without case) the current language and opens its
  // file by the name it has on the disk. Unknown names change nothing.
  void select_language(const std::string& name);
  std::string current_language() const;
  std::vector<std::string> languages() const;

  // The text of `identifier` from the section ResourceStrings: the first key
  // whose part before "_", trimmed, is the number; its quoted value decoded.
  // `built_in` when no language file is open or it has no such key.
  std::string text(int identifier, const std::string& built_in) const;

 private:
  platform::FileSystem& files_;
  std::string folder_;
  mutable std::mutex lock_;
  std::vector<std::string> file_names_;  // as on the disk, sorted without case
  std::string current_;
  std::unique_ptr<TMemIniFile> file_;
};

}  // namespace parelia
