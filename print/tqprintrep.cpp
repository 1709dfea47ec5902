// The report run's life (made with its instance and its job, ended with
// both), the scan of its class, and the record cycle: a record's breaks,
// its record section printed copies times, its totals; sections printed by
// kind with the values a subtotal shows; the end of the report.

#include "print/tqprintrep.h"

#include <algorithm>
#include <utility>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "engine/impexp/tqexport.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "library/instlib.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/repinst.h"
#include "print/reppos.h"
#include "print/tqirepinst.h"

namespace {

// The error of a construction that failed.
constexpr int16_t kErrConstructFailed = 1;
// A recalculation error is kept in the own-layer form.
constexpr int32_t kOwnError = 0x40000000;
constexpr int32_t kMinColumnWidth = 5000;
// The instance's methods a run calls.
constexpr short kMsgPrintRecord = 770;
constexpr short kMsgEndPrint = 771;
constexpr short kMsgPrintSection = 773;
// Flag bit 7 of the destination: the job belongs to a report; bit 4: the
// report exports its data.
constexpr uchar kDestReport = 0x80;
constexpr uchar kDestExport = 0x10;

// Results from this number on are message numbers too.
constexpr int32_t kFirstMessage = 100;

bool issubtotal(short kind) { return kind >= kSecSubtotal9 && kind <= kSecSubtotal1; }
bool istotals(short kind) { return issubtotal(kind) || kind == kSecTotals; }

}  // namespace

int32_t tqprintRep::lastPageCount() { return repprintv.lastPageCount; }
int32_t tqprintRep::lastRecordCount() { return repprintv.lastRecCount; }

tqprintRep::tqprintRep(int16_t& err, const fmtref& cls, PRIdestParmStruct* dest, grttype& parms, strxxx* name,
                       uchar ownSort) {
  mPrev.resize(grttype::kLevels + 1);
  for (fldval& v : mPrev) v.setchar(qnil, 0);
  mLineHeights.assign(1001, 0);
  if (err != 0) return;
  clientFlags |= kIsReport;
  if (dest != nullptr) {
    destParms = *dest;
    dest->mWindow = nullptr;
  }
  destParms.mFlags2 |= kDestReport;
  if (parms.flags & grttype::kWide) jobParms.options |= PRIparmStruct::kHorzPages;
  jobParms.options &= static_cast<uchar>(~PRIparmStruct::kEjectAtEnd);
  owner = cls;
  mParms = parms;
  mParms.flags = parms.flags;
  mOwnSort = ownSort != 0;
  if (destParms.mDevice == kDevBase) {
    mParms.flags |= grttype::kExport;
    mParms.expformat = 2;
  }
  if (mParms.flags & grttype::kExport) {
    mParms.lmargin = mParms.tmargin = mParms.rmargin = mParms.bmargin = 0;
    mParms.colwidth = mParms.recspacing = 0;
    mParms.copies = 1;
    mParms.flags &= static_cast<uchar>(~grttype::kColumns);
    destParms.mFlags2 |= kDestExport;
  } else {
    if (mParms.colwidth < kMinColumnWidth) mParms.colwidth = kMinColumnWidth;
    if (mParms.ncolumns > kPRImostMeasure / mParms.colwidth)
      mParms.ncolumns = static_cast<int16_t>(kPRImostMeasure / mParms.colwidth);
    if (mParms.ncolumns == 0) mParms.flags &= static_cast<uchar>(~grttype::kColumns);
  }
  loadPageSetup(true);
  mInstance = new repinst(this, cls, name);
  for (short i = 1; i <= grttype::kLevels; ++i) mParms.sortfields.items[i].ref.setinstlocp(mInstance->getloc());
}

tqprintRep::~tqprintRep() {
  delete mExporter;
  if (mOwnsTrans) delete mTrans;
  destParms.mPageSetup = nullptr;
  PRIdestroyPageSetup(mPageSetup);
  if (repinst* inst = mInstance) {
    mInstance = nullptr;
    inst->mRun = nullptr;
    delete inst;
  }
}

