// The class commands and the moves of whole classes: copies that match
// their source byte for byte and leave nothing behind when a write fails,
// the binary form read and written back (versions, other class types, a
// system table of the other byte order), subclasses, and the class method
// commands run from method text with their answers and flags; and what the
// open library shows after a class change whose write failed.

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "engine/method/sqctype.h"
#include "engine/notation/compsvc.h"
#include "engine/stacks.h"
#include "engine/tests/methodtext.h"
#include "engine/tqcseqn.h"
#include "ide/tqcfmtref.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/classeditors.h"
#include "library/classmethods.h"
#include "library/filefmt.h"
#include "library/instlib.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

// Development mode, and a record of the messages shown.
class shown : public appservice {
 public:
  bool isdevelopment() override { return development; }
  void oktext(int32_t message, const strxxx&) override { messages.push_back(message); }
  std::vector<int32_t> messages;
  bool development = true;
};

std::vector<uchar> bytesof(handle& h) {
  std::vector<uchar> out;
  if (!h.isnull() && h.used() > 0) out.assign(h.data(), h.data() + h.used());
  return out;
}

// The columns of a class row: the stored bytes of each value (with its
// type and whether it is null).
std::vector<std::vector<uchar>> columns(const std::vector<uchar>& rowbytes) {
  std::vector<std::vector<uchar>> out;
  crbtype* row = nullptr;
  if (appfmt::fmtcrb(rowbytes.data(), static_cast<int32_t>(rowbytes.size()), row) != 0) return out;
  for (short c = 1; c <= kFmtColumns; ++c) {
    fldval* v = nullptr;
    row->getfvalp(c, v, 0);
    std::vector<uchar> col = binval(*v);
    col.push_back(static_cast<uchar>(v->gettype()));
    col.push_back(v->isnull() ? 1 : 0);
    out.push_back(col);
  }
  delete row;
  return out;
}

class ClassCmds : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    setappservice(&svc);
    short err = 0;
    lib = make("cmds.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    lib->setcuruser(0);
    host = add("Host", kFmtCode);
  }
  void TearDown() override {
    qfile::clearfault();
    // Editor windows a command opened go before their library.
    closeLibraryEditors(nullptr);
    if (lib) lib->close();
    lib.reset();
    setappservice(nullptr);
    libenginefx::TearDown();
  }

  int32_t add(const std::string& name, fmtty type) {
    int32_t n = 0;
    EXPECT_EQ(classdir(lib.get()).insert(nm(name), type, n), 0) << name;
    return n;
  }
  int32_t find(const std::string& name) {
    int32_t n = 0;
    fmtty type = 0;
    return classdir(lib.get()).find(nm(name), n, type, 1, 1) ? n : 0;
  }
  std::vector<uchar> stored(int32_t cls) {
    ownedhandle h;
    EXPECT_EQ(lib->classbytes(cls, h.h), 0);
    return bytesof(h.h);
  }
  fldval info(int32_t cls, short item) {
    fldval v;
    classdir(lib.get()).getinfo(cls, item, v);
    return v;
  }
  // A class with methods, variables, a description and a superclass name.
  int32_t richclass(const std::string& name, fmtty type) {
    const int32_t cls = add(name, type);
    addvar(lib.get(), cls, 121, "cv_count", kInteger);
    addvar(lib.get(), cls, 126, "iv_text", kCharacter);
    storetext(lib.get(), cls, 0, 0, "$first", "Set cv_count to cv_count+1\nSet iv_text to 'x'");
    storetext(lib.get(), cls, 0, 1, "$second", "Set cv_count to 0");
    EXPECT_EQ(lib->save(cls, nullptr), 0);
    classdir dir(lib.get());
    EXPECT_EQ(dir.setdesc(cls, nm("the source")), 0);
    fldval super;
    super.setbinary(kBinary, reinterpret_cast<const uchar*>("Base"), 4, 0);
    EXPECT_EQ(dir.setinfo(cls, 9, super), 0);
    EXPECT_EQ(dir.setflag(cls, 0x10), 0);
    return cls;
  }

  // Runs one line of method text in class Host; the error the method
  // ended with (0 none) and the flag after it.
  int32_t run(const std::string& line, bool* flag = nullptr) {
    const short m = instfmt(fmtref{lib.get(), host}).getscnt(0);
    storetext(lib.get(), host, 0, m, "$m" + std::to_string(m), line);
    auto* s = new tqcSeqn(fmtref{lib.get(), host}, 0, m);
    mainStack->push(s);
    int32_t code = 0;
    str255 text;
    fldval result;
    threadGMvars::current().flag = 0;
    errstring.clear();
    mainStack->exec1(s, &result, code, text);
    lasttext = std::string(text.view());
    if (flag) *flag = threadGMvars::current().flag != 0;
    return code >= 100000 ? code - 100000 : code;
  }
  std::string lasttext;  // the text the last run's method ended with
  static std::string line(unsigned short op, const std::string& text) { return methodtext::cmdname(op) + " {" + text + "}"; }
  static std::string message(int32_t n, const std::string& name) {
    str255 s;
    rstr(n, s);
    s.insertstr(nm(name));
    return std::string(s.view());
  }

  // Runs op on the library as stored now with write k failing, for k from 1
  // until op meets no failing write: once with one failing write, once
  // with every write from k on failing (the program stopped there: what it
  // held in memory is gone, only the file counts). After each run the
  // library is opened again and check is told whether op answered success.
  // A failed op must also leave nothing of its work in memory after one
  // failing write (the name of the class it makes is given).
  void faultloop(const std::function<int16_t()>& op, const std::function<void(bool)>& check,
                 const std::string& made = "") {
    ASSERT_EQ(lib->close(), 0);
    const std::vector<uchar> pristine = file("cmds.lbs");
    for (const uchar sticky : {0, 1}) {
      SCOPED_TRACE(sticky ? "stopped" : "one write");
      bool reached = true;  // op met the failing write
      int failures = 0;
      for (int32_t k = 1; k < 200 && reached; ++k) {
        SCOPED_TRACE(k);
        writefile("cmds.lbs", pristine);
        lib = std::make_unique<tqappfileStd>();
        ASSERT_EQ(openlib(*lib, "cmds.lbs"), 0);
        qfilefault fault;
        fault.failat = k;
        fault.sticky = sticky;
        qfile::setfault(fault);
        const int16_t err = op();
        reached = qfile::writecount() >= k;
        if (err != 0) {
          ++failures;
          if (!sticky && !made.empty()) {
            EXPECT_EQ(find(made), 0);
          }
        }
        lib->close();
        qfile::clearfault();
        // An op that answered success (the store may write a failed piece
        // again) is whole; one that failed left nothing.
        lib = std::make_unique<tqappfileStd>();
        ASSERT_EQ(openlib(*lib, "cmds.lbs"), 0);
        check(err == 0);
      }
      EXPECT_FALSE(reached);
      EXPECT_GT(failures, 5) << failures;
    }
  }

  shown svc;
  std::unique_ptr<tqappfileStd> lib;
  int32_t host = 0;
};

// A copy holds the same stored bytes as its source (methods, variables,
// fields), takes its description, dates and superclass information, and
// reads back the same from the file.
TEST_F(ClassCmds, CopyMatchesItsSourceByteForByte) {
  for (const fmtty type : {kFmtObject, kFmtWindow, kFmtTask, kFmtFile}) {
    SCOPED_TRACE(type);
    const std::string name = "Src" + std::to_string(type);
    const int32_t src = richclass(name, type);
    // As an open library has declared its file classes.
    if (type == kFmtFile) lib->addlfarr(src);
    fmtref ref{lib.get(), src};
    str255 copyname = nm("Copy" + std::to_string(type));
    ASSERT_EQ(ref.dofcmd(73, &copyname), 0);
    ASSERT_NE(ref.cls, src);
    EXPECT_EQ(ref.cls, find("Copy" + std::to_string(type)));
    EXPECT_EQ(stored(ref.cls), stored(src));
    str255 desc;
    classdir(lib.get()).getdesc(ref.cls, desc);
    EXPECT_EQ(std::string(desc.view()), "the source");
    for (short item : {6, 7, 9}) {
      fldval a = info(src, item), b = info(ref.cls, item);
      EXPECT_EQ(binval(a), binval(b)) << item;
    }
    EXPECT_EQ(classdir(lib.get()).getflag(ref.cls), 0x10);
  }
  // Bits 0x8 and 0x10 come with the superclass information, no others.
  fmtref flagged{lib.get(), find("Src11")};
  ASSERT_EQ(classdir(lib.get()).setflag(flagged.cls, 0x8 | 0x4), 0);
  str255 other = nm("Flagged");
  ASSERT_EQ(flagged.dofcmd(73, &other), 0);
  EXPECT_EQ(classdir(lib.get()).getflag(flagged.cls), 0x8);
  ASSERT_EQ(classdir(lib.get()).setflag(find("Src11"), 0x10), 0);
  const int32_t src = find("Src11"), copy = find("Copy11");
  const std::vector<uchar> before = stored(src);
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "cmds.lbs"), 0);
  EXPECT_EQ(stored(copy), before);
  EXPECT_TRUE(instfmt(fmtref{lib.get(), copy}).findseqnname(0, nm("$second")));
}

