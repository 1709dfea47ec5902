// The save devices (4, a file; 5, a value), the saved form of a job's
// pages, page list, fonts and page setups, and loading a saved job back.

#include "print/prisave.h"

#include <algorithm>
#include <memory>

#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/util/fldfnxn.h"
#include "core/util/encodings.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "fields/fieldstyles.h"
#include "library/appfile.h"
#include "library/fonttab.h"
#include "library/systable.h"
#include "platform/fonts.h"
#include "print/pagesetup.h"
#include "print/pickdest.h"
#include "print/prifonttab.h"
#include "print/pricurdest.h"
#include "print/prisetupdlg.h"
#include "print/pristore.h"
#include "print/pritextdev.h"

namespace {

// Columns of a page's object list.
enum : short {
  kObjRef = 1, kObjKind, kObjFlags, kObjPosKind, kObjSection, kObjPageH, kObjPageV, kObjLeft, kObjTop, kObjRight,
  kObjBottom, kObjValue, kObjHres, kObjVres, kObjFillPattern, kObjFillFore, kObjFillBack, kObjBorder,
  kObjFontRef, kObjFontSize, kObjTextColour, kObjTextStyle, kObjJust, kObjNumber,
  kObjColumns = kObjNumber,
};

// Columns of the page list; the job line reuses some of them (below).
enum : short {
  kPageFlags = 1, kPageHcount, kPageObjLine, kPageOffset, kPageLength, kPageTop, kPagePaper = 7,
  kPagePrintable = 11, kPageContent = 15, kPageHeader = 19, kPageFooter = 23, kPageSetupLine = 27,
  kPageColumns = kPageSetupLine,
};

// Columns of a page setup as a row (and of the job line).
enum : short {
  kSetupDrivers = 1, kSetupFlags, kSetupOrientation, kSetupPaper, kSetupLength, kSetupWidth, kSetupHscale,
  kSetupVscale, kSetupCopies, kSetupOutput = 19, kSetupFile, kSetupPrinter, kSetupColumns = kSetupPrinter,
};
// Columns of the job line beyond the page setup's.
enum : short { kJobFonts = 16, kJobSetups = 17, kJobFrame = 18 };

// Columns of a font of the font table.
enum : short { kFontFlags = 1, kFontKey, kFontName, kFontSize, kFontStyle, kFontJust, kFontColour, kFontColumns = 7 };

constexpr int32_t kAllSetupItems = 511;
constexpr int32_t kBorderColumns = 8;
constexpr uchar kFrameFlag = 0x80;  // the destination's frame-the-pages bit
constexpr int32_t kDefaultDiskFile = 418;

// A list of n columns; binary columns take any value as it is.
std::unique_ptr<lsttype> newlist(short columns, ffttype type) {
  std::vector<DMRcolumnDefn> defn(static_cast<size_t>(columns) + 1, DMRcolumnDefn{type, 0, 0, 0});
  defn.back() = DMRcolumnDefn{fftNone, 0, 0, 0};
  return std::unique_ptr<lsttype>(lsttype::create(defn.data()));
}

void putlong(lsttype& list, int32_t line, short col, int32_t value) {
  fldval v;
  v.setlong(value);
  list.putcval(line, col, v);
}

int32_t getlong(lsttype& list, int32_t line, short col) {
  fldval v;
  list.getcval(line, col, kInteger, 0, v);
  return v.isnull() ? 0 : v.getlong();
}

void putrect(lsttype& list, int32_t line, short col, const qprirect& r) {
  putlong(list, line, col, r.left);
  putlong(list, line, static_cast<short>(col + 1), r.top);
  putlong(list, line, static_cast<short>(col + 2), r.right);
  putlong(list, line, static_cast<short>(col + 3), r.bottom);
}

qprirect getrect(lsttype& list, int32_t line, short col) {
  return qprirect(getlong(list, line, col), getlong(list, line, static_cast<short>(col + 1)),
                  getlong(list, line, static_cast<short>(col + 2)), getlong(list, line, static_cast<short>(col + 3)));
}

// A list cell holding a list (taken over by the cell).
void putlistcell(lsttype& list, int32_t line, short col, std::unique_ptr<lsttype> cell, bool row) {
  fldval v;
  v.setlist(cell.release(), 1, row ? 1 : 0);
  list.putcval(line, col, v);
}

// A copy of the list a cell holds; null when it holds none.
std::unique_ptr<lsttype> getlistcell(lsttype& list, int32_t line, short col) {
  fldval v;
  list.getcval(line, col, 127, 0, v);
  if (v.gettype() != kList && v.gettype() != kRow) return nullptr;
  lsttype* held = v.getlist(0, 1, 0);
  if (held == nullptr) return nullptr;
  short err = 0;
  auto copy = std::make_unique<lsttype>(held, err);
  return err == 0 ? std::move(copy) : nullptr;
}

std::vector<uchar> stored(lsttype& list) {
  std::vector<uchar> out(static_cast<size_t>(list.getdisklen(0)));
  if (!out.empty()) list.todisk(out.data(), 0);
  return out;
}

// A list from stored bytes; null for bytes that are no list.
std::unique_ptr<lsttype> fromstored(const uchar* bytes, int32_t length) {
  if (length <= 0) return nullptr;
  short err = 0;
  auto list = std::make_unique<lsttype>(nullptr, bytes, length, err, 0, nullptr, kListTrustNone);
  return err == 0 ? std::move(list) : nullptr;
}

void putsetup(lsttype& list, int32_t line, const PRIpageSetup& s) {
  putlistcell(list, line, kSetupDrivers, newlist(2, kBinary), false);  // no printer drivers here
  putlong(list, line, kSetupFlags, kAllSetupItems);
  putlong(list, line, kSetupOrientation, s.orientation);
  putlong(list, line, kSetupPaper, s.paper);
  putlong(list, line, kSetupLength, s.height);
  putlong(list, line, kSetupWidth, s.width);
  putlong(list, line, kSetupHscale, s.scale);
  putlong(list, line, kSetupVscale, s.vscale);
  putlong(list, line, kSetupCopies, s.copies);
  putlong(list, line, kSetupOutput, s.output);
  fldval text;
  text.setchar(s.outputfile, 0);
  list.putcval(line, kSetupFile, text);
  text.setchar(s.printer, 0);
  list.putcval(line, kSetupPrinter, text);
}


// The page setup of a row: false when an item is out of its range.
bool getsetup(lsttype& list, int32_t line, PRIpageSetup& s) {
  s = PRIpageSetup();
  const int32_t paper = getlong(list, line, kSetupPaper);
  if (!PRIsetPageSetupItem(&s, kPageOrientation, getlong(list, line, kSetupOrientation)) ||
      !PRIsetPageSetupItem(&s, kPageWidth, getlong(list, line, kSetupWidth)) ||
      !PRIsetPageSetupItem(&s, kPageHeight, getlong(list, line, kSetupLength)))
    return false;
  // A paper the table does not list keeps its number and its size.
  if (paper != kPaperOther && !PRIsetPageSetupItem(&s, kPagePaper, paper)) {
    if (paper < 1 || paper > 255) return false;
    s.paper = paper;
  }
  if (!PRIsetPageSetupItem(&s, kPageScale, getlong(list, line, kSetupHscale)) ||
      !PRIsetPageSetupItem(&s, kPageCopies, getlong(list, line, kSetupCopies)) ||
      !PRIsetPageSetupItem(&s, kPageOutput, getlong(list, line, kSetupOutput)))
    return false;
  fldval text;
  list.getcval(line, kSetupFile, kCharacter, 0, text);
  if (!text.isnull()) text.getchar(s.outputfile, 0);
  list.getcval(line, kSetupPrinter, kCharacter, 0, text);
  if (!text.isnull()) text.getchar(s.printer, 0);
  return true;
}

// Columns of a font's platform forms in the stored table.
enum : short {
  kFormName = 1, kFormNumber, kFormSize, kFormStyle, kFormJust, kFormColour, kFormColumns = kFormColour,
};
// Columns of a font in the stored table; the older form held this
// platform's columns alone (kFontFlags to kFontColour).
enum : short { kDiskFlags = 1, kDiskKey, kDiskForms, kDiskColumns = kDiskForms };
// The report font table entries a font by number is looked for in.
constexpr int kPortableEntries = 15;

int32_t keykind(int32_t key) { return key / PRIfontTableClass::kKeyShift; }

std::string fontnameof(int16_t number) { return number == 0 ? std::string() : xFONTgetFontName(number); }

// Entry n (1-based) of a platform's report font table of the library;
// false when the library has no such table.
bool platformentry(tqappfile* lib, int platform, int32_t n, std::string& name) {
  const char* table = PRIfontTableClass::getFontTableName(platform);
  if (table == nullptr) return false;
  const str15 tablename(table, kCsetNative);
  std::vector<uchar> block;
  if (getsystable(lib, tablename, block) != 0) return false;
  GENfontTable fonts(lib, tablename);
  str255 entry;
  fonts.getEntry(static_cast<int>(n - 1), entry);
  name.assign(entry.view());
  return true;
}

// Font numbers are this run's alone: only a font known by its name keeps
// its number in the stored table, and a stored table's numbers are looked
// up again by name when it is read.
void dropnumber(PRIfontRow& row) {
  if (keykind(row.key) != PRIfontTableClass::kKeyName) row.flags &= ~PRIfontRow::kHasNumber;
}

// One row made portable by what the library knows (the steps for each key
// kind).
void makeportable(tqappfile* lib, PRIfontRow& row) {
  using T = PRIfontTableClass;
  if (keykind(row.key) == T::kKeyNumber) {
    const std::string name = row.own().name;
    const auto& numbers = lib->getfonttab(true).numbers;
    for (int i = 0; i < kPortableEntries && !name.empty(); ++i) {
      if (fontnameof(numbers[i]) != name) continue;
      row.key = T::kKeyTable * T::kKeyShift + i + 1;
      break;
    }
  }
  const int32_t number = row.key % T::kKeyShift;
  if (keykind(row.key) == T::kKeyTable) {
    for (int platform : {1, 2, 5}) platformentry(lib, platform, number, row.platforms[platform - 1].name);
  } else if (keykind(row.key) == T::kKeyStyle) {
    STYfieldstyles* styles = gSTYgetStyleTable(lib);
    const int32_t line = styles != nullptr ? styles->findstyleln(number) : 0;
    if (line != 0)
      for (int platform : {1, 2, 3, 5}) PRIstyleIntoPlatform(*styles, line, platform, row);
  }
}

bool putform(lsttype& forms, const PRIfontPlatform& f) {
  int32_t at = 0;
  if (forms.insline(at) != 0) return false;
  str255 name;
  name.set(f.name.c_str(), kCsetNative);
  fldval v;
  v.setchar(name, 0);
  forms.putcval(at, kFormName, v);
  putlong(forms, at, kFormNumber, f.number);
  putlong(forms, at, kFormSize, f.size);
  putlong(forms, at, kFormStyle, f.style);
  putlong(forms, at, kFormJust, f.just);
  putlong(forms, at, kFormColour, static_cast<int32_t>(f.colour));
  return true;
}

PRIfontPlatform getform(lsttype& forms, int32_t line, short namecol, short sizecol) {
  PRIfontPlatform f;
  fldval v;
  forms.getcval(line, namecol, kCharacter, 0, v);
  str255 name;
  if (!v.isnull()) v.getchar(name, 0);
  f.name.assign(name.view());
  f.size = static_cast<int16_t>(getlong(forms, line, sizecol));
  f.style = static_cast<uchar>(getlong(forms, line, static_cast<short>(sizecol + 1)));
  f.just = static_cast<uchar>(getlong(forms, line, static_cast<short>(sizecol + 2)));
  f.colour = static_cast<uint32_t>(getlong(forms, line, static_cast<short>(sizecol + 3)));
  return f;
}

}  // namespace

