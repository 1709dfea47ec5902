#pragma once
// One file of 1,000,000 people for the benchmarks that pair the data
// manager's client layer with SQLite: both files are built by each run in a
// folder of its own under the temporary folder (TMPDIR when set), removed when the run ends, so that two runs
// at once never read or write each other's files.
//
// people: name (text), code (integer, indexed: a permutation of 0..N-1),
// amount (integer, no index), score (integer, no index: the field updates
// write). The native file is one file class declared through the client
// layer (file 5 on a stand-in main stack) over a channel to the data file;
// its records are numbered 1..N in insertion order, as SQLite's rowid id.
// Both sides get the same cache memory: SQLite's page cache, its
// bookkeeping counted in, gets what the engine's block cache holds in all
// (bench/benchlitecache.h).

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchlitecache.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/tqchan.h"
#include "platform/tests/tempdir.h"

#include <sqlite3.h>

namespace benchpeople {

constexpr int32_t kPeople = 1000000;
enum : short { kName = 1, kCode = 2, kAmount = 3, kScore = 4 };
constexpr int32_t kFile = 5;

// The values of person i (0-based; record number i + 1).
inline int32_t codeof(int32_t i) { return static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % kPeople); }
inline int32_t amountof(int32_t i) { return static_cast<int32_t>((static_cast<int64_t>(i) * 48271) % 100000); }
inline std::string nameof(int32_t i) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "person %07d", static_cast<int>(i));
  return buf;
}

