// Message digests and HMACs through OpenSSL's libcrypto: the one digest helper of the tree (photo
// signatures, request signing, checksums).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

enum class DigestKind { MD5, SHA1, SHA256 };

using Bytes = std::vector<uint8_t>;

// The digest of `data` (any bytes).
Bytes Digest(DigestKind kind, std::string_view data);
// The digest as lower-case hexadecimal digits, two per byte in byte order.
std::string DigestHex(DigestKind kind, std::string_view data);
// The keyed digest (HMAC-SHA1 signs OAuth 1.0a requests).
Bytes HMAC(DigestKind kind, std::string_view key, std::string_view data);

std::string HexString(const Bytes& bytes);

// A digest of data that comes in parts, such as a file read block by block.
class DigestStream {
 public:
  explicit DigestStream(DigestKind kind);
  ~DigestStream();
  DigestStream(const DigestStream&) = delete;
  DigestStream& operator=(const DigestStream&) = delete;

  void Update(const void* data, size_t size);
  // The digest of everything given so far; empty when it could not be computed. Ends the stream.
  Bytes Finish();

 private:
  void* context_;
  bool failed_ = false;
};

// The digest of the whole file, read in blocks; empty when the file cannot be read.
Bytes FileDigest(DigestKind kind, const std::string& path);

inline std::string MD5Hex(std::string_view data) { return DigestHex(DigestKind::MD5, data); }

}  // namespace Foundation