const char* PRIfontTableClass::getFontTableName(int platform) {
  constexpr const char* kTables[PRIfontRow::kPlatforms] = {"#WIRFONTS", "#MARFONTS", nullptr, "#MXRFONTS",
                                                           "#O2RFONTS"};
  return platform >= 1 && platform <= PRIfontRow::kPlatforms ? kTables[platform - 1] : nullptr;
}

std::unique_ptr<lsttype> PRIfontTableClass::toDisk() const {
  std::vector<PRIfontRow> rows;
  if (mJob != nullptr) rows = mJob->fonts;
  tqappfile* lib = mJob != nullptr ? mJob->library : nullptr;
  for (PRIfontRow& row : rows) dropnumber(row);
  if (lib != nullptr && !(mJob->state & PRIjobStruct::kLoaded))
    for (size_t r = rows.size(); r-- > 0;) makeportable(lib, rows[r]);
  auto list = newlist(kDiskColumns, kBinary);
  if (!list) return nullptr;
  for (const PRIfontRow& row : rows) {
    int32_t at = 0;
    auto forms = newlist(kFormColumns, kBinary);
    if (!forms || list->insline(at) != 0) return nullptr;
    putlong(*list, at, kDiskFlags, row.flags);
    putlong(*list, at, kDiskKey, row.key);
    for (const PRIfontPlatform& f : row.platforms)
      if (!putform(*forms, f)) return nullptr;
    putlistcell(*list, at, kDiskForms, std::move(forms), false);
  }
  return list;
}