// The run's folder, made at its first use and removed with all it holds
// at exit: it is made before either file and so outlives both.
class runfolder {
 public:
  runfolder() {
    path_ = maketempdir("zemra-bench-people-");
  }
  ~runfolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  runfolder(const runfolder&) = delete;
  runfolder& operator=(const runfolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The run's files, without their extension (empty when no folder could be
// made): the record count and the format in the name.
inline std::string basepath() {
  static runfolder folder;
  return folder.path().empty() ? std::string() : folder.path() + "/people-" + std::to_string(kPeople) + "-f1";
}

// Stand-in for the main method stack: the client layer uses a stack only as
// the key of its instance table and the owner of its record locks.
struct fakestack {
  int dummy = 0;
  tqcSstack* ptr() { return reinterpret_cast<tqcSstack*>(this); }
};

inline rdeftype* peopledef() {
  short err = 0;
  auto* d = new rdeftype(err);
  auto field = [&](short n, const char* name, ffttype t, int32_t length) {
    finfotype f;
    f.type = t;
    f.length = length;
    d->setname(n, str255(name, kCsetNative));
    d->setfinfo(n, f);
  };
  field(kName, "name", kCharacter, 20);
  field(kCode, "code", kInteger, 0);
  field(kAmount, "amount", kInteger, 0);
  field(kScore, "score", kInteger, 0);
  d->setind(1, kCode, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

// A new data file open on a channel with one file class declared on a
// stand-in main stack, its transaction current in this thread; every native
// side of these benchmarks starts from one. ok() is false when a step failed
// (an empty path makes nothing).
class nativechannel {
 public:
  nativechannel(const std::string& path, int32_t file, const char* classname, rdeftype* def) : file_(file) {
    std::unique_ptr<rdeftype> format(def);
    if (path.empty() || dmConnect(client_) != 0) return;
    const str255 name(path.c_str(), kCsetPlatform);
    if (dmCreateDbase(client_, name, filevref_struct{}, 0, 0, nullptr) != 0) return;
    if (client_->addchan(chan_, name, filevref_struct{}, 0, 0, 0, nullptr) != 0 || !chan_) return;
    dmcSetmainstack(stack_.ptr());
    if (client_->addtrans(tr_, stack_.ptr(), nullptr) != 0) return;
    saved_ = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = tr_;
    if (client_->setfileno(tr_, loc_, file, str255(classname, kCsetNative), kDmdReadWrite, chan_, 1) != 0) return;
    tqclf* c = client_->findclf(tr_, loc_, file);
    if (!c) return;
    c->setffmt(format.release());
    ok_ = true;
  }
  ~nativechannel() {
    if (!client_) return;
    if (tr_ && tr_->started()) tr_->finish(0, 0, 0);
    client_->closestack(stack_.ptr());
    threadDMvars::current().currtrans = saved_;
    while (client_->transs()) client_->deltrans(client_->transs());
    if (chan_) client_->delchan(nullptr, chan_);
    dmcSetmainstack(nullptr);
    dmDisconnect(client_);
  }
  nativechannel(const nativechannel&) = delete;
  nativechannel& operator=(const nativechannel&) = delete;

  bool ok() const { return ok_; }
  tqtrans* tr() const { return tr_; }
  tqchan* chan() const { return chan_; }
  const locptype& loc() const { return loc_; }
  fldfnxn ref(short xn) const {
    fldfnxn f;
    f.set(loc_, file_, xn);
    return f;
  }

 protected:
  tqclient* client_ = nullptr;
  tqchan* chan_ = nullptr;
  tqtrans* tr_ = nullptr;
  tqtrans* saved_ = nullptr;
  fakestack stack_;
  locptype loc_{};
  int32_t file_ = 0;
  bool ok_ = false;
};

inline std::string nativepath() {
  const std::string base = basepath();
  return base.empty() ? std::string() : base + ".df";
}

// The native side: the people file (file 5) filled, as nativechannel.
class nativepeople : public nativechannel {
 public:
  nativepeople() : nativechannel(nativepath(), kFile, "people", peopledef()) {
    if (ok_) ok_ = fill() == 0 && row() != nullptr;
  }

  crbtype* row() {
    fldfnxn f = ref(kCode);
    return dmcGetcrb(f);
  }

 private:
  int16_t put(short xn, const fldval& v) {
    fldfnxn f = ref(xn);
    return tr_->putfval(f, const_cast<fldval&>(v), 1);
  }
  // Inserts every person in one transaction per 50,000 records.
  int16_t fill() {
    fldfnxn name = ref(kName);
    for (int32_t i = 0; i < kPeople; ++i) {
      if (i % 50000 == 0) {
        if (i && tr_->finish(1, 0, 1)) return 1;
        if (int16_t e = tr_->start(1)) return e;
      }
      dmcClearsval(name);
      const std::string s = nameof(i);
      fldval v;
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
      if (put(kName, v)) return 1;
      v.setlong(codeof(i));
      if (put(kCode, v)) return 1;
      v.setlong(amountof(i));
      if (put(kAmount, v)) return 1;
      v.setlong(0);
      if (put(kScore, v)) return 1;
      if (int16_t e = tr_->updaterec(1, name, 0, 0, 0)) return e;
    }
    return tr_->finish(1, 0, 1);
  }
};

inline nativepeople* native() {
  static std::unique_ptr<nativepeople> f = [] {
    auto p = std::make_unique<nativepeople>();
    return p->ok() ? std::move(p) : std::unique_ptr<nativepeople>();
  }();
  return f.get();
}


// The SQLite side: people(id INTEGER PRIMARY KEY, name, code, amount,
// score) with an index on code, in exclusive locking mode (a single-user
// native file takes no locks of other users) and the engine's cache memory.
class sqlitepeople {
 public:
  sqlitepeople() {
    const std::string base = basepath();
    if (base.empty()) return;
    const std::string path = base + ".db";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return;
    if (!exec("PRAGMA locking_mode=EXCLUSIVE") || !benchlite::setcache(db_)) return;
    if (!fill()) return;
    ok_ = true;
  }
  ~sqlitepeople() {
    if (db_) sqlite3_close(db_);
  }
  sqlitepeople(const sqlitepeople&) = delete;
  sqlitepeople& operator=(const sqlitepeople&) = delete;

  bool ok() const { return ok_; }
  sqlite3* db() const { return db_; }
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool prepare(const char* sql, sqlite3_stmt*& s) {
    return sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK;
  }

 private:
  bool fill() {
    sqlite3_stmt* ins = nullptr;
    bool good = exec("CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, code INTEGER, amount INTEGER, "
                     "score INTEGER)") &&
                exec("CREATE INDEX people_code ON people(code)") && exec("BEGIN") &&
                prepare("INSERT INTO people(id, name, code, amount, score) VALUES(?, ?, ?, ?, 0)", ins);
    for (int32_t i = 0; good && i < kPeople; ++i) {
      const std::string s = nameof(i);
      sqlite3_bind_int(ins, 1, i + 1);
      sqlite3_bind_text(ins, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 3, codeof(i));
      sqlite3_bind_int(ins, 4, amountof(i));
      good = sqlite3_step(ins) == SQLITE_DONE;
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    return good && exec("COMMIT");
  }
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

inline sqlitepeople* sqlite() {
  static std::unique_ptr<sqlitepeople> f = [] {
    auto p = std::make_unique<sqlitepeople>();
    return p->ok() ? std::move(p) : std::unique_ptr<sqlitepeople>();
  }();
  return f.get();
}


}  // namespace benchpeople