const locptype& tqprintRep::instloc() const {
  static const locptype none;
  return mInstance != nullptr ? mInstance->getloc() : none;
}

bool tqprintRep::isvalid(const tqprintRep* run) {
  return run != nullptr && tqprint::isvalid(run) && (run->clientFlags & kIsReport);
}

namespace {
tqprintRep* countedrun(const locptype& loc) {
  if (auto* own = dynamic_cast<repinst*>(loc.inst); own != nullptr && tqprintRep::isvalid(own->run()))
    return own->run();
  tqprintRep* first = nullptr;
  return tqprintRep::next(first) ? first : nullptr;
}
}  // namespace

int32_t gRepGetPageCount(const locptype& loc) {
  const tqprintRep* run = countedrun(loc);
  return run != nullptr ? run->getpcount() : repprintv.lastPageCount;
}

int32_t gRepGetRecCount(const locptype& loc) {
  const tqprintRep* run = countedrun(loc);
  return run != nullptr ? run->getreccount() : repprintv.lastRecCount;
}

void gRepSetRecCount(const locptype& loc, int32_t count) {
  if (tqprintRep* run = countedrun(loc)) run->mRecCount = count;
}

bool tqprintRep::next(tqprintRep*& run) {
  tqprint* at = run;
  while (tqprint::next(at)) {
    if (at->clientFlags & kIsReport) {
      run = static_cast<tqprintRep*>(at);
      return true;
    }
  }
  run = nullptr;
  return false;
}

tqprintRep* tqprintRep::repstart(int16_t& err, const fmtref& cls, PRIdestParmStruct* dest, grttype& parms,
                                 strxxx* name, uchar construct, const locptype* loc, uchar* parmData,
                                 int32_t parmLen, uchar ownSort, uchar startJob) {
  err = 0;
  auto* run = new tqprintRep(err, cls, dest, parms, name, ownSort);
  repinst* inst = run->mInstance;
  if (construct && inst != nullptr) {
    const int32_t ident = inst->ident();
    fldval done;
    const bool constructed = parmData != nullptr && loc != nullptr
                                 ? inst->construct(*loc, parmData, parmLen, done, 0)
                                 : inst->construct(inst->getloc(), nullptr, 0, done, 0);
    // A construction that failed leaves the run to whatever ends it; one
    // that closed the instance has ended the run already.
    if (!constructed || !appinst::isvalid(inst, ident, 1, 0)) {
      err = kErrConstructFailed;
      return nullptr;
    }
  }
  if (!isvalid(run)) {
    err = kErrConstructFailed;
    return nullptr;
  }
  if (startJob && !(run->clientFlags & kStarted)) {
    str255 title(run->mParms.title);
    if (const int32_t r = run->tqprint::start(&title, (run->mParms.flags & grttype::kDialog) != 0)) {
      run->end(1);
      err = static_cast<int16_t>(gPriDoError(static_cast<uint32_t>(r)));
      return nullptr;
    }
  }
  if (dest != nullptr) dest->mWindow = nullptr;
  return run;
}

const stfldtype& tqprintRep::sortlevels() const {
  return mStarted || mOwnSort ? mParms.sortfields : gRepParms().sortfields;
}