bool PRIfontTableClass::fromDisk(lsttype& list, std::vector<PRIfontRow>& rows) {
  rows.clear();
  const bool older = list.colcnt() >= kFontColumns;
  if (!older && list.colcnt() != kDiskColumns) return false;
  for (int32_t line = 1; line <= list.linecnt(); ++line) {
    PRIfontRow row;
    row.flags = getlong(list, line, kDiskFlags);
    row.key = getlong(list, line, kDiskKey);
    if (older) {
      row.own() = getform(list, line, kFontName, kFontSize);
    } else if (auto forms = getlistcell(list, line, kDiskForms)) {
      for (int32_t p = 1; p <= std::min<int32_t>(forms->linecnt(), PRIfontRow::kPlatforms); ++p) {
        PRIfontPlatform& f = row.platforms[static_cast<size_t>(p - 1)];
        f = getform(*forms, p, kFormName, kFormSize);
        f.number = static_cast<int16_t>(getlong(*forms, p, kFormNumber));
      }
    }
    row.flags &= ~PRIfontRow::kHasNumber;
    rows.push_back(std::move(row));
  }
  return true;
}

namespace {

// Text, page count and external objects carry their font columns.
bool hasfont(int32_t kind) { return kind == kPriText || kind == kPriPageCount || kind == kPriExternal; }

uint32_t putobject(lsttype& list, const PRIobjectRow& row) {
  int32_t at = 0;
  if (list.insline(at) != 0) return kPriErrMemory;
  const PRIobjectStruct& o = row.rec;
  putlong(list, at, kObjRef, static_cast<int32_t>(o.ref));
  putlong(list, at, kObjKind, o.kind);
  putlong(list, at, kObjFlags, static_cast<int32_t>(PRIpackObjectFlags(o)));
  putlong(list, at, kObjPosKind, o.pos.kind);
  putlong(list, at, kObjSection, o.pos.section);
  putlong(list, at, kObjPageH, o.pos.page.h);
  putlong(list, at, kObjPageV, o.pos.page.v);
  putrect(list, at, kObjLeft, o.pos.rect);
  if (row.hasvalue) {
    fldval v;
    v = row.value;
    v.makemine1();
    list.putcval(at, kObjValue, v);
  }
  putlong(list, at, kObjHres, o.hres);
  putlong(list, at, kObjVres, o.vres);
  putlong(list, at, kObjFillPattern, o.fillpattern);
  putlong(list, at, kObjFillFore, static_cast<int32_t>(o.fillfore));
  putlong(list, at, kObjFillBack, static_cast<int32_t>(o.fillback));
  auto border = newlist(kBorderColumns, kInteger);
  if (!border) return kPriErrMemory;
  border->setrow(1);
  const PRIborder& b = o.border;
  const int32_t cells[kBorderColumns] = {b.style,  b.units ? -b.penwidth : b.penwidth,
                                         b.penpattern, static_cast<int32_t>(b.pencolour),
                                         b.inset1, b.inset2, b.inset3, static_cast<int32_t>(b.insetcolour)};
  for (short c = 1; c <= kBorderColumns; ++c) putlong(*border, 1, c, cells[c - 1]);
  putlistcell(list, at, kObjBorder, std::move(border), true);
  if (hasfont(o.kind)) {
    putlong(list, at, kObjFontRef, o.style);
    putlong(list, at, kObjFontSize, o.spec.font.size);
    putlong(list, at, kObjTextColour, static_cast<int32_t>(o.spec.colour));
    putlong(list, at, kObjTextStyle, o.spec.style);
    putlong(list, at, kObjJust, o.spec.just);
  } else {
    putlong(list, at, kObjFontRef, 0);
  }
  putlong(list, at, kObjNumber, o.number);
  return 0;
}

PRIobjectRow getobject(lsttype& list, int32_t line) {
  PRIobjectRow row;
  PRIobjectStruct& o = row.rec;
  o.ref = static_cast<uint32_t>(getlong(list, line, kObjRef));
  o.kind = getlong(list, line, kObjKind);
  PRIunpackObjectFlags(static_cast<uint32_t>(getlong(list, line, kObjFlags)), o);
  const int32_t kind = getlong(list, line, kObjPosKind);
  o.pos.kind = kind >= kPosJob && kind <= kPosSection ? static_cast<ePRIpos>(kind) : kPosJob;
  o.pos.section = getlong(list, line, kObjSection);
  o.pos.page.h = static_cast<int16_t>(getlong(list, line, kObjPageH));
  o.pos.page.v = static_cast<int16_t>(getlong(list, line, kObjPageV));
  o.pos.rect = getrect(list, line, kObjLeft);
  fldval v;
  list.getcval(line, kObjValue, 127, 0, v);
  // A cell never given a value reads as an empty binary: the object (a
  // shape, a border) had none, and saved again it still has none.
  if (!v.isnull() && v.gettype() != fftNone && !(v.gettype() == kBinary && v.isempty())) {
    row.value = v;
    row.value.makemine1();
    row.hasvalue = true;
  }
  o.hres = getlong(list, line, kObjHres);
  o.vres = getlong(list, line, kObjVres);
  o.fillpattern = static_cast<uint16_t>(getlong(list, line, kObjFillPattern));
  o.fillfore = static_cast<uint32_t>(getlong(list, line, kObjFillFore));
  o.fillback = static_cast<uint32_t>(getlong(list, line, kObjFillBack));
  if (std::unique_ptr<lsttype> border = getlistcell(list, line, kObjBorder)) {
    PRIborder& b = o.border;
    b.style = static_cast<int16_t>(getlong(*border, 1, 1));
    const int32_t pen = getlong(*border, 1, 2);
    b.units = pen < 0 ? 1 : 0;
    b.penwidth = pen < 0 ? -pen : pen;
    b.penpattern = static_cast<uint16_t>(getlong(*border, 1, 3));
    b.pencolour = static_cast<uint32_t>(getlong(*border, 1, 4));
    b.inset1 = getlong(*border, 1, 5);
    b.inset2 = getlong(*border, 1, 6);
    b.inset3 = getlong(*border, 1, 7);
    b.insetcolour = static_cast<uint32_t>(getlong(*border, 1, 8));
  }
  if (hasfont(o.kind)) {
    o.style = static_cast<int16_t>(getlong(list, line, kObjFontRef));
    o.spec.font.size = static_cast<int16_t>(getlong(list, line, kObjFontSize));
    o.spec.colour = static_cast<uint32_t>(getlong(list, line, kObjTextColour));
    o.spec.style = static_cast<uchar>(getlong(list, line, kObjTextStyle));
    o.spec.just = static_cast<uchar>(getlong(list, line, kObjJust));
  }
  o.number = getlong(list, line, kObjNumber);
  return row;
}

void putpage(lsttype& list, int32_t line, const PRIpageRow& p, int32_t offset, int32_t length) {
  putlong(list, line, kPageFlags, p.flags);
  putlong(list, line, kPageHcount, p.hcount);
  putlong(list, line, kPageObjLine, 0);
  putlong(list, line, kPageOffset, offset);
  putlong(list, line, kPageLength, length);
  putlong(list, line, kPageTop, p.top);
  putrect(list, line, kPagePaper, p.paper);
  putrect(list, line, kPagePrintable, p.printable);
  putrect(list, line, kPageContent, p.content);
  putrect(list, line, kPageHeader, p.header);
  putrect(list, line, kPageFooter, p.footer);
  putlong(list, line, kPageSetupLine, p.setupline);
}

PRIpageRow getpage(lsttype& list, int32_t line, int32_t& offset, int32_t& length) {
  PRIpageRow p;
  p.flags = static_cast<uchar>(getlong(list, line, kPageFlags));
  p.hcount = std::clamp(getlong(list, line, kPageHcount), 0, 7);
  offset = getlong(list, line, kPageOffset);
  length = getlong(list, line, kPageLength);
  p.top = getlong(list, line, kPageTop);
  p.paper = getrect(list, line, kPagePaper);
  p.printable = getrect(list, line, kPagePrintable);
  p.content = getrect(list, line, kPageContent);
  p.header = getrect(list, line, kPageHeader);
  p.footer = getrect(list, line, kPageFooter);
  p.setupline = getlong(list, line, kPageSetupLine);
  return p;
}

void be32(uchar* at, uint32_t v) {
  at[0] = static_cast<uchar>(v >> 24);
  at[1] = static_cast<uchar>(v >> 16);
  at[2] = static_cast<uchar>(v >> 8);
  at[3] = static_cast<uchar>(v);
}

uint32_t readbe32(const uchar* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | at[3];
}

// The saved bytes into the target: a target that refers to a field or
// variable stores into it, one that refers to anything else is refused
// (7) rather than left as it was without a word; any other target takes
// the value itself.
uint32_t store(fldval& target, fldval& saved) {
  if (target.gettype() != kItemref) {
    target = saved;
    target.makemine1();
    return 0;
  }
  tqitemref* item = target.getitemref(0, 1);
  locptype at;
  int32_t fn = 0;
  int16_t xn = 0;
  if (item == nullptr || !item->issimplefnxn(0, 1, 0, at, fn, xn)) return kPriErrNoValue;
  fldfnxn ref;
  ref.set(at, fn, xn);
  return dmcPutfval(ref, saved) == 0 ? 0 : kPriErrNoValue;
}

}  // namespace

