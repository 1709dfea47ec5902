// The CUPS server's printers, media and print jobs, through libcups.

#include "platform/cupsdests.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <memory>

namespace {

// The server's destinations, freed with the list.
struct destList {
  // Owned by this object and released with the count in the destructor, so every pointer find()
  // gives out dies with the list.
  cups_dest_t* dests = nullptr;
  int count = 0;
  destList() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
  ~destList() { cupsFreeDests(count, dests); }
  destList(const destList&) = delete;
  destList& operator=(const destList&) = delete;
  // A printer by name; the default one for an empty name.
  cups_dest_t* find(const std::string& name) const {
    // With no destination marked as default, the first one stands in. CUPSdefaultPrinter has no
    // such fallback and gives an empty name then.
    if (name.empty()) {
      for (int i = 0; i < count; ++i)
        if (dests[i].is_default) return &dests[i];
      return count > 0 ? &dests[0] : nullptr;
    }
    // A null instance asks for the printer itself, not a saved set of options under its name. The
    // result points into dests, or is null for an unknown name.
    return cupsGetDest(name.c_str(), nullptr, count, dests);
  }
};

// A missing option becomes an empty string, since a std::string must not be built from null.
std::string option(const cups_dest_t& d, const char* name) {
  const char* v = cupsGetOption(name, d.num_options, d.options);
  return v != nullptr ? v : "";
}

// Both structures count in hundredths of a millimetre, so nothing is scaled: A4 is 21000 by 29700.
CUPSmedia mediaOf(const cups_size_t& s) {
  CUPSmedia m;
  m.name = s.media;
  m.width = s.width;
  m.length = s.length;
  m.left = s.left;
  m.top = s.top;
  m.right = s.right;
  m.bottom = s.bottom;
  return m;
}

struct destInfo {
  cups_dinfo_t* info;
  explicit destInfo(cups_dest_t* d) : info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d)) {}
  ~destInfo() {
    if (info != nullptr) cupsFreeDestInfo(info);
  }
  destInfo(const destInfo&) = delete;
  destInfo& operator=(const destInfo&) = delete;
};

// Calls use(dest, info) with a printer (empty: the default one) and what
// the server tells of it; false when it knows neither.
template <typename F>
bool withDestInfo(const std::string& printer, F&& use) {
  // The order of the locals matters: info is freed before the list that d points into. Both
  // pointers are valid only while use runs, so it must copy out what it keeps.
  destList list;
  cups_dest_t* d = list.find(printer);
  if (d == nullptr) return false;
  destInfo info(d);
  if (info.info == nullptr) return false;
  return use(d, info.info);
}

}  // namespace

std::vector<CUPSprinter> CUPSlistPrinters() {
  destList list;
  std::vector<CUPSprinter> out;
  for (int i = 0; i < list.count; ++i) {
    const cups_dest_t& d = list.dests[i];
    // An instance is a named set of options for a printer that has its own entry; skipping it
    // keeps that printer from being listed twice.
    if (d.instance != nullptr) continue;
    CUPSprinter p;
    p.name = d.name;
    p.info = option(d, "printer-info");
    p.location = option(d, "printer-location");
    p.uri = option(d, "device-uri");
    p.isdefault = d.is_default != 0;
    out.push_back(std::move(p));
  }
  return out;
}

std::string CUPSdefaultPrinter() {
  destList list;
  for (int i = 0; i < list.count; ++i)
    if (list.dests[i].is_default) return list.dests[i].name;
  return std::string();
}

bool CUPSlistMedia(const std::string& printer, std::vector<CUPSmedia>& media) {
  media.clear();
  return withDestInfo(printer, [&](cups_dest_t* d, cups_dinfo_t* info) {
    const int n = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, d, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < n; ++i) {
      cups_size_t s;
      // A size that cannot be read is left out; the call fails only if none remains.
      if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, d, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &s))
        media.push_back(mediaOf(s));
    }
    return !media.empty();
  });
}

