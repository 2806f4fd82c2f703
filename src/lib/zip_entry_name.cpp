/*
 * Rejects names that start with a separator, carry a drive, or hold a ".." part.
 */
#include "lib/zip_entry_name.h"

namespace parelia::zip {

bool name_stays_inside(std::string_view name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  std::size_t start = 0;
  // Because start may equal the size, the final part is checked too: "a/.." splits into "a" and
  // "..", so it is rejected.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace parelia::zip
