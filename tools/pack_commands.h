// The commands of parelia-pack. Each returns the process exit status:
// 0 on success, 1 when the work failed (the reason is on `err`).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lib/zip_write_archive.h"
#include "platform/files.h"

namespace parelia::pack {

// Writes `package` with the list "first" and each file at the top level
// under its own name (without folder), compressed with `method`.
int create(platform::FileSystem& files, const std::string& package,
           const std::vector<std::string>& inputs, zip::PackMethod method, std::FILE* out,
           std::FILE* err);

// Prints one line per entry: method, compressed and original size, CRC, name.
int list(platform::FileSystem& files, const std::string& package, std::FILE* out, std::FILE* err);

// Extracts the entries that `masks` select (all top-level ones when empty)
// into `folder`; the reader's messages go to `err` and make the status 1.
int extract(platform::FileSystem& files, const std::string& package, const std::string& folder,
            const std::vector<std::string>& masks, std::FILE* err);

// Unpacks the package by its list into a fresh temporary folder, says on
// `out` whether it came out complete, and removes the folder again.
int check(platform::FileSystem& files, const std::string& package, std::FILE* out, std::FILE* err);

}  // namespace parelia::pack
