// Ed25519 against the test vectors of RFC 8032 (section 7.1), and the base64
// text form of keys and signatures.
#include <gtest/gtest.h>

#include "lib/base64.h"
#include "lib/ed25519.h"

namespace parelia {
namespace {

// Each pair of hex digits becomes one byte. The loop bound drops an odd trailing digit, and an
// empty string gives an empty message, as in the first vector.
std::string from_hex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

struct Vector {
  const char* secret;
  const char* public_key;
  const char* message;
  const char* signature;
};

// Key pairs with signatures over messages of zero, one and two bytes. Keys are 64 hex digits (32
// bytes) and signatures 128 (64 bytes).
constexpr Vector kRfc8032[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

TEST(Ed25519, Rfc8032Vectors) {
  for (const auto& v : kRfc8032) {
    // Labels any failure in this iteration with the vector's public key.
    SCOPED_TRACE(v.public_key);
    const std::string secret = from_hex(v.secret), public_key = from_hex(v.public_key);
    const std::string message = from_hex(v.message), signature = from_hex(v.signature);
    EXPECT_EQ(ed25519_public_key(secret), public_key);
    // Signing is compared byte for byte, so it must be deterministic for a given key and message.
    EXPECT_EQ(ed25519_sign(secret, message), signature);
    EXPECT_TRUE(ed25519_verify(public_key, message, signature));

    // Each of the four changes below must fail on its own: one bit flipped in byte 10, one byte
    // added to the message, a 31-byte key and a 63-byte signature.
    std::string flipped = signature;
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    EXPECT_FALSE(ed25519_verify(public_key, message, flipped));
    EXPECT_FALSE(ed25519_verify(public_key, message + "x", signature));
    EXPECT_FALSE(ed25519_verify(public_key.substr(1), message, signature));
    EXPECT_FALSE(ed25519_verify(public_key, message, signature.substr(1)));
  }
}

TEST(Ed25519, GeneratedPairsSignAndOnlyTheirOwnKeyVerifies) {
  // Generation and signing return optionals; both keys must come out and differ.
  const auto a = ed25519_generate(), b = ed25519_generate();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->secret, b->secret);
  const auto signature = ed25519_sign(a->secret, "[INSTALL_UPD]\r\n");
  ASSERT_TRUE(signature);
  EXPECT_TRUE(ed25519_verify(a->public_key, "[INSTALL_UPD]\r\n", *signature));
  // The same signature checked under the other pair's public key must fail.
  EXPECT_FALSE(ed25519_verify(b->public_key, "[INSTALL_UPD]\r\n", *signature));
}

// Encoding pads to a multiple of four characters. Decoding drops outer blanks (`"  Zm9v\r\n"`
// gives "foo") but rejects missing or extra padding, padding in the middle or at the front,
// nonzero unused bits as in "Zh==", inner blanks and control bytes.
TEST(Base64, RoundTripAndOnlyCanonicalTextDecodes) {
  const struct {
    std::string bytes, text;
  } pairs[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
  for (const auto& p : pairs) {
    EXPECT_EQ(base64_encode(p.bytes), p.text);
    EXPECT_EQ(base64_decode(p.text), p.bytes);
  }
  EXPECT_EQ(base64_decode("  Zm9v\r\n"), "foo");
  for (const char* bad : {"Zm9", "Zm9v=", "Zg=a", "Z===", "Zh==", "Zm9v Zm9v", "Zm\x01v", "=Zm9"})
    EXPECT_EQ(base64_decode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace parelia