// A copy that fails at any write leaves no class of the new name, and the
// source stays whole, in memory and in the file. Every try starts from the
// same file.
TEST_F(ClassCmds, AFailedCopyLeavesNoHalfClass) {
  const int32_t src = richclass("Source", kFmtObject);
  const std::vector<uchar> before = stored(src);
  faultloop(
      [&] {
        fmtref ref{lib.get(), find("Source")};
        str255 name = nm("Copy");
        return ref.dofcmd(73, &name);
      },
      [&](bool ok) {
        const int32_t copy = find("Copy");
        EXPECT_EQ(copy != 0, ok);
        if (copy != 0) {
          EXPECT_EQ(stored(copy), before);
        }
        EXPECT_EQ(stored(find("Source")), before);
      },
      "Copy");
}

TEST_F(ClassCmds, AFailedSubclassLeavesNothing) {
  add("Parent", kFmtWindow);
  faultloop(
      [&] {
        fmtref made;
        return (fmtref{lib.get(), find("Parent")}).makesubclass(nm("Sub"), nullptr, made, 0);
      },
      [&](bool ok) {
        const int32_t sub = find("Sub");
        EXPECT_EQ(sub != 0, ok);
        if (sub != 0) {
          fldval v;
          classdir(lib.get()).getinfo(sub, 9, v);
          EXPECT_EQ(std::string(classdir::nametext(v).view()), "Parent");
        }
      },
      "Sub");
}

// The binary form written into another class of the type makes it the
// same class, superclass information included (its flag bits 0x8 and 0x10
// only: the target's lock stays).
TEST_F(ClassCmds, TheBinaryFormRoundTrips) {
  const int32_t src = richclass("Source", kFmtObject);
  const int32_t dst = add("Target", kFmtObject);
  ASSERT_EQ(classdir(lib.get()).setflag(dst, 0x8), 0);
  ownedhandle form;
  ASSERT_EQ((fmtref{lib.get(), src}).getbinary(form.h), 0);
  ASSERT_EQ((fmtref{lib.get(), dst}).setbinary(form.h), 0);
  EXPECT_EQ(columns(stored(dst)), columns(stored(src)));
  fldval a = info(src, 9), b = info(dst, 9);
  EXPECT_EQ(binval(a), binval(b));
  EXPECT_EQ(classdir(lib.get()).getflag(dst), 0x10);
  EXPECT_TRUE(instfmt(fmtref{lib.get(), dst}).findseqnname(0, nm("$first")));
  // The form of the copy is the form of the source.
  ownedhandle again;
  ASSERT_EQ((fmtref{lib.get(), dst}).getbinary(again.h), 0);
  EXPECT_EQ(bytesof(again.h), bytesof(form.h));

  // A locked target keeps its lock.
  const int32_t locked = add("Locked", kFmtObject);
  ASSERT_EQ((fmtref{lib.get(), locked}).setprot(), 0);
  ASSERT_EQ((fmtref{lib.get(), locked}).setbinary(form.h), 0);
  EXPECT_EQ(classdir(lib.get()).getflag(locked) & 1, 1);
}

// A class written from another's binary form takes its class variables
// too: values held under the old definitions go, and its methods (the
// form's) run over the new ones, also when the old ones were in use.
TEST_F(ClassCmds, AClassWrittenFromABinaryFormTakesItsVariables) {
  const int32_t src = add("Source", kFmtObject);
  addvar(lib.get(), src, 121, "cv_total", kInteger);
  storetext(lib.get(), src, 0, 0, "$add", "Set cv_total to cv_total+7\nReturn cv_total");
  ASSERT_EQ(lib->save(src, nullptr), 0);
  const int32_t dst = add("Target", kFmtObject);
  addvar(lib.get(), dst, 121, "cv_mine", kCharacter);
  storetext(lib.get(), dst, 0, 0, "$mine", "Set cv_mine to 'abc'\nReturn cv_mine");
  ASSERT_EQ(lib->save(dst, nullptr), 0);
  const auto runfirst = [&](int32_t cls) {
    auto* s = new tqcSeqn(fmtref{lib.get(), cls}, 0, 0);
    mainStack->push(s);
    int32_t code = 0;
    str255 text;
    fldval result;
    mainStack->exec1(s, &result, code, text);
    EXPECT_EQ(code, 0) << text.view();
    return textval(result);
  };
  EXPECT_EQ(runfirst(dst), "abc");  // the target's variables are in use
  ownedhandle form;
  ASSERT_EQ((fmtref{lib.get(), src}).getbinary(form.h), 0);
  ASSERT_EQ((fmtref{lib.get(), dst}).setbinary(form.h), 0);
  EXPECT_EQ(runfirst(dst), "7");
  EXPECT_EQ(runfirst(dst), "14");
}

// Forms that cannot be written are refused, the class unchanged; newer and
// older versions are told to the user.
TEST_F(ClassCmds, BinaryFormsThatCannotBeWrittenChangeNothing) {
  const int32_t src = richclass("Source", kFmtObject);
  const int32_t dst = richclass("Target", kFmtObject);
  storetext(lib.get(), dst, 0, 2, "$own", "Set cv_count to 5");
  ASSERT_EQ(lib->save(dst, nullptr), 0);
  const std::vector<uchar> before = stored(dst);
  ownedhandle form;
  ASSERT_EQ((fmtref{lib.get(), src}).getbinary(form.h), 0);
  auto withversion = [&](int32_t version) {
    crbtype* row = nullptr;
    EXPECT_EQ(appfmt::fmtcrb(form.h.data(), form.h.used(), row), 0);
    row->setlong(kFmtColVersion, version);
    handle h;
    EXPECT_TRUE(appfmt::getfmthan(row, h));
    delete row;
    return h;
  };
  ownedhandle window;
  ASSERT_EQ((fmtref{lib.get(), add("Window", kFmtWindow)}).getbinary(window.h), 0);
  ownedhandle empty, v7, v5;
  v7.h = withversion(7);
  v5.h = withversion(5);
  struct {
    const char* what;
    handle* form;
    int16_t error;
  } const cases[] = {{"empty", &empty.h, 1}, {"other type", &window.h, 1}, {"newer", &v7.h, 1286},
                     {"older", &v5.h, 8098}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    svc.messages.clear();
    EXPECT_EQ((fmtref{lib.get(), dst}).setbinary(*c.form), c.error);
    EXPECT_EQ(stored(dst), before);
    if (c.error > 1) {
      EXPECT_EQ(svc.messages, std::vector<int32_t>{c.error});
    }
  }
}

// Writing a binary form is all or nothing in the file, also when the
// program stops half way: the class with its superclass information.
TEST_F(ClassCmds, ABinaryFormIsWrittenWholeOrNotAtAll) {
  const int32_t src = richclass("Source", kFmtObject);
  const int32_t dst = add("Target", kFmtObject);
  ASSERT_EQ(lib->save(dst, nullptr), 0);
  const std::vector<uchar> was = stored(dst);
  const std::vector<uchar> wanted = stored(src);
  ownedhandle form;
  ASSERT_EQ((fmtref{lib.get(), src}).getbinary(form.h), 0);
  faultloop([&] { return (fmtref{lib.get(), find("Target")}).setbinary(form.h); },
            [&](bool ok) {
              const int32_t target = find("Target");
              fldval super = info(target, 9);
              const std::string name(classdir::nametext(super).view());
              if (ok) {
                EXPECT_EQ(columns(stored(target)), columns(wanted));
                EXPECT_EQ(name, "Base");
              } else {
                EXPECT_EQ(stored(target), was);
                EXPECT_EQ(name, "");
              }
            });
}

