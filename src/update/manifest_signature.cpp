/*
 * Splits off, builds and checks the trailing signature line of a manifest. The signing and
 * checking helpers both rely on split_manifest to find the body.
 */
#include "update/manifest_signature.h"

#include "lib/base64.h"
#include "lib/ed25519.h"

namespace parelia {

ManifestParts split_manifest(std::string_view manifest) {
  std::string_view rest = manifest;
  // One trailing LF, then one CR, is dropped before the last line is found. For example, "a\r\n;
  // ed25519: QQ \r\n" gives body "a\r\n" and signature "QQ".
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  const auto newline = rest.find_last_of('\n');
  const std::size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
  const std::string_view line = rest.substr(line_start);
  if (line.substr(0, kSignaturePrefix.size()) != kSignaturePrefix) return {manifest, {}};
  std::string_view signature = line.substr(kSignaturePrefix.size());
  while (!signature.empty() && (signature.back() == ' ' || signature.back() == '\t')) signature.remove_suffix(1);
  // A prefix with nothing after it counts as unsigned, and the whole manifest stays the body.
  if (signature.empty()) return {manifest, {}};
  return {manifest.substr(0, line_start), signature};
}

std::string manifest_body_for_signing(std::string_view manifest) {
  std::string body(split_manifest(manifest).body);
  // An empty body stays empty.
  if (!body.empty() && body.back() != '\n') body += "\r\n";
  return body;
}

std::string with_signature_line(std::string_view body, const std::string& signature_base64) {
  return std::string(body) + std::string(kSignaturePrefix) + signature_base64 + "\r\n";
}

ManifestCheck check_manifest_signature(std::string_view manifest, const std::string& public_key) {
  const ManifestParts parts = split_manifest(manifest);
  if (parts.signature.empty()) return ManifestCheck::unsigned_manifest;
  const auto signature = base64_decode(parts.signature);
  // Text that is not valid base64 is reported as a bad signature, not as unsigned.
  if (!signature || !ed25519_verify(public_key, parts.body, *signature)) return ManifestCheck::bad_signature;
  return ManifestCheck::good;
}

}  // namespace parelia
