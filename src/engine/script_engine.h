// Runs the script of the chosen installation.
#pragma once

#include <string>

namespace parelia {

class ScriptEngine {
 public:
  virtual ~ScriptEngine() = default;
  // Runs installation `installation_number` of the installer state from
  // `source_dir` (the folder relative script paths start from); `detailed`
  // adds the detailed progress lines. Returns true when every step succeeded.
  virtual bool Instaluj(const std::string& source_dir, bool detailed) = 0;
};

}  // namespace parelia
