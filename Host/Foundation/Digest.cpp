// Digests over OpenSSL's EVP interface.
#include "Host/Foundation/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <vector>

namespace Foundation {
namespace {

const EVP_MD* Algorithm(DigestKind kind) {
  switch (kind) {
    case DigestKind::MD5: return EVP_md5();
    case DigestKind::SHA1: return EVP_sha1();
    case DigestKind::SHA256: return EVP_sha256();
  }
  // Reached only by a value outside the enumeration; it falls back to SHA-256 instead of handing
  // OpenSSL a null algorithm.
  return EVP_sha256();
}

}  // namespace

Bytes Digest(DigestKind kind, std::string_view data) {
  // Room for the longest digest OpenSSL makes; the resize below cuts it to the length reported, 16
  // bytes for MD5, 20 for SHA-1 and 32 for SHA-256.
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
  // The leading "::" picks OpenSSL's function; without it the name would find this namespace's own
  // HMAC.
  if (!::HMAC(Algorithm(kind), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), out.data(), &length)) {
    std::fputs("Digest: the HMAC could not be computed\n", stderr);
    return {};
  }
  out.resize(length);
  return out;
}

DigestStream::DigestStream(DigestKind kind) : context_(EVP_MD_CTX_new()) {
  // A failed start is remembered here rather than reported: Update then does nothing and Finish
  // returns empty.
  failed_ = !context_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), Algorithm(kind), nullptr) != 1;
}

DigestStream::~DigestStream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void DigestStream::Update(const void* data, size_t size) {
  // One failed step spoils the whole stream, as a digest with a part left out would look valid.
  // Empty parts are skipped, so `data` may be null when `size` is 0.
  if (!failed_ && size > 0) failed_ = EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), data, size) != 1;
}

Bytes DigestStream::Finish() {
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (failed_ || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), out.data(), &length) != 1) {
    failed_ = true;
    return {};
  }
  failed_ = true;  // nothing more may be added
  out.resize(length);
  return out;
}

Bytes FileDigest(DigestKind kind, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  DigestStream stream(kind);
  std::vector<char> block(1 << 16);
  size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) stream.Update(block.data(), got);
  // Asked before the file is closed, since fread returns 0 both at the end and on an error.
  // Without this test a file that broke off halfway would get the digest of its first part.
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  return readError ? Bytes() : stream.Finish();
}

std::string HexString(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // The high four bits come first: 0x3F gives '3' (63 >> 4 = 3), then 'f' (63 & 15 = 15).
  for (uint8_t byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

}  // namespace Foundation
