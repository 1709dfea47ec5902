// Picture formats: naming, recognising, converting and measuring pictures,
// the built-in formats here and the others through the component
// libraries that convert them.

#include "plugins/comppict.h"

#include <cstring>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "platform/ostext.h"
#include "platform/pixmap.h"
#include "platform/pngglue.h"
#include "platform/screen.h"
#include "platform/sharedpict.h"
#include "plugins/compicons.h"
#include "plugins/compmanager.h"

namespace {

constexpr int32_t kResFormatNames = 24969;
constexpr const char* kAllFormats = "*ALL";
constexpr int kPictPrefix = 16;
// The PNG follows the 16-byte prefix and a 40-byte record, so it begins at 16 + 40 = 56. wrappng,
// pngform and the stripping in pictConvTo must agree on this.
constexpr int kPictData = 56;
constexpr int kPictFileHeader = 512;
constexpr int kPictFileSysHeader = 528;
constexpr uint8_t kKindSystemPict = 1;
constexpr uint8_t kKindShared = 5;
constexpr uint8_t kKindPngShared = 10;
constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr int32_t kPngDepth8 = 8;
constexpr int32_t kPngDepth24 = 24;
constexpr size_t kMaxFormatName = 15;
constexpr uint16_t kPictV2Marker = 0x0011;  // a version-2 (colour) picture: opcode 0x0011
constexpr uint16_t kPictV2Version = 0x02ff;

serviceslot<picturehostservice> gSlot;

// The bytes are copied while the lock is held, so the result does not depend on the value
// afterwards. A null pointer or a length of 0 or less gives an empty vector.
std::vector<uint8_t> bytesof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return p && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

void setpicture(fldval& out, const std::vector<uint8_t>& bytes) {
  out.setbinary(kPicture, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
}

// The first 16 bytes zero except byte 1.
bool systemheader(const std::vector<uint8_t>& d) {
  // With the length tested here, callers may read d[1] once this returns true; they keep that
  // order in their conditions.
  if (d.size() < kPictPrefix) return false;
  for (int i = 0; i < kPictPrefix; ++i)
    if (i != 1 && d[static_cast<size_t>(i)] != 0) return false;
  return true;
}

// A colour picture (version 2) after a header of skip bytes.
bool ispictcolor(const std::vector<uint8_t>& d, size_t skip) {
  // A picture: its 16-bit size, its 8-byte frame, then version opcode
  // 0x0011 and version 0x02ff.
  const size_t at = skip + 10;
  // With skip 512 the opcode starts at 522, after the 2-byte size and 8-byte frame, so at least
  // 526 bytes are needed.
  if (d.size() < at + 4) return false;
  // Both words are stored high byte first: the bytes 00 11 02 ff read as 0x0011 and 0x02ff.
  const uint16_t op = static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
  const uint16_t ver = static_cast<uint16_t>((d[at + 2] << 8) | d[at + 3]);
  return op == kPictV2Marker && ver == kPictV2Version;
}

// A picture in the program's PNG form: byte 1 10, the record's size 40 and
// the marker, a PNG at byte 56.
bool pngform(const std::vector<uint8_t>& d) {
  // The length test leaves at least one byte after the record, so the PNG pointer and its length
  // below stay within the data.
  if (!systemheader(d) || d[1] != kKindPngShared || d.size() <= kPictData) return false;
  const uint8_t* h = d.data() + kPictPrefix;
  const bool size40 = h[0] == 0 && h[1] == 40;
  return size40 && gIsPNG(d.data() + kPictData, static_cast<int32_t>(d.size() - kPictData));
}

// The null argument means no pixmap is asked for, just the size and depth. A PNG that cannot be
// read gives depth 0.
int32_t pngdepth(const uint8_t* png, size_t length) {
  int32_t w = 0, h = 0, depth = 0;
  return gPngToHPIXMAP(png, length, nullptr, &w, &h, &depth, false) ? depth : 0;
}

// The program's PNG form of a plain PNG.
bool wrappng(const std::vector<uint8_t>& png, std::vector<uint8_t>& out) {
  int32_t w = 0, h = 0, depth = 0;
  // On failure out is left untouched. pictConvTo relies on that to see an empty vector, and
  // gPictSize to go on measuring the original bytes.
  if (!gPngToHPIXMAP(png.data(), png.size(), nullptr, &w, &h, &depth, false)) return false;
  // The bytes of the prefix other than byte 1 must stay zero, or systemheader will not recognise
  // the result.
  out.assign(kPictData, 0);
  out[1] = kKindPngShared;
  SharedColorPicture rec{};
  rec.size = sizeof(SharedColorPicture);
  rec.marker1 = 204;
  rec.marker2 = 16;
  rec.bottom = static_cast<int16_t>(h);
  rec.right = static_cast<int16_t>(w);
  // The swap must come before the copy: pngform looks for the record's size as the bytes 0, 40,
  // high byte first.
  SwapPixmap(rec);
  std::memcpy(out.data() + kPictPrefix, &rec, sizeof rec);
  out.insert(out.end(), png.begin(), png.end());
  return true;
}

// A picture as a component library converts it: the library's answer to a
// message with the picture as parameter 1.
intptr_t askwithpicture(EXTCompItem* lib, uint32_t message, uintptr_t wParam, const std::vector<uint8_t>& picture,
                        fldval* result, intptr_t lParam = 0) {
  lib->makeUsable();
  // A library that does not load gives 0, which callers cannot tell from a library that answered
  // no.
  if (!lib->load()) return 0;
  intptr_t answer = 0;
  {
    // The inner block ends the life of info before unload, so the call's parameters are released
    // while the library is still loaded.
    EXTCompInfo info(lib, nullptr, nullptr, 0);
    // An empty picture adds no parameter at all. The format name request and the encoding in
    // pictConvTo use this.
    if (!picture.empty()) {
      auto* v = new fldval();
      v->setbinary(kBinary, picture.data(), static_cast<int32_t>(picture.size()), 0);
      info.pushFldVal(locptype(), 1, v);
    }
    answer = lib->call(nullptr, message, wParam, lParam, &info);
    // On an answer of 0 the caller's result is not touched, so the answer has to be tested before
    // the result is used.
    if (answer && result) {
      if (!info.popFldVal(locptype(), kParmResult, *result)) {
        // Without a result parameter, the first other parameter that holds a value is taken.
        // Number 1 is skipped because it is the picture that was passed in.
        tag_EXTParamInfo* first = info.firstParam();
        for (tag_EXTParamInfo* p = first; p; p = p->next)
          if (p->number != 1 && p->value) {
            *result = *p->value;
            // The value has to outlast info, which owns the parameter list and goes away at the
            // end of this block.
            result->makemine1();
            break;
          }
      }
    }
  }
  lib->unload(0);
  return answer;
}

// Folding both sides this way makes format names compare without regard to case, by the Mac Roman
// set rather than the C locale.
std::string upper(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(ostext::upperMacRoman(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// These base versions stand for a host that handles no pictures: the bounds are empty, and
// decoding and encoding fail.
void picturehostservice::bounds(const uint8_t*, int32_t, qrect& out) { out = qrect{}; }
HPIXMAPstruct* picturehostservice::tobitmap(uint8_t*, int32_t) { return nullptr; }
bool picturehostservice::frombitmap(HPIXMAPstruct*, handle&, bool) { return false; }
picturehostservice* setpicturehostservice(picturehostservice* service) { return gSlot.set(service); }
picturehostservice& picturehost() { return gSlot.get(); }

bool gIsPNG(const uint8_t* data, int32_t length) {
  // The length test guarantees the eight bytes that memcmp reads.
  return data && length > 7 && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

// The resource is one text with the names joined by "+". For "A+B+C" and position 2 the first "+"
// is at 1, start becomes 2 and "B" is returned. A position outside the list gives an empty string.
std::string builtinPictName(int16_t position) {
  str255 all;
  rstr(kResFormatNames, all, kCsetPlatform);
  const std::string names(all.view());
  size_t start = 0;
  for (int16_t p = 1;; ++p) {
    const size_t plus = names.find('+', start);
    const std::string name = names.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (p == position) return name;
    if (plus == std::string::npos) return {};
    start = plus + 1;
  }
}

// On success exactly one of position and library is set, and callers branch on that. Built-in
// names are tried first, so they win over a library declaring the same name; among libraries the
// first in the list wins.
bool EXTCompManager::findPictType(const std::string& name, int16_t& position, EXTCompItem*& library) {
  position = 0;
  library = nullptr;
  const std::string want = upper(name);
  for (int16_t p = kPictShared; p <= kPictPICT; ++p)
    if (upper(builtinPictName(p)) == want) {
      position = p;
      return true;
    }
  for (EXTCompItem* it = mFirst; it; it = it->next())
    if (!it->pictformat().empty() && upper(it->pictformat()) == want) {
      library = it;
      return true;
    }
  return false;
}

// With askLibraries the list holds just the names the libraries answer with, and addAll has no
// effect. Otherwise it holds the built-in names and then the formats the libraries declare,
// without loading any. The list is new and is not kept here.
lsttype* EXTCompManager::buildPictList(uint8_t askLibraries, uint8_t addAll) {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  qlist q(list);
  finfotype info;
  info.type = kCharacter;
  info.length = finfotype::kMaxVarLength;
  q.addcol(0, info, nullptr);
  auto add = [&](const std::string& name) {
    const int32_t line = q.insline(0, nullptr, 0);
    if (line <= 0) return;
    fldval v;
    v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
    q.putcval(line, 1, v);
  };
  if (askLibraries) {
    for (EXTCompItem* it = mFirst; it; it = it->next()) {
      if (it->pictformat().empty()) continue;
      fldval name;
      const std::vector<uint8_t> none;
      std::string text;
      if (askwithpicture(it, kCompPictFormatName, 0, none, &name)) {
        str255 s;
        name.getchar(s, 0);
        s.convcset(kCsetPlatform);
        text = std::string(s.view());
      }
      // A library that gives no answer still adds a line, with an empty text, so the lines follow
      // the order of the libraries that declare a format.
      add(text);
    }
    return list;
  }
  for (int16_t p = kPictShared; p <= kPictPICT; ++p) add(builtinPictName(p));
  for (EXTCompItem* it = mFirst; it; it = it->next())
    if (!it->pictformat().empty()) add(it->pictformat());
  if (addAll) add(kAllFormats);
  return list;
}

// The header tests come first because they need no library; asking one means loading it. The name
// stays empty when nothing recognises the picture.
void EXTCompManager::getPictType(fldval& picture, std::string& name) {
  name.clear();
  const std::vector<uint8_t> d = bytesof(picture);
  if (d.size() < kPictPrefix) return;
  int16_t position = 0;
  // 1, 2.
  if (systemheader(d) && d[1] == kKindPngShared) {
    // Depth 8 gives kPictShared256 and 24 gives kPictShared24. Any other depth, including the 0 of
    // an unreadable or absent PNG, gives kPictSharedOther.
    const int32_t depth = d.size() > kPictData ? pngdepth(d.data() + kPictData, d.size() - kPictData) : 0;
    position = depth == kPngDepth8 ? kPictShared256 : depth == kPngDepth24 ? kPictShared24 : kPictSharedOther;
  } else if (systemheader(d) && d[1] == kKindShared) {
    position = kPictShared;
  } else if (gIsPNG(d.data(), static_cast<int32_t>(d.size()))) {
    position = kPictPNG;
  }
  // 3. The libraries that convert a format, in the manager's order.
  if (!position) {
    for (EXTCompItem* it = mFirst; it; it = it->next()) {
      if (it->pictformat().empty()) continue;
      if (askwithpicture(it, kCompIsPictFormat, 0, d, nullptr)) {
        name = it->pictformat();
        return;
      }
    }
    // 4.
    if (d.size() > kPictFileHeader && ispictcolor(d, kPictFileHeader)) position = kPictPICT;
  }
  // 5.
  if (position) name = builtinPictName(position);
}

bool EXTCompManager::pictConvFrom(const std::string& format, fldval& picture, fldval& out) {
  int16_t position = 0;
  EXTCompItem* lib = nullptr;
  if (!findPictType(format, position, lib)) return false;
  const std::vector<uint8_t> d = bytesof(picture);
  if (lib) {
    fldval result;
    if (!askwithpicture(lib, kCompPictToShared, 1, d, &result)) return false;
    out = result;
    out.makemine1();
    return true;
  }
  std::vector<uint8_t> converted;
  if (position == kPictPICT) {
    if (d.size() < kPictFileHeader) return false;
    // The 512-byte file header is replaced by the 16-byte prefix: a file of 1000 bytes becomes 16
    // + 488 = 504 bytes.
    converted.assign(kPictPrefix, 0);
    converted[1] = kKindSystemPict;
    converted.insert(converted.end(), d.begin() + kPictFileHeader, d.end());
  } else if (position == kPictPNG) {
    if (!wrappng(d, converted)) return false;
  } else {
    // The remaining built-in formats already are the program's own form, so the bytes pass
    // unchanged.
    converted = d;
  }
  setpicture(out, converted);
  return true;
}

bool EXTCompManager::pictConvTo(const std::string& from, fldval& picture, const std::string& to, fldval& out) {
  int16_t fromPos = 0, toPos = 0;
  EXTCompItem* fromLib = nullptr;
  EXTCompItem* toLib = nullptr;
  if (!findPictType(from, fromPos, fromLib) || !findPictType(to, toPos, toLib)) return false;
  const std::vector<uint8_t> d = bytesof(picture);
  // 1. The same format.
  if (from == to) {
    if (fromLib) {
      fldval result;
      if (!askwithpicture(fromLib, kCompPictToShared, 0, d, &result)) return false;
      out = result;
      out.makemine1();
      return true;
    }
    // No decoding happens here, so PICT converts to itself although the step below refuses to
    // decode it.
    setpicture(out, d);
    return true;
  }
  // 2. Decoding to a bitmap.
  HPIXMAPstruct* bitmap = nullptr;
  std::vector<uint8_t> shared;
  if (fromLib) {
    const intptr_t answer = askwithpicture(fromLib, kCompPictToBitmap, 0, d, nullptr);
    // The library's answer is the pixmap's address. One that EXTpixmapTake refuses is neither used
    // nor deleted, and the conversion ends at the null test.
    auto* made = reinterpret_cast<HPIXMAPstruct*>(answer);
    // Only a bitmap the program made for the library is taken.
    if (made && EXTpixmapTake(made)) bitmap = made;
  } else {
    if (fromPos == kPictPICT) {
      // Old platform pictures are kept as their bytes; this program cannot
      // draw them, so they do not decode.
      return false;
    }
    // PNG input may be wrapped already or plain. If it is neither, or wrapping fails, shared stays
    // empty and no bitmap is made.
    if (fromPos == kPictPNG) {
      if (pngform(d))
        shared = d;
      else if (gIsPNG(d.data(), static_cast<int32_t>(d.size())))
        wrappng(d, shared);
    } else {
      shared = d;
    }
    if (!shared.empty()) bitmap = picturehost().tobitmap(shared.data(), static_cast<int32_t>(shared.size()));
  }
  // From here the bitmap has to be deleted on each path, so the encoding branches set ok instead
  // of returning.
  if (!bitmap) return false;
  // 3. Encoding.
  bool ok = false;
  std::vector<uint8_t> result;
  if (toLib) {
    fldval encoded;
    const std::vector<uint8_t> none;
    // The bitmap is registered before the library sees it and taken back after the call. If it
    // cannot be taken back, the pointer is cleared so that it is not deleted below.
    EXTpixmapMade(bitmap);
    if (askwithpicture(toLib, kCompBitmapToPict, 0, none, &encoded, reinterpret_cast<intptr_t>(bitmap))) {
      result = bytesof(encoded);
      ok = true;
    }
    // The library was lent the bitmap; it is the program's again.
    if (!EXTpixmapTake(bitmap)) bitmap = nullptr;
  } else if (toPos == kPictPICT) {
    ok = false;  // No old platform picture can be made on this platform.
  } else {
    handle h;
    // Every built-in target reaching this branch except kPictShared is encoded in the PNG form,
    // including kPictPNG, whose wrapping is removed at the end.
    ok = picturehost().frombitmap(bitmap, h, toPos != kPictShared);
    if (ok) result.assign(h.data(), h.data() + h.used());
    h.alloc(0);
  }
  // 4.
  if (bitmap) GDIdeleteHPIXMAP(bitmap);
  // This test follows the deletion so that a failed encoding also frees the bitmap.
  if (!ok) return false;
  // 5. PNG alone.
  if (toPos == kPictPNG) {
    // An encoded picture of 1056 bytes leaves a plain PNG of 1000. One with nothing after the 56
    // bytes becomes empty, which also keeps the erase in range.
    if (result.size() <= kPictData)
      result.clear();
    else
      result.erase(result.begin(), result.begin() + kPictData);
  }
  setpicture(out, result);
  return true;
}

// The stored bounds are tried first because they are cheap. If they give nothing, the picture is
// converted to the 24-bit shared form and that is measured, which decodes and encodes it whole.
bool gPictSize(fldval& picture, int32_t& width, int32_t& height) {
  width = height = 0;
  std::vector<uint8_t> d = bytesof(picture);
  if (d.size() < kPictPrefix) return false;
  std::string format;
  if (gEXTCompManager) gEXTCompManager->getPictType(picture, format);
  int16_t position = 0;
  EXTCompItem* lib = nullptr;
  const bool known = gEXTCompManager && !format.empty() && gEXTCompManager->findPictType(format, position, lib);
  qrect r{};
  // For a library's format r stays all zero, which leads straight to the conversion below.
  if (!lib) {
    std::vector<uint8_t> measured = d;
    if (position == kPictPNG) wrappng(d, measured);
    picturehost().bounds(measured.data(), static_cast<int32_t>(measured.size()), r);
  }
  // Bounds are inclusive, so left 0 and right 99 make a width of 100. An all-zero rectangle would
  // compute as 1 by 1, but it is the host's sign for no bounds and has to be tested separately.
  if (r.right - r.left + 1 <= 0 || (r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0)) {
    if (!known) return false;
    fldval shared;
    if (!gEXTCompManager->pictConvTo(format, picture, builtinPictName(kPictShared24), shared)) return false;
    const std::vector<uint8_t> s = bytesof(shared);
    picturehost().bounds(s.data(), static_cast<int32_t>(s.size()), r);
    if (r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0) return false;
  }
  width = r.right - r.left + 1;
  height = r.bottom - r.top + 1;
  return width > 0 && height > 0;
}

lsttype* gBuildPictList(uint8_t askLibraries, uint8_t addAll) {
  // Without a manager the answer is null rather than an empty list, so a caller has to test it.
  return gEXTCompManager ? gEXTCompManager->buildPictList(askLibraries, addAll) : nullptr;
}

void gGetPictType(fldval& picture, std::string& name) {
  name.clear();
  if (gEXTCompManager) gEXTCompManager->getPictType(picture, name);
}

bool gPictConvFrom(const std::string& format, fldval& picture, fldval& out) {
  // Without a manager the right side is not evaluated, so out keeps its earlier value and the
  // answer is false.
  return gEXTCompManager && gEXTCompManager->pictConvFrom(format, picture, out);
}

bool gPictConvTo(const std::string& from, fldval& picture, const std::string& to, fldval& out) {
  return gEXTCompManager && gEXTCompManager->pictConvTo(from, picture, to, out);
}
