#pragma once
// What the print tests ask of poppler's tools about a PDF file: a command's
// output, numbers of pdfinfo's report, pages rendered to grey maps, and how
// far the dark pixels of two renderings meet.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pdfcheck {

inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A grey image: width x height luminances.
struct grey {
  int32_t w = 0, h = 0;
  std::vector<uint8_t> px;
  bool dark(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < w && y < h && px[static_cast<size_t>(y * w + x)] < 128;
  }
};

// Page n of a PDF rendered by poppler at dpi, as a portable grey map; with
// a width, only that part of it from (x, y), w by h pixels.
inline grey renderPdf(const std::string& pdf, int32_t page, int32_t dpi, int32_t x = 0, int32_t y = 0, int32_t w = 0,
                      int32_t h = 0) {
  const std::string base = pdf + ".page";
  const std::string crop = w > 0 ? " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W " +
                                       std::to_string(w) + " -H " + std::to_string(h)
                                 : std::string();
  run("pdftoppm -gray -r " + std::to_string(dpi) + crop + " -f " + std::to_string(page) + " -l " +
      std::to_string(page) + " -singlefile '" + pdf + "' '" + base + "'");
  const std::string data = slurp(base + ".pgm");
  std::remove((base + ".pgm").c_str());
  grey g;
  std::istringstream in(data);
  std::string magic;
  int maxval = 0;
  in >> magic >> g.w >> g.h >> maxval;
  in.get();
  if (magic != "P5" || g.w <= 0 || g.h <= 0) return grey{};
  g.px.resize(static_cast<size_t>(g.w * g.h));
  in.read(reinterpret_cast<char*>(g.px.data()), static_cast<std::streamsize>(g.px.size()));
  return g;
}

// The share of the dark pixels of a with a dark pixel of b within one
// pixel of them.
inline double covered(const grey& a, const grey& b) {
  int64_t dark = 0, near = 0;
  for (int32_t y = 0; y < a.h; ++y)
    for (int32_t x = 0; x < a.w; ++x) {
      if (!a.dark(x, y)) continue;
      ++dark;
      bool found = false;
      for (int32_t dy = -1; dy <= 1 && !found; ++dy)
        for (int32_t dx = -1; dx <= 1 && !found; ++dx) found = b.dark(x + dx, y + dy);
      near += found;
    }
  return dark == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(dark);
}

inline int64_t darkCount(const grey& g) {
  int64_t n = 0;
  for (uint8_t v : g.px) n += v < 128;
  return n;
}

// The number after a label of pdfinfo's report; -1 without the label.
inline int32_t infoNumber(const std::string& info, const std::string& label) {
  const size_t at = info.find(label);
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

}  // namespace pdfcheck
