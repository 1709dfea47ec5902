// The attributes of a report instance: the run's pages, counts and flags,
// the measures and switches of its copy of the report parameters, and its
// own page setup, read and assigned through the instance's notation item.

#include <cmath>
#include <iterator>
#include <memory>

#include "engine/notation/tqitemref.h"
#include "core/iface/dmc.h"
#include "core/value/fldval.h"
#include "engine/notation/pagesvc.h"
#include "engine/notation/tqidevice.h"
#include "engine/notation/valpass.h"
#include "library/fonttab.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prisetupdlg.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/repinst.h"
#include "print/reppos.h"
#include "print/tqirepinst.h"
#include "print/tqirepinstobj.h"
#include "print/tqirepinstsort.h"
#include "print/tqprintrep.h"

namespace {

// kRead also runs the methods: a method called and a value asked for both arrive under this
// operation, and runmethod tells them apart by the presence of a parameter list.
constexpr short kRead = 0;
// The totals a total attribute answers: the count, then sum to greatest.
constexpr short kTotalCount = 53;
constexpr short kTotalSum = 615;
constexpr short kTotalGreatest = 618;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanRun = 11;

// Attribute numbers.
enum : short {
  kAttDevice = 127,
  kAttTopMargin = 520,
  kAttLeftMargin = 521,
  kAttBottomMargin = 522,
  kAttRecordSpacing = 523,
  kAttCopies = 524,
  kAttColumnsMode = 525,
  kAttColumns = 526,
  kAttColumnWidth = 527,
  kAttExport = 528,
  kAttExportFormat = 529,
  kAttWidePages = 534,
  kAttRightMargin = 568,
  kAttPrintRecord = 770,
  kAttEndPrint = 771,
  kAttPrintTotals = 772,
  kAttPrintSection = 773,
  kAttAccumulate = 774,
  kAttCheckBreak = 775,
  kAttStartPage = 776,
  kAttEndPage = 777,
  kAttEjectPage = 778,
  kAttEjectPages = 779,
  kAttFirstPage = 780,
  kAttPageNumber = 781,
  kAttRecordCount = 788,
  kAttSkipSection = 787,
  kAttRecordSource = 798,
  kAttSectionObject = 782,
  kAttPosition = 784,
  kAttSectionStart = 785,
  kAttSectionEnd = 786,
  kAttMethodObject = 783,
  kAttJobSetup = 322,
  kAttAreaWidth = 790,
  kAttAreaHeight = 791,
  kAttPageCount = 797,
  kAttCallOnExport = 1051,
  kAttClassPageSetup = 1069,
};

// What a report instance's item answers besides an instance's.
constexpr short kReportAnums[] = {
    kAttTopMargin, kAttLeftMargin,   kAttBottomMargin, kAttRecordSpacing, kAttCopies,     kAttColumnsMode,
    kAttColumns,   kAttColumnWidth,  kAttExport,       kAttExportFormat,  kAttWidePages,  kAttRightMargin,
    kAttEjectPages, kAttPageNumber,  kAttRecordCount, kAttAreaWidth,    kAttAreaHeight,    kAttPageCount,  kAttCallOnExport,
    kAttClassPageSetup, kAttDevice,  134,         165,              166,               167,            170,
    178,           179,              1119,             1120,              1152,
    kAttPrintRecord, kAttEndPrint, kAttPrintTotals, kAttPrintSection, kAttAccumulate, kAttCheckBreak,
    kAttStartPage, kAttEndPage, kAttEjectPage, kAttFirstPage, kAttSkipSection, tqiRepinstsort::kAttSorts,
    kAttRecordSource, kAttJobSetup, kAttSectionObject, kAttMethodObject, tqiRepinstobj::kAttObjs, kAttPosition,
    kAttSectionStart, kAttSectionEnd};

constexpr short kMeasurePlaces = 3;
constexpr int16_t kMaxCopies = 999;
constexpr int16_t kMaxColumns = 99;
// The export format travels as a constant of this range, and expformat keeps the number that
// getlong gives for that range, so both directions must use the same two limits.
constexpr short kFirstExportFormat = 273;
constexpr short kLastExportFormat = 289;

// The run's own page setup as the page setup attributes see it; while the
// job runs, an item changed takes effect from the next page.
class runpagesetup final : public pagesetupservice {
 public:
  // Both pointers are borrowed. The object lives for a single call of repinst::attrib and frees
  // neither the run nor its setup.
  runpagesetup(tqprintRep* run, PRIpageSetup* setup) : mRun(run), mSetup(setup) {}
  bool readrow(fldval& result) override {
    // The PRI calls give 0 for success, while this interface gives true. The null test comes
    // first, so a run without a setup fails here.
    return mSetup != nullptr && PRIpageSetupToCRB(result, mSetup) == 0;
  }
  bool assignrow(fldval& row) override {
    PRIpageSetup* setup = nullptr;
    // The row is turned into a separate setup first, so a row that cannot be converted leaves the
    // run's setup as it was. On success the contents are copied over, and the pointer that the run
    // holds stays the same.
    if (mSetup == nullptr || PRIpageSetupFromCRB(row, setup) != 0 || setup == nullptr) return false;
    *mSetup = *setup;
    // The setup made from the row belongs to this method and is freed once its contents are
    // copied.
    PRIdestroyPageSetup(setup);
    return true;
  }
  bool getitem(int32_t code, int32_t& value) override {
    // Without a setup the value is still written, as 0, and the result false tells the caller not
    // to use it.
    value = mSetup != nullptr ? PRIgetPageSetupItem(mSetup, code) : 0;
    return mSetup != nullptr;
  }
  // Changes to single items go through the run and not straight into mSetup, unlike the reads
  // above, because the run decides when they take effect.
  bool setitem(int32_t code, int32_t value) override { return mRun->setPageSetupItem(code, value); }
  bool gettext(int32_t code, strxxx& text) override {
    return mSetup != nullptr && PRIgetPageSetupText(mSetup, code, text);
  }
  bool settext(int32_t code, const strxxx& text) override { return mRun->setPageSetupText(code, text); }
  bool tocmorinch(int32_t length, double& out) override {
    PRIconvToCMorINCH(length, out);
    return true;
  }
  bool fromcmorinch(double in, int32_t& length) override {
    PRIconvFromCMorINCH(in, length);
    return true;
  }