// A system table's block in the other byte order (bit 0x40 of its kind
// byte) is turned when written: its header numbers and its tables.
TEST_F(ClassCmds, ASystemTableOfTheOtherByteOrderIsTurned) {
  const int32_t table = add("#COLORS", kFmtSystemTable);
  // Header (kind 4, H 24, R 0, T 1, P 0, V 1), then a count of 3 colours
  // and the colours, in this machine's order and in the other one.
  const std::vector<uchar> native = {
      0x04, 0x00, 0x02, 0x01, 0x04, 0x03, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x11, 0x22, 0x33, 0x00, 0x44, 0x55,
      0x66, 0x00, 0xFF, 0xFE, 0xFD, 0x80};
  const std::vector<uchar> other = {
      0x44, 0x00, 0x01, 0x02, 0x03, 0x04, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x33, 0x22, 0x11, 0x00, 0x66,
      0x55, 0x44, 0x80, 0xFD, 0xFE, 0xFF};
  for (const auto* block : {&native, &other}) {
    crbtype* row = nullptr;
    ASSERT_EQ(appfmt::newfmtcrb(kFmtSystemTable, row), 0);
    fldval* v = nullptr;
    row->getfvalp(kFmtColSysTable, v, 1);
    v->setbinary(kBinary, block->data(), static_cast<int32_t>(block->size()), 0);
    ownedhandle form;
    ASSERT_TRUE(appfmt::getfmthan(row, form.h));
    delete row;
    ASSERT_EQ((fmtref{lib.get(), table}).setbinary(form.h), 0);
    ownedhandle back;
    ASSERT_EQ(lib->classbytes(table, back.h), 0);
    crbtype* read = nullptr;
    ASSERT_EQ(appfmt::fmtcrb(back.h.data(), back.h.used(), read), 0);
    fldval* col = nullptr;
    read->getfvalp(kFmtColSysTable, col, 0);
    EXPECT_EQ(binval(*col), native);
    delete read;
  }
}

// A padded colour table (two bytes between the count and the colours) in
// the other byte order loads the same colours as the one in this order.
TEST_F(ClassCmds, APaddedColourTableOfTheOtherByteOrderKeepsItsColours) {
  const int32_t table = add("#COLORS", kFmtSystemTable);
  auto put = [](std::vector<uchar>& b, size_t at, uint32_t v, int width, bool turn) {
    for (int i = 0; i < width; i++) {
      const int shift = 8 * (turn ? width - 1 - i : i);
      b[at + static_cast<size_t>(i)] = static_cast<uchar>(v >> shift);
    }
  };
  auto block = [&](bool turn) {
    std::vector<uchar> b(24 + 1028 + 2, 0);
    b[0] = turn ? 0x44 : 0x04;
    put(b, 6, 24, 2, turn);
    put(b, 8, 1028, 4, turn);
    put(b, 12, 1, 4, turn);
    put(b, 20, 1, 4, turn);
    put(b, 24, 255, 2, turn);
    b[26] = 0xEE, b[27] = 0xEE;  // the two skipped bytes
    for (uint32_t i = 0; i < 256; i++) put(b, 28 + 4 * i, 0x00102030u + i * 0x00010101u, 4, turn);
    return b;
  };
  for (const bool turn : {false, true}) {
    SCOPED_TRACE(turn);
    crbtype* row = nullptr;
    ASSERT_EQ(appfmt::newfmtcrb(kFmtSystemTable, row), 0);
    fldval* v = nullptr;
    row->getfvalp(kFmtColSysTable, v, 1);
    const std::vector<uchar> b = block(turn);
    v->setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
    ownedhandle form;
    ASSERT_TRUE(appfmt::getfmthan(row, form.h));
    delete row;
    lib->defcoltab();
    ASSERT_EQ((fmtref{lib.get(), table}).setbinary(form.h), 0);
    for (int i : {0, 1, 2, 128, 254, 255}) EXPECT_EQ(lib->getcoltab(i), 0x00102030u + i * 0x00010101u) << i;
  }
}

// Subclasses: refused types make nothing; the superclass is named plainly
// in its own library, in full with the flag or from another library.
TEST_F(ClassCmds, MakesSubclassesOfTheTypesThatHaveThem) {
  for (const fmtty type : {kFmtFile, kFmtSearch, kFmtCode, kFmtSchema, kFmtQuery, kFmtSystemTable, kFmtFolder}) {
    SCOPED_TRACE(type);
    const int32_t cls = add((type == kFmtSystemTable ? "#T" : "T") + std::to_string(type), type);
    fmtref made;
    EXPECT_EQ((fmtref{lib.get(), cls}).makesubclass(nm("Sub"), nullptr, made, 0), 1);
    EXPECT_EQ(find("Sub"), 0);
  }
  auto other = make("other.lbs");
  const int32_t parent = add("Parent", kFmtWindow);
  const std::string full = libraryname(lib.get()) + static_cast<char>(sepch) + "Parent";
  struct {
    const char* name;
    tqappfile* into;
    uchar fullname;
    std::string super;
  } const cases[] = {{"Plain", nullptr, 0, "Parent"}, {"Full", nullptr, 1, full}, {"Away", other.get(), 0, full}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fmtref made;
    ASSERT_EQ((fmtref{lib.get(), parent}).makesubclass(nm(c.name), c.into, made, c.fullname), 0);
    EXPECT_EQ(made.app, c.into ? c.into : lib.get());
    fldval v;
    classdir(tqappfileStd::openstore(made.app)).getinfo(made.cls, 9, v);
    EXPECT_EQ(std::string(classdir::nametext(v).view()), c.super);
    fmtty type = 0;
    classdir(tqappfileStd::openstore(made.app)).getty(made.cls, type);
    EXPECT_EQ(type, kFmtWindow);
  }
  fmtref plain{lib.get(), find("Plain")}, super;
  ASSERT_TRUE(classdir(lib.get()).getsuperclass(plain.cls, super, nullptr));
  EXPECT_EQ(super.cls, parent);
  other->close();
}

