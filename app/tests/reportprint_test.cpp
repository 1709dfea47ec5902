// Report classes printed to the text file: sections laid out line by line,
// page headers and footers, breaks with subtotals and totals, field values
// and the options that suppress lines, through the class command that
// prints a report and the run that prints a whole report. Every test
// compares the whole file.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/hashvals.h"
#include "app/storedpict.h"
#include "app/tests/gaugecomponents.h"
#include "app/tests/rootfixture.h"
#include "plugins/tests/componentfolder.h"
#include "print/prihdc.h"
#include "print/prirecords.h"
#include "platform/gdi.h"
#include "core/data/cdeftype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/calcsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/itemkinds.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "engine/impexp/expclasslist.h"
#include "engine/impexp/expdialogs.h"
#include "engine/impexp/expwindow.h"
#include "engine/impexp/tqexport.h"
#include "engine/method/datafiles.h"
#include "engine/method/dispatch.h"
#include "engine/method/reportclass.h"
#include "fields/tqfextcomp.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/filefmt.h"
#include "library/fonttab.h"
#include "library/inherit.h"
#include "library/instlib.h"
#include "library/tests/fileclass.h"
#include "platform/clipboard.h"
#include "platform/fonts.h"
#include "platform/pixmap.h"
#include "platform/qfile.h"
#include "platform/serialports.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/compprops.h"
#include "print/pagesetup.h"
#include "print/portlist.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/prisave.h"
#include "print/repinst.h"
#include "print/tqirepinstobj.h"
#include "print/repobjs.h"
#include "print/repparms.h"
#include "print/repprint.h"
#include "print/tqprintrep.h"
#include "windows/wrcomp.h"
#include "windows/wrfmt.h"
#include "windows/wrprops.h"

namespace {

using roottest::vars;

// One object of a report class, as the class stores it.
struct object {
  short type = kRepText;
  short line = 0;
  int32_t left = 0;     // thousandths of an inch (100 to a character cell)
  int32_t width = 0;
  short section = 0;    // section markers
  const char* text = nullptr;  // text objects: text with [calculations]; fields: a value map
  const char* data = nullptr;  // fields: the data name
  std::vector<short> options;
  int32_t total = 0;    // totalled fields: the total function
  int32_t height = -1;  // points; -n: n lines
  short pagemode = 0;   // section markers: 2 a new page when less than keep is left
  int32_t keep = 0;     // thousandths of an inch
  const char* format = nullptr;  // fields: the display format
  int32_t formatmode = 0;
  std::vector<std::pair<short, int32_t>> columns;  // further columns of the record as stored
  // Component objects: the library and control, and the values kept for
  // property ids.
  const char* library = nullptr;
  const char* control = nullptr;
  std::vector<std::pair<int32_t, int32_t>> stored;
};

object sec(short line, short kind, std::vector<short> options = {}, short pagemode = 0, int32_t keep = 0) {
  object o;
  o.pagemode = pagemode;
  o.keep = keep;
  o.type = kRepSection;
  o.line = line;
  o.section = kind;
  o.options = std::move(options);
  return o;
}
object txt(short line, int32_t left, int32_t width, const char* text) {
  object o;
  o.line = line;
  o.left = left;
  o.width = width;
  o.text = text;
  return o;
}
object fld(short line, int32_t left, int32_t width, const char* data, std::vector<short> options = {},
           const char* map = nullptr) {
  object o;
  o.type = kRepField;
  o.line = line;
  o.left = left;
  o.width = width;
  o.data = data;
  o.options = std::move(options);
  o.text = map;
  return o;
}

// A field shown through a display format of a mode.
object formatted(object o, const char* format, int32_t mode) {
  o.format = format;
  o.formatmode = mode;
  return o;
}

// First and second flag word bits of the options the tests use.
void optionbits(short type, short option, uint32_t& w1, uint32_t& w2) {
  switch (option) {
    case kOptHidden: w1 |= 1u; return;
    case kOptCalculated: w1 |= 4u; return;
    case kOptTotalled: w1 |= 1u << 20; return;
    case kOptNoRepeat: w1 |= 1u << 21; return;
    case kOptSuppressLine: w1 |= 1u << 22; return;
    case kOptSuppressSection: w1 |= 1u << 23; return;
    case kOptParentheses: w1 |= 1u << 24; return;
    case kOptThousands: w1 |= 1u << 25; return;
    case kOptNullText: w2 |= 1u << 2; return;
    case kOptRecordSpacing: w1 |= 1u << 27; return;
    case kOptFirstPage: w1 |= 1u << 28; return;
    case kOptFixedWidth: w2 |= 1u << 8; return;
    default: ADD_FAILURE() << "option " << option << " of type " << type;
  }
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines joined by the text file's end of line.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

constexpr uchar kPaged = PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine;

class ReportPrint : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Sales", kCsetNative), kFmtReport, rep), 0);
    addvar(host.get(), rep, 121, "lst", kList);
    addvar(host.get(), rep, 121, "region", kCharacter);
    addvar(host.get(), rep, 121, "city", kCharacter);
    addvar(host.get(), rep, 121, "amount", kNumber);
    out = path("report.txt");
    // Positions and sizes read in inches, the program's default, whatever
    // preference an earlier test left.
    wascm = measureincm();
    setmeasureincm(false);
  }
  void TearDown() override {
    setmeasureincm(wascm);
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    threadGMvars::current().printdest.reset();
    gRepParms() = qnil;
    threadGMvars::current().setsrchcalc(nullptr);
    std::remove(out.c_str());
    rootfx::TearDown();
  }

  // The records of the report: the class's construct method fills its
  // list with them ("region,city,amount" each).
  void records(const std::vector<std::string>& rows, const std::string& columns = "region,city,amount") {
    std::string text = "set city to lst.$define(" + columns + ")";
    for (const std::string& r : rows) text += "\nset city to lst.$add(" + r + ")";
    storetext(host.get(), rep, 0, 0, "$construct", text);
  }

  // The class's objects, in the order given.
  void objects(const std::vector<object>& objs) { objects(host.get(), rep, objs); }
  // The objects of report class cls of lib.
  void objects(tqappfile* lib, int32_t cls, const std::vector<object>& objs) {
    const locptype at = classloc(lib, cls);
    classholder c(fmtref{lib, cls});
    ASSERT_NE(c.get(), nullptr);
    short n = 0;
    for (const object& o : objs) {
      ++n;
      lsttype* list = c->getfldcrb(n, 1);
      ASSERT_NE(list, nullptr);
      c->setfldident(n, 1000 + n);
      short err = 0;
      auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
      ASSERT_EQ(err, 0);
      record->setlong(convrec::kObjType, o.type);
      record->setlong(5, o.line);
      record->setlong(convrec::kObjLeft, o.left);
      record->setlong(convrec::kObjWidth, o.width);
      record->setlong(convrec::kObjHeight, o.height);
      record->setlong(convrec::kObjSection, o.section);
      uint32_t w1 = 0, w2 = 0;
      for (short opt : o.options) optionbits(o.type, opt, w1, w2);
      record->setlong(convrec::kObjFlags, static_cast<int32_t>(w1));
      record->setlong(13, static_cast<int32_t>(w2));
      record->setlong(convrec::kObjTotal, o.total);
      record->setlong(23, o.pagemode);
      record->setlong(25, o.keep);
      for (const auto& [column, value] : o.columns) record->setlong(column, value);
      if (o.format) {
        fldval f;
        f.setchar(str255(o.format, kCsetNative), 0);
        record->putfval(convrec::kObjText36, f);
        record->setlong(38, o.formatmode);
      }
      if (o.data) {
        fldfnxn ref;
        int32_t errpos = 0, errlen = 0;
        const std::string d = o.data;
        ASSERT_EQ(ref.setfromname(at, kCsetNative, reinterpret_cast<const uchar*>(d.data()),
                                  static_cast<int32_t>(d.size()), errpos, errlen, 0),
                  0)
            << d;
        record->setfnxn(9, at, ref);
      }
      if (o.text) {
        const std::string t = o.text;
        const short kind = o.type == kRepText ? 14 : 1;
        fldval v;
        ASSERT_EQ(v.toksetcalc(at, kind, kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size())), 0)
            << t;
        record->putfval(convrec::kObjData, v);
      }
      if (o.library) {
        fldval library, control;
        library.setchar(str255(o.library, kCsetNative), 0);
        control.setchar(str255(o.control, kCsetNative), 0);
        record->putfval(tqfBaseExtcomp::kColLibrary, library);
        record->putfval(tqfBaseExtcomp::kColComponent, control);
        for (const auto& [id, value] : o.stored) {
          fldval v;
          v.setlong(value);
          wrcomp::setstored(*record, id, v);
        }
      }
      fldval nested;
      nested.setcrbptr(record, 1);
      list->putcval(n, kFldColDefinition, nested);
    }
    c->setalt(kFmtColFields);
    ASSERT_EQ(lib->save(cls, nullptr), 0);
  }

  // The stack prints to the text file, held open, in pages of lines x
  // chars.
  void textfile(int16_t lines, int16_t chars, uchar flags) {
    PRIdestParmStruct& d = gPriCurDest();
    d.mDevice = kDevTextFile;
    d.mTextFile.set(out.c_str(), kCsetNative);
    d.mLinesPerPage = lines;
    d.mCharsPerLine = chars;
    d.mFlags = flags;
    ASSERT_EQ(gPriOpenDest(kDevTextFile), 0);
  }
  // The parameters print from the class's list, sorted by region first
  // (with subtotals when asked).
  void fromlist(bool byRegion, bool subtotals = true) {
    grttype& p = gRepParms();
    p = qnil;
    p.cls = fmtref{host.get(), rep};
    p.flags |= grttype::kFromList;
    ASSERT_TRUE(p.mainlist.setfromname(classloc(host.get(), rep), 121, str255("lst", kCsetNative)));
    if (byRegion) {
      int32_t errpos = 0, errlen = 0;
      const std::string d = "lst.region";
      ASSERT_EQ(p.sortfields.items[1].ref.setfromname(classloc(host.get(), rep), kCsetNative,
                                                       reinterpret_cast<const uchar*>(d.data()),
                                                       static_cast<int32_t>(d.size()), errpos, errlen, 0),
                0);
      p.sortfields.count = 1;
      p.sortfields.items[1].subtotals = subtotals ? 1 : 0;
    }
  }
  // Prints the class as doRepprint does for a method; the file's bytes.
  std::string print(int16_t expect = 0) {
    EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), expect);
    PRIcloseDevice(kDevTextFile);
    return slurp(out);
  }

  // The parameters print from the class's list sorted on field, whose
  // level has subtotals in steps of interval from start.
  // The run of a one-record report sorted on amount by intervals of 100,
  // for asking its interval tests directly; null when it did not open.
  tqprintRep* intervalrun() {
    records({"'East','Bath',10"});
    objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
    textfile(20, 40, kPaged);
    sortby("lst.amount", 0, 0, 100, 0);
    repinst* inst = nullptr;
    EXPECT_EQ(repinst::open(fmtref{host.get(), rep}, nullptr, 0, nullptr, nullptr, 0, &inst), 0);
    tqprintRep* run = nullptr;
    return tqprintRep::next(run) ? run : nullptr;
  }
  void sortby(const char* field, uchar descending, uchar upper, double interval, double start) {
    fromlist(false);
    grttype& p = gRepParms();
    p.sortfields.items[1].ref = ref(field);
    p.sortfields.items[1].descending = descending;
    p.sortfields.items[1].upper = upper;
    p.sortfields.count = 1;
    p.sortfields.items[1].subtotals = 1;
    p.sortfields.items[1].subinterval = interval;
    p.sortfields.items[1].substart = start;
  }

  // A field reference by name, looked up at report class cls (none: the
  // host's report class).
  fldfnxn ref(const std::string& name, const fmtref& cls = {}) {
    fldfnxn r;
    int32_t errpos = 0, errlen = 0;
    EXPECT_EQ(r.setfromname(classat(cls), kCsetNative, reinterpret_cast<const uchar*>(name.data()),
                            static_cast<int32_t>(name.size()), errpos, errlen, 0),
              0)
        << name;
    return r;
  }
  locptype classat(const fmtref& cls) const {
    return cls.app ? classloc(cls.app, cls.cls) : classloc(host.get(), rep);
  }
  // A header row whose report settings hold the parameter columns given,
  // the main file and main list references (empty: none) and sort lines of
  // a field reference (empty: an empty line) and flag bits each.
  struct sortline {
    fldfnxn field;
    int32_t bits = 0;
    double subinterval = 0, pageinterval = 0;
  };
  crbtype* settings(const std::vector<std::pair<short, int32_t>>& columns, fldfnxn file, fldfnxn list,
                    std::vector<sortline> lines, int32_t options = 0, const fmtref& cls = {}) {
    const locptype at = classat(cls);
    short err = 0;
    auto* head = new crbtype(convrec::headdef(), 0, 0, err);
    head->initrec(0);
    head->setlong(convrec::kHeadOptions, options);
    auto* parms = new crbtype(convrec::reportparmsdef(), 0, 0, err);
    parms->initrec(0);
    for (const auto& [column, value] : columns) parms->setlong(column, value);
    parms->setfnxn(convrec::kParmMainFile, at, file);
    parms->setfnxn(convrec::kParmMainList, at, list);
    fldval pv;
    pv.setcrbptr(parms, 1);
    head->putfval(convrec::kHeadReportParms, pv);
    auto* sorts = new lsttype(listVariable, convrec::sortlinesdef(), 0, 1, err);
    for (auto& line : lines) {
      int32_t n = 0;
      sorts->insline(n);
      fldval f;
      f.setfnxn(at, line.field);
      sorts->putcval(n, convrec::kSortField, f);
      fldval b;
      b.setlong(line.bits);
      sorts->putcval(n, convrec::kSortFlags, b);
      for (const auto& [column, x] : {std::pair<short, double>{convrec::kSortSubInterval, line.subinterval},
                                      {convrec::kSortPageInterval, line.pageinterval}}) {
        fldval v;
        v.setnum(x, 0);
        sorts->putcval(n, column, v);
      }
    }
    fldval sv;
    sv.setlist(sorts, 1, 0);
    head->putfval(convrec::kHeadSortFields, sv);
    return head;
  }
  // Stores the header row as the own of report class cls (none: the
  // host's report class).
  void store(crbtype* head, const fmtref& cls = {}) {
    const fmtref to = cls.app ? cls : fmtref{host.get(), rep};
    classholder c(to);
    ASSERT_NE(c.get(), nullptr);
    c->getfvalp(kFmtColHeader, 1)->setcrbptr(head, 1);
    c->setalt(kFmtColHeader);
    ASSERT_EQ(to.app->save(to.cls, nullptr), 0);
  }

  // The class's stored settings print one copy from its list, and no
  // class is the current report class: a method names the class it starts.
  void storedfromlist() {
    store(settings({{convrec::kParmCopies, 1}, {convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"), {}));
    setcurrentreport(threadGMvars::current(), fmtref{});
  }

  // Runs method text as a method that its class's construction calls, so
  // that what its commands change for the method is undone when it ends;
  // the value of its class variable n afterwards.
  double runasmethod(const std::string& text) {
    const int32_t cls = runner();
    storetext(host.get(), cls, 0, 1, "work", text, {}, 0);
    storetext(host.get(), cls, 0, 0, "$construct", "do work", {}, 0);
    appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    inst->forceclose(0);
    fldval v;
    if (crbtype* row = vtGetcrb(classloc(host.get(), cls), 121)) row->getfval(2, 127, 255, v);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }

  // Method text run once the run of report class Sales has started and
  // printed a record, to a text file of pages of 20 lines of chars
  // characters: the value of n afterwards.
  double afterrecord(const std::string& text, int16_t chars = 60) {
    textfile(20, chars, kPaged);
    const double n = runasmethod("use report class Sales\nstart report\nprint record\n" + text);
    PRIcloseDevice(kDevTextFile);
    return n;
  }
  // What the run prints for two records with method text run between them.
  std::string printedaround(const std::string& text) {
    textfile(20, 60, kPaged);
    runasmethod("use report class Sales\nstart report\nprint record\n" + text + "\nprint record\nend report");
    PRIcloseDevice(kDevTextFile);
    return slurp(out);
  }

  // A library of its own, opened by the application with its data file:
  // the file class things (t_name, indexed, and t_qty) and the report
  // class Stock, which has no objects yet.
  void stocklibrary(tqappfile*& lib, tqchan*& chan, int32_t& cls) {
    {
      auto made = make("stock.lbs");
      ASSERT_NE(libtest::addfileclass(made.get(), "things", {{"t_name", kCharacter, 20, true}, {"t_qty", kNumber}}), 0);
      made->close();
    }
    ASSERT_EQ(app->openapp(lib, libtest::nm(path("stock.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
              0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(app->opendata(chan, libtest::nm(path("stock.df")), 1, 1, 0, nullptr), 0);
    ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255("Stock", kCsetNative), kFmtReport, cls), 0);
  }

  // The Stock report's objects that print each record's name and quantity,
  // the quantity's subtotal of the first sort level and its total; and the
  // method text that stores four records in no order.
  std::string subtotalledstock(tqappfile* lib, int32_t cls) {
    objects(lib, cls, {sec(1, kSecRecord), fld(2, 0, 800, "t_name"), fld(2, 1000, 600, "t_qty", {kOptTotalled}),
                       sec(3, kSecSubtotal1), txt(4, 0, 800, "Sub"), fld(4, 1000, 600, "t_qty", {kOptTotalled}),
                       sec(5, kSecTotals), txt(6, 0, 800, "Total"), fld(6, 1000, 600, "t_qty", {kOptTotalled}),
                       sec(7, kSecEnd)});
    std::string records = "use main file {things}";
    for (const auto& [name, qty] : {std::pair<const char*, int>{"bolt", 2}, {"axle", 4}, {"cog", 6}, {"axle", 3}})
      records += std::string("\nbegin insert\nset t_name to \"") + name + "\"\nset t_qty to " + std::to_string(qty) +
                 "\nsave records";
    return records;
  }

  // Runs text as the construction of a code class of its own in lib.
  void runwork(tqappfile* lib, const std::string& text) {
    int32_t work = 0;
    const std::string name = "Work" + std::to_string(++mWorks);
    ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255(name.c_str(), kCsetNative), kFmtCode, work), 0);
    storetext(lib, work, 0, 0, "$construct", text);
    construct(lib, work);
  }
  // Runs the construction of code class cls of lib, and closes it.
  static void construct(tqappfile* lib, int32_t cls) {
    appinst* inst = new appinst(fmtref{lib, cls}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    inst->forceclose(0);
  }
  // The report's run, printing to a disk file at saved, past its first
  // record; null when it did not start.
  tqprintRep* printedfirst(const std::string& saved) {
    gPriSetDest(kDevDisk);
    gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
    fromlist(false);
    repinst* inst = nullptr;
    if (repinst::open(fmtref{host.get(), rep}, nullptr, 0, nullptr, nullptr, 0, &inst) != 0) return nullptr;
    tqprintRep* run = nullptr;
    return tqprintRep::next(run) && run->printrecord(1) && run->job() != nullptr ? run : nullptr;
  }
  // The job's objects that their components draw, on every page.
  static std::vector<PRIobjectRow> componentobjects(PRIjobStruct* job) {
    std::vector<PRIobjectRow> drawn;
    for (int32_t page = 0; page <= iPRIgetPageCount(job) + 1; ++page)
      if (std::vector<PRIobjectRow>* rows = iPRIgetObjectsList(job, page))
        for (const PRIobjectRow& row : *rows)
          if (row.rec.kind == kPriExternal) drawn.push_back(row);
    return drawn;
  }
  // A white page of 72 dots to the inch, 100 by 60, to draw on.
  struct page72 {
    page72() {
      bm = GDIcreateBitmap(100, 60, 32);
      GDIcreateScreenDC(&dc);
      GDIselectBitmap(dc, bm);
      GDIsetDeviceDPI(dc, 72, 72);
      const qrect all{0, 0, 59, 99};
      GDIsetTextColor(dc, 0xFFFFFF);
      GDIfillRect(dc, &all, GDIgetStockBrush(0));
    }
    ~page72() {
      GDIselectBitmap(dc, nullptr);
      GDIdeleteScreenDC(dc);
      GDIdeleteBitmap(bm);
    }
    page72(const page72&) = delete;
    page72& operator=(const page72&) = delete;
    HBITMAP bm = nullptr;
    HDCstruct* dc = nullptr;
  };
  int mWorks = 0;

  int32_t rep = 0;
  std::string out;
  bool wascm = false;
};


// A heading, a record section with two fields and a totals section: every
// record prints one line below the page header, and the totals follow the
// last one. Cells are 100 thousandths of an inch wide.
TEST_F(ReportPrint, RecordsPrintBetweenHeaderAndTotals) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecHeader), txt(2, 0, 2000, "Sales [lst.$linecount] lines"), sec(3, kSecRecord),
           fld(4, 0, 800, "lst.city"), fld(4, 1000, 600, "lst.amount", {kOptTotalled}), sec(5, kSecTotals),
           txt(6, 0, 800, "Total"), fld(6, 1000, 600, "lst.amount", {kOptTotalled}), sec(7, kSecEnd),
           txt(8, 0, 800, "never")});
  textfile(10, 30, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Sales 3 lines", "Bath      10", "York      5", "Ely       7", "Total     22"}));
}

// A one-line field takes the width of its content unless it has a fixed
// width: then its text is cut to the columns it covers, and the text
// beside it stands clear.
TEST_F(ReportPrint, AOneLineFieldIsCutToItsWidthOnlyWhenItsWidthIsFixed) {
  const struct {
    std::vector<short> options;
    const char* printed;
  } cases[] = {
      {{}, "abcdefSECONDmnopqrstuvwxyz"},
      {{kOptFixedWidth}, "abcd  SECOND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    records({"'East','abcdefghijklmnopqrstuvwxyz',1"});
    objects({sec(1, kSecRecord), fld(2, 0, 400, "lst.city", c.options), txt(2, 600, 600, "SECOND"),
             sec(3, kSecEnd)});
    textfile(10, 40, kPaged);
    fromlist(false);
    EXPECT_EQ(print(), joined({c.printed}));
  }
}

// Sorted by region with subtotals: a group's heading prints when the group
// starts, its subtotal when the next one starts (its fields and texts
// showing the group's last record, its totalled field the group's sum),
// the totals at the end.
TEST_F(ReportPrint, BreaksPrintHeadingsSubtotalsAndTotals) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Sales"), sec(3, kSecSubHeading1), txt(4, 0, 2000, "Region [lst.region]"),
           sec(5, kSecRecord), fld(6, 200, 800, "lst.city"), fld(6, 1000, 600, "lst.amount", {kOptTotalled}),
           sec(7, kSecSubtotal1), txt(8, 200, 800, "Subtotal"), fld(8, 1000, 600, "lst.amount", {kOptTotalled}),
           fld(8, 2000, 600, "lst.region"), txt(8, 2600, 800, "of [lst.city]"), sec(9, kSecTotals),
           txt(10, 0, 800, "Total"),
           fld(10, 1000, 600, "lst.amount", {kOptTotalled}), sec(11, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(true);
  EXPECT_EQ(print(), joined({"Sales", "Region East", "  Bath    10", "  Ely     7", "  Subtotal17        East  of Ely",
                         "Region West", "  York    5", "  Subtotal5         West  of York", "Total     22"}));
  // Told to leave out subtotals and totals, the run prints neither; the
  // headings of new groups still print.
  textfile(20, 40, kPaged);
  gRepParms().flags |= grttype::kNoTotals;
  EXPECT_EQ(print(), joined({"Sales", "Region East", "  Bath    10", "  Ely     7", "Region West", "  York    5"}));
}

// Records of one sort value print in the order of the list: a list of more
// than ten lines, sorted on its region, keeps each region's cities in
// their order. Before, the sort of the list's lines was not stable and
// mixed them.
TEST_F(ReportPrint, RecordsOfOneSortValuePrintInTheListsOrder) {
  std::vector<std::string> rows, east, west;
  for (int k = 1; k <= 24; ++k) {
    const std::string city = "c" + std::to_string(100 + k);
    const bool iseast = (k * 7) % 3 != 0;
    rows.push_back(std::string(iseast ? "'East'" : "'West'") + ",'" + city + "',1");
    (iseast ? east : west).push_back(city);
  }
  records(rows);
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  textfile(40, 40, kPaged);
  fromlist(true, false);
  std::vector<std::string> want = east;
  want.insert(want.end(), west.begin(), west.end());
  EXPECT_EQ(print(), joined(want));
}

// Without subtotals the sort level never breaks: the heading prints once,
// at the first record, and the totals take every record.
TEST_F(ReportPrint, LevelWithoutSubtotalsAccumulatesIntoTheTotals) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecSubHeading1), txt(2, 0, 2000, "Region [lst.region]"), sec(3, kSecRecord),
           fld(4, 200, 800, "lst.city"), sec(5, kSecSubtotal1), txt(6, 0, 800, "Subtotal"), sec(7, kSecTotals),
           txt(8, 0, 800, "Total"), fld(8, 1000, 600, "lst.amount", {kOptTotalled}), sec(9, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(true, false);
  EXPECT_EQ(print(), joined({"Region East", "  Bath", "  Ely", "  York", "Total     22"}));
}

// Pages of 8 lines: the page header on every page, the page footer at the
// bottom of each (on page 1 too, by its option), the records flowing onto
// the next page once the content area between them is full.
TEST_F(ReportPrint, PagesCarryTheirHeaderAndFooter) {
  std::vector<std::string> rows;
  for (const char* c : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}) rows.push_back(std::string("'x','") + c + "',1");
  records(rows);
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecRecord), fld(4, 100, 300, "lst.city"),
           sec(5, kSecFooter, {kOptFirstPage}), txt(6, 0, 800, "Footer"), sec(7, kSecEnd)});
  textfile(8, 20, kPaged | PRIdestParmStruct::kFormFeed);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Header", " A", " B", " C", " D", " E", " F", "Footer"}) + "\x0c" +
                         joined({"Header", " G", " H", " I", " J", "", "", "Footer"}) + "\x0c");
  // With no report running, the page and record count variables give the
  // finished report's counts, and setting the record count changes nothing.
  const locptype none;
  fldval count;
  ASSERT_TRUE(rtgethashval(none, 61, count));
  EXPECT_EQ(count.getlong(), 2);
  ASSERT_TRUE(rtgethashval(none, 62, count));
  EXPECT_EQ(count.getlong(), 10);
  count.setlong(99);
  ASSERT_TRUE(rtputhashval(none, 62, count));
  ASSERT_TRUE(rtgethashval(none, 62, count));
  EXPECT_EQ(count.getlong(), 10);
}

