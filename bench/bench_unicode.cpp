// UTF-8 encoding and decoding of native text, beside glibc's iconv doing the
// same work between "MACINTOSH" and "UTF-8", and memcpy as the floor.
//
// The text is mostly ASCII with one accented letter or sign in about every
// eight characters, all from the codes where the native set and Mac OS Roman
// agree, so both converters produce the same bytes (checked before timing).

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/unicode.h"

namespace {

// Times conversion of one generated text in both directions, through the native converters and
// through iconv. The input, its UTF-8 form and any iconv descriptor are prepared before the timed
// loop. The encoder's output is checked against iconv's before timing, while the two buffer
// decoders compare their last result with the source text afterwards. Rates are always counted in
// bytes of native text, even where the input is the longer UTF-8, so the figures for the two
// directions can be compared.
std::vector<uchar> nativeText(std::size_t n) {
  static const char kWords[] = "the quick brown fox jumps over the lazy dog and some more words ";
  static const uchar kAccents[] = {0x8E, 0x8A, 0x9F, 0x87, 0x96, 0xDB, 0xA7, 0x80};
  std::vector<uchar> t(n);
  // Position 5 of each group of eight takes the next accent in turn: i = 5 uses entry 0, i = 13
  // entry 1, and i = 69 is back at entry 0. The other positions follow the words, whose index
  // leaves out the terminator so that no null byte enters the text.
  for (std::size_t i = 0; i < n; ++i)
    t[i] = (i % 8 == 5) ? kAccents[(i / 8) % sizeof kAccents] : static_cast<uchar>(kWords[i % (sizeof kWords - 1)]);
  return t;
}

// Makes room for 4 bytes per native character, the longest UTF-8 sequence, then cuts the vector to
// the count the converter returns. The exact size matters because the decoders take it as their
// input length.
std::vector<uchar> utf8Of(const std::vector<uchar>& native) {
  std::vector<uchar> out(native.size() * 4);
  out.resize(static_cast<std::size_t>(
      CHRunicode::charToEncodedCharacters(1, native.data(), static_cast<int32_t>(native.size()), out.data())));
  return out;
}

// iconv into a buffer of room bytes; gives the bytes written.
std::size_t runIconv(iconv_t cd, const uchar* src, std::size_t n, uchar* dst, std::size_t room) {
  // A call without buffers puts the descriptor back in its initial state, so one descriptor can
  // serve every iteration.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(src));
  char* out = reinterpret_cast<char*>(dst);
  std::size_t inLeft = n, outLeft = room;
  // iconv returns -1 for invalid or incomplete input and for a full output buffer; any partial
  // output is then reported as 0 bytes. On success it has lowered outLeft by what it wrote: room
  // 4096 with 3000 left gives 1096.
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return 0;
  return room - outLeft;
}

iconv_t openIconv(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open signals failure with -1 cast to the descriptor type, so a test for null would miss
  // it.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
    std::abort();
  }
  return cd;
}

// Both converters must agree before their times mean anything.
void checkSameOutput(const std::vector<uchar>& native, const std::vector<uchar>& utf8) {
  iconv_t cd = openIconv("UTF-8", "MACINTOSH");
  std::vector<uchar> viaIconv(native.size() * 4);
  // A failed conversion gives 0, which empties the vector and makes the comparison below fail as
  // well.
  viaIconv.resize(runIconv(cd, native.data(), native.size(), viaIconv.data(), viaIconv.size()));
  iconv_close(cd);
  if (viaIconv != utf8) {
    std::fprintf(stderr, "iconv and the native encoder disagree\n");
    std::abort();
  }
}

void BM_NativeToUtf8(benchmark::State& state) {
  const auto text = nativeText(static_cast<std::size_t>(state.range(0)));
  std::vector<uchar> out(text.size() * 4);
  checkSameOutput(text, utf8Of(text));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CHRunicode::charToEncodedCharacters(1, text.data(), static_cast<int32_t>(text.size()), out.data()));
    // Nothing reads out after the loop, so this makes the compiler treat the buffer's contents as
    // used and keep the writes.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_IconvMacintoshToUtf8(benchmark::State& state) {
  const auto text = nativeText(static_cast<std::size_t>(state.range(0)));
  std::vector<uchar> out(text.size() * 4);
  // Opened once outside the loop, so the cost of finding the converter is not timed.
  iconv_t cd = openIconv("UTF-8", "MACINTOSH");
  for (auto _ : state) {
    benchmark::DoNotOptimize(runIconv(cd, text.data(), text.size(), out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Utf8ToNative(benchmark::State& state) {
  const auto text = nativeText(static_cast<std::size_t>(state.range(0)));
  const auto utf8 = utf8Of(text);
  // Each native character takes at least one byte in UTF-8, so a buffer of the encoded size is
  // large enough for the decoded text.
  std::vector<uchar> out(utf8.size());
  for (auto _ : state) {
    int16_t err = 0;
    benchmark::DoNotOptimize(
        CHRunicode::utf8ToChar(utf8.data(), static_cast<int32_t>(utf8.size()), out.data(), 0, &err));
    benchmark::ClobberMemory();
  }
  // Only the native length is compared, since out is sized for the longer UTF-8 and its tail is
  // not part of the text.
  if (std::memcmp(out.data(), text.data(), text.size()) != 0) state.SkipWithError("decoded text differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_IconvUtf8ToMacintosh(benchmark::State& state) {
  const auto text = nativeText(static_cast<std::size_t>(state.range(0)));
  const auto utf8 = utf8Of(text);
  std::vector<uchar> out(utf8.size());
  iconv_t cd = openIconv("MACINTOSH", "UTF-8");
  for (auto _ : state) {
    benchmark::DoNotOptimize(runIconv(cd, utf8.data(), utf8.size(), out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  iconv_close(cd);
  if (std::memcmp(out.data(), text.data(), text.size()) != 0) state.SkipWithError("decoded text differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The converter objects as callers use them: the 1 KB text needs a heap
// block for its UTF-8 room (4 bytes a character), the decode stays inline.
void BM_ConvToEncodedCharacters(benchmark::State& state) {
  const auto text = nativeText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The object is built and destroyed in each iteration, so the time includes its storage
    // handling as well as the conversion.
    CHRconvToEncodedCharacters c(1, text.data(), static_cast<int32_t>(text.size()), kCsetNative);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_ConvFromEncodedCharacters(benchmark::State& state) {
  const auto utf8 = utf8Of(nativeText(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    CHRconvFromEncodedCharacters c(1, utf8.data(), static_cast<int32_t>(utf8.size()), kCsetNative);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Copies one byte for each native character with no conversion; the encoders read the same number
// of bytes but write more for the accents.
void BM_Memcpy(benchmark::State& state) {
  const auto text = nativeText(static_cast<std::size_t>(state.range(0)));
  std::vector<uchar> out(text.size());
  for (auto _ : state) {
    std::memcpy(out.data(), text.data(), text.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

// The arguments are native bytes, 1,024 and 1,048,576; with 4 bytes of room per character the
// encoders' output buffers are 4 KB and 4 MB.
BENCHMARK(BM_NativeToUtf8)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_IconvMacintoshToUtf8)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_Utf8ToNative)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_IconvUtf8ToMacintosh)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_ConvToEncodedCharacters)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_ConvFromEncodedCharacters)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_Memcpy)->Arg(1 << 10)->Arg(1 << 20);
