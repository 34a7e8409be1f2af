// Shader-template assembly and the hash names of programs.
#include "Components/RenderEngine/ShaderTemplate.h"

#include <cstdio>

namespace Orsa {

namespace {

// Turns shader templates into finished GLSL text and derives short names from such text.
// AssembleShader first fills the named placeholders, then walks the usage word and uncomments the
// template lines that belong to each texture unit in use, putting in sampler names, coordinate
// names and types. Lines left unselected stay behind as GLSL comments. Both stages of a program
// need the same usage word, or their varyings would not match. GetHashName then reduces a text to
// a key.
const char* CoordinateType(int32_t code) {
  switch (code) {
    case txuColor:
    case txuFloat4: return "vec4";
    case txuFloat1: return "float";
    case txuFloat3: return "vec3";
    default: return "vec2";
  }
}

std::string Numbered(const char* format, int n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

}  // namespace

// The search resumes after the inserted text, so a replacement that contains the searched string
// is not replaced again. An empty search string would match at every position without end, hence
// the early return.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string AssembleShader(std::string text, int32_t usage, bool topDown, const ShaderPieces& pieces) {
  // Pieces go in before the loop so that marks inside them, such as "//TX0" or FILSAM, are
  // resolved along with the template's own.
  for (const auto& [name, piece] : pieces) ReplaceAll(text, "/*~" + name + "~*/", piece);
  const uint32_t word = static_cast<uint32_t>(usage);
  for (int n = 0; n < 5; ++n) {
    // Four bits per unit, lowest first: a word of 0x21 gives code 1 to unit 0 and code 2 to unit
    // 1.
    const int32_t code = static_cast<int32_t>((word >> (4 * n)) & 0xF);
    if (code == txuNone) continue;
    // Deleting the mark uncomments the line: "//TX0varying TX0TYPE" becomes "varying TX0TYPE", and
    // the type follows below.
    ReplaceAll(text, Numbered("//TX%d", n), "");
    if (code == txuSampleFil || code == txuSampleShape || code == txuSample) {
      ReplaceAll(text, Numbered("//SM%d", n), "");
      if (topDown) ReplaceAll(text, Numbered("//DX-SM%d", n), "");
    }
    const std::string sampler = Numbered("sampler%d", n);
    const std::string coordinates = Numbered("OutTexCoord%d", n);
    // The first unit with this code claims the FILSAM and FILCRD tokens; a later one finds none
    // left. The shape and colour branches work the same way.
    if (code == txuSampleFil) {
      ReplaceAll(text, "FILSAM", sampler);
      ReplaceAll(text, "FILCRD", coordinates);
      ReplaceAll(text, "//FIL", "");
    } else if (code == txuSampleShape) {
      ReplaceAll(text, "SHPSAM", sampler);
      ReplaceAll(text, "SHPCRD", coordinates);
      ReplaceAll(text, "//SHP", "");
    } else if (code == txuColor) {
      ReplaceAll(text, "CLRCRD", coordinates);
      ReplaceAll(text, "//CLR", "");
    }
    ReplaceAll(text, Numbered("TX%dTYPE", n), CoordinateType(code));
  }
  return text;
}

// The vector stands left of the matrix, so GLSL treats it as a row and each output component comes
// from one matrix column; swapping the operands would need the transposed matrix. Placeholders
// that get no piece remain as harmless comments.
const char* const kGenericVertexTemplate =
    "\n"
    " /*~AdditionalParameters~*/\n"
    " /*~AdditionalFunctions~*/\n"
    " uniform mat4 ModelViewProjection;\n"
    " attribute vec4 Position;\n"
    " //TX0attribute TX0TYPE TexCoord0;\n"
    " //TX1attribute TX1TYPE TexCoord1;\n"
    " //TX2attribute TX2TYPE TexCoord2;\n"
    " //TX3attribute TX3TYPE TexCoord3;\n"
    " //TX4attribute TX4TYPE TexCoord4;\n"
    " //TX0varying TX0TYPE OutTexCoord0;\n"
    " //TX1varying TX1TYPE OutTexCoord1;\n"
    " //TX2varying TX2TYPE OutTexCoord2;\n"
    " //TX3varying TX3TYPE OutTexCoord3;\n"
    " //TX4varying TX4TYPE OutTexCoord4;\n"
    " void main()\n"
    " {\n"
    " /*~VertexOperation~*/\n"
    " gl_Position = Position * ModelViewProjection;\n"
    " //TX0 OutTexCoord0 = TexCoord0;\n"
    " //TX1 OutTexCoord1 = TexCoord1;\n"
    " //TX2 OutTexCoord2 = TexCoord2;\n"
    " //TX3 OutTexCoord3 = TexCoord3;\n"
    " //TX4 OutTexCoord4 = TexCoord4;\n"
    " /*~PostVertexOperation~*/\n"
    " }\n";

// GLSL ES has no default float precision for fragment shaders, so the precision line must precede
// the float declarations. The colour stays opaque white unless a piece changes it.
const char* const kGenericPixelTemplate =
    "\n"
    " precision mediump float;\n"
    " //SM0uniform sampler2D sampler0;\n"
    " //SM1uniform sampler2D sampler1;\n"
    " //SM2uniform sampler2D sampler2;\n"
    " //SM3uniform sampler2D sampler3;\n"
    " //SM4uniform sampler2D sampler4;\n"
    " //TX0varying TX0TYPE OutTexCoord0;\n"
    " //TX1varying TX1TYPE OutTexCoord1;\n"
    " //TX2varying TX2TYPE OutTexCoord2;\n"
    " //TX3varying TX3TYPE OutTexCoord3;\n"
    " //TX4varying TX4TYPE OutTexCoord4;\n"
    " /*~AdditionalParameters~*/\n"
    " /*~AdditionalFunctions~*/\n"
    " \n"
    " void main()\n"
    " {\n"
    "   vec4 color = vec4(1.0, 1.0, 1.0, 1.0);\n"
    "   /*~PixelOperation~*/\n"
    "   gl_FragColor = color;\n"
    " }\n";

// Fill and shape coordinates are scaled and shifted after the plain copy: 0.25 with factor 2 and
// offset 0.5 gives 1.0. The normal gets w = 0 so that translation cannot affect it, and
// multiplying it by its own z turns it towards positive z: (0, 0.6, -0.8) ends as (0, -0.6, 0.8).
// The "//LIT" lines are not opened by AssembleShader; the caller has to strip those marks.
const char* const kLitVertexTemplate =
    "\n"
    " precision highp float;\n"
    " uniform vec4 FillValues; // x=multX, y=multY, z=offsetX, w=offsetY\n"
    " uniform vec4 ShapeValues; // x=multX, y=multY, z=offsetX, w=offsetY\n"
    " uniform mat4 ModelViewProjection;\n"
    " uniform mat4 ModelViewIT;\n"
    " uniform mat4 ModelView;\n"
    " uniform mat4 ModelViewI;\n"
    " attribute vec4 Position;\n"
    " attribute vec3 Normal;\n"
    " //TX0attribute TX0TYPE TexCoord0;\n"
    " //TX1attribute TX1TYPE TexCoord1;\n"
    " //TX2attribute TX2TYPE TexCoord2;\n"
    " //TX3attribute TX3TYPE TexCoord3;\n"
    " //TX4attribute TX4TYPE TexCoord4;\n"
    " //TX0varying TX0TYPE OutTexCoord0;\n"
    " //TX1varying TX1TYPE OutTexCoord1;\n"
    " //TX2varying TX2TYPE OutTexCoord2;\n"
    " //TX3varying TX3TYPE OutTexCoord3;\n"
    " //TX4varying TX4TYPE OutTexCoord4;\n"
    " /*~AdditionalParameters~*/\n"
    " /*~AdditionalFunctions~*/\n"
    " \n"
    " //LITvarying vec3 outNormal;\n"
    " //LITvarying vec3 outVertex;\n"
    " \n"
    " void main()\n"
    " {\n"
    " /*~VertexOperation~*/\n"
    " gl_Position = Position * ModelViewProjection;\n"
    " //TX0 OutTexCoord0 = TexCoord0;\n"
    " //TX1 OutTexCoord1 = TexCoord1;\n"
    " //TX2 OutTexCoord2 = TexCoord2;\n"
    " //TX3 OutTexCoord3 = TexCoord3;\n"
    " //TX4 OutTexCoord4 = TexCoord4;\n"
    " //FIL FILCRD.x = FILCRD.x * FillValues.x + FillValues.z;\n"
    " //FIL FILCRD.y = FILCRD.y * FillValues.y + FillValues.w;\n"
    " //SHP SHPCRD.x = SHPCRD.x * ShapeValues.x + ShapeValues.z;\n"
    " //SHP SHPCRD.y = SHPCRD.y * ShapeValues.y + ShapeValues.w;\n"
    " //LIT outNormal = (vec4(Normal.xyz, 0) * ModelViewIT).xyz;\n"
    " //LIT outNormal = normalize(outNormal * outNormal.z);\n"
    " //LIT outVertex = (Position * ModelView).xyz;\n"
    " /*~PostVertexOperation~*/\n"
    " }\n";

// Colours are premultiplied: a multiplier of (1, 0.5, 0, 0.5) starts as (0.5, 0.25, 0, 0.5), and
// shape alpha then scales all four channels. The EDG block fades the border: with EdgeSmoothing
// 0.2, x = 0.95 lies at distance 0.9, past the cutoff 0.8, and is halved, while the centre is
// unchanged. It reads OutTexCoord0, so unit 0 must be in use. The LIT, VZE, EDG, SHPINV and DVD
// marks stay comments unless the caller strips them; a line with two marks needs both removed.
const char* const kLitPixelTemplate =
    "\n"
    " precision highp float;\n"
    " /*~LightingStructures~*/\n"
    " \n"
    " uniform vec4 ColorMultiplier;\n"
    " /*EDGuniform float EdgeSmoothing; EDG*/\n"
    " //SM0uniform sampler2D sampler0;\n"
    " //SM1uniform sampler2D sampler1;\n"
    " //SM2uniform sampler2D sampler2;\n"
    " //SM3uniform sampler2D sampler3;\n"
    " //SM4uniform sampler2D sampler4;\n"
    " //TX0varying TX0TYPE OutTexCoord0;\n"
    " //TX1varying TX1TYPE OutTexCoord1;\n"
    " //TX2varying TX2TYPE OutTexCoord2;\n"
    " //TX3varying TX3TYPE OutTexCoord3;\n"
    " //TX4varying TX4TYPE OutTexCoord4;\n"
    " /*~LightingParameters~*/\n"
    " /*~AdditionalParameters~*/\n"
    " //LITvarying vec3 outNormal;\n"
    " //LITvarying vec3 outVertex;\n"
    " \n"
    " /*~AdditionalFunctions~*/\n"
    " \n"
    " void main()\n"
    " {\n"
    " vec4 color = vec4(1.0, 1.0, 1.0, 1.0);\n"
    " /*~PreSampleOperation~*/\n"
    " //FIL vec4 fill = texture2D(FILSAM, FILCRD.st);\n"
    " //SHP vec4 shape = texture2D(SHPSAM, SHPCRD.st);\n"
    " color = vec4(ColorMultiplier.rgb * ColorMultiplier.a, ColorMultiplier.a);\n"
    " //VZE color = vec4(1.0, 1.0, 1.0, 1.0);\n"
    " //FIL color *= fill;\n"
    " //CLR color *= vec4(CLRCRD.rgb * CLRCRD.a, CLRCRD.a);\n"
    " //VZE if (floor(shape.r * 255.0 + 0.5) == 3.0 && floor(shape.b * 255.0 + 0.5) == 3.0 && "
    "floor(shape.a * 255.0 + 0.5) == 3.0 && shape.g == 0.0)\n"
    " //VZE {\n"
    " //VZE\tshape = vec4(1.0, 1.0, 1.0, 1.0);\n"
    " //VZE //DVDMSK    shape = vec4(0.0, 0.0, 0.0, 0.0);\n"
    " //VZE }\n"
    " //VZE else\n"
    " //VZE {\n"
    " //VZE\tshape = vec4(0.0, 0.0, 0.0, 0.0);\n"
    " //VZE }\n"
    " //SHP color *= (/*SHPINV*/ shape.a);\n"
    " //VZE color.a = shape.a;\n"
    " /*EDG\n"
    " {\n"
    " float cutoff = 1.0 - EdgeSmoothing;\n"
    " float distanceX = abs(OutTexCoord0.x - 0.5) * 2.0;\n"
    " float distanceY = abs(OutTexCoord0.y - 0.5) * 2.0;\n"
    " float maxDist = max(distanceX, distanceY);\n"
    " float softAlpha = abs(1.0 - ((maxDist - cutoff) / EdgeSmoothing));\n"
    " if (softAlpha < 1.0)\n"
    " color *= softAlpha;\n"
    " }\n"
    " EDG*/\n"
    " /*~PostSampleOperation~*/\n"
    " /*~LightingCalls~*/\n"
    " /*~PostLightingOperation~*/\n"
    " //DVDSIM color = vec4((ColorMultiplier.rgb * (color.a * ColorMultiplier.a)) + color.rgb, color.a);\n"
    " //DVDMSK if (color.a > 0.75)\n"
    " //DVDMSK\tcolor = ColorMultiplier;\n"
    " //DVDMSK else\n"
    " //DVDMSK\tcolor = vec4(0.0, 0.0, 0.0, 0.0);\n"
    " gl_FragColor = color;\n"
    " }\n";

// The length seeds the hash, whole four-byte blocks are mixed in, then the one to three bytes left
// over: 7 bytes make one block and a remainder of 3. Null or empty input gives 0.
uint32_t SuperFastHash(const char* data, int32_t length) {
  if (!data || length <= 0) return 0;
  uint32_t hash = static_cast<uint32_t>(length);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  // Joins the bytes by hand, low byte first, so the result depends neither on the machine's byte
  // order nor on alignment.
  auto get16 = [](const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); };
  const int32_t rem = length & 3;
  for (int32_t blocks = length >> 2; blocks > 0; --blocks) {
    hash += get16(bytes);
    const uint32_t tmp = (get16(bytes + 2) << 11) ^ hash;
    hash = (hash << 16) ^ tmp;
    bytes += 4;
    hash += hash >> 11;
  }
  // Trailing bytes are read as signed chars, as the reference does.
  const auto* tail = reinterpret_cast<const signed char*>(bytes);
  switch (rem) {
    case 3:
      hash += get16(bytes);
      hash ^= hash << 16;
      hash ^= static_cast<uint32_t>(static_cast<int32_t>(tail[2])) << 18;
      hash += hash >> 11;
      break;
    case 2:
      hash += get16(bytes);
      hash ^= hash << 11;
      hash += hash >> 17;
      break;
    case 1:
      // The sign extension matters above 0x7F: a byte 0x80 adds 0xFFFFFF80 rather than 0x80, so an
      // unsigned read would change the hash.
      hash += static_cast<uint32_t>(static_cast<int32_t>(tail[0]));
      hash ^= hash << 10;
      hash += hash >> 1;
      break;
    default: break;
  }
  // The final rounds spread the last bytes read over all the bits of the result.
  hash ^= hash << 3;
  hash += hash >> 5;
  hash ^= hash << 4;
  hash += hash >> 17;
  hash ^= hash << 25;
  hash += hash >> 6;
  return hash;
}

// The number is written in decimal with a "d" after it; an empty text gives "0d".
std::string GetHashName(const std::string& text) {
  return std::to_string(SuperFastHash(text.data(), static_cast<int32_t>(text.size()))) + "d";
}

}  // namespace Orsa
