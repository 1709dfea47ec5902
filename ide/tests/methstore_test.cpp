// Storing methods as the method editor does: a class written into its
// library's file survives the program being killed at any moment, the
// library opening afterwards with the method whole (as it was, or as last
// stored); and the method and its local variables through a save and a
// reopening of the library.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/method/instfmt.h"
#include "ide/methstore.h"
#include "ide/tests/methfixture.h"
#include "library/appstore.h"

namespace methtest {
namespace {

using libtest::nm;

class MethStore : public methfx {
 protected:
  // The stored lines of method m of group 0.
  static std::vector<uchar> bytesof(const fmtref& cls, short m) {
    seqnrec1 rec;
    instfmt(cls).getseqnrec1(0, m, rec);
    return rec.bytes() ? std::vector<uchar>(rec.bytes(), rec.bytes() + rec.getsize()) : std::vector<uchar>();
  }
  // Method text built against a class, as the editor builds its lines.
  static std::vector<uchar> built(const fmtref& cls, const std::string& text) {
    fmtref temp;
    str255 message;
    EXPECT_EQ(instfmt::buildscript(cls.app, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                   static_cast<int32_t>(text.size()), temp, message, &cls, nullptr, nullptr, 0, 0),
              0)
        << message.view();
    std::vector<uchar> out = bytesof(temp, 0);
    instfmt::release(temp);
    return out;
  }
};

// A process storing a method over and over, killed after 3, 10 and 17 ms
// and once it has stored five times, leaves a library that opens with the
// method whole every time.
TEST_F(MethStore, AKillAtAnyMomentLeavesTheLibraryReadable) {
  std::vector<uchar> first, second;
  int32_t cls = 0;
  {
    short err = 0;
    auto lib = make("kill.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(classdir(lib.get()).insert(nm("Stored"), kFmtCode, cls), 0);
    addvar(lib.get(), cls, 121, "cv_n", kInteger);
    const fmtref ref{lib.get(), cls};
    first = built(ref, "set cv_n to 1\rset cv_n to cv_n+1\rreturn cv_n");
    std::string longer;
    for (int i = 0; i < 60; ++i) longer += "set cv_n to cv_n+" + std::to_string(i) + "\r";
    second = built(ref, longer + "return cv_n");
    storetext(lib.get(), cls, 0, 0, "$kept", "set cv_n to 1\nset cv_n to cv_n+1\nreturn cv_n");
    ASSERT_EQ(lib->save(cls, nullptr), 0);
    ASSERT_EQ(bytesof(ref, 0), first);
    lib->close();
  }
  size_t stores = 0;
  // After 3, 10 and 17 ms, then (0) once the child has told five stores,
  // so that one kill surely comes while it stores over and over.
  for (int after : {3, 10, 17, 0}) {
    SCOPED_TRACE(after);
    // The child tells each store it finished down a pipe.
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = spawn([&] {
      ::close(told[0]);
      tqappfileStd lib;
      if (openlib(lib, "kill.lbs") != 0) return false;
      const fmtref ref{&lib, cls};
      for (uint32_t round = 0;; ++round) {
        const std::vector<uchar>& lines = round % 2 ? first : second;
        seqnrec1 rec;
        rec = qnil;
        rec.setlines(lines.data(), static_cast<int32_t>(lines.size()));
        rec.buildsqptr();
        if (methstore::putmethod(ref, 0, 0, rec) != 0 || methstore::writeclass(ref) != 0) return false;
        const char done = 1;
        if (::write(told[1], &done, 1) != 1) return false;
      }
    });
    ::close(told[1]);
    if (after > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(after));
    } else {
      char told5[5];
      size_t got = 0;
      for (ssize_t n; got < sizeof told5 && (n = ::read(told[0], told5 + got, sizeof told5 - got)) > 0;)
        got += static_cast<size_t>(n);
      stores += got;
      EXPECT_EQ(got, sizeof told5);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Killed, not ended by a failure of its own.
    EXPECT_TRUE(WIFSIGNALED(status));
    char buffer[4096];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;) stores += static_cast<size_t>(n);
    ::close(told[0]);
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "kill.lbs"), 0);
    const std::vector<uchar> now = bytesof(fmtref{&lib, cls}, 0);
    EXPECT_TRUE(now == first || now == second) << now.size();
    str255 name;
    instfmt(fmtref{&lib, cls}).getseqnname(0, 0, name);
    EXPECT_EQ(std::string(name.view()), "$kept");
    lib.close();
  }
  // The kills came while the child was storing.
  EXPECT_GT(stores, 0u);
}

// What the editor stores is what the library gives back once reopened:
// the lines, the method's local variables by name, the class variables.
TEST_F(MethStore, AStoredMethodComesBackWithItsVariables) {
  const int32_t cls = add("Kept", kFmtCode);
  storetext(host.get(), cls, 0, 0, "$start", "return 0");
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->showtab(3);  // local variables of a code class
  ASSERT_EQ(e->currentscope(), 127);
  ASSERT_EQ(e->addvariable("lv_count"), 0);
  ASSERT_EQ(e->settype(1, "Integer"), 0);
  e->showtab(2);
  ASSERT_EQ(e->addvariable("cv_total"), 0);
  ASSERT_EQ(e->settype(1, "Number"), 0);
  e->setcf1(1);
  ASSERT_EQ(e->storeline("set lv_count to 5"), 0);
  ASSERT_EQ(e->storeline("set cv_total to lv_count*2"), 0);
  ASSERT_EQ(e->storeline("return cv_total"), 0);
  ASSERT_EQ(e->dosave(1), 0);
  closeLibraryEditors(nullptr);
  host->close();
  host.reset();
  host = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*host, "host.lbs"), 0);
  host->setcuruser(0);
  EXPECT_EQ(runmethod(cls, 0), "10");
  e = open(cls);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set lv_count to 5", "set cv_total to lv_count*2", "return cv_total"}));
  e->showtab(3);
  ASSERT_EQ(e->variablecount(), 1);
  EXPECT_EQ(e->variablecell(1, tqfVarsGrid::kColName), "lv_count");
  EXPECT_EQ(e->variablecell(1, tqfVarsGrid::kColType), "Integer");
}

}  // namespace
}  // namespace methtest