// The component store follows renamed, copied and deleted classes: a
// renamed class and a new copy are renewed in it (the store renews those it
// lists), and deleting a class it lists (flag 0x8 or 0x10) renews the
// library's entries, while deleting any other class leaves them.
TEST_F(ClassCmds, TheComponentStoreFollowsClassChanges) {
  struct recorder : compstoreservice {
    std::vector<std::string> calls;
    tqappfile* mine = nullptr;
    void resetLibraryClass(const fmtref& c, uchar always) override {
      calls.push_back("class " + std::to_string(c.cls) + (always ? " always" : ""));
    }
    void resetLibrary(tqappfile* l) override { calls.push_back(l == mine ? "library" : "another library"); }
  } store;
  store.mine = lib.get();
  compstoreservice* before = setcompstoreservice(&store);
  const int32_t listed = add("Listed", kFmtWindow), sub = add("Sub", kFmtWindow), plain = add("Plain", kFmtWindow);
  ASSERT_EQ(classdir(lib.get()).setflag(listed, 0x8), 0);
  ASSERT_EQ(classdir(lib.get()).setflag(sub, 0x10), 0);
  struct {
    const char* name;
    int32_t cls;
    short cmd;
    const char* text;
    std::function<std::vector<std::string>(const fmtref&)> calls;
  } const cases[] = {
      {"rename", listed, 70, "Renamed", [](const fmtref& r) { return std::vector<std::string>{"class " + std::to_string(r.cls)}; }},
      {"same name", listed, 70, "Renamed", [](const fmtref&) { return std::vector<std::string>{}; }},
      {"copy", plain, 73, "Copy", [](const fmtref& r) { return std::vector<std::string>{"class " + std::to_string(r.cls)}; }},
      {"delete unlisted", plain, 74, nullptr, [](const fmtref&) { return std::vector<std::string>{}; }},
      {"delete listed", listed, 74, nullptr, [](const fmtref&) { return std::vector<std::string>{"library"}; }},
      {"delete subwindow", sub, 75, nullptr, [](const fmtref&) { return std::vector<std::string>{"library"}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.calls.clear();
    fmtref ref{lib.get(), c.cls};
    str255 text = nm(c.text ? c.text : "");
    ASSERT_EQ(ref.dofcmd(c.cmd, c.text ? &text : nullptr), 0);
    EXPECT_EQ(store.calls, c.calls(ref));  // for a copy, ref names the new class
  }
  setcompstoreservice(before);
}

// A superclass that has a $subclassed class method is told of every
// subclass made of it: the method runs on the main stack afterwards, with
// an item of the new class; a superclass without one is told nothing.
TEST_F(ClassCmds, ASuperclassIsToldOfEachSubclassMadeOfIt) {
  const int32_t parent = add("Parent", kFmtObject);
  addvar(lib.get(), parent, 121, "cv_seen", kCharacter);
  storetext(lib.get(), parent, 0, 0, "$subclassed", "Set cv_seen to concat(cv_seen,pClass.$name,';')",
            {{"pClass", kItemref}});
  storetext(lib.get(), parent, 0, 1, "$seen", "Return cv_seen");
  ASSERT_EQ(lib->save(parent, nullptr), 0);
  const int32_t quiet = add("Quiet", kFmtObject);
  int32_t code = 0;
  str255 text;
  // Makes a subclass, then runs what it queued.
  const auto subclass = [&](int32_t super, const char* name) {
    fmtref made;
    ASSERT_EQ((fmtref{lib.get(), super}).makesubclass(nm(name), nullptr, made, 0), 0);
    mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_EQ(code, 0) << text.view();
  };
  subclass(parent, "One");
  subclass(quiet, "Other");
  subclass(parent, "Two");
  auto* s = new tqcSeqn(fmtref{lib.get(), parent}, 0, 1);
  mainStack->push(s);
  fldval result;
  mainStack->exec1(s, &result, code, text);
  EXPECT_EQ(code, 0) << text.view();
  EXPECT_EQ(textval(result), "One;Two;");
}

// A library opened under a name other than its file's is known by that
// name in full class names: they are written with it and resolve through
// it, from a superclass name, a subclass made from another library and a
// name looked up directly. Its file's name, which older names may give,
// still finds it unless another library is open under that name.
TEST_F(ClassCmds, FullClassNamesUseTheNameALibraryWasOpenedUnder) {
  auto other = make("otherfile.lbs");
  other->setinternalname(nm("Given"));
  lib->setinternalname(nm("Mine"));
  int32_t parent = 0;
  ASSERT_EQ(classdir(other.get()).insert(nm("Parent"), kFmtObject, parent), 0);
  const int32_t local = add("Local", kFmtObject);

  str255 full;
  instfullname(fmtref{other.get(), parent}, full);
  EXPECT_EQ(std::string(full.view()), "Given.Parent");
  EXPECT_EQ(findlibrary(nm("Given")), other.get());
  EXPECT_EQ(findlibrary(nm("otherfile")), other.get());
  EXPECT_EQ(findlibrary(nm("Nowhere")), nullptr);

  struct {
    const char* name;
    bool found;
  } const lookups[] = {
      {"Given.Parent", true}, {"GIVEN.Parent", true}, {"otherfile.Parent", true}, {"Nowhere.Parent", false}};
  for (const auto& c : lookups) {
    SCOPED_TRACE(c.name);
    fmtref got;
    EXPECT_EQ(findfromfullname(nm(c.name), lib.get(), got), c.found);
    EXPECT_EQ(got.app, c.found ? other.get() : nullptr);
    EXPECT_EQ(got.cls, c.found ? parent : 0);
    // The same text as a superclass name.
    fldval v;
    v.setbinary(kBinary, reinterpret_cast<const uchar*>(c.name), static_cast<int32_t>(strlen(c.name)), 0);
    ASSERT_EQ(classdir(lib.get()).setinfo(local, 9, v), 0);
    fmtref super;
    EXPECT_EQ(classdir(lib.get()).getsuperclass(local, super, nullptr), c.found);
    EXPECT_EQ(super.app, c.found ? other.get() : nullptr);
    EXPECT_EQ(super.cls, c.found ? parent : 0);
  }

  // A subclass made into this library names its superclass in full, by the
  // name its library is open under.
  fmtref made;
  ASSERT_EQ((fmtref{other.get(), parent}).makesubclass(nm("Child"), lib.get(), made, 0), 0);
  fldval v;
  classdir(lib.get()).getinfo(made.cls, 9, v);
  EXPECT_EQ(std::string(classdir::nametext(v).view()), "Given.Parent");
  fmtref super;
  ASSERT_TRUE(classdir(lib.get()).getsuperclass(made.cls, super, nullptr));
  EXPECT_EQ(super.app, other.get());
  EXPECT_EQ(super.cls, parent);

  // A library open under the other's file name takes that name.
  auto third = make("third.lbs");
  third->setinternalname(nm("otherfile"));
  EXPECT_EQ(findlibrary(nm("otherfile")), third.get());
  EXPECT_EQ(findlibrary(nm("Given")), other.get());
  // Closed, it no longer answers for the name; the library open under the
  // file's name does again.
  third->close();
  EXPECT_EQ(findlibrary(nm("otherfile")), other.get());
  other->close();
}

// A library whose file was closed is no open library, though its object
// lives on until it is deleted.
TEST_F(ClassCmds, AClosedLibraryIsNotAmongTheOpenOnes) {
  auto other = make("closing.lbs");
  const auto listed = [](tqappfile* lib) { return std::ranges::count(openlibraries(), lib); };
  EXPECT_EQ(listed(other.get()), 1);
  EXPECT_EQ(listed(lib.get()), 1);
  other->close();
  EXPECT_EQ(listed(other.get()), 0);
  EXPECT_EQ(listed(lib.get()), 1);
}

TEST_F(ClassCmds, SplitsTextAtTheLastSingleSlash) {
  struct {
    const char* text;
    bool escapesInFirst;
    const char* first;
    const char* second;
  } const cases[] = {
      {" Alpha / Beta ", false, "Alpha", "Beta"},
      {"Alpha", false, "Alpha", ""},
      {"a/b/c", false, "a/b", "c"},
      {"a/b//c", false, "a", "bc"},       // the pair is skipped, and the escape removed
      {"a///b", false, "a//", "b"},       // the last of three separates
      {"a//b/c//d", true, "ab", "c//d"},  // new class: the escape goes from the first part
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string first, second;
    splitclasstext(c.text, c.escapesInFirst, first, second);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

// The class method commands from method text: their answers, flags and
// what they leave in the library.
TEST_F(ClassCmds, ClassCommandsRunFromMethods) {
  add("Parent", kFmtObject);
  const int32_t locked = add("Locked", kFmtObject);
  ASSERT_EQ((fmtref{lib.get(), locked}).setprot(), 0);
  // Names longer than a class keeps: refused whole, never cut to the 255
  // characters that would pass (and here name a class that is there).
  const std::string longest(255, 'L');
  add(longest, kFmtObject);
  const std::string toolong = longest + "x";
  struct {
    std::string line;
    int32_t error;
    bool flag;
    const char* exists;  // a class that must exist afterwards ("" none)
    const char* gone;    // one that must not
  } const cases[] = {
      {line(380, "Object/Made"), 0, true, "Made", ""},
      {line(380, "object class/Made"), 1562, false, "Made", ""},
      {line(380, "File class/9lives"), 1546, false, "", "9lives"},
      {line(380, "file/my file"), 0, true, "my_file", "my file"},
      {line(380, "Object/"), 8181, false, "", ""},
      {line(380, "Object/42"), 8953, false, "", "42"},
      {line(380, "Parent/Child"), 0, true, "Child", ""},
      {line(380, "Nowhere/Orphan"), 8183, false, "", "Orphan"},
      {line(381, "Made/123"), 8953, false, "Made", "123"},
      {line(381, "Made"), 8181, false, "Made", ""},
      {line(381, "Made/Parent"), 1563, false, "Made", ""},
      {line(381, ""), 8180, false, "Made", ""},
      // The option also replaces the old name in the library's methods.
      {methodtext::cmdname(381) + " (" + methodtext::optlabel(2725) + ") {Made/Other}", 0, true, "Other", "Made"},
      {line(381, "Other/Renamed"), 0, true, "Renamed", "Other"},
      {line(382, "Renamed"), 0, true, "Renamed", ""},
      {line(383, "Renamed/Twin"), 0, true, "Twin", ""},
      {line(383, "Renamed/Twin"), 1562, false, "Twin", ""},
      {line(384, "Twin"), 0, true, "", "Twin"},
      {line(384, "Host"), 1559, false, "Host", ""},
      {line(384, "my_file"), 0, true, "", "my_file"},
      {line(385, "Renamed"), 0, true, "Renamed", ""},
      {line(394, "Parent"), 0, true, "Parent", ""},
      {line(420, "Renamed"), 0, true, "Renamed", ""},
      {line(427, "Renamed"), 0, true, "Renamed", ""},
      {line(428, "Nothing"), 8214, false, "", ""},
      {line(380, "Object/" + toolong), 1546, false, longest.c_str(), ""},
      {line(380, longest + "x/Sub"), 1546, false, "", "Sub"},
      {line(381, "Parent/" + toolong), 1546, false, "Parent", ""},
      {line(383, "Parent/" + toolong), 1546, false, "Parent", ""},
      {line(384, toolong), 1546, false, longest.c_str(), ""},
      {line(381, toolong + "/Shorter"), 1546, false, longest.c_str(), "Shorter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    bool flag = !c.flag;
    EXPECT_EQ(run(c.line, &flag), c.error);
    EXPECT_EQ(flag, c.flag);
    // Every message is whole: no place of a name left unfilled (after the
    // method's path, whose names begin with "$").
    const size_t reason = lasttext.rfind("//");
    EXPECT_EQ(lasttext.find('$', reason == std::string::npos ? 0 : reason), std::string::npos) << lasttext;
    if (*c.exists) {
      EXPECT_NE(find(c.exists), 0);
    }
    if (*c.gone) {
      EXPECT_EQ(find(c.gone), 0);
    }
  }
  str255 desc = nm("set before");
  classdir(lib.get()).getdesc(find("Renamed"), desc);
  EXPECT_EQ(desc.len(), 0);
  fmtref child{lib.get(), find("Child")}, super;
  ASSERT_TRUE(classdir(lib.get()).getsuperclass(child.cls, super, nullptr));
  EXPECT_EQ(super.cls, find("Parent"));
  EXPECT_EQ(run(line(384, "Nothing")), 101);
  EXPECT_EQ(std::string(errstring.view()), message(8109, "Nothing"));
  // The method ends with that message, not with 101's own text.
  EXPECT_EQ(lasttext.substr(lasttext.rfind("//") + 2), message(8109, "Nothing")) << lasttext;
  // Without design every class is private: opening its editor fails
  // quietly.
  svc.development = false;
  bool flag = true;
  EXPECT_EQ(run(line(385, "Parent"), &flag), 0);
  EXPECT_FALSE(flag);
  svc.development = true;
  // A protected class (hidden from method text) is neither deleted nor
  // copied; the message names it.
  fmtref ref{lib.get(), locked};
  EXPECT_EQ(ref.dofcmd(74, nullptr), 101);
  EXPECT_EQ(std::string(errstring.view()), message(1572, "Locked"));
  str255 copyname = nm("Unlocked");
  EXPECT_EQ(ref.dofcmd(73, &copyname), 101);
  EXPECT_EQ(std::string(errstring.view()), message(1551, "Locked"));
  EXPECT_EQ(find("Unlocked"), 0);
}

// Deleting checks the class's design windows, instances and type first and
// removes nothing when one refuses.
TEST_F(ClassCmds, DeleteRefusesWhatWouldBreak) {
  const int32_t file = add("Data", kFmtFile);
  fmtref ref{lib.get(), file};
  EXPECT_EQ(ref.dofcmd(74, nullptr), 1565);
  const int32_t obj = add("Shown", kFmtObject);
  fmtref shownref{lib.get(), obj};
  auto* window = reinterpret_cast<classwindow*>(&svc);  // any pointer: only its presence counts
  ASSERT_EQ(lib->setwh(obj, 0, window), 0);
  EXPECT_EQ(shownref.dofcmd(74, nullptr), 1564);
  lib->clrwh(obj, 0, window, nullptr);
  const int32_t task = add("Worker", kFmtTask);
  fmtref taskref{lib.get(), task};
  ASSERT_EQ(taskref.dofcmd(80, nullptr), 0);
  EXPECT_EQ(taskref.dofcmd(74, nullptr), 1574);
  EXPECT_NE(find("Worker"), 0);
  // 75 closes the instances first.
  EXPECT_EQ(taskref.dofcmd(75, nullptr), 0);
  EXPECT_EQ(find("Worker"), 0);
  EXPECT_EQ(ref.dofcmd(75, nullptr), 0);
  EXPECT_EQ(find("Data"), 0);
  EXPECT_EQ(shownref.dofcmd(74, nullptr), 0);
  // An invalid reference answers 230.
  EXPECT_EQ(shownref.dofcmd(72, nullptr), 230);
}

// A temporary class that a window still uses is not deleted by 74 (the
// window would be left over a class that is gone); 75 closes first.
TEST_F(ClassCmds, ATemporaryClassInUseByAWindowIsKept) {
  struct usedby : classeditorservice {
    bool usedbywindows(const fmtref& cls) override {
      asked.push_back(cls.cls);
      return cls.cls == inuse;
    }
    int32_t inuse = 0;
    std::vector<int32_t> asked;
  } windows;
  classeditorservice* was = setclasseditorservice(&windows);
  ownedhandle bytes;
  ASSERT_EQ((fmtref{lib.get(), host}).getbinary(bytes.h), 0);
  fmtref used{lib.get(), 0}, unused{lib.get(), 0};
  ASSERT_EQ(used.createtemp(bytes.h, nullptr, nullptr), 0);
  ASSERT_EQ(unused.createtemp(bytes.h, nullptr, nullptr), 0);
  windows.inuse = used.cls;
  EXPECT_EQ(used.dofcmd(74, nullptr), 1598);
  EXPECT_TRUE(lib->isvalid(used.cls));
  EXPECT_EQ(unused.dofcmd(74, nullptr), 0);
  EXPECT_FALSE(lib->isvalid(unused.cls));
  // A class that is not temporary is not asked about.
  windows.asked.clear();
  const int32_t plain = add("Plain", kFmtCode);
  EXPECT_EQ((fmtref{lib.get(), plain}).dofcmd(74, nullptr), 0);
  EXPECT_TRUE(windows.asked.empty());
  setclasseditorservice(was);
  EXPECT_EQ(used.dofcmd(74, nullptr), 0);
}

// New classes: a file class's name is made of name characters, its blanks
// become underscores, unless the check is skipped.
TEST_F(ClassCmds, NewFileClassNames) {
  struct {
    const char* name;
    uchar skip;
    int16_t error;
    const char* made;
  } const cases[] = {{"9lives", 0, 1546, ""}, {"9lives", 1, 0, "9lives"}, {"ok name", 0, 0, "ok_name"},
                     {"  ", 0, 8182, ""}, {"Host", 0, 1562, ""}, {"1.5", 0, 8953, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fmtref ref{lib.get(), 0};
    str255 name = nm(c.name);
    EXPECT_EQ(ref.dofcmd(101, &name, 0, c.skip), c.error);
    if (*c.made) {
      EXPECT_EQ(ref.cls, find(c.made));
    }
  }
}

// A class name is refused as a number only when it is written as a decimal
// number: the words and the hexadecimal form that the C library also reads
// as numbers are names.
TEST_F(ClassCmds, OnlyDecimalNumbersAreRefusedAsClassNames) {
  struct {
    const char* name;
    int16_t error;
  } const cases[] = {{"Nan", 0}, {"Inf", 0}, {"Infinity", 0}, {"0x1F", 0}, {"1e5", 8953},
                     {"-3", 8953}, {".5", 8953}, {"+4", 8953}, {" 12 ", 8953}};
  const int32_t renamed = add("Renamed", kFmtCode);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fmtref ref{lib.get(), renamed};
    str255 name = nm(c.name);
    EXPECT_EQ(ref.dofcmd(70, &name), c.error);
    EXPECT_EQ(find(c.name) == renamed, c.error == 0);
    str255 back = nm("Renamed");
    EXPECT_EQ(ref.dofcmd(70, &back), 0);
    fmtref made{lib.get(), 0};
    str255 again = nm(c.name);
    EXPECT_EQ(made.dofcmd(100 + kFmtCode, &again), c.error);
    if (c.error == 0) {
      EXPECT_EQ(find(c.name), made.cls);
      EXPECT_EQ(made.dofcmd(74, nullptr), 0);
    }
  }
}

// A file class made or duplicated by command is known to the data manager
// at once under its file number, and forgotten when deleted.
TEST_F(ClassCmds, NewFileClassesAreDeclaredToTheDataManager) {
  locptype loc;
  loc.setfref(lib.get(), 0);
  fmtref ref{lib.get(), 0};
  str255 name = nm("Orders");
  ASSERT_EQ(ref.dofcmd(101, &name), 0);
  int32_t fileno = 0;
  lib->getfn(ref.cls, fileno);
  ASSERT_GT(fileno, 0);
  EXPECT_NE(dmcFindclf(loc, fileno), nullptr);
  str255 copyname = nm("Invoices");
  ASSERT_EQ(ref.dofcmd(73, &copyname), 0);
  int32_t copyno = 0;
  lib->getfn(ref.cls, copyno);
  ASSERT_GT(copyno, 0);
  EXPECT_NE(copyno, fileno);
  EXPECT_NE(dmcFindclf(loc, copyno), nullptr);
  // Renamed, it is known by its new name.
  EXPECT_EQ(std::string(dmcFindclf(loc, copyno)->name().view()), "Invoices");
  str255 rename = nm("Bills");
  ASSERT_EQ(ref.dofcmd(70, &rename), 0);
  ASSERT_NE(dmcFindclf(loc, copyno), nullptr);
  EXPECT_EQ(std::string(dmcFindclf(loc, copyno)->name().view()), "Bills");
  // Deleted, it is forgotten; the other stays.
  ASSERT_EQ(ref.dofcmd(75, nullptr), 0);
  EXPECT_EQ(dmcFindclf(loc, copyno), nullptr);
  EXPECT_NE(dmcFindclf(loc, fileno), nullptr);
}

// A file class whose binary form is written takes the fields of the form at
// once: methods built afterwards reach the new fields and no longer the old
// ones, and a value assigned to a new field is read back.
TEST_F(ClassCmds, AFileClassWrittenFromABinaryFormTakesItsFields) {
  const auto fileclass = [&](const char* name, std::vector<std::pair<const char*, ffttype>> fields) {
    const int32_t cls = add(name, kFmtFile);
    short err = 0;
    filefmt fmt(fmtref{lib.get(), cls}, &err);
    EXPECT_EQ(err, 0);
    short n = 0;
    for (const auto& [field, type] : fields) {
      fmt.setnum(++n);
      fmt.setname(nm(field));
      finfotype info;
      info.type = type;
      info.length = type == kCharacter ? 30 : 0;
      fmt.setfinfo(info);
    }
    EXPECT_EQ(fmt.save(1), 0);
    lib->addlfarr(cls);
    return cls;
  };
  const auto builds = [&](const std::string& text) {
    std::string t = text;
    fmtref temp;
    str255 message;
    const fmtref at{lib.get(), host};
    const int16_t err = instfmt::buildscript(lib.get(), kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                             static_cast<int32_t>(t.size()), temp, message, &at, nullptr, nullptr, 0, 0);
    if (temp.app) instfmt::release(temp);
    return err == 0;
  };
  const int32_t fruit = fileclass("Fruit", {{"fr_name", kCharacter}, {"fr_amount", kInteger}});
  const int32_t veg = fileclass("Veg", {{"vg_weight", kNumber}});
  ASSERT_TRUE(builds("Set Veg.vg_weight to 1"));
  ASSERT_FALSE(builds("Set Veg.fr_name to 'pear'"));

  ownedhandle form;
  ASSERT_EQ((fmtref{lib.get(), fruit}).getbinary(form.h), 0);
  ASSERT_EQ((fmtref{lib.get(), veg}).setbinary(form.h), 0);
  EXPECT_FALSE(builds("Set Veg.vg_weight to 1"));
  EXPECT_TRUE(builds("Set Veg.fr_name to 'pear'"));
  addvar(lib.get(), host, 121, "seen", kCharacter);
  EXPECT_EQ(run("Set Veg.fr_name to 'pear'\nSet seen to Veg.fr_name"), 0);
  fldval seen;
  crbtype* row = vtGetcrb(classloc(lib.get(), host), 121);
  ASSERT_NE(row, nullptr);
  row->getfval(1, 127, 255, seen);
  EXPECT_EQ(textval(seen), "pear");
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// A method stack other than the main one, running nothing by itself.
class otherstack : public tqcSstack {
 public:
  uchar maybeYield(uchar) override { return 0; }
  void haltThread(uchar) override {}
  void setContinuousThread(uchar, uchar) override {}
  void reportError(tqcSeqn*, int32_t&, strxxx&, uchar& report) override { report = 1; }
};

// Off the main method stack only storing and reverting a class may run.
TEST_F(ClassCmds, OnlyStoreAndRevertRunOffTheMainStack) {
  otherstack stack;
  const locptype loc = classloc(lib.get(), host);
  struct {
    uint16_t op;
    int16_t error;
  } const cases[] = {{380, 25171}, {384, 25171}, {387, 25171}, {444, 25171}, {420, 8180}, {427, 8180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    sqctype1 line(c.op);
    threadGMvars::current().flag = 1;
    EXPECT_EQ(classmethodcmd(line, loc, &stack), c.error);
    EXPECT_EQ(threadGMvars::current().flag, 0);
  }
}

// What opening a class's editor answers: system tables without an editor
// of their own tell the user why; one whose editor is a command number
// this build lacks answers as that command does (8261); a window class's
// editor opens.
TEST_F(ClassCmds, OpeningAnEditor) {
  struct {
    const char* name;
    fmtty type;
    int16_t error;
    int32_t shown;
  } const cases[] = {{"#DEBUG", kFmtSystemTable, 0, 15308}, {"#COLORS", kFmtSystemTable, 0, 15309},
                     {"#NOSUCH", kFmtSystemTable, 0, 15310}, {"#DFORMS", kFmtSystemTable, 8261, 0},
                     {"Win", kFmtWindow, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    svc.messages.clear();
    fmtref ref{lib.get(), add(c.name, c.type)};
    EXPECT_EQ(ref.dofcmd(60, nullptr), c.error);
    EXPECT_EQ(svc.messages, c.shown ? std::vector<int32_t>{c.shown} : std::vector<int32_t>{});
  }
  // The method editor: none for searches; private classes first.
  fmtref search{lib.get(), add("Find", kFmtSearch)};
  EXPECT_EQ(search.dofcmd(62, nullptr), 1566);
  lib->setcuruser(-1);
  EXPECT_EQ(search.dofcmd(62, nullptr), 101);
  EXPECT_EQ(std::string(errstring.view()), message(1551, "Find"));
  lib->setcuruser(0);
  // Open (66) of a search makes it the current search; 41 clears it.
  EXPECT_EQ(search.dofcmd(66, nullptr), 0);
  EXPECT_EQ(threadGMvars::current().srchclass.cls, search.cls);
  EXPECT_EQ((fmtref{}).dofcmd(41, nullptr), 0);
  EXPECT_EQ(threadGMvars::current().srchclass.cls, 0);
}

// A search class made current (40, or 66 of a search) replaces a search
// made of a calculation; 41 clears either.
TEST_F(ClassCmds, TheCurrentSearch) {
  threadGMvars& gm = threadGMvars::current();
  const fmtref search{lib.get(), add("Find", kFmtSearch)};
  for (short cmd : {40, 66}) {
    SCOPED_TRACE(cmd);
    ASSERT_EQ(run(line(18, "1=1")), 0);
    ASSERT_NE(gm.srchcalc, nullptr);
    EXPECT_EQ(fmtref(search).dofcmd(cmd, nullptr), 0);
    EXPECT_EQ(gm.srchcalc, nullptr);
    EXPECT_TRUE(!gm.cursearch || gm.cursearch.used() == 0);
    EXPECT_EQ(gm.srchclass.cls, search.cls);
  }
  ASSERT_EQ(run(line(18, "1=1")), 0);
  EXPECT_EQ((fmtref{}).dofcmd(41, nullptr), 0);
  EXPECT_EQ(gm.srchcalc, nullptr);
  EXPECT_EQ(gm.srchclass.cls, 0);
}

// 31 to 33 make a report class the current report; other classes are left
// alone, and 31 and 32 refuse a private class.
TEST_F(ClassCmds, TheCurrentReport) {
  threadGMvars& gm = threadGMvars::current();
  const fmtref report{lib.get(), add("Sales", kFmtReport)};
  const fmtref other{lib.get(), add("Sales2", kFmtReport)};
  const fmtref window{lib.get(), add("Win", kFmtWindow)};
  for (short cmd : {31, 32, 33}) {
    SCOPED_TRACE(cmd);
    gm.repclass = fmtref{};
    EXPECT_EQ(fmtref(report).dofcmd(cmd, nullptr), 0);
    EXPECT_EQ(gm.repclass.app, report.app);
    EXPECT_EQ(gm.repclass.cls, report.cls);
    EXPECT_EQ(fmtref(window).dofcmd(cmd, nullptr), 0);  // not a report: nothing
    EXPECT_EQ(gm.repclass.cls, report.cls);
    lib->setcuruser(-1);
    EXPECT_EQ(fmtref(other).dofcmd(cmd, nullptr), cmd == 33 ? 0 : 101);
    EXPECT_EQ(gm.repclass.cls, cmd == 33 ? other.cls : report.cls);
    lib->setcuruser(0);
  }
  EXPECT_EQ(std::string(errstring.view()), message(1551, "Sales2"));
  gm.repclass = fmtref{};
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// Reverting a class drops what was changed since it was stored; storing it
// first keeps the change.
TEST_F(ClassCmds, StoreAndRevert) {
  const int32_t cls = add("Rev", kFmtCode);
  storetext(lib.get(), cls, 0, 0, "$kept", "Set #1 to 1");
  ASSERT_EQ(lib->save(cls, nullptr), 0);
  storetext(lib.get(), cls, 0, 1, "$dropped", "Set #1 to 2");
  bool flag = false;
  EXPECT_EQ(run(line(427, "Rev"), &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(instfmt(fmtref{lib.get(), cls}).findseqnname(0, nm("$kept")));
  EXPECT_FALSE(instfmt(fmtref{lib.get(), cls}).findseqnname(0, nm("$dropped")));
  storetext(lib.get(), cls, 0, 1, "$stored", "Set #1 to 3");
  EXPECT_EQ(run(line(420, "Rev"), &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(run(line(427, "Rev"), &flag), 0);
  EXPECT_TRUE(instfmt(fmtref{lib.get(), cls}).findseqnname(0, nm("$stored")));
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// A task opened by class command: the library's start-up task (header
// item 36) opens under the library's internal name and becomes its
// start-up task; another task under its class name, once.
TEST_F(ClassCmds, OpensTaskInstances) {
  const int32_t startup = add("Boot", kFmtTask);
  const int32_t other = add("Helper", kFmtTask);
  fldval named;
  named.setchar(nm("Boot"), 0);
  ASSERT_EQ(lib->setmisc(36, named, 1), 0);
  lib->setinternalname(nm("SALES"));
  fmtref boot{lib.get(), startup}, helper{lib.get(), other};
  ASSERT_EQ(boot.dofcmd(80, nullptr), 0);
  ASSERT_NE(lib->getstartuptask(), nullptr);
  str255 name;
  lib->getstartuptask()->getname(name);
  EXPECT_EQ(std::string(name.view()), "SALES");
  ASSERT_EQ(helper.dofcmd(80, nullptr), 0);
  ASSERT_EQ(helper.dofcmd(80, nullptr), 0);
  int instances = 0;
  appinst* cursor = nullptr;
  while (appinst::next(cursor, helper, 0)) ++instances;
  EXPECT_EQ(instances, 1);
  // 81 closes them.
  EXPECT_EQ(helper.dofcmd(81, nullptr), 0);
  cursor = nullptr;
  EXPECT_FALSE(appinst::next(cursor, helper, 0));
  // Once the start-up task has closed, opening it again makes it the
  // start-up task again.
  EXPECT_EQ(boot.dofcmd(81, nullptr), 0);
  ASSERT_EQ(boot.dofcmd(80, nullptr), 0);
  cursor = nullptr;
  ASSERT_TRUE(appinst::next(cursor, boot, 0));
  EXPECT_EQ(lib->getstartuptask(), cursor);
  EXPECT_EQ(boot.dofcmd(81, nullptr), 0);
  lib->setstartuptask(nullptr);
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// An instance that refuses to close stays, and the user is told.
TEST_F(ClassCmds, InstancesThatRefuseToCloseAreTold) {
  const int32_t task = add("Stubborn", kFmtTask);
  storetext(lib.get(), task, 0, 0, "$canclose", "Return 0");
  fmtref ref{lib.get(), task};
  ASSERT_EQ(ref.dofcmd(80, nullptr), 0);
  svc.messages.clear();
  EXPECT_EQ(ref.dofcmd(81, nullptr), 0);
  EXPECT_EQ(svc.messages, std::vector<int32_t>{1576});
  appinst* cursor = nullptr;
  ASSERT_TRUE(appinst::next(cursor, ref, 0));
  EXPECT_EQ(ref.dofcmd(75, nullptr), 1574);
  cursor->forceclose(1);
  EXPECT_EQ(ref.dofcmd(75, nullptr), 0);
}

// A file class of a library that another process has open is not deleted.
TEST_F(ClassCmds, AFileClassGoesOnlyWithTheLibraryToItself) {
  lib->close();
  short err = 0;
  lib = make("shared.lbs", 1, &err);
  ASSERT_EQ(err, 0);
  lib->setcuruser(0);
  const int32_t file = add("Shared", kFmtFile);
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t pid = spawn([&] {
    tqappfileStd other;
    const bool opened = openlib(other, "shared.lbs", 1) == 0;
    char c = opened ? 1 : 0;
    if (::write(ready[1], &c, 1) != 1) return false;
    if (::read(done[0], &c, 1) != 1) return false;
    other.close();
    return opened;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  fmtref ref{lib.get(), file};
  EXPECT_EQ(ref.dofcmd(75, nullptr), 1571);
  EXPECT_NE(find("Shared"), 0);
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  EXPECT_TRUE(succeeded(pid));
  EXPECT_EQ(ref.dofcmd(75, nullptr), 0);
  EXPECT_EQ(find("Shared"), 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// A deleted class takes its class variables with it: a class made later
// under the same number starts without the old values.
TEST_F(ClassCmds, ADeletedClassTakesItsClassVariables) {
  // A class whose method adds 5 to its class variable and returns it; its
  // number and what one run returned.
  const auto counter = [&](const std::string& name) {
    const int32_t cls = add(name, kFmtObject);
    addvar(lib.get(), cls, 121, "cv_count", kInteger);
    storetext(lib.get(), cls, 0, 0, "$bump", "Set cv_count to cv_count+5\nReturn cv_count");
    EXPECT_EQ(lib->save(cls, nullptr), 0);
    auto* s = new tqcSeqn(fmtref{lib.get(), cls}, 0, 0);
    mainStack->push(s);
    int32_t code = 0;
    str255 text;
    fldval result;
    mainStack->exec1(s, &result, code, text);
    EXPECT_EQ(code, 0);
    return std::pair<int32_t, int32_t>{cls, result.getlong()};
  };
  const auto [first, once] = counter("Counter");
  EXPECT_EQ(once, 5);
  fmtref ref{lib.get(), first};
  ASSERT_EQ(ref.dofcmd(74, nullptr), 0);
  const auto [second, again] = counter("Counter2");
  ASSERT_EQ(second, first);  // the number is used again
  EXPECT_EQ(again, 5);
}

// A class made under the number of a deleted one starts with none of its
// variables, whether the data manager had read them or had them added
// through it; its own first variable is its only one.
TEST_F(ClassCmds, ANewClassUnderADeletedOnesNumberHasNoneOfItsVariables) {
  const auto names = [&](int32_t cls, int32_t kind) {
    std::vector<std::string> out;
    rdeftype* def = nullptr;
    if (!dmcGetffmt(classloc(lib.get(), cls), kind, def) || !def) return out;
    for (short n = 1; n <= def->fldcnt(); ++n) {
      str255 s;
      def->getname(n, s);
      out.emplace_back(s.view());
    }
    return out;
  };
  const int32_t old = add("C", kFmtObject);
  addvar(lib.get(), old, 121, "vc", kInteger);
  addvar(lib.get(), old, 126, "ic", kInteger);
  ASSERT_EQ(names(old, 121), std::vector<std::string>{"vc"});
  ASSERT_EQ(names(old, 126), std::vector<std::string>{"ic"});
  fmtref ref{lib.get(), old};
  ASSERT_EQ(ref.dofcmd(74, nullptr), 0);
  const int32_t made = add("B", kFmtObject);
  ASSERT_EQ(made, old);
  EXPECT_EQ(names(made, 121), std::vector<std::string>{});
  EXPECT_EQ(names(made, 126), std::vector<std::string>{});
  addvar(lib.get(), made, 121, "vb", kInteger);
  EXPECT_EQ(names(made, 121), std::vector<std::string>{"vb"});
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// What a library shows of its classes, read the way its callers read them:
// each class by number (found by number, its name, type, flags,
// description, superclass name and whole stored bytes, from memory where
// it is loaded), the class each of some names finds, and the file classes
// declared to the data manager under their names.
struct libview {
  struct entry {
    bool valid = false;
    std::string name, desc, super;
    fmtty type = 0;
    int32_t flags = 0;
    std::vector<uchar> bytes;
    bool altered = false;
  };
  std::map<int32_t, entry> classes;
  std::map<std::string, int32_t> finds;
  std::map<int32_t, std::string> declared;
};

std::vector<int32_t> numbersof(tqappfileStd& lib) {
  std::vector<int32_t> out;
  fmtty type = 0;
  for (int32_t n = 0; classdir(&lib).nextid(n, type);) out.push_back(n);
  return out;
}

libview viewof(tqappfileStd& lib, const std::set<int32_t>& numbers, const std::vector<std::string>& names) {
  libview v;
  classdir dir(&lib);
  for (const int32_t n : numbers) {
    libview::entry e;
    e.valid = dir.isvalid(n);
    str255 s;
    dir.getname(n, s);
    e.name = std::string(s.view());
    dir.getty(n, e.type);
    if (!e.valid && e.name.empty() && e.type == 0) continue;
    e.flags = dir.getflag(n);
    dir.getdesc(n, s);
    e.desc = std::string(s.view());
    fldval super;
    dir.getinfo(n, 9, super);
    e.super = std::string(classdir::nametext(super).view());
    // Read into the method store first: the stored form of a class held
    // there is built from it.
    ownedhandle h;
    if (e.valid && lib.loadclass(n) == 0 && lib.classbytes(n, h.h) == 0) e.bytes = bytesof(h.h);
    e.altered = lib.isaltered(n);
    v.classes[n] = e;
  }
  for (const std::string& name : names) {
    int32_t n = 0;
    fmtty type = 0;
    v.finds[name] = dir.find(nm(name), n, type, 1, 1) ? n : 0;
  }
  locptype loc;
  loc.setfref(&lib, 0);
  for (int32_t fileno = 1; fileno < 100; ++fileno)
    if (tqclf* c = dmcFindclf(loc, fileno)) v.declared[fileno] = std::string(c->name().view());
  return v;
}

// Memory agrees with the file: a class altered in memory keeps its own
// bytes (a later save writes them), and the file must still have the class.
void expectagree(const libview& memory, const libview& file) {
  for (const auto& [n, f] : file.classes) {
    SCOPED_TRACE(testing::Message() << "class " << n << " " << f.name);
    auto it = memory.classes.find(n);
    ASSERT_TRUE(it != memory.classes.end());
    const libview::entry& m = it->second;
    EXPECT_EQ(m.valid, f.valid);
    EXPECT_EQ(m.name, f.name);
    EXPECT_EQ(m.type, f.type);
    EXPECT_EQ(m.flags, f.flags);
    EXPECT_EQ(m.desc, f.desc);
    EXPECT_EQ(m.super, f.super);
    if (!m.altered) {
      EXPECT_EQ(m.bytes, f.bytes);
    }
  }
  for (const auto& [n, m] : memory.classes)
    EXPECT_EQ(file.classes.count(n), 1u) << "class " << n << " " << m.name << " only in memory";
  EXPECT_EQ(memory.finds, file.finds);
  EXPECT_EQ(memory.declared, file.declared);
}

// Every change of classes the library and its class commands make, with a
// write failing at each position in turn (once, and from there on as if the
// program had stopped): afterwards the library that stays open shows what a
// fresh open of its file shows, and the change answered success exactly
// when the file has it. With one user and shared.
TEST_F(ClassCmds, AFailedChangeLeavesMemoryAsTheFileHasIt) {
  const int32_t source = richclass("Source", kFmtObject);
  add("Parent", kFmtWindow);
  const int32_t target = add("Target", kFmtObject);
  add("Victim", kFmtObject);
  const int32_t edited = richclass("Edited", kFmtObject);
  fmtref orders{lib.get(), 0};
  str255 ordersname = nm("Orders");
  ASSERT_EQ(orders.dofcmd(101, &ordersname), 0);
  ownedhandle form;
  ASSERT_EQ((fmtref{lib.get(), source}).getbinary(form.h), 0);
  ASSERT_EQ(lib->close(), 0);
  const std::vector<uchar> pristine = file("cmds.lbs");
  const std::vector<std::string> names = {"Host",  "Source", "Parent", "Target", "Victim", "Edited", "Orders",
                                          "Fresh", "Ledger", "Renamed", "Sales", "Copy",  "Orders2", "Sub"};

  const auto command = [&](const std::string& of, short cmd, const char* text) {
    fmtref ref{lib.get(), of.empty() ? 0 : find(of)};
    str255 s = nm(text ? text : "");
    return ref.dofcmd(cmd, text ? &s : nullptr);
  };
  const auto has = [](tqappfileStd& in, const std::string& name) {
    int32_t n = 0;
    fmtty type = 0;
    return classdir(&in).find(nm(name), n, type, 1, 1);
  };
  struct change {
    const char* what;
    std::function<int16_t()> run;
    std::function<bool(tqappfileStd&)> made;  // whether a file has the change
    std::function<void()> prepare = nullptr;  // before the fault: what memory holds
  };
  const change changes[] = {
      {"new class", [&] { return command("", 100 + kFmtObject, "Fresh"); },
       [&](tqappfileStd& in) { return has(in, "Fresh"); }},
      {"new file class", [&] { return command("", 100 + kFmtFile, "Ledger"); },
       [&](tqappfileStd& in) { return has(in, "Ledger"); }},
      {"rename", [&] { return command("Source", 70, "Renamed"); },
       [&](tqappfileStd& in) { return has(in, "Renamed") && !has(in, "Source"); }},
      {"rename file class", [&] { return command("Orders", 70, "Sales"); },
       [&](tqappfileStd& in) { return has(in, "Sales"); }},
      {"duplicate", [&] { return command("Source", 73, "Copy"); },
       [&](tqappfileStd& in) { return has(in, "Copy"); }},
      {"duplicate file class", [&] { return command("Orders", 73, "Orders2"); },
       [&](tqappfileStd& in) { return has(in, "Orders2"); }},
      {"delete", [&] { return command("Victim", 74, nullptr); },
       [&](tqappfileStd& in) { return !has(in, "Victim"); }},
      {"delete file class", [&] { return command("Orders", 75, nullptr); },
       [&](tqappfileStd& in) { return !has(in, "Orders"); }},
      {"subclass",
       [&] {
         fmtref made;
         return (fmtref{lib.get(), find("Parent")}).makesubclass(nm("Sub"), nullptr, made, 0);
       },
       [&](tqappfileStd& in) { return has(in, "Sub"); }},
      {"binary form", [&] { return (fmtref{lib.get(), target}).setbinary(form.h); },
       [&](tqappfileStd& in) {
         fldval super;
         classdir(&in).getinfo(target, 9, super);
         return std::string(classdir::nametext(super).view()) == "Base";
       }},
      {"save", [&] { return lib->save(edited, nullptr); },
       [&](tqappfileStd& in) { return instfmt(fmtref{&in, edited}).findseqnname(0, nm("$added")); },
       [&] { storetext(lib.get(), edited, 0, 2, "$added", "Set cv_count to 7"); }},
  };
  const std::string journal = path("cmds.lbs") + "-journal";
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    for (const auto& [multi, sticky] : {std::pair<uchar, uchar>{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
      SCOPED_TRACE(multi ? "shared" : "one user");
      SCOPED_TRACE(sticky ? "stopped" : "one write");
      bool reached = true;
      int failures = 0;
      for (int32_t k = 1; k < 200 && reached; ++k) {
        SCOPED_TRACE(k);
        fs::remove(journal);
        writefile("cmds.lbs", pristine);
        lib = std::make_unique<tqappfileStd>();
        ASSERT_EQ(openlib(*lib, "cmds.lbs", multi), 0);
        lib->setcuruser(0);
        lib->buildlfarr();
        if (c.prepare) c.prepare();
        qfilefault fault;
        fault.failat = k;
        fault.sticky = sticky;
        qfile::setfault(fault);
        const int16_t err = c.run();
        reached = qfile::writecount() >= k;
        qfile::clearfault();
        if (err != 0) ++failures;
        // The file as it is now, journal and all, opened afresh beside it.
        fs::remove(path("fresh.lbs-journal"));
        fs::copy_file(path("cmds.lbs"), path("fresh.lbs"), fs::copy_options::overwrite_existing);
        if (fs::exists(journal)) fs::copy_file(journal, path("fresh.lbs-journal"));
        tqappfileStd fresh;
        ASSERT_EQ(openlib(fresh, "fresh.lbs"), 0);
        fresh.setcuruser(0);
        fresh.buildlfarr();
        std::set<int32_t> numbers = {1, 2, 3};
        for (tqappfileStd* in : {lib.get(), &fresh})
          for (const int32_t n : numbersof(*in)) numbers.insert(n);
        const int32_t last = *numbers.rbegin();
        numbers.insert({last + 1, last + 2});
        const libview infile = viewof(fresh, numbers, names);
        expectagree(viewof(*lib, numbers, names), infile);
        EXPECT_EQ(c.made(fresh), err == 0) << err;
        fresh.close();
        lib->close();
      }
      EXPECT_FALSE(reached);
      EXPECT_GT(failures, 3) << failures;
    }
  }
}

}  // namespace
}  // namespace libtest
