/*
 * Writes the wizard's current page as a minimal HTML file in the workspace, named with the state's
 * page-file number.
 */
#include "wizard/basic_page_builder.h"

#include "lib/encoding.h"

namespace parelia {

std::string BasicPageBuilder::write_page(std::uint8_t page) {
  // The definition file's presentation texts are HTML of their own.
  std::string html =
      "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"
      "</HEAD><BODY style=\"font-family: sans-serif; font-size: 10pt\">\r\n";
  // Page 1 shows name and description; any other page only the progress text.
  if (page == 1) {
    html += "<H2>" + state_.software_name + "</H2>\r\n<P>" + state_.software_description + "</P>\r\n";
  } else {
    html += "<P>" + state_.progress_text + "</P>\r\n";
  }
  html += "</BODY></HTML>\r\n";
  const std::string path = state_.temp_dir + "instalt.lk~" + state_.page_file_number;
  // Encoded to match the declared charset.
  return files_.write_file(path, utf8_to_cp1250(html)) ? path : std::string{};
}

}  // namespace parelia
