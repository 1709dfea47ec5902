// The icon tools' notation methods: one handler a method name, each
// reading its parameters, calling the open icon files' operation and
// writing back what the method gives in its parameters; the icon browser's
// settings in configuration group 26.

#include "icons/iconnotation.h"

#include <string_view>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/config.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "icons/iconfiles.h"
#include "icons/iconpixels.h"
#include "library/appfile.h"
#include "library/ideops.h"
#include "platform/gdicolor.h"
#include "platform/storedpict.h"

namespace {

// Null until gSetIconReloader is called; until then a reload does nothing.
iconreloader sReloader = nullptr;

// The settings keys of group 26 and their defaults.
constexpr int32_t kKeyZoom = 1006, kKeyBrowser = 1007, kKeyOptions = 1090, kKeyRenderLong = 2000,
                  kKeyRenderText = 2001;
constexpr int32_t kBrowserDefaults[] = {30, 15, 660, 460};
constexpr int32_t kOptionDefaults[] = {1, 0};
constexpr int32_t kDefaultZoom = 15, kDefaultRender = 9;
// The blank square "$setimage" stores for an empty picture.
constexpr int kBlankColour = 0x2D;

// What a handler sees of one call. It holds references only and lives just as long as the handler
// runs. Parameters count from 1, and a missing one reads as 0 or empty text, so handlers need no
// count check of their own.
struct call {
  iconparms& p;
  fldval& result;

  bool has(int32_t n) const { return p.count() >= n; }
  int32_t num(int32_t n) const {
    fldval v;
    return p.get(n, v) ? v.getlong() : 0;
  }
  // Only 1 is true; 2 or -1 reads as false.
  bool flag(int32_t n) const { return num(n) == 1; }
  str255 text(int32_t n) const {
    fldval v;
    str255 s;
    if (p.get(n, v)) v.getchar(s, 0);
    return s;
  }
  // The open file parameter n names (null: none).
  iconFiles* file(int32_t n) const { return iconFiles::findIconFile(num(n)); }
  void putnum(int32_t n, int32_t value) const {
    fldval v;
    v.setlong(value);
    p.put(n, v);
  }
  void answer(int32_t value) const { result.setlong(value); }
};

// A list held by parameter n (a new empty one when it holds none), put
// back afterwards.
class listparm {
 public:
  // Handlers build this after they have found the file, so an unknown file leaves the parameter
  // untouched.
  listparm(const call& c, int32_t n) : mCall(c), mN(n) {
    c.p.get(n, mValue);
    mList = mValue.gettype() == kList ? mValue.getlist(1, 1, 0) : nullptr;
    if (!mList) {
      short err = 0;
      mList = new lsttype(listVariable, nullptr, 1, 0, err);
    }
  }
  // Runs as the handler ends, after the file operation has filled the list, and so is what
  // delivers the result to the caller.
  ~listparm() {
    fldval v;
    v.setlist(mList, 1, 0);
    mCall.p.put(mN, v);
  }
  // Copying is barred because two destructors would put back the same list.
  listparm(const listparm&) = delete;
  listparm& operator=(const listparm&) = delete;
  lsttype* get() const { return mList; }