// A footer without its page 1 option leaves page 1 to the records; a text
// destination that is not paged prints the header once and no footer.
TEST_F(ReportPrint, FooterOnLaterPagesOnlyAndNoPagesOnAPlainText) {
  std::vector<std::string> rows;
  for (const char* c : {"A", "B", "C", "D", "E", "F", "G", "H"}) rows.push_back(std::string("'x','") + c + "',1");
  records(rows);
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecRecord), fld(4, 100, 300, "lst.city"),
           sec(5, kSecFooter), txt(6, 0, 800, "Footer"), sec(7, kSecEnd)});
  textfile(6, 20, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Header", " A", " B", " C", " D", " E"}) + joined({"Header", " F", " G", " H", "", "Footer"}));
  textfile(6, 20, PRIdestParmStruct::kLimitLine);
  EXPECT_EQ(print(), joined({"Header", " A", " B", " C", " D", " E", " F", " G", " H"}));
}

// The text layout preferences a method sets lay out the stack's next
// text report: its page length breaks the pages, its characters per inch
// place the fields.
TEST_F(ReportPrint, TheTextLayoutPreferencesLayOutTheNextReport) {
  std::vector<std::string> rows;
  for (const char* c : {"A", "B", "C", "D", "E", "F", "G", "H"}) rows.push_back(std::string("'x','") + c + "',1");
  records(rows);
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecRecord), fld(4, 200, 300, "lst.city"),
           sec(5, kSecFooter), txt(6, 0, 800, "Footer"), sec(7, kSecEnd)});
  PRIdestParmStruct& d = gPriCurDest();
  d.mDevice = kDevTextFile;
  d.mTextFile.set(out.c_str(), kCsetNative);
  d.mFlags = 0;
  d.mLinesPerPage = 0;
  run("set n to $root.$prefs.$usepagelength.$assign(1)\nset n to $root.$prefs.$pagelength.$assign(6)\n"
      "set n to $root.$prefs.$charsperinch.$assign(5)");
  EXPECT_EQ(d.mLinesPerPage, 6);
  EXPECT_NE(d.mFlags & PRIdestParmStruct::kPaged, 0);
  EXPECT_EQ(d.mCharWidth, 5080);
  ASSERT_EQ(gPriOpenDest(kDevTextFile), 0);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Header", " A", " B", " C", " D", " E"}) + joined({"Header", " F", " G", " H", "", "Footer"}));
  run("set n to $root.$prefs.$usepagelength.$assign(0)\nset n to $root.$prefs.$pagelength.$assign(66)\n"
      "set n to $root.$prefs.$charsperinch.$assign(0)");
  EXPECT_EQ(d.mFlags & PRIdestParmStruct::kPaged, 0);
  EXPECT_EQ(d.mCharWidth, 2540);
}

// A method that makes the disk its current device and names the file
// there prints its report into that file.
TEST_F(ReportPrint, AMethodPrintsToTheDiskFileItNames) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  const std::string saved = path("saved.job");
  std::remove(saved.c_str());
  const vars v = run("set n to $root.$thisdevice.$assign(4)\nset code to $root.$prefs.$destfile.$assign('" + saved +
                     "')");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(std::string(gPriCurDest().mDiskFile.view()), saved);
  fromlist(false);
  EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  EXPECT_FALSE(slurp(saved).empty());
  std::remove(saved.c_str());
  gPriSetDest(kDevScreen);
}

// A report with neither a main file nor a main list prints no page, but
// the disk device still saves a job (of no pages) in the file named: the
// flag says the report printed, and a later load of the file must find it
// rather than say it is missing, or take an older job there for this one.
TEST_F(ReportPrint, AReportWithNoRecordSourceStillSavesItsJobFile) {
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  const std::string saved = path("empty.job");
  {
    std::FILE* old = std::fopen(saved.c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("an older job", old);
    std::fclose(old);
  }
  run("set n to $root.$thisdevice.$assign(4)\nset code to $root.$prefs.$destfile.$assign('" + saved + "')");
  grttype& p = gRepParms();
  p = qnil;
  p.cls = fmtref{host.get(), rep};
  EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  const std::string job = slurp(saved);
  ASSERT_GT(job.size(), 8u);
  EXPECT_EQ(job.substr(0, 4), "PRI2");
  std::remove(saved.c_str());
  gPriSetDest(kDevScreen);
}

// Field values: a value map, the null text, thousands separators and
// parentheses; a line whose field is empty, with its suppress option, is
// left out and the section closes up.
TEST_F(ReportPrint, FieldValuesAndSuppressedLines) {
  records({"'E','',1234567", "'W','Ely',-5", "'N','Wells',0"});
  objects({sec(1, kSecRecord), fld(2, 0, 600, "lst.region", {}, "'Other/E=East/W=West'"),
           fld(2, 700, 1500, "lst.amount", {kOptThousands, kOptParentheses}), fld(3, 200, 800, "lst.city", {kOptSuppressLine}),
           txt(4, 0, 400, "--"), sec(5, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"East   1,234,567\xca", "--", "West   (5)", "  Ely", "--", "Other  0\xca", "  Wells", "--"}));
}

// Copies: each record section prints as often as asked, and the record
// counts once in the totals; with none the totals still print.
TEST_F(ReportPrint, CopiesRepeatTheRecordSectionAndCountOnce) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecTotals), txt(4, 0, 800, "Total"),
           fld(4, 1000, 600, "lst.amount", {kOptTotalled}), sec(5, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(false);
  gRepParms().copies = 2;
  EXPECT_EQ(print(), joined({"Bath", "Bath", "York", "York", "Total     15"}));
  // No copies: no record section, and the totals start the first page.
  textfile(20, 40, kPaged);
  gRepParms().copies = 0;
  EXPECT_EQ(print(), joined({"Total     15"}));
}

// The class command that prints a report runs the report on the stack's
// destination with the settings the class stores: the instance is
// constructed (its list filled), and a class that stores no record source
// prints nothing.
TEST_F(ReportPrint, ClassCommandPrintsTheReportClass) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(fmtref(host.get(), rep).dofcmd(30, nullptr), 0);
  EXPECT_EQ(threadGMvars::current().repclass.cls, rep);
  EXPECT_EQ(gRepParms().flags & grttype::kFromList, 0);
  fldval v;
  if (crbtype* row = vtGetcrb(classloc(host.get(), rep), 121)) row->getfval(1, 127, 255, v);
  lsttype* list = v.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 1);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), "");
}

// The class stores its record source and sort: the class command prints
// from the main list it names, sorted on the region of the second sort
// line (the first is empty) descending, with subtotals, once each.
TEST_F(ReportPrint, ClassCommandPrintsFromTheSettingsTheClassStores) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecSubHeading1), txt(2, 0, 2000, "Region [lst.region]"), sec(3, kSecRecord),
           fld(4, 200, 800, "lst.city"), fld(4, 1000, 600, "lst.amount", {kOptTotalled}), sec(5, kSecSubtotal1),
           txt(6, 200, 800, "Subtotal"), fld(6, 1000, 600, "lst.amount", {kOptTotalled}), sec(7, kSecTotals),
           txt(8, 0, 800, "Total"), fld(8, 1000, 600, "lst.amount", {kOptTotalled}), sec(9, kSecEnd)});
  store(settings({{convrec::kParmCopies, 1}, {convrec::kParmColumnCount, 1}, {convrec::kParmFromList, 1}}, fldfnxn(),
                 ref("lst"), {{fldfnxn(), 0}, {ref("lst.region"), 1 | 8}}));
  textfile(20, 40, kPaged);
  EXPECT_EQ(fmtref(host.get(), rep).dofcmd(30, nullptr), 0);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), "Region West\n"
                        "  York    5\n"
                        "  Subtotal5\n"
                        "Region East\n"
                        "  Bath    10\n"
                        "  Ely     7\n"
                        "  Subtotal17\n"
                        "Total     22\n");
  // Set as the current report, the class's settings are the stack's.
  gRepParms() = qnil;
  EXPECT_EQ(fmtref(host.get(), rep).dofcmd(33, nullptr), 0);
  EXPECT_EQ(gRepParms().cls.cls, rep);
  EXPECT_EQ(gRepParms().sortfields.count, 1);
  EXPECT_NE(gRepParms().flags & grttype::kFromList, 0);
}

// A report instance of a class other than the stack's current report runs
// with the settings that class stores, the stack's own left as they are;
// of the current report it runs with the stack's.
TEST_F(ReportPrint, ReportInstanceOfAnotherClassRunsWithItsStoredSettings) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  store(settings({{convrec::kParmCopies, 3}, {convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"),
                 {{ref("lst.region"), 8}}));
  const auto opened = [&](int16_t copies, short levels) {
    textfile(20, 40, kPaged);
    repinst* inst = nullptr;
    ASSERT_EQ(repinst::open(fmtref{host.get(), rep}, nullptr, 0, nullptr, nullptr, 0, &inst), 0);
    tqprintRep* run = nullptr;
    ASSERT_TRUE(tqprintRep::next(run));
    EXPECT_EQ(run->parms().copies, copies);
    EXPECT_EQ(run->parms().sortfields.count, levels);
    run->endprint(0);
    PRIcloseDevice(kDevTextFile);
  };
  gRepParms() = qnil;
  opened(3, 1);
  EXPECT_EQ(gRepParms().cls.app, nullptr);
  fromlist(false);
  opened(1, 0);
}

// The settings as report parameters: lengths from thousandths of an inch
// to print units, the counts as stored, a flag for each switch, and the
// sort lines that name a field packed from level 1, their flag bits split
// and the file numbers of list columns taken as the first of them.
TEST_F(ReportPrint, StoredSettingsBecomeReportParameters) {
  using namespace convrec;
  const struct {
    short column;
    int32_t stored;
    int32_t grttype::*member;
    int32_t expect;
  } lengths[] = {
      {kParmLeft, 1000, &grttype::lmargin, 25400},  {kParmTop, 0, &grttype::tmargin, 0},
      {kParmRight, 1, &grttype::rmargin, 25},       {kParmBottom, 3500, &grttype::bmargin, 88900},
      {kParmColWidth, 250, &grttype::colwidth, 6350}, {kParmSpacing, 37, &grttype::recspacing, 940},
  };
  std::vector<std::pair<short, int32_t>> columns;
  for (const auto& l : lengths) columns.emplace_back(l.column, l.stored);
  for (const auto& c : std::vector<std::pair<short, int32_t>>{
           {kParmColumnCount, 3}, {kParmCopies, 2}, {kParmExport, 4}, {kParmInColumns, 1}, {kParmFromList, 5},
           {kParmNoTotals, 1}, {kParmWide, 3}})
    columns.push_back(c);
  fldfnxn list110, list124, list118;
  const locptype at = classloc(host.get(), rep);
  list110.set(at, 110, 2);
  list124.set(at, 124, 3);
  list118.set(at, 118, 4);
  std::unique_ptr<crbtype> head(settings(columns, ref("region"), ref("lst"),
                                         {{ref("city"), 1}, {fldfnxn(), 15}, {list110, 2}, {list124, 4},
                                          {list118, 8}, {ref("amount"), 15}},
                                         1 << 8));
  grttype p;
  p = qnil;
  p.flags = grttype::kDialog;
  wrfmt::setgrt(fmtref{host.get(), rep}, head.get(), p);
  EXPECT_EQ(p.cls.app, host.get());
  EXPECT_EQ(p.cls.cls, rep);
  for (const auto& l : lengths) EXPECT_EQ(p.*l.member, l.expect) << "column " << l.column;
  EXPECT_EQ(p.ncolumns, 3);
  EXPECT_EQ(p.copies, 2);
  EXPECT_EQ(p.expformat, 4);
  EXPECT_EQ(p.flags, grttype::kColumns | grttype::kExport | grttype::kFromList | grttype::kNoTotals | grttype::kWide |
                         grttype::kHeadOption);
  EXPECT_EQ(p.mainfile.fn, ref("region").fn);
  EXPECT_EQ(p.mainfile.xn, ref("region").xn);
  EXPECT_EQ(p.mainlist.fn, ref("lst").fn);
  EXPECT_EQ(p.mainlist.xn, ref("lst").xn);
  ASSERT_EQ(p.sortfields.count, 5);
  const struct {
    fldfnxn field;
    uchar descending, upper, newpage, subtotals;
  } levels[] = {{ref("city"), 1, 0, 0, 0}, {list110, 0, 1, 0, 0}, {list124, 0, 0, 1, 0}, {list118, 0, 0, 0, 1},
                {ref("amount"), 1, 1, 1, 1}};
  const int32_t files[] = {ref("city").fn, 100, 100, 118, ref("amount").fn};
  for (short level = 1; level <= 5; ++level) {
    const auto& want = levels[level - 1];
    const stflditem& got = p.sortfields.items[level];
    EXPECT_EQ(got.ref.fn, files[level - 1]) << "level " << level;
    EXPECT_EQ(got.ref.xn, want.field.xn) << "level " << level;
    EXPECT_EQ(got.descending, want.descending) << "level " << level;
    EXPECT_EQ(got.upper, want.upper) << "level " << level;
    EXPECT_EQ(p.sortfields.items[level].newpage, want.newpage) << "level " << level;
    EXPECT_EQ(p.sortfields.items[level].subtotals, want.subtotals) << "level " << level;
  }
  // Nothing stored: no lengths, counts, flags, source or sort.
  p.sortfields.count = 9;
  std::unique_ptr<crbtype> none(settings({}, fldfnxn(), fldfnxn(), {}));
  wrfmt::setgrt(fmtref{host.get(), rep}, none.get(), p);
  EXPECT_EQ(p.lmargin, 0);
  EXPECT_EQ(p.copies, 0);
  EXPECT_EQ(p.flags, 0);
  EXPECT_TRUE(p.mainlist.isempty1());
  EXPECT_EQ(p.sortfields.count, 0);
  EXPECT_EQ(p.sortfields.items[5].subtotals, 0);
}

// A record section that keeps 400 thousandths of an inch (2.4 lines)
// together starts a new page when less than that is left: on pages of 10
// lines the fifth record of two lines moves to page 2.
TEST_F(ReportPrint, KeepTogetherStartsANewPage) {
  records({"'x','A',1", "'x','B',1", "'x','C',1", "'x','D',1", "'x','E',1"});
  objects({sec(1, kSecRecord, {}, 2, 400), fld(2, 0, 300, "lst.city"), txt(3, 0, 300, "--"), sec(4, kSecEnd)});
  textfile(10, 20, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"A", "--", "B", "--", "C", "--", "D", "--", "", ""}) + joined({"E", "--"}));
  // Without the page mode the fifth record fills the last two lines.
  objects({sec(1, kSecRecord), fld(2, 0, 300, "lst.city"), txt(3, 0, 300, "--"), sec(4, kSecEnd)});
  textfile(10, 20, kPaged);
  EXPECT_EQ(print(), joined({"A", "--", "B", "--", "C", "--", "D", "--", "E", "--"}));
}

// An empty field with the suppress-section option leaves out the rest of
// its section; a sort field with the no-repeat option is blank while its
// value stays that of the record before, printed or not.
TEST_F(ReportPrint, SuppressedSectionAndUnrepeatedSortValues) {
  records({"'East','Bath',1", "'West','',1", "'East','Ely',1", "'West','York',1"});
  objects({sec(1, kSecRecord), fld(2, 0, 500, "lst.region", {kOptNoRepeat}),
           fld(2, 500, 800, "lst.city", {kOptSuppressSection}), txt(3, 0, 300, "--"), sec(4, kSecEnd)});
  textfile(20, 20, kPaged);
  fromlist(true, false);
  EXPECT_EQ(print(), joined({"East Bath", "--", "     Ely", "--", "West", "     York", "--"}));
}

// The report heading prints at the top of page 1 only, the page header
// below it there and at the top of every later page.
TEST_F(ReportPrint, ReportHeadingOnPageOneOnly) {
  records({"'x','A',1", "'x','B',1", "'x','C',1", "'x','D',1", "'x','E',1", "'x','F',1"});
  objects({sec(1, kSecHeading), txt(2, 0, 800, "Title"), txt(3, 0, 800, "====="), sec(4, kSecHeader),
           txt(5, 0, 800, "Header"), sec(6, kSecRecord), fld(7, 100, 300, "lst.city"), sec(8, kSecEnd)});
  textfile(6, 20, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Title", "=====", "Header", " A", " B", " C"}) + joined({"Header", " D", " E", " F"}));
}

// Three columns an inch wide: the records of a row start at the same top,
// the fourth below the third, at the left again.
TEST_F(ReportPrint, RecordsInColumns) {
  records({"'x','A',1", "'x','B',1", "'x','C',1", "'x','D',1", "'x','E',1"});
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecRecord), fld(4, 0, 300, "lst.city"),
           sec(5, kSecTotals), txt(6, 0, 800, "Total"), fld(6, 600, 300, "lst.amount", {kOptTotalled}), sec(7, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(false);
  grttype& p = gRepParms();
  p.flags |= grttype::kColumns;
  p.ncolumns = 3;
  p.colwidth = 25400;
  EXPECT_EQ(print(), joined({"Header", "A         B         C", "D         E", "Total 5"}));
}

// The instance's own methods: one that prints a record (answering true)
// takes its place, and the record does not count; one that ends the
// report keeps it open until it ends without methods.
TEST_F(ReportPrint, InstanceMethodsTakeOverRecordsAndTheEnd) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecTotals), txt(4, 0, 800, "Total"),
           fld(4, 1000, 600, "lst.amount", {kOptTotalled}), sec(5, kSecEnd)});
  storetext(host.get(), rep, 0, 1, "$printrecord", "if lst.city='York'\nReturn kTrue\nend if\nReturn kFalse");
  storetext(host.get(), rep, 0, 2, "$endprint", "Return kTrue");
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  tqprintRep* run = nullptr;
  ASSERT_TRUE(tqprintRep::next(run));
  run->endprint(0);
  EXPECT_FALSE(tqprintRep::isvalid(run));
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), joined({"Bath", "Ely", "Total     17"}));
}

// With the search asked for, only the records the current search selects
// print; without it, every record.
TEST_F(ReportPrint, TheCurrentSearchSelectsTheRecords) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecTotals), txt(4, 0, 800, "Total"),
           fld(4, 1000, 600, "lst.amount", {kOptTotalled}), sec(5, kSecEnd)});
  const locptype at = classloc(host.get(), rep);
  const std::string text = "lst.amount>6";
  handle tokens;
  int32_t errstart = 0, errlen = 0;
  ASSERT_EQ(dmcTokcalc(at, 1, kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()),
                       tokens, errstart, errlen),
            0);
  auto* search = new calcstruct();
  search->set(at, 1, tokens.data(), tokens.used(), kBoolean, 0, 0);
  tokens.alloc(0);
  threadGMvars::current().setsrchcalc(search);
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 1, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), joined({"Bath", "Ely", "Total     17"}));
  textfile(20, 40, kPaged);
  EXPECT_EQ(print(), joined({"Bath", "York", "Ely", "Total     22"}));
}

// A sort level groups its values in steps: numbers by the step they fall
// in from the start (rounded up when descending), texts by their first
// characters (70 when no number is given), with or without regard to case.
// Each group closes with its subtotal.
TEST_F(ReportPrint, SortLevelsBreakByTheirIntervals) {
  const std::string a69(69, 'a');
  const struct {
    const char* what;
    std::vector<std::string> rows;
    const char* field;
    uchar descending, upper;
    double interval, start;
    std::vector<std::string> expect;
  } cases[] = {
      {"hundreds", {"'x','A',1", "'x','B',99", "'x','C',100", "'x','D',250"}, "lst.amount", 0, 0, 100, 0,
       {"1", "99", "--", "100", "--", "250", "--"}},
      {"hundreds from 50", {"'x','A',40", "'x','B',60", "'x','C',149", "'x','D',150"}, "lst.amount", 0, 0, 100, 50,
       {"40", "--", "60", "149", "--", "150", "--"}},
      {"hundreds descending", {"'x','A',100", "'x','B',101", "'x','C',200"}, "lst.amount", 1, 0, 100, 0,
       {"200", "101", "--", "100", "--"}},
      {"first letter", {"'x','Bath',1", "'x','Bristol',2", "'x','Cork',3"}, "lst.city", 0, 0, 1, 0,
       {"1", "2", "--", "3", "--"}},
      {"first letter in any case", {"'x','bath',1", "'x','Bristol',2"}, "lst.city", 0, 1, 1, 0, {"1", "2", "--"}},
      {"seventy characters",
       {"'x','" + a69 + "ab',1", "'x','" + a69 + "ac',2", "'x','" + a69 + "z',3"}, "lst.city", 0, 0, 0, 0,
       {"1", "2", "--", "3", "--"}},
  };
  objects({sec(1, kSecRecord), fld(2, 0, 600, "lst.amount"), sec(3, kSecSubtotal1), txt(4, 0, 400, "--"),
           sec(5, kSecEnd)});
  for (const auto& c : cases) {
    records(c.rows);
    textfile(20, 40, kPaged);
    sortby(c.field, c.descending, c.upper, c.interval, c.start);
    EXPECT_EQ(print(), joined(c.expect)) << c.what;
  }
}

