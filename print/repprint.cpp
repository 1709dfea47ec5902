// Printing a whole report from its record source, and ending every
// running report.

#include "print/repprint.h"

#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include <memory>

#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/dmctables.h"
#include "engine/method/findtable.h"
#include "engine/method/reportclass.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/repinst.h"
#include "print/repparms.h"
#include "print/tqprintrep.h"

namespace {

constexpr int16_t kNoMore = 22;
// The data error of a transaction that is not in order.
constexpr int16_t kErrTransaction = 27;
constexpr int32_t kFileLow = 99;
constexpr int32_t kFileHigh = 256;
constexpr int32_t kFileLast = 1073737727;

bool usablefile(int32_t fn) { return (fn >= 1 && fn <= kFileLow) || (fn >= kFileHigh && fn <= kFileLast); }

// The sort levels 1 to 9 the run breaks on as the items of a sort from
// the first, bound to the run's instance: the records come in the order
// its breaks test.
void sortorder(const tqprintRep* run, stfldtype& order) {
  order = qnil;
  const stfldtype& levels = run->sortlevels();
  const short count = levels.count < grttype::kLevels ? levels.count : static_cast<short>(grttype::kLevels);
  for (short level = 1; level <= count; ++level) {
    stflditem& to = order.items[order.count++];
    to.copyfrom(levels.items[level]);
    if (run->instance() != nullptr) to.ref.setinstlocp(run->instance()->getloc());
  }
}

// Ends a run whose records are done: the error of its end (its output
// failing at the last page, say) becomes the result when there was none.
void endrun(tqprintRep* run, int16_t& result) {
  const int32_t ended = run->endprint(1);
  if (ended != 0 && (result == 0 || result == kNoMore)) result = static_cast<int16_t>(ended);
}

// The records of the main list, in the order of the sort fields.
int16_t printlist(tqprintRep* run, grttype& parms, handle& search) {
  fldfnxn ref(parms.mainlist);
  ref.setinstlocp(run->instance() != nullptr ? run->instance()->getloc() : ref.loc);
  qlist list;
  list = ref;
  lsttype* lst = list.getlist();
  if (lst == nullptr) return kErrBadMainList;
  int32_t table = 0;
  stfldtype order;
  sortorder(run, order);
  int16_t result = list.buildtable(search, &order, table, 1);
  if (result != 0) return result;
  int32_t line = 0;
  result = list.fetch(table, fpFirst, 0, line);
  // An export without records still writes its header and trailer.
  if (result == kNoMore && run->exporting()) {
    if (const int32_t err = run->expstart(0)) {
      qlist::disposetable(table);
      return static_cast<int16_t>(err);
    }
  }
  if (result != kNoMore) {
    shadowlist shadow(list, line, 0);
    while (result == 0) {
      lst->setcurline(line);
      shadow.setline(line);
      // A run that ends before the records do answers why.
      int32_t ended = 0;
      if (!run->printrecord(1, &ended)) {
        result = static_cast<int16_t>(ended);
        break;
      }
      result = list.fetch(table, fpNext, 0, line);
    }
    // The last page may go out only now, and fail.
    if (tqprintRep::isvalid(run)) endrun(run, result);
  }
  qlist::disposetable(table);
  return result == kNoMore ? static_cast<int16_t>(0) : result;
}

// Whether the records of the main file can be read: its file class keeps
// them in a data file (its mode reads one), and the data file it reads is
// open. A class no instance has taken yet would take the current data file.
bool onopenfile(fldfnxn& file) {
  dmdtype mode = kDmdClosed;
  dmcGetdmd(file, mode, 0);
  if (mode > kDmdReadOnly) return false;
  tqchan* chan = dmcReadchan(file);
  if (chan == nullptr && dmcFindclf(file.loc, file.fn) == nullptr) chan = threadGMvars::current().curdata;
  return dmcIsvalid(chan);
}

// The records of the main file.
int16_t printfile(tqprintRep* run, grttype& parms, handle& search) {
  fldfnxn file(parms.mainfile);
  if (!usablefile(file.fn) || !onopenfile(file)) return kErrBadMainFile;
  fldfnxn none;
  int32_t table = 0;
  stfldtype order;
  sortorder(run, order);
  // Built in the caller's transaction, where the records the report's
  // construction stored are.
  int16_t result = dmcBuildtable(1, file, none, 0, search, &order, table, 0, 1);
  if (result != 0) return result;
  result = dmcFetch(table, fpFirst, 0, 1);
  if (result == kNoMore && run->exporting()) {
    if (const int32_t err = run->expstart(0)) {
      dmcDisposetable(table);
      return static_cast<int16_t>(err);
    }
  }
  while (result == 0) {
    int32_t ended = 0;
    if (!run->printrecord(1, &ended)) {
      result = static_cast<int16_t>(ended);
      break;
    }
    result = dmcFetch(table, fpNext, 0, 1);
  }
  if (tqprintRep::isvalid(run)) endrun(run, result);
  dmcDisposetable(table);
  return result == kNoMore ? static_cast<int16_t>(0) : result;
}

}  // namespace