// ---------------------------------------------------------------- the common part

uint32_t PRIoutputSave::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutput::open(job, dest)) return err;
  mPages.clear();
  mBuf.clear();
  return 0;
}

uint32_t PRIoutputSave::close() {
  mPages.clear();
  mBuf.clear();
  mBuf.shrink_to_fit();
  return PRIoutput::close();
}

void PRIoutputSave::setPagePosAndLen(int32_t page, int32_t offset, int32_t length) {
  if (page < 1 || page > static_cast<int32_t>(mPages.size())) return;
  savedpage& p = mPages[static_cast<size_t>(page - 1)];
  p.offset = offset;
  p.length = length;
}

uint32_t PRIoutputSave::savePage(int32_t page) {
  const PRIpageRow* row = iPRIpage(mJob, page);
  if (row == nullptr) return kPriErrNoPage;
  if (static_cast<int32_t>(mPages.size()) < page) mPages.resize(static_cast<size_t>(page));
  // The row of every page saved, whatever order the pages come in (a
  // descending page range sends the last one first).
  savedpage& saved = mPages[static_cast<size_t>(page - 1)];
  saved.row = *row;
  saved.row.objects.clear();
  saved.row.inmemory = false;
  // Bitmaps, pixel maps and external objects would be drawn into
  // pictures here; nothing on this platform draws them yet, so they are
  // kept as they are.
  static const std::vector<PRIobjectRow> kNone;
  const std::vector<PRIobjectRow>* objects = iPRIgetObjectsList(mJob, page);
  if (objects == nullptr && row->buflength > 0) return kPriErrBufferRead;
  return PRIflattenObjects(objects != nullptr ? *objects : kNone, mBuf);
}