int16_t tqprintRep::start() {
  // The stack's sort fields as they are when printing starts, not as they
  // were when the run was made: a method may set them in between (after
  // starting a report instance, or in its construction).
  if (!mOwnSort) {
    copysortfields(gRepParms().sortfields, mParms.sortfields);
    for (short i = 1; i <= grttype::kLevels; ++i) mParms.sortfields.items[i].ref.setinstlocp(instloc());
  }
  mStarted = true;
  mSaved.clear();
  mAcc.clear();
  accumulation count;
  count.count = true;
  count.ref.set(locptype{}, kFnHash, 62);
  mAcc.push_back(std::move(count));
  if (const short err = mObjs.read(owner, instloc())) return err;
  mObjs.leaveout(mRemovedObjects);
  mCallPrintOnExport = mObjs.callPrintOnExport;
  mapsections();
  short kind = 0;
  for (int32_t i = 1; i <= mObjs.count(); ++i) {
    const wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
    if (o.issection()) {
      if (o.section > kSecPositioned) continue;
      if (o.section == kSecEnd) break;
      if (o.section != kSecPositioned) kind = o.section;
      continue;
    }
    if (o.type == kRepField && o.opt(kOptTotalled)) {
      bool have = false;
      for (const accumulation& a : mAcc)
        if (!a.count && fldfnxn::fnequal(a.ref.loc, a.ref.fn, o.data.loc, o.data.fn) && a.ref.xn == o.data.xn) have = true;
      if (!have && !o.data.isempty1()) {
        accumulation a;
        a.ref = o.data;
        mAcc.push_back(std::move(a));
      }
      if (const int16_t err = addsavelist(o.data, 0, nullptr, 0, 1)) return err;
    }
    if (istotals(kind)) {
      if ((o.type == kRepField || o.type == kRepPictureField || o.type == kRepComponentField) && !o.opt(kOptKeepSaved)) {
        if (const int16_t err = addsavelist(o.data, o.calckind, o.calc.data(), static_cast<int32_t>(o.calc.size()), 0))
          return err;
      } else if ((o.type == kRepText || o.type == kRepFieldNoWrap) && !o.calc.empty()) {
        if (const int16_t err = addsavelist(fldfnxn(), o.calckind, o.calc.data(), static_cast<int32_t>(o.calc.size()), 0))
          return err;
      }
    }
  }
  for (short& s : mBreakSlot) s = 0;
  mSlots = 0;
  if (!(mParms.flags & grttype::kExport)) {
    short slot = 0;
    const short levels = mParms.sortfields.count < grttype::kLevels ? mParms.sortfields.count : static_cast<short>(grttype::kLevels);
    for (short level = levels; level >= 1; --level) {
      if (!mParms.sortfields.items[level].subtotals || mParms.sortfields.items[level].ref.isempty1()) continue;
      mBreakSlot[23 - level] = ++slot;
      if (const int16_t err = addsavelist(mParms.sortfields.items[level].ref, 0, nullptr, 0, 0)) return err;
    }
    mBreakSlot[kSecTotals] = ++slot;
    mSlots = slot;
    for (accumulation& a : mAcc) a.slots.assign(static_cast<size_t>(mSlots) + 1, totentry{});
    calcyht(0);
  }
  mRecalc = false;
  return 0;
}

void tqprintRep::mapsections() {
  for (int32_t& s : mSections) s = 0;
  const bool noTotals = (mParms.flags & grttype::kNoTotals) != 0;
  for (int32_t i = 1; i <= mObjs.count(); ++i) {
    const wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
    if (!o.issection() || o.section > kSecPositioned) continue;
    if (o.section < kSecPositioned && mSections[o.section] == 0 && !(noTotals && istotals(o.section))) {
      mSections[o.section] = i;
      if (o.section == kSecRecord) mRecordSpacing = o.opt(kOptRecordSpacing);
      if (o.section == kSecFooter) mFooterOnPage1 = o.opt(kOptFirstPage);
    }
    if (o.section == kSecEnd) break;
  }
  // A subtotal kind without a section of its own prints the next higher
  // one that has one, or the totals section.
  for (short k = kSecSubtotal1; k >= kSecSubtotal9; --k) {
    if (mSections[k] != 0) continue;
    for (short up = static_cast<short>(k + 1); up <= kSecSubtotal1 + 1; ++up) {
      const short at = up > kSecSubtotal1 ? static_cast<short>(kSecTotals) : up;
      if (mSections[at] != 0) {
        mSections[k] = mSections[at];
        break;
      }
    }
  }
}

