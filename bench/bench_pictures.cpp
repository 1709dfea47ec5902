// PNG pictures of 1,000 x 1,000 pixels encoded and decoded through the
// picture layer (a kind 10 picture made from a 32-bit pixmap, and decoded
// back into one), beside libpng called directly on the same pixels with the
// same settings: colour type 2, 8 bits, no interlace, libpng's default
// compression level and filters, rows written one at a time from the
// pixmap's own 4-byte pixels (the machine's word 0xAARRGGBB: libpng puts
// the colours in order and strips the filler) and read back into that same
// layout, a new buffer each time on both sides. Both encoders must give the
// same PNG bytes and both decoders the same pixels (checked before timing),
// so the work compared is the same.

#include <benchmark/benchmark.h>
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/storedpict.h"
#include "platform/pixmap.h"

namespace {

constexpr int32_t kSide = 1000;
constexpr int kBody = 56;  // header and record before the PNG of a picture

// A photo-like image: smooth gradients with a little noise.
HPIXMAP samplePixmap() {
  HPIXMAP pm = GDIcreateHPIXMAP(kSide, kSide, 32);
  unsigned seed = 4242;
  for (int32_t y = 0; y < kSide; y++) {
    for (int32_t x = 0; x < kSide; x++) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t noise = (seed >> 16) & 7;
      const uint32_t r = (x * 255 / kSide + noise) & 0xFF, g = (y * 255 / kSide + noise) & 0xFF,
                     b = ((x + y) * 127 / kSide) & 0xFF;
      GDIsetPixelColour(*pm, x, y, r | (g << 8) | (b << 16));
    }
  }
  return pm;
}

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void noFlush(png_structp) {}

// The pixmap's word 0xAARRGGBB as bytes: blue, green, red, filler on a
// little-endian machine, filler, red, green, blue on a big-endian one.
void nativeLayout(png_structp png, png_uint_32 filler) {
  if (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    png_set_filler(png, filler, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, filler, PNG_FILLER_BEFORE);
  }
}

bool directEncode(HPIXMAP pm, std::vector<png_byte>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  nativeLayout(png, 0);
  for (int32_t y = 0; y < kSide; y++) png_write_row(png, pm->pixels.data() + static_cast<size_t>(y) * pm->rowbytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct source {
  const png_byte* data;
  size_t length, pos;
};
void readBytes(png_structp png, png_bytep dest, png_size_t n) {
  auto* s = static_cast<source*>(png_get_io_ptr(png));
  if (n > s->length - s->pos) png_error(png, "short");
  std::memcpy(dest, s->data + s->pos, n);
  s->pos += n;
}

bool directDecode(const png_byte* data, size_t length, std::vector<png_byte>& pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  source s{data, length, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &s, readBytes);
  png_read_info(png, info);
  nativeLayout(png, 0xFF);
  png_read_update_info(png, info);
  for (int32_t y = 0; y < kSide; y++) png_read_row(png, pixels.data() + static_cast<size_t>(y) * kSide * 4, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct fixture {
  HPIXMAP pm = samplePixmap();
  std::vector<png_byte> png;
  ownedhandle picture;
  fixture() {
    if (!directEncode(pm, png) || !GDIpixmapToColorShared(pm, picture.h) ||
        static_cast<size_t>(picture.h.used() - kBody) != png.size() ||
        std::memcmp(picture.h.data() + kBody, png.data(), png.size()) != 0) {
      std::fprintf(stderr, "the two encoders differ: the comparison would not be fair\n");
      std::abort();
    }
    if (!decodersAgree()) {
      std::fprintf(stderr, "the two decoders differ: the comparison would not be fair\n");
      std::abort();
    }
  }
  bool decodersAgree() const {
    std::vector<png_byte> pixels(static_cast<size_t>(kSide) * kSide * 4);
    HPIXMAP out = nullptr;
    bool same = directDecode(png.data(), png.size(), pixels) &&
                GDIdecodePicture(picture.h.data(), picture.h.used(), out) == pictdecode::done && out &&
                out->width == kSide && out->height == kSide;
    for (int32_t y = 0; same && y < kSide; y++)
      same = std::memcmp(out->pixels.data() + static_cast<size_t>(y) * out->rowbytes,
                         pixels.data() + static_cast<size_t>(y) * kSide * 4, static_cast<size_t>(kSide) * 4) == 0;
    GDIdeleteHPIXMAP(out);
    return same;
  }
};

fixture& data() {
  static fixture f;
  return f;
}

void BM_PictureEncode(benchmark::State& state) {
  fixture& f = data();
  for (auto _ : state) {
    ownedhandle out;
    if (!GDIpixmapToColorShared(f.pm, out.h)) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(out.h.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 3);
}

void BM_LibpngEncode(benchmark::State& state) {
  fixture& f = data();
  for (auto _ : state) {
    std::vector<png_byte> out;
    out.reserve(4096);  // as the picture's first room: both grow as the PNG comes
    if (!directEncode(f.pm, out)) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 3);
}

void BM_PictureDecode(benchmark::State& state) {
  fixture& f = data();
  for (auto _ : state) {
    HPIXMAP out = nullptr;
    if (GDIdecodePicture(f.picture.h.data(), f.picture.h.used(), out) != pictdecode::done)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out);
    GDIdeleteHPIXMAP(out);
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 3);
}

void BM_LibpngDecode(benchmark::State& state) {
  fixture& f = data();
  for (auto _ : state) {
    std::vector<png_byte> pixels(static_cast<size_t>(kSide) * kSide * 4);
    if (!directDecode(f.png.data(), f.png.size(), pixels)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 3);
}

BENCHMARK(BM_PictureEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);

}  // namespace
