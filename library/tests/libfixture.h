#pragma once
// What the library store tests share: a folder of their own, libraries
// created and opened in it, class records with binary columns whose bytes
// follow from the class number, child processes that open a library with a
// data manager of their own, and (libenginefx) the method engine running
// over them: variables added to classes and methods built from text.

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dmanager.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/tests/methodtext.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace libtest {

namespace fs = std::filesystem;

// Asks (a, b, c) of a notation item at loc with parameter values (an array);
// called: an empty parameter list when there are none. answered: whether
// the item (or the base) answered.
inline fldval askitem(tqitemref* it, const locptype& loc, short a, short b, short c, std::vector<fldval> parms,
                      bool called, bool* answered) {
  std::vector<fldval*> ptrs;
  for (fldval& p : parms) ptrs.push_back(&p);
  fldval result;
  const int32_t len = ptrs.empty() ? (called ? valpasstype::kEmptyList : 0) : -static_cast<int32_t>(ptrs.size());
  const bool done = it->value(a, b, c, loc, 127, 255, reinterpret_cast<uchar*>(ptrs.data()), len, result, 0);
  if (answered) *answered = done;
  return result;
}

// Parameter values of notation requests: a text, a number, an item.
inline fldval textparm(const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  return v;
}
inline fldval numparm(int32_t n) {
  fldval v;
  v.setlong(n);
  return v;
}
inline fldval refparm(tqitemref* it) {
  fldval v;
  v.setitemref(it, 0);
  return v;
}

// The items answers refer to, each kept alive with the answer that owns it
// until the keeper is cleared or goes.
class itemkeeper {
 public:
  tqitemref* keep(fldval v) {
    mKept.emplace_back();
    mKept.back().makefrom(v);
    return mKept.back().getliveitem();
  }
  void clear() { mKept.clear(); }

 private:
  std::list<fldval> mKept;
};

inline str255 nm(const std::string& s) { return str255(s.c_str(), kCsetPlatform); }
inline str15 pw(const std::string& s) { return str15(s.c_str(), kCsetNative); }

inline std::vector<uchar> binval(fldval& v) {
  std::vector<uchar> out;
  if (v.isnull()) return out;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  if (p && n > 0) out.assign(p, p + n);
  return out;
}

inline std::string textval(fldval& v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// The heap bytes in use after op has run times more times than before
// them; the first runs fill what the program keeps for good. An op that
// frees all it makes keeps this near 0 (0 under the sanitizers, whose
// own leak checker watches instead).
inline int64_t retained(const std::function<void()>& op, int times = 300) {
  for (int i = 0; i < 20; ++i) op();
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < times; ++i) op();
  return static_cast<int64_t>(mallinfo2().uordblks) - static_cast<int64_t>(before);
}

// The bytes of a binary column of a class: they follow from the class
// number, the column and a version, and are long enough (for HA11) to be
// stored apart from the record in several fragments.
inline std::vector<uchar> content(int32_t cls, short column, int32_t version, size_t length) {
  std::vector<uchar> b(length);
  for (size_t i = 0; i < length; ++i) b[i] = static_cast<uchar>((cls * 31 + column * 7 + version * 13 + i) & 0xFF);
  if (length >= 4) {
    b[0] = static_cast<uchar>(version >> 8);
    b[1] = static_cast<uchar>(version);
  }
  return b;
}

// One class as the tests write it.
struct classdata {
  std::string name;
  int32_t type = 0;
  std::vector<uchar> ha8, ha9, ha11, ha14, ha15;
};

inline classdata classof(int32_t cls, int32_t version = 1) {
  classdata c;
  c.name = "Class_" + std::to_string(cls);
  c.type = 1 + cls % 13;
  c.ha8 = content(cls, 8, version, 20);
  c.ha9 = content(cls, 9, version, 3);
  c.ha11 = content(cls, 11, version, 1500 + static_cast<size_t>(cls % 5) * 700);
  c.ha14 = content(cls, 14, version, 0);
  c.ha15 = content(cls, 15, version, 600);
  return c;
}

// Puts a class's columns into the library's record buffer.
inline void putclass(tqappfileStd& lib, const classdata& c) {
  fldval v;
  v.setchar(str255(c.name.c_str(), kCsetNative), 0);
  lib.crbPutfval(2, v);
  v.setchar(str255("described", kCsetNative), 0);
  lib.crbPutfval(3, v);
  v.setlong(c.type);
  lib.crbPutfval(4, v);
  v.setlong(0);
  lib.crbPutfval(5, v);
  lib.crbPutfval(10, v);
  const std::pair<short, const std::vector<uchar>*> bins[] = {
      {8, &c.ha8}, {9, &c.ha9}, {11, &c.ha11}, {14, &c.ha14}, {15, &c.ha15}};
  for (const auto& [col, bytes] : bins) {
    v.setbinary(kBinary, bytes->data(), static_cast<int32_t>(bytes->size()), 0);
    lib.crbPutfval(col, v);
  }
  v.setlong(static_cast<int32_t>(c.ha11.size()));
  lib.crbPutfval(12, v);
}

// The current class record as read back.
inline classdata getclass(tqappfileStd& lib) {
  classdata c;
  fldval v;
  lib.crbGetfval(2, v, 0);
  c.name = textval(v);
  lib.crbGetfval(4, v, 0);
  c.type = v.getlong();
  const std::pair<short, std::vector<uchar>*> bins[] = {
      {8, &c.ha8}, {9, &c.ha9}, {11, &c.ha11}, {14, &c.ha14}, {15, &c.ha15}};
  for (const auto& [col, bytes] : bins) {
    lib.crbGetfval(col, v, 0);
    *bytes = binval(v);
  }
  return c;
}

inline bool same(const classdata& a, const classdata& b) {
  return a.name == b.name && a.type == b.type && a.ha8 == b.ha8 && a.ha9 == b.ha9 && a.ha11 == b.ha11 &&
         a.ha14 == b.ha14 && a.ha15 == b.ha15;
}

// A new class of a type in a library kept in a file, its fields given
// names (field number, name); its number, or 0 when it cannot be made.
inline int32_t classwithfields(tqappfileStd& lib, const char* name, fmtty type,
                               std::initializer_list<std::pair<short, const char*>> fields) {
  classdir dir(&lib);
  int32_t cls = 0;
  std::shared_ptr<crbtype> row;
  if (dir.insert(str255(name, kCsetNative), type, cls) != 0 || lib.load(cls, row, 1) != 0) return 0;
  short e = 0;
  appfmt fmt(row.get(), 0, &lib, &e);
  for (const auto& [n, field] : fields) fmt.setfldname(n, str255(field, kCsetNative));
  return cls;
}

class libfx : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-lib-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    qfile::setcanconvertproc(nullptr);
  }
  void TearDown() override {
    qfile::setcanconvertproc(nullptr);
    fs::remove_all(dir);
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // A library made (and left open) in the test's folder.
  std::unique_ptr<tqappfileStd> make(const std::string& name, uchar multi = 0, short* error = nullptr) {
    auto lib = std::make_unique<tqappfileStd>();
    uchar converted = 0;
    const short err = lib->create(nm(path(name)), filevref_struct{}, multi, converted);
    if (error) *error = err;
    return lib;
  }
  short openlib(tqappfileStd& lib, const std::string& name, uchar multi = 0, uchar readonly = 0) {
    uchar converted = 0;
    return lib.open(nm(path(name)), filevref_struct{}, multi, readonly, 0, converted);
  }

  std::vector<uchar> file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<uchar>(std::istreambuf_iterator<char>(in), {});
  }
  void writefile(const std::string& name, const std::vector<uchar>& bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Runs a function in a child process with no data manager of this
  // process (it makes its own); its answer is the exit status.
  static pid_t spawn(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      gman = nullptr;  // the parent's, with its open files: never used here
      bool ok = false;
      try {
        ok = work();
      } catch (...) {
        ok = false;
      }
      ::_exit(ok ? 0 : 1);
    }
    return pid;
  }
  static bool succeeded(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  fs::path dir;
};

