// The progress lines and prompts that several folder and file steps share,
// so that each text is spelled in one place.
#pragma once

#include <string>

namespace parelia::file_texts {

inline std::string copy_line(const std::string& source, const std::string& destination) {
  return "Kopírujem súbor: " + source + " do " + destination;
}
inline std::string attributes_line(const std::string& file) { return "Nastavujem atribúty súboru: " + file; }

inline std::string folder_error(const std::string& folder) {
  return "Nastala chyba pri vytváraní zložky: " + folder + " Mám pokračovať?";
}
inline std::string copy_error(const std::string& source, const std::string& destination) {
  return "Nastala chyba pri kopírovaní: " + source + " do " + destination + " Mám pokračovať?";
}
inline std::string attributes_error(const std::string& file) {
  return "Nastala chyba pri nastavovaní atribútov súboru: " + file + " Mám pokračovať?";
}
inline std::string delete_error(const std::string& path) {
  return "Nastala chyba pri mazaní: " + path + " Mám pokračovať?";
}
inline std::string rename_error(const std::string& old_name, const std::string& new_name) {
  return "Nastala chyba pri premenovávaní: " + old_name + " na " + new_name + " Mám pokračovať?";
}

}  // namespace parelia::file_texts
