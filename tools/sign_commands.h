// The signing commands of parelia-pack: a key pair for the update channel,
// and signatures of update manifests. Each returns the process exit status:
// 0 on success, 1 when the work failed (the reason is on `err`).
#pragma once

#include <cstdio>
#include <string>

#include "platform/files.h"

namespace parelia::pack {

// Writes NAME.key (the secret key, readable by its owner only) and NAME.pub
// (the public key in base64 on one line, the form the installer takes).
// Never replaces an existing key.
int keygen(platform::FileSystem& files, const std::string& name, std::FILE* out, std::FILE* err);

// Appends the signature line to `manifest`, or replaces the one it has.
int sign(platform::FileSystem& files, const std::string& manifest, const std::string& key_file, std::FILE* out,
         std::FILE* err);

// 0 only when `manifest` carries a good signature by the key in `pub_file`.
int verify(platform::FileSystem& files, const std::string& manifest, const std::string& pub_file, std::FILE* out,
           std::FILE* err);

}  // namespace parelia::pack