// The method engine over the test's libraries: the name and data manager
// services of the calculation engine, and the method stacks running.
class libenginefx : public libfx {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
  void SetUp() override {
    libfx::SetUp();
    previous = setclientservice(namesclientservice());
    previousdmc = setdmcservice(namesdmcservice());
    made = mainStack == nullptr;
    stacksStart();
  }
  void TearDown() override {
    vtReset();
    if (made) stacksEnd();
    // Before the calculation engine first started nothing was installed:
    // the engine installs these once, at its first start, so they stay.
    setdmcservice(previousdmc ? previousdmc : namesdmcservice());
    setclientservice(previous ? previous : namesclientservice());
    libfx::TearDown();
  }

  static locptype classloc(tqappfile* app, int32_t cls) {
    locptype loc;
    loc.app = app;
    loc.cls = cls + locptype::kClassBase;
    return loc;
  }
  // A variable of a class (fileno 121 class, 126 instance, 125 task).
  static void addvar(tqappfile* app, int32_t cls, int32_t fileno, const char* name, ffttype type) {
    str255 n(name, kCsetNative);
    finfotype info;
    info.type = type;
    info.length = type == kCharacter ? 100 : 0;
    short fieldno = 0;
    uchar renamed = 0;
    ASSERT_EQ(tqclientnames::addlocvar(classloc(app, cls), fileno, 0, 0, n, info, fieldno, renamed), 0) << name;
  }

  // Builds method text against a class and stores it as method m of group g
  // with its local variables (name, type: parameters first; classes names
  // the class of some of them).
  static void storetext(tqappfile* app, int32_t cls, short g, short m, const std::string& name,
                        const std::string& text, const std::vector<std::pair<const char*, ffttype>>& locals = {},
                        short params = 1, const std::vector<std::pair<const char*, const char*>>& classes = {}) {
    std::string message;
    ASSERT_EQ(methodtext::store(app, cls, g, m, name, text, locals, params, classes, message), methodtext::kStored)
        << name << ": " << message;
  }

  clientservice* previous = nullptr;
  dmcservice* previousdmc = nullptr;
  bool made = false;
};

}  // namespace libtest
