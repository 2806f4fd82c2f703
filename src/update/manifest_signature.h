// The signature of an update manifest: a last line "; ed25519: <base64>"
// over every byte before that line. To an INI reader the line is a comment,
// so installers that know nothing of signatures read the manifest as before.
#pragma once

#include <string>
#include <string_view>

namespace parelia {

inline constexpr std::string_view kSignaturePrefix = "; ed25519: ";

struct ManifestParts {
  std::string_view body;       // every byte before the signature line
  std::string_view signature;  // the base64 text of the line; empty when unsigned
};

// Splits off the signature line when the manifest's last line is one (a
// line break after it is allowed).
ManifestParts split_manifest(std::string_view manifest);

// `manifest` without any signature line, followed by a line with
// `signature_base64`. A body whose last line has no line break gets CR LF
// first, so the signature line always stands on its own.
std::string manifest_body_for_signing(std::string_view manifest);
std::string with_signature_line(std::string_view body, const std::string& signature_base64);

enum class ManifestCheck { good, unsigned_manifest, bad_signature };

// Checks the signature against `public_key` (raw 32 bytes).
ManifestCheck check_manifest_signature(std::string_view manifest, const std::string& public_key);

}  // namespace parelia