bool tqprintRep::canchangeobjects() const {
  return mStarted && mCurMarker == 0 && mMethodObject == 0 && mSectionsHeld == 0;
}

bool tqprintRep::keepsvalue(int32_t index) const {
  if (index < 1 || index > mObjs.count()) return false;
  const wrinfotype& o = mObjs.objs[static_cast<size_t>(index)];
  if (o.type == kRepField && o.opt(kOptTotalled)) return true;
  // The section it lies in, as the start walks them.
  short kind = 0;
  for (int32_t i = 1; i < index; ++i) {
    const wrinfotype& m = mObjs.objs[static_cast<size_t>(i)];
    if (m.issection() && m.section < kSecPositioned) kind = m.section;
  }
  return istotals(kind);
}

void tqprintRep::objectschanged(bool layout) {
  // Indexes into the objects moved: the sections are found again and the
  // objects' own print methods asked again.
  mapsections();
  mPrintMethods.clear();
  if (layout) calcyht(0);
}

bool tqprintRep::removeobject(int32_t index) {
  if (!canchangeobjects() || index < 1 || index > mObjs.count()) return false;
  const bool section = mObjs.objs[static_cast<size_t>(index)].issection();
  mObjs.objs.erase(mObjs.objs.begin() + index);
  objectschanged(section);
  return true;
}

int32_t tqprintRep::placeobject(wrinfotype o, int32_t near, bool after) {
  if (!canchangeobjects()) return 0;
  // In line order: beside the object near when it is on the same line,
  // else after the last object of a line above or the same.
  int32_t at = 1;
  const bool beside = near >= 1 && near <= mObjs.count() && mObjs.objs[static_cast<size_t>(near)].line == o.line;
  if (beside) {
    at = after ? near + 1 : near;
  } else {
    // A section marker comes first on its line.
    const auto before = [&](const wrinfotype& other) {
      return other.line < o.line || (other.line == o.line && !o.issection());
    };
    while (at <= mObjs.count() && before(mObjs.objs[static_cast<size_t>(at)])) ++at;
  }
  if (o.ident == 0 || mObjs.findident(o.ident) != 0) {
    int32_t ident = 0;
    for (int32_t i = 1; i <= mObjs.count(); ++i) ident = std::max(ident, mObjs.objs[static_cast<size_t>(i)].ident);
    o.ident = ident + 1;
  }
  mObjs.objs.insert(mObjs.objs.begin() + at, std::move(o));
  objectschanged(true);
  return at;
}

bool tqprintRep::checkRecalc() {
  if (mError == 0 && mRecalc) {
    if (const int16_t r = recalc()) {
      PRIsetError(jobParms.job, kPriErrCancel);
      mError = r + kOwnError;
    }
  }
  return mError == 0;
}

int16_t tqprintRep::recalc() {
  if (!mStarted) return start();
  mRecalc = false;
  return 0;
}

bool tqprintRep::stoprecords(int32_t* ended) {
  if (mError == 0) mError = static_cast<int32_t>(PRIgetError(jobParms.job));
  const int32_t err = end(1);
  if (ended != nullptr) *ended = err;
  return false;
}

void tqprintRep::startjob() {
  if (clientFlags & kStarted) return;
  str255 title(mParms.title);
  if (const int32_t r = tqprint::start(&title, (mParms.flags & grttype::kDialog) != 0)) seterror(r);
}

