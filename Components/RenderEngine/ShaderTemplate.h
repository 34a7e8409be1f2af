// Shader texts built from templates: insertion points filled with a node's pieces, then texture
// units switched on line by line by the texture usage word; and the hash names programs share.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orsa {

// The use of one texture unit; the usage word holds unit n in bits 4n to 4n + 3.
enum TextureUsage : int32_t {
  txuNone = 0,
  txuSampleFil = 1,
  txuSampleShape = 2,
  txuSample = 3,
  txuCoord = 4,
  txuColor = 5,
  txuFloat1 = 6,
  txuFloat2 = 7,
  txuFloat3 = 8,
  txuFloat4 = 9,
};

// Insertion-point name and its piece, in the order they are applied.
using ShaderPieces = std::vector<std::pair<std::string, std::string>>;

// Replaces every occurrence of from in text.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

// Fills the insertion points, then switches the units of the usage word on.
std::string AssembleShader(std::string text, int32_t usage, bool topDown, const ShaderPieces& pieces);

extern const char* const kGenericVertexTemplate;
extern const char* const kGenericPixelTemplate;
extern const char* const kLitVertexTemplate;
extern const char* const kLitPixelTemplate;

// The SuperFastHash of the bytes, seeded with the length; 0 for none.
uint32_t SuperFastHash(const char* data, int32_t length);
// The hash of the text as a decimal number followed by "d".
std::string GetHashName(const std::string& text);

}  // namespace Orsa