// Dates group by their interval code: time steps within a day, days,
// seven days from the first record's day, weeks of the library's first day
// of the week, quarters, and fiscal years of the library's fiscal year end.
// A date level whose values cannot be read as dates keeps them together.
TEST_F(ReportPrint, DateSortLevelsBreakByTheirIntervalCodes) {
  datestamptype end{};
  end.month = 3;
  end.day = 31;
  end.hasdate = 1;
  host->setFiscalYearEnd(end);
  // Day 1 of the day numbers is a Tuesday; start 6 begins weeks on Mondays.
  host->setWeekStart(6);
  tqprintRep* run = intervalrun();
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->start(), 0);
  const auto at = [](int y, int m, int d, int h = -1, int mi = 0) {
    datestamptype t{};
    t.year = static_cast<int16_t>(y);
    t.month = static_cast<int8_t>(m);
    t.day = static_cast<int8_t>(d);
    t.hasdate = 1;
    if (h >= 0) {
      t.hour = static_cast<int8_t>(h);
      t.minute = static_cast<int8_t>(mi);
      t.hastime = 1;
    }
    fldval v;
    v.setdate(t, kDateDefault);
    return v;
  };
  // The first test of a run takes its current day as the base day of the
  // seven-day steps; the break test of a record ends that.
  fldval first = at(2026, 12, 1), firstagain = at(2026, 12, 1);
  EXPECT_TRUE(run->testIntervalBreak(1, 8, 0, kDate, kDateDefault, 0, 0, first, firstagain));
  run->checkbreak(0);
  const struct {
    double code;
    fldval a, b;
    bool same;
  } cases[] = {
      {5, at(2026, 12, 29, 10, 59), at(2026, 12, 29, 10, 1), true},
      {5, at(2026, 12, 29, 10, 59), at(2026, 12, 29, 11, 0), false},
      {5, at(2026, 12, 29, 10, 0), at(2026, 12, 30, 10, 0), false},
      {3, at(2026, 12, 29, 10, 14), at(2026, 12, 29, 10, 0), true},
      {3, at(2026, 12, 29, 10, 14), at(2026, 12, 29, 10, 15), false},
      {7, at(2026, 12, 29, 0, 0), at(2026, 12, 29, 23, 59), true},
      {7, at(2026, 12, 29, 23, 59), at(2026, 12, 30, 0, 0), false},
      {8, at(2026, 12, 1), at(2026, 12, 7), true},
      {8, at(2026, 12, 7), at(2026, 12, 8), false},
      {8, at(2026, 12, 8), at(2026, 12, 14), true},
      {9, at(2026, 12, 1), at(2026, 12, 14), true},
      {9, at(2026, 12, 14), at(2026, 12, 15), false},
      {10, at(2026, 12, 27), at(2026, 12, 28), false},
      {10, at(2026, 12, 28), at(2027, 1, 3), true},
      {10, at(2027, 1, 3), at(2027, 1, 4), false},
      {11, at(2026, 12, 21), at(2027, 1, 3), true},
      {11, at(2027, 1, 3), at(2027, 1, 4), false},
      {12, at(2026, 2, 1), at(2026, 2, 28), true},
      {12, at(2026, 2, 28), at(2026, 3, 1), false},
      {13, at(2026, 2, 15), at(2026, 3, 31), true},
      {13, at(2026, 3, 31), at(2026, 4, 1), false},
      {15, at(2026, 1, 1), at(2026, 12, 31), true},
      {16, at(2000, 1, 1), at(2099, 12, 31), true},
      {16, at(2099, 12, 31), at(2100, 1, 1), false},
      {20, at(2025, 4, 1), at(2026, 3, 31), true},
      {20, at(2026, 3, 31), at(2026, 4, 1), false},
      {18, at(2026, 4, 1), at(2026, 6, 30), true},
      {18, at(2026, 6, 30), at(2026, 7, 1), false},
      {0, at(2026, 12, 29, 10, 0), at(2026, 12, 29, 10, 1), false},
  };
  for (const auto& c : cases) {
    fldval a(c.a), b(c.b);
    EXPECT_EQ(run->testIntervalBreak(1, c.code, 0, kDate, kDateDefault, 0, 0, a, b), c.same) << "code " << c.code;
  }
  fldval text, other;
  text.setchar(str255("soon", kCsetNative), 0);
  other.setchar(str255("later", kCsetNative), 0);
  EXPECT_TRUE(run->testIntervalBreak(1, 5, 0, kDate, kDateDefault, 0, 0, text, other));
  run->endprint(0);
  PRIcloseDevice(kDevTextFile);
}

// The class's sort lines carry their intervals to the run: subtotals at
// every change of value, a new page only when the hundreds change.
TEST_F(ReportPrint, StoredSortLinesCarryTheirIntervals) {
  records({"'x','A',1", "'x','B',2", "'x','C',150"});
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecRecord), fld(4, 0, 600, "lst.amount"),
           sec(5, kSecSubtotal1), txt(6, 0, 400, "--"), sec(7, kSecEnd)});
  store(settings({{convrec::kParmCopies, 1}, {convrec::kParmColumnCount, 1}, {convrec::kParmFromList, 1}}, fldfnxn(),
                 ref("lst"), {{ref("lst.amount"), 4 | 8, 0, 100}}));
  textfile(10, 40, kPaged | PRIdestParmStruct::kFormFeed);
  EXPECT_EQ(fmtref(host.get(), rep).dofcmd(30, nullptr), 0);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), joined({"Header", "1", "--", "2", "--", "", "", "", "", ""}) + "\x0c" + joined({"Header", "150", "--"}) + "\x0c");
}

// A null value never breaks a level, whatever its intervals.
TEST_F(ReportPrint, NullValuesNeverBreakALevel) {
  tqprintRep* run = intervalrun();
  ASSERT_NE(run, nullptr);
  fldval none, number;
  none.setnull(kNumber, 0);
  number.setnum(250, 0);
  EXPECT_FALSE(run->testBothIntervalBreaks(1, none, number));
  EXPECT_FALSE(run->testBothIntervalBreaks(1, number, none));
  fldval low;
  low.setnum(10, 0);
  EXPECT_TRUE(run->testBothIntervalBreaks(1, low, number));
  run->endprint(0);
  PRIcloseDevice(kDevTextFile);
}

// Exporting, every record section is one record of the export format, its
// fields those of the section's field objects that are not hidden; text
// objects, headers, subtotals and totals are not printed. Tab and library
// delimiters put a record on a line, with quotes around texts when the
// library asks for them; the third format puts every field on a line.
TEST_F(ReportPrint, ExportWritesARecordPerRecordSection) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecSubHeading1), txt(4, 0, 800, "Region"),
           sec(5, kSecRecord), fld(6, 0, 800, "lst.city"), txt(6, 900, 100, "x"),
           fld(6, 1000, 600, "lst.region", {kOptHidden}), fld(6, 1000, 600, "lst.amount", {kOptTotalled}),
           sec(7, kSecSubtotal1), txt(8, 0, 800, "Subtotal"), sec(9, kSecTotals), txt(10, 0, 800, "Total"),
           fld(10, 1000, 600, "lst.amount", {kOptTotalled}), sec(11, kSecEnd)});
  const struct {
    int16_t format;
    uchar quoted;
    std::vector<std::string> expect;
  } cases[] = {
      {2, 0, {"Bath\t10", "Ely\t7", "York\t5"}},
      {5, 0, {"Bath;10", "Ely;7", "York;5"}},
      {5, 1, {"\"Bath\";10", "\"Ely\";7", "\"York\";5"}},
      {3, 0, {"Bath", "10", "Ely", "7", "York", "5"}},
  };
  for (const auto& c : cases) {
    host->setquotedExport(c.quoted);
    textfile(20, 40, kPaged);
    fromlist(true);
    gRepParms().flags |= grttype::kExport;
    gRepParms().expformat = c.format;
    const int32_t flushes = qfile::flushcount();
    EXPECT_EQ(print(), joined(c.expect)) << "format " << c.format << " quoted " << int(c.quoted);
    // One flush at the end of the export (and one as the file closes), not
    // one per record.
    EXPECT_LE(qfile::flushcount() - flushes, 2) << "format " << c.format;
  }
  host->setquotedExport(0);
}

// Exported numbers carry the program's own decimal point whatever the
// locale's is, and a section exports at most 400 fields.
TEST_F(ReportPrint, ExportKeepsItsNumberFormAndItsFieldLimit) {
  str255 name("price", kCsetNative);
  finfotype info;
  info.type = kNumber;
  info.subtype = 2;
  short fieldno = 0;
  uchar renamed = 0;
  ASSERT_EQ(tqclientnames::addlocvar(classloc(host.get(), rep), 121, 0, 0, name, info, fieldno, renamed), 0);
  records({"'Bath',5/2"}, "city,price");
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), fld(2, 1000, 600, "lst.price"), sec(3, kSecEnd)});
  const uchar locale = dpch;
  dpch = ',';
  textfile(20, 40, kPaged);
  fromlist(false);
  gRepParms().flags |= grttype::kExport;
  gRepParms().expformat = 2;
  const std::string got = print();
  dpch = locale;
  EXPECT_EQ(got, joined({"Bath\t2.50"}));

  std::vector<object> many{sec(1, kSecRecord)};
  for (int i = 0; i < 450; ++i) many.push_back(fld(2, 0, 100, "lst.city"));
  many.push_back(sec(3, kSecEnd));
  objects(many);
  textfile(20, 40, kPaged);
  fromlist(false);
  gRepParms().flags |= grttype::kExport;
  gRepParms().expformat = 3;
  EXPECT_EQ(print(), joined(std::vector<std::string>(400, "Bath")));
}

// With the class's setting to call object methods while exporting, a
// field's own print method decides: answering true it has exported the
// field, which stays empty when it wrote nothing; otherwise the field's
// value is exported.
TEST_F(ReportPrint, ExportCallsTheFieldsOwnPrintMethod) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), fld(2, 1000, 600, "lst.amount"), sec(3, kSecEnd)});
  storetext(host.get(), rep, 2, 0, "$print", "if lst.amount>6\nReturn kTrue\nend if\nReturn kFalse");
  crbtype* head = settings({}, fldfnxn(), fldfnxn(), {});
  head->setlong(49, 1);
  store(head);
  textfile(20, 40, kPaged);
  fromlist(false);
  gRepParms().flags |= grttype::kExport;
  gRepParms().expformat = 5;
  EXPECT_EQ(print(), joined({";10", "York;5", ";7"}));
}

// Only the low byte of the class's column sets the call of the print
// methods while exporting: with it clear the fields' values are exported
// whatever the bytes above hold.
TEST_F(ReportPrint, TheLowByteOfTheColumnCallsThePrintMethodsOnExport) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), fld(2, 1000, 600, "lst.amount"), sec(3, kSecEnd)});
  storetext(host.get(), rep, 2, 0, "$print", "if lst.amount>6\nReturn kTrue\nend if\nReturn kFalse");
  const struct {
    int32_t stored;
    std::vector<std::string> exported;
  } cases[] = {
      {0x101, {";10", "York;5", ";7"}},
      {0x100, {"Bath;10", "York;5", "Ely;7"}},
  };
  for (const auto& c : cases) {
    crbtype* head = settings({}, fldfnxn(), fldfnxn(), {});
    head->setlong(wrprops::kColCallPrintOnExport, c.stored);
    store(head);
    textfile(20, 40, kPaged);
    fromlist(false);
    gRepParms().flags |= grttype::kExport;
    gRepParms().expformat = 5;
    EXPECT_EQ(print(), joined(c.exported)) << c.stored;
  }
}

// The instance's methods for the break test, the printing of a section and
// the start of a page take over from the run: a break test answers the
// section kind to print (no forced group start then), a section method
// answering true has printed its section, a page start method answering
// true has started the page (its header's place stays empty).
TEST_F(ReportPrint, InstanceMethodsTakeOverBreaksSectionsAndPages) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecSubHeading1), txt(4, 0, 2000, "Region [lst.region]"),
           sec(5, kSecRecord), fld(6, 0, 800, "lst.city"), sec(7, kSecSubtotal1), txt(8, 0, 400, "--"),
           sec(9, kSecEnd)});
  const struct {
    const char* name;
    const char* text;
    std::vector<std::pair<const char*, ffttype>> locals;
    std::vector<std::string> expect;
  } cases[] = {
      {"$checkbreak", "if lst.city='York'\nReturn kSubtotal1\nend if\nReturn kNoSection", {},
       {"Header", "Bath", "Ely", "--", "Region West", "York", "--"}},
      {"$printsection", "if kind=kSubtotal1\nReturn kTrue\nend if\nReturn kFalse", {{"kind", kInteger}},
       {"Header", "Region East", "Bath", "Ely", "Region West", "York"}},
      {"$startpage", "Return kTrue", {}, {"", "Region East", "Bath", "Ely", "--", "Region West", "York", "--"}},
  };
  for (const auto& c : cases) {
    storetext(host.get(), rep, 0, 1, c.name, c.text, c.locals, 1);
    textfile(20, 40, kPaged);
    fromlist(true);
    EXPECT_EQ(print(), joined(c.expect)) << c.name;
  }
}

// A report whose records come from a data file: the library that holds
// the file class and the report is opened by the application, and so is
// the data file; the report's construction stores the records that it then
// prints in the order of its sort field. The totals section asks the
// report for the totals of a file field by its notation.
TEST_F(ReportPrint, RecordsComeFromTheMainFile) {
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  stocklibrary(lib, chan, cls);
  ASSERT_NE(chan, nullptr);
  objects(lib, cls, {sec(1, kSecRecord), fld(2, 0, 800, "t_name"), fld(2, 1000, 600, "t_qty", {kOptTotalled}),
                     sec(3, kSecTotals), txt(4, 0, 3000, "Total [t_qty.$sum] of [t_qty.$count]"), sec(5, kSecEnd)});
  std::string text = "use main file {things}";
  int qty = 0;
  for (const char* name : {"bolt", "axle", "cog"})
    text += std::string("\nbegin insert\nset t_name to \"") + name + "\"\nset t_qty to " + std::to_string(qty += 2) +
            "\nsave records";
  storetext(lib, cls, 0, 0, "$construct", text);
  textfile(20, 40, kPaged);
  grttype& p = gRepParms();
  p = qnil;
  p.cls = fmtref{lib, cls};
  p.mainfile = ref("t_name", fmtref{lib, cls});
  p.mainfile.xn = 0;
  p.sortfields.items[1].ref = ref("t_name", fmtref{lib, cls});
  p.sortfields.count = 1;
  EXPECT_EQ(doRepprint(1, fmtref{lib, cls}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), joined({"axle      4", "bolt      2", "cog       6", "Total 12 of 3"}));
  app->closedata(chan);
}

// The sort fields a method adds after making a report class current are
// the levels of its next report, with their options: the records print in
// their order, with the subtotals of a level that asks for them. Making a
// class current gives the stack the sort fields the class stores.
TEST_F(ReportPrint, TheSortFieldsAMethodAddsSortAndSubtotalTheReport) {
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  stocklibrary(lib, chan, cls);
  ASSERT_NE(chan, nullptr);
  // The first method stores the records, in no order.
  const std::string records = subtotalledstock(lib, cls);
  const struct {
    const char* text;
    std::vector<std::string> expect;
  } cases[] = {
      {"use report class Stock\nadd sort field t_name (subtotals)",
       {"axle      4", "axle      3", "Sub       7", "bolt      2", "Sub       2", "cog       6", "Sub       6",
        "Total     15"}},
      // Sorted without subtotals: the level never breaks.
      {"use report class Stock\nadd sort field t_name", {"axle      4", "axle      3", "bolt      2", "cog       6",
                                                            "Total     15"}},
      // Made current afterwards, the class's own (none) take their place.
      {"add sort field t_name (subtotals)\nuse report class Stock", {"bolt      2", "axle      4", "cog       6",
                                                                        "axle      3", "Total     15"}},
  };
  bool first = true;
  for (const auto& c : cases) {
    textfile(20, 40, kPaged);
    setcurrentreport(threadGMvars::current(), fmtref{});
    runwork(lib, (first ? records + "\n" : std::string()) + c.text + "\nset report main file {things}\nprint report");
    first = false;
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(slurp(out), joined(c.expect)) << c.text;
  }
  setsortfields(threadGMvars::current(), nullptr);
  app->closedata(chan);
}

// A report takes the stack's sort fields when it starts printing, not
// when its run is made: sort fields a method sets after starting a report
// instance, or that the report's construction sets, sort and break it.
// Before, the run kept those of the moment it was made (none here): the
// records printed without their subtotals, and a whole report printed
// them in file order.
TEST_F(ReportPrint, SortFieldsSetAfterTheRunIsMadeSortAndBreakIt) {
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  stocklibrary(lib, chan, cls);
  ASSERT_NE(chan, nullptr);
  const std::string records = subtotalledstock(lib, cls);
  const std::vector<std::string> broken = {"axle      4", "axle      3", "Sub       7", "bolt      2", "Sub       2",
                                           "cog       6", "Sub       6", "Total     15"};
  const struct {
    const char* construct;  // the report class's construction
    const char* text;
  } cases[] = {
      // Record by record, in the order of the index of t_name.
      {"", "use main file {things}\nuse report class Stock\nstart report\nadd sort field t_name (subtotals)"
           "\nfind first t_name\nwhile flag true\nprint record\nnext record t_name\nend while\nend report"},
      // A whole report whose construction sets the sort field.
      {"add sort field t_name (subtotals)", "use report class Stock\nset report main file {things}\nprint report"},
  };
  bool first = true;
  for (const auto& c : cases) {
    storetext(lib, cls, 0, 0, "$construct", c.construct);
    textfile(20, 40, kPaged);
    setcurrentreport(threadGMvars::current(), fmtref{});
    setsortfields(threadGMvars::current(), nullptr);
    runwork(lib, (first ? records + "\n" : std::string()) + c.text);
    first = false;
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(slurp(out), joined(broken)) << c.text;
  }
  setsortfields(threadGMvars::current(), nullptr);
  app->closedata(chan);
}

// A file class bound fixed to a data file reads that file, as a report's
// main file too, whichever data file is current when the main file is
// named or when the report prints. The class stock's records are in the
// first data file, and the second holds one record of its own.
TEST_F(ReportPrint, AReportOverAClassBoundFixedReadsTheFixedFile) {
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  stocklibrary(lib, chan, cls);
  ASSERT_NE(chan, nullptr);
  objects(lib, cls, {sec(1, kSecRecord), fld(2, 0, 800, "t_name"), sec(3, kSecEnd)});
  const auto runtext = [&](const std::string& text) { runwork(lib, text); };
  const auto insert = [](const char* name) {
    return std::string("use main file {things}\nbegin insert\nset t_name to \"") + name + "\"\nsave records\n";
  };
  runtext(insert("bolt") + insert("axle"));
  tqchan* second = nullptr;
  const str255 secondname("second", kCsetNative);
  ASSERT_EQ(app->opendata(second, libtest::nm(path("second.df")), 1, 0, 0, &secondname), 0);
  std::string first;
  ASSERT_TRUE(dfName(chan, first));
  runtext(insert("intwo"));
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> expect;
  } cases[] = {
      {"bound to the first, named on the second",
       "bind files fixed {things}\nset current data file {second}\nset report main file {things}\nprint report",
       {"axle", "bolt"}},
      {"bound to the first, named on it, printed on the second",
       "bind files fixed {things}\nset report main file {things}\nset current data file {second}\nprint report",
       {"axle", "bolt"}},
      {"bound to the second, named on the first",
       "set current data file {second}\nbind files fixed {things}\nset current data file {" + first +
           "}\nset report main file {things}\nprint report",
       {"intwo"}},
  };
  for (const auto& c : cases) {
    textfile(20, 40, kPaged);
    setcurrentreport(threadGMvars::current(), fmtref{});
    runtext("set current data file {" + first + "}\nuse report class Stock\nadd sort field t_name\n" + c.text);
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(slurp(out), joined(c.expect)) << c.what;
    EXPECT_EQ(threadGMvars::current().errcode, 0) << c.what;
  }
  setsortfields(threadGMvars::current(), nullptr);
  app->closedata(second);
  app->closedata(chan);
}

// A report whose main file was named on a data file that closes before
// the report prints reads no record of the closed file: with no data file
// open its main file is not a usable file (8157); with another data file
// opened after the close, the report reads the file class where the class
// reads now, that new and empty file. Before, the main file kept the closed
// file's channel, which the close had freed: the report answered that the
// file had no current record (1232), or, once another data file was open,
// read through the freed channel (the data error 503 of a header that
// cannot be read).
TEST_F(ReportPrint, AReportWhoseMainFileWasClosedReadsNoRecordOfIt) {
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  stocklibrary(lib, chan, cls);
  ASSERT_NE(chan, nullptr);
  objects(lib, cls, {sec(1, kSecRecord), fld(2, 0, 800, "t_name"), sec(3, kSecEnd)});
  std::string name;
  ASSERT_TRUE(dfName(chan, name));
  runwork(lib, "use main file {things}\nbegin insert\nset t_name to \"bolt\"\nsave records");
  const struct {
    const char* what;
    std::string after;  // what the method does after the close
    int32_t errcode;
  } cases[] = {
      {"no data file open", "", 100000 + kErrBadMainFile},
      {"another opened after", "create data file {" + path("other.df") + ",other}\n", 0},
  };
  threadGMvars& gm = threadGMvars::current();
  for (const auto& c : cases) {
    if (!dfAnyopen()) {
      ASSERT_EQ(app->opendata(chan, libtest::nm(path("stock.df")), 0, 1, 0, nullptr), 0);
    }
    textfile(20, 40, kPaged);
    setcurrentreport(gm, fmtref{});
    gm.errcode = 0;
    runwork(lib, "use report class Stock\nset report main file {things}\nclose data file {" + name + "}\n" + c.after +
                     "print report");
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(gm.errcode, c.errcode) << c.what << ": " << gm.errtext.view();
    EXPECT_EQ(slurp(out), "") << c.what;
    dfClose(nullptr, 0);
  }
  gm.errcode = 0;
  setcurrentreport(gm, fmtref{});
}

// A report class built by a method over a data file: fields given their
// data names print the records' values, and totalled through their total
// kind they give the subtotals of a sort level and the report's totals,
// which a totals text also reads by the field's notation.
TEST_F(ReportPrint, FieldsAMethodNamesTotalTheRecordsOfTheMainFile) {
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  stocklibrary(lib, chan, cls);
  ASSERT_NE(chan, nullptr);
  std::string text = "use main file {things}";
  for (const auto& [name, qty] : {std::pair<const char*, int>{"apple", 3}, {"pear", 5}, {"apple", 4}, {"plum", 7}})
    text += std::string("\nbegin insert\nset t_name to \"") + name + "\"\nset t_qty to " + std::to_string(qty) +
            "\nsave records";
  const std::string objs = "$clib.$classes.Stock.$objs";
  // The records' section, a subtotal section and the totals section, each
  // with an entry of the quantity.
  text += "\nset n to " + objs + ".$add(kSectionMarker,kRecordSection,1,0,0,0).$ident" +
          "\nset n to " + objs + ".$add(kEntry,2,0,-1,0.5).$fieldname.$assign('t_name')" +
          "\nset n to " + objs + ".$add(kEntry,2,0.6,-1,0.3).$fieldname.$assign('t_qty')" +
          "\nset n to " + objs + ".1003.$totalmode.$assign(1)" +
          "\nset n to " + objs + ".$add(kSectionMarker,kRecordSection,3,0,0,0).$sectiontype.$assign(kSubtotal1)" +
          "\nset n to " + objs + ".$add(kEntry,4,0.6,-1,0.3).$fieldname.$assign('t_qty')" +
          "\nset n to " + objs + ".1005.$totalmode.$assign(1)" +
          "\nset n to " + objs + ".$add(kSectionMarker,kRecordSection,5,0,0,0).$sectiontype.$assign(kTotals)" +
          "\nset n to " + objs + ".$add(kBackText,6,0,-1,3).$text.$assign('Total [t_qty.$sum] of [t_qty.$count]')" +
          "\nset n to " + objs + ".$add(kEntry,7,0.6,-1,0.3).$fieldname.$assign('t_qty')" +
          "\nset n to " + objs + ".1008.$totalmode.$assign(1)" +
          "\nuse report class Stock\nadd sort field t_name (subtotals)\nset report main file {things}\nprint report";
  int32_t work = 0;
  ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255("Work", kCsetNative), kFmtCode, work), 0);
  storetext(lib, work, 0, 0, "$construct", text, {{"n", kInteger}});
  textfile(20, 40, kPaged);
  setcurrentreport(threadGMvars::current(), fmtref{});
  construct(lib, work);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), joined({"apple 3", "apple 4", "      7", "pear  5", "      5", "plum  7", "      7",
                            "Total 19 of 4", "      19"}));
  setsortfields(threadGMvars::current(), nullptr);
  app->closedata(chan);
}