bool tqprintRep::printrecord(uchar runMethods, int32_t* ended) {
  if (!isvalid(this)) return false;
  startjob();
  if (!iscancelled()) {
    checkRecalc();
    if (mError == 0) mError = static_cast<int32_t>(PRIgetError(jobParms.job));
  }
  if (mError != 0 || iscancelled()) return stoprecords(ended);
  if (runMethods && customattrib(kMsgPrintRecord)) {
    // The instance's own method printed the record.
    if (!isvalid(this)) return false;
    if (iscancelled()) return stoprecords(ended);
    return true;
  }
  if (!isvalid(this)) return false;
  ++mRecCount;
  if (exporting()) {
    // The record section is the exported record; nothing else prints. An
    // export error cancels the job: the run ends with this record, so that
    // a failure of the last one reaches the caller too.
    printsection(kSecRecord, 0, 1, 1);
    if (isvalid(this) && iscancelled()) return stoprecords(ended);
    return true;
  }
  if (const short kind = checkbreak(1)) printtotals(kind, 1);
  if (mParms.copies > 0) {
    for (int16_t c = 0; c < mParms.copies && !iscancelled(); ++c) printsection(kSecRecord, 0, 1, 1);
  } else if (const int32_t marker = mSections[kSecRecord]) {
    // Nothing prints: the calculated fields are evaluated and the values
    // kept as a printed record section keeps them.
    for (int32_t i = marker + 1; i <= mObjs.count(); ++i) {
      const wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
      if (o.issection() && o.section != kSecPositioned) break;
      if (o.isdata() && o.opt(kOptCalculated)) {
        fldval v;
        getf(i, 0, v);
      }
    }
    savevalues(1);
    mLastRecordCount = mRecCount;
  }
  if (iscancelled()) return stoprecords(ended);
  accumulate(kSecRecord, 1);
  return true;
}

bool tqprintRep::printsection(short kind, int32_t ident, uchar runMethods, uchar testCondition) {
  if (tqcSstack* stack = threadGMvars::current().stack) stack->maybeYield(0);
  if (iscancelled() || !checkRecalc()) return false;
  int32_t marker = 0;
  if (ident == 0) {
    if (kind < 0 || kind > kSecPositioned) return false;
    marker = mSections[kind];
  } else {
    marker = mObjs.findident(ident);
    if (marker == 0 || !mObjs.objs[static_cast<size_t>(marker)].issection()) return false;
    if (kind == 0) kind = mObjs.objs[static_cast<size_t>(marker)].section;
  }
  if (marker == 0) return false;
  if (testCondition && !evalSectionCalc(marker)) return false;
  const short wasKind = mPrintKind;
  mPrintKind = kind;
  if (istotals(kind)) {
    if (mSubDepth == 0) swapvalues(true);
    ++mSubDepth;
  }
  if ((kind >= kSecGroupStart && kind <= kSecSubHeading9) || istotals(kind)) {
    if (kind <= kSecSubHeading9) mHeadingPrinted = true;
    for (uchar& f : mBreakFlags) f = 0;
    mColumn = 0;
  }
  if (runMethods && customkind(kMsgPrintSection, kind)) {
    // The instance's method printed the section.
  } else if (exporting() && kind == kSecRecord) {
    if (const int32_t r = expdet(marker)) {
      if (r >= kFirstMessage) showmessage(r);
      PRIsetError(jobParms.job, kPriErrCancel);
      mPrintKind = wasKind;
      return false;
    }
  } else {
    print1section(marker, 0, 1);
  }
  if (kind == kSecRecord) {
    savevalues(1);
    mLastRecordCount = mRecCount;
  } else if (istotals(kind)) {
    if (--mSubDepth == 0) swapvalues(false);
  }
  mPrintKind = wasKind;
  return true;
}

int32_t tqprintRep::endprint(uchar runMethods) {
  if (!isvalid(this) || !checkRecalc()) return 0;
  if (iscancelled()) return end(1);
  if (clientFlags & kEnding) return 0;
  if (runMethods && customattrib(kMsgEndPrint)) {
    // The instance's method keeps the report open.
    if (isvalid(this) && iscancelled()) return end(1);
    return 0;
  }
  if (!isvalid(this)) return 0;
  if (mPage > 0 || mParms.copies == 0) {
    if (exporting()) {
      expend();
    } else {
      printtotals(kSecTotals, 1);
      endSection(0);
    }
    PRIendPage(jobParms.job);
    repprintv.lastPageCount = mPage;
    repprintv.lastRecCount = mRecCount;
  } else if (exporting()) {
    expend();
  }
  return isvalid(this) ? end(1) : 0;
}

