/*
 * Generates Ed25519 keys, derives public keys, signs and verifies through libgcrypt's S-expression
 * interface, handing keys and signatures over as raw byte strings. Each entry point first calls
 * ensure_gcrypt, keeps its S-expressions in Sexp so they are released on every return path, and
 * reads results back with token_data. Signing derives the public key from the seed before building
 * the full private key, and a signature is the 32-byte r followed by the 32-byte s, the layout
 * verification splits again.
 */
#include "lib/ed25519.h"

#include <gcrypt.h>

#include "lib/gcrypt_setup.h"

namespace parelia {
namespace {

// Owns one S-expression.
class Sexp {
 public:
  Sexp() = default;
  // Takes over an S-expression handed out by libgcrypt; it is released when the wrapper goes out
  // of scope, and copying is deleted so that release happens only once.
  explicit Sexp(gcry_sexp_t s) : s_(s) {}
  ~Sexp() { gcry_sexp_release(s_); }
  Sexp(const Sexp&) = delete;
  Sexp& operator=(const Sexp&) = delete;
  // Lets a libgcrypt builder write its result straight into the owned slot.
  gcry_sexp_t* out() { return &s_; }
  gcry_sexp_t get() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  gcry_sexp_t s_ = nullptr;
};

// The data of the token `name` somewhere inside `list`.
std::optional<std::string> token_data(gcry_sexp_t list, const char* name) {
  Sexp token(gcry_sexp_find_token(list, name, 0));
  if (!token) return std::nullopt;
  std::size_t size = 0;
  const char* data = gcry_sexp_nth_data(token.get(), 1, &size);
  if (!data) return std::nullopt;
  return std::string(data, size);
}

// libgcrypt may write an Ed25519 point with the 0x40 prefix of its
// compressed form; the key itself is the 32 bytes after it.
std::string plain_point(std::string q) {
  // A 33-byte point starting with 0x40 loses its first byte; any other length is returned as it is
  // and judged by the caller.
  if (q.size() == kEd25519KeySize + 1 && static_cast<unsigned char>(q[0]) == 0x40) q.erase(0, 1);
  return q;
}

bool build_data(Sexp& data, std::string_view message) {
  // Signing and verifying both build their data here, so both hash the message the same way.
  return gcry_sexp_build(data.out(), nullptr, "(data (flags eddsa) (hash-algo sha512) (value %b))",
                         static_cast<int>(message.size()), message.data()) == 0;
}

}  // namespace

std::optional<Ed25519KeyPair> ed25519_generate() {
  ensure_gcrypt();
  Sexp parameters, pair;
  if (gcry_sexp_build(parameters.out(), nullptr, "(genkey (ecc (curve Ed25519) (flags eddsa)))") != 0 ||
      gcry_pk_genkey(pair.out(), parameters.get()) != 0)
    return std::nullopt;
  Sexp secret_part(gcry_sexp_find_token(pair.get(), "private-key", 0));
  if (!secret_part) return std::nullopt;
  auto d = token_data(secret_part.get(), "d");
  if (!d || d->size() != kEd25519KeySize) return std::nullopt;
  // The public key is derived from the seed again rather than read from the generated pair, so it
  // has the same plain 32-byte form that signing rebuilds.
  auto q = ed25519_public_key(*d);
  if (!q) return std::nullopt;
  return Ed25519KeyPair{*d, *q};
}

std::optional<std::string> ed25519_public_key(const std::string& secret) {
  ensure_gcrypt();
  if (secret.size() != kEd25519KeySize) return std::nullopt;
  // The key as libgcrypt completes it from the seed alone; q is read back.
  Sexp key, context;
  if (gcry_sexp_build(key.out(), nullptr, "(private-key (ecc (curve Ed25519) (flags eddsa) (d %b)))",
                      static_cast<int>(secret.size()), secret.data()) != 0)
    return std::nullopt;
  gcry_ctx_t ctx = nullptr;
  if (gcry_mpi_ec_new(&ctx, key.get(), nullptr) != 0) return std::nullopt;
  gcry_mpi_t q = gcry_mpi_ec_get_mpi("q@eddsa", ctx, 1);
  gcry_ctx_release(ctx);
  if (!q) return std::nullopt;
  unsigned int bits = 0;
  const void* bytes = gcry_mpi_get_opaque(q, &bits);
  // The opaque value's length is in bits, rounded up to whole bytes; a missing value gives an
  // empty string, which the size check below refuses.
  std::string point = bytes ? std::string(static_cast<const char*>(bytes), (bits + 7) / 8) : std::string();
  gcry_mpi_release(q);
  point = plain_point(point);
  if (point.size() != kEd25519KeySize) return std::nullopt;
  return point;
}

std::optional<std::string> ed25519_sign(const std::string& secret, std::string_view message) {
  ensure_gcrypt();
  auto q = ed25519_public_key(secret);
  if (!q) return std::nullopt;
  Sexp key, data, signature;
  if (gcry_sexp_build(key.out(), nullptr, "(private-key (ecc (curve Ed25519) (flags eddsa) (q %b) (d %b)))",
                      static_cast<int>(q->size()), q->data(), static_cast<int>(secret.size()),
                      secret.data()) != 0 ||
      !build_data(data, message) || gcry_pk_sign(signature.out(), data.get(), key.get()) != 0)
    return std::nullopt;
  auto r = token_data(signature.get(), "r");
  auto s = token_data(signature.get(), "s");
  // The size checks make the result exactly kEd25519SignatureSize bytes.
  if (!r || !s || r->size() != 32 || s->size() != 32) return std::nullopt;
  return *r + *s;
}

bool ed25519_verify(const std::string& public_key, std::string_view message, const std::string& signature) {
  ensure_gcrypt();
  if (public_key.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize) return false;
  Sexp key, data, sig;
  if (gcry_sexp_build(key.out(), nullptr, "(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                      static_cast<int>(public_key.size()), public_key.data()) != 0 ||
      !build_data(data, message) ||
      gcry_sexp_build(sig.out(), nullptr, "(sig-val (eddsa (r %b) (s %b)))", 32, signature.data(), 32,
                      signature.data() + 32) != 0)
    return false;
  return gcry_pk_verify(sig.get(), data.get(), key.get()) == 0;
}

}  // namespace parelia