 private:
  tqprintRep* mRun;
  PRIpageSetup* mSetup;  // the run's; null when it has none
};

// Parameter 1 of an assignment; false without one.
bool parm1(tqitemref* item, valpasstype& block, fldval& value) {
  return item != nullptr && item->getparmval(1, block, value);
}

// Parameter 1 as a section constant of a kind 1 to 26; 0 when it is none.
short sectionparm(tqitemref* item, valpasstype& block) {
  fldval v;
  if (!parm1(item, block, v)) return 0;
  uchar ok = 0;
  // The value is read against the range of section constants, and ok tells whether it was one. The
  // limits below then narrow it to the kinds accepted here.
  const int32_t kind = v.getlong(tqprintRep::kSectionFirst, tqprintRep::kSectionLast, &ok);
  // Since the lowest accepted kind is 1, 0 is free to mean none, and the callers need only test
  // for nonzero.
  return ok && kind >= kSecHeading && kind <= kSecPositioned ? static_cast<short>(kind) : 0;
}

}  // namespace

// Shows the job setup dialog and answers 1 when the user accepts it. The caller returns this
// result directly, so false means that the attribute is not answered at all, while a cancelled
// dialog is an answer of 0.
bool repinst::jobsetup(valpasstype& block, short op, tqitemref* item, fldval& result) {
  tqprintRep* const run = mRun;
  // Once the job has started its setup is settled, so even the question whether the method can run
  // goes unanswered.
  if (run->clientFlags & tqprint::kStarted) return false;
  if (op == kCanRun) {
    result.setlong(1);
    return true;
  }
  if (op != kRead) return false;
  fldval always;
  // A nonzero first parameter asks for the dialog whatever the destination. Without it, a
  // destination other than the printer answers 1 at once, as if the dialog had been accepted, and
  // no job is started.
  const bool asked = item->getparmval(1, block, always) && always.getlong() != 0;
  if (run->destParms.mDevice != kDevPrinter && !asked) {
    result.setlong(1);
    return true;
  }
  // The dialog works on the run's job, so the job has to be made first. If there is still none
  // afterwards, the error for a bad job takes the place of the call.
  run->startjob();
  uchar accepted = 0;
  uint32_t err = run->job() != nullptr ? xPRIopenJobSetupDialog(run->job(), &accepted) : kPriErrBadJob;
  // Only a real error is reported. Cancelling leaves err at 0 and accepted at 0, which gives the
  // answer 0 without a message.
  if (err != 0) gPriDoError(err);
  result.setlong(err == 0 && accepted ? 1 : 0);
  return true;
}