uint32_t PRIflattenObjects(const std::vector<PRIobjectRow>& objects, std::vector<uchar>& bytes) {
  auto list = newlist(kObjColumns, kBinary);
  if (!list) return kPriErrMemory;
  for (const PRIobjectRow& o : objects)
    if (const uint32_t err = putobject(*list, o)) return err;
  bytes = stored(*list);
  return 0;
}

uint32_t PRIunflattenObjects(const uchar* bytes, int32_t length, std::vector<PRIobjectRow>& objects) {
  objects.clear();
  std::unique_ptr<lsttype> list = fromstored(bytes, length);
  if (!list) return kPriErrBufferRead;
  for (int32_t o = 1; o <= list->linecnt(); ++o) objects.push_back(getobject(*list, o));
  return 0;
}

uint32_t PRIoutputSave::addPage(const qpripage* page) {
  if (page->h != 1) return 0;
  if (const uint32_t err = savePage(page->v)) return err;
  const int32_t at = savedLength();
  if (const uint32_t err = writeAt(at, mBuf.data(), static_cast<int32_t>(mBuf.size()))) return err;
  setPagePosAndLen(page->v, at, static_cast<int32_t>(mBuf.size()));
  return 0;
}

uint32_t PRIoutputSave::writeEnd() {
  auto pages = newlist(kPageColumns, kBinary);
  if (!pages) return kPriErrMemory;
  for (const savedpage& p : mPages) {
    int32_t at = 0;
    if (pages->insline(at) != 0) return kPriErrMemory;
    putpage(*pages, at, p.row, p.offset, p.length);
  }
  // The job line.
  int32_t at = 0;
  if (pages->insline(at) != 0) return kPriErrMemory;
  for (short c = 1; c <= kPageColumns; ++c) {
    fldval empty;
    empty.setnull(kInteger, 0);
    pages->putcval(at, c, empty);
  }
  putsetup(*pages, at, mJob->setups.empty() ? PRIpageSetup() : mJob->setups.front());
  auto fonts = PRIfontTableClass(mJob).toDisk();
  auto setups = newlist(kSetupColumns, kBinary);
  if (!fonts || !setups) return kPriErrMemory;
  for (const PRIpageSetup& s : mJob->setups) {
    int32_t line = 0;
    if (setups->insline(line) != 0) return kPriErrMemory;
    putsetup(*setups, line, s);
  }
  putlistcell(*pages, at, kJobFonts, std::move(fonts), false);
  putlistcell(*pages, at, kJobSetups, std::move(setups), false);
  putlong(*pages, at, kJobFrame, (mDest != nullptr && (mDest->mFlags & kFrameFlag)) ? 1 : 0);
  mBuf = stored(*pages);
  const int32_t offset = savedLength();
  if (const uint32_t err = writeAt(offset, mBuf.data(), static_cast<int32_t>(mBuf.size()))) return err;
  uchar header[8];
  be32(header, kPriSavedTag);
  be32(header + 4, static_cast<uint32_t>(offset));
  return writeAt(0, header, 8);
}