// The messages the run shows, kept in place of showing them.
struct shownmessages : appservice {
  std::vector<int32_t> shown;
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
};

// An export format without an exporter is reported with its message and
// cancels the report: nothing is written.
TEST_F(ReportPrint, ExportOfAnUnknownFormatIsReportedAndWritesNothing) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  shownmessages messages;
  appservice* was = setappservice(&messages);
  textfile(20, 40, kPaged);
  fromlist(false);
  gRepParms().flags |= grttype::kExport;
  gRepParms().expformat = 9;
  doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0);
  setappservice(was);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(messages.shown, std::vector<int32_t>{kErrUnknownFormat});
  EXPECT_EQ(slurp(out), "");
}

// An export error cancels the report: its message shows once, and the
// caller learns that the run was cancelled, whether the failing record was
// the last one or not.
TEST_F(ReportPrint, AnExportErrorCancelsTheRunForTheCaller) {
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  for (const auto& rows : std::vector<std::vector<std::string>>{{"'East','Bath',10"},
                                                                {"'East','Bath',10", "'West','York',5"}}) {
    records(rows);
    shownmessages messages;
    appservice* was = setappservice(&messages);
    textfile(20, 40, kPaged);
    fromlist(false);
    gRepParms().flags |= grttype::kExport;
    gRepParms().expformat = 9;
    const int16_t got = doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0);
    setappservice(was);
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(got, gPriDoError(kPriErrCancel)) << rows.size() << " records";
    EXPECT_EQ(messages.shown, std::vector<int32_t>{kErrUnknownFormat}) << rows.size() << " records";
  }
}

// A null sort value never breaks its level, so that level's new-page switch
// stays quiet when another level breaks, nor when the first record's value
// is null and the next one's is not; a value that does change asks for the
// new page.
TEST_F(ReportPrint, ANullSortValueStartsNoNewPage) {
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecRecord), fld(4, 0, 800, "lst.city"),
           sec(5, kSecSubtotal1), txt(6, 0, 800, "Sub"), sec(7, kSecEnd)});
  const struct {
    std::vector<std::string> rows;
    std::string expect;
  } cases[] = {
      {{"'East','Bath',1", "'West',#NULL,1"}, joined({"Header", "Bath", "Sub", "", "Sub"})},
      {{"'East','Bath',1", "'West','York',1"}, joined({"Header", "Bath", "Sub", "", "", "", "", ""}) +
                                                   joined({"Header", "York", "Sub"})},
      {{"'East',#NULL,1", "'East','York',1"}, joined({"Header", "", "York", "Sub"})},
  };
  for (const auto& c : cases) {
    records(c.rows);
    textfile(8, 20, kPaged);
    fromlist(true);
    grttype& p = gRepParms();
    p.sortfields.items[2].ref = ref("lst.city");
    p.sortfields.count = 2;
    p.sortfields.items[2].newpage = 1;
    EXPECT_EQ(print(), c.expect) << c.rows[0] << " " << c.rows[1];
  }
}

// The export formats are named by the texts from 10001 on, each at 10000
// plus its format code, up to the first empty text: all five exchange
// formats have a name, no two names read alike once upper-cased (they are
// matched without case), and a name of a format the exporter makes gives
// that format's exporter.
TEST(ExportFormatNames, EveryFormatCodeHasItsOwnName) {
  constexpr int32_t kFirstName = 10001;
  std::vector<std::string> names;
  for (int32_t n = kFirstName;; ++n) {
    str255 name;
    rstr(n, name);
    if (name.empty()) break;
    names.push_back(std::string(name.view()));
  }
  ASSERT_EQ(names.size(), 5u) << "formats 1 to 5";
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      str255 a(names[i].c_str(), kCsetNative), b(names[j].c_str(), kCsetNative);
      upps(a);
      upps(b);
      EXPECT_NE(std::string(a.view()), std::string(b.view())) << names[i] << " and " << names[j];
    }
  }
  for (const efmttype code : {1, 2, 3, 4, 5}) {
    tqexport* exporter = nullptr;
    EXPECT_EQ(tqexport::makeqexport(exporter, code, nullptr), 0) << names[static_cast<size_t>(code - 1)];
    delete exporter;
  }
}

// While a subtotal or totals section prints, a list column's totals ask
// the report: the group's sum, count, average (with the decimals of its
// values: none), least and greatest value of the totalled field.
TEST_F(ReportPrint, ColumnTotalsInASubtotalAreTheGroups) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), fld(2, 1000, 600, "lst.amount", {kOptTotalled}),
           sec(3, kSecSubtotal1),
           txt(4, 0, 4000, "Sub [lst.amount.$sum] [lst.amount.$count] [lst.amount.$avg] [lst.amount.$min] [lst.amount.$max]"),
           sec(5, kSecTotals), txt(6, 0, 4000, "All [lst.amount.$sum] [lst.amount.$count]"), sec(7, kSecEnd)});
  textfile(20, 60, kPaged);
  fromlist(true);
  EXPECT_EQ(print(), joined({"Bath      10", "Ely       7", "Sub 17 2 9 7 10", "York      5", "Sub 5 1 5 5 5",
                         "All 22 3"}));
}

// The bytes of a transfer block: its tag, its length and its data.
std::string zdtblock(int tag, const std::string& data) {
  std::string b(1, static_cast<char>(tag));
  const size_t n = data.size();
  if (n <= 252) {
    b += static_cast<char>(n);
  } else {
    b += static_cast<char>(254);
    b += static_cast<char>(n >> 8);
    b += static_cast<char>(n & 0xFF);
  }
  return b + data;
}
// The main header block of a transfer stream.
std::string zdtmain(int fields, int32_t records) {
  const auto r = static_cast<uint32_t>(records);
  return zdtblock(240, std::string{0, 2, 0, static_cast<char>(fields), static_cast<char>(r >> 24),
                                   static_cast<char>(r >> 16), static_cast<char>(r >> 8), static_cast<char>(r)});
}
// A number's stored form: the 8-byte real, least significant byte first.
std::string zdtnumber(double x) {
  uchar b[8];
  ctoxreal(x, b);
  return zdtblock(3, std::string(reinterpret_cast<const char*>(b), 8));
}

// The transfer format writes every record section as a record of stored
// values behind the names of its fields, and puts the number of records
// into the main header at the end: an integer in 4 bytes, most significant
// first, a number in the 8 bytes of its real, as the data file keeps them;
// a text of 300 characters takes the long length form. A report without records still writes the header,
// the names and the end.
TEST_F(ReportPrint, TransferFormatWritesStoredValuesBehindTheirNames) {
  str255 var("note", kCsetNative);
  finfotype info;
  info.type = kCharacter;
  info.length = 1000;
  short fieldno = 0;
  uchar renamed = 0;
  ASSERT_EQ(tqclientnames::addlocvar(classloc(host.get(), rep), 121, 0, 0, var, info, fieldno, renamed), 0);
  const std::string note(300, 'x');
  records({"'Bath',10,''", "'York',-81.0,'" + note + "'"}, "city,amount,note");
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecRecord), fld(4, 0, 800, "lst.city"),
           txt(4, 900, 100, "x"), fld(4, 1000, 600, "lst.city", {kOptHidden}), fld(4, 1000, 600, "lst.amount"),
           fld(4, 2000, 600, "lst.note"), sec(5, kSecTotals), txt(6, 0, 800, "Total"), sec(7, kSecEnd)});
  std::string names;
  for (const char* field : {"lst.city", "lst.amount", "lst.note"}) {
    str255 name;
    fldfnxn f = ref(field);
    ASSERT_TRUE(dmcGetname(f, 1, name));
    names += zdtblock(241, std::string(name.view()));
  }
  names += zdtblock(242, "");
  textfile(20, 40, kPaged);
  fromlist(false);
  gRepParms().flags |= grttype::kExport;
  gRepParms().expformat = 4;
  EXPECT_EQ(print(), "ZDT " + zdtmain(3, 2) + names + zdtblock(243, "") + zdtblock(1, "Bath") + zdtblock(4, std::string{0, 0, 0, 10}) +
                         zdtblock(1, "") + zdtblock(243, "") + zdtblock(1, "York") + zdtnumber(-81) +
                         zdtblock(1, note) + zdtblock(244, ""));

  records({});
  textfile(20, 40, kPaged | PRIdestParmStruct::kAppend);
  fromlist(false);
  gRepParms().flags |= grttype::kExport;
  gRepParms().expformat = 4;
  EXPECT_EQ(print(), "ZDT " + zdtmain(0, 0) + zdtblock(242, "") + zdtblock(244, ""));
}

// The transfer format's raw bytes go to the text file and the port only:
// exported to the clipboard, the report shows the format's refusal and is
// cancelled, and the clipboard is left as it was; a delimited format puts
// its text there.
TEST_F(ReportPrint, TransferFormatRefusesADestinationThatTakesNoBytes) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipText, "before"));
  ASSERT_TRUE(clipboardfinish());
  shownmessages messages;
  appservice* was = setappservice(&messages);
  gPriSetDest(kDevClipboard);
  fromlist(false);
  gRepParms().flags |= grttype::kExport;
  gRepParms().expformat = 4;
  const int16_t got = doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0);
  setappservice(was);
  EXPECT_EQ(got, gPriDoError(kPriErrCancel));
  EXPECT_EQ(messages.shown, std::vector<int32_t>{kErrExportDevice});
  std::string text;
  EXPECT_TRUE(clipboardget(kClipText, text));
  EXPECT_EQ(text, "before");
  EXPECT_FALSE(PRIisDeviceOpen(kDevClipboard));
  // A delimited format takes the clipboard: its text is the records.
  gPriSetDest(kDevClipboard);
  fromlist(false);
  gRepParms().flags |= grttype::kExport;
  gRepParms().expformat = 2;
  EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(clipboardget(kClipText, text));
  EXPECT_EQ(text, "Bath\r");
}

// Exported to a destination that takes no text, a saved job, the fields
// become text on the job's pages from the top of the first: the format of
// a field per line gives each field its line; a delimited format puts each
// field below the one before and leaves a line after each record. The job,
// loaded back to the text file with rows as high as its lines, shows them
// so.
TEST_F(ReportPrint, ExportToASavedJobPutsTheFieldsOnItsPages) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecHeader), txt(2, 0, 800, "Header"), sec(3, kSecRecord), fld(4, 0, 800, "lst.city"),
           fld(4, 1000, 600, "lst.amount"), sec(5, kSecTotals), txt(6, 0, 800, "Total"), sec(7, kSecEnd)});
  const std::string saved = path("export.rep");
  const struct {
    int16_t format;
    std::vector<std::string> expect;
  } cases[] = {
      {3, {"Bath", "10", "York", "5"}},
      {5, {"Bath;", "10", "", "York;", "5"}},
  };
  for (const auto& c : cases) {
    gPriSetDest(kDevDisk);
    gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
    fromlist(false);
    gRepParms().flags |= grttype::kExport;
    gRepParms().expformat = c.format;
    EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
    PRIdestParmStruct text;
    PRIinitDestinationParms(&text);
    text.mDevice = kDevTextFile;
    text.mTextFile.set(out.c_str(), kCsetNative);
    text.mLinesPerPage = 20;
    text.mCharsPerLine = 40;
    text.mFlags = PRIdestParmStruct::kLimitLine;
    // A row of the file for a line of the exported text.
    text.mLineHeight = PRItextHeight(nullptr, xFONTstandardFont(4));
    PRIparmStruct parms;
    parms.dest = &text;
    PRIopen();
    const uint32_t loaded = PRIloadJob(&parms, saved);
    PRIclose();
    ASSERT_EQ(loaded, 0u) << "format " << c.format;
    EXPECT_EQ(slurp(out), joined(c.expect)) << "format " << c.format;
  }
  std::remove(saved.c_str());
}

// A report sent to memory lands in the variable the destination names, as
// the bytes the disk file destination writes for the same report. Before,
// the variable a method named never reached the destination, and every
// report sent to memory failed (print error 6: no value to save into).
TEST_F(ReportPrint, AReportSentToMemoryLandsInTheDestinationVariable) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  const std::string saved = path("memory.rep");
  gPriSetDest(kDevDisk);
  gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
  fromlist(false);
  ASSERT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  const std::string disk = slurp(saved);
  ASSERT_GT(disk.size(), 8u);
  const int32_t cls = runner();
  addvar(host.get(), cls, 121, "job", kBinary);
  const vars v = runin(cls, "set n to $root.$prefs.$destvariable.$assign(job)\nset s to $root.$prefs.$destvariable");
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(v.s.find("job"), std::string::npos) << v.s;
  gPriSetDest(kDevMemory);
  fromlist(false);
  EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  fldval job = classvalue(cls, 7);
  ASSERT_EQ(job.gettype(), kBinary);
  uchar* bytes = nullptr;
  int32_t length = 0;
  hptrlock lock;
  job.getbinary(bytes, length, lock);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)), disk);
  // Cleared, the variable is no target any more: the memory destination
  // refuses the report before it starts.
  runin(cls, "set n to $root.$prefs.$destvariable.$assign(3)");
  EXPECT_EQ(gPriCurDest().mTarget, nullptr);
  gPriSetDest(kDevScreen);
  std::remove(saved.c_str());
}

// Objects and section markers with their own print method: a method that
// answers true has printed its object (here nothing), or its whole section;
// one that answers false leaves the printing to the report. A field's
// method is given its place and its value; a marker's, its section's
// place as a row of nine columns.
TEST_F(ReportPrint, OwnPrintMethodsOfObjectsAndSections) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), fld(2, 1000, 600, "lst.amount"), sec(3, kSecTotals),
           txt(4, 0, 800, "Total"), sec(5, kSecEnd)});
  storetext(host.get(), rep, 2, 0, "$print", "if val='Ely'\nReturn kTrue\nend if\nReturn kFalse",
            {{"where", kList}, {"val", kCharacter}}, 2);
  storetext(host.get(), rep, 1, 0, "$print",
            "if where.$colcount=9\nif lst.region='West'\nReturn kTrue\nend if\nend if\nReturn kFalse",
            {{"where", kList}}, 1);
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Bath      10", "          7", "Total"}));
}

// A field's display format turns its value into the text printed: a
// number format with a section for negative numbers, a text format that
// upper-cases and frames the text; a format that is not valid for its
// mode leaves the value as it is.
TEST_F(ReportPrint, FieldsPrintThroughTheirDisplayFormats) {
  records({"'East','Bath',1234567", "'West','Ely',-5"});
  objects({sec(1, kSecRecord), formatted(fld(2, 0, 800, "lst.city"), "U'<'@@@@'>'", 3),
           formatted(fld(2, 900, 1500, "lst.amount"), "#,##0.00;(#,##0.00)", 0),
           formatted(fld(2, 2500, 800, "lst.region"), "#A", 0), sec(3, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"<BATH>   1,234,567.00    East", "< ELY>   (5.00)          West"}));
}

// A run prints with the page setup its class stores when the class says
// so, else with the current one; an item changed while the job runs shapes
// the pages from the next one on, the pages before keep theirs.
TEST_F(ReportPrint, TheRunsPageSetupComesFromItsClassAndChangesAtTheNextPage) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "Record"), sec(3, kSecEnd)});
  PRIpageSetup* landscape = nullptr;
  ASSERT_EQ(PRIgetPageSetup(nullptr, landscape), 0);
  ASSERT_TRUE(PRIsetPageSetupItem(landscape, kPageOrientation, 2));
  fldval row;
  ASSERT_EQ(PRIpageSetupToCRB(row, landscape), 0);
  PRIdestroyPageSetup(landscape);
  const std::string saved = path("setup.rep");
  const auto opened = [&](int32_t options) -> tqprintRep* {
    crbtype* head = settings({}, fldfnxn(), fldfnxn(), {}, options);
    head->putfval(14, row);
    store(head);
    gPriSetDest(kDevDisk);
    gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
    fromlist(false);
    repinst* inst = nullptr;
    EXPECT_EQ(repinst::open(fmtref{host.get(), rep}, nullptr, 0, nullptr, nullptr, 0, &inst), 0);
    tqprintRep* run = nullptr;
    return tqprintRep::next(run) ? run : nullptr;
  };
  tqprintRep* run = opened(0);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->pagesetup()->orientation, 1);
  run->endprint(0);

  run = opened(1 << 11);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->pagesetup()->orientation, 2);
  EXPECT_TRUE(run->loadPageSetup(true));
  ASSERT_TRUE(run->printrecord(1));
  PRIjobStruct* job = run->job();
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(run->setPageSetupItem(kPageOrientation, 1));
  EXPECT_FALSE(run->setPageSetupItem(kPageOrientation, 9));
  ASSERT_EQ(PRIstartPage(job), 0u);
  ASSERT_EQ(job->pages.size(), 2u);
  const qprirect& first = job->pages[0].paper;
  const qprirect& second = job->pages[1].paper;
  EXPECT_GT(first.width(), first.height());
  EXPECT_LT(second.width(), second.height());
  EXPECT_EQ(job->setups[static_cast<size_t>(job->pages[0].setupline - 1)].orientation, 2);
  EXPECT_EQ(job->setups[static_cast<size_t>(job->pages[1].setupline - 1)].orientation, 1);
  // Outside a page's start the job's setup stays as it is.
  PRIpageStruct info;
  info.page = qpripage{1, 2};
  EXPECT_EQ(PRIchangeJobPageSetup(job, run->pagesetup(), &info), kPriErrSetupFixed);
  run->endprint(0);
  std::remove(saved.c_str());
}

// The instance's methods run in a transaction scope of the run's own,
// which the first method call makes; the thread's transaction is its own
// again after each call. A report printed by the command lends the run the
// command's scope for its records and takes it back at the end, so that a
// run its end method keeps open holds none of it.
TEST_F(ReportPrint, InstanceMethodsRunInTheRunsTransactionScope) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  storetext(host.get(), rep, 0, 1, "$printrecord", "Return kTrue");
  textfile(20, 40, kPaged);
  fromlist(false);
  repinst* inst = nullptr;
  ASSERT_EQ(repinst::open(fmtref{host.get(), rep}, nullptr, 0, nullptr, nullptr, 0, &inst), 0);
  tqprintRep* run = nullptr;
  ASSERT_TRUE(tqprintRep::next(run));
  EXPECT_EQ(run->transaction(), nullptr);
  tqtrans* const before = threadDMvars::current().currtrans;
  EXPECT_TRUE(run->printrecord(1));
  ASSERT_NE(run->transaction(), nullptr);
  EXPECT_NE(run->transaction()->trans(), before);
  EXPECT_EQ(threadDMvars::current().currtrans, before);
  run->endprint(0);

  storetext(host.get(), rep, 0, 2, "$endprint", "Return kTrue");
  fromlist(false);
  EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  run = nullptr;
  ASSERT_TRUE(tqprintRep::next(run));
  EXPECT_EQ(run->transaction(), nullptr);
  EXPECT_EQ(threadDMvars::current().currtrans, before);
  run->endprint(0);
  EXPECT_FALSE(tqprintRep::isvalid(run));
}

// Methods print reports through the report commands: making a report
// class current (for the rest of the method only), printing the whole
// report from the list its class names, and printing record by record
// through a report instance, which the end of the method ends when the
// method does not. Each command sets the flag.
TEST_F(ReportPrint, MethodsPrintReportsThroughTheReportCommands) {
  EXPECT_EQ(sqchandlerof(203), sqcReportCommand);
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecTotals), txt(4, 0, 800, "Total"),
           fld(4, 1000, 600, "lst.amount", {kOptTotalled}), sec(5, kSecEnd)});
  store(settings({{convrec::kParmCopies, 1}, {convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"), {}));
  setcurrentreport(threadGMvars::current(), fmtref{});
  textfile(20, 40, kPaged);
  EXPECT_EQ(runasmethod("use report class Sales\nprint report\nset n to #F"), 1);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), joined({"Bath", "York", "Total     15"}));
  // The class was current for that method only.
  EXPECT_EQ(threadGMvars::current().repclass.cls, 0);

  objects({sec(1, kSecRecord), txt(2, 0, 800, "Line"), sec(3, kSecTotals), txt(4, 0, 800, "End"), sec(5, kSecEnd)});
  const struct {
    const char* text;
    std::vector<std::string> expect;
  } cases[] = {
      {"use report class Sales\nstart report\nprint record\nprint record\nend report\nset n to #F",
       {"Line", "Line", "End"}},
      // Left running, the report ends with the method.
      {"use report class Sales\nstart report\nprint record\nset n to #F", {"Line", "End"}},
  };
  for (const auto& c : cases) {
    textfile(20, 40, kPaged);
    EXPECT_EQ(runasmethod(c.text), 1) << c.text;
    tqprintRep* left = nullptr;
    EXPECT_FALSE(tqprintRep::next(left)) << c.text;
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(slurp(out), joined(c.expect)) << c.text;
  }
  // With no report running, printing a record fails by the flag.
  EXPECT_EQ(runasmethod("print record\nset n to #F"), 0);
}

// A running report's own methods from method text: it prints a record
// or a section by its constant (the first starting the job) and ends;
// called without parentheses or given no section, a method does nothing
// and answers false, and a report that printed nothing writes nothing.
TEST_F(ReportPrint, MethodsCallTheRunningReportsOwnMethods) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "Line"), sec(3, kSecTotals), txt(4, 0, 800, "End"),
           sec(5, kSecEnd)});
  storedfromlist();
  const std::string sales = "$root.$reports.Sales";
  const struct {
    const char* what;
    std::string text;
    double answered;
    std::vector<std::string> expect;
  } cases[] = {
      {"a section", "set n to " + sales + ".$printsection(kTotals)", 1, {"End", "End"}},
      {"a record, twice", "set n to " + sales + ".$printrecord()+" + sales + ".$printrecord()", 2,
       {"Line", "Line", "End"}},
      {"no section", "set n to " + sales + ".$printsection(99)+" + sales + ".$printtotals(kNoSection)", 0, {}},
      {"not called", "set n to " + sales + ".$printrecord", 0, {}},
      {"the end", "set n to " + sales + ".$printrecord()+" + sales + ".$endprint()\nset n to n+isnull(" + sales + ")",
       3, {"Line", "End"}},
      {"no break", "set n to " + sales + ".$checkbreak()+" + sales + ".$firstpage", 1, {}},
  };
  for (const auto& c : cases) {
    textfile(20, 40, kPaged);
    EXPECT_EQ(runasmethod("use report class Sales\nstart report\n" + c.text), c.answered) << c.what;
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(slurp(out), joined(c.expect)) << c.what;
  }
}

// A running report's sort fields from method text: added at the end or
// before and after one, found, walked, their field and switches read and
// set, removed; no more than nine.
TEST_F(ReportPrint, TheRunningReportsSortFieldsAnswerAsAGroup) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "Line"), sec(3, kSecEnd)});
  storedfromlist();
  const std::string sorts = "$root.$reports.Sales.$sorts";
  const auto ask = [&](const std::string& text) {
    return runasmethod("use report class Sales\nstart report\n" + text);
  };
  EXPECT_EQ(ask("set n to " + sorts + ".$add('lst.city').$ident+" + sorts + ".$add('lst.region').$ident*10"), 21);
  EXPECT_EQ(ask("set n to " + sorts + ".$add('lst.city').$ident\nset n to " + sorts + ".$addbefore(" + sorts +
                ".1,'lst.region').$ident*10+" + sorts + ".$count\nif " + sorts + ".2.$fieldname='lst.city'\nset n to n+100"
                "\nend if"),
            112);
  EXPECT_EQ(ask("set n to " + sorts + ".$add('lst.city').$ident\nset n to n+" + sorts + ".$addafter(" + sorts +
                ".1,'lst.region').$ident*10+" + sorts + ".$next(" + sorts + ".1).$ident*100"),
            221);
  EXPECT_EQ(ask("set n to " + sorts + ".$add('lst.city').$descending.$assign(1)+" + sorts + ".1.$descending*10+" +
                sorts + ".1.$subtotals*100"),
            11);
  EXPECT_EQ(ask("set n to isnull(" + sorts + ".$first())+isnull(" + sorts + ".$findident(12))*10"), 11);
  EXPECT_EQ(ask("set n to " + sorts + ".$add('lst.city').$ident\nset n to " + sorts + ".$remove(" + sorts +
                ".1)*10+" + sorts + ".$count*100+" + sorts + ".$remove(" + sorts + ".1)"),
            10);
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "set n to " + sorts + ".$add('lst.city').$ident\n";
  EXPECT_EQ(ask(nine + "set n to n+isnull(" + sorts + ".$add('lst.region'))*10+" + sorts + ".$add.$cando*100"), 119);
}

