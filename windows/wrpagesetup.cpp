// The page setup of a report class through its class item: the stored row
// is handed to the print engine's setup over a row, so that the items read
// and change that row alone, and written back into the header.

#include "windows/wrpagesetup.h"
#include "engine/notation/attops.h"
#include "windows/wrprops.h"

#include <cstdint>
#include <memory>

#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "engine/notation/pagesvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/tqfld.h"
#include "library/appfmt.h"
#include "library/fmtref.h"
#include "library/wrhead.h"

namespace {


constexpr short kAttWholeSetup = 134;
constexpr short kAttOrientation = 165;
constexpr short kAttOutputFile = 1120;
constexpr short kHeadPageSetup = 14;
// Items whose changes reach further: the scale also sets the second
// scale; the output kind holds 1 to 3.
constexpr int32_t kItemScale = 16, kItemScale2 = 32, kItemOutput = 128;
constexpr int32_t kFirstOutput = 1, kLastOutput = 3;

bool issetupattrib(short a) {
  return a == kAttWholeSetup || (a >= kAttOrientation && a <= 179) || a == 1119 || a == kAttOutputFile || a == 1152;
}

// The class's setup as the print engine answers it, with the class's own
// rules for the scale and the output kind.
class classsetup final : public pagesetupservice {
 public:
  explicit classsetup(pagesetupservice* inner) : mInner(inner) {}
  bool readrow(fldval& result) override { return mInner->readrow(result); }
  bool assignrow(fldval& row) override { return mInner->assignrow(row); }
  bool getitem(int32_t code, int32_t& value) override { return mInner->getitem(code, value); }
  bool setitem(int32_t code, int32_t value) override {
    if (code == kItemOutput && (value < kFirstOutput || value > kLastOutput)) value = kFirstOutput;
    if (!mInner->setitem(code, value)) return false;
    if (code == kItemScale) mInner->setitem(kItemScale2, value);
    return true;
  }
  bool gettext(int32_t code, strxxx& text) override { return mInner->gettext(code, text); }
  bool settext(int32_t code, const strxxx& text) override { return mInner->settext(code, text); }
  bool tocmorinch(int32_t length, double& out) override { return mInner->tocmorinch(length, out); }
  bool fromcmorinch(double in, int32_t& length) override { return mInner->fromcmorinch(in, length); }

 private:
  std::unique_ptr<pagesetupservice> mInner;
};

void storesetup(appfmt& fmt, crbtype* head, fldval& value) {
  head->putfval(kHeadPageSetup, value);
  wrhead::headchanged(fmt, head, kHeadPageSetup);
}

// The whole setup: read as stored; an empty value clears it, a row or list
// is stored as given (not from the inspector, which sets the items).
bool wholesetup(appfmt& fmt, crbtype* head, short b, valpasstype& vp, fldval& result) {
  switch (b) {
    case kOpGet: head->getfval(kHeadPageSetup, 127, 255, result); return true;
    case kOpCanAssign: result.setlong(1); return true;
    case kOpAssign: {
      fldval v;
      if (vp.item == nullptr || !vp.item->getparmval(1, vp, v)) return false;
      if (v.isnull() || v.isempty()) {
        fldval none;
        none.setnull(kCharacter, 0);
        storesetup(fmt, head, none);
      } else if (v.gettype() == kList) {
        if (!vp.frominspector) storesetup(fmt, head, v);
      } else {
        // Neither a setup nor nothing: refused, the stored setup kept.
        result.setlong(0);
        return true;
      }
      result.setlong(1);
      return true;
    }
    default: return false;
  }
}

}  // namespace

namespace wrpage {

bool headattrib(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  if (!issetupattrib(a)) return false;
  const bool report = fmt.getfmtty() == kFmtReport;
  if (!report) {
    if (b != kOpCanAssign) return false;
    result.setlong(0);
    return true;
  }
  crbtype* head = wrhead::head(fmt);
  if (head == nullptr || vp.item == nullptr) return false;
  if (a == kAttWholeSetup) {
    if (!wholesetup(fmt, head, b, vp, result)) return false;
    if (b == kOpAssign) wrprops::refreshinspector({165, 166, 167, 170, 178, 179, 1119, 1120, 1152});
    return true;
  }
  fldval row;
  head->getfval(kHeadPageSetup, 127, 255, row);
  const bool stored = row.gettype() == kList && !row.isnull();
  // Whether the items may be assigned is the report flag; the output file
  // only while a stored setup sends its output elsewhere than the printer.
  if (b == kOpCanAssign && (a != kAttOutputFile || !stored)) {
    result.setlong(1);
    return true;
  }
  pagesetupservice* inner = pagesetup().ofrow(row);
  if (inner == nullptr) return false;
  classsetup setup(inner);
  if (!pagesetupattrib(setup, *vp.item, a, b, vp, result)) return false;
  if (b == kOpAssign && result.getlong() != 0) {
    storesetup(fmt, head, row);
    if (a == kAttOrientation) {
      const fmtref cls = fmt.getfref();
      tqfld::stdMessAll(tqfld::kStdPageSetupChanged, reinterpret_cast<intptr_t>(&cls), 0);
    }
    // The inspector's lines that show what this item changes too.
    switch (a) {
      case 166: wrprops::refreshinspector({167, 170}); break;
      case 167:
      case 170: wrprops::refreshinspector({166}); break;
      case 1119: wrprops::refreshinspector({1120}); break;
      default: break;
    }
  }
  return true;
}

}  // namespace wrpage
