// The signature line of a manifest: what it covers and what counts as one.
#include <gtest/gtest.h>

#include "lib/base64.h"
#include "lib/ed25519.h"
#include "update/manifest_signature.h"

namespace parelia {
namespace {

struct Signer {
  Ed25519KeyPair pair = *ed25519_generate();
  std::string sign(const std::string& manifest) {
    const std::string body = manifest_body_for_signing(manifest);
    return with_signature_line(body, base64_encode(*ed25519_sign(pair.secret, body)));
  }
};

TEST(ManifestSignature, CoversEveryByteBeforeTheLine) {
  Signer signer;
  const std::string plain = "[INSTALL_UPD]\r\nVERZIA=10\r\n";
  const std::string signed_manifest = signer.sign(plain);
  EXPECT_EQ(signed_manifest.substr(0, plain.size()), plain);
  EXPECT_EQ(check_manifest_signature(signed_manifest, signer.pair.public_key), ManifestCheck::good);
  // Signing again replaces the line instead of adding one.
  EXPECT_EQ(signer.sign(signed_manifest), signed_manifest);
  // Without a line break at the end, or at the end of the body.
  EXPECT_EQ(check_manifest_signature(signed_manifest.substr(0, signed_manifest.size() - 2), signer.pair.public_key),
            ManifestCheck::good);
  EXPECT_EQ(check_manifest_signature(signer.sign("[A]\r\nB=1"), signer.pair.public_key), ManifestCheck::good);

  for (std::size_t at : {std::size_t{0}, plain.size() - 3}) {
    std::string changed = signed_manifest;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    EXPECT_EQ(check_manifest_signature(changed, signer.pair.public_key), ManifestCheck::bad_signature) << at;
  }
  // A changed line break joins the signature to the line before it.
  std::string joined = signed_manifest;
  joined[plain.size() - 1] = ' ';
  EXPECT_NE(check_manifest_signature(joined, signer.pair.public_key), ManifestCheck::good);
  EXPECT_EQ(check_manifest_signature(signed_manifest, Signer().pair.public_key), ManifestCheck::bad_signature);
  // Text after the signature line is not covered: the line must be the last.
  EXPECT_EQ(check_manifest_signature(signed_manifest + "[X]\r\n", signer.pair.public_key),
            ManifestCheck::unsigned_manifest);
  EXPECT_EQ(check_manifest_signature(plain, signer.pair.public_key), ManifestCheck::unsigned_manifest);
  EXPECT_EQ(check_manifest_signature(plain + "; ed25519: \r\n", signer.pair.public_key),
            ManifestCheck::unsigned_manifest);
  EXPECT_EQ(check_manifest_signature(plain + "; ed25519: not*base64\r\n", signer.pair.public_key),
            ManifestCheck::bad_signature);
}

}  // namespace
}  // namespace parelia
