/*
 * Creates Ed25519 key pairs and signs and verifies update manifests through the platform
 * FileSystem. sign and verify load the key through read_key and the manifest through
 * read_manifest, so the key length and the installer's manifest size limit are checked before any
 * cryptographic call. sign signs the body given by manifest_body_for_signing and writes it back
 * with the signature line added; verify maps the result of check_manifest_signature onto the
 * status.
 */
#include "sign_commands.h"

#include <optional>

#include "lib/base64.h"
#include "lib/ed25519.h"
#include "update/manifest_signature.h"
#include "update/update_trust.h"

namespace parelia::pack {
namespace {

// The 32 key bytes of a key file (base64 on its first line).
std::optional<std::string> read_key(platform::FileSystem& files, const std::string& path, std::FILE* err) {
  const auto text = files.read_file(path);
  if (!text) {
    std::fprintf(err, "parelia-pack: %s: cannot be read\n", path.c_str());
    return std::nullopt;
  }
  // Only the text before the first line break is decoded; with no line break, find gives npos and
  // the whole file is used.
  auto key = base64_decode(text->substr(0, text->find('\n')));
  if (!key || key->size() != kEd25519KeySize) {
    std::fprintf(err, "parelia-pack: %s: no key of 32 bytes in base64\n", path.c_str());
    return std::nullopt;
  }
  return key;
}

std::optional<std::string> read_manifest(platform::FileSystem& files, const std::string& path, std::FILE* err) {
  const auto stamp = files.stamp(path);
  // The size is checked from the stamp before reading; a missing stamp falls through to the read,
  // which reports the failure.
  if (stamp && stamp->size > kMaxManifestSize) {
    std::fprintf(err, "parelia-pack: %s: larger than 1 MiB, which the installer refuses\n", path.c_str());
    return std::nullopt;
  }
  auto bytes = files.read_file(path);
  if (!bytes) std::fprintf(err, "parelia-pack: %s: cannot be read\n", path.c_str());
  return bytes;
}

}  // namespace

int keygen(platform::FileSystem& files, const std::string& name, std::FILE* out, std::FILE* err) {
  const std::string secret_file = name + ".key";
  const std::string public_file = name + ".pub";
  for (const auto& path : {secret_file, public_file}) {
    // A link at either path also counts as present, so the new key files are never written through
    // one.
    if (files.file_exists(path) || files.is_link(path)) {
      std::fprintf(err, "parelia-pack: %s: exists already; a key is never replaced\n", path.c_str());
      return 1;
    }
  }
  const auto pair = ed25519_generate();
  if (!pair) {
    std::fprintf(err, "parelia-pack: no key could be generated\n");
    return 1;
  }
  // The secret key is written first, with owner-only access; if the public key then fails, the
  // secret is removed so that no half pair is left behind.
  if (!files.write_private_file(secret_file, base64_encode(pair->secret) + "\n")) {
    std::fprintf(err, "parelia-pack: %s: cannot be written\n", secret_file.c_str());
    return 1;
  }
  if (!files.write_file(public_file, base64_encode(pair->public_key) + "\n")) {
    std::fprintf(err, "parelia-pack: %s: cannot be written\n", public_file.c_str());
    files.remove_file(secret_file);
    return 1;
  }
  std::fprintf(out, "%s: secret key\n%s: public key %s\n", secret_file.c_str(), public_file.c_str(),
               base64_encode(pair->public_key).c_str());
  return 0;
}

int sign(platform::FileSystem& files, const std::string& manifest, const std::string& key_file, std::FILE* out,
         std::FILE* err) {
  const auto secret = read_key(files, key_file, err);
  if (!secret) return 1;
  const auto bytes = read_manifest(files, manifest, err);
  if (!bytes) return 1;
  // The signature covers the body that manifest_body_for_signing returns, not the raw file bytes,
  // so an existing signature line does not enter what is signed.
  const std::string body = manifest_body_for_signing(*bytes);
  const auto signature = ed25519_sign(*secret, body);
  if (!signature) {
    std::fprintf(err, "parelia-pack: %s: cannot be signed\n", manifest.c_str());
    return 1;
  }
  const std::string signed_manifest = with_signature_line(body, base64_encode(*signature));
  // The size is checked again because the added signature line can push a manifest that was just
  // under the limit over it.
  if (signed_manifest.size() > kMaxManifestSize) {
    std::fprintf(err, "parelia-pack: %s: larger than 1 MiB once signed, which the installer refuses\n",
                 manifest.c_str());
    return 1;
  }
  if (!files.write_file(manifest, signed_manifest)) {
    std::fprintf(err, "parelia-pack: %s: cannot be written\n", manifest.c_str());
    return 1;
  }
  std::fprintf(out, "%s: signed\n", manifest.c_str());
  return 0;
}

int verify(platform::FileSystem& files, const std::string& manifest, const std::string& pub_file, std::FILE* out,
           std::FILE* err) {
  const auto key = read_key(files, pub_file, err);
  if (!key) return 1;
  const auto bytes = read_manifest(files, manifest, err);
  if (!bytes) return 1;
  switch (check_manifest_signature(*bytes, *key)) {
    case ManifestCheck::good:
      std::fprintf(out, "%s: good signature\n", manifest.c_str());
      return 0;
    case ManifestCheck::unsigned_manifest:
      std::fprintf(err, "parelia-pack: %s: not signed\n", manifest.c_str());
      return 1;
    case ManifestCheck::bad_signature:
      // A bad signature leaves the switch and is reported after it, as is any result not handled
      // above.
      break;
  }
  std::fprintf(err, "parelia-pack: %s: bad signature\n", manifest.c_str());
  return 1;
}

}  // namespace parelia::pack