// ---------------------------------------------------------------- the disk file

PRIoutputSaveFile::PRIoutputSaveFile() {
  mDevice = kDevDisk;
  mFlags |= kPaged | kAvailable;
  mPaneRid = 97;
}

PRIoutputSaveFile::~PRIoutputSaveFile() {
  if (!(mFlags & kClosed)) PRIoutputSaveFile::close();
  dropFile(false);
}

uint32_t PRIoutputSaveFile::placeOf(const std::string& path, std::string& place) {
  place.clear();
  // Only a plain file is replaced, and only one the program may write: a
  // folder, a pipe or a device at the path (1223) or a file it may not
  // write is refused before anything is made. Opening it tells, without
  // waiting on a pipe or opening a device.
  qfile probe;
  const int16_t there = probe.openresolved(path, 0, 0);
  probe.close();
  if (there != 0 && there != kErrFileNotFound) return iPRIsetZemraError(there);
  // Through a link, the file it names is replaced and the link kept.
  if (const int16_t err = qfile::replacetarget(path, place)) return iPRIsetZemraError(err);
  return iPRIsetZemraError(qfile::cancreatebeside(place));
}

uint32_t PRIoutputSaveFile::dropFile(bool keep) {
  int16_t err = 0;
  if (mSaveFile != nullptr && mOwnsFile) {
    err = mSaveFile->close();
    delete mSaveFile;
    if (!mTemp.empty()) {
      // A file half written is no saved job: the old one stays.
      if (keep && err == 0) err = qfile::renamepath(mTemp, mPlace);
      if (!keep || err != 0) qfile::deleetpath(mTemp);
    }
  }
  mSaveFile = nullptr;
  mOwnsFile = false;
  mTemp.clear();
  return iPRIsetZemraError(err);
}

uint32_t PRIoutputSaveFile::setFile(qfile* file, bool owns) {
  mSaveFile = file;
  mOwnsFile = owns;
  const uchar zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  return writeAt(0, zeros, 8);
}