// A running report names the list it prints from; its job setup dialog
// opens only for the printer unless asked for any destination, and then
// on the job it starts (nobody answers here: it is cancelled).
TEST_F(ReportPrint, TheRunningReportNamesItsSourceAndOffersItsJobSetup) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "Line"), sec(3, kSecEnd)});
  storedfromlist();
  textfile(20, 40, kPaged);
  const std::string sales = "$root.$reports.Sales";
  EXPECT_EQ(runasmethod("use report class Sales\nstart report\nset n to " + sales + ".$jobsetup(kFalse)+" + sales +
                        ".$jobsetup.$cando*10+" + sales + ".$jobsetup(kTrue)*100\nif " + sales +
                        ".$recordsource='lst'\nset n to n+1000\nend if"),
            1011);
  PRIcloseDevice(kDevTextFile);
}

// A running report's objects from method text: found by identifier,
// walked in line order, each answering its type, data name and geometry
// in inches; before the run starts they are its class's.
TEST_F(ReportPrint, TheRunningReportsObjectsAnswerAsAGroup) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 200, 800, "lst.city"), sec(3, kSecEnd)});
  storedfromlist();
  textfile(20, 40, kPaged);
  const std::string objs = "$root.$reports.Sales.$objs";
  const std::string field = objs + ".$next(" + objs + ".$first())";
  const struct {
    std::string calc;
    double expect;
  } cases[] = {
      {objs + ".$count", 3},
      {objs + ".$first().$fieldtype", kRepSection},
      {"(" + field + ".$fieldname='lst.city')+" + field + ".$left*10+" + field + ".$width*100", 83},
      {"isnull(" + objs + ".$findident(999))+isnull(" + objs + ".$next(" + objs + ".$next(" + field + ")))*10", 11},
      {objs + ".$findident(" + field + ".$ident).$fieldname='lst.city'", 1},
      // The data name by the word window fields' methods use for it.
      {"(" + field + ".$dataname='lst.city')+(" + objs + ".$first().$dataname=" + objs + ".$first().$fieldname)*10",
       11},
  };
  for (const auto& c : cases) EXPECT_EQ(runasmethod("use report class Sales\nstart report\nset n to " + c.calc), c.expect) << c.calc;
  PRIcloseDevice(kDevTextFile);
}

// While an object's own print method runs, the report names it and the
// section being printed, and the object answers the value it prints.
TEST_F(ReportPrint, AnObjectsPrintMethodSeesItselfAndItsSection) {
  addvar(host.get(), rep, 121, "probe", kCharacter);
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), txt(3, 0, 3600, "[probe]"), sec(4, kSecEnd)});
  storetext(host.get(), rep, 2, 0, "$print",
            "set probe to concat($cinst.$curobject.$value,'/',val,'/',$cinst.$curobject.$fieldname,'/',"
            "$cinst.$cursection.$fieldtype)\nReturn kFalse",
            {{"where", kList}, {"val", kCharacter}}, 2);
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Bath", "Bath/Bath/lst.city/80", "York", "York/York/lst.city/80"}));
}

// An object's print method reads its own place down its section and the
// section's own through the running report: a field on the block's second
// line sits one text line (a sixth of an inch, to the nearest print unit)
// down, its section at the top.
TEST_F(ReportPrint, AnObjectsPrintMethodReadsItsPlaceAndItsSections) {
  addvar(host.get(), rep, 121, "probe", kCharacter);
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), fld(3, 0, 800, "lst.city"), txt(4, 0, 3600, "[probe]"),
           sec(5, kSecEnd)});
  storetext(host.get(), rep, 3, 0, "$print",
            "set probe to concat('at ',($cinst.$curobject.$vertpos*6>0.999),' ',($cinst.$curobject.$vertpos*6<1.001),"
            "'/',$cinst.$cursection.$vertpos*6,'/',isnull($cinst.$curobject.$vertpos))\nReturn kFalse",
            {{"where", kList}, {"val", kCharacter}}, 2);
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"City", "Bath", "at 1 1/0/0"}));
}

// A running report's positions from method text: the parts of its
// current position read in inches, moved and changed, its mode refusing a
// constant that is none; a corner of the last section it printed changed.
TEST_F(ReportPrint, TheRunningReportsPositionsAreRowsWithParts) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "Line"), sec(3, kSecEnd)});
  storedfromlist();
  const std::string sales = "$root.$reports.Sales";
  const std::string pos = sales + ".$position";
  const struct {
    std::string text;
    double expect;
  } cases[] = {
      // Its section printed and gone, the position is a place in the job:
      // the older form's top (a line, a sixth of an inch, down the page)
      // and left read and take new values.
      {"set n to " + pos + ".$posmode", 0},
      {"set n to " + pos + ".$posmode.$assign(kPosContent)*10+" + pos + ".$posmode", 13},
      {"set n to " + pos + ".$oldtop*6", 1},
      {"set n to " + pos + ".$oldleft+" + pos + ".$section*100", 0},
      {"set n to " + pos + ".$top*6+" + pos + ".$oldpage*10", 11},
      {"set n to " + pos + ".$oldtop.$assign(2)*100+" + pos + ".$oldtop*10+" + pos + ".$top", 122},
      {"set n to " + pos + ".$oldleft.$assign(1.5)*100+" + pos + ".$oldleft*10+" + pos + ".$left*10", 130},
      {"set n to " + pos + ".$top.$assign(2)*10+" + pos + ".$top", 12},
      {"set n to " + pos + ".$left\nset n to " + pos + ".$moveby(0.5,0)*100+(" + pos + ".$left-n)*10", 105},
      {"set n to " + pos + ".$height.$assign(0.25)+" + pos + ".$height*4", 2},
      {"set n to " + pos + ".$vpage.$assign(3)*10+" + pos + ".$vpage", 13},
      {"set n to " + sales + ".$sectionstart.$top.$assign(1)*10+" + sales + ".$sectionstart.$top", 11},
      {"set n to " + pos + ".$posmode.$assign(99)", 0},
  };
  for (const auto& c : cases) {
    textfile(20, 40, kPaged);
    EXPECT_NEAR(runasmethod("use report class Sales\nstart report\nprint record\n" + c.text), c.expect, 1e-3) << c.text;
    PRIcloseDevice(kDevTextFile);
  }
  PRIcloseDevice(kDevTextFile);
}

// A change to the current position holds from one statement to the next,
// down as well as across, however it is made.
TEST_F(ReportPrint, TheCurrentPositionKeepsAChangeBetweenStatements) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "Line"), sec(3, kSecEnd)});
  storedfromlist();
  const std::string pos = "$root.$reports.Sales.$position";
  const struct {
    std::string text;
    double expect;
  } cases[] = {
      {"set n to " + pos + ".$top*1000\nDo " + pos + ".$moveby(0,0.5)\nset n to " + pos + ".$top*1000-n", 500},
      {"Do " + pos + ".$moveby(0,0.5)\nDo " + pos + ".$moveby(0,0.5)\nset n to " + pos + ".$top", 1},
      {"set n to " + pos + ".$left*1000\nDo " + pos + ".$moveby(0.5,0)\nset n to " + pos + ".$left*1000-n", 500},
      {"Do " + pos + ".$top.$assign(2)\nset n to " + pos + ".$top", 2},
      {"Do " + pos + ".$top.$assign(2)\nDo " + pos + ".$moveby(0,1)\nset n to " + pos + ".$top", 3},
      {"Do " + pos + ".$height.$assign(0.25)\nset n to " + pos + ".$height*4", 1},
  };
  for (const auto& c : cases) {
    textfile(20, 40, kPaged);
    EXPECT_NEAR(runasmethod("use report class Sales\nstart report\nprint record\n" + c.text), c.expect, 1e-3) << c.text;
    PRIcloseDevice(kDevTextFile);
  }
}

// Inside a print method too, on a section below the page's top: each
// change holds into the next statement, and the older form (from the
// content's top) and the section's own form stay one place.
TEST_F(ReportPrint, APrintMethodsChangesToThePositionHold) {
  addvar(host.get(), rep, 121, "probe", kCharacter);
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), txt(3, 0, 9000, "[probe]"), sec(4, kSecEnd)});
  const std::string pos = "$cinst.$position";
  storetext(host.get(), rep, 2, 0, "$print",
            "set probe to concat(" + pos + ".$top,'/')\nDo " + pos + ".$moveby(0,0.5)\n"
            "set probe to concat(probe," + pos + ".$top,'/')\nDo " + pos + ".$moveby(0.5,0)\n"
            "set probe to concat(probe," + pos + ".$left,'/')\nDo " + pos + ".$top.$assign(1)\n"
            "set val to " + pos + ".$oldtop-" + pos + ".$top\nDo " + pos + ".$oldtop.$assign(2)\n"
            "set probe to concat(probe," + pos + ".$oldtop,'/',abs(" + pos + ".$oldtop-" + pos +
                ".$top-val)<0.001)\nReturn kFalse",
            {{"where", kList}, {"val", kCharacter}}, 2);
  textfile(200, 100, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Bath", "", "", "", "", "", "", "", "", "", "", "", "",
                             "     0.0000/0.5000/0.5000/2.0000/1", "York"}));
}

// The place an object's print method is given is a report position: its
// parts read and changed in inches through the row (a new left keeps the
// width).
TEST_F(ReportPrint, APrintMethodsPlaceAnswersItsParts) {
  addvar(host.get(), rep, 121, "probe", kCharacter);
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 500, 800, "lst.city"), txt(3, 0, 3600, "[probe]"), sec(4, kSecEnd)});
  storetext(host.get(), rep, 2, 0, "$print",
            "set probe to concat(where.$posmode,'/',where.$left,'/',where.$width,'/')\n"
            "Do where.$left.$assign(1.5)\nset probe to concat(probe,where.$left,'/',where.$width)\nReturn kFalse",
            {{"where", kList}, {"val", kCharacter}}, 2);
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"     Bath", "kPosSection/0.5000/0.8000/1.5000/0.8000"}));
}

// An object's print method prints the object itself where and with what
// it says; called without parentheses, it prints nothing.
TEST_F(ReportPrint, AnObjectPrintsItselfWhereItsMethodSays) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  storetext(host.get(), rep, 2, 0, "$print",
            "Do where.$left.$assign(0.3)\nset val to $cinst.$curobject.$print(where,concat(val,'!'))+"
            "$cinst.$curobject.$print\nReturn kTrue",
            {{"where", kList}, {"val", kCharacter}}, 2);
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"   Bath!", "   York!"}));
}

// An object the report's construction removes does not print, and the
// group counts one fewer; removing an object it does not have removes
// nothing.
TEST_F(ReportPrint, AnObjectRemovedBeforeTheRunStartsDoesNotPrint) {
  addvar(host.get(), rep, 121, "probe", kCharacter);
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), txt(2, 1000, 800, "gone"), txt(3, 0, 800, "[probe]"),
           sec(4, kSecEnd)});
  const std::string objs = "$cinst.$objs";
  const std::string third = objs + ".$next(" + objs + ".$next(" + objs + ".$first()))";
  storetext(host.get(), rep, 0, 0, "$construct",
            "set city to lst.$define(region,city,amount)\nset city to lst.$add('East','Bath',10)\n"
            "set probe to " + objs + ".$remove(" + third + ")\n"
            "set probe to concat(probe," + objs + ".$count," + objs + ".$remove(" + objs + ".$findident(99)))");
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Bath", "140"}));
}

// Once the run has started its methods change its own objects between
// sections: a copy of a text moved down to the next line prints there
// from the next record on, a text removed prints no more, a text copied
// over another prints in its place instead.
TEST_F(ReportPrint, ARunsOwnObjectsAreAddedMovedAndRemovedBetweenSections) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), txt(3, 2000, 800, "Line"), sec(4, kSecEnd)});
  storedfromlist();
  const std::string objs = "$root.$reports.Sales.$objs";
  const std::string city = objs + ".$next(" + objs + ".$first())";
  const struct {
    std::string text;
    std::string expect;
  } cases[] = {
      {"set n to " + objs + ".$add(" + city + ").$vertpos.$assign(0.2)",
       joined({"City", "                    Line", "City", "City                Line"})},
      {"set n to " + objs + ".$remove(" + city + ")", joined({"City", "                    Line", "                    Line"})},
      {"set n to " + objs + ".$next(" + city + ").$assign(" + city + ")", joined({"City", "                    Line", "City"})},
  };
  for (const auto& c : cases) {
    textfile(20, 60, kPaged);
    runasmethod("use report class Sales\nstart report\nprint record\n" + c.text + "\nprint record\nend report");
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(slurp(out), c.expect) << c.text;
  }
  // Made from a type with its line, left, height (here two lines of its
  // font) and width; placed down its section; refused before the run has
  // started, and for a type the run cannot print.
  const std::string made = objs + ".$add(kBackText,3,1,-2,0.5)";
  const std::string text = objs + ".$next(" + city + ")";
  const struct {
    std::string text;
    double expect;
  } reads[] = {
      {"set n to " + made + ".$fieldtype+" + objs + ".$count*100", 564},
      {"set n to " + city + ".$assign(" + city + ")+" + city + ".$assign(5)*10+" + objs + ".$next(" + city +
           ").$assign(" + city + ")*100+" + objs + ".$next(" + city + ").$left*1000",
       101},
      {"set n to " + made + ".$left*10+" + objs + ".$findident(" + made + ".$ident).$width*100", 60},
      {"set n to " + text + ".$vertpos*6+" + text + ".$vertpos.$assign(0)*10+" + text + ".$vertpos.$cando*100", 101},
      {"set n to " + text + ".$vertpos.$assign(0.25)\nset n to " + text + ".$vertpos*100", 25},
      {"set n to " + text + ".$vertpos.$assign(-1)+" + objs + ".$first().$vertpos.$assign(0)\nset n to " + text +
           ".$vertpos*6",
       1},
      {"set n to isnull(" + objs + ".$add(kBackText,0))+isnull(" + objs + ".$add(kCheckbox,2))*10+" + objs +
           ".$add.$cando*100",
       111},
  };
  for (const auto& c : reads) {
    textfile(20, 60, kPaged);
    EXPECT_NEAR(runasmethod("use report class Sales\nstart report\nprint record\n" + c.text), c.expect, 1e-3) << c.text;
    PRIcloseDevice(kDevTextFile);
  }
  textfile(20, 60, kPaged);
  EXPECT_EQ(runasmethod("use report class Sales\nstart report\nset n to isnull(" + made + ")"), 1);
  PRIcloseDevice(kDevTextFile);
}

// A section marker added to the run, of the kind its parameters give,
// takes the objects below it out of the section above: a totals marker
// above the last text makes it print once at the end, not with each
// record. A kind outside the sections, none, or a line that has a marker
// already is refused.
TEST_F(ReportPrint, ASectionMarkerAddedToARunTakesTheKindItIsGiven) {
  records({"'East','Bath',10", "'West','York',5", "'North','Ely',7"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "Row"), txt(4, 0, 800, "Total"), sec(6, kSecEnd)});
  storedfromlist();
  const std::string objs = "$root.$reports.Sales.$objs";
  const std::string add = "set n to " + objs + ".$add(kSectionMarker,kTotals,3).$sectiontype\n";
  for (const std::string& text : {std::string(), add}) {
    textfile(20, 60, kPaged);
    runasmethod("use report class Sales\nstart report\nprint record\n" + text + "print record\nprint record\nend report");
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(slurp(out), text.empty() ? "Row\nTotal\n\n\nRow\nTotal\n\n\nRow\nTotal\n" : "Row\nTotal\n\n\nRow\nRow\nTotal\n");
  }
  const struct {
    std::string text;
    double expect;
  } cases[] = {
      {"set n to " + objs + ".$add(kSectionMarker,kTotals,3).$sectiontype", 24},
      {"set n to " + objs + ".$add(kSectionMarker,kTotals,3).$linenumber*100+" + objs + ".$add(kSectionMarker,kPageFooter,5," +
           "1,1,1).$left",
       300},
      {"set n to isnull(" + objs + ".$add(kSectionMarker,27,3))+isnull(" + objs + ".$add(kSectionMarker,0,3))*10+" +
           "isnull(" + objs + ".$add(kSectionMarker))*100+isnull(" + objs + ".$add(kSectionMarker,kTotals,1))*1000",
       1111},
  };
  for (const auto& c : cases) EXPECT_NEAR(afterrecord(c.text), c.expect, 1e-3) << c.text;
}

// A run's objects answer their font, size, style, alignment, text colour
// and (a text object) text, and take new ones once the run has started;
// values outside their range are refused and change nothing, and a new
// text is what the object prints from then on.
TEST_F(ReportPrint, ARunsObjectsTakeANewLookAndText) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), txt(3, 2000, 800, "Line"), sec(4, kSecEnd)});
  storedfromlist();
  const std::string city = "$root.$reports.Sales.$objs.$findident(1002)";
  const struct {
    std::string text;
    double expect;
  } cases[] = {
      {"set n to " + city + ".$fontsize.$assign(14)*100+" + city + ".$fontsize", 114},
      {"set n to " + city + ".$fontsize.$assign(256)*100+(" + city + ".$fontsize<>256)", 1},
      {"set n to " + city + ".$fontstyle.$assign(kBold)*100+" + city + ".$fontstyle", 101},
      {"set n to " + city + ".$align.$assign(kCenterJst)*100+" + city + ".$align+" + city + ".$align.$assign(10)*10",
       102},
      {"set n to " + city + ".$textcolor.$assign(kRed)*100+(" + city + ".$textcolor=kRed)", 101},
      {"set n to " + city + ".$font.$assign(2)*100+" + city + ".$font*10+" + city + ".$font.$assign(17)", 120},
      {"set n to " + city + ".$text.$assign('Town')*100+(" + city + ".$text='Town')+" + city + ".$text.$canassign*10",
       111},
  };
  for (const auto& c : cases) EXPECT_NEAR(afterrecord(c.text), c.expect, 1e-3) << c.text;
  EXPECT_EQ(printedaround("set n to " + city + ".$text.$assign('Town [2+3]')"),
            joined({"City", "                    Line", "Town 5", "                    Line"}));
  // Read before the run starts; nothing is taken until it has.
  textfile(20, 60, kPaged);
  EXPECT_EQ(runasmethod("use report class Sales\nstart report\nset n to (" + city + ".$text='City')+" + city +
                        ".$text.$assign('Town')*10+" + city + ".$fontsize.$canassign*100"),
            1);
  PRIcloseDevice(kDevTextFile);
}

// Once the run has started, a data object takes a new data name between
// sections and prints it from then on; a name that names nothing and a
// section marker are refused, and before the run
// starts nothing is taken. Before, every assignment answered 0.
TEST_F(ReportPrint, ARunsObjectsTakeANewDataName) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  storedfromlist();
  const std::string objs = "$root.$reports.Sales.$objs";
  const std::string city = objs + ".$findident(1002)";
  // Printed from the hash variables, which a method sets before it prints.
  objects({sec(1, kSecRecord), fld(2, 0, 800, "#S1"), sec(3, kSecEnd)});
  textfile(20, 60, kPaged);
  runasmethod("set #S1 to 'Bath'\nset #S2 to 'West'\nuse report class Sales\nstart report\nprint record\n"
              "set n to " + city + ".$fieldname.$assign('#S2')\nprint record\nend report");
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), joined({"Bath", "West"}));
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  const struct {
    std::string text;
    double expect;
  } cases[] = {
      {"set n to " + city + ".$fieldname.$assign('lst.region')*100+(" + city + ".$fieldname='lst.region')+" + city +
           ".$fieldname.$canassign*10",
       111},
      {"set n to " + city + ".$dataname.$assign('lst.amount')*100+(" + city + ".$fieldname='lst.amount')", 101},
      {"set n to " + city + ".$fieldname.$assign('nosuch.name')*100+(" + city + ".$fieldname='lst.city')", 1},
      {"set n to " + objs + ".$first().$fieldname.$assign('lst.city')*100+" + objs + ".$first().$fieldname.$canassign",
       0},
  };
  for (const auto& c : cases) EXPECT_NEAR(afterrecord(c.text), c.expect, 1e-3) << c.text;
  textfile(20, 60, kPaged);
  EXPECT_EQ(runasmethod("use report class Sales\nstart report\nset n to " + city +
                        ".$fieldname.$assign('lst.region')*10+(" + city + ".$fieldname='lst.city')"),
            1)
      << "not before the run starts";
  PRIcloseDevice(kDevTextFile);
}

// Once the run has started, its objects take a new left, width, height
// or type between sections, for the rest of the run; section markers and
// out-of-range values are refused, and before the run starts nothing is
// taken.
TEST_F(ReportPrint, ARunsObjectsTakeANewPlaceSizeAndType) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), txt(3, 2000, 800, "Line"), sec(4, kSecEnd)});
  storedfromlist();
  const std::string objs = "$root.$reports.Sales.$objs";
  const std::string city = objs + ".$findident(1002)", line = objs + ".$findident(1003)";
  const struct {
    std::string text;
    std::string expect;
  } cases[] = {
      {"set n to " + city + ".$left.$assign(1)", joined({"City", "                    Line", "          City",
                                                           "                    Line"})},
      {"set n to " + line + ".$fieldtype.$assign(kBackRect)", joined({"City", "                    Line", "City"})},
  };
  for (const auto& c : cases) EXPECT_EQ(printedaround(c.text), c.expect) << c.text;
  const struct {
    std::string text;
    double expect;
  } reads[] = {
      // A do line resolves its path as it runs, and takes the parameters
      // adding takes.
      {"Do " + objs + ".$add(kBackText,3,1,-2,0.5)\nDo " + objs + ".$add(" + city + ")\nset n to " + objs +
           ".$count",
       6},
      {"set n to " + city + ".$left.$canassign*100+" + city + ".$left.$assign(1.5)*10+" + city + ".$left*10", 125},
      {"set n to " + city + ".$width.$assign(0.25)*10+" + city + ".$width*4", 11},
      {"set n to " + city + ".$height.$assign(0.5)*10+" + city + ".$height*6", 13},
      {"set n to " + city + ".$fieldtype.$assign(kBackOval)*100+" + city + ".$fieldtype", 169},
      {"set n to " + city + ".$width.$assign(40)+" + city + ".$fieldtype.$assign(kCheckbox)*10+" + objs +
           ".$first().$left.$assign(1)*100+" + objs + ".$first().$left.$canassign*1000",
       0},
  };
  for (const auto& c : reads) EXPECT_NEAR(afterrecord(c.text), c.expect, 1e-3) << c.text;
  textfile(20, 60, kPaged);
  EXPECT_EQ(runasmethod("use report class Sales\nstart report\nset n to " + city + ".$left.$assign(1)*10+" + city +
                        ".$left.$canassign"),
            0);
  PRIcloseDevice(kDevTextFile);
}

