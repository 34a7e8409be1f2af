// Decoders of GIF, TIFF, BMP, ICO, CUR, XBM, WebP and HEIC pictures.
#include "Host/Graphics/ExtraCodecs.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libheif/heif.h>
#include <webp/decode.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Graphics::ExtraCodecs {
namespace {

// Recognises a picture by its leading bytes and decodes it through libwebp, libheif or one named
// gdk-pixbuf loader. Recognise picks a format name, and Decode runs it again to choose the
// decoder, so both agree on what is supported. Each decoder holds the dimensions against the same
// limits, hands its 8-bit rows to one converter that builds the premultiplied image, and reports
// failure as an empty image plus an error text. Library objects are released within the call that
// made them.
bool StartsWith(std::span<const uint8_t> bytes, const void* prefix, size_t size, size_t offset = 0) {
  // The length test comes first so that memcmp stays inside the bytes; a file shorter than the
  // signature simply doesn't match.
  return bytes.size() >= offset + size && std::memcmp(bytes.data() + offset, prefix, size) == 0;
}

// The parameters are 64-bit so that the product of two int dimensions cannot wrap before it is
// compared with the pixel limit. Zero and negative sides are refused too.
bool SizeAcceptable(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
         width * height <= Image::kMaxPixelCount;
}

// Straight RGBA rows into the image's premultiplied BGRA.
Image FromRGBA(const uint8_t* rgba, int width, int height, size_t stride, int channels) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  // Input rows are stepped by stride, since a library may pad them, while output rows are packed
  // at four bytes a pixel.
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba + size_t(y) * stride;
    uint8_t* out = pixels.data() + size_t(y) * size_t(width) * 4;
    for (int x = 0; x < width; ++x, in += channels, out += 4) {
      // Three-channel input has no alpha byte, so in[3] would belong to the next pixel; such
      // pixels count as opaque.
      unsigned a = channels == 4 ? in[3] : 255;
      // Adding 127 rounds to nearest instead of down: colour 201 at alpha 128 gives (25728 + 127)
      // / 255 = 101, where plain division gives 100. Indexes 2 and 0 swap red and blue.
      out[0] = uint8_t((in[2] * a + 127) / 255);
      out[1] = uint8_t((in[1] * a + 127) / 255);
      out[2] = uint8_t((in[0] * a + 127) / 255);
      out[3] = uint8_t(a);
    }
  }
  return Image::FromPixels(width, height, pixels.data(), size_t(width) * 4);
}

// The gdk-pixbuf loader of a format, and only that one: no other loader ever sees the bytes.
const char* PixbufFormat(std::span<const uint8_t> bytes) {
  static const uint8_t gif[] = {'G', 'I', 'F', '8'};
  static const uint8_t tiffLittle[] = {'I', 'I', 42, 0};
  static const uint8_t tiffBig[] = {'M', 'M', 0, 42};
  static const uint8_t bmp[] = {'B', 'M'};
  static const uint8_t ico[] = {0, 0, 1, 0};
  static const uint8_t cur[] = {0, 0, 2, 0};
  if (StartsWith(bytes, gif, sizeof gif)) return "gif";
  if (StartsWith(bytes, tiffLittle, sizeof tiffLittle) || StartsWith(bytes, tiffBig, sizeof tiffBig)) return "tiff";
  if (StartsWith(bytes, bmp, sizeof bmp)) return "bmp";
  // Icons and cursors differ in the third byte only and share the "ico" loader.
  if (StartsWith(bytes, ico, sizeof ico) || StartsWith(bytes, cur, sizeof cur)) return "ico";
  // XBM is C text: "#define name_width 16".
  std::string head(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 256));
  // The text has to start with "#define" and name a width within its first 256 bytes; a file that
  // opens with a C comment is not recognised.
  if (head.rfind("#define", 0) == 0 && head.find("_width") != std::string::npos) return "xbm";
  return nullptr;
}

// Runs during the loader's write or close, once the header has given the dimensions and before the
// pixel buffer is made. The flag it sets lives on DecodePixbuf's stack, which outlasts the
// loader's use of it.
void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer tooLarge) {
  if (!SizeAcceptable(width, height)) {
    *static_cast<bool*>(tooLarge) = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);  // decode nothing worth the memory; refused below
  }
}

