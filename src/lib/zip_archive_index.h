// What one walk through an archive's local headers found, kept so that
// later extractions from the same archive can pick their entries without
// reading the whole archive again: every entry with its header, name and
// the offset of its data, and every message the walk gave, in archive order.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/zip_local_header.h"
#include "lib/zip_wildcard.h"

namespace parelia::zip {

class ArchiveIndex {
 public:
  struct Item {
    bool is_message = false;
    std::string message;       // for a message
    LocalHeader header;        // for an entry (the extra field is not kept)
    std::string name;          // the entry name as the reader uses it
    MaskParts parts;           // the name split against the current folder
    std::uint64_t data_offset = 0;
  };

  ArchiveIndex(std::string archive, std::string current_dir)
      : archive_(std::move(archive)), current_dir_(std::move(current_dir)) {}

  // True when the index describes `archive` with names split against `current_dir`.
  bool describes(const std::string& archive, const std::string& current_dir) const {
    return archive == archive_ && current_dir == current_dir_;
  }

  void add_message(const std::string& message);
  // Returns the entry's position.
  std::size_t add_entry(const LocalHeader& header, const std::string& name, const MaskParts& parts,
                        std::uint64_t data_offset);

  // The positions of the entries that any of `masks` selects together with
  // those of all messages, ascending: what a full walk would go through.
  // A mask without wildcards is looked up; only a mask with wildcards, and
  // entries whose own names hold wildcards, are compared one by one.
  std::vector<std::size_t> walk_for(const std::vector<MaskParts>& masks) const;

  const Item& item(std::size_t position) const { return items_[position]; }
  std::size_t size() const { return items_.size(); }

 private:
  std::string archive_;
  std::string current_dir_;
  std::vector<Item> items_;
  std::vector<std::size_t> messages_;
  std::vector<std::size_t> entries_;
  std::vector<std::size_t> wildcard_named_;  // entries whose base name or extension holds a wildcard
  std::unordered_map<std::string, std::vector<std::size_t>> by_key_;  // the others, by exact_key
};

}  // namespace parelia::zip
