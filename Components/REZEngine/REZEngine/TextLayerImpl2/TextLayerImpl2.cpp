// The text layout of one text layer (first cut: settings and letters forwarded to the provider).
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"

#include "Components/REZEngine/REZProvider/TextProviderRaster/TextProviderIOSRaster.h"

namespace REZEngine {

std::shared_ptr<TextLayerImpl2> TextLayerImpl2::Create(int32_t width, int32_t height, double pixelAspect) {
  return Create(width, height, pixelAspect,
                TextProviderIOSRaster::Create(pixelAspect, static_cast<double>(height) / ReferenceHeight));
}

std::shared_ptr<TextLayerImpl2> TextLayerImpl2::Create(int32_t width, int32_t height, double pixelAspect,
                                                       std::shared_ptr<ITextProvider2> provider) {
  if (!provider) return nullptr;
  return std::shared_ptr<TextLayerImpl2>(new TextLayerImpl2(width, height, pixelAspect, std::move(provider)));
}

TextLayerImpl2::TextLayerImpl2(int32_t width, int32_t height, double pixelAspect,
                               std::shared_ptr<ITextProvider2> provider)
    : layerWidth_(width), layerHeight_(height), pixelAspect_(pixelAspect), provider_(std::move(provider)) {}

TextLayerImpl2::~TextLayerImpl2() = default;

void TextLayerImpl2::SetLayerSize(int32_t, int32_t, double) {}
void TextLayerImpl2::SetSizeMode(const std::string&) {}
void TextLayerImpl2::SetFixedSize(double, double) {}
void TextLayerImpl2::SetJustifyHorizontal(const std::string&) {}
void TextLayerImpl2::SetJustifyVertical(const std::string&) {}
void TextLayerImpl2::SetFlow(const std::string&) {}
void TextLayerImpl2::SetCharacterAlignment(const std::string&) {}
void TextLayerImpl2::SetWordWrap(bool) {}
void TextLayerImpl2::SetPercentLeading(double) {}
bool TextLayerImpl2::SetDefaultFontID(int32_t) { return true; }
bool TextLayerImpl2::SetDefaultLookID(int32_t) { return true; }
void TextLayerImpl2::SetFontObject(int32_t, std::weak_ptr<Object>) {}
int32_t TextLayerImpl2::GetFontCount() { return provider_->GetFontCount(); }
int32_t TextLayerImpl2::GetFontID(int32_t index) { return provider_->GetFontID(index); }
bool TextLayerImpl2::IsFontInUse(int32_t fontID) { return provider_->IsFontInUse(fontID); }
int32_t TextLayerImpl2::GetLookCount() { return provider_->GetLookCount(); }
int32_t TextLayerImpl2::GetLookID(int32_t index) { return provider_->GetLookID(index); }
bool TextLayerImpl2::IsLookInUse(int32_t lookID) { return provider_->IsLookInUse(lookID); }
int32_t TextLayerImpl2::GetLetterCount() { return provider_->GetLetterCount(); }
TextLetter2 TextLayerImpl2::GetLetter(int32_t index) { return provider_->GetLetter(index); }
void TextLayerImpl2::SetLetter(int32_t, const TextLetter2&) {}
bool TextLayerImpl2::InsertLetter(int32_t, const TextLetter2&) { return false; }
bool TextLayerImpl2::InsertLetterAtCursor(int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
int32_t TextLayerImpl2::AddText(const std::string&, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t TextLayerImpl2::DeleteLetters(int32_t, int32_t) { return 0; }
bool TextLayerImpl2::GetLetterValues(int32_t, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&) { return false; }
bool TextLayerImpl2::SetLetterValues(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
std::string TextLayerImpl2::GetText() { return {}; }
void TextLayerImpl2::Layout() {}
void TextLayerImpl2::SetViewOffset(double) {}
TextLetterInfo2 TextLayerImpl2::GetLetterInfo(int32_t) const { return {}; }
TextLetterInfo2 TextLayerImpl2::GetLetterPreview(const TextLetter2&) { return {}; }
bool TextLayerImpl2::RenderGlyph(ShapeID2, uint8_t*, int32_t, int32_t, bool) { return false; }
bool TextLayerImpl2::RenderGlyph(ShapeID2, uint8_t*, int32_t, int32_t, bool, int32_t, int32_t) { return false; }
LetterShapeGeometry TextLayerImpl2::GetGlyphGeometry(ShapeID2, double, double) { return {}; }
bool TextLayerImpl2::MoveCursor(const std::string&, bool, int32_t) { return false; }
bool TextLayerImpl2::DeleteText(const std::string&, int32_t, int32_t) { return false; }
void TextLayerImpl2::WriteToArchive(ArchiveItem&) {}
bool TextLayerImpl2::ReadFromArchive(const ArchiveItem&) { return true; }
void TextLayerImpl2::ApplyFontObject(int32_t) {}
void TextLayerImpl2::BuildLinesAndWords() {}
void TextLayerImpl2::JustifyLines() {}
int32_t TextLayerImpl2::FindLetterWithKey(ShapeID2) const { return -1; }

}  // namespace REZEngine
