#pragma once
// The data manager client's test fixture: a real data file in a folder of its
// own with the file classes people, towns and badges declared on a stand-in
// main stack, in a transaction of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/slotreorg.h"
#include "data/tqchan.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "data/vartables.h"
#include "engine/tqcseqn.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace clienttest {

// people (file 5): name (indexed), code (indexed), memo (not indexed).
// towns (file 6): town (indexed), size.
enum : short { kName = 1, kCode = 2, kMemo = 3 };
enum : short { kTown = 1, kSize = 2 };
constexpr int32_t kPeople = 5;
constexpr int32_t kTowns = 6;

inline finfotype ftype(ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  return f;
}

inline rdeftype* peopledef() {
  short err = 0;
  auto* d = new rdeftype(err);
  d->setname(kName, str255("name", kCsetNative));
  finfotype name = ftype(kCharacter, 30);
  d->setfinfo(kName, name);
  d->setname(kCode, str255("code", kCsetNative));
  finfotype code = ftype(kInteger);
  d->setfinfo(kCode, code);
  d->setname(kMemo, str255("memo", kCsetNative));
  finfotype memo = ftype(kCharacter, 100);
  d->setfinfo(kMemo, memo);
  d->setind(1, kName, 0, 0, 0, 0, 0);
  d->setind(2, kCode, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

inline rdeftype* townsdef() {
  short err = 0;
  auto* d = new rdeftype(err);
  d->setname(kTown, str255("town", kCsetNative));
  finfotype town = ftype(kCharacter, 30);
  d->setfinfo(kTown, town);
  d->setname(kSize, str255("size", kCsetNative));
  finfotype size = ftype(kInteger);
  d->setfinfo(kSize, size);
  d->setind(1, kTown, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

// badges (file 7): badge (indexed), code (a unique index).
enum : short { kBadge = 1, kBadgeCode = 2 };
constexpr int32_t kBadges = 7;

inline rdeftype* badgesdef() {
  short err = 0;
  auto* d = new rdeftype(err);
  d->setname(kBadge, str255("badge", kCsetNative));
  finfotype badge = ftype(kCharacter, 30);
  d->setfinfo(kBadge, badge);
  d->setname(kBadgeCode, str255("code", kCsetNative));
  finfotype code = ftype(kInteger);
  d->setfinfo(kBadgeCode, code);
  d->setind(1, kBadge, 0, 0, 0, 0, 0);
  d->setind(2, kBadgeCode, 0, 0, 1, 0, 0);
  d->buildnameind();
  return d;
}

// Stand-ins for method stacks: the client layer uses a stack only as the
// key of its instance table and the owner of its record locks.
struct fakestack {
  int dummy = 0;
  tqcSstack* ptr() { return reinterpret_cast<tqcSstack*>(this); }
};

inline int gWaits = 0;

class clientfile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("dmcli");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/client.df";
    ASSERT_EQ(dmConnect(client), 0);
    const str255 name(path.c_str(), kCsetPlatform);
    ASSERT_EQ(dmCreateDbase(client, name, filevref_struct{}, 0, 0, nullptr), 0);
    ASSERT_EQ(client->addchan(chan, name, filevref_struct{}, 0, 0, 0, nullptr), 0);
    ASSERT_NE(chan, nullptr);
    dmcSetmainstack(mainstack.ptr());
    ASSERT_EQ(client->addtrans(tr, mainstack.ptr(), nullptr), 0);
    saved = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = tr;
    declare(kPeople, "people", peopledef());
    declare(kTowns, "towns", townsdef());
    gWaits = 0;
  }
  void TearDown() override {
    qfile::setwaitsemproc(nullptr);
    dmcSetlockwait(180);
    client->closestack(mainstack.ptr());
    client->closestack(other.ptr());
    threadDMvars::current().currtrans = saved;
    while (client->transs()) client->deltrans(client->transs());
    client->delchan(nullptr, chan);
    dmcSetmainstack(nullptr);
    dmDisconnect(client);
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  // Declares a file class on the main stack with a definition of its own.
  void declare(int32_t fn, const char* name, rdeftype* def) {
    ASSERT_EQ(client->setfileno(tr, loc, fn, str255(name, kCsetNative), kDmdReadWrite, chan, 1), 0);
    tqclf* c = client->findclf(tr, loc, fn);
    ASSERT_NE(c, nullptr);
    c->setffmt(def);
  }

  fldfnxn ref(int32_t fn, int16_t xn) {
    fldfnxn f;
    f.set(loc, fn, xn);
    return f;
  }
  void puttext(int32_t fn, int16_t xn, const std::string& s) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    fldfnxn f = ref(fn, xn);
    ASSERT_EQ(tr->putfval(f, v, 1), 0);
  }
  void putlong(int32_t fn, int16_t xn, int32_t n) {
    fldval v;
    v.setlong(n);
    fldfnxn f = ref(fn, xn);
    ASSERT_EQ(tr->putfval(f, v, 1), 0);
  }
  std::string text(int32_t fn, int16_t xn, tqtrans* t = nullptr) {
    fldval v;
    fldfnxn f = ref(fn, xn);
    (t ? t : tr)->getfval(f, kCharacter, 0, v);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  int32_t number(int32_t fn, int16_t xn) {
    fldval v;
    fldfnxn f = ref(fn, xn);
    tr->getfval(f, kInteger, 0, v);
    return v.getlong();
  }
  // Inserts people "p10", "p20", ... with code = 10 * k, committed.
  void addpeople(int count) {
    ASSERT_EQ(tr->start(1), 0);
    for (int k = 1; k <= count; ++k) {
      fldfnxn f = ref(kPeople, kName);
      dmcClearsval(f);
      puttext(kPeople, kName, "p" + std::to_string(k * 10));
      putlong(kPeople, kCode, k * 10);
      puttext(kPeople, kMemo, "memo " + std::to_string(k));
      ASSERT_EQ(tr->updaterec(1, f, 0, 0, 0), 0);
    }
    ASSERT_EQ(tr->finish(1, 0, 1), 0);
  }
  // The names in the order of the name index, from a find at or after a
  // value, walking forwards or backwards.
  std::vector<std::string> walk(const std::string& from, bool forward) {
    std::vector<std::string> out;
    fldfnxn f = ref(kPeople, kName);
    fldval v;
    v.setchar(str255(from.c_str(), kCsetNative), 0);
    int16_t r = tr->singlefind(f, 0, &v, 0);
    while ((r == 0 || r == 21) && out.size() < 100) {
      out.push_back(text(kPeople, kName));
      r = tr->singlenext(f, 0, forward ? 0 : 1, 0, nullptr);
    }
    EXPECT_EQ(r, 22);
    return out;
  }

  std::string folder;
  tqclient* client = nullptr;
  tqchan* chan = nullptr;
  tqtrans* tr = nullptr;
  tqtrans* saved = nullptr;
  fakestack mainstack, other;
  locptype loc{};
};

}  // namespace clienttest
