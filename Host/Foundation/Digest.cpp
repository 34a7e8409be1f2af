// Digests over OpenSSL's EVP interface.
#include "Host/Foundation/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>

namespace Foundation {
namespace {

const EVP_MD* Algorithm(DigestKind kind) {
  switch (kind) {
    case DigestKind::MD5: return EVP_md5();
    case DigestKind::SHA1: return EVP_sha1();
    case DigestKind::SHA256: return EVP_sha256();
  }
  return EVP_sha256();
}

}  // namespace

Bytes Digest(DigestKind kind, std::string_view data) {
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &length, Algorithm(kind), nullptr) != 1) {
    std::fputs("Digest: the digest could not be computed\n", stderr);
    return {};
  }
  out.resize(length);
  return out;
}

std::string DigestHex(DigestKind kind, std::string_view data) { return HexString(Digest(kind, data)); }

Bytes HMAC(DigestKind kind, std::string_view key, std::string_view data) {
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (!::HMAC(Algorithm(kind), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), out.data(), &length)) {
    std::fputs("Digest: the HMAC could not be computed\n", stderr);
    return {};
  }
  out.resize(length);
  return out;
}

std::string HexString(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

}  // namespace Foundation
