// System table blocks: records, their data, the pointer table and variable
// definitions moving inside one block; blocks of system table classes kept
// in a library; and a library's colour table and colour map.

#include <cstring>
#include <functional>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/util/palette.h"
#include "core/value/fldval.h"
#include "engine/debugger.h"
#include "engine/notation/compsvc.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/colortables.h"
#include "library/dformtab.h"
#include "library/fonttab.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"
#include "platform/gdicolor.h"

namespace libtest {
namespace {

constexpr int32_t kRec = 8;  // 4 bytes of record, 4 of data offset

struct block {
  handle h;
  fmtptr view;
  block(uint16_t headerlen = 30) { EXPECT_EQ(view.newfmt(h, 3, 7, headerlen, kRec), 0); }
  ~block() { h.alloc(0); }
  std::vector<uchar> record(int32_t n) {
    std::vector<uchar> out(kRec);
    fmtpos pos;
    view.getfld(pos, n, out.data());
    return pos.empty() ? std::vector<uchar>() : out;
  }
  std::string data(int32_t n) {
    fmtpos pos;
    view.getdata(pos, n, 0);
    if (pos.empty()) return "-";
    return std::string(reinterpret_cast<const char*>(pos.ptr()) + 1, pos.ptr()[0]);
  }
  void setdata(int32_t n, const std::string& text) {
    std::vector<uchar> b{static_cast<uchar>(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    short err = 0;
    fmtpos pos;
    view.setdata(pos, n, text.empty() ? nullptr : b.data(), text.empty() ? 0 : static_cast<int32_t>(b.size()), 0, 0,
                 err);
    EXPECT_EQ(err, 0);
  }
  uint32_t dataoffset(int32_t n) {
    const std::vector<uchar> r = record(n);
    uint32_t v = 0;
    std::memcpy(&v, r.data() + kRec - 4, 4);
    return v;
  }
};

TEST(SysTableBlock, NewBlock) {
  block b;
  EXPECT_EQ(b.h.size(), 230);
  EXPECT_EQ(b.h.used(), 30);
  EXPECT_EQ(b.view.getlength(), 32);  // H + T (1) + V (1)
  EXPECT_EQ(b.view.kind(), 3);
  EXPECT_EQ(b.view.second(), 7);
  EXPECT_EQ(b.view.reccount(), 0);
  fmtpos pos;
  b.view.getseqn(pos, 0);
  EXPECT_TRUE(pos.empty());
}

TEST(SysTableBlock, RecordsAndTheirData) {
  block b;
  short err = 0;
  fmtpos pos;
  const uchar five[kRec] = {5, 5, 5, 5, 9, 9, 9, 9};
  b.view.setfld(pos, 5, five, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(b.view.reccount(), 5);
  for (int n = 1; n <= 4; n++) EXPECT_EQ(b.record(n), std::vector<uchar>(kRec, 0)) << n;
  EXPECT_EQ(b.record(5), (std::vector<uchar>{5, 5, 5, 5, 0, 0, 0, 0}));  // the data offset is kept
  EXPECT_TRUE(b.record(6).empty());

  b.setdata(1, "one");
  b.setdata(2, "two");
  b.setdata(3, "three");
  EXPECT_EQ(b.dataoffset(1), 1u);  // data offsets start at 1
  const uint32_t first = b.dataoffset(1), third = b.dataoffset(3);
  b.setdata(2, "two and ten");  // grows by 8
  EXPECT_EQ(b.dataoffset(1), first);
  EXPECT_EQ(b.dataoffset(3), third + 8);
  EXPECT_EQ(b.data(1), "one");
  EXPECT_EQ(b.data(2), "two and ten");
  EXPECT_EQ(b.data(3), "three");
  EXPECT_EQ(b.data(4), "-");

  b.setdata(2, "");  // removed: later data moves down
  EXPECT_EQ(b.data(2), "-");
  EXPECT_EQ(b.dataoffset(3), third - 4);
  EXPECT_EQ(b.data(3), "three");

  const uchar ins[kRec] = {1, 2, 3, 4, 7, 7, 7, 7};
  b.view.insfld(pos, 1, ins, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(b.record(1), (std::vector<uchar>{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(b.data(2), "one");
  EXPECT_EQ(b.data(4), "three");

  b.view.delfld(2, err);  // record "one" and its data
  ASSERT_EQ(err, 0);
  EXPECT_EQ(b.view.reccount(), 5);
  EXPECT_EQ(b.data(3), "three");
  EXPECT_EQ(b.dataoffset(3), 1u);  // "three" is the only data left
  b.view.delfld(99, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(b.view.getlength(), 30 + 5 * kRec + 1 + 1 + 6);
}

TEST(SysTableBlock, DefinitionsMoveMethodPointers) {
  block b;
  short err = 0;
  fmtpos pos;
  // A pointer table of two entries and 10 bytes of method lines.
  ASSERT_GE(b.view.aprocah(fmtptr::kPointers, 0, 8), 0);
  const uchar lines[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  b.view.setsqdata(pos, 1, lines, 10, 0, err);
  ASSERT_EQ(err, 0);
  b.view.getsqarr(pos);
  const uint32_t entries[2] = {1, 0};
  std::memcpy(pos.ptr(), entries, 8);
  b.view.getseqn(pos, 0);
  ASSERT_FALSE(pos.empty());
  EXPECT_EQ(pos.ptr()[0], 1);
  b.view.getseqn(pos, 1);  // entry 0: none
  EXPECT_TRUE(pos.empty());
  b.view.getseqn(pos, 2);  // not below P / 4
  EXPECT_TRUE(pos.empty());

  int32_t length = -1;
  b.view.getfmtvar(pos, length);
  EXPECT_EQ(length, 0);
  const uchar defs[6] = {'d', 'e', 'f', 's', '!', '?'};
  b.view.setfmtvar(defs, 6, err);
  ASSERT_EQ(err, 0);
  b.view.getfmtvar(pos, length);
  ASSERT_EQ(length, 6);
  EXPECT_EQ(std::memcmp(pos.ptr(), defs, 6), 0);
  b.view.getseqn(pos, 0);  // the lines moved with the definitions
  ASSERT_FALSE(pos.empty());
  EXPECT_EQ(std::memcmp(pos.ptr(), lines, 10), 0);

  b.view.setfmtvar(defs, 2, err);  // shorter definitions
  ASSERT_EQ(err, 0);
  b.view.getseqn(pos, 0);
  EXPECT_EQ(std::memcmp(pos.ptr(), lines, 10), 0);
}

TEST(SysTableBlock, OutOfRangeChanges) {
  block b;
  EXPECT_EQ(b.view.aprocah(fmtptr::kRecords, 500, 4), -kErrSysTableDamaged);
  EXPECT_EQ(b.view.aprocah(fmtptr::kRecordData, 0, -5), -kErrSysTableDamaged);
  short err = 0;
  fmtpos pos;
  b.view.setdata(pos, 3, nullptr, 4, 0, 0, err);  // no record 3
  EXPECT_EQ(err, kErrSysTableDamaged);
  // Header lengths that run past the handle are caught before use.
  handle h;
  h.calloc(40);
  h.setused(40);
  uint16_t hl = 24;
  std::memcpy(h.data() + 6, &hl, 2);
  uint32_t r = 1000;
  std::memcpy(h.data() + 8, &r, 4);
  otablefmt view(h, nullptr, 3, kRec, 0, 24, err);
  EXPECT_EQ(err, kErrSysTableDamaged);
  h.alloc(0);
}

class SysTables : public libenginefx {
 protected:
  int32_t table(tqappfileStd* lib, const char* name, fmtty type = kFmtSystemTable) {
    int32_t n = 0;
    EXPECT_EQ(classdir(lib).insert(str255(name, kCsetNative), type, n), 0);
    return n;
  }
};

TEST_F(SysTables, BlockSavedInItsClass) {
  auto lib = make("tables.lbs");
  const int32_t n = table(lib.get(), "#TEST");
  {
    short err = 0;
    otablefmt t(fmtref{lib.get(), n}, 3, kRec, err);
    ASSERT_EQ(err, 0);  // no block yet: a new one
    fmtpos pos;
    const uchar rec[kRec] = {4, 3, 2, 1};
    t.setfld(pos, 2, rec, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(t.save(1), 0);
  }
  lib.reset();
  auto again = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*again, "tables.lbs"), 0);
  short err = 0;
  otablefmt t(fmtref{again.get(), n}, 3, kRec, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(t.reccount(), 2);
  std::vector<uchar> rec(kRec);
  fmtpos pos;
  t.getfld(pos, 2, rec.data());
  EXPECT_EQ(rec, (std::vector<uchar>{4, 3, 2, 1, 0, 0, 0, 0}));
}

TEST_F(SysTables, ColourMapDefaultsSavesAndLoads) {
  auto lib = make("colours.lbs");
  // No #COLORMAP: the default map from the colour table.
  lib->setcoltab(0, 0x0000FF);  // red
  for (int i = 1; i < 16; i++) lib->setcoltab(i, 0xFFFFFF);
  EXPECT_FALSE(loadcolormap(lib.get()));
  const colormap& map = lib->getcolormap();
  EXPECT_EQ(ngetcolval(lib.get(), 0), colormap::kNoColour);       // colour numbers start at 1
  EXPECT_EQ(currentpalette().getcolor(map.entry(1)), 0x0000FF);    // entry 1: the nearest to red
  EXPECT_EQ(map.entry(17), 0);                                     // entries 17-272: the palette in order
  EXPECT_EQ(map.entry(272), 255);
  EXPECT_EQ(ngetcolval(lib.get(), 20), static_cast<uint32_t>(currentpalette().getcolor(4)));  // entry 21
  EXPECT_EQ(ngetcolval(lib.get(), 272), colormap::kNoColour);

  lib->getcolormap().setentry(5, 300);  // no palette index
  EXPECT_EQ(ngetcolval(lib.get(), 4), colormap::kNoColour);
  lib->getcolormap().setcolorconstant(2011, 4);  // into entry 5
  EXPECT_EQ(ngetcolval(lib.get(), 4), 0x0000FFu);
  ASSERT_EQ(savecolormap(lib.get()), 0);
  lib->getcolormap().clear();
  EXPECT_TRUE(loadcolormap(lib.get()));
  EXPECT_EQ(ngetcolval(lib.get(), 4), 0x0000FFu);
  EXPECT_EQ(lib->getcolormap().entry(272), 255);
}

TEST_F(SysTables, ColourMapShortTurnedAndRefused) {
  {
    auto lib = make("maps.lbs");
    const int32_t n = table(lib.get(), "#COLORMAP");
    // A map written in the other byte order: kind bit 0x40 and the map's
    // words big half first (the store keeps the header numbers in the
    // file's order itself), a first section of 100 bytes: the header word
    // and entries 1 to 49.
    std::vector<uchar> b(24 + 100 + 1 + 1, 0);
    b[0] = 3 | fmtptr::kOtherOrder;
    const uint16_t h = 24;
    const uint32_t lengths[4] = {100, 1, 0, 1};  // R, T, P, V
    std::memcpy(b.data() + 6, &h, 2);
    std::memcpy(b.data() + 8, lengths, 16);
    for (int e = 1; e <= 49; e++) b[24 + 2 * e + 1] = static_cast<uchar>(e);
    std::shared_ptr<crbtype> row;
    ASSERT_EQ(lib->load(n, row, 0), 0);
    fldval* v = nullptr;
    row->getfvalp(kFmtColSysTable, v, 1);
    v->setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
    row->setalt(kFmtColSysTable);
    lib->setaltered(n, 1);
    ASSERT_EQ(lib->save(n, nullptr), 0);
    lib->unload(n);
  }
  auto lib = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*lib, "maps.lbs"), 0);
  EXPECT_TRUE(loadcolormap(lib.get()));
  const colormap& map = lib->getcolormap();
  EXPECT_EQ(map.entry(1), 1);
  EXPECT_EQ(map.entry(49), 49);
  EXPECT_EQ(map.entry(50), 0);
  EXPECT_EQ(map.entry(272), 0);

  auto other = make("other.lbs");
  table(other.get(), "#COLORMAP", kFmtObject);
  EXPECT_EQ(savecolormap(other.get()), kErrNotSystemTable);
  EXPECT_FALSE(loadcolormap(other.get()));
}

TEST_F(SysTables, ColourTable) {
  auto lib = make("coltab.lbs");
  // Missing: every colour the default marker, and the table is written.
  lib->setcoltab(3, 0x123456);
  ASSERT_EQ(loadcoltab(lib.get()), 0);
  EXPECT_EQ(lib->getcoltab(3), tqappfile::kDefaultColour);
  int32_t n = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(lib.get()).find(str255("#COLORS", kCsetNative), n, type, 1, 1));
  {
    short err = 0;
    otablefmt t(fmtref{lib.get(), n}, 4, 0, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(t.kind(), 4);
    EXPECT_EQ(t.headerlen(), 24);
    EXPECT_EQ(t.records(), 1026u);
  }
  lib->setcoltab(3, 0x123456);
  lib->setcoltab(255, 0x80000033);
  ASSERT_EQ(savecoltab(lib.get()), 0);
  lib->defcoltab();
  ASSERT_EQ(loadcoltab(lib.get()), 0);
  EXPECT_EQ(lib->getcoltab(3), 0x123456u);
  EXPECT_EQ(lib->getcoltab(255), 0x80000033u);
  // Colour numbers 1-255 are settable; 0 and 256 are not.
  for (int32_t c : {0, 1, 255, 256}) setcolval(lib.get(), c, 0x00ABCDEF);
  EXPECT_EQ(lib->getcoltab(0), tqappfile::kDefaultColour);
  EXPECT_EQ(lib->getcoltab(1), 0x00ABCDEFu);
  EXPECT_EQ(lib->getcoltab(255), 0x00ABCDEFu);
}

// A colour table written in the other byte order loads every colour in
// this one: the last colour too (the stored count, 255, is one less than the
// colours), and under a short first section the default colours after it.
TEST_F(SysTables, ColourTableOfTheOtherByteOrder) {
  const auto turned = [](uint32_t c) { return __builtin_bswap32(c); };
  for (const int colours : {256, 3}) {
    SCOPED_TRACE(colours);
    {
      auto lib = make("turned.lbs");
      const int32_t n = table(lib.get(), "#COLORS");
      // Kind 4 with bit 0x40; the store keeps the header numbers in the
      // file's order itself, the table's count and colours are turned.
      const uint32_t section = 2 + 4 * static_cast<uint32_t>(colours);
      std::vector<uchar> b(24 + section + 2, 0);
      b[0] = 4 | fmtptr::kOtherOrder;
      const uint16_t h = 24;
      const uint32_t lengths[4] = {section, 1, 0, 1};
      std::memcpy(b.data() + 6, &h, 2);
      std::memcpy(b.data() + 8, lengths, 16);
      const uint16_t count = __builtin_bswap16(255);
      std::memcpy(b.data() + 24, &count, 2);
      for (int i = 0; i < colours; i++) {
        const uint32_t c = turned(0x00010101u * static_cast<uint32_t>(i + 1));
        std::memcpy(b.data() + 26 + 4 * i, &c, 4);
      }
      std::shared_ptr<crbtype> row;
      ASSERT_EQ(lib->load(n, row, 0), 0);
      fldval* v = nullptr;
      row->getfvalp(kFmtColSysTable, v, 1);
      v->setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
      row->setalt(kFmtColSysTable);
      lib->setaltered(n, 1);
      ASSERT_EQ(lib->save(n, nullptr), 0);
      lib->unload(n);
    }
    auto lib = std::make_unique<tqappfileStd>();
    ASSERT_EQ(openlib(*lib, "turned.lbs"), 0);
    ASSERT_EQ(loadcoltab(lib.get()), 0);
    for (int i : {0, 1, 2, 3, 254, 255}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(lib->getcoltab(i), i < colours ? 0x00010101u * static_cast<uint32_t>(i + 1) : tqappfile::kDefaultColour);
    }
    lib->close();
    fs::remove(path("turned.lbs"));
  }
}

TEST_F(SysTables, OpeningALibraryLoadsItsTablesAndWritesNone) {
  {
    auto lib = make("opened.lbs");
    // A library without tables: defaults in memory, nothing written.
    lib->setcoltab(3, 0x123456);
    lib->close();
    uchar converted = 0;
    ASSERT_EQ(lib->open(nm(path("opened.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
    EXPECT_EQ(lib->getcoltab(3), tqappfile::kDefaultColour);
    EXPECT_GT(dformcount(lib.get()), 0);
    for (const char* name : {"#COLORS", "#DFORMS", "#MXWFONTS", "#MXRFONTS"}) {
      int32_t n = 0;
      fmtty type = 0;
      EXPECT_FALSE(classdir(lib.get()).find(str255(name, kCsetNative), n, type, 1, 1)) << name;
    }
    // Stored tables come back at the next open without being asked for.
    lib->setcoltab(3, 0x654321);
    ASSERT_EQ(savecoltab(lib.get()), 0);
    lib->close();
  }
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "opened.lbs"), 0);
  EXPECT_EQ(again.getcoltab(3), 0x654321u);
  EXPECT_EQ(again.getcoltab(4), tqappfile::kDefaultColour);
}

TEST(ClassRefs, SystemTableNames) {
  struct row {
    const char* name;
    int16_t id;
  };
  const row rows[] = {
      {"#MXWFONTS", 25}, {"#MAWFONTS", 2}, {"#MASKS", 9},  {"#MXRFONTS", 26}, {"#MXASKS", 0}, {"#MAXWFONTS", 0},
      {"#ED", 0},        {"#EDITIONS", 20}, {"#REVISIONS", 0}, {"#XREVISIONS", 0}, {"#B", 0}, {"#BFORMS", 12},
      {"#O2WINDPOS", 15}, {"#ICONS", 22},  {"COLORS", 0},  {"#colors", 0},     {"#A", 0},
  };
  for (const row& r : rows) EXPECT_EQ(fmtref::tableNameToTableId(str255(r.name, kCsetNative)), r.id) << r.name;
  for (short t : {2, 3, 5, 6, 8, 10, 11, 32, 33}) EXPECT_TRUE(fmtref::hasinstances(t)) << t;
  for (short t : {1, 4, 7, 9, 12, 13, 14, 34, 0}) EXPECT_FALSE(fmtref::hasinstances(t)) << t;
}

// The bytes a table's class holds (column 10 of its class row).
std::vector<uchar> tablebytes(tqappfileStd* lib, const char* name) {
  int32_t n = 0;
  fmtty type = 0;
  if (!classdir(lib).find(str255(name, kCsetNative), n, type, 1, 1)) return {};
  ownedhandle h;
  if (lib->classbytes(n, h.h) != 0) return {};
  crbtype* row = nullptr;
  if (appfmt::fmtcrb(h.h.data(), h.h.used(), row) != 0) return {};
  fldval* v = nullptr;
  row->getfvalp(kFmtColSysTable, v, 0);
  std::vector<uchar> out = v ? binval(*v) : std::vector<uchar>{};
  delete row;
  return out;
}

// The common header as the tables write it: kind, second byte, the two
// words 0, header length H, then the lengths of the records area, the
// record data, the pointer table and the method area (machine order).
std::vector<uchar> tableheader(uchar kind, uchar second, uint16_t h, uint32_t r) {
  std::vector<uchar> b(24, 0);
  b[0] = kind;
  b[1] = second;
  std::memcpy(b.data() + 6, &h, 2);
  const uint32_t lengths[4] = {r, 1, 0, 1};
  std::memcpy(b.data() + 8, lengths, 16);
  return b;
}
template <typename T>
void append(std::vector<uchar>& b, T v) {
  const size_t at = b.size();
  b.resize(at + sizeof v);
  std::memcpy(b.data() + at, &v, sizeof v);
}

// The colour table, the colour map and the display formats as written,
// byte for byte: each its header, its records area, then the one byte of
// the method area and of the record data.
TEST_F(SysTables, TablesAsStored) {
  auto lib = make("golden.lbs");
  for (int c = 0; c < 256; c++) lib->setcoltab(c, 0x80000031);
  setcolval(lib.get(), 1, 0x0000FF);
  setcolval(lib.get(), 255, 0x123456);
  ASSERT_EQ(savecoltab(lib.get()), 0);
  std::vector<uchar> colours = tableheader(4, 0, 24, 1026);
  append<uint16_t>(colours, 255);
  for (int c = 0; c < 256; c++) append<uint32_t>(colours, c == 1 ? 0x0000FF : c == 255 ? 0x123456 : 0x80000031);
  colours.push_back(0);
  colours.push_back(0);
  EXPECT_EQ(tablebytes(lib.get(), "#COLORS"), colours);

  lib->getcolormap().clear();
  lib->getcolormap().setcolorconstant(2015, 1);  // colour number 1: white's palette entry
  ASSERT_EQ(savecolormap(lib.get()), 0);
  std::vector<uchar> map = tableheader(3, 0, 24, 546);
  append<uint16_t>(map, 0);
  const uint16_t white = static_cast<uint16_t>(currentpalette().findindexfromcolor(0xFFFFFF));
  for (int e = 1; e <= 272; e++) append<uint16_t>(map, e == 2 ? white : 0);
  map.push_back(0);
  map.push_back(0);
  EXPECT_EQ(tablebytes(lib.get(), "#COLORMAP"), map);

  ASSERT_EQ(loaddformtab(lib.get(), nullptr), 0);
  uint16_t defaults = 0;
  std::memcpy(&defaults, lib->getdforms().data() + 24, 2);
  ASSERT_GT(defaults, 2);
  for (int i = defaults; i >= 1; i--) setdformval(lib.get(), i, str255("", kCsetNative));
  setdformval(lib.get(), 1, str255("abc", kCsetNative));
  setdformval(lib.get(), 2, str255("x", kCsetNative));
  ASSERT_EQ(savedformtab(lib.get()), 0);
  std::vector<uchar> forms = tableheader(3, 13, 40, 2 * 38);
  append<uint16_t>(forms, 2);
  forms.resize(40, 0);
  for (const char* f : {"abc", "x"}) {
    std::vector<uchar> entry(38, 0);
    entry[4] = static_cast<uchar>(std::strlen(f));
    std::memcpy(entry.data() + 5, f, std::strlen(f));
    forms.insert(forms.end(), entry.begin(), entry.end());
  }
  forms.push_back(0);
  forms.push_back(0);
  EXPECT_EQ(tablebytes(lib.get(), "#DFORMS"), forms);
}

// A table's name taken by a class of another type: each table's saver
// refuses with 1212 and writes nothing, the class left as it was.
TEST_F(SysTables, ANameTakenByAnotherClassIsRefused) {
  auto lib = make("taken.lbs");
  struct {
    const char* name;
    std::function<int16_t()> save;
  } const cases[] = {
      {"#COLORS", [&] { return savecoltab(lib.get()); }},
      {"#COLORMAP", [&] { return savecolormap(lib.get()); }},
      {"#DFORMS", [&] { return savedformtab(lib.get()); }},
      {"#MXWFONTS", [&] { return GENfontTable(lib.get(), str255("#MXWFONTS", kCsetNative)).save(); }},
      {"#MXRFONTS", [&] { return savefonttab(lib.get(), true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = table(lib.get(), c.name, kFmtCode);
    ownedhandle before;
    ASSERT_EQ(lib->classbytes(n, before.h), 0);
    EXPECT_EQ(c.save(), 1212);
    int32_t found = 0;
    fmtty type = 0;
    ASSERT_TRUE(classdir(lib.get()).find(str255(c.name, kCsetNative), found, type, 1, 1));
    EXPECT_EQ(found, n);
    EXPECT_EQ(type, kFmtCode);
    ownedhandle after;
    ASSERT_EQ(lib->classbytes(n, after.h), 0);
    EXPECT_EQ(std::vector<uchar>(after.h.data(), after.h.data() + after.h.used()),
              std::vector<uchar>(before.h.data(), before.h.data() + before.h.used()));
  }
}

TEST_F(SysTables, VersionControlAndSystemFolder) {
  // Version control concerns design, which only a development run has.
  struct development : appservice {
    bool isdevelopment() override { return true; }
  } design;
  setappservice(&design);
  auto lib = make("vc.lbs");
  const int32_t a = table(lib.get(), "windowa", kFmtWindow);
  const int32_t b = table(lib.get(), "windowb", kFmtWindow);
  classdir dir(lib.get());
  ASSERT_EQ(dir.setflag(b, 0x20), 0);  // checked out
  EXPECT_FALSE((fmtref{lib.get(), a}.isReadOnlyClass()));  // no version control
  fldval on;
  on.setchar(str255("server", kCsetNative), 0);
  ASSERT_EQ(lib->setmisc(40, on, 1), 0);
  EXPECT_TRUE((fmtref{lib.get(), a}.isReadOnlyClass()));
  EXPECT_FALSE((fmtref{lib.get(), b}.isReadOnlyClass()));
  fmtref::smAllowEditIfNotCheckedOut = 1;
  EXPECT_FALSE((fmtref{lib.get(), a}.isReadOnlyClass()));
  fmtref::smAllowEditIfNotCheckedOut = 0;
  EXPECT_FALSE((fmtref{lib.get(), 0}.isReadOnlyClass()));
  // The component store library's classes are never read-only.
  struct storeof : compstoreservice {
    tqappfile* store = nullptr;
    tqappfile* storelibrary() override { return store; }
  } stores;
  stores.store = lib.get();
  compstoreservice* before = setcompstoreservice(&stores);
  EXPECT_FALSE((fmtref{lib.get(), a}.isReadOnlyClass()));
  setcompstoreservice(before);
  EXPECT_TRUE((fmtref{lib.get(), a}.isReadOnlyClass()));
  setappservice(nullptr);
  EXPECT_FALSE((fmtref{lib.get(), a}.isReadOnlyClass()));  // a run without design

  fldval folder;
  fmtref{lib.get(), a}.moveToSystemClassesFolder();  // no folder: nothing
  dir.getinfo(a, 15, folder);
  EXPECT_EQ(folder.getlong(), 0);
  const int32_t f = table(lib.get(), "#system", kFmtFolder);
  fmtref{lib.get(), a}.moveToSystemClassesFolder();
  dir.getinfo(a, 15, folder);
  EXPECT_EQ(folder.getlong(), f);
}

// The debugger's options are the block of the system table class
// "#DEBUG": written (the class made), read back, and left at their
// defaults where the name is a class of another type.
TEST_F(SysTables, DebugOptionsKeptInTheirTable) {
  auto lib = make("debug.lbs");
  qdebugger::dbopts.clear();
  qdebugger::dbopts.traceAlways = 1;
  qdebugger::dbopts.readOnly = 1;
  qdebugger::dbopts.maxTrace = 77;
  ASSERT_EQ(qdebugger::savedbopts(lib.get()), 0);
  std::vector<uchar> block;
  ASSERT_EQ(getsystable(lib.get(), str255("#DEBUG", kCsetNative), block), 0);
  ASSERT_EQ(block.size(), 34u);
  EXPECT_EQ(block[0], 3);
  EXPECT_EQ(block[24], 1);  // trace always
  qdebugger::dbopts.clear();
  qdebugger::loaddbopts(lib.get());
  EXPECT_EQ(qdebugger::dbopts.traceAlways, 1);
  EXPECT_EQ(qdebugger::dbopts.noErrors, 0);
  EXPECT_EQ(qdebugger::dbopts.readOnly, 1);
  EXPECT_EQ(qdebugger::dbopts.maxTrace, 77);

  auto other = make("debugwindow.lbs");
  table(other.get(), "#DEBUG", kFmtWindow);
  EXPECT_EQ(qdebugger::savedbopts(other.get()), kErrNotSystemTable);
  qdebugger::loaddbopts(other.get());
  dbopttype defaults;
  defaults.clear();
  EXPECT_EQ(qdebugger::dbopts.traceAlways, 0);
  EXPECT_EQ(qdebugger::dbopts.readOnly, 0);
  EXPECT_EQ(qdebugger::dbopts.maxTrace, defaults.maxTrace);
}

TEST(Colours, PaletteAndConstants) {
  const ZemraPalette& p = currentpalette();
  EXPECT_EQ(p.getcolor(-1), -1);
  EXPECT_EQ(p.getcolor(256), -1);
  EXPECT_EQ(p.getcolor(0), 0);
  EXPECT_EQ(p.getcolor(5), 0xFF0000);  // the cube's first blues: red 0, green 0, blue 255
  EXPECT_EQ(ZemraPalette::rgbfunction(0x1FF, 0x102, 0x3), 0x0302FFu);
  // An exact entry wins over an earlier equally near one; on a tie the
  // lower index wins.
  ZemraPalette q;
  q.settext(0, "000001000002", 12);
  EXPECT_EQ(q.getcolor(0), 0x010000);
  EXPECT_EQ(q.getcolor(1), 0x020000);
  EXPECT_EQ(q.findindexfromcolor(0x020000), 1);
  EXPECT_EQ(q.findindexfromcolor(0x030000), 1);  // distance 1 against 2
  ZemraPalette t;
  t.settext(0, "010000020000", 12);  // red 1 and red 2
  EXPECT_EQ(t.findindexfromcolor(0x000003), 1);  // 3^1 = 2, 3^2 = 1
  EXPECT_EQ(t.findindexfromcolor(0x000000), 2);  // entry 2 (0) is equal
  ZemraPalette lower;
  lower.settext(0, "0a", 2);  // not an upper-case digit: -1
  EXPECT_EQ(lower.getcolor(0), static_cast<int32_t>(((0 * 16 - 1) & 0xFF)));

  EXPECT_EQ(colormap::getcolorconstant(2001), 0x800000u);
  EXPECT_EQ(colormap::getcolorconstant(2016), 0xFFFFFFFFu);
  EXPECT_EQ(colormap::getcolorconstant(2017), 0u);
  EXPECT_EQ(convColor(nullptr, 0, 77), 77u);
  EXPECT_EQ(convColor(nullptr, 2000, 77), GDIsysColorValue(30));
  EXPECT_EQ(convColor(nullptr, 2015, 77), GDIsysColorValue(45));
  EXPECT_EQ(convColor(nullptr, 5, 77), colormap::kNoColour);  // no library
}

}  // namespace
}  // namespace libtest