bool tqprintRep::customattrib(short attnum) {
  fldval result;
  return customattrib(0, attnum, nullptr, 0, &result) && result.getbool() == kBoolTrue;
}

bool tqprintRep::customkind(short attnum, short kind) {
  fldval constant;
  constant.setconstant(kSectionFirst, kSectionLast, kind);
  fldval* parms[1] = {&constant};
  fldval result;
  return customattrib(0, attnum, parms, 1, &result) && result.getbool() == kBoolTrue;
}

bool tqprintRep::hasprintmethod(int32_t object) {
  if (mInstance == nullptr || object < 1 || object > mObjs.count()) return false;
  if (mPrintMethods.size() != mObjs.objs.size()) mPrintMethods.assign(mObjs.objs.size(), -1);
  signed char& known = mPrintMethods[static_cast<size_t>(object)];
  if (known < 0) known = mInstance->hascustom(mObjs.objs[static_cast<size_t>(object)].field, kMsgPrintObject, 1) ? 1 : 0;
  return known != 0;
}

void tqprintRep::positionrow(const qpripos& pos, fldval& out) { reportpos(this, pos).get(out); }

void tqprintRep::lendtransaction(ttrans* scope) {
  if (scope == nullptr) {
    // Taking back a lent scope; one of the run's own stays.
    if (!mOwnsTrans) mTrans = nullptr;
    return;
  }
  if (mOwnsTrans) delete mTrans;
  mTrans = scope;
  mOwnsTrans = false;
}

bool tqprintRep::customattrib(int32_t object, short attnum, fldval** parms, short count, fldval* result) {
  const short field = object > 0 && object <= mObjs.count() ? mObjs.objs[static_cast<size_t>(object)].field : 0;
  if (mInstance == nullptr || !mInstance->hascustom(field, attnum, 1)) return false;
  // The methods of the run work in a transaction of their own.
  if (mTrans == nullptr) {
    mTrans = new ttrans(0);
    mOwnsTrans = true;
  }
  // A library whose report is busy in a method cannot close.
  ++busyCount;
  fldval scratch;
  bool ran = false;
  // The object whose method runs, for the instance's attribute 783.
  const int32_t outer = std::exchange(mMethodObject, attnum == kMsgPrintObject ? object : 0);
  {
    settrans scope(*mTrans);
    ran = mInstance->customattrib(nullptr, field, nullptr, attnum, &mInstance->getloc(),
                                  reinterpret_cast<uchar*>(parms), count > 0 ? -count : 0,
                                  result != nullptr ? result : &scratch);
  }
  if (!tqprint::isvalid(this)) return true;
  mMethodObject = outer;
  --busyCount;
  checkRecalc();
  return ran;
}

int32_t tqprintRep::end(uchar destructInstance) {
  const int32_t err = mError;
  mError = 0;
  if (destructInstance && mInstance != nullptr && !mDestructing &&
      !(mInstance->getflags() & appinst::kDestructed)) {
    // The instance's destruction may itself finish the run.
    mDestructing = true;
    mInstance->destruct(mInstance->getflags() & appinst::kWithFields);
    if (!tqprint::isvalid(this)) return gPriDoError(static_cast<uint32_t>(err));
    mDestructing = false;
  }
  // Ending the base may delete the run.
  const int32_t base = tqprint::end(0);
  return gPriDoError(static_cast<uint32_t>(err != 0 ? err : base));
}

int32_t tqprintRep::repfinish(uchar kill, uchar destructInstance, uchar askInstance) {
  // A run being ended (its instance's destruct method asking to close it,
  // say) is ended once.
  if (clientFlags & kEnded) return 0;
  if (askInstance && mInstance != nullptr && !mInstance->canclose(1, currenttask(), 0)) return 0;
  // A run whose job started goes when its job is destroyed, one that
  // never started at once.
  tqprint::repfinish(kill, destructInstance, 0);
  return 1;
}
