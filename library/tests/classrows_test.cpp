// Classes kept in a library file: classes of every type made in a new
// library, methods built from text with their local variables and the
// class, instance and task variables stored in them, and everything read
// back identical by a new process after the library was closed; saving
// only what changed, releasing unsaved work, read-only libraries, and a
// second process that reads while classes are saved.

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/text/dates.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/aparr.h"
#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/stacks.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/inherit.h"
#include "library/codefmt.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

constexpr fmtty kEveryType[] = {kFmtFile,   kFmtWindow, kFmtReport, kFmtSearch,      kFmtMenu,
                                kFmtTask,   kFmtCode,   kFmtToolbar, kFmtSchema,     kFmtTable,
                                kFmtObject, kFmtQuery,  kFmtSystemTable, kFmtRemoteTask, kFmtRemoteForm,
                                kFmtFolder};

std::string hex(const std::vector<uchar>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uchar c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

void dumpdef(std::ostringstream& out, const rdeftype* def) {
  if (def == nullptr) {
    out << "-";
    return;
  }
  auto* d = const_cast<rdeftype*>(def);
  out << d->fldcnt() << "{";
  for (short f = 1; f <= d->fldcnt(); f++) {
    str255 name;
    d->getname(f, name);
    finfotype info;
    d->getfinfo(f, info);
    short flags = 0;
    const short parm = d->getparmno(f, flags);
    out << name.view() << ":" << info.type << "/" << info.subtype << "/" << info.length << "/p" << parm << "/"
        << flags << ",";
  }
  out << "}";
}

// Everything the method engine sees of a library's classes, as text.
std::string dumplibrary(tqappfile* app) {
  std::ostringstream out;
  int32_t cls = 0;
  while (instfmt::nextclass(app, cls)) {
    const fmtref ref{app, cls};
    instfmt view(ref);
    str255 name;
    instfmt::getclassname(ref, name);
    out << "class " << cls << " " << name.view() << " type " << view.gettype() << " super "
        << app->getsuperclass(cls) << "\n";
    for (int32_t fileno : {121, 126, 125}) {
      out << " vars " << fileno << " ";
      dumpdef(out, view.getvardef(fileno));
      out << "\n";
    }
    for (short g : view.getgroups()) {
      std::vector<instfmt::storedmethod> methods;
      std::vector<uchar> index;
      view.getgroup(g, methods, index);
      out << " group " << g << " index " << hex(index) << "\n";
      for (const auto& m : methods) {
        out << "  " << m.name.view() << " flags " << m.flags << " order " << m.order << " desc " << m.desc.view()
            << " lines " << hex(m.lines) << " locals ";
        dumpdef(out, m.locals.get());
        out << "\n";
      }
    }
  }
  return out.str();
}

using ClassRows = libenginefx;

// The main round trip: a class of every type with methods, local
// variables, class, instance and task variables, descriptions, order and
// flags, field methods and a superclass; closed, then read by another
// process, which must see exactly what this one held.
TEST_F(ClassRows, EveryClassMethodAndVariableReadsBackInANewProcess) {
  short err = 0;
  auto lib = make("round.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  std::vector<int32_t> numbers;
  for (fmtty type : kEveryType) {
    str255 name;
    appfmt::gettyname(type, 0, 0, name);
    int32_t n = 0;
    const std::string cname = "c_" + std::to_string(type);
    ASSERT_EQ(dir.insert(str255(cname.c_str(), kCsetNative), type, n), 0) << type;
    numbers.push_back(n);
  }
  ASSERT_EQ(numbers.size(), std::size(kEveryType));
  int k = 0;
  for (int32_t cls : numbers) {
    ++k;
    addvar(lib.get(), cls, 121, "cv_count", kNumber);
    addvar(lib.get(), cls, 121, "cv_text", kCharacter);
    if (k % 2 == 0) addvar(lib.get(), cls, 126, "iv_seen", kBoolean);
    if (k % 3 == 0) addvar(lib.get(), cls, 125, "tv_task", kInteger);
    storetext(lib.get(), cls, 0, 0, "$construct", "Set cv_count to cv_count+" + std::to_string(k) +
                                                      "\nSet cv_text to 'class'");
    storetext(lib.get(), cls, 0, 1, "$sum", "Set lt to pn*2\nSet cv_count to lt+pn\nReturn lt",
              {{"pn", kNumber}, {"lt", kNumber}});
    instfmt view(fmtref{lib.get(), cls});
    view.setsqnum(0, 1);
    view.setseqndesc(str255("doubles its parameter", kCsetNative));
    view.setseqnorder(0, 1, 7 + k);
    view.setClientExec(0, 1, k % 2 == 0);
    // Every other class has the code class as its superclass.
    if (k % 2 == 0 && cls != numbers[6]) {
      fldval super;
      const std::string sname = "c_" + std::to_string(kFmtCode);
      super.setbinary(kBinary, reinterpret_cast<const uchar*>(sname.data()), static_cast<int32_t>(sname.size()), 0);
      ASSERT_EQ(dir.setinfo(cls, 9, super), 0);
      lib->setsuperclass(cls, numbers[6]);
    }
    // A field's method and a superclass field's method.
    storetext(lib.get(), cls, 3, 0, "$event", "Set cv_count to 0");
    if (k % 4 == 0) storetext(lib.get(), cls, kFirstSuperField + 2, 0, "$event", "Set cv_text to 'super'");
  }
  const std::string before = dumplibrary(lib.get());
  ASSERT_NE(before.find("super " + std::to_string(numbers[6])), std::string::npos);
  ASSERT_NE(before.find("$sum"), std::string::npos);
  EXPECT_EQ(lib->close(), 0);
  EXPECT_TRUE(instfmt::alteredclasses(lib.get()).empty());

  // Another process reads the closed library from its file.
  const std::string p = path("round.lbs");
  const std::string expected = before;
  const pid_t child = spawn([p, expected] {
    tqappfileStd other;
    uchar converted = 0;
    if (other.open(nm(p), filevref_struct{}, 0, 1, 0, converted) != 0) return false;
    const std::string after = dumplibrary(&other);
    if (after != expected) {
      fprintf(stderr, "--- expected\n%s--- read back\n%s", expected.c_str(), after.c_str());
      return false;
    }
    return true;
  });
  EXPECT_TRUE(succeeded(child));

  // And this process too, after opening it again.
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "round.lbs"), 0);
  EXPECT_EQ(dumplibrary(&again), before);
  // The field's event method is found by its attribute number through the
  // stored name index.
  EXPECT_EQ(instfmt(fmtref{&again, numbers[1]}).findattribno(3, 300, 0, nullptr), 0);
}