void gRepTotals() {
  tqprintRep* run = nullptr;
  tqprintRep::next(run);
  while (run != nullptr) {
    tqprintRep* following = run;
    if (!tqprintRep::next(following)) following = nullptr;
    run->endprint(1);
    run = following;
  }
}

int16_t doRepprint(uchar endOthers, const fmtref& cls, uchar useSearch, uchar prompt, strxxx* name, uchar construct,
                   const locptype* loc, uchar* parms, int32_t parmLen) {
  if (cls.app == nullptr && cls.cls == 0) return kErrNoReportClass;
  if (endOthers) gRepTotals();
  PRIdestParmStruct& dest = gPriCurDest();
  if (const int32_t err = gPriTestDestOpen(dest.mDevice)) return static_cast<int16_t>(err);
  grttype& rp = gRepParms();
  // Another class becomes the current report, with the settings it stores.
  if (rp.cls.app != cls.app || rp.cls.cls != cls.cls) setcurrentreport(threadGMvars::current(), cls);
  PRIopen();
  if (prompt)
    rp.flags |= grttype::kDialog;
  else
    rp.flags &= static_cast<uchar>(~grttype::kDialog);
  int16_t err = 0;
  tqprintRep* run = tqprintRep::repstart(err, cls, &dest, rp, name, construct, loc, parms, parmLen, 0, 1);
  int16_t result = err;
  if (run != nullptr) {
    bool live = (run->clientFlags & tqprint::kStarted) && !(run->clientFlags & (tqprint::kEnded | tqprint::kEnding)) &&
                      !run->iscancelled();
    // The current search, when asked for, selects the records (1: there
    // is none, and every record prints).
    handle search;
    if (live && useSearch) {
      const int16_t r = compilesearch(search, threadGMvars::current().curtask);
      if (r > 1) {
        result = r;
        live = false;
      }
    }
    // The run's methods work in one transaction scope, this command's
    // when the run has none yet.
    std::unique_ptr<ttrans> lent;
    if (live && run->transaction() == nullptr) {
      lent = std::make_unique<ttrans>(0);
      run->lendtransaction(lent.get());
    }
    if (live) {
      if (rp.flags & grttype::kFromList) {
        if (!rp.mainlist.isempty1()) result = printlist(run, run->parms(), search);
      } else if (!rp.mainfile.isempty1()) {
        result = printfile(run, run->parms(), search);
      }
      if (!dmcTransok()) result = dmcDataerr(kErrTransaction);
    }
    if (search) dmcDisposesearch(search);
    // A run without records, or one an error left, is ended here.
    if (tqprintRep::isvalid(run)) endrun(run, result);
    if (lent && tqprintRep::isvalid(run) && run->transaction() == lent.get()) run->lendtransaction(nullptr);
  }
  PRIclose();
  return result;
}
