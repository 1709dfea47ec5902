#pragma once
// Two libraries' classes compared value by value as they are stored: each
// class of one found by name in the other, the columns of its class record
// compared, and its class row opened into its columns, lists, rows and
// nested rows (a window's or report's header row among them) down to the
// bytes of each value. Each difference is told by
// where it lies ("wContact: row 4 line 2 column 5 column 11"); a rule
// skips the places that may differ, and the differences it skips are kept
// apart so the test can say what it left out.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/convrecords.h"
#include "library/tests/libfixture.h"

namespace classcompare {

// Where a value lies, from the class down: the class's name, then the
// steps ("record 11", "row 4", "line 2", "column 5").
struct place {
  std::string cls;
  std::vector<std::pair<std::string, int32_t>> steps;
  // The two values of a plain value that differs (null elsewhere).
  fldval* ours = nullptr;
  fldval* theirs = nullptr;
  std::string text() const {
    std::string t = cls + ":";
    for (const auto& [what, n] : steps) t += " " + what + " " + std::to_string(n);
    return t;
  }
  // The n-th step from the end is what, number (any number when -1).
  bool at(size_t fromend, const char* what, int32_t number = -1) const {
    if (fromend >= steps.size()) return false;
    const auto& s = steps[steps.size() - 1 - fromend];
    return s.first == what && (number < 0 || s.second == number);
  }
};

struct outcome {
  std::vector<std::string> differ;   // the differences no rule allows
  std::vector<std::string> skipped;  // those a rule allowed, and why
};

// The stored bytes of a value: a number's as its text, a calculation's
// kind and tokens, every other value's stored form.
inline std::vector<uchar> bytes(fldval& v) {
  if (v.isnull()) return {};
  if (v.gettype() == kInteger || v.gettype() == kNumber || v.gettype() == kBoolean) {
    const std::string t = std::to_string(v.getlong());
    return {t.begin(), t.end()};
  }
  if (v.gettype() == fftCalculation) {
    short kind = 0;
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getcalc(kind, p, n, lock);
    std::vector<uchar> out{static_cast<uchar>(kind >> 8), static_cast<uchar>(kind)};
    if (p != nullptr && n > 0) out.insert(out.end(), p, p + n);
    return out;
  }
  return libtest::binval(v);
}

// A rule: the reason a place may differ, or null when it may not.
using rule = std::function<const char*(const place&)>;

class comparer {
 public:
  explicit comparer(rule allowed) : mAllowed(std::move(allowed)) {}

  // Every class of ours (those named only, when names are given) against
  // theirs of the same name, and the classes of theirs that ours lacks.
  outcome classes(tqappfileStd& ours, tqappfileStd& theirs, const std::vector<std::string>& only = {}) {
    mOut = {};
    const auto wanted = [&](const std::string& name) {
      return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    };
    std::vector<std::string> names;
    ours.crbClear();
    while (ours.crbNext(1, 0) == 0)
      if (ours.crbGetid() != tqappfileStd::kHeaderClass && wanted(columntext(ours, kName)))
        names.push_back(columntext(ours, kName));
    for (const std::string& name : names) one(ours, theirs, name);
    for (const std::string& name : only)
      if (std::find(names.begin(), names.end(), name) == names.end()) mOut.differ.push_back(name + ": not ours");
    theirs.crbClear();
    std::vector<std::string> theirnames;
    while (theirs.crbNext(1, 0) == 0)
      if (theirs.crbGetid() != tqappfileStd::kHeaderClass && wanted(columntext(theirs, kName)))
        theirnames.push_back(columntext(theirs, kName));
    for (const std::string& name : theirnames)
      if (std::find(names.begin(), names.end(), name) == names.end()) mOut.differ.push_back(name + ": only theirs");
    return mOut;
  }

 private:
  static constexpr short kName = 2, kClassRow = 11;

  static std::string columntext(tqappfileStd& lib, short column) {
    fldval v;
    lib.crbGetfval(column, v, 0);
    return libtest::textval(v);
  }
  // Bytes as hex (the first 24).
  static std::string shown(const std::vector<uchar>& v) {
    static const char* const kHex = "0123456789abcdef";
    std::string t;
    for (size_t i = 0; i < v.size() && i < 24; i++) t += {kHex[v[i] >> 4], kHex[v[i] & 15]};
    return v.size() > 24 ? t + "..." : t;
  }

  void differ(const place& p, const std::string& what) {
    if (const char* why = mAllowed(p))
      mOut.skipped.push_back(p.text() + " " + what + " (" + why + ")");
    else
      mOut.differ.push_back(p.text() + " " + what);
  }