// Works on a copy of the position: reportpos reads or changes the copy, and it is written back
// only if it differs from where it started. A plain read therefore never touches the run.
bool repinst::position(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  tqprintRep* const run = mRun;
  // The current position, or a corner of the last section as a point.
  qpripos& kept = attnum == kAttPosition ? run->mCurLine : run->mLastSection;
  qpripos start = kept;
  if (attnum != kAttPosition) {
    // The start of the section is its left and top, the end its right and bottom. The point
    // becomes a rectangle without extent: for a section from 10, 20 to 110, 50 the end is handed
    // on as 110, 50, 110, 50.
    const int32_t x = attnum == kAttSectionStart ? kept.rect.left : kept.rect.right;
    const int32_t y = attnum == kAttSectionStart ? kept.rect.top : kept.rect.bottom;
    start.rect = qprirect(x, y, x, y);
  }
  reportpos at(run, start);
  bool convert = false;
  if (!at.attrib(item, op, sub, 0, block, result, &convert)) return false;
  // Every part counts (equality of positions leaves out the pages of some
  // modes).
  if (reportpos::same(at.pos, start)) return true;
  if (convert) {
    // Given in the older form: back to the mode the run keeps.
    at.pos.section = kept.section;
    // Without a job, or when the conversion fails, the answer is 0 and the kept position stays as
    // it was. The result is still true, since the attribute was handled.
    if (run->job() == nullptr || PRIconvPos(run->job(), &at.pos, kept.kind) != 0) {
      result.setlong(0);
      return true;
    }
  }
  if (attnum == kAttPosition) {
    kept = at.pos;
  } else if (attnum == kAttSectionStart) {
    kept.rect.left = at.pos.rect.left;
    kept.rect.top = at.pos.rect.top;
  } else {
    // The edited corner is a point and its new place is read from left and top, also for the end
    // of the section. The opposite corner of the section stays where it is.
    kept.rect.right = at.pos.rect.left;
    kept.rect.bottom = at.pos.rect.top;
  }
  return true;
}

// Makes a new item, which the caller owns; attrib holds it in a unique_ptr. The result is null
// without a run or for another attribute number.
tqitemref* repinst::currentobject(short anum) {
  if (mRun == nullptr) return nullptr;
  // The section being printed, the object whose print method runs.
  if (anum == kAttSectionObject) return objectitem(mRun->mCurMarker);
  if (anum == kAttMethodObject) return objectitem(mRun->mMethodObject);
  return nullptr;
}