 private:
  const call& mCall;
  int32_t mN;
  fldval mValue;
  lsttype* mList = nullptr;
};

// Settings of group 26: with mode 1 stored from parameters from on, else
// read into them (with their defaults).
void settings(const call& c, int32_t key, const int32_t* defaults, int32_t count) {
  // Parameter 4 is the mode and the values start at 5. Item i uses key + i: the browser's four
  // values lie under 1007 to 1010, so the default 660 belongs to 1009 and parameter 7.
  const bool store = c.num(4) == 1;
  for (int32_t i = 0; i < count; i++) {
    if (store) {
      CFGsetConfigLong(cfgPictureEditor, key + i, c.num(5 + i));
    } else {
      int32_t value = 0;
      CFGgetConfigLong(cfgPictureEditor, key + i, value, defaults[i]);
      c.putnum(5 + i, value);
    }
  }
}

// --- the methods ---

void convertoldtype(const call&) { iconFiles::convertOldType(); }

void openiconfile(const call& c) {
  const str255 path = c.text(4);
  // An empty path leaves the result unset.
  if (!path.empty()) c.answer(iconFiles::openIconFile(path)->id());
}

void newiconfile(const call& c) {
  const str255 path = c.text(4);
  if (path.empty()) return;
  if (iconFiles* f = iconFiles::newIconFile(path)) c.answer(f->id());
}

void openiconapp(const call& c) {
  if (tqappfile* lib = c.p.library(4)) c.answer(iconFiles::openIconFile(lib)->id());
}

void closeiconfile(const call& c) {
  if (iconFiles* f = c.file(4)) iconFiles::closeIconFile(f);
}

void getpagelist(const call& c) {
  iconFiles* f = c.file(4);
  if (!f) return;
  listparm list(c, 5);
  f->getPageList(list.get());
}

void getpagearray(const call& c) {
  iconFiles* f = c.file(4);
  if (!f) return;
  listparm list(c, 6);
  f->fetchIconIdArray(list.get(), c.num(5));
}

void getpageinfo(const call& c) {
  iconFiles* f = c.file(4);
  if (!f) return;
  listparm list(c, 6);
  f->fetchPageInfo(list.get(), c.num(5));
}

void setpageinfo(const call& c) {
  iconFiles* f = c.file(4);
  fldval v;
  // A parameter that is not a list changes nothing on the page.
  if (!f || !c.p.get(6, v) || v.gettype() != kList) return;
  lsttype* list = v.getlist(0, 1, 0);
  if (list) f->setPageInfo(list, c.num(5));
}

// Parameter 5 picks the kind of page, and the meaning of the parameters from 7 on depends on it.
// An unknown kind answers 0, while an unknown file leaves the result unset.
void newpage(const call& c) {
  iconFiles* f = c.file(4);
  if (!f) return;
  const str255 name = c.text(6);
  switch (c.num(5)) {
    case 1: {
      // Parameters 7 to 11 are switches: with 7, 8 and 11 set to 1 the page holds 16 and 32 and
      // has an alpha picture.
      const uint32_t flags = (c.flag(7) ? kPage16 : 0) | (c.flag(8) ? kPage32 : 0) | (c.flag(9) ? kPage48 : 0) |
                             (c.flag(10) ? kPageTrueColour : 0) | (c.flag(11) ? kPageAlpha : 0);
      c.answer(f->newPage(1, name, kFullPageWidth, kFullPageHeight, flags));
      return;
    }
    case 2: {
      // A free-size page takes its width and height from 7 and 8, so its switches move to 9 and
      // 10.
      const uint32_t flags = (c.flag(9) ? kPageSingle | kPageTrueColour : kPageSingle) | (c.flag(10) ? kPageAlpha : 0);
      c.answer(f->newPage(2, name, c.num(7), c.num(8), flags));
      return;
    }
    case 3: c.answer(f->newPage(3, name, kCursorPageWidth, kCursorPageHeight, kPageCursors)); return;
    case 4: {
      fldval picture;
      c.p.get(7, picture);
      // The picture takes parameter 7 and no size is passed, so the switches are 8 and 9.
      const uint32_t flags = (c.flag(8) ? kPageSingle | kPageTrueColour : kPageSingle) | (c.flag(9) ? kPageAlpha : 0);
      c.answer(f->newClipPage(4, name, picture, flags));
      return;
    }
    default: c.answer(0); return;
  }
}

void deletepage(const call& c) {
  if (iconFiles* f = c.file(4)) c.answer(f->deletePage(c.num(5)));
}

void renamepage(const call& c) {
  iconFiles* f = c.file(4);
  if (!f) return;
  str255 name = c.text(6);
  // The name goes back into parameter 6 after the call, so a change made to it by renamePage
  // reaches the caller.
  c.answer(f->renamePage(c.num(5), name));
  fldval v;
  v.setchar(name, 0);
  c.p.put(6, v);
}

void findiconid(const call& c) {
  if (iconFiles* f = c.file(4)) c.answer(f->findIcon(c.num(5)));
}

// One handler for two methods: parameter 7 is the view for "$getimage" and an icon's index from 0
// for "$getselection".
template <uchar BySizes>
void getimage(const call& c) {
  iconFiles* f = c.file(4);
  if (!f) return;
  fldval out;
  // The parameter's present value is read first, so a list already there is reused with its
  // columns.
  c.p.get(6, out);
  f->getImage(out, c.num(5), c.num(7), BySizes, c.flag(8) ? 1 : 0);
  c.p.put(6, out);
}

void setimage(const call& c) {
  iconFiles* f = c.file(4);
  if (!f) return;
  const int32_t size = c.num(7);
  fldval picture;
  c.p.get(8, picture);
  // Only sizes 1 to 3 get a blank; an empty picture for view 5 is passed on as it is.
  if ((picture.getkind() <= fvNull || picture.getbinlen() <= 0) && size >= 1 && size <= 3) {
    // A blank square of the size in the blank colour.
    const int32_t side = 16 * size;
    HBITMAP blank = GDIcreateBitmap(side, side, 32);
    sClearBitmap(blank, GDIsysColorValue(kBlankColour), 0, 0, static_cast<int16_t>(side - 1),
                 static_cast<int16_t>(side - 1));
    std::vector<uint8_t> bytes;
    if (GDIpixmapToColorShared(blank, bytes, false, GDIgetMacColorTable(8)))
      picture.setbinary(kPicture, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    GDIdeleteBitmap(blank);
  }
  f->setImage(c.num(5), static_cast<int16_t>(c.num(6)), size, picture, c.flag(9) ? 1 : 0);
}

void bmpreload(const call&) { gReloadIconPictures(); }

void resizepage(const call& c) {
  // 15 resizes the normal picture and, where the page has one, the alpha picture.
  if (iconFiles* f = c.file(4)) f->resizePage(c.num(5), c.num(6), c.num(7), c.flag(8) ? 1 : 0, 15);
}

void zoomsize(const call& c) { settings(c, kKeyZoom, &kDefaultZoom, 1); }
void browsersize(const call& c) { settings(c, kKeyBrowser, kBrowserDefaults, 4); }
void browseroptions(const call& c) { settings(c, kKeyOptions, kOptionDefaults, 2); }

// Mode 1 in parameter 4 stores the number and the text; other modes read them into parameters 5
// and 6.
void textrender(const call& c) {
  if (c.num(4) == 1) {
    CFGsetConfigLong(cfgPictureEditor, kKeyRenderLong, c.num(5));
    fldval text;
    c.p.get(6, text);
    // The parameter is turned into text before it is stored, whatever type the caller passed.
    text.setchar(c.text(6), 0);
    CFGsetConfigItem(cfgPictureEditor, kKeyRenderText, text);
    return;
  }
  int32_t value = 0;
  CFGgetConfigLong(cfgPictureEditor, kKeyRenderLong, value, kDefaultRender);
  c.putnum(5, value);
  fldval* stored = nullptr;
  fldval text;
  // With nothing stored the caller gets an empty text, so parameter 6 does not keep an older
  // value.
  if (CFGgetConfigItem(cfgPictureEditor, kKeyRenderText, stored) && stored) text = *stored;
  else text.setchar(str255(), 0);
  c.p.put(6, text);
}

void seticonid(const call& c) {
  if (iconFiles* f = c.file(4)) f->setIconID(c.num(5), c.num(6), c.num(7), c.num(8), c.num(9));
}

void seticondefault(const call& c) {
  if (iconFiles* f = c.file(4)) f->setIconDefault(c.num(5), c.num(6), c.num(7));
}

void seticonflags(const call& c) {
  iconFiles* f = c.file(4);
  if (!f) return;
  const int32_t page = c.num(5), icon = c.num(6);
  // Without parameter 8 there is no hot spot to set, and only the flags are passed on.
  if (!c.has(8)) {
    f->setIconFlags(page, icon, c.num(7), nullptr);
    return;
  }
  iconpoint points[20] = {};
  // Present points are read first, so changing one keeps the others. The answer is where this
  // icon's points begin in the array; a negative one means the flags are set without points.
  const int32_t first = f->fetchIconHotSpots(points, page, icon);
  if (first < 0) {
    f->setIconFlags(page, icon, c.num(7), nullptr);
    return;
  }
  const int32_t which = c.num(10);
  // which counts from 1 over the whole array: 6 changes points[5], and a number outside 1 to 20
  // changes none. Parameter 9 fills the point's first member and 8 its second.
  if (which >= 1 && which <= 20) points[which - 1] = iconpoint{static_cast<int16_t>(c.num(9)), static_cast<int16_t>(c.num(8))};
  f->setIconFlags(page, icon, c.num(7), points + first);
}

void dragdrop(const call& c) {
  iconFiles* from = c.file(4);
  if (!from) return;
  int32_t toPage = c.num(8);
  uchar moved = 0;
  // A target file that is not found makes the drag stay within the source file. moved starts at 0,
  // so the first of the two passes updates the icon rows.
  iconFiles::dragDrop(from, c.file(7), c.num(5), toPage, c.num(6), c.num(9), c.num(10), 15, moved,
                      c.flag(11) ? 1 : 0);
}

void transfer(const call& c) {
  if (iconFiles* f = c.file(4)) f->transfer(c.num(5), c.num(6), c.num(7));
}

void alphasupported(const call& c) { c.answer(GDIhasAlphaSupport() ? 1 : 0); }

void dragtosize(const call& c) {
  if (iconFiles* f = c.file(4)) f->dragtosize(c.num(5), c.num(6), c.num(7), c.num(8), c.num(9));
}

void convto24(const call& c) {
  if (iconFiles* f = c.file(4)) f->convTo24(c.num(5), c.num(6));
}

struct method {
  const char* name;
  void (*run)(const call&);
};
// In the order the names are compared.
constexpr method kMethods[] = {
    {"$convertoldtype", convertoldtype}, {"$openiconfile", openiconfile},   {"$newiconfile", newiconfile},
    {"$openiconapp", openiconapp},       {"$closeiconfile", closeiconfile}, {"$getpagelist", getpagelist},
    {"$getpagearray", getpagearray},     {"$getpageinfo", getpageinfo},     {"$newpage", newpage},
    {"$deletepage", deletepage},         {"$renamepage", renamepage},       {"$findiconid", findiconid},
    {"$getimage", getimage<0>},          {"$getselection", getimage<1>},    {"$setimage", setimage},
    {"$bmpreload", bmpreload},           {"$resizepage", resizepage},       {"$zoomsize", zoomsize},
    {"$browsersize", browsersize},       {"$setpageinfo", setpageinfo},     {"$seticonid", seticonid},
    {"$seticondefault", seticondefault}, {"$seticonflags", seticonflags},   {"$dragdrop", dragdrop},
    {"$transfer", transfer},             {"$alphasupported", alphasupported}, {"$dragtosize", dragtosize},
    {"$browseroptions", browseroptions}, {"$textrender", textrender},       {"$convto24", convto24},
};

// The parameters of a call of the notation: read as values, written back
// into the variable or field they name.
class notationparms : public iconparms {
 public:
  notationparms(tqitemref* item, valpasstype& vp) : mItem(item), mVp(vp) {}
  int32_t count() override { return mItem->getparmcount(mVp); }
  bool get(int32_t n, fldval& value) override {
    return n <= count() && mItem->getparmval(static_cast<short>(n), mVp, value);
  }
  void put(int32_t n, fldval& value) override {
    fldfnxn ref;
    // Only a parameter that yields a reference can be written; for others the value is dropped
    // silently.
    if (n <= count() && mItem->getparmfnxn(static_cast<short>(n), mVp, ref)) dmcPutfval(ref, value);
  }
  tqappfile* library(int32_t n) override {
    fldval v;
    if (!get(n, v)) return nullptr;
    tqitemref* ref = v.getitemref(0, 1);
    tqiAppfile* app = tqiAppfile::itemof(ref);
    tqappfile* lib = app ? app->library() : nullptr;
    // The library found through the item reference is checked with isvalid before it is handed
    // out.
    return tqappfile::isvalid(lib) ? lib : nullptr;
  }

 private:
  tqitemref* mItem;
  valpasstype& mVp;
};

}  // namespace

void gSetIconReloader(iconreloader reload) { sReloader = reload; }

namespace {
// The modes item's operation 62 runs the methods.
const bool gInstalled = [] {
  // iconEditToolMethod has two overloads; the pointer's type picks the one taking an item.
  // gInstalled exists so that this runs during static initialisation.
  void (*const run)(tqitemref*, valpasstype&, fldval&) = iconEditToolMethod;
  gSetIconToolMethods(run);
  return true;
}();
}  // namespace

void gReloadIconPictures() {
  if (sReloader) sReloader();
}

void iconEditToolMethod(iconparms& parms, fldval& result) {
  fldval v;
  // Parameter 3 is the method's name, which is why the handlers' own parameters start at 4.
  if (!parms.get(3, v)) return;
  str255 name;
  v.getchar(name, 0);
  // Names must match exactly, case included; an unknown name leaves the result untouched.
  for (const method& m : kMethods)
    if (name.view() == std::string_view(m.name)) {
      m.run(call{parms, result});
      return;
    }
}

void iconEditToolMethod(tqitemref* item, valpasstype& vp, fldval& result) {
  if (!item) return;
  notationparms parms(item, vp);
  iconEditToolMethod(parms, result);
}
