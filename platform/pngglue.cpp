// libpng set up for reading from and writing to memory. Errors of libpng
// come back through its jump buffer into the function that set it, whose
// locals all live outside the jump; the callbacks hold no objects that
// need destroying.

#include "platform/pngglue.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct readstate {
  const uint8_t* data;
  size_t length;
  size_t pos;
};

void readbytes(png_structp png, png_bytep dest, png_size_t count) {
  auto* s = static_cast<readstate*>(png_get_io_ptr(png));
  // Data that ends early is an error, never bytes left unset.
  if (count > s->length - s->pos) png_error(png, "truncated");
  std::memcpy(dest, s->data + s->pos, count);
  s->pos += count;
}

void writebytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* sink = static_cast<pngsink*>(png_get_io_ptr(png));
  if (!sink->append(bytes, count)) png_error(png, "no room");
}

void flushnothing(png_structp) {}

// Quiet handlers: failures are answers, not messages.
void onerror(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onwarning(png_structp, png_const_charp) {}

}  // namespace

bool gPngToHPIXMAP(const uint8_t* data, size_t length, HPIXMAP pm, int32_t* width, int32_t* height,
                   int32_t* depth, bool stripalpha) {
  if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  if (pm && pm->depth != 32) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onerror, onwarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  readstate state{data, length, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &state, readbytes);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  const int type = png_get_color_type(png, info);
  const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0;
  if (!pm) {
    if (width) *width = static_cast<int32_t>(w);
    if (height) *height = static_cast<int32_t>(h);
    if (depth) *depth = alpha && !stripalpha ? 32 : type == PNG_COLOR_TYPE_PALETTE ? 8 : 24;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  if (w > static_cast<png_uint_32>(pm->width) || h > static_cast<png_uint_32>(pm->height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  const bool keepalpha = alpha && !stripalpha;
  // Without alpha kept every pixel is a filler and colour. Stripping also
  // stops a palette's transparency chunk from being expanded into an alpha
  // channel, which would leave red, green, blue, alpha in a pixmap read as
  // filler, red, green, blue.
  if (!keepalpha) png_set_strip_alpha(png);
  // The native layout is the word 0xAARRGGBB in the machine's order.
  if (!keepalpha) {
    if (std::endian::native == std::endian::little) {
      png_set_bgr(png);
      png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
      png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_error(png, "layout");
  // Row by row, so that nothing allocated here is alive across a jump.
  for (int pass = 0; pass < passes; pass++)
    for (png_uint_32 y = 0; y < h; y++)
      png_read_row(png, pm->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm->rowbytes), nullptr);
  png_read_end(png, nullptr);
  pm->format = keepalpha ? kPixRGBA : kPixNative;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool gHPIXMAPToPng(HPIXMAP pm, int32_t width, int32_t height, pngsink& out, bool opaque) {
  if (!pm || width <= 0 || height <= 0 || width > pm->width || height > pm->height) return false;
  if (pm->depth != 8 && pm->depth != 32) return false;
  const bool rgba = pm->depth == 32 && pm->format == kPixRGBA && !opaque;
  const bool palette = pm->depth == 8;
  const int type = rgba ? PNG_COLOR_TYPE_RGB_ALPHA : palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onerror, onwarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Colour rows are packed from 4 bytes to 3 in a row of their own, so that
  // the pixmap stays as it was.
  std::vector<uint8_t> packed(type == PNG_COLOR_TYPE_RGB ? static_cast<size_t>(width) * 3 : 0);
  std::vector<png_color> colours(palette ? 256 : 0);
  for (size_t i = 0; i < colours.size(); i++) {
    const qColorEntry e = i < pm->table.entries.size() ? pm->table.entries[i] : qColorEntry{};
    colours[i] = png_color{e.red, e.green, e.blue};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, writebytes, flushnothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, colours.data(), 256);
  png_write_info(png, info);
  const GDIchannels at = GDIchannelsOf(pm->format);
  for (int32_t y = 0; y < height; y++) {
    uint8_t* row = pm->pixels.data() + static_cast<size_t>(y) * pm->rowbytes;
    if (type == PNG_COLOR_TYPE_RGB) {
      const uint8_t* p = row;
      for (int32_t x = 0; x < width; x++, p += 4) {
        uint8_t* q = packed.data() + static_cast<size_t>(x) * 3;
        q[0] = p[at.r], q[1] = p[at.g], q[2] = p[at.b];
      }
      png_write_row(png, packed.data());
    } else {
      png_write_row(png, row);
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