Image DecodePixbuf(std::span<const uint8_t> bytes, const char* format, std::string& error) {
  GError* failure = nullptr;
  std::unique_ptr<GdkPixbufLoader, void (*)(gpointer)> loader(gdk_pixbuf_loader_new_with_type(format, &failure),
                                                                g_object_unref);
  if (!loader) {
    error = std::string("no ") + format + " decoder: " + (failure ? failure->message : "unknown");
    if (failure) g_error_free(failure);
    return {};
  }
  bool tooLarge = false;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &tooLarge);
  bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &failure);
  // A loader must be closed before its last reference goes, even after a failed write. In that
  // case the close gets no error slot, because failure already holds the write's error and a
  // GError must not be set twice.
  bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &failure : nullptr);
  if (!written || !closed) {
    error = std::string(format) + ": " + (failure ? failure->message : "cannot decode");
    if (failure) g_error_free(failure);
    return {};
  }
  if (tooLarge) {
    error = std::string(format) + ": picture too large";
    return {};
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB) {
    error = std::string(format) + ": no picture";
    return {};
  }
  // The pixels belong to the loader; FromRGBA reads them before the loader is released on return.
  return FromRGBA(gdk_pixbuf_read_pixels(pixbuf), gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
                  size_t(gdk_pixbuf_get_rowstride(pixbuf)), gdk_pixbuf_get_n_channels(pixbuf));
}

bool IsWebP(std::span<const uint8_t> bytes) {
  // Bytes 4 to 7 hold the RIFF length and are skipped, so other RIFF files such as WAV fail on the
  // second test.
  return StartsWith(bytes, "RIFF", 4) && StartsWith(bytes, "WEBP", 4, 8);
}

Image DecodeWebP(std::span<const uint8_t> bytes, std::string& error) {
  int width = 0, height = 0;
  // WebPGetInfo reads only the header, so an oversized picture is turned away before
  // WebPDecodeRGBA allocates its buffer.
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || !SizeAcceptable(width, height)) {
    error = "WebP: not a readable picture";
    return {};
  }
  uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
  if (!rgba) {
    error = "WebP: cannot decode";
    return {};
  }
  Image image = FromRGBA(rgba, width, height, size_t(width) * 4, 4);
  // The buffer comes from libwebp's allocator and goes back through WebPFree, after FromRGBA has
  // read it.
  WebPFree(rgba);
  return image;
}

bool IsHeif(std::span<const uint8_t> bytes) {
  // An ISO media file starts with a four-byte box size, so "ftyp" sits at offset 4 and the major
  // brand ends at byte 12.
  if (bytes.size() < 12 || !StartsWith(bytes, "ftyp", 4, 4)) return false;
  // Only a definite yes counts; a "maybe" from libheif leaves the bytes to the remaining formats.
  return heif_check_filetype(bytes.data(), int(std::min<size_t>(bytes.size(), 64))) == heif_filetype_yes_supported;
}

Image DecodeHeif(std::span<const uint8_t> bytes, std::string& error) {
  std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
  // The context keeps pointing into the caller's bytes, which therefore have to stay alive and
  // unchanged until it is freed at the end of this call.
  heif_error result = heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr);
  heif_image_handle* handle = nullptr;
  if (result.code == heif_error_Ok) result = heif_context_get_primary_image_handle(context.get(), &handle);
  if (result.code != heif_error_Ok) {
    error = std::string("HEIF: ") + result.message;
    return {};
  }
  // Declared after the context, so it is released before it; the decoded image below follows the
  // same order.
  std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> ownedHandle(handle, heif_image_handle_release);
  if (!SizeAcceptable(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle))) {
    error = "HEIF: picture too large";
    return {};
  }
  heif_image* decoded = nullptr;
  result = heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
  if (result.code != heif_error_Ok) {
    error = std::string("HEIF: ") + result.message;
    return {};
  }
  std::unique_ptr<heif_image, void (*)(const heif_image*)> ownedImage(decoded, heif_image_release);
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  int width = heif_image_get_width(decoded, heif_channel_interleaved);
  int height = heif_image_get_height(decoded, heif_channel_interleaved);
  // The decoded plane is measured again, since its own width and height, not the handle's, drive
  // the copy.
  if (!plane || !SizeAcceptable(width, height)) {
    error = "HEIF: no picture";
    return {};
  }
  return FromRGBA(plane, width, height, size_t(stride), 4);
}

}  // namespace

const char* Recognise(std::span<const uint8_t> bytes) {
  if (IsWebP(bytes)) return "webp";
  if (IsHeif(bytes)) return "heif";
  // The name returned here is also the gdk-pixbuf loader type that DecodePixbuf asks for, so it
  // can't be reworded freely.
  return PixbufFormat(bytes);
}

Image Decode(std::span<const uint8_t> bytes, std::string& error) {
  const char* format = Recognise(bytes);
  if (!format) {
    error = "unknown picture format";
    return {};
  }
  // Names are compared by content, and whatever is neither "webp" nor "heif" goes to gdk-pixbuf.
  if (std::strcmp(format, "webp") == 0) return DecodeWebP(bytes, error);
  if (std::strcmp(format, "heif") == 0) return DecodeHeif(bytes, error);
  return DecodePixbuf(bytes, format, error);
}

}  // namespace Graphics::ExtraCodecs
