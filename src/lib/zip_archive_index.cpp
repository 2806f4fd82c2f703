/*
 * Records messages and entries in one list, in the order they are added, and keeps three lists of
 * positions into it: all entries, entries whose own name holds a wildcard, and the others grouped
 * by an upper-cased exact key. walk_for looks up each wildcard-free mask by that key and compares
 * it one by one only with the wildcard-named entries, while a mask with wildcards is compared with
 * every entry. Every message position is always part of the result.
 */
#include "lib/zip_archive_index.h"

#include <algorithm>

namespace parelia::zip {
namespace {

bool has_wildcard(const std::u32string& text) {
  return text.find_first_of(U"*?") != std::u32string::npos;
}
bool has_wildcard(const MaskParts& parts) { return has_wildcard(parts.base) || has_wildcard(parts.ext); }

// Equal for two wildcard-free parts exactly when mask_selects holds: the
// same folder, base names and extensions equal after upcase_char.
std::string exact_key(const MaskParts& parts) {
  std::string key = parts.folder;
  // The zero byte before each part keeps base "AB" with no extension apart from base "A" with
  // extension "B".
  for (const auto* text : {&parts.base, &parts.ext}) {
    key.push_back('\0');
    for (char32_t c : *text) {
      const char32_t up = upcase_char(c);
      key.append(reinterpret_cast<const char*>(&up), sizeof up);
    }
  }
  return key;
}

}  // namespace

void ArchiveIndex::add_message(const std::string& message) {
  messages_.push_back(items_.size());
  Item item;
  item.is_message = true;
  item.message = message;
  items_.push_back(std::move(item));
}

std::size_t ArchiveIndex::add_entry(const LocalHeader& header, const std::string& name,
                                    const MaskParts& parts, std::uint64_t data_offset) {
  const std::size_t position = items_.size();
  entries_.push_back(position);
  if (has_wildcard(parts))
    wildcard_named_.push_back(position);
  else
    by_key_[exact_key(parts)].push_back(position);
  Item item;
  item.header = header;
  item.header.extra.clear();
  item.name = name;
  item.parts = parts;
  item.data_offset = data_offset;
  items_.push_back(std::move(item));
  return position;
}

std::vector<std::size_t> ArchiveIndex::walk_for(const std::vector<MaskParts>& masks) const {
  std::vector<std::size_t> walk = messages_;
  auto add_matching = [&](const MaskParts& mask, const std::vector<std::size_t>& candidates) {
    for (std::size_t position : candidates)
      if (mask_selects(mask, items_[position].parts)) walk.push_back(position);
  };
  for (const auto& mask : masks) {
    if (has_wildcard(mask)) {
      add_matching(mask, entries_);
      continue;
    }
    if (auto found = by_key_.find(exact_key(mask)); found != by_key_.end())
      walk.insert(walk.end(), found->second.begin(), found->second.end());
    // A mask without wildcards can still select an entry whose own name holds them, so those
    // entries are compared as well.
    add_matching(mask, wildcard_named_);
  }
  // Sorting and removing duplicates give list order back and drop positions that several masks
  // picked.
  std::sort(walk.begin(), walk.end());
  walk.erase(std::unique(walk.begin(), walk.end()), walk.end());
  return walk;
}

}  // namespace parelia::zip
