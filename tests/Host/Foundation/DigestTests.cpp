// Digests and HMACs against published test vectors.
#include "Host/Foundation/Digest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using Foundation::DigestKind;

namespace {

TEST(Digest, KnownVectors) {
  struct Case {
    DigestKind kind;
    std::string data;
    const char* hex;
  };
  // The row with a zero byte passes its length of 3, because a string built from the bare literal
  // would end after "a". It shows that the digest covers the given length and does not stop at a
  // zero.
  const Case cases[] = {
      {DigestKind::MD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {DigestKind::MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {DigestKind::MD5, std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
      {DigestKind::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {DigestKind::SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {DigestKind::SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const auto& c : cases) EXPECT_EQ(Foundation::DigestHex(c.kind, c.data), c.hex) << c.data;
  EXPECT_EQ(Foundation::MD5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Digest returns raw bytes, while DigestHex writes two digits for each: 20 bytes here against
  // the 40 digits of the SHA1 rows.
  EXPECT_EQ(Foundation::Digest(DigestKind::SHA1, "abc").size(), 20u);
}

TEST(Digest, HMACVectors) {
  EXPECT_EQ(Foundation::HexString(Foundation::HMAC(DigestKind::SHA1, std::string(20, '\x0b'), "Hi There")),
            "b617318655057264e28bc0b6fb378c8ef146be00");
  EXPECT_EQ(Foundation::HexString(Foundation::HMAC(DigestKind::SHA1, "Jefe", "what do ya want for nothing?")),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(Foundation::HexString(Foundation::HMAC(DigestKind::SHA256, "Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // A key longer than the 64-byte block of SHA-1 is hashed before use, while a shorter one is
  // padded with zeros. The 80-byte key takes the first path; the keys of 20 and 4 bytes above take
  // the second.
  EXPECT_EQ(Foundation::HexString(Foundation::HMAC(DigestKind::SHA1, std::string(80, '\xaa'),
                                                   "Test Using Larger Than Block-Size Key - Hash Key First")),
            "aa4ae5e15272d00e95705637ce8a3b55ed402112");
}

// Data given in parts, and a file read in blocks, give the digest of the whole.
TEST(Digest, StreamsAndFilesGiveTheDigestOfTheWhole) {
  std::string data;
  // The low byte of i * 7 alone repeats after 256 steps. Adding i / 256 shifts each following run
  // by one, so blocks that are skipped or swapped change the digest.
  for (int i = 0; i < 200000; ++i) data += static_cast<char>(i * 7 + i / 256);
  for (DigestKind kind : {DigestKind::MD5, DigestKind::SHA256}) {
    Foundation::DigestStream stream(kind);
    // The part size is no multiple of the 64-byte block of either digest, so the stream has to
    // carry partial blocks from one Update to the next. The last part is shorter: 48 parts cover
    // 196464 bytes and leave 3536.
    for (size_t at = 0; at < data.size(); at += 4093)
      stream.Update(data.data() + at, std::min<size_t>(4093, data.size() - at));
    EXPECT_EQ(stream.Finish(), Foundation::Digest(kind, data));
    EXPECT_TRUE(stream.Finish().empty()) << "a finished stream gives nothing more";
  }
  // Finish without an Update must give the digest of empty input, not the empty result of a
  // finished stream.
  Foundation::DigestStream empty(DigestKind::SHA256);
  EXPECT_EQ(Foundation::HexString(empty.Finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  const std::string path = std::string(std::getenv("TARNWICK_HOME")) + "/digest.bin";
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // FileDigest reads it.
  std::ofstream(path, std::ios::binary) << data;
  EXPECT_EQ(Foundation::FileDigest(DigestKind::SHA256, path), Foundation::Digest(DigestKind::SHA256, data));
  EXPECT_TRUE(Foundation::FileDigest(DigestKind::SHA256, path + ".missing").empty());
  // Linux lets a folder be opened for reading and fails at the read, so this failure comes later
  // than that of the missing file.
  EXPECT_TRUE(Foundation::FileDigest(DigestKind::SHA256, std::getenv("TARNWICK_HOME")).empty()) << "a folder";
}

}  // namespace
