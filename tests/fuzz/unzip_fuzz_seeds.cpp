// Writes small archives of every method our encoders make into a folder,
// as seeds for the fuzz target.
#include <fstream>
#include <string>

#include "lib/zip_write_archive.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  std::string text;
  for (int i = 0; i < 300; ++i) text += "riadok " + std::to_string(i % 17) + "\r\n";
  std::string binary;
  for (int i = 0; i < 9000; ++i) binary += static_cast<char>((i * 7919) >> 5);
  for (const auto& [tag, method] : parelia::zip::kPackMethods) {
    const auto archive = parelia::zip::build_archive(
        {{"first", "a.txt\r\nb.bin\r\n", 0}, {"a.txt", text, 0}, {"b.bin", binary, 0},
         {"e", "", 0}, {"sub/c.txt", "c", 0}, {"../up.txt", "u", 0}},
        method);
    std::ofstream(folder + "/pack-" + std::string(tag) + ".zip", std::ios::binary) << archive;
  }
  // A shrunk entry that declares 5 of its 4 MB: the reader must stop there.
  std::string bomb = parelia::zip::build_archive({{"bomb", std::string(4u << 20, 'a'), 0}},
                                                 parelia::zip::PackMethod::shrink);
  bomb.replace(22, 4, std::string("\x05\0\0\0", 4));
  std::ofstream(folder + "/bomb-shrink.zip", std::ios::binary) << bomb;
  return 0;
}