// A running report's objects answer their line, their switches and, for a
// section marker, its kind and page and start settings; the switches the
// run reads as it prints are turned between sections for the rest of the
// run, those it sets up when it starts are not.
TEST_F(ReportPrint, ARunsObjectsAnswerAndTurnTheirSwitches) {
  records({"'East','Bath',1234567", "'West','',7654321"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), fld(3, 0, 1000, "lst.amount", {kOptTotalled}),
           sec(4, kSecEnd)});
  const std::string objs = "$cinst.$objs";
  const std::string city = objs + ".$findident(1002)", amount = objs + ".$findident(1003)";
  // Turned by the report's own record method before the second record.
  const struct {
    std::string attribute;
    std::string expect;
  } cases[] = {
      {city + ".$skipemptyline", joined({"Bath", "1234567", "7654321"})},
      {amount + ".$thousands", joined({"Bath", "1234567", "", "7,654,321"})},
  };
  for (const auto& c : cases) {
    storetext(host.get(), rep, 0, 1, "$printrecord",
              "if lst.city=''\nif " + c.attribute + ".$assign(1)\nend if\nend if\nReturn kFalse");
    textfile(20, 60, kPaged);
    fromlist(false);
    EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(slurp(out), c.expect) << c.attribute;
  }
  storetext(host.get(), rep, 0, 1, "$printrecord", "Return kFalse");
  // The city's field has methods of its own, the amount's none; a method
  // of the field is called through the run's object.
  storetext(host.get(), rep, 2, 0, "$print", "Return kFalse", {{"where", kList}, {"val", kCharacter}}, 2);
  storetext(host.get(), rep, 2, 1, "$twice", "Return p*2", {{"p", kNumber}}, 1);
  storedfromlist();
  const std::string running = "$root.$reports.Sales.$objs";
  const std::string field = running + ".$findident(1002)", number = running + ".$findident(1003)";
  const struct {
    std::string text;
    double expect;
  } reads[] = {
      {"set n to " + field + ".$methods.$count*10+" + number + ".$methods.$count+(" + field +
           ".$methods.$first().$name='$print')*100",
       120},
      {"set n to " + field + ".$twice(21)", 42},
      {"set n to " + field + ".$linenumber*100+" + running + ".$first().$sectiontype*1000+" + field +
           ".$floating*10+" + field + ".$widthfromcontent",
       13201},
      {"set n to " + number + ".$totalled+" + number + ".$thousands*10+" + number + ".$totalled.$canassign*100+" +
           number + ".$totalled.$assign(0)*1000+" + number + ".$thousands.$canassign*10000",
       10001},
      {"set n to " + field + ".$floating.$assign(1)*10+" + field + ".$floating+isnull(" + field +
           ".$sectiontype)*100",
       111},
      {"set n to " + running + ".$first().$pagemode+" + running + ".$first().$skipemptyline.$assign(1)*10+" + field +
           ".$lineoffset*100",
       0},
  };
  for (const auto& c : reads) EXPECT_NEAR(afterrecord(c.text), c.expect, 1e-3) << c.text;
}

// Adding to the run's objects describes itself and the parameters it
// takes.
TEST_F(ReportPrint, AddingARunsObjectDescribesItsParameters) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), sec(3, kSecEnd)});
  storedfromlist();
  textfile(20, 60, kPaged);
  const std::string objs = "$root.$reports.Sales.$objs";
  const vars v = run("use report class Sales\nstart report\nset s to " + objs + ".$add.$desc\nset n to " + objs +
                     ".$add.$minparms+" + objs + ".$add.$maxparms*10+" + objs + ".$addafter.$minparms*100");
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(v.s, "adds an object at the end ($add(type,top,left,height,width))");
  EXPECT_EQ(v.n, 271);
}

// An object of a report class's design, of this class or another, is
// added to the run or copied over one of its objects; one of a window
// class or the class object itself is refused.
TEST_F(ReportPrint, ARunTakesObjectsFromAReportClassDesign) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), txt(3, 2000, 800, "Line"), sec(4, kSecEnd)});
  int32_t other = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Other", kCsetNative), kFmtReport, other), 0);
  objects(host.get(), other, {sec(1, kSecRecord), txt(2, 1000, 800, "Extra"), sec(3, kSecEnd)});
  int32_t window = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Win", kCsetNative), kFmtWindow, window), 0);
  objects(host.get(), window, {txt(1, 0, 800, "Label")});
  storedfromlist();
  const std::string objs = "$root.$reports.Sales.$objs";
  const std::string extra = "$clib.$classes.Other.$objs.$findident(1002)";
  const std::string city = objs + ".$next(" + objs + ".$first())";
  const struct {
    std::string text;
    std::string expect;
  } cases[] = {
      {"set n to " + objs + ".$add(" + extra + ").$fieldtype",
       joined({"City", "                    Line", "City      Extra", "                    Line"})},
      {"set n to " + objs + ".$next(" + city + ").$assign(" + extra + ")",
       joined({"City", "                    Line", "City      Extra"})},
      // Removed from the run, the class's own object comes back from its
      // design.
      {"Do " + objs + ".$remove(" + city + ")\nset n to " + objs + ".$add($clib.$classes.Sales.$objs.$findident(1002))",
       joined({"City", "                    Line", "City", "                    Line"})},
  };
  for (const auto& c : cases) EXPECT_EQ(printedaround(c.text), c.expect) << c.text;
  const struct {
    std::string text;
    double expect;
  } reads[] = {
      {"set n to " + objs + ".$add(" + extra + ").$fieldtype+" + objs + ".$count*100", 564},
      {"set n to " + objs + ".$next(" + city + ").$assign(" + extra + ")+" + objs + ".$next(" + city +
           ").$left*10",
       11},
      {"set n to isnull(" + objs + ".$add($clib.$classes.Win.$objs.$first()))+isnull(" + objs +
           ".$add($clib.$classes.Other))*10+" + city + ".$assign($clib.$classes.Win.$objs.$first())*100",
       11},
  };
  for (const auto& c : reads) EXPECT_NEAR(afterrecord(c.text), c.expect, 1e-3) << c.text;
}

// The class's component object of the sample gauge, on line 2.
object gaugeobject() {
  object gauged;
  gauged.type = kRepComponentField;
  gauged.line = 2;
  gauged.left = 1000;
  gauged.width = 500;
  gauged.height = 20;
  gauged.library = "SampleGauge";
  gauged.control = "Gauge";
  return gauged;
}

// A component object of a running report, added by its library and
// control or read from its class, answers its component's properties by
// name (and by number, as the property inspector asks) from the run's own
// copy of it: an assigned value holds for that run alone, a copy of the
// object keeps its own values, and the component refuses what it refuses
// at design time.
TEST_F(ReportPrint, ARunsComponentObjectsAnswerTheirComponentsProperties) {
  apptest::gaugecomponents components{"reportcomp"};
  components.install();
  records({"'East','Bath',10"});
  // The class's component object names the gauge and keeps a maximum
  // (the gauge's property 2).
  object gauged = gaugeobject();
  gauged.stored = {{2, 80}};
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), gauged, sec(4, kSecEnd)});
  storedfromlist();
  const std::string objs = "$root.$reports.Sales.$objs";
  const std::string gauge = objs + ".$findident(1003)";
  const std::string made = objs + ".$add(kComponent,'SampleGauge','Gauge',3,1,0.25,1)";
  // What is added takes the next identifier.
  const std::string added = objs + ".$findident(1005)";
  const struct {
    std::string text;
    double expect;
  } cases[] = {
      {"set n to " + gauge + ".$gaugemax", 80},
      {"set n to (" + gauge + ".$componentlib='SampleGauge')+(" + gauge + ".$componentctrl='Gauge')*10", 11},
      {"set n to " + gauge + ".$gaugemax.$assign(250)*1000+" + gauge + ".$gaugemax", 1250},
      {"set n to (" + gauge + ".$caption.$assign('fuel')=1)+(" + gauge + ".$caption='fuel')*10", 11},
      {"set n to " + made + ".$gaugemax.$assign(40)*1000+" + added + ".$gaugemax*10+" + added + ".$fieldtype", 1414},
      {"Do " + gauge + ".$gaugemax.$assign(60)\nset n to " + objs + ".$add(" + gauge + ").$gaugemax.$assign(90)\nset n to " +
           gauge + ".$gaugemax*1000+" + added + ".$gaugemax",
       60090},
      // The gauge refuses a maximum of 0 and below.
      {"set n to " + gauge + ".$gaugemax.$assign(0)*1000+" + gauge + ".$gaugemax", 80},
      {"set n to isnull(" + objs + ".$add(kComponent,'SampleGauge'))", 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(afterrecord(c.text), c.expect, 1e-3) << c.text;
  // Each run starts from the class's values; before the run starts they
  // are read but not assigned.
  textfile(20, 60, kPaged);
  EXPECT_EQ(runasmethod("use report class Sales\nstart report\nset n to " + gauge + ".$gaugemax.$assign(250)*1000+" +
                        gauge + ".$gaugemax"),
            80);
  PRIcloseDevice(kDevTextFile);
  // A name the component does not have is no property of the object: the
  // error says the component lacks it; an object with no component gives
  // the common error.
  const struct {
    std::string object, reason;
  } unknowns[] = {
      {gauge, "$nosuch: its component has no property"},
      {objs + ".$findident(1002)", "$nosuch: no method or property"},
  };
  for (const auto& u : unknowns) {
    textfile(20, 60, kPaged);
    const vars unknown = run("use report class Sales\nstart report\nprint record\nset s to 'kept'\nset s to " +
                             u.object + ".$nosuch\nset msg to #ERRTEXT");
    PRIcloseDevice(kDevTextFile);
    EXPECT_EQ(unknown.s, "") << u.object;
    EXPECT_NE(unknown.msg.find(u.reason), std::string::npos) << unknown.msg;
  }
  // By number, as the property inspector asks: minus the property's line.
  int16_t att = 0;
  {
    wrcomp::binding bound;
    ASSERT_TRUE(wrcomp::findcomponent("SampleGauge", "Gauge", bound));
    ASSERT_TRUE(bound.item->load());
    bound.item->buildRamIndex(bound.element);
    att = bound.element->index()->findAttnum("$gaugemax");
  }
  ASSERT_LT(att, 0);
  textfile(20, 60, kPaged);
  repinst* inst = nullptr;
  ASSERT_EQ(repinst::open(fmtref{host.get(), rep}, nullptr, 0, nullptr, nullptr, 0, &inst), 0);
  tqprintRep* run = nullptr;
  ASSERT_TRUE(tqprintRep::next(run));
  {
    std::unique_ptr<tqitemref> item(tqiRepinstobj::make(inst, 1003, nullptr, 0));
    const locptype at = classloc(host.get(), rep);
    valpasstype vp(item.get(), at, nullptr, valpasstype::kEmptyList);
    fldval result;
    ASSERT_TRUE(item->value1(att, 0, 0, vp, result));
    EXPECT_EQ(result.getlong(), 80);
    fldval again;
    ASSERT_TRUE(item->value1(static_cast<short>(att - 10000), 0, 0, vp, again));
    EXPECT_EQ(again.getlong(), 80) << "that less 10000 is the same line";
  }
  run->endprint(0);
  PRIcloseDevice(kDevTextFile);
}

// A running report's component object item answers its component's
// record (the report's own, its library, control and kind); a text object
// and the object of a run that has ended answer none.
TEST_F(ReportPrint, ARunsComponentObjectItemAnswersItsComponentRecord) {
  apptest::gaugecomponents components{"reportrecord"};
  components.install();
  records({"'East','Bath',10"});
  object gauged = gaugeobject();
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), gauged, sec(4, kSecEnd)});
  storedfromlist();
  wrcomp::binding gauge;
  ASSERT_TRUE(wrcomp::findcomponent("SampleGauge", "Gauge", gauge));
  textfile(20, 60, kPaged);
  repinst* inst = nullptr;
  ASSERT_EQ(repinst::open(fmtref{host.get(), rep}, nullptr, 0, nullptr, nullptr, 0, &inst), 0);
  tqprintRep* run = nullptr;
  ASSERT_TRUE(tqprintRep::next(run));
  std::unique_ptr<tqitemref> object(tqiRepinstobj::make(inst, 1003, nullptr, 0));
  std::unique_ptr<tqitemref> text(tqiRepinstobj::make(inst, 1002, nullptr, 0));
  ASSERT_EQ(object->kind(), itemkinds::kRepinstobjItem);
  EXTcompFldInfo* record = gGetFldInfo(object.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->component, gauge.item);
  EXPECT_EQ(record->object, gauge.id);
  EXPECT_EQ(record->element, gauge.element);
  EXPECT_EQ(record->owner, object.get());
  EXPECT_EQ(record->ownerKind, EXTcompFldInfo::kOwnerItem);
  EXPECT_TRUE(record->report);
  EXPECT_EQ(gGetFldInfo(object.get()), record) << "one record, kept by the item";
  // The inspector shows the report component's standard table, then the
  // component's own properties.
  const std::vector<int16_t> table = gGetComponentPropTable(nullptr, 0, object.get());
  const auto has = [&](short n) { return std::find(table.begin(), table.end(), n) != table.end(); };
  EXPECT_TRUE(has(1029)) << "a report object's line";
  EXPECT_FALSE(has(1090)) << "a window field's own";
  EXPECT_TRUE(has(gauge.element->index()->findAttnum("$gaugemax")));
  EXPECT_EQ(gGetFldInfo(text.get()), nullptr) << "a text object has no component";
  run->endprint(0);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(gGetFldInfo(object.get()), nullptr) << "the run has ended";
}

// While an object's print method runs, the objects of its section stay as
// they are: nothing is added or removed.
TEST_F(ReportPrint, APrintMethodLeavesTheRunsObjectsAsTheyAre) {
  addvar(host.get(), rep, 121, "probe", kCharacter);
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), txt(3, 0, 3600, "[probe]"), sec(4, kSecEnd)});
  storetext(host.get(), rep, 2, 0, "$print",
            "set probe to concat(isnull($cinst.$objs.$add(kBackText,2,1)),$cinst.$objs.$remove($cinst.$curobject),"
            "$cinst.$objs.$count)\nReturn kFalse",
            {{"where", kList}, {"val", kCharacter}}, 2);
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Bath", "104", "York", "104"}));
}

// Any line becomes a report position made from the parameters: the
// report, mode, section, pages, top, left, height and width; a mode other
// than 0 needs both pages, and the first parameter must be a report.
TEST_F(ReportPrint, ALineBecomesAPositionMadeFromParameters) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), txt(2, 0, 800, "Line"), sec(3, kSecEnd)});
  storedfromlist();
  const std::string sales = "$root.$reports.Sales";
  const struct {
    std::string text;
    double expect;
  } cases[] = {
      {"set n to lst.1.$setposition(" + sales + ",1,0,1,1,0.5,1,0.25,2)*1000+lst.$left+lst.$width*10+lst.$vpage*100",
       1121},
      {"set n to lst.1.$setposition(" + sales + ",1,0,0,1)", 0},
      {"set n to lst.1.$setposition(" + sales + ",0,0,0,0)", 1},
      {"set n to lst.1.$setposition($clib,0)+lst.1.$setposition(" + sales + ",7,0,1,1)", 0},
  };
  for (const auto& c : cases) {
    textfile(20, 40, kPaged);
    EXPECT_NEAR(runasmethod("use report class Sales\nstart report\nprint record\nset s to lst.$define(s)\n"
                            "set s to lst.$add('x')\n" + c.text),
                c.expect, 1e-3)
        << c.text;
    PRIcloseDevice(kDevTextFile);
  }
}

// Sort fields a report's construction changes are the run's own: it keeps
// them when it starts rather than taking the method's report parameters.
TEST_F(ReportPrint, SortFieldsTheReportSetsItselfAreKeptWhenItStarts) {
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecSubtotal1), txt(4, 0, 800, "--"),
           sec(5, kSecEnd)});
  const std::string sorts = "$cinst.$sorts";
  const struct {
    const char* what;
    std::string construct;
    std::vector<std::string> expect;
  } cases[] = {
      {"as the parameters say", "", {"Bath", "Ely", "--", "York", "--"}},
      {"removed", "\nset city to " + sorts + ".$remove(" + sorts + ".1)", {"Bath", "York", "Ely"}},
      {"the city first",
       "\nset city to " + sorts + ".$addbefore(" + sorts + ".1,'lst.city').$subtotals.$assign(1)\nset city to " +
           sorts + ".2.$subtotals.$assign(0)",
       {"Bath", "--", "Ely", "--", "York", "--"}},
  };
  for (const auto& c : cases) {
    storetext(host.get(), rep, 0, 0, "$construct",
              "set city to lst.$define(region,city,amount)\nset city to lst.$add('East','Bath',10)\n"
              "set city to lst.$add('West','York',5)\nset city to lst.$add('East','Ely',7)" +
                  c.construct);
    textfile(20, 40, kPaged);
    fromlist(true);
    EXPECT_EQ(print(), joined(c.expect)) << c.what;
  }
}

