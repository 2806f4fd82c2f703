// Writes the wizard's page files for one page and has the browser show them.
#pragma once

#include <cstdint>
#include <string>

namespace parelia {

class PageBuilder {
 public:
  virtual ~PageBuilder() = default;
  // Writes the page files of page `page` (1 welcome .. 7 success result).
  // Returns the file the browser is to show; empty when there is none.
  virtual std::string write_page(std::uint8_t page) = 0;
};

}  // namespace parelia