// The calculation engine's name lookup reads what only the class holds:
// the stored local variables of another method of the class, and the
// fields of a file class.
TEST_F(ClassRows, NameLookupReadsStoredLocalsAndFileClassFields) {
  short err = 0;
  auto lib = make("names.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t code = 0, file = 0;
  ASSERT_EQ(dir.insert(str255("code", kCsetNative), kFmtCode, code), 0);
  ASSERT_EQ(dir.insert(str255("customers", kCsetNative), kFmtFile, file), 0);
  storetext(lib.get(), code, 0, 0, "$first", "Set #1 to 1");
  storetext(lib.get(), code, 0, 1, "$second", "Set lt to pn", {{"pn", kNumber}, {"lt", kCharacter}});
  // The file class's fields, as its design would store them.
  std::shared_ptr<crbtype> row;
  ASSERT_EQ(lib->load(file, row, 1), 0);
  {
    short e = 0;
    appfmt fmt(row.get(), 0, lib.get(), &e);
    auto* fields = new rdeftype(e);
    fields->setname(1, str255("cu_name", kCsetNative));
    finfotype info;
    info.type = kCharacter;
    info.length = 40;
    fields->setfinfo(1, info);
    fmt.getfvalp(kFmtColFileFields, 1)->setrdef(fields, 1);
    row->setaltered(1);
  }
  ASSERT_EQ(lib->save(file, nullptr), 0);
  lib->unload(file);
  lib->close();
  ASSERT_EQ(openlib(*lib, "names.lbs"), 0);

  rdeftype* def = nullptr;
  uchar owned = 0;
  ASSERT_TRUE(dmrGetlibffmt(classloc(lib.get(), code), 127, 0, 1, def, owned));
  ASSERT_TRUE(owned);
  EXPECT_EQ(def->fldcnt(), 2);
  short n = 0;
  EXPECT_TRUE(def->findname(str255("lt", kCsetNative), n, 1));
  EXPECT_EQ(n, 2);
  delete def;
  // A method without locals, one that does not exist, and the location's
  // own method (none runs) give nothing.
  EXPECT_FALSE(dmrGetlibffmt(classloc(lib.get(), code), 127, 0, 0, def, owned));
  EXPECT_FALSE(dmrGetlibffmt(classloc(lib.get(), code), 127, 0, 9, def, owned));
  EXPECT_FALSE(dmrGetlibffmt(classloc(lib.get(), code), 127, -1, -1, def, owned));

  ASSERT_TRUE(dmrGetlibffmt(classloc(lib.get(), file), 120, 0, 0, def, owned));
  ASSERT_TRUE(owned);
  str255 name;
  def->getname(1, name);
  EXPECT_EQ(std::string(name.view()), "cu_name");
  delete def;
  EXPECT_FALSE(dmrGetlibffmt(classloc(lib.get(), code), 120, 0, 0, def, owned));
}

// Holders count their use of a class row; a system table's numbers are
// kept in the file in the opposite byte order to memory's: turned when the
// row is written and back when it is read, so a row read and saved again
// leaves the stored bytes as they were.
TEST_F(ClassRows, LoadCountsAndSystemTableByteOrder) {
  short err = 0;
  auto lib = make("rows.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t table = 0;
  ASSERT_EQ(dir.insert(str255("systable", kCsetNative), kFmtSystemTable, table), 0);
  std::shared_ptr<crbtype> row;
  ASSERT_EQ(lib->load(table, row, 1), 0);
  ASSERT_EQ(lib->load(table, row, 1), 0);
  EXPECT_EQ(lib->unload(table), 1);  // one holder left
  EXPECT_EQ(lib->unload(table), 1);  // none left: purgeable
  EXPECT_EQ(lib->load(999999, row, 1), 1);

  // The stored class row's system table block.
  auto storedblock = [&] {
    fldval stored;
    EXPECT_EQ(lib->crbFindid(table), 21);
    lib->crbGetfval(11, stored, 0);
    const std::vector<uchar> bytes = binval(stored);
    crbtype* back = nullptr;
    EXPECT_EQ(appfmt::fmtcrb(bytes.data(), static_cast<int32_t>(bytes.size()), back), 0);
    std::unique_ptr<crbtype> owned(back);
    short e = 0;
    appfmt raw(back, 0, lib.get(), &e);
    return binval(*raw.getfvalp(kFmtColSysTable, 0));
  };
  // A block of 24 bytes, flagged for turning.
  const std::vector<uchar> block = {0x40, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                    13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  const std::vector<uchar> turned = {0x40, 0, 2, 1, 4, 3, 6, 5, 10, 9, 8, 7, 14, 13,
                                     12, 11, 18, 17, 16, 15, 22, 21, 20, 19};
  ASSERT_EQ(lib->load(table, row, 1), 0);
  {
    short e = 0;
    appfmt fmt(row.get(), 0, lib.get(), &e);
    fmt.getfvalp(kFmtColSysTable, 1)->setbinary(kBinary, block.data(), 24, 0);
  }
  ASSERT_EQ(lib->save(table, nullptr), 0);
  EXPECT_EQ(storedblock(), turned);
  lib->unload(table);
  lib->release(table);

  ASSERT_EQ(lib->load(table, row, 1), 0);
  short e = 0;
  appfmt fmt(row.get(), 0, lib.get(), &e);
  EXPECT_EQ(binval(*fmt.getfvalp(kFmtColSysTable, 0)), block);
  row->setaltered(1);
  ASSERT_EQ(lib->save(table, nullptr), 0);
  EXPECT_EQ(storedblock(), turned);
}

// Closing the last editor window of a class that no one holds writes the
// class back; a window of a held class, or a window that is not the
// class's, writes nothing.
TEST_F(ClassRows, LastWindowClosingWritesTheClass) {
  struct window : classwindow {
    void flushclass(tqappfile*, int32_t) override {}
  } design, methods, stranger;
  short err = 0;
  auto lib = make("windows.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t cls = 0;
  ASSERT_EQ(dir.insert(str255("edited", kCsetNative), kFmtWindow, cls), 0);
  storetext(lib.get(), cls, 0, 0, "$one", "Set #1 to 1");
  ASSERT_EQ(lib->setwh(cls, 0, &design), 0);
  ASSERT_EQ(lib->setwh(cls, 1, &methods), 0);
  EXPECT_EQ(lib->getwh(cls, 1), &methods);
  EXPECT_EQ(lib->setwh(999999, 0, &design), 1);

  lib->clrwh(cls, 1, &stranger, nullptr);
  EXPECT_EQ(lib->getwh(cls, 1), &methods);
  aparr().clrwh(&methods);  // the design window is still open
  EXPECT_EQ(lib->getwh(cls, 1), nullptr);
  EXPECT_TRUE(lib->isaltered(cls));
  aparr().clrwh(&design);  // the last one: written back
  EXPECT_EQ(lib->getwh(cls, 0), nullptr);
  EXPECT_FALSE(lib->isaltered(cls));
  lib->release(cls);
  str255 name;
  instfmt(fmtref{lib.get(), cls}).getseqnname(0, 0, name);
  EXPECT_EQ(std::string(name.view()), "$one");
}

// A class's editors redraw when asked: the method editor always, the
// design window with the flag; nothing while redrawing is switched off or
// inherited parts are being loaded.
TEST_F(ClassRows, EditorsOfAClassRedrawWhenAsked) {
  struct window : classwindow {
    void flushclass(tqappfile*, int32_t) override {}
    void redraw(tqappfile*, int32_t cls) override { drawn.push_back(cls); }
    std::vector<int32_t> drawn;
  } design, methods;
  short err = 0;
  auto lib = make("redraw.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  int32_t cls = 0;
  ASSERT_EQ(classdir(lib.get()).insert(str255("shown", kCsetNative), kFmtWindow, cls), 0);
  const fmtref ref{lib.get(), cls};
  fmtref(ref).redrawmods(1);  // no editor open: nothing to do
  ASSERT_EQ(lib->setwh(cls, 0, &design), 0);
  ASSERT_EQ(lib->setwh(cls, 1, &methods), 0);
  fmtref(ref).redrawmods(0);
  EXPECT_EQ(methods.drawn, std::vector<int32_t>{cls});
  EXPECT_TRUE(design.drawn.empty());
  fmtref(ref).redrawmods(1);
  EXPECT_EQ(methods.drawn.size(), 2u);
  EXPECT_EQ(design.drawn, std::vector<int32_t>{cls});
  fmtref::smDisableRedrawmods = 1;
  fmtref(ref).redrawmods(1);
  fmtref::smDisableRedrawmods = 0;
  inLoadInherited = 1;
  fmtref(ref).redrawmods(1);
  inLoadInherited = 0;
  EXPECT_EQ(methods.drawn.size(), 2u);
  EXPECT_EQ(design.drawn.size(), 1u);
  aparr().clrwh(&methods);
  aparr().clrwh(&design);
}

// A code class's record stamps its header row the first time it is opened
// and saves the class; opening it again changes nothing. A class that
// cannot be loaded gives its error and is not stamped.
TEST_F(ClassRows, CodeClassStampsItsHeaderOnce) {
  short err = 0;
  auto lib = make("code.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t cls = 0;
  ASSERT_EQ(dir.insert(str255("code", kCsetNative), kFmtCode, cls), 0);
  auto stamp = [&] {
    std::shared_ptr<crbtype> row;
    EXPECT_EQ(lib->getfmt(cls, row, 0), 0);
    short e = 0;
    appfmt fmt(row.get(), 0, lib.get(), &e);
    // The header row as a code class reads it: one integer column. The
    // value may keep the row made with it, so the definition outlives it.
    static rdeftype* def = [] {
      short de = 0;
      auto* d = new rdeftype(de);
      finfotype info;
      info.type = kInteger;
      d->setfinfo(1, info);
      return d;
    }();
    std::unique_ptr<crbtype> head(fmt.getfvalp(kFmtColHeader, 0)->getcrbptr(1, def, 0, 0));
    return head ? head->getlong(1) : -1;
  };
  EXPECT_EQ(stamp(), 0);
  {
    codefmt code(fmtref{lib.get(), cls}, &err);
    EXPECT_EQ(err, 0);
  }
  lib->release(cls);
  EXPECT_EQ(stamp(), 1);
  const std::vector<uchar> before = file("code.lbs");
  {
    codefmt code(fmtref{lib.get(), cls}, &err);
    EXPECT_EQ(err, 0);
  }
  EXPECT_EQ(file("code.lbs"), before);

  codefmt missing(fmtref{lib.get(), 999999}, &err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(missing.row(), nullptr);

  // The class factory makes a code class's record for a new row too.
  ownedhandle h;
  std::unique_ptr<appfmt> made(appfmt::makenew(kFmtCode, h.h, lib.get(), &err));
  ASSERT_EQ(err, 0);
  EXPECT_NE(dynamic_cast<codefmt*>(made.get()), nullptr);
}

// Methods moved between classes take the variables they use: packed with
// only those, stored into another class with its variables merged, the
// methods of the group beyond them emptied.
TEST_F(ClassRows, MethodsMoveBetweenClassesWithTheirVariables) {
  short err = 0;
  auto lib = make("move.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t from = 0, to = 0;
  ASSERT_EQ(dir.insert(str255("from", kCsetNative), kFmtObject, from), 0);
  ASSERT_EQ(dir.insert(str255("to", kCsetNative), kFmtObject, to), 0);
  addvar(lib.get(), from, 121, "used", kNumber);
  addvar(lib.get(), from, 121, "unused", kNumber);
  addvar(lib.get(), to, 121, "own", kCharacter);
  storetext(lib.get(), from, 0, 0, "$moved", "Set used to pn+1", {{"pn", kNumber}});
  storetext(lib.get(), to, 0, 0, "$old0", "Set own to 'a'");
  storetext(lib.get(), to, 0, 1, "$old1", "Set own to 'b'");
  instfmt source(fmtref{lib.get(), from});
  source.setClientExec(0, 0, true);

  ownedhandle packedblock;
  handle& packed = packedblock.h;
  ASSERT_EQ(source.getseqnbinary(packed, 0, 0), 0);
  ASSERT_GT(packed.used(), 0);
  // The packed class holds the method and only the variable it uses.
  fmtref look;
  ASSERT_EQ(classlib().unpackclass(lib.get(), packed, look), 0);
  short n = 0;
  rdeftype* vars = instfmt(look).getvardef(121);
  ASSERT_NE(vars, nullptr);
  EXPECT_TRUE(vars->findname(str255("used", kCsetNative), n, 1));
  EXPECT_FALSE(vars->findname(str255("unused", kCsetNative), n, 1));
  instfmt::release(look);

  instfmt target(fmtref{lib.get(), to});
  ASSERT_EQ(target.setseqnbinary(packed, 0, -1), 0);
  str255 name;
  target.getseqnname(0, 0, name);
  EXPECT_EQ(std::string(name.view()), "$moved");
  EXPECT_TRUE(target.isClientExec(0, 0));
  target.getseqnname(0, 1, name);
  EXPECT_EQ(std::string(name.view()), "");
  EXPECT_TRUE(target.isseqnempty(0, 1, 1));
  target.setsqnum(0, 0);
  ASSERT_NE(target.getlocvars(), nullptr);
  EXPECT_TRUE(target.getlocvars()->findname(str255("pn", kCsetNative), n, 1));
  rdeftype* merged = target.getvardef(121);
  ASSERT_NE(merged, nullptr);
  EXPECT_TRUE(merged->findname(str255("own", kCsetNative), n, 1));
  EXPECT_TRUE(merged->findname(str255("used", kCsetNative), n, 1));

  // A field's methods from a field of the same class, from another class,
  // and from a field with none.
  storetext(lib.get(), from, 2, 0, "$click", "Set used to 5");
  ASSERT_EQ(source.setfldprocs(4, source, 2), 0);
  source.getseqnname(4, 0, name);
  EXPECT_EQ(std::string(name.view()), "$click");
  EXPECT_EQ(source.fastfindname(4, str255("$click", kCsetNative)), 0);
  ASSERT_EQ(target.setfldprocs(6, source, 2), 0);
  target.getseqnname(6, 0, name);
  EXPECT_EQ(std::string(name.view()), "$click");
  // The packed form of the methods on their way goes with the copy.
  EXPECT_LT(retained([&] { EXPECT_EQ(target.setfldprocs(6, source, 2), 0); }), 8192);
  ASSERT_EQ(target.setfldprocs(6, source, 9), 0);
  EXPECT_EQ(target.getscnt(6), 0);

  // One method into a chosen place; no handle is refused.
  ASSERT_EQ(target.setseqnbinary(packed, 0, 3), 0);
  target.getseqnname(0, 3, name);
  EXPECT_EQ(std::string(name.view()), "$moved");
  EXPECT_EQ(target.setseqnbinary(handle(), 0, 0), 1);
}

// The class flags travel with the loaded row (column 11) and survive a
// save, whether they were changed in the directory or in the row.
TEST_F(ClassRows, FlagsSurviveLoadAndSave) {
  short err = 0;
  auto lib = make("flags.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t cls = 0;
  ASSERT_EQ(dir.insert(str255("flagged", kCsetNative), kFmtWindow, cls), 0);
  ASSERT_EQ(dir.setflag(cls, 2), 0);
  std::shared_ptr<crbtype> row;
  ASSERT_EQ(lib->load(cls, row, 1), 0);
  EXPECT_EQ(row->getlong(kClassRowFlags), 2);
  row->setaltered(1);
  ASSERT_EQ(lib->save(cls, nullptr), 0);
  lib->unload(cls);
  lib->release(cls);
  EXPECT_EQ(dir.getflag(cls), 2);
  // Flags set in the loaded row reach the directory when it is saved.
  ASSERT_EQ(lib->load(cls, row, 1), 0);
  row->setlong(kClassRowFlags, 2 | 8);
  row->setaltered(1);
  ASSERT_EQ(lib->save(cls, nullptr), 0);
  lib->unload(cls);
  lib->release(cls);
  EXPECT_EQ(dir.getflag(cls), 10);
  // An internal class's flags win over the row's: the row is saved with them.
  int32_t internal = 0;
  ASSERT_EQ(dir.insert(str255("hidden", kCsetNative), kFmtCode, internal), 0);
  ASSERT_EQ(dir.setflag(internal, 1), 0);
  ASSERT_EQ(lib->load(internal, row, 1), 0);
  row->setlong(kClassRowFlags, 0);
  row->setaltered(1);
  ASSERT_EQ(lib->save(internal, nullptr), 0);
  lib->unload(internal);
  lib->release(internal);
  EXPECT_EQ(dir.getflag(internal), 1);
  ASSERT_EQ(lib->load(internal, row, 1), 0);
  EXPECT_EQ(row->getlong(kClassRowFlags), 1);
  lib->unload(internal);
}

// The library's own code names every class of its library, the internal
// ones and the always visible ones as well as the plain ones.
TEST_F(ClassRows, OwnCodeFindsEveryClassOfItsLibraryByName) {
  short err = 0;
  auto lib = make("own.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  const struct {
    const char* name;
    int32_t flag;
  } cases[] = {{"plain", 0}, {"internal", 1}, {"always", 2}, {"both", 3}};
  for (const auto& c : cases) {
    int32_t cls = 0;
    ASSERT_EQ(dir.insert(str255(c.name, kCsetNative), kFmtObject, cls), 0);
    if (c.flag != 0) {
      ASSERT_EQ(dir.setflag(cls, c.flag), 0);
    }
  }
  for (const auto& c : cases) {
    int32_t cls = 0;
    EXPECT_TRUE(instfmt::findclass(lib.get(), str255(c.name, kCsetNative), cls)) << c.name;
    EXPECT_NE(cls, 0) << c.name;
  }
  int32_t none = 7;
  EXPECT_FALSE(instfmt::findclass(lib.get(), str255("absent", kCsetNative), none));
  EXPECT_EQ(none, 0);
}

// Temporary classes take the first free number from 267386880 and live
// only in memory: saving one writes nothing.
TEST_F(ClassRows, TemporaryClassesAreNumberedAndNeverStored) {
  short err = 0;
  auto lib = make("temp.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t super = 0;
  ASSERT_EQ(dir.insert(str255("base", kCsetNative), kFmtObject, super), 0);
  crbtype* a = nullptr;
  crbtype* b = nullptr;
  ASSERT_EQ(appfmt::newfmtcrb(kFmtCode, a), 0);
  ASSERT_EQ(appfmt::newfmtcrb(kFmtObject, b), 0);
  int32_t first = 0, second = 0;
  const fmtref base{lib.get(), super};
  ASSERT_EQ(lib->createtempfmt(std::shared_ptr<crbtype>(a), first, &base, nullptr), 0);
  ASSERT_EQ(lib->createtempfmt(std::shared_ptr<crbtype>(b), second, nullptr, nullptr), 0);
  EXPECT_EQ(first, 267386880);
  EXPECT_EQ(second, 267386881);
  EXPECT_EQ(instfmt(fmtref{lib.get(), second}).gettype(), kFmtObject);
  EXPECT_EQ(lib->getsuperclass(first), super);
  EXPECT_TRUE(dir.isvalid(first));
  storetext(lib.get(), first, 0, 0, "$t", "Set #1 to 1");
  const std::vector<uchar> bytes = file("temp.lbs");
  EXPECT_EQ(lib->save(first, nullptr), 1);
  EXPECT_EQ(lib->saveall(), 0);
  EXPECT_EQ(file("temp.lbs"), bytes);
}

// The method engine learns a class's fields from its class row.
TEST_F(ClassRows, FieldsOfAClassAreAnsweredFromItsRow) {
  short err = 0;
  auto lib = make("fields.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t cls = classwithfields(*lib, "form", kFmtWindow, {{1, "okbutton"}, {2, "cancel"}});
  ASSERT_NE(cls, 0);
  {
    std::shared_ptr<crbtype> row;
    ASSERT_EQ(lib->load(cls, row, 1), 0);
    short e = 0;
    appfmt(row.get(), 0, lib.get(), &e).udMethod(2, 1);
  }
  EXPECT_EQ(classlib().fieldcount(lib.get(), cls, 0), 2);
  EXPECT_EQ(classlib().fieldcount(lib.get(), cls, 1), 0);
  str255 name;
  classlib().fieldname(lib.get(), cls, 2, name);
  EXPECT_EQ(std::string(name.view()), "cancel");
  EXPECT_EQ(classlib().methodowner(lib.get(), cls, 1), 1);
  EXPECT_EQ(classlib().methodowner(lib.get(), cls, 2), 1);
  // A library held only in memory has no class rows: the built-in answers.
  tqappfile mem;
  EXPECT_EQ(classlib().fieldcount(&mem, 7, 0), 0);
}

// A window class uses the task variables of its design task class: its
// methods name them.
TEST_F(ClassRows, AWindowClassNamesItsDesignTasksVariables) {
  short err = 0;
  auto lib = make("task.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t task = 0, window = 0;
  ASSERT_EQ(dir.insert(str255("tMain", kCsetNative), kFmtTask, task), 0);
  ASSERT_EQ(dir.insert(str255("wEntry", kCsetNative), kFmtWindow, window), 0);
  addvar(lib.get(), task, 125, "tv_user", kCharacter);
  fldval name;
  name.setbinary(kBinary, reinterpret_cast<const uchar*>("tMain"), 5, 0);
  ASSERT_EQ(dir.setinfo(window, 13, name), 0);
  fmtref found;
  classloc(lib.get(), window).gettvarsfref(found);
  EXPECT_EQ(found.cls, task);
  storetext(lib.get(), window, 0, 0, "$construct", "Set tv_user to 'me'");
  // Without a design task, nothing.
  int32_t lone = 0;
  ASSERT_EQ(dir.insert(str255("wLone", kCsetNative), kFmtWindow, lone), 0);
  classloc(lib.get(), lone).gettvarsfref(found);
  EXPECT_EQ(found.cls, 0);
}

// Saving writes only what changed; release forgets unsaved changes; the
// content date moves only when the row changed.
TEST_F(ClassRows, SaveWritesChangesAndReleaseForgetsThem) {
  short err = 0;
  auto lib = make("save.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t cls = 0;
  ASSERT_EQ(dir.insert(str255("worker", kCsetNative), kFmtCode, cls), 0);
  const fmtref ref{lib.get(), cls};
  addvar(lib.get(), cls, 121, "total", kNumber);
  storetext(lib.get(), cls, 0, 0, "$go", "Set total to 1");
  EXPECT_TRUE(lib->isaltered(cls));
  ASSERT_EQ(lib->save(cls, nullptr), 0);
  EXPECT_FALSE(lib->isaltered(cls));
  fldval changed;
  dir.getinfo(cls, 7, changed);
  const std::string firstdate = textval(changed);

  // A save of a class whose row reads as stored writes nothing: not a byte
  // of the file changes, the content date stays and the class browser
  // hears of nothing.
  struct browser : classbrowserservice {
    std::vector<short> items;
    void informchanged(const fmtref&, short item) override { items.push_back(item); }
  } watcher;
  setclassbrowserservice(&watcher);
  const std::vector<uchar> stored = file("save.lbs");
  lib->setaltered(cls, 1);
  ASSERT_EQ(lib->save(cls, nullptr), 0);
  EXPECT_EQ(file("save.lbs"), stored);
  dir.getinfo(cls, 7, changed);
  EXPECT_EQ(textval(changed), firstdate);
  EXPECT_EQ(watcher.items, std::vector<short>{});
  watcher.items.clear();
  fldval when;
  when.setdate(datestamptype{}, 7);
  ASSERT_EQ(lib->save(cls, &when), 0);
  EXPECT_EQ(watcher.items, (std::vector<short>{12, 7}));
  setclassbrowserservice(nullptr);

  // A change that is released is gone; the class reads again from its row.
  instfmt view(ref);
  view.setsqnum(0, 0);
  ASSERT_EQ(view.setseqnname(str255("$renamed", kCsetNative)), 0);
  EXPECT_TRUE(lib->isaltered(cls));
  lib->release(cls);
  EXPECT_EQ(aparr().findfmthan(lib.get(), cls, nullptr), nullptr);
  EXPECT_FALSE(instfmt::isheld(ref));
  str255 name;
  instfmt(ref).getseqnname(0, 0, name);
  EXPECT_EQ(std::string(name.view()), "$go");
  EXPECT_EQ(instfmt(ref).fastfindname(0, str255("$go", kCsetNative)), 0);

  // A saved rename is found by name after a reopen, through the stored
  // name index.
  instfmt v2(ref);
  v2.setsqnum(0, 0);
  ASSERT_EQ(v2.setseqnname(str255("$went", kCsetNative)), 0);
  lib->close();
  ASSERT_EQ(openlib(*lib, "save.lbs"), 0);
  EXPECT_EQ(instfmt(ref).fastfindname(0, str255("$went", kCsetNative)), 0);
  EXPECT_EQ(instfmt(ref).fastfindname(0, str255("$go", kCsetNative)), kNoMethod);
  // Changing the directory's columns of a class leaves its row whole.
  lib->release(cls);
  classdir after(lib.get());
  ASSERT_EQ(after.setdesc(cls, str255("described later", kCsetNative)), 0);
  ASSERT_EQ(after.setname(cls, str255("worker2", kCsetNative)), 0);
  ASSERT_EQ(after.setflag(cls, 2), 0);
  lib->close();
  ASSERT_EQ(openlib(*lib, "save.lbs"), 0);
  EXPECT_EQ(instfmt(ref).fastfindname(0, str255("$went", kCsetNative)), 0);
  EXPECT_NE(instfmt(ref).getvardef(121), nullptr);
}

// A variable added to a class that has nothing else yet (no method) alters
// the class, so that closing the library stores it: each kind of variable,
// read back by name after a reopen.
TEST_F(ClassRows, AVariableAloneAltersItsClassAndIsStored) {
  short err = 0;
  auto lib = make("varsonly.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  struct added {
    const char* cls;
    fmtty type;
    int32_t fileno;
    const char* var;
    int32_t number;
  };
  added cases[] = {{"cvonly", kFmtObject, 121, "cv_alone", 0},
                   {"ivonly", kFmtObject, 126, "iv_alone", 0},
                   {"tvonly", kFmtTask, 125, "tv_alone", 0}};
  for (added& c : cases) {
    ASSERT_EQ(dir.insert(str255(c.cls, kCsetNative), c.type, c.number), 0) << c.cls;
    ASSERT_EQ(lib->save(c.number, nullptr), 0) << c.cls;
    ASSERT_FALSE(lib->isaltered(c.number)) << c.cls;
    addvar(lib.get(), c.number, c.fileno, c.var, kNumber);
    EXPECT_TRUE(lib->isaltered(c.number)) << c.cls;
  }
  EXPECT_EQ(lib->close(), 0);
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "varsonly.lbs"), 0);
  for (const added& c : cases) {
    rdeftype* def = instfmt(fmtref{&again, c.number}).getvardef(c.fileno);
    ASSERT_NE(def, nullptr) << c.cls;
    short n = 0;
    EXPECT_TRUE(def->findname(str255(c.var, kCsetNative), n, 1)) << c.cls;
    EXPECT_EQ(n, 1) << c.cls;
  }
}

// A class that cannot be written stays altered and the failure is told:
// by save, and by closing the library.
TEST_F(ClassRows, AFailedWriteIsReportedAndLosesNothingStored) {
  short err = 0;
  auto lib = make("full.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t cls = 0;
  ASSERT_EQ(dir.insert(str255("big", kCsetNative), kFmtCode, cls), 0);
  storetext(lib.get(), cls, 0, 0, "$kept", "Set #1 to 1");
  ASSERT_EQ(lib->save(cls, nullptr), 0);
  storetext(lib.get(), cls, 0, 1, "$lost", "Set #2 to 2");
  qfilefault fault;
  fault.failat = 1;
  fault.sticky = 1;
  qfile::setfault(fault);
  EXPECT_NE(lib->save(cls, nullptr), 0);
  EXPECT_TRUE(lib->isaltered(cls));
  EXPECT_NE(lib->close(), 0);
  qfile::clearfault();
  // What was stored before is whole.
  ASSERT_EQ(openlib(*lib, "full.lbs"), 0);
  instfmt view(fmtref{lib.get(), cls});
  EXPECT_EQ(view.fastfindname(0, str255("$kept", kCsetNative)), 0);
  EXPECT_EQ(view.fastfindname(0, str255("$lost", kCsetNative)), kNoMethod);
}

// A read-only library reads its classes but refuses to write one.
TEST_F(ClassRows, ReadOnlyLibraryRefusesSaves) {
  short err = 0;
  {
    auto lib = make("ro.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    classdir dir(lib.get());
    int32_t cls = 0;
    ASSERT_EQ(dir.insert(str255("kept", kCsetNative), kFmtObject, cls), 0);
    storetext(lib.get(), cls, 0, 0, "$m", "Set #1 to 2");
    lib->close();
  }
  tqappfileStd lib;
  ASSERT_EQ(openlib(lib, "ro.lbs", 0, 1), 0);
  int32_t cls = 0;
  ASSERT_TRUE(instfmt::findclass(&lib, str255("kept", kCsetNative), cls));
  const fmtref ref{&lib, cls};
  EXPECT_EQ(instfmt(ref).getscnt(0), 1);
  instfmt view(ref);
  view.setsqnum(0, 0);
  view.setseqnname(str255("$changed", kCsetNative));
  EXPECT_EQ(lib.save(cls, nullptr), 1593);
  EXPECT_TRUE(lib.isaltered(cls));
  const std::vector<uchar> bytes = file("ro.lbs");
  // The close cannot write the changed class either, and says so.
  EXPECT_EQ(lib.close(), 1593);
  EXPECT_EQ(file("ro.lbs"), bytes);
  // Unchanged, it closes as it opened; a variable added to a class in
  // memory is a change the close cannot write.
  ASSERT_EQ(openlib(lib, "ro.lbs", 0, 1), 0);
  EXPECT_EQ(lib.close(), 0);
  // A class marked changed whose row still reads as stored has nothing to
  // write: the save and the close succeed.
  ASSERT_EQ(openlib(lib, "ro.lbs", 0, 1), 0);
  EXPECT_EQ(instfmt(fmtref{&lib, cls}).getscnt(0), 1);
  lib.setaltered(cls, 1);
  EXPECT_TRUE(lib.isaltered(cls));
  EXPECT_EQ(lib.save(cls, nullptr), 0);
  lib.setaltered(cls, 1);
  EXPECT_EQ(lib.close(), 0);
  EXPECT_EQ(file("ro.lbs"), bytes);
  ASSERT_EQ(openlib(lib, "ro.lbs", 0, 1), 0);
  addvar(&lib, cls, 121, "cv_added", kInteger);
  EXPECT_EQ(lib.close(), 1593);
  EXPECT_EQ(file("ro.lbs"), bytes);
}

// A library file the user may only read opens read-only when opened for
// writing: its classes read, a save is refused as read-only, and the file
// stays as it was. The superuser may write any file whatever its mode, so
// the open is made in a child process that becomes nobody first.
TEST_F(ClassRows, LibraryTheUserMayOnlyReadOpensReadOnly) {
  short err = 0;
  int32_t cls = 0;
  {
    auto lib = make("readable.lbs", 1, &err);
    ASSERT_EQ(err, 0);
    classdir dir(lib.get());
    ASSERT_EQ(dir.insert(str255("kept", kCsetNative), kFmtObject, cls), 0);
    storetext(lib.get(), cls, 0, 0, "$m", "Set #1 to 2");
    lib->close();
  }
  const std::string p = path("readable.lbs");
  ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  const std::vector<uchar> bytes = file("readable.lbs");
  for (const uchar multi : {uchar(0), uchar(1)}) {
    SCOPED_TRACE(multi ? "multi-user" : "single user");
    const pid_t child = spawn([p, cls, multi] {
      if (::geteuid() == 0 && ::setuid(65534) != 0) return false;
      if (::access(p.c_str(), W_OK) == 0) return false;  // the mode would show nothing
      tqappfileStd lib;
      uchar converted = 0;
      int32_t found = 0;
      if (lib.open(nm(p), filevref_struct{}, multi, 0, 0, converted) != 0 || !lib.isreadonly()) return false;
      if (!instfmt::findclass(&lib, str255("kept", kCsetNative), found) || found != cls) return false;
      instfmt view(fmtref{&lib, found});
      if (view.getscnt(0) != 1) return false;
      view.setsqnum(0, 0);
      view.setseqnname(str255("$changed", kCsetNative));
      const bool refused = lib.save(found, nullptr) == 1593;
      lib.close();
      return refused;
    });
    EXPECT_TRUE(succeeded(child));
    EXPECT_EQ(file("readable.lbs"), bytes);
  }
  ::chmod(p.c_str(), 0644);
}

// A library the user may write in a folder the user may not write: no
// journal can be made beside it, so it opens read-only, and then nothing of
// the file is written at all. A library made for one user has no logon
// block yet: its first shared open makes one, and an open that went on to
// find that no journal could be made had raised the header's write count
// at every run.
TEST_F(ClassRows, LibraryInAFolderTheUserMayNotWriteOpensReadOnlyUnwritten) {
  short err = 0;
  int32_t cls = 0;
  const std::string sub = path("rofolder");
  ASSERT_TRUE(fs::create_directory(sub));
  const std::string p = sub + "/inside.lbs";
  {
    auto lib = make("rofolder/inside.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    classdir dir(lib.get());
    ASSERT_EQ(dir.insert(str255("kept", kCsetNative), kFmtObject, cls), 0);
    storetext(lib.get(), cls, 0, 0, "$m", "Set #1 to 2");
    lib->close();
  }
  ASSERT_EQ(::chmod(p.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  const std::vector<uchar> bytes = file("rofolder/inside.lbs");
  // The program run twice, one run after the other.
  for (int run = 0; run < 2; ++run) {
    const pid_t child = spawn([p, cls] {
      if (::geteuid() == 0 && ::setuid(65534) != 0) return false;
      if (::access(p.c_str(), W_OK) != 0) return false;  // the file itself may be written
      tqappfileStd lib;
      uchar converted = 0;
      int32_t found = 0;
      if (lib.open(nm(p), filevref_struct{}, 1, 0, 0, converted) != 0 || !lib.isreadonly()) return false;
      if (!instfmt::findclass(&lib, str255("kept", kCsetNative), found) || found != cls) return false;
      instfmt view(fmtref{&lib, found});
      view.setsqnum(0, 0);
      view.setseqnname(str255("$changed", kCsetNative));
      const bool refused = lib.save(found, nullptr) == 1593;
      lib.close();
      return refused;
    });
    EXPECT_TRUE(succeeded(child));
    EXPECT_EQ(file("rofolder/inside.lbs"), bytes);
  }
  ::chmod(sub.c_str(), 0755);
}

// A second process opens the library and reads classes again and again
// while this one saves them with ever longer methods: every class it reads
// is whole (its method count matches the marker its first method holds).
TEST_F(ClassRows, ReaderNeverSeesAHalfWrittenClass) {
  short err = 0;
  auto lib = make("shared.lbs", 1, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  std::vector<int32_t> numbers;
  for (int i = 0; i < 4; i++) {
    int32_t n = 0;
    ASSERT_EQ(dir.insert(str255(("shared" + std::to_string(i)).c_str(), kCsetNative), kFmtCode, n), 0);
    numbers.push_back(n);
    instfmt view(fmtref{lib.get(), n});
    view.insert(0, 0);
    view.setsqnum(0, 0);
    view.setseqnname(str255("1", kCsetNative));
    ASSERT_EQ(lib->save(n, nullptr), 0);
  }
  const std::string p = path("shared.lbs");
  const pid_t reader = spawn([p, numbers] {
    tqappfileStd other;
    uchar converted = 0;
    if (other.open(nm(p), filevref_struct{}, 1, 1, 0, converted) != 0) return false;
    for (int round = 0; round < 200; round++) {
      for (int32_t n : numbers) {
        other.release(n);
        instfmt view(fmtref{&other, n});
        str255 marker;
        view.getseqnname(0, 0, marker);
        const int expect = std::stoi(std::string(marker.view()));
        if (view.getscnt(0) != expect) return false;
      }
    }
    return true;
  });
  for (int round = 2; round <= 40; round++) {
    for (int32_t n : numbers) {
      instfmt view(fmtref{lib.get(), n});
      const short m = view.insert(0, view.getscnt(0));
      view.setsqnum(0, m);
      view.setseqnname(str255(("$m" + std::to_string(m)).c_str(), kCsetNative));
      view.setsqnum(0, 0);
      view.setseqnname(str255(std::to_string(round).c_str(), kCsetNative));
      ASSERT_EQ(lib->save(n, nullptr), 0);
    }
  }
  EXPECT_TRUE(succeeded(reader));
}

}  // namespace
}  // namespace libtest