uint32_t PRIoutputSaveFile::writeAt(int32_t pos, const uchar* data, int32_t length) {
  if (mSaveFile == nullptr) return kPriErrMemory;
  return iPRIsetZemraError(mSaveFile->write(data, pos, length));
}

int32_t PRIoutputSaveFile::savedLength() const { return mSaveFile != nullptr ? mSaveFile->getlength() : 0; }

uint32_t PRIoutputSaveFile::validateParms(PRIdestParmStruct* dest) {
  if (dest->mDiskFile.empty() && !xPRIbrowseOutput(dest, nullptr, nullptr)) return kPriErrCancel;
  // A file that cannot be written is refused before the job starts, not
  // found out when its first page goes out.
  std::string place;
  if (const uint32_t err = placeOf(PRIospath(dest->mDiskFile.view()), place)) return err;
  return PRIoutput::validateParms(dest);
}

uint32_t PRIoutputSaveFile::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutputSave::open(job, dest)) return err;
  // The job is written to a new file beside the one it replaces and
  // renamed over it at close: until then the path keeps the old file whole.
  uint32_t err = placeOf(PRIospath(dest->mDiskFile.view()), mPlace);
  if (err == 0) {
    auto* file = new qfile;
    err = iPRIsetZemraError(file->createbeside(mPlace, mTemp));
    if (err == 0) {
      err = setFile(file, true);
    } else {
      delete file;
    }
  }
  if (err != 0) {
    dropFile(false);
    PRIoutputSave::close();
  }
  return err;
}

uint32_t PRIoutputSaveFile::close() {
  if (mFlags & kClosed) return kPriErrDeviceBusy;
  uint32_t err = mSaveFile != nullptr ? writeEnd() : 0;
  if (err == 0 && mSaveFile != nullptr && mOwnsFile) err = iPRIsetZemraError(mSaveFile->flush(0));
  const uint32_t dropped = dropFile(err == 0);
  if (err == 0) err = dropped;
  const uint32_t closed = PRIoutputSave::close();
  return err != 0 ? err : closed;
}

// ---------------------------------------------------------------- the value

PRIoutputSaveMemory::PRIoutputSaveMemory() {
  mDevice = kDevMemory;
  mFlags |= kPaged;
}

uint32_t PRIoutputSaveMemory::validateParms(PRIdestParmStruct* dest) {
  if (dest->mTarget == nullptr) return kPriErrNotSavedJob;
  return PRIoutput::validateParms(dest);
}

uint32_t PRIoutputSaveMemory::writeAt(int32_t pos, const uchar* data, int32_t length) {
  if (pos < 0 || length < 0) return kPriErrMemory;
  const size_t end = static_cast<size_t>(pos) + static_cast<size_t>(length);
  if (mData.size() < end) mData.resize(end);
  std::copy(data, data + length, mData.begin() + pos);
  return 0;
}

uint32_t PRIoutputSaveMemory::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutputSave::open(job, dest)) return err;
  mData.clear();
  const uchar zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  return writeAt(0, zeros, 8);
}

uint32_t PRIoutputSaveMemory::close() {
  if (mFlags & kClosed) return kPriErrDeviceBusy;
  uint32_t err = writeEnd();
  fldval* target = mDest != nullptr ? mDest->mTarget : nullptr;
  if (err == 0 && target == nullptr) err = kPriErrNotSavedJob;
  if (err == 0) {
    fldval saved;
    saved.setbinary(kBinary, mData.data(), static_cast<int32_t>(mData.size()), 0);
    err = store(*target, saved);
  }
  mData.clear();
  mData.shrink_to_fit();
  const uint32_t closed = PRIoutputSave::close();
  return err != 0 ? err : closed;
}

// ---------------------------------------------------------------- loading

