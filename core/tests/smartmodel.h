#pragma once
// Smart lists for tests: lists of id and text cells, and the model that
// keeps every underlying line with its status, contents, first contents and
// errors, to compare a smart list's answers with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/search.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"
#include "platform/errors.h"

namespace smartmodel {

constexpr short kIdCol = 1;    // integer
constexpr short kTextCol = 2;  // character, at most 20

inline lsttype* makelist(listtype kind) {
  short err = 0;
  auto* l = new lsttype(kind, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  finfotype a;
  a.type = kInteger;
  a.subtype = 0;
  a.length = 0;
  finfotype b;
  b.type = kCharacter;
  b.subtype = 0;
  b.length = 20;
  EXPECT_EQ(l->addcol(0, a, nullptr), kIdCol);
  EXPECT_EQ(l->addcol(0, b, nullptr), kTextCol);
  return l;
}

inline std::string textof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  v.getchar(p, n, lock, cs, 0);
  return p && n > 0 ? std::string(reinterpret_cast<char*>(p), static_cast<size_t>(n)) : std::string();
}

inline void putid(lsttype* l, int32_t line, int32_t id) {
  fldval v;
  v.setlong(id);
  l->putcval(line, kIdCol, v);
}

inline void puttext(lsttype* l, int32_t line, const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  l->putcval(line, kTextCol, v);
}

inline int32_t getid(lsttype* l, int32_t line) {
  fldval v;
  l->getcval(line, kIdCol, kInteger, 0, v);
  return v.getlong();
}

inline std::string gettext(lsttype* l, int32_t line) {
  fldval v;
  l->getcval(line, kTextCol, kCharacter, 0, v);
  return textof(v);
}

struct cells {
  int32_t id = 0;
  std::string text;
  bool operator==(const cells& o) const { return id == o.id && text == o.text; }
};

// ---------------------------------------------------------------------------
// The model: every underlying line with its status byte, its contents, the
// contents it had before its first change and its error codes and texts.

struct mline {
  cells cur;
  uchar flags = 0;
  cells old;  // meaningful while flags has kSmOldContents
  int32_t err = 0;
  std::string errtext;
  int32_t nerr = 0;
  std::string nerrtext;
};

struct model {
  std::vector<mline> u;  // u[k - 1] is underlying line k
  short filters = 0;

  std::vector<int32_t> view() const {
    std::vector<int32_t> v;
    for (size_t k = 0; k < u.size(); ++k)
      if (!(u[k].flags & kSmNotPresent)) v.push_back(static_cast<int32_t>(k + 1));
    return v;
  }
  mline& line(int32_t k) { return u[static_cast<size_t>(k - 1)]; }
  static short status(uchar f) {
    if (f & kSmDeleted) return kSmRowDeleted;
    if (f & kSmInserted) return kSmRowInserted;
    if (f & kSmOldContents) return kSmRowUpdated;
    return kSmRowUnchanged;
  }
  void saveold(mline& m) {
    if (m.flags & kSmOldContents) return;
    m.flags |= kSmOldContents;
    m.old = m.cur;
  }
  void hide(mline& m, short level) {
    m.flags = static_cast<uchar>((m.flags & 0xE0) | kSmNotPresent | (level & kSmLevelMask));
  }
  void show(mline& m) { m.flags &= static_cast<uchar>(~(kSmNotPresent | kSmLevelMask)); }
};

// Checks every observable part of a smart list against the model.
inline void check(lsttype* l, model& m, const char* where) {
  SCOPED_TRACE(where);
  smlsttype* s = l->getsmart();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(l->getltyp(), listSmart);
  lsttype* u = s->getunderlying();
  const int32_t ucount = static_cast<int32_t>(m.u.size());
  ASSERT_EQ(u->linecnt(), ucount);
  ASSERT_EQ(s->gethistory()->linecnt(), ucount);
  ASSERT_EQ(s->filtercount(), m.filters);

  const std::vector<int32_t> view = m.view();
  ASSERT_EQ(l->linecnt(), static_cast<int32_t>(view.size()));
  EXPECT_LE(l->curline(), l->linecnt() + 1);
  for (int32_t n = 1; n <= l->linecnt(); ++n) {
    const int32_t k = view[static_cast<size_t>(n - 1)];
    ASSERT_EQ(s->smartlineno(n), k) << "smart line " << n;
    ASSERT_EQ(s->normallineno(k, 0), n);
    const cells& c = m.line(k).cur;
    ASSERT_EQ(getid(l, n), c.id) << "smart line " << n;
    ASSERT_EQ(gettext(l, n), c.text) << "smart line " << n;
  }
  for (int32_t k = 1; k <= ucount; ++k) {
    const mline& ml = m.line(k);
    ASSERT_EQ(s->getlinestatus(k), ml.flags) << "line " << k;
    ASSERT_EQ(s->getstatus(0, k), model::status(ml.flags)) << "line " << k;
    ASSERT_EQ(s->ispresent(k), !(ml.flags & kSmNotPresent));
    // Lines the list does not show are read from the underlying list (the
    // shown ones were read through the list above).
    if (ml.flags & kSmNotPresent) {
      ASSERT_EQ(getid(u, k), ml.cur.id) << "line " << k;
      ASSERT_EQ(gettext(u, k), ml.cur.text) << "line " << k;
    }

    const cells& old = (ml.flags & kSmOldContents) ? ml.old : ml.cur;
    fldval v;
    s->gethistoryvalue(1, 0, k, kIdCol, v);
    ASSERT_EQ(v.getlong(), old.id) << "old id of line " << k;
    s->gethistoryvalue(1, 0, k, kTextCol, v);
    ASSERT_EQ(textof(v), old.text) << "old text of line " << k;
    s->gethistoryvalue(0, 0, k, kIdCol, v);
    ASSERT_EQ(v.getlong(), ml.cur.id) << "current id of line " << k;

    ASSERT_EQ(s->geterrorcode(0, k), ml.err);
    ASSERT_EQ(s->getnativeerrorcode(0, k), ml.nerr);
    s->geterrortext(0, k, v);
    ASSERT_EQ(textof(v), ml.errtext);
    s->getnativeerrortext(0, k, v);
    ASSERT_EQ(textof(v), ml.nerrtext);
  }
}

// A smart list over lines with the given ids and texts.
inline lsttype* makesmart(listtype kind, model& m, int lines) {
  lsttype* l = makelist(kind);
  for (int i = 1; i <= lines; ++i) {
    int32_t n = 0;
    EXPECT_EQ(l->insline(n), 0);
    putid(l, n, i * 10);
    puttext(l, n, "line " + std::to_string(i));
    mline ml;
    ml.cur = {i * 10, "line " + std::to_string(i)};
    m.u.push_back(ml);
  }
  l->setsmart(1);
  return l;
}

// The stored form of a list, and a list read back from it.
inline std::vector<uchar> stored(lsttype* l) {
  std::vector<uchar> bytes(static_cast<size_t>(l->getdisklen(0)));
  if (!bytes.empty()) l->todisk(bytes.data(), 0);
  return bytes;
}

}  // namespace smartmodel