// Runs the print methods of the instance. False means that the attribute or operation is not one
// for this method, and attrib then goes on with its later cases; a method that ran and failed
// gives true with the answer 0.
bool repinst::runmethod(tqitemref* item, short attnum, short op, valpasstype& block, fldval& result) {
  tqprintRep* const run = mRun;
  // The range covers 770 to 778. kAttSkipSection is 787 and has to be named on its own.
  const bool method = (attnum >= kAttPrintRecord && attnum <= kAttEjectPage) || attnum == kAttSkipSection;
  if (!method && attnum != kAttFirstPage) return false;
  // kAttFirstPage is a fixed value here: it reads as 1 and may not be assigned. It needs neither a
  // call nor a job.
  if (attnum == kAttFirstPage) {
    if (op != kRead && op != kCanAssign) return false;
    result.setlong(op == kRead ? 1 : 0);
    return true;
  }
  if (op == kCanRun) {
    result.setlong(1);
    return true;
  }
  if (op != kRead) return false;
  // Asked for as a value rather than called, a method does nothing.
  const bool called = item->hasparms(block);
  const auto answer = [&result](bool b) {
    result.setlong(b ? 1 : 0);
    return true;
  };
  // This return stands before startjob, so looking at the value of a method cannot start a print
  // job.
  if (!called) return answer(false);
  // What prints starts the job as the first record would.
  if (attnum != kAttEndPrint && attnum != kAttAccumulate && attnum != kAttCheckBreak && attnum != kAttSkipSection)
    run->startjob();
  switch (attnum) {
    case kAttPrintRecord: return answer(run->printrecord(0));
    case kAttEndPrint: run->endprint(0); return answer(true);
    case kAttPrintTotals: {
      // The section kind is required. A missing or unknown one gives 0, and printtotals is then
      // not reached because of the order of the test below.
      const short kind = sectionparm(item, block);
      return answer(kind != 0 && run->printtotals(kind, 0));
    }
    case kAttPrintSection: {
      const short kind = sectionparm(item, block);
      if (kind != 0) run->printsection(kind, 0, block.builtinonly() ? 0 : 1, 0);
      return answer(kind != 0);
    }
    case kAttAccumulate: {
      // With no parameter at all the record section is meant. A parameter that is given but is no
      // valid section kind is refused with 0 rather than taken as the record section.
      const short kind = item->getparmcount(block) == 0 ? static_cast<short>(kSecRecord) : sectionparm(item, block);
      if (kind != 0) run->accumulate(kind, 0);
      return answer(kind != 0);
    }
    case kAttCheckBreak: {
      const short kind = run->checkbreak(0);
      // The kind of the section that broke goes back as a section constant, so it can be compared
      // with one; no break gives a plain 0.
      if (kind != 0) result.setconstant(tqprintRep::kSectionFirst, tqprintRep::kSectionLast, kind);
      else result.setlong(0);
      return true;
    }
    case kAttStartPage:
    case kAttEndPage:
    case kAttEjectPage: {
      fldval v;
      // A missing page parameter counts as page 0, which is passed on like a given one.
      const int32_t page = parm1(item, block, v) ? v.getlong() : 0;
      if (attnum == kAttStartPage) return answer(run->startpage(page, 0));
      if (attnum == kAttEndPage) return answer(run->endpage(page, 0));
      return answer(run->ejectpage(page, 0));
    }
    case kAttSkipSection: run->setskipsection(); return answer(true);
    default: return false;
  }
}

// The language runs the initialiser of a local static once even when threads meet here, so no lock
// is needed. The items share the one table, so nobody may change or free it.
short* tqiRepinst::attnum0() {
  // Built once, then only read by the items of every thread.
  static short* const table = tablewith(kReportAnums, static_cast<int>(std::size(kReportAnums)));
  return table;
}