// A disk file the job cannot be written to fails the report where the
// method sees it: a report printed there stops the method with the print
// error of the file, as any refused print does, and the records of one
// started there fail by the flag. A file that fails only when the last
// page goes out (every write failing, as on a full disk) fails the same
// way, and so does the end of a report started there.
TEST_F(ReportPrint, AReportToADiskFileThatCannotBeWrittenFails) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  store(settings({{convrec::kParmCopies, 1}, {convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"), {}));
  threadGMvars& gm = threadGMvars::current();
  const std::string missing = path("nofolder") + "/x.job", saved = path("x.job");
  const struct {
    const char* text;
    bool writesfail;
    double n;  // 0 when the method stopped
  } cases[] = {
      {"use report class Sales\nprint report\nset n to 1", false, 0},
      // The job starts with the first record, which fails; nothing is left
      // to end.
      {"use report class Sales\nstart report\nprint record\nset n to 1+#F\nend report\nset n to n+#F", false, 1},
      {"use report class Sales\nprint report\nset n to 1", true, 0},
      {"use report class Sales\nstart report\nprint record\nend report\nset n to 1+#F", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    setcurrentreport(threadGMvars::current(), fmtref{});
    gPriSetDest(kDevDisk);
    gPriCurDest().mDiskFile.set((c.writesfail ? saved : missing).c_str(), kCsetNative);
    const int32_t cls = runner();
    storetext(host.get(), cls, 0, 1, "work", c.text, {}, 0);
    storetext(host.get(), cls, 0, 0, "$construct", "do work", {}, 0);
    gm.errcode = 0;
    gm.flag = 1;
    if (c.writesfail) {
      qfilefault fault;
      fault.failat = 1;
      fault.sticky = 1;
      qfile::setfault(fault);
    }
    appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    inst->forceclose(0);
    qfile::clearfault();
    EXPECT_EQ(classvalue(cls, 2).getlong(), c.n);
    EXPECT_EQ(gm.flag, 0);
    EXPECT_EQ(gm.errcode, 101681) << gm.errtext.view();
    EXPECT_NE(access(saved.c_str(), F_OK), 0);
    tqprintRep* left = nullptr;
    EXPECT_FALSE(tqprintRep::next(left));
  }
  gPriSetDest(kDevScreen);
}

// A report class built by a method: its fields named by their data name
// print the records' values and their totals. The class has no stored
// report settings, so it prints one copy of each record; a class that
// stores no copies evaluates its records without printing them.
TEST_F(ReportPrint, AReportClassBuiltByAMethodPrintsItsRecordsAndTotals) {
  records({"'East','Bath',10", "'West','York',5"});
  const std::string objs = "$clib.$classes.Sales.$objs";
  EXPECT_EQ(runasmethod("set n to " + objs + ".$add(kSectionMarker,kRecordSection,1,0,0,0).$ident\n"
                        "set n to " + objs + ".$add(kEntry,2,0,-1,0.5).$ident\n"
                        "set n to " + objs + ".1002.$fieldname.$assign('lst.city')\n"
                        "set n to " + objs + ".$add(kEntry,2,0.6,-1,0.3).$ident\n"
                        "set n to " + objs + ".1003.$fieldname.$assign('lst.amount')\n"
                        "set n to " + objs + ".1003.$totalmode.$assign(1)\n"
                        "set n to " + objs + ".$add(kSectionMarker,kRecordSection,3,0,0,0).$ident\n"
                        "set n to " + objs + ".1004.$sectiontype.$assign(kTotals)\n"
                        "set n to " + objs + ".$add(kEntry,4,0.6,-1,0.3).$ident\n"
                        "set n to " + objs + ".1005.$fieldname.$assign('lst.amount')\n"
                        "set n to " + objs + ".1005.$totalmode.$assign(1)\n"
                        "set n to " + objs + ".1003.$fieldname='lst.amount'"),
            1);
  // As the report class command makes it current, printed from the list.
  const auto run = [&] {
    setcurrentreport(threadGMvars::current(), fmtref{host.get(), rep});
    gRepParms().flags |= grttype::kFromList;
    gRepParms().mainlist = ref("lst");
    textfile(20, 40, kPaged);
    return print();
  };
  EXPECT_EQ(run(), joined({"Bath  10", "York  5", "      15"}));

  store(settings({{convrec::kParmCopies, 0}}, fldfnxn(), fldfnxn(), {}));
  EXPECT_EQ(run(), joined({"      15"}));

  // Exported, the fields give their values, not their names.
  store(settings({{convrec::kParmCopies, 1}}, fldfnxn(), fldfnxn(), {}));
  setcurrentreport(threadGMvars::current(), fmtref{host.get(), rep});
  gRepParms().flags |= grttype::kFromList | grttype::kExport;
  gRepParms().mainlist = ref("lst");
  gRepParms().expformat = 2;
  textfile(20, 40, kPaged);
  EXPECT_EQ(print(), joined({"Bath\t10", "York\t5"}));
}

// A report of three pages built by a method: the page header on every
// page, the page footer on the pages after the first, and on the first
// page too once the method sets its section's first-page switch.
TEST_F(ReportPrint, AFooterPrintsOnThePagesAfterTheFirstUnlessItsSectionAsks) {
  std::vector<std::string> rows;
  for (const char* c : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}) rows.push_back(std::string("'x','") + c + "',1");
  records(rows);
  const std::string objs = "$clib.$classes.Sales.$objs";
  EXPECT_EQ(runasmethod("set n to " + objs + ".$add(kSectionMarker,kRecordSection,1,0,0,0).$sectiontype.$assign(kPageHeader)\n"
                        "set n to " + objs + ".$add(kBackText,2,0,-1,0.8).$text.$assign('Head')\n"
                        "set n to " + objs + ".$add(kSectionMarker,kRecordSection,3,0,0,0).$sectiontype.$assign(kRecordSection)\n"
                        "set n to " + objs + ".$add(kEntry,4,0.1,-1,0.3).$fieldname.$assign('lst.city')\n"
                        "set n to " + objs + ".$add(kSectionMarker,kRecordSection,5,0,0,0).$sectiontype.$assign(kPageFooter)\n"
                        "set n to " + objs + ".$add(kBackText,6,0,-1,0.8).$text.$assign('Foot')\n"
                        "set n to " + objs + ".$add(kSectionMarker,kRecordSection,7,0,0,0).$sectiontype.$assign(kEndOfReport)"),
            1);
  const auto run = [&] {
    setcurrentreport(threadGMvars::current(), fmtref{host.get(), rep});
    gRepParms().flags |= grttype::kFromList;
    gRepParms().mainlist = ref("lst");
    textfile(6, 20, kPaged);
    return print();
  };
  EXPECT_EQ(run(), joined({"Head", " A", " B", " C", " D", " E"}) + joined({"Head", " F", " G", " H", " I", "Foot"}) +
                       joined({"Head", " J", "", "", "", "Foot"}));
  EXPECT_EQ(runasmethod("set n to " + objs + ".1005.$firstpage.$assign(1)"), 1);
  EXPECT_EQ(run(), joined({"Head", " A", " B", " C", " D", "Foot"}) + joined({"Head", " E", " F", " G", " H", "Foot"}) +
                       joined({"Head", " I", " J", "", "", "Foot"}));
}

// A method sets up a report class's sort field: its field and its
// interval values, which a character field takes from 0 to 70 and a
// number field as they are; the run's parameters take them from the class.
TEST_F(ReportPrint, MethodsSetUpTheSortFieldsOfAReportClass) {
  const std::string sort = "$clib.$classes.Sales.$sorts";
  vars v = run("set n to " + sort + ".$add('lst.city').$ident\n"
               "set code to " + sort + ".1.$fieldname.$assign('city')\n"
               "set s to " + sort + ".1.$fieldname\n"
               "set msg to concat(" + sort + ".1.$subtotalinterval.$assign(3),'/'," + sort +
               ".1.$subtotalinterval.$assign(71),'/'," + sort + ".1.$pageinterval.$assign(-1),'/'," + sort +
               ".1.$subtotalinterval,'/'," + sort + ".1.$pageinterval)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "city");
  EXPECT_EQ(v.msg, "1/0/0/3/0");
  v = run("set n to " + sort + ".$add('amount').$ident\n"
          "set msg to concat(" + sort + ".2.$pageinterval.$assign(2.5),'/'," + sort + ".2.$pageinterval,'/'," +
          sort + ".2.$pagestart.$assign(-1),'/'," + sort + ".2.$pagestart)");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.msg, "1/2.5/1/-1");
  setcurrentreport(threadGMvars::current(), fmtref{host.get(), rep});
  const grttype& p = gRepParms();
  ASSERT_EQ(p.sortfields.count, 2);
  EXPECT_EQ(p.sortfields.items[1].subinterval, 3);
  EXPECT_EQ(p.sortfields.items[2].pageinterval, 2.5);
  EXPECT_EQ(p.sortfields.items[2].pagestart, -1);
  str255 name;
  fldfnxn held(p.sortfields.items[1].ref);
  ASSERT_TRUE(dmcGetname(held, 0, name));
  EXPECT_EQ(std::string(name.view()), "city");
}

// A sort field's four flags go by names of their own, each to its own
// switch of the run: the names of the open files list's columns (which
// once shared their texts) reach none of them.
TEST_F(ReportPrint, TheFlagsOfASortFieldGoByTheirOwnNames) {
  const std::string one = "$clib.$classes.Sales.$sorts.1";
  vars v = run("set n to $clib.$classes.Sales.$sorts.$add('lst.city').$ident\n"
               "set msg to concat(" + one + ".$descending.$assign(1)," + one + ".$ignorecase.$assign(0)," + one +
               ".$newpage.$assign(0)," + one + ".$subtotals.$assign(1),'/'," + one + ".$descending," + one +
               ".$ignorecase," + one + ".$newpage," + one + ".$subtotals)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "1111/1001");
  setcurrentreport(threadGMvars::current(), fmtref{host.get(), rep});
  const grttype& p = gRepParms();
  ASSERT_EQ(p.sortfields.count, 1);
  EXPECT_EQ(p.sortfields.items[1].descending, 1);
  EXPECT_EQ(p.sortfields.items[1].upper, 0);
  EXPECT_EQ(p.sortfields.items[1].newpage, 0);
  EXPECT_EQ(p.sortfields.items[1].subtotals, 1);
  for (const char* old : {"$readwrite", "$readonly", "$closed", "$memoryonly"}) {
    v = run("set msg to " + one + "." + old + "\nset s to #ERRTEXT");
    EXPECT_EQ(v.s.rfind("cannot resolve", 0), 0u) << old << ": " << v.s;
  }
  v = run("set lst to sys(212)\nset msg to concat(lst.$cols.2.$name,'/',lst.$cols.3.$name,'/',"
          "lst.$cols.4.$name,'/',lst.$cols.5.$name)");
  EXPECT_EQ(v.msg, "readwrite/readonly/memoryonly/closed");
}

// A path that does not resolve is named in the error text as it was
// written: its quoted names keep their quotes and break no lines.
TEST_F(ReportPrint, AnUnresolvedPathKeepsItsQuotesInTheErrorText) {
  const vars v = run("set s to $clib.$classes.$nosuch.$fieldname\nset msg to #ERRTEXT");
  EXPECT_EQ(v.msg, "cannot resolve $clib.$classes.//$nosuch//.$fieldname ($nosuch: name not found)");
}

// A refused report command stops the method with its error and a text
// that says what was wrong, never an empty line.
TEST_F(ReportPrint, RefusedReportCommandsStopTheMethodWithTheirText) {
  threadGMvars& gm = threadGMvars::current();
  const struct {
    const char* text;
    int32_t errcode;
    const char* errtext;
  } cases[] = {
      {"print report", 108154, "there is no current report class"},
      {"start report", 108154, "there is no current report class"},
      {"set copies 5000", 108165, "the value must be a whole number from 0 to 1000 (columns: at most 6)"},
      {"set columns 7", 108165, "the value must be a whole number from 0 to 1000 (columns: at most 6)"},
      {"set page length (on) 6", 108165, "the value must be a whole number from 0 to 1000 (columns: at most 6)"},
      {"set export format nonsense", 108166, "no export format has that name"},
      {"close printer", 101288, "the printer is not open"},
  };
  for (const auto& c : cases) {
    gm.errcode = 0;
    gm.errtext = str255();
    setcurrentreport(threadGMvars::current(), fmtref{});
    EXPECT_EQ(runasmethod(std::string(c.text) + "\nset n to 1"), 0) << c.text;
    EXPECT_EQ(gm.errcode, c.errcode) << c.text;
    EXPECT_EQ(gm.errtext.view(), c.errtext) << c.text;
  }
}

// A method sends its output to a text file it opens, prints a report
// there and closes the file; when it ends the destination it changed is
// the one before again.
TEST_F(ReportPrint, MethodsChooseTheTextFileAsTheirDestination) {
  EXPECT_EQ(sqchandlerof(5), sqcDestinationCommand);
  EXPECT_EQ(sqchandlerof(192), sqcDeviceCommand);
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecTotals), txt(4, 0, 800, "Total"),
           fld(4, 1000, 600, "lst.amount", {kOptTotalled}), sec(5, kSecEnd)});
  store(settings({{convrec::kParmCopies, 1}, {convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"), {}));
  setcurrentreport(threadGMvars::current(), fmtref{});
  std::remove(out.c_str());
  gPriSetDest(kDevScreen);
  PRIdestParmStruct& d = gPriCurDest();
  d.mLinesPerPage = 20;
  d.mCharsPerLine = 40;
  d.mFlags = kPaged;
  d.mFlags2 = 0x03;
  EXPECT_EQ(runasmethod("output to text file\nopen text file " + out +
                        "\nset n to #F\nuse report class Sales\nprint report\nclose text file"),
            1);
  EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile));
  EXPECT_EQ(slurp(out), joined({"Bath", "York", "Total     15"}));
  EXPECT_EQ(d.mTextFile.view(), out);
  // The screen again, with its wait and quiet bits.
  EXPECT_EQ(d.mDevice, kDevScreen);
  EXPECT_EQ(d.mFlags2 & 0x03, 0x03);

  // Left open, the text file is closed when the method ends.
  std::remove(out.c_str());
  EXPECT_EQ(runasmethod("output to text file\nopen text file " + out +
                        "\nuse report class Sales\nprint report\nset n to #F"),
            1);
  EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile));
  EXPECT_EQ(slurp(out), joined({"Bath", "York", "Total     15"}));
  EXPECT_EQ(d.mDevice, kDevScreen);
}

// The devices this machine has not got answer with their error, never a
// silent success; so does a window field that is not there.
TEST_F(ReportPrint, DestinationsWithoutADeviceFailVisibly) {
  gPriSetDest(kDevScreen);
  threadGMvars& gm = threadGMvars::current();
  const struct {
    const char* text;
    double n;          // the flag, or 0 when the method stopped
    int32_t errcode;   // the runtime error afterwards
  } cases[] = {
      // A port of no name in the list: the flag false, nothing else.
      {"open port COM1\nset n to 1+#F", 1, 0},
      {"set port options 9600\nset n to 1", 0, 108162},
      // No editions: the destination stays, the flag false.
      {"output to edition x\nset n to 1+#F", 1, 0},
      // No window field of that data name: its error, the destination kept.
      {"output to window field x\nset n to 1", 0, 108186},
      // An import file that does not exist: the flag false, its error.
      {"open import file /nonexistent/file\nset n to 1+#F", 1, 1201},
  };
  for (const auto& c : cases) {
    gm.errcode = 0;
    EXPECT_EQ(runasmethod(c.text), c.n) << c.text;
    EXPECT_EQ(gm.errcode, c.errcode) << c.text << " " << gm.errtext.view();
    EXPECT_FALSE(PRIisDeviceOpen(kDevPort)) << c.text;
    EXPECT_EQ(gPriCurDest().mDevice, kDevScreen) << c.text;
  }
  // A port of the list whose device is not there does not open: the flag
  // false, the port closed, its name and number kept. Without ports the standard names
  // count, the first as port 0.
  const struct {
    serialportlister lister;
    const char* name;
    int32_t number;
  } ports[] = {
      {[] { return std::vector<xSerialPort>{}; }, "modem port", 0},
      {[] { return std::vector<xSerialPort>{{"ttyACM0", "/dev/ttyACM0"}, {"ttyUSB0", "/dev/ttyUSB0"}}; },
       "4 (ttyUSB0)", 3},
  };
  for (const auto& p : ports) {
    setserialportlister(p.lister);
    gm.errcode = 0;
    gPriCurDest().mPort.mPortNumber = -1;
    EXPECT_EQ(runasmethod(std::string("open port  ") + p.name + " \nset n to 1+#F"), 1) << p.name;
    EXPECT_FALSE(PRIisDeviceOpen(kDevPort));
    EXPECT_EQ(gPriCurDest().mPort.mPortName.view(), p.name);
    EXPECT_EQ(gPriCurDest().mPort.mPortNumber, p.number) << p.name;
  }
  setserialportlister(nullptr);
  // Printing to a printer the print server does not know is no success
  // either.
  gm.errcode = 0;
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  store(settings({{convrec::kParmCopies, 1}, {convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"), {}));
  PRIpageSetup* current = nullptr;
  ASSERT_EQ(PRIgetPageSetup(nullptr, current), 0);
  const PRIpageSetup saved = *current;
  str255 unknown;
  unknown.set("no-such-printer", kCsetNative);
  ASSERT_TRUE(PRIsetPageSetupText(current, kPagePrinter, unknown));
  ASSERT_EQ(PRIsetPageSetup(current), 0);
  EXPECT_EQ(runasmethod("output to printer\nuse report class Sales\nprint report\nset n to 1"), 0);
  EXPECT_GT(gm.errcode, 100000);
  EXPECT_EQ(gPriCurDest().mDevice, kDevScreen);
  *current = saved;
  EXPECT_EQ(PRIsetPageSetup(current), 0);
  PRIdestroyPageSetup(current);
}

// Text goes to the open text file, a line ended when asked; a saved job
// prints to the current destination from its file.
TEST_F(ReportPrint, MethodsSendTextAndPrintSavedJobs) {
  textfile(20, 40, kPaged);
  vars v = run("send text to file (line end) one\nsend text to file two\nset n to #F");
  EXPECT_EQ(v.n, 1);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), "one\ntwo");

  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  const std::string saved = path("job.rep");
  gPriSetDest(kDevDisk);
  gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
  fromlist(false);
  EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  textfile(20, 40, kPaged);
  run("print job file " + saved);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out).substr(0, 5), "Bath\n");
  // A file that holds no saved job prints nothing and clears the flag.
  textfile(20, 40, kPaged);
  v = run("print job file " + out + "x\nset n to #F");
  EXPECT_EQ(v.n, 0);
  std::remove(saved.c_str());
}

// The report parameter commands set the parameters of the next report:
// the export format by its name (without regard to case, none when
// empty), lengths in inches or centimetres, counts from 0 to 1000 (columns
// to 6), the main list, which must be a list. A refused value stops the
// method and changes nothing.
TEST_F(ReportPrint, ReportParameterCommandsSetTheNextReportsParameters) {
  EXPECT_EQ(sqchandlerof(214), sqcRepparmsCommand);
  const struct {
    const char* text;
    bool accepted;
  } lines[] = {
      {"set export format TRANSFER", true},   {"set export format nothing", false},
      {"set copies 1000", true},              {"set copies 1001", false},
      {"set columns 7", false},               {"set columns 3", true},
      {"set left margin (in centimetres) 2.54", true}, {"set top margin 2", true},
      {"set main list n", false},             {"set main list lst", true},
      {"set page length (form feed) 60", true}, {"set page width 72", true},
  };
  gRepParms() = qnil;
  for (const auto& l : lines) {
    const vars v = run(std::string(l.text) + "\nset n to 1");
    EXPECT_EQ(v.n, l.accepted ? 1 : 0) << l.text;
  }
  const grttype& p = gRepParms();
  EXPECT_EQ(p.expformat, 4);
  EXPECT_NE(p.flags & grttype::kExport, 0);
  EXPECT_EQ(p.copies, 1000);
  EXPECT_EQ(p.ncolumns, 3);
  EXPECT_NE(p.flags & grttype::kColumns, 0);
  EXPECT_EQ(p.lmargin, repThouToUnits(1000));
  EXPECT_EQ(p.tmargin, repThouToUnits(2000));
  EXPECT_NE(p.flags & grttype::kFromList, 0);
  EXPECT_FALSE(p.mainlist.isempty1());
  EXPECT_EQ(gPriCurDest().mLinesPerPage, 60);
  EXPECT_NE(gPriCurDest().mFlags & PRIdestParmStruct::kFormFeed, 0);
  EXPECT_EQ(gPriCurDest().mCharsPerLine, 72);
  // Empty, the format is none again; no columns leave columns mode.
  run("set export format\nset columns 0");
  EXPECT_EQ(p.expformat, 0);
  EXPECT_EQ(p.flags & (grttype::kExport | grttype::kColumns), 0);
}

// The current report class's page setup becomes the current one for the
// rest of the method: the flag says it did, and the page setup before it
// is back when the method ends. A class that stores none changes nothing.
TEST_F(ReportPrint, TheReportClassPageSetupServesTheMethod) {
  PRIpageSetup* landscape = nullptr;
  ASSERT_EQ(PRIgetPageSetup(nullptr, landscape), 0);
  ASSERT_EQ(landscape->orientation, 1);
  ASSERT_TRUE(PRIsetPageSetupItem(landscape, kPageOrientation, 2));
  fldval row;
  ASSERT_EQ(PRIpageSetupToCRB(row, landscape), 0);
  PRIdestroyPageSetup(landscape);
  EXPECT_EQ(runasmethod("use report class Sales\nuse report page setup\nset n to #F"), 0);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageOrientation), 1);

  crbtype* head = settings({}, fldfnxn(), fldfnxn(), {});
  head->putfval(14, row);
  store(head);
  EXPECT_EQ(runasmethod("use report class Sales\nuse report page setup\nset n to #F"), 1);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageOrientation), 1);
  // So does a construct method whose instance closes without its destruct.
  run("use report class Sales\nuse report page setup");
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageOrientation), 1);
}


// The objects of page 1 of a saved job, each as its stored row: kind,
// rectangle, fill and border cells.
struct savedobj {
  int32_t kind = 0, poskind = 0;
  uint32_t flags = 0;  // the flag bytes packed as a saved job keeps them
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t pattern = 0, fore = 0, back = 0;
  std::vector<int32_t> border;
};
std::vector<savedobj> savedpage1(const std::string& bytes) {
  std::vector<savedobj> out;
  auto be32 = [&](size_t at) {
    return static_cast<int32_t>((uint32_t(uchar(bytes[at])) << 24) | (uint32_t(uchar(bytes[at + 1])) << 16) |
                                (uint32_t(uchar(bytes[at + 2])) << 8) | uint32_t(uchar(bytes[at + 3])));
  };
  auto list = [&](int32_t at, int32_t len) {
    short err = 0;
    auto l = std::make_unique<lsttype>(nullptr, reinterpret_cast<const uchar*>(bytes.data()) + at, len, err, 0,
                                       nullptr, kListTrustNone);
    EXPECT_EQ(err, 0);
    return l;
  };
  auto cell = [](lsttype& l, int32_t line, short col) {
    fldval v;
    l.getcval(line, col, kInteger, 0, v);
    return v.getlong();
  };
  if (bytes.size() < 8) return out;
  const int32_t offset = be32(4);
  auto pages = list(offset, static_cast<int32_t>(bytes.size()) - offset);
  // Page line 1: where its objects lie (columns 4 and 5).
  auto objs = list(cell(*pages, 1, 4), cell(*pages, 1, 5));
  for (int32_t n = 1; n <= objs->linecnt(); ++n) {
    savedobj o;
    o.kind = cell(*objs, n, 2);
    o.flags = static_cast<uint32_t>(cell(*objs, n, 3));
    o.poskind = cell(*objs, n, 4);
    o.left = cell(*objs, n, 8);
    o.top = cell(*objs, n, 9);
    o.right = cell(*objs, n, 10);
    o.bottom = cell(*objs, n, 11);
    o.pattern = cell(*objs, n, 15);
    o.fore = cell(*objs, n, 16);
    o.back = cell(*objs, n, 17);
    fldval b;
    objs->getcval(n, 18, 127, 0, b);
    if (lsttype* bl = b.getlist(0, 1, 0)) {
      for (short c = 1; c <= 8; ++c) o.border.push_back(cell(*bl, 1, c));
    }
    out.push_back(std::move(o));
  }
  return out;
}