bool CUPSdefaultMedia(const std::string& printer, CUPSmedia& media) {
  return withDestInfo(printer, [&](cups_dest_t* d, cups_dinfo_t* info) {
    cups_size_t s;
    // On failure media keeps what the caller had in it, unlike the list functions, which empty
    // theirs first.
    if (!cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, d, info, CUPS_MEDIA_FLAGS_DEFAULT, &s)) return false;
    media = mediaOf(s);
    return true;
  });
}

bool CUPSlistResolutions(const std::string& printer, std::vector<CUPSresolution>& resolutions) {
  resolutions.clear();
  return withDestInfo(printer, [&](cups_dest_t* d, cups_dinfo_t* info) {
    ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d, info, "printer-resolution");
    constexpr double kCmPerInch = 2.54;
    // A printer that does not report the attribute gives null, which counts as no values and so
    // ends in false.
    for (int i = 0, n = a != nullptr ? ippGetCount(a) : 0; i < n; ++i) {
      int yres = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      const int xres = ippGetResolution(a, i, &yres, &units);
      CUPSresolution r;
      // Values per centimetre are turned into dots per inch and the fraction is dropped: 118 gives
      // 299.72, stored as 299.
      r.h = units == IPP_RES_PER_CM ? static_cast<int32_t>(xres * kCmPerInch) : xres;
      r.v = units == IPP_RES_PER_CM ? static_cast<int32_t>(yres * kCmPerInch) : yres;
      resolutions.push_back(r);
    }
    return !resolutions.empty();
  });
}

std::string CUPSjoinOptions(const CUPSoptions& options) {
  std::string text;
  for (const auto& [name, value] : options) {
    // The space goes before every pair but the first: copies 2 and sides one-sided give "copies=2
    // sides=one-sided".
    if (!text.empty()) text += ' ';
    text += name + '=' + value;
  }
  return text;
}

CUPSoptions CUPSparseOptions(const std::string& text) {
  cups_option_t* parsed = nullptr;
  const int n = cupsParseOptions(text.c_str(), 0, &parsed);
  CUPSoptions options;
  // Names and values are copied because cupsFreeOptions releases the parsed array. A bare word
  // also yields a pair, as CUPS gives it the value "true", or "false" after a "no" prefix.
  for (int i = 0; i < n; ++i) options.emplace_back(parsed[i].name, parsed[i].value);
  cupsFreeOptions(n, parsed);
  return options;
}

std::string CUPSmediaName(int32_t width, int32_t length) {
  // The entry belongs to libcups: its name is copied and nothing is freed here.
  pwg_media_t* m = pwgMediaForSize(width, length);
  return m != nullptr && m->pwg != nullptr ? m->pwg : "";
}

bool CUPSmediaSize(const std::string& name, int32_t& width, int32_t& length) {
  pwg_media_t* m = pwgMediaForPWG(name.c_str());
  // For an unknown name width and length stay untouched.
  if (m == nullptr) return false;
  width = m->width;
  length = m->length;
  return true;
}

int32_t CUPSprintFile(const std::string& printer, const std::string& path, const std::string& title,
                      const CUPSoptions& jobOptions, std::string& error) {
  std::string name = printer;
  if (name.empty()) name = CUPSdefaultPrinter();
  if (name.empty()) {
    error = "no default printer";
    return 0;
  }
  cups_option_t* options = nullptr;
  int count = 0;
  // cupsAddOption may reallocate the array and replaces an option of the same name, so the count
  // it returns must be carried into the next call.
  for (const auto& [option, value] : jobOptions) count = cupsAddOption(option.c_str(), value.c_str(), count, &options);
  // Added last so that it wins over a document-format among the caller's options.
  count = cupsAddOption("document-format", CUPS_FORMAT_PDF, count, &options);
  const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), path.c_str(), title.empty() ? "zemra" : title.c_str(),
                                count, options);
  cupsFreeOptions(count, options);
  // CUPS reports failure as job number 0; error is written only then and is otherwise left alone.
  if (id <= 0) error = cupsLastErrorString();
  return id;
}
