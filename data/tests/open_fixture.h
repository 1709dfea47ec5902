#pragma once
// What the open, logon and unique-lock tests share: opening data files
// through the data manager, scripted answers of the user, and processes
// that wait for each other through pipes.

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/iface/appsvc.h"
#include "data/tests/store_fixture.h"
#include "data/tqchan.h"
#include "data/unqlocks.h"

namespace opentest {

using namespace storetest;

// The user's answers to the questions of the open and of the unique locks.
struct answers {
  static inline int convertAsked = 0;  // the message of the last conversion question (0: none)
  static inline bool convertYes = false;
  static inline int waits = 0;          // lock waits since reset
  static inline int cancelAfter = -1;   // the wait after this many is cancelled (-1: never)
  static inline int giveupAsked = 0;    // questions whether to stop waiting
  static inline bool giveupYes = true;

  static void reset() {
    convertAsked = 0;
    convertYes = false;
    waits = 0;
    cancelAfter = -1;
    giveupAsked = 0;
    giveupYes = true;
  }
  static bool canconvert(short message) {
    convertAsked = message;
    return convertYes;
  }
  // A wait of a few milliseconds; cancelled from the given count on.
  static bool waitsem() {
    ++waits;
    ::usleep(3000);
    return cancelAfter < 0 || waits <= cancelAfter;
  }
  static bool giveup(int32_t message) {
    if (message == 1283) ++giveupAsked;
    return giveupYes;
  }
  // The user who answers the yes/no questions put while waiting: giveup,
  // unless a test answers otherwise.
  struct user final : appservice {
    bool noyes(int32_t message, uchar) override { return answer(message); }
  };
  static inline user theuser;
  static inline bool (*answer)(int32_t message) = &giveup;
  static inline appservice* previousshell = nullptr;
  static void install() {
    reset();
    answer = &giveup;
    qfile::setcanconvertproc(&canconvert);
    qfile::setwaitsemproc(&waitsem);
    previousshell = setappservice(&theuser);
  }
  static void uninstall() {
    qfile::setcanconvertproc(nullptr);
    qfile::setwaitsemproc(nullptr);
    setappservice(previousshell);
  }
};

// A one-way signal between two processes: a pipe that carries one byte (or
// a 32-bit number) at a time.
struct pipesig {
  int fd[2] = {-1, -1};
  pipesig() {
    if (::pipe(fd) != 0) fd[0] = fd[1] = -1;
  }
  ~pipesig() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  pipesig(const pipesig&) = delete;
  pipesig& operator=(const pipesig&) = delete;
  void send(int32_t v = 1) const { (void)!::write(fd[1], &v, sizeof v); }
  // The next number sent (-1 when the other side has gone).
  int32_t wait() const {
    int32_t v = -1;
    return ::read(fd[0], &v, sizeof v) == sizeof v ? v : -1;
  }
};

// A process of its own on a data file: its own data manager and client.
struct proc {
  short err = 0;
  std::unique_ptr<tqdmanager> man;
  tqclient* client = nullptr;
  proc() {
    man = std::make_unique<tqdmanager>(err);
    if (!err) err = man->addclient(client);
    gman = man.get();  // the process's one data manager
  }
  short open(const std::string& name, filevref_struct folder, tqdbase*& db, uchar multi, uchar readonly = 0,
             uchar library = 0) {
    return man->adddbase(client, db, nm(name), folder, multi, readonly, library, nullptr);
  }
  std::unique_ptr<tqtrans> trans() { return std::make_unique<tqtrans>(man.get(), client, nullptr, nullptr); }
};

class openfx : public storefx {
 protected:
  void SetUp() override {
    storefx::SetUp();
    gman = man.get();
    answers::install();
    gMinTicsBetweenLocks = 0;
  }
  void TearDown() override {
    answers::uninstall();
    gman = nullptr;
    storefx::TearDown();
  }

  short opendb(const std::string& name, tqdbase*& db, uchar multi = 0, uchar readonly = 0, uchar library = 0) {
    return man->adddbase(client, db, nm(name), folder, multi, readonly, library, nullptr);
  }
  // A data file that has been opened once (its directories, unique-lock
  // table and sort order made) and closed again.
  void makefile(const std::string& name, uchar library = 0) {
    ASSERT_EQ(create(name, library), 0);
    tqdbase* db = nullptr;
    ASSERT_EQ(opendb(name, db, 0, 0, library), 0);
    man->deldbase(db, 0);
  }
  bool exists(const std::string& name) const { return fs::exists(path(name)); }
  // A file pointer stored in a file at a position (the form of new files).
  filptr ptrat(const std::string& name, int32_t at) const {
    std::vector<uchar> all = file(name);
    filptr p;
    if (all.size() >= static_cast<std::size_t>(at) + 4) ctofptrC(1, all.data() + at, p);
    return p;
  }
};

}  // namespace opentest