// Answers an attribute by trying the special groups first and the plain numbers and switches last.
// The order matters: positions and current objects take a sub attribute and must come before the
// test of sub, and what no case takes goes on to appinst.
bool repinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  tqprintRep* const run = mRun;
  if (run == nullptr || item == nullptr) return appinst::attrib(item, attnum, op, sub, block, result);
  if (attnum == tqiRepinstsort::kAttSorts) return sorts(item, attnum, op, sub, block, result);
  if (attnum == tqiRepinstobj::kAttObjs) return objs(item, attnum, op, sub, block, result);
  if (attnum == kAttPosition || attnum == kAttSectionStart || attnum == kAttSectionEnd)
    return position(item, attnum, op, sub, block, result);
  if (attnum == kAttSectionObject || attnum == kAttMethodObject) {
    // The section being printed, the object whose print method runs: the
    // item itself, or what is asked of it further on.
    std::unique_ptr<tqitemref> object(currentobject(attnum));
    // A read of the object itself hands the item over to the result; release keeps the unique_ptr
    // from freeing it as well. In the other case the item only answers the question and is freed
    // on return.
    if (op == kRead && sub == 0) {
      const bool made = object != nullptr;
      result.setitemref(object.release(), made ? 1 : 0);
      return true;
    }
    // With no section or method active there is nothing to ask, and the attribute counts as not
    // answered.
    return object != nullptr && object->value1(op, sub, 0, block, result);
  }
  // Below this point the attributes are plain values, so a sub attribute is left to the base
  // class.
  if (sub != 0) return appinst::attrib(item, attnum, op, sub, block, result);
  // Methods are tried before the value cases. False only means that this was no method call, so
  // the search goes on.
  if (runmethod(item, attnum, op, block, result)) return true;
  if (attnum == kAttJobSetup) return jobsetup(block, op, item, result);

  // Operations 4 to 6 are answered by the item from the type and length given here and need no
  // look at the source. Only a read fetches the name.
  if (attnum == kAttRecordSource && (op == kRead || (op >= 4 && op <= 6))) {
    if (op != kRead) {
      item->finfotofval(op, kCharacter, 0, 255, result);
      return true;
    }
    str255 name;
    grttype& parms = run->mParms;
    // The parameters hold both a list and a file, and kFromList tells which one feeds the report.
    // When that one is empty, dmcGetname is skipped and the name stays as constructed.
    fldfnxn& source = (parms.flags & grttype::kFromList) ? parms.mainlist : parms.mainfile;
    if (!source.isempty1()) dmcGetname(source, 1, name);
    result.setchar(name, 0);
    return true;
  }
  // Two different states guard the cases below: this flag the page setup, and run->mStarted the
  // columns, the export format, the wide pages and the device. They are not interchangeable.
  const bool jobStarted = (run->clientFlags & tqprint::kStarted) != 0;
  grttype& p = run->mParms;
  fldval value;

  // The page setup of the run: the whole row only before the job starts.
  if (attnum == 134 && jobStarted) return false;
  if (attnum == 134 || (attnum >= 165 && attnum <= 179) || attnum == 1119 || attnum == 1120 || attnum == 1152) {
    runpagesetup setup(run, run->mPageSetup);
    // What the page setup code does not answer goes to the base class and not on through the cases
    // below.
    if (pagesetupattrib(setup, *item, attnum, op, block, result)) return true;
    return appinst::attrib(item, attnum, op, sub, block, result);
  }

  // Measures in centimetres or inches.
  int32_t* measure = nullptr;
  // Picks the field that belongs to the attribute, so that reading, checking and assigning are
  // written once for these measures. Another attribute leaves the pointer null and passes on.
  switch (attnum) {
    case kAttTopMargin: measure = &p.tmargin; break;
    case kAttLeftMargin: measure = &p.lmargin; break;
    case kAttBottomMargin: measure = &p.bmargin; break;
    case kAttRightMargin: measure = &p.rmargin; break;
    case kAttColumnWidth: measure = &p.colwidth; break;
    case kAttRecordSpacing: measure = &p.recspacing; break;
    default: break;
  }
  if (measure != nullptr) {
    switch (op) {
      case kRead: result.setnum(PRIunitsToCMorINCH(*measure), kMeasurePlaces); return true;
      case kCanAssign: result.setlong(1); return true;
      case kAssign: {
        double x = 0;
        short places = 0;
        uchar ok = 0;
        // A missing or null value leaves ok at 0, so the measure is kept and the answer is 0.
        if (parm1(item, block, value) && !value.isnull()) {
          ok = 1;
          value.getnum(x, places, &ok);
        }
        // The start value -1 lies outside the accepted range, so units that were never set cannot
        // pass the test below.
        int32_t units = -1;
        if (ok && !PRIunitsFromCMorINCH(x, units)) ok = 0;
        // Both 0 and kPRImostMeasure are accepted. The column width has a further condition: it is
        // fixed once the run has started, while the other measures can still change.
        const bool took = ok && units >= 0 && units <= kPRImostMeasure && !(attnum == kAttColumnWidth && run->mStarted);
        if (took) *measure = units;
        result.setlong(took ? 1 : 0);
        return true;
      }
      default: return false;
    }
  }

  if (attnum == kAttAreaWidth || attnum == kAttAreaHeight) {
    switch (op) {
      case kRead: {
        // The area is measured from the rectangle of the page top position and not worked out from
        // the margins. It cannot be assigned, so both assigning and asking whether one may give 0.
        const qprirect& r = run->mPageTop.rect;
        result.setnum(PRIunitsToCMorINCH(attnum == kAttAreaWidth ? r.width() : r.height()), kMeasurePlaces);
        return true;
      }
      case kAssign: case kCanAssign: result.setlong(0); return true;
      default: return false;
    }
  }

  // The record count, and its totals while a subtotal or the totals print.
  if (attnum == kAttRecordCount && (op == kTotalCount || (op >= kTotalSum && op <= kTotalGreatest))) {
    // When no totals are at hand the answer is 0, and the question does not fall through to the
    // base class.
    if (!totalattrib(op, nullptr, nullptr, 0, result)) result.setlong(0);
    return true;
  }

  // An attribute of the destination device is the device item's.
  if (attnum == kAttDevice && op != kRead && op != kAssign && op != kCanAssign) {
    // A device item is made for this one question and freed on return. The operations left out
    // above are those that concern the choice of the device, which the switch below handles.
    std::unique_ptr<tqiDevice> device(tqiDevice::make(run->destParms.mDevice, nullptr, 0));
    return device->value1(op, 0, 0, block, result);
  }

  // The rest are numbers and switches: read, assigned, and whether they
  // may be assigned.
  const bool assign = op == kAssign;
  // After this line op is a read, an assignment or the question whether one may assign. The cases
  // below rely on it: once two of these are dealt with, the third is what remains.
  if (op != kRead && op != kAssign && op != kCanAssign) return appinst::attrib(item, attnum, op, sub, block, result);
  // An assignment without a parameter acts as a null integer: number() gives 0 with ok still 1,
  // and flag() gives false.
  if (assign && !parm1(item, block, value)) value.setnull(kInteger, 0);
  uchar ok = 1;
  // ok is shared with the cases below and starts at 1, so number() has to be called before ok is
  // tested.
  auto number = [&]() { return value.isnull() ? 0 : value.getlong(&ok); };
  auto flag = [&]() { return !value.isnull() && value.getbool() == kBoolTrue; };
  auto answer = [&](bool yes) {
    result.setlong(yes ? 1 : 0);
    return true;
  };
  auto give = [&](int32_t n) {
    result.setlong(n);
    return true;
  };
  switch (attnum) {
    case kAttCopies:
      if (op == kRead) return give(p.copies);
      if (op == kCanAssign) return answer(true);
      {
        const int32_t n = number();
        if (ok) p.copies = static_cast<int16_t>(n);
        return answer(ok && n <= kMaxCopies);
      }
    case kAttColumnsMode:
      if (op == kRead) return answer((p.flags & grttype::kColumns) != 0);
      // Once the run has started, an assignment ends here with 0 and the flag unchanged, because
      // the column mode must stay the same through the run.
      if (op == kCanAssign || run->mStarted) return answer(op == kCanAssign);
      p.flags = static_cast<uchar>(flag() ? p.flags | grttype::kColumns : p.flags & ~grttype::kColumns);
      return answer(true);
    case kAttColumns:
      if (op == kRead) return give(p.ncolumns);
      if (op == kCanAssign) return answer(true);
      {
        const int32_t n = number();
        // A refused count changes nothing: with the limit at 99, 99 is taken and 100 gives 0. So
        // do a value that is no number and a run already started.
        if (run->mStarted || !ok || n > kMaxColumns) return answer(false);
        p.ncolumns = static_cast<int16_t>(n);
        return answer(true);
      }
    case kAttExport:
      if (op == kRead) return answer((p.flags & grttype::kExport) != 0);
      return answer(false);
    case kAttExportFormat:
      if (op == kRead) {
        result.setconstant(kFirstExportFormat, kLastExportFormat, p.expformat);
        return true;
      }
      if (op == kAssign && !run->mStarted) {
        uchar isconst = 0;
        // Only a constant of the format range changes the format; with another value the earlier
        // one is kept.
        const int32_t f = value.getlong(kFirstExportFormat, kLastExportFormat, &isconst);
        if (isconst) p.expformat = static_cast<int16_t>(f);
      }
      return answer(true);
    case kAttWidePages:
      if (op == kRead) return answer((p.flags & grttype::kWide) != 0);
      if (op == kCanAssign) return answer(true);
      if (run->mStarted) return answer(false);
      // The live switch (the job the run starts may spread a page over up
      // to 8 pages side by side) and the parameters' bit, which reading
      // gives, change together.
      if (flag()) {
        run->jobParms.options |= PRIparmStruct::kHorzPages;
        p.flags |= grttype::kWide;
      } else {
        // The complement is worked out as an int, so the cast brings it back to the width of the
        // option byte.
        run->jobParms.options &= static_cast<uchar>(~PRIparmStruct::kHorzPages);
        p.flags &= static_cast<uchar>(~grttype::kWide);
      }
      return answer(true);
    case kAttEjectPages:
      if (op == kRead) return answer(run->mEjectPages);
      if (op == kCanAssign) return answer(true);
      // Only a real change acts. Switching on ejects the current page once, and assigning true
      // again does not eject another; switching off merely stores the flag.
      if (const bool on = flag(); on != run->mEjectPages) {
        run->mEjectPages = on;
        if (on) run->ejectpage(0, 1);
      }
      return answer(true);
    case kAttPageNumber:
      if (op == kRead) return give(run->mPage);
      if (op == kCanAssign) return answer(true);
      {
        const int32_t n = number();
        // The page number only moves ahead. On page 5, assigning 4 gives 0, assigning 5 gives 1
        // and does nothing, and assigning 8 starts page 8.
        if (!ok || n < run->mPage) return answer(false);
        if (n == run->mPage) return answer(true);
        return answer(run->startpage(n, 1));
      }
    case kAttDevice:
      // The run's destination device, as a device item; another device
      // (an item or a number of the table) only before the run starts.
      if (op == kRead) {
        result.setitemref(tqiDevice::make(run->destParms.mDevice, nullptr, 0), 1);
        return true;
      }
      // Before the start the question gives 1 and an assignment goes on below. After it both give
      // 0.
      if (op == kCanAssign || run->mStarted) return answer(op == kCanAssign && !run->mStarted);
      {
        int32_t n = 0;
        if (value.gettype() == kItemref) {
          tqitemref* device = value.getitemref(0, 1);
          // The kind is tested first because the static_cast below checks nothing: an item of
          // another kind would be read as a device.
          if (device == nullptr || device->kind() != tqitemref::kDeviceItem) return answer(false);
          n = static_cast<tqiDevice*>(device)->device();
        } else {
          n = number();
        }
        PRIdeviceInfoStruct info;
        // The device information itself is not used. The call serves to find out whether the
        // number is one of the table, and another number leaves the destination as it was.
        if (!ok || PRIgetDeviceInfo(n, &info) != 0) return answer(false);
        run->destParms.mDevice = n;
        return answer(true);
      }
    case kAttRecordCount:
      if (op == kRead) return give(run->mRecCount);
      if (op == kAssign) {
        const int32_t n = number();
        if (ok) run->mRecCount = n;
        return answer(ok != 0);
      }
      return answer(true);
    case kAttPageCount:
      if (op == kRead) return give(run->getpcount());
      return answer(false);
    case kAttCallOnExport:
      if (op == kRead) return answer(run->mCallPrintOnExport);
      if (op == kAssign) run->mCallPrintOnExport = flag();
      return answer(true);
    case kAttClassPageSetup:
      if (op == kRead) return answer(run->mPageSetupFromClass);
      // After the job has started, neither the question nor the assignment gets a 1. Before that,
      // only the assignment loads a setup, and the question changes nothing.
      if (jobStarted) return answer(false);
      if (op == kAssign) run->loadPageSetup(flag());
      return answer(true);
    default: break;
  }
  return appinst::attrib(item, attnum, op, sub, block, result);
}