uint32_t iPRIloadJob(PRIparmStruct* parms, std::unique_ptr<qfile> file) {
  parms->job = nullptr;
  if (parms->dest == nullptr) return kErrNoDevice;
  const int32_t length = file ? file->getlength() : 0;
  if (length < 8) return kPriErrNotSavedJob;
  uchar head[8];
  if (const int16_t err = file->read(head, 0, 8)) return iPRIsetZemraError(err);
  const uint32_t tag = readbe32(head);
  if (tag != kPriSavedTag && tag != kPriSavedTagOld) return kPriErrNotSavedJob;
  // Every offset and length comes from outside: none is used unchecked.
  const auto offset = static_cast<int32_t>(readbe32(head + 4));
  if (offset < 8 || offset >= length) return kPriErrNotSavedJob;
  std::vector<uchar> tail(static_cast<size_t>(length - offset));
  if (const int16_t err = file->read(tail.data(), offset, length - offset)) return iPRIsetZemraError(err);
  std::unique_ptr<lsttype> pages = fromstored(tail.data(), length - offset);
  if (!pages || pages->linecnt() < 1 || pages->colcnt() < kPageColumns) return kPriErrNotSavedJob;
  const int32_t jobline = pages->linecnt();
  PRIpageSetup setup;
  if (!getsetup(*pages, jobline, setup)) return kPriErrNotSavedJob;
  std::unique_ptr<lsttype> fonts = getlistcell(*pages, jobline, kJobFonts);
  std::unique_ptr<lsttype> setups = getlistcell(*pages, jobline, kJobSetups);
  if (!fonts || !setups) return kPriErrMemory;
  std::vector<PRIfontRow> fontrows;
  if (!PRIfontTableClass::fromDisk(*fonts, fontrows)) return kPriErrNotSavedJob;
  if (getlong(*pages, jobline, kJobFrame) != 0)
    parms->dest->mFlags |= kFrameFlag;
  else
    parms->dest->mFlags &= static_cast<uchar>(~kFrameFlag);

  // The pages stay in the file, which is the job's page buffer: each is
  // read when a device asks for it.
  std::vector<PRIpageRow> rows;
  for (int32_t line = 1; line < jobline; ++line) {
    int32_t at = 0, len = 0;
    PRIpageRow row = getpage(*pages, line, at, len);
    if (len < 0 || at < 0 || (len > 0 && (at < 8 || at > offset - len))) return kPriErrBufferRead;
    row.bufoffset = at;
    row.buflength = len;
    row.storedsize = len;
    row.inmemory = len == 0;
    rows.push_back(std::move(row));
  }
  std::vector<PRIpageSetup> pagesetups;
  for (int32_t line = 1; line <= setups->linecnt(); ++line) {
    PRIpageSetup s;
    if (!getsetup(*setups, line, s)) return kPriErrNotSavedJob;
    pagesetups.push_back(s);
  }
  if (pagesetups.empty()) pagesetups.push_back(setup);
  for (PRIpageRow& row : rows)
    row.setupline = std::clamp(row.setupline, 1, static_cast<int32_t>(pagesetups.size()));

  PRIpageSetup* given = parms->dest->mPageSetup;
  parms->dest->mPageSetup = &setup;
  const uint32_t err = iPRIstartJob(parms, true);
  parms->dest->mPageSetup = given;
  if (err != 0) {
    parms->job = nullptr;
    return err;
  }
  PRIjobStruct* job = parms->job;
  job->pages = std::move(rows);
  job->fonts = std::move(fontrows);
  job->setups = std::move(pagesetups);
  job->buffer = std::move(file);
  job->bufferend = length;
  job->state |= PRIjobStruct::kEnded;
  const uint32_t result = PRIredirectJob(job, job->dest.get());
  // Nothing keeps the pages: the job is done.
  if (PRIisLiveJob(job) && !(job->state & PRIjobStruct::kKeptAlive)) iPRIendJob(job, true);
  if (!PRIisLiveJob(job)) parms->job = nullptr;
  return result;
}

uint32_t iPRIloadJob(PRIparmStruct* parms, const uchar* data, int32_t length) {
  parms->job = nullptr;
  if (parms->dest == nullptr) return kErrNoDevice;
  if (data == nullptr || length < 8) return kPriErrNotSavedJob;
  // The bytes go to a temporary file of the job's, its page buffer.
  auto file = std::make_unique<qfile>();
  if (const int16_t err = file->createtemp(kPriBufferSuffix)) return iPRIsetZemraError(err);
  if (const int16_t err = file->write(data, 0, length)) return iPRIsetZemraError(err);
  return iPRIloadJob(parms, std::move(file));
}

uint32_t PRIloadJob(PRIparmStruct* parms, const std::string& path) {
  parms->job = nullptr;
  // Opened to read only: the user's file is the job's page buffer and is
  // never written.
  auto file = std::make_unique<qfile>();
  if (const int16_t err = file->openpath(path, 1)) return iPRIsetZemraError(err);
  return iPRIloadJob(parms, std::move(file));
}

uint32_t PRIloadJob(PRIparmStruct* parms, fldval& saved) {
  parms->job = nullptr;
  if (saved.gettype() != kBinary) return kPriErrNotSavedJob;
  uchar* bytes = nullptr;
  int32_t length = 0;
  hptrlock lock;
  saved.getbinary(bytes, length, lock);
  return iPRIloadJob(parms, bytes, length);
}

bool gPriDoPrintDiskReport() {
  PRIopen();
  // The file dialog starts from the file a disk destination names, else
  // the default saved job file.
  str255 file;
  file.set(gPriCurDest().mDiskFile);
  if (file.empty()) rstr(kDefaultDiskFile, file);
  uint32_t err = 0;
  bool printed = false;
  if (xPRIopenGetFileDialog(&file) && gPriDoSelDest()) {
    PRIdestParmStruct dest = gPriCurDest();
    PRIparmStruct parms;
    parms.dest = &dest;
    err = PRIloadJob(&parms, PRIospath(file.view()));
    printed = err == 0;
  }
  PRIclose();
  return gPriDoError(err) == 0 && printed;
}