  // Class name in both: the class records' columns, the class row opened.
  void one(tqappfileStd& ours, tqappfileStd& theirs, const std::string& name) {
    place p{name, {}, nullptr, nullptr};
    if (ours.crbFindname(str255(name.c_str(), kCsetNative)) != 21) {
      mOut.differ.push_back(name + ": not found again");
      return;
    }
    std::vector<std::vector<uchar>> mine;
    for (short c = 1; c <= tqappfileStd::kColumns; c++) {
      fldval v;
      ours.crbGetfval(c, v, 0);
      mine.push_back(bytes(v));
    }
    if (theirs.crbFindname(str255(name.c_str(), kCsetNative)) != 21) {
      mOut.differ.push_back(name + ": only ours");
      return;
    }
    for (short c = 1; c <= tqappfileStd::kColumns; c++) {
      fldval v;
      theirs.crbGetfval(c, v, 0);
      p.steps = {{"record", c}};
      if (c != kClassRow && bytes(v) != mine[static_cast<size_t>(c - 1)]) differ(p, "differs");
    }
    // The class rows, value by value.
    crbtype* a = nullptr;
    crbtype* b = nullptr;
    fldval va, vb;
    ours.crbFindname(str255(name.c_str(), kCsetNative));
    ours.crbGetfval(kClassRow, va, 0);
    theirs.crbGetfval(kClassRow, vb, 0);
    const std::vector<uchar> ra = libtest::binval(va), rb = libtest::binval(vb);
    p.steps = {{"record", kClassRow}};
    if (appfmt::fmtcrb(ra.data(), static_cast<int32_t>(ra.size()), a) != 0 ||
        appfmt::fmtcrb(rb.data(), static_cast<int32_t>(rb.size()), b) != 0) {
      differ(p, "does not open");
    } else {
      mHeaded = a->getlong(kFmtColType) == kFmtWindow || a->getlong(kFmtColType) == kFmtReport;
      rows(*a, *b, p, "row");
    }
    delete a;
    delete b;
  }

  void rows(crbtype& a, crbtype& b, place p, const char* step) {
    if (a.fcnt() != b.fcnt()) differ(p, "has " + std::to_string(a.fcnt()) + " columns, theirs " + std::to_string(b.fcnt()));
    for (short c = 1; c <= std::min(a.fcnt(), b.fcnt()); c++) {
      fldval* x = nullptr;
      fldval* y = nullptr;
      a.getfvalp(c, x, 0);
      b.getfvalp(c, y, 0);
      place q = p;
      q.steps.emplace_back(step, c);
      if (x && y) value(*x, *y, q);
    }
  }

  void lists(lsttype& a, lsttype& b, const place& p) {
    if (a.linecnt() != b.linecnt() || a.colcnt() != b.colcnt()) {
      differ(p, "has " + std::to_string(a.linecnt()) + " lines of " + std::to_string(a.colcnt()) + " columns, theirs " +
                    std::to_string(b.linecnt()) + " of " + std::to_string(b.colcnt()));
      return;
    }
    for (int32_t l = 1; l <= a.linecnt(); l++)
      for (short c = 1; c <= a.colcnt(); c++) {
        fldval* x = nullptr;
        fldval* y = nullptr;
        a.getcvalp(l, c, x, 0);
        b.getcvalp(l, c, y, 0);
        place q = p;
        q.steps.emplace_back("line", l);
        q.steps.emplace_back("column", c);
        if (x && y) value(*x, *y, q);
      }
  }

  // A field's or a background object's definition: column 5 of a line of
  // the class row's fields (4) or background objects (8).
  static bool isobject(const place& p) {
    return p.at(0, "column", kFldColDefinition) && p.at(1, "line") &&
           (p.at(2, "row", kFmtColFields) || p.at(2, "row", kFmtColBackground));
  }

  // The header row of a window or report class: column 3 of its class row.
  bool isheader(const place& p) const { return mHeaded && p.steps.size() == 2 && p.at(0, "row", kFmtColHeader); }

  void value(fldval& x, fldval& y, const place& p) {
    if (x.isnull() != y.isnull() || x.gettype() != y.gettype()) {
      differ(p, "is of type " + std::to_string(x.gettype()) + (x.isnull() ? " (null)" : "") + ", theirs " +
                    std::to_string(y.gettype()) + (y.isnull() ? " (null)" : ""));
      return;
    }
    if (x.isnull()) return;
    if (x.gettype() == kList || x.gettype() == kRow) {
      lsttype* a = x.getlist(0, 1, 0);
      lsttype* b = y.getlist(0, 1, 0);
      if (a && b) return lists(*a, *b, p);
    } else if (x.gettype() == fftRowBuffer && isobject(p)) {
      // Copies the comparison owns, opened by the object record's columns.
      std::unique_ptr<crbtype> a(x.getcrbptr(1, convrec::objectdef(), 0, 0));
      std::unique_ptr<crbtype> b(y.getcrbptr(1, convrec::objectdef(), 0, 0));
      if (a && b) return rows(*a, *b, p, "column");
    } else if (x.gettype() == fftRowBuffer && isheader(p)) {
      std::unique_ptr<crbtype> a(x.getcrbptr(1, convrec::headdef(), 0, 0));
      std::unique_ptr<crbtype> b(y.getcrbptr(1, convrec::headdef(), 0, 0));
      if (a && b) return rows(*a, *b, p, "column");
    }
    const std::vector<uchar> a = bytes(x), b = bytes(y);
    if (a == b) return;
    place q = p;
    q.ours = &x;
    q.theirs = &y;
    differ(q, "differs: " + shown(a) + ", theirs " + shown(b));
  }

  rule mAllowed;
  outcome mOut;
  bool mHeaded = false;  // the class compared has a window's or report's header
};

}  // namespace classcompare