// Section and page fills with their borders: the text file and the
// clipboard show the report's text only, as they would without them; a saved job keeps each
// fill as a bordered object under what it lies under (the page's inside
// the margins, each record section's over the section's own lines), and
// loaded and saved again it gives the same bytes.
TEST_F(ReportPrint, SectionAndPageFillsAndBorders) {
  records({"'East','Bath',10", "'West','York',5"});
  // Record sections: pattern 1 in two colours, a hairline border in blue.
  object record = sec(1, kSecRecord);
  record.columns = {{20, 0x0E}, {14, 0x00112233}, {15, 0x00445566}, {42, 1}, {19, 7}, {31, 0x000000FF}};
  // The totals section has neither (pattern bits 0: no fill).
  object totals = sec(3, kSecTotals);
  objects({record, fld(2, 0, 800, "lst.city"), totals, txt(4, 0, 800, "Total"), sec(5, kSecEnd)});
  crbtype* head = settings({{convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"), {}, 1 << 16);
  // The page: pattern bits 1 (pattern 14), a 3-pixel border in the
  // default colour, inside the margins.
  for (const auto& [column, value] : std::vector<std::pair<short, int32_t>>{
           {13, 1}, {18, 0x00FF0000}, {12, 0x0000FF00}, {32, 1}, {54, 2}, {55, int32_t(0x80000031)}, {53, 0}})
    head->setlong(column, value);
  store(head);

  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Bath", "York", "Total"}));
  // So does the clipboard.
  gPriSetDest(kDevClipboard);
  fromlist(false);
  ASSERT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  std::string clip;
  EXPECT_TRUE(clipboardget(kClipText, clip));
  // (The program's own clipboard keeps the return its lines end with.)
  EXPECT_EQ(clip, "Bath\rYork\rTotal\r");

  const std::string saved = path("fills.rep");
  gPriSetDest(kDevDisk);
  gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
  fromlist(false);
  ASSERT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  const std::string bytes = slurp(saved);
  std::vector<savedobj> fills, texts;
  for (savedobj& o : savedpage1(bytes)) (o.kind == kPriBorder ? fills : texts).push_back(o);
  ASSERT_EQ(fills.size(), 3u);
  ASSERT_EQ(texts.size(), 3u);
  // The page's fill first, under everything.
  EXPECT_EQ(fills[0].pattern, 14);
  EXPECT_EQ(fills[0].fore, 0x00FF0000);
  EXPECT_EQ(fills[0].back, 0x0000FF00);
  EXPECT_EQ(fills[0].border, (std::vector<int32_t>{1, 3, 0, 0, 2, 2, 2, int32_t(0x80000034)}));
  // Inside the margins (none here) of a letter page printable to 1 cm
  // from its edges, in paper coordinates.
  EXPECT_EQ(fills[0].poskind, kPosPaper);
  EXPECT_EQ((std::vector<int32_t>{fills[0].left, fills[0].top, fills[0].right, fills[0].bottom}),
            (std::vector<int32_t>{10000, 10000, 205899, 269399}));
  // A record section's: the hairline is one print unit wide (negative:
  // in print units), in the border's colour.
  for (size_t i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fills[i].pattern, 1);
    EXPECT_EQ(fills[i].fore, 0x00445566);
    EXPECT_EQ(fills[i].back, 0x00112233);
    EXPECT_EQ(fills[i].border, (std::vector<int32_t>{1, -1, 0, 0x000000FF, 2, 2, 2, int32_t(0x80000034)}));
    // Over the record's line, from its top to the next section's.
    EXPECT_EQ(fills[i].poskind, texts[i - 1].poskind);
    EXPECT_EQ(fills[i].top, texts[i - 1].top);
    EXPECT_EQ(fills[i].bottom + 1, texts[i].top);
  }

  PRIdestParmStruct again;
  PRIinitDestinationParms(&again);
  again.mDevice = kDevDisk;
  const std::string resaved = path("again.rep");
  again.mDiskFile.set(resaved.c_str(), kCsetNative);
  PRIparmStruct parms;
  parms.dest = &again;
  PRIopen();
  EXPECT_EQ(PRIloadJob(&parms, saved), 0u);
  PRIclose();
  EXPECT_EQ(slurp(resaved), bytes);
  std::remove(saved.c_str());
  std::remove(resaved.c_str());
}

// A class made before sections had fills (its options without bit 16)
// fills every section plainly: an empty fill, and a border in the plain
// text colour whatever colour the record names.
TEST_F(ReportPrint, OldClassesFillTheirSectionsPlainly) {
  records({"'East','Bath',10"});
  object record = sec(1, kSecRecord);
  record.columns = {{20, 0x0E}, {14, 0x00112233}, {42, 1}, {19, 0}, {31, 0x000000FF}};
  objects({record, fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  const std::string saved = path("plain.rep");
  gPriSetDest(kDevDisk);
  gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
  fromlist(false);
  ASSERT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  std::vector<savedobj> fills;
  for (savedobj& o : savedpage1(slurp(saved)))
    if (o.kind == kPriBorder) fills.push_back(o);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].pattern, 15);
  EXPECT_EQ(fills[0].fore, 0);
  EXPECT_EQ(fills[0].back, 0);
  EXPECT_EQ(fills[0].border, (std::vector<int32_t>{1, 1, 0, int32_t(0x80000008), 2, 2, 2, int32_t(0x80000034)}));
  std::remove(saved.c_str());
}

// The class's background picture lies under the page inside the margins:
// tiled over that area by the tile bit (its object keeps the area's size,
// which the drawing device tiles), also with the stretch bit set, as the
// report editor shows it; stretched to the area by the stretch bit alone;
// else at its own size in the area's corner.
TEST_F(ReportPrint, TheBackgroundPictureIsTiledStretchedOrPlaced) {
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  store(settings({{convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"), {}, 1 << 16));
  // A picture of 10 by 10 pixels at 72 to the inch: 3528 print units.
  HPIXMAP pm = GDIcreateHPIXMAP(10, 10, 32);
  std::vector<uint8_t> png;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, png, true, GDIgetMacColorTable(8)));
  GDIdeleteHPIXMAP(pm);
  // Inside the margins (none) of a letter page printable to 1 cm from its
  // edges, in paper coordinates.
  const std::vector<int32_t> area{10000, 10000, 205899, 269399}, corner{10000, 10000, 13527, 13527};
  struct row {
    const char* what;
    int32_t mode;
    bool kept;  // tiled when drawn
    std::vector<int32_t> rect;
  } rows[] = {
      {"tiled", 0x80, true, area},
      {"tiled and stretched", 0xC0, true, area},
      {"stretched", 0x40, false, area},
      {"placed", 0, false, corner},
  };
  const std::string saved = path("backpicture.rep");
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    {
      classholder c(fmtref{host.get(), rep});
      ASSERT_NE(c.get(), nullptr);
      wrprops::tWHBackPicture p;
      p.mode = r.mode;
      p.data = png;
      wrprops::setbackpicture(*c.get(), p);
      ASSERT_EQ(host->save(rep, nullptr), 0);
    }
    gPriSetDest(kDevDisk);
    gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
    fromlist(false);
    ASSERT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
    std::vector<savedobj> pictures;
    for (savedobj& o : savedpage1(slurp(saved)))
      if (o.kind == kPriPicture) pictures.push_back(o);
    ASSERT_EQ(pictures.size(), 1u);
    PRIobjectStruct o;
    PRIunpackObjectFlags(pictures[0].flags, o);
    EXPECT_EQ((o.flags3 & PRIobjectStruct::k3KeepSize) != 0, r.kept);
    EXPECT_EQ(pictures[0].poskind, kPosPaper);
    EXPECT_EQ((std::vector<int32_t>{pictures[0].left, pictures[0].top, pictures[0].right, pictures[0].bottom}),
              r.rect);
  }
  std::remove(saved.c_str());
}


// A report instance's attributes through its notation item: the measures
// of its parameters in centimetres or inches up to 30 inches, copies up to
// 999 (stored even when above), columns up to 99, switches, its pages, and
// the page setup items of the run's own page setup, which leave the
// current page setup as it is.
TEST_F(ReportPrint, ReportInstanceAttributesReadAndAssign) {
  records({"'East','Bath',10", "'West','York',5"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(false);
  repinst* inst = nullptr;
  str255 name("r1", kCsetNative);
  ASSERT_EQ(repinst::open(fmtref{host.get(), rep}, &name, 0, nullptr, nullptr, 0, &inst), 0);
  ASSERT_NE(inst, nullptr);
  tqprintRep* going = inst->run();
  const std::string r = "$root.$reports.r1";
  const struct {
    const char* text;  // sets n, code and s
    double n, code;
    const char* s;
  } cases[] = {
      // Measures: assigned and read back (n holds no decimals); 100
      // (1,000,000 print units in centimetres, more in inches) and a
      // negative measure are refused.
      {"set code to R.$topmargin.$assign(2.5)\nset n to R.$topmargin*10\n"
       "set s to concat(R.$topmargin.$assign(100),R.$leftmargin.$assign(-1),R.$topmargin)", 25, 1, "002.500"},
      {"set code to R.$rightmargin.$assign(1)\nset n to (R.$rightmargin+R.$bottommargin.$assign(0.5)+R.$bottommargin)*2\n"
       "set s to concat(R.$columnwidth.$assign(5),R.$columnwidth,R.$recordspacing.$assign(0.25),R.$recordspacing)",
       5, 1, "15.00010.250"},
      // Copies: 1000 is stored and answered false.
      {"set n to R.$recordcopies.$assign(3)\nset code to R.$recordcopies\n"
       "set s to concat(R.$recordcopies.$assign(1000),R.$recordcopies)", 1, 3, "01000"},
      {"set n to R.$columns.$assign(4)\nset code to R.$columns\n"
       "set s to concat(R.$columns.$assign(100),R.$columns,R.$incolumns.$assign(kTrue),R.$incolumns)", 1, 4, "0411"},
      // Read-only: the export switch and the page area.
      {"set n to R.$export\nset code to R.$export.$assign(1)\n"
       "set s to concat(R.$areawidth.$assign(1),R.$areawidth.$canassign(),R.$pagecount)", 0, 0, "000"},
      // Pages: none started yet; the same page is no change, a lower one
      // is refused.
      {"set n to R.$pagenumber\nset code to R.$pagenumber.$assign(0)\nset s to R.$pagenumber.$assign(-1)", 0, 1, "0"},
      {"set n to R.$ejectpages\nset code to R.$ejectpages.$assign(kFalse)\nset s to R.$ejectpages", 1, 1, "0"},
      {"set n to R.$widepages.$assign(kTrue)+R.$widepages\nset code to R.$widepages.$assign(kFalse)-R.$widepages\n"
       "set s to concat(R.$callonexport.$assign(kTrue),R.$callonexport,R.$classpagesetup,R.$classpagesetup.$canassign())",
       2, 1, "1101"},
      // The destination device: the text file; the base device and the
      // printer, by number; the disk, by its item.
      {"set n to R.$thisdevice.$ident\nset code to R.$thisdevice.$assign(9)\n"
       "set s to concat(R.$thisdevice.$ident,R.$thisdevice.$assign(1),R.$thisdevice.$assign($root.$devices.$findident(4)),"
       "R.$thisdevice.$ident,R.$thisdevice.$assign(8))",
       8, 1, "91141"},
      // The run's page setup.
      {"set n to R.$paperwidth.$assign(20)\nset code to R.$paperwidth\nset s to R.$copies.$assign(2)", 1, 20, "1"},
  };
  const int32_t globalWidth = PRIgetPageSetupItem(nullptr, 4);
  for (const auto& c : cases) {
    std::string text = c.text;
    for (size_t at; (at = text.find('R')) != std::string::npos && text.compare(at, 2, "R.") == 0;)
      text.replace(at, 1, r);
    SCOPED_TRACE(text);
    const vars v = run(text);
    EXPECT_DOUBLE_EQ(v.n, c.n);
    EXPECT_DOUBLE_EQ(v.code, c.code);
    EXPECT_EQ(v.s, c.s);
  }
  // Stored in the run's own parameters and page setup.
  EXPECT_EQ(going->parms().copies, 1000);
  EXPECT_EQ(going->parms().ncolumns, 4);
  EXPECT_EQ(PRIgetPageSetupItem(const_cast<PRIpageSetup*>(going->pagesetup()), 64), 2);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, 4), globalWidth);
  going->parms().copies = 1;

  // Once the records print, what shapes the layout is refused; copies,
  // margins and page setup items still take.
  ASSERT_TRUE(going->printrecord(1));
  const vars v = run("set n to " + r + ".$columns.$assign(2)\nset code to " + r + ".$columnwidth.$assign(3)\n"
                     "set s to concat(" + r + ".$incolumns.$assign(kFalse)," + r + ".$topmargin.$assign(1)," + r +
                     ".$recordcopies.$assign(1)," + r + ".$pagenumber," + r + ".$pagenumber.$assign(2)," + r +
                     ".$pagenumber," + r + ".$thisdevice.$assign(9)," + r + ".$thisdevice.$canassign())");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "01111200");
  EXPECT_EQ(going->parms().ncolumns, 4);
  // The record count: one record printed, then assigned; outside a
  // subtotal or the totals it has no totals.
  const vars count = run("set n to " + r + ".$total\nset code to " + r + ".$total.$assign(5)\nset s to concat(" + r +
                         ".$total," + r + ".$total.$sum)");
  EXPECT_EQ(count.n, 1);
  EXPECT_EQ(count.code, 1);
  EXPECT_EQ(count.s, "50");
  EXPECT_EQ(going->getreccount(), 5);
  inst->forceclose(1);
}


// A report class's background picture on each page of a saved job: a
// picture object over the page inside its margins, sized from the
// picture's bounds at its resolutions, placed by its alignment (here in
// the middle) and moved by its offsets (thousandths of an inch); the text
// file shows the report's text only.
TEST_F(ReportPrint, BackgroundPicturePrintsOnEachPage) {
  HPIXMAP pm = GDIcreateHPIXMAP(100, 50, 32);
  ownedhandle picture;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, picture.h));
  GDIdeleteHPIXMAP(pm);
  records({"'East','Bath',10"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), sec(3, kSecEnd)});
  static rdeftype* pictdef =
      convrec::columnsdef(6, "B", [](short n) -> ffttype { return n == 6 ? kPicture : kInteger; });
  struct placed {
    int32_t left, top, width, height;
  };
  auto printwith = [&](int32_t align, int32_t dx, int32_t dy, int32_t dpi) {
    crbtype* head = settings({{convrec::kParmFromList, 1}}, fldfnxn(), ref("lst"), {}, 1 << 16);
    short err = 0;
    auto* row = new crbtype(pictdef, 0, 0, err);
    row->initrec(0);
    for (const auto& [column, value] : std::vector<std::pair<short, int32_t>>{{1, align}, {2, dpi}, {3, dpi}, {4, dx}, {5, dy}})
      row->setlong(column, value);
    fldval data;
    data.setbinary(kPicture, picture.h.data(), picture.h.used(), 0);
    row->putfval(6, data);
    fldval rv;
    rv.setcrbptr(row, 1);
    head->putfval(56, rv);
    store(head);
    const std::string saved = path("picture.rep");
    gPriSetDest(kDevDisk);
    gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
    fromlist(false);
    EXPECT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
    std::vector<placed> out;
    for (const savedobj& o : savedpage1(slurp(saved))) {
      if (o.kind != kPriPicture) continue;
      EXPECT_EQ(o.poskind, kPosPaper);
      out.push_back({o.left, o.top, o.right - o.left + 1, o.bottom - o.top + 1});
    }
    std::remove(saved.c_str());
    return out;
  };
  // 100 by 50 pixels at 72 dots per inch, in the middle of a letter page
  // printable from 1 cm (10,000 units) inside its edges: 195,900 by
  // 259,400 units, in whole screen pixels of 25,400 / 72 units.
  const std::vector<placed> middle = printwith(0x11, 0, 0, 72);
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_EQ(middle[0].width, 35278);
  EXPECT_EQ(middle[0].height, 17639);
  const int32_t pixel = 353;
  EXPECT_NEAR(middle[0].left, 10000 + (195900 - 35278) / 2, pixel);
  EXPECT_NEAR(middle[0].top, 10000 + (259400 - 17639) / 2, pixel);
  // Moved by its offsets: 100 and 50 thousandths of an inch.
  const std::vector<placed> moved = printwith(0x11, 100, 50, 72);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].left - middle[0].left, 2540);
  EXPECT_EQ(moved[0].top - middle[0].top, 1270);
  // At 144 dots per inch it is half the size; top left by its alignment
  // 0 it starts at the page area's corner.
  const std::vector<placed> corner = printwith(0, 0, 0, 144);
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_EQ(corner[0].left, 10000);
  EXPECT_EQ(corner[0].top, 10000);
  EXPECT_EQ(corner[0].width, 17639);
  EXPECT_EQ(corner[0].height, 8819);
  // Bit 6 of the alignment: the picture covers the whole page area.
  const std::vector<placed> stretched = printwith(0x40, 0, 0, 72);
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].left, 10000);
  EXPECT_EQ(stretched[0].width, 195900);
  EXPECT_EQ(stretched[0].height, 259400);

  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Bath"}));
}


// Shapes print with their fill, colours and pen: colours the record leaves
// to the default become the shapes' system colours; a rectangle outlined
// in the hairline goes in twice, its fill under a pen that draws nothing,
// then the outline with no fill.
TEST_F(ReportPrint, ShapesCarryTheirFillColoursAndPen) {
  records({"'East','Bath',10"});
  object box;
  box.type = kRepRect;
  box.line = 2;
  box.width = 1000;
  box.height = 10;
  box.columns = {{20, 3}, {15, 0x00ABCDEF}, {14, int32_t(0x80000031)}, {42, 1}, {19, 2}, {31, int32_t(0x80000031)}};
  object hair = box;
  hair.left = 1500;
  hair.columns = {{20, 4}, {15, 0x00000011}, {14, 0x00000022}, {42, 1}, {19, 7}, {31, 0x00000033}};
  objects({sec(1, kSecRecord), box, hair, fld(2, 3000, 800, "lst.city"), sec(3, kSecEnd)});
  const std::string saved = path("shapes.rep");
  gPriSetDest(kDevDisk);
  gPriCurDest().mDiskFile.set(saved.c_str(), kCsetNative);
  fromlist(false);
  ASSERT_EQ(doRepprint(1, fmtref{host.get(), rep}, 0, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  std::vector<savedobj> rects;
  for (savedobj& o : savedpage1(slurp(saved)))
    if (o.kind == kPriRect) rects.push_back(o);
  std::remove(saved.c_str());
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].pattern, 3);
  EXPECT_EQ(rects[0].fore, 0x00ABCDEF);
  EXPECT_EQ(rects[0].back, int32_t(0x8000002F));
  EXPECT_EQ(rects[0].border, (std::vector<int32_t>{1, 3, 0, int32_t(0x80000030), 2, 2, 2, int32_t(0x80000034)}));
  // The hairline rectangle: its fill, then its outline, at one place.
  EXPECT_EQ(rects[1].pattern, 4);
  EXPECT_EQ(rects[1].fore, 0x11);
  EXPECT_EQ(rects[1].back, 0x22);
  EXPECT_EQ(rects[1].border, (std::vector<int32_t>{1, 1, 15, 0, 2, 2, 2, int32_t(0x80000034)}));
  EXPECT_EQ(rects[2].pattern, 15);
  EXPECT_EQ(rects[2].border, (std::vector<int32_t>{1, -1, 0, 0x33, 2, 2, 2, int32_t(0x80000034)}));
  EXPECT_EQ((std::vector<int32_t>{rects[1].left, rects[1].top, rects[1].right, rects[1].bottom}),
            (std::vector<int32_t>{rects[2].left, rects[2].top, rects[2].right, rects[2].bottom}));
}


// In the totals the record count's own totals are the report's: the
// number of records.
TEST_F(ReportPrint, TheRecordCountHasItsTotalsInTheTotals) {
  records({"'East','Bath',10", "'West','York',5", "'East','Ely',7"});
  objects({sec(1, kSecRecord), fld(2, 0, 800, "lst.city"), fld(2, 1000, 600, "lst.amount", {kOptTotalled}),
           sec(3, kSecTotals), txt(4, 0, 3000, "[$cinst.$total.$count] of [$cinst.$total]"), sec(5, kSecEnd)});
  textfile(20, 40, kPaged);
  fromlist(false);
  EXPECT_EQ(print(), joined({"Bath      10", "York      5", "Ely       7", "3 of 3"}));
}

}  // namespace

namespace {

// A run that only prints a report changes nothing of its library: the
// library file is the same, byte for byte, after the library that printed
// closes.
TEST_F(ReportPrint, PrintingAReportLeavesItsLibraryUnchanged) {
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  stocklibrary(lib, chan, cls);
  ASSERT_NE(chan, nullptr);
  const std::string records = subtotalledstock(lib, cls);
  int32_t printer = 0;
  ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255("Printer", kCsetNative), kFmtCode, printer), 0);
  storetext(lib, printer, 0, 0, "$construct",
            "use report class Stock\nadd sort field t_name (subtotals)\nset report main file {things}\nprint report");
  runwork(lib, records);
  ASSERT_TRUE(app->closeapp(lib, 0));
  const std::string file = path("stock.lbs");
  const std::string before = slurp(file);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(app->openapp(lib, libtest::nm(file), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  ASSERT_EQ(app->opendata(chan, libtest::nm(path("stock.df")), 0, 1, 0, nullptr), 0);
  textfile(20, 40, kPaged);
  setcurrentreport(threadGMvars::current(), fmtref{});
  construct(lib, printer);
  PRIcloseDevice(kDevTextFile);
  EXPECT_EQ(slurp(out), joined({"axle      4", "axle      3", "Sub       7", "bolt      2", "Sub       2", "cog       6",
                                "Sub       6", "Total     15"}));
  ASSERT_TRUE(app->closeapp(lib, 0));
  EXPECT_TRUE(slurp(file) == before) << "the library was written by a run that only printed";
  app->closedata(chan);
}

// The export window's class list fills the field list from a report
// class: the file class fields of its record section, in order, with
// those of a positioned section inside it (a text and the fields of other
// sections left out), and the report's main file, whose key becomes the
// order field. Choosing an
// open library switches the window to it and empties the list; a name of
// no open library is refused.
TEST_F(ReportPrint, TheExportClassListFillsTheFieldListFromARecordSection) {
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  stocklibrary(lib, chan, cls);
  objects(lib, cls,
          {sec(1, kSecHeader), fld(2, 0, 800, "t_name"), sec(3, kSecRecord), txt(4, 0, 800, "Item"),
           fld(4, 1000, 600, "t_qty"), sec(5, kSecPositioned), fld(5, 0, 800, "t_name"), sec(6, kSecTotals),
           fld(7, 0, 800, "t_qty"), sec(8, kSecEnd)});
  {
    // The report's main file: the file class things.
    const fmtref stock{lib, cls};
    fldfnxn things = ref("t_name", stock);
    things.xn = 0;
    store(settings({}, things, fldfnxn(), {}, 0, stock), stock);
  }
  expwindow window(lib);
  ASSERT_EQ(window.menu(3702), 0);
  ASSERT_NE(classlist(), nullptr);
  EXPECT_EQ(classlist()->names(), std::vector<std::string>{"Stock"});
  EXPECT_FALSE(chooseclass(str255("things", kCsetNative))) << "a file class in a list of report classes";
  EXPECT_TRUE(chooseclass(str255("Stock", kCsetNative)));
  exportlist& l = explist();
  ASSERT_EQ(l.count, 2);
  EXPECT_EQ(window.linetext(1), "1 t_qty");
  EXPECT_EQ(window.linetext(2), "2 * t_name");
  EXPECT_NE(l.mainfile.fn, 0);
  EXPECT_EQ(l.mainfile.fn, l.fields[2].fn);

  EXPECT_TRUE(expwindow::libraryitem()) << "two libraries are open";
  ASSERT_EQ(window.menu(3707), 0);
  ASSERT_NE(classlist(), nullptr);
  const std::string other = libraryname(host.get());
  const std::vector<std::string> names = classlist()->names();
  EXPECT_NE(std::find(names.begin(), names.end(), other), names.end());
  EXPECT_FALSE(chooseclass(str255("nosuch", kCsetNative)));
  EXPECT_TRUE(chooseclass(str255(other.c_str(), kCsetNative)));
  EXPECT_EQ(window.library(), host.get());
  EXPECT_NE(window.title().find(other), std::string::npos) << window.title();
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.mainfile.fn, 0);
  app->closedata(chan);
}

// A report that holds a component object prints it: the run gives its
// job the object to be drawn by its component where it prints, and when
// a device draws it the component's field, made for printing with the
// values the object keeps, fills the object's place on the page.
TEST_F(ReportPrint, AComponentObjectIsDrawnByItsComponentWhereItPrints) {
  plugintest::componentfolder components(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "reportstamp.comp"}});
  records({"'East','Bath',10"});
  // In the gauge's place: half an inch across on line 2.
  object stamped = gaugeobject();
  stamped.library = "Reportstamp";
  stamped.control = "Stamp";
  // Its colour (property 1), red or blue as the colour is read.
  constexpr int32_t kKept = 0x0000FF;
  stamped.stored = {{1, kKept}};
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), stamped, sec(4, kSecEnd)});
  const std::string saved = path("stamped.rep");
  tqprintRep* run = printedfirst(saved);
  ASSERT_NE(run, nullptr);
  PRIjobStruct* job = run->job();
  std::vector<PRIobjectRow> drawn = componentobjects(job);
  ASSERT_EQ(drawn.size(), 1u) << "the component object, once";
  EXPECT_EQ(drawn[0].rec.ref, 1003u) << "by its ident";
  // Drawn on a page of 72 dots to the inch: half an inch across.
  page72 paper;
  HDCstruct* dc = paper.dc;
  PRIobjectStruct o = drawn[0].rec;
  o.value = &drawn[0].value;
  o.pos.rect.offset(-o.pos.rect.left, -o.pos.rect.top);
  EXPECT_EQ(run->PriProc(job, kPriMsgDrawExternal, reinterpret_cast<uintptr_t>(dc), &o), 0);
  const qrect r = PRIconvRectToDC(dc, o.pos.rect);
  EXPECT_EQ(r.right - r.left + 1, 36);
  const uint32_t inside = GDIgetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFF;
  EXPECT_TRUE(inside == 0xFF0000u || inside == 0x0000FFu) << std::hex << inside << " (the colour it keeps)";
  EXPECT_EQ(GDIgetPixel(dc, r.right + 2, (r.top + r.bottom) / 2) & 0xFFFFFF, 0xFFFFFFu) << "nothing beside it";
  run->endprint(0);
  std::remove(saved.c_str());
}

}  // namespace

namespace {

// Asked as a report prints, a component object's component says whether
// it is drawn off screen first and whether it adds print objects of its
// own: one that does not is added once to be drawn by it, off screen
// first as it asks; one that does is asked to, through a field made for
// it, and nothing is added for it; an object of a control that is not
// there adds nothing and asks no one.
TEST_F(ReportPrint, AComponentSaysHowItsObjectPrintsOrAddsItsOwn) {
  plugintest::componentfolder components(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "reportstamp.comp"}});
  // Held open so that what it logged outlives its unloading.
  const std::string bundle = (components.prog.dir / "components" / "reportstamp.comp" / "reportstamp.so").string();
  void* handle = dlopen(bundle.c_str(), RTLD_NOW);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto log = reinterpret_cast<const char* (*)()>(dlsym(handle, "reportstamp_log"));
  ASSERT_NE(log, nullptr);
  records({"'East','Bath',10"});
  struct row {
    const char* control;
    size_t added;
    const char* heard;
  };
  for (const row& r : {row{"Stamp", 1, "offscreen;asked;"}, row{"OwnStamp", 0, "offscreen;asked;own;"},
                       row{"NoSuchStamp", 0, ""}}) {
    SCOPED_TRACE(r.control);
    log();
    object stamped = gaugeobject();
    stamped.library = "Reportstamp";
    stamped.control = r.control;
    objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), stamped, sec(4, kSecEnd)});
    const std::string saved = path("stamped.rep");
    tqprintRep* run = printedfirst(saved);
    ASSERT_NE(run, nullptr);
    const std::vector<PRIobjectRow> drawn = componentobjects(run->job());
    EXPECT_EQ(drawn.size(), r.added);
    for (const PRIobjectRow& o : drawn) EXPECT_NE(o.rec.flags1 & PRIobjectStruct::k1Offscreen, 0) << "off screen";
    EXPECT_EQ(std::string(log()), r.heard);
    run->endprint(0);
    std::remove(saved.c_str());
  }
  dlclose(handle);
}

// A component object of the picture kind prints through its component,
// and where the component draws nothing, as the picture its value holds,
// in the object's place.
TEST_F(ReportPrint, APictureComponentObjectPrintsItsValuesPictureWhereItDrawsNothing) {
  plugintest::componentfolder components(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "reportstamp.comp"}});
  records({"'East','Bath',10"});
  object stamped = gaugeobject();
  stamped.library = "Reportstamp";
  stamped.control = "PictureStamp";
  objects({sec(1, kSecRecord), txt(2, 0, 800, "City"), stamped, sec(4, kSecEnd)});
  const std::string saved = path("pictured.rep");
  tqprintRep* run = printedfirst(saved);
  ASSERT_NE(run, nullptr);
  PRIjobStruct* job = run->job();
  const std::vector<PRIobjectRow> drawn = componentobjects(job);
  ASSERT_EQ(drawn.size(), 1u);
  // A red picture as the object's value.
  constexpr uint32_t kRed = 0x0000FF;
  HBITMAP art = GDIcreateBitmap(12, 12, 32);
  HDCstruct* artdc = nullptr;
  GDIcreateScreenDC(&artdc);
  GDIselectBitmap(artdc, art);
  const qrect whole{0, 0, 11, 11};
  GDIsetTextColor(artdc, kRed);
  GDIfillRect(artdc, &whole, GDIgetStockBrush(0));
  artdc->syncBitmap();
  std::vector<uint8_t> picture;
  ASSERT_TRUE(GDIbitmapToColorShared(art, picture, true, GDIgetMacColorTable(8)));
  GDIselectBitmap(artdc, nullptr);
  GDIdeleteScreenDC(artdc);
  GDIdeleteBitmap(art);
  fldval value;
  value.setbinary(kPicture, picture.data(), static_cast<int32_t>(picture.size()), 0);

  page72 paper;
  HDCstruct* dc = paper.dc;
  PRIobjectStruct o = drawn[0].rec;
  o.value = &value;
  o.pos.rect.offset(-o.pos.rect.left, -o.pos.rect.top);
  EXPECT_EQ(run->PriProc(job, kPriMsgDrawExternal, reinterpret_cast<uintptr_t>(dc), &o), 0);
  const qrect r = PRIconvRectToDC(dc, o.pos.rect);
  const uint32_t inside = GDIgetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFF;
  EXPECT_TRUE(inside == 0xFF0000u || inside == 0x0000FFu) << std::hex << inside << " (the picture's red)";
  EXPECT_EQ(GDIgetPixel(dc, r.right + 2, (r.top + r.bottom) / 2) & 0xFFFFFF, 0xFFFFFFu) << "nothing beside it";
  run->endprint(0);
  std::remove(saved.c_str());
}

}  // namespace
