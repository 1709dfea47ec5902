// The data commands: opening, closing and choosing data files, the main
// file and data modes, finds and next and previous, prepare for update,
// update, delete and clear, searches, sort fields, joins and single-user
// mode, and sqcData, which puts their changes back when a method ends.

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/classref.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/tqclf.h"
#include "data/vartables.h"
#include "data/zdsselect.h"
#include "engine/classrefsvc.h"
#include "engine/method/dataentry.h"
#include "engine/method/datafiles.h"
#include "engine/method/findtable.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/libshell.h"
#include "engine/method/reportclass.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "platform/qfile.h"

namespace {

// Error codes of the data commands.
constexpr int16_t kErrNotPrepared = 8124;
constexpr int16_t kErrRangeFiles = 8130;
constexpr int16_t kErrMainNotFound = 8139;
constexpr int16_t kErrModeNotFound = 8140;
constexpr int16_t kErrMainNotData = 8141;
constexpr int16_t kErrNotPlainField = 8142;
constexpr int16_t kErrEmptyField = 8143;
constexpr int16_t kErrParentsNotFound = 8144;
constexpr int16_t kErrStatusNotFound = 8145;
constexpr int16_t kErrIndexTest = 8146;
constexpr int16_t kErrNoWindow = 8147;
constexpr int16_t kErrSortFull = 8155;
constexpr int16_t kErrClearNotFound = 8171;
constexpr int16_t kErrMainStackOnly = 25171;
constexpr int16_t kErrBindNoData = 25175;
constexpr int16_t kErrBindNotFound = 25206;
constexpr int16_t kErrJoinList = 25209;
constexpr int32_t kMsgDeleteQuestion = 8201;
constexpr short kMaxSortFields = 9;
constexpr int16_t kErrPending = 27;

threadGMvars& gmv() { return threadGMvars::current(); }
void setflag(bool on) { gmv().flag = on ? 1 : 0; }
bool onmainstack(tqcSstack* stack) { return !stack || !stack->isThreaded(); }
superinst* instof(const locptype& loc) { return loc.getsuperinst(); }

std::string textparm(sqctype& line, const locptype& loc) {
  str255 text;
  line.evalsqs(loc, text);
  return std::string(text.view());
}

// A list of names separated by "," or ";"; empty items are skipped.
std::vector<std::string> namelist(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&]() {
    size_t a = 0, b = cur.size();
    while (a < b && (cur[a] == ' ' || cur[a] == '\t')) ++a;
    while (b > a && (cur[b - 1] == ' ' || cur[b - 1] == '\t')) --b;
    if (b > a) out.push_back(cur.substr(a, b - a));
    cur.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';') flush();
    else cur += c;
  }
  flush();
  return out;
}

// The file class a name names; withchan gives it the library's channel or,
// without one, the current data file.
bool fileref(const locptype& loc, const std::string& name, fldfnxn& ref, uchar withchan) {
  str255 n(name.c_str(), kCsetNative);
  if (!sqctype::getfn(loc, n, ref, withchan)) return false;
  if (withchan && !ref.chan) ref.chan = gmv().curdata;
  return true;
}

bool samefile(const fldfnxn& a, const fldfnxn& b) { return a.fn == b.fn && a.loc.app == b.loc.app; }

// The field operand: a notation item must stand for a plain field. A field
// of the main file takes the main file's channel (withchan); a sort field
// does not: it names a field wherever it is used, in a table on the main
// file or in a list whose columns name fields of no channel.
int16_t fieldoperand(sqctype& line, const locptype& loc, fldfnxn& field, bool withchan = true) {
  line.sqfdchain(loc, field);
  if (field.item) {
    if (!field.issimplefnxn1(0, 0, 1, 0)) return kErrNotPlainField;
    fldfnxn plain;
    if (field.getsimplefnxn1(plain, 0, 0)) field = plain;
  }
  const fldfnxn& main = gmv().mainfile;
  if (withchan && !field.isempty1() && !field.chan && samefile(field, main)) field.chan = main.chan;
  return 0;
}

clfinfotype* mainstate() {
  threadGMvars& gm = gmv();
  if (!gm.hasmainfile()) return nullptr;
  fldfnxn ref = gm.mainfile;
  return dmcGetclfinfo(ref);
}

// Registers a term whose payload is one pointer the term owns; the object
// is deleted here when the term is not stored.
template <class T>
int16_t ownedterm(tqcSeqn* run, int32_t code, int32_t value, T* object, uchar always) {
  if (!run || (!run->inrev && !always)) {
    delete object;
    return 0;
  }
  const int16_t err = run->addterm(&sqcData, code, value, reinterpret_cast<const uchar*>(&object), sizeof object,
                                   always, nullptr);
  if (err) {
    delete object;
    return kErrNoTermRoom;
  }
  return 0;
}

template <class T>
T* payloadptr(uchar* data, int32_t length) {
  if (!data || length < static_cast<int32_t>(sizeof(T*))) return nullptr;
  T* p = nullptr;
  std::memcpy(&p, data, sizeof p);
  return p;
}

// Saves the main file's current record (unless skipmain) and its parents'.
int16_t savemainconnected(tqcSeqn* run, bool skipmain) {
  if (!run || !run->inrev) return 0;
  fldfnxn mainref = gmv().mainfile;
  if (!skipmain)
    if (const int16_t e = addfn(run, mainref)) return e;
  fldfnxn parent;
  while (dmcNextparent(mainref, parent)) {
    fldfnxn p = parent;
    if (!p.chan) p.chan = mainref.chan;
    if (const int16_t e = addfn(run, p)) return e;
  }
  return 0;
}

// Finishes the transaction without writing and forgets the prepare.
void clearpfu() {
  if (dmcTransprepared()) dmcFinishtrans(0, 0);
  gmv().pfuinsert = 0;
}

tqclient* clientnow() {
  tqtrans* t = threadDMvars::current().currtrans;
  return t && t->client() ? t->client() : &dmclient;
}

// A copy of sort fields (references, calculations and flags).
std::shared_ptr<stfldtype> copysort(const stfldtype* from) {
  auto to = std::make_shared<stfldtype>();
  if (!from) return to;
  to->count = from->count;
  for (short i = 0; i < stfldtype::kMaxItems; ++i) to->items[i].copyfrom(from->items[i]);
  return to;
}

// The result of an update or delete that wrote (e) and finished (f).
int16_t writeresult(int16_t e, int16_t f) {
  if ((e == 0 || e == kErrPending) && f == 0) {
    setflag(true);
    return 0;
  }
  setflag(false);
  return dmcDataerr((e == 0 || e == kErrPending) ? f : e);
}

// The line's conversion switches for the time of one open: option 3
// refuses to convert an older data file, option 4 converts it without
// asking; with neither the question is put as always.
class convertswitches {
 public:
  convertswitches(uchar refuse, uchar noprompt) {
    sRefuse = refuse;
    sNoPrompt = noprompt;
    sOuter = qfile::setcanconvertproc(&decide);
  }
  ~convertswitches() {
    qfile::setcanconvertproc(sOuter);
    sOuter = nullptr;
  }
  convertswitches(const convertswitches&) = delete;
  convertswitches& operator=(const convertswitches&) = delete;

 private:
  static bool decide(short message) {
    if (sRefuse) return false;
    if (sNoPrompt) return true;
    return sOuter ? sOuter(message) : false;
  }
  static inline uchar sRefuse = 0;
  static inline uchar sNoPrompt = 0;
  static inline qfile::canconvertproc sOuter = nullptr;
};

int16_t findcore(sqctype& line, const locptype& loc, tqcSstack* stack, short op, const fldfnxn* given);

constexpr int16_t kSelNothing = 3;

// A remote data file name made whole: with nothing after the prefix but a
// file name, the application's default data server goes in front of it;
// with no file name after the server's port, the user chooses one of the
// server's databases. 0, 3 when the user chose nothing, or the error.
int16_t remotename(std::string& file, bool isopen) {
  constexpr std::size_t kPrefix = 6;
  if (file.find(':', kPrefix) == std::string::npos) {
    str255 server;
    if (shellprefs().getzdbserver(server) && server.len() > 0)
      file.insert(kPrefix, std::string(server.view()) + (isopen ? ":" : ""));
  }
  // Host, port, and the file name after a third colon.
  const std::size_t host = file.find(':', kPrefix);
  const std::size_t port = host == std::string::npos ? host : file.find(':', host + 1);
  if (port != std::string::npos && port + 1 < file.size()) return 0;
  return doSelZDS(file);
}

}  // namespace

// While no data file is open: on the main stack the method gives way to
// the prompt for one (the library's default data file, else the user's
// choice); its line runs again once a data file is open, and fails with
// 25175 when none opens (gnum.cpp, command 52). Elsewhere the error.
int16_t promptfordata(const locptype& loc, tqcSstack* stack, int16_t elsewhere) {
  if (!onmainstack(stack)) return elsewhere;
  auto* cmd = new (std::nothrow) tqcGnum(kGnumDefaultData, loc.app);
  if (!cmd) return kErrClientNoMemory;
  if (loc.seqn) {
    // Without a data file the method must not go on past this line: the
    // run is told how the prompt ended (tqcSeqn::promptdone).
    cmd->waiting = loc.seqn->stack;
    cmd->waitingrun = loc.seqn;
    cmd->waitingseq = loc.seqn->seqnum();
    return loc.seqn->pushblock(cmd, 0);
  }
  if (gstack) {
    gstack->push(cmd);
  } else {
    delete cmd;
    return kErrCmdUnavailable;
  }
  return 0;
}

// ------------------------------------------------------------------ data files

SQC_HANDLER(sqcOpendata) {
  threadGMvars& gm = gmv();
  const short op = static_cast<short>(line.getsqc());
  switch (op) {
    case kSqcOpenDataFile:
    case kSqcChooseDataFile:
    case kSqcCreateDataFile: {
      if (!onmainstack(stack)) return kErrMainStackOnly;
      // Whole: a data file's path and internal name can be longer together
      // than a short text holds.
      std::string text;
      line.evalsqs(loc, text);
      const bool remote = qfile::isremotename(text);
      const uchar closeothers = line.sqfl(1) ? 0 : 1;
      gm.flag = 0;
      tqchan* chan = nullptr;
      int16_t r = 0;
      std::unique_ptr<convertswitches> switches;
      if (op != kSqcCreateDataFile) switches = std::make_unique<convertswitches>(line.sqfl(3), line.sqfl(4));
      if (remote) {
        // A remote name: without a file name after the server's address and
        // port the user chooses one of the server's databases.
        std::string file, internal;
        dfSplitname(text, file, internal);
        r = remotename(file, op != kSqcChooseDataFile);
        if (r == kSelNothing) return 0;
        if (!r) r = dfOpen(file, internal, op == kSqcCreateDataFile ? 1 : 0, closeothers, chan, line.sqfl(2) ? 1 : 0);
      } else if (op == kSqcChooseDataFile) {
        // The text is the internal name only; the user chooses the file,
        // and the dialog sets the flag when it opens one.
        const str255 internal(text.c_str(), kCsetNative);
        r = libshell().changedata(chan, closeothers, line.sqfl(2) ? 1 : 0, text.empty() ? nullptr : &internal, 0);
        // Cancelling is no error.
        if (r == 1) return 0;
      } else {
        std::string file, internal;
        dfSplitname(text, file, internal);
        if (file.empty()) return 0;
        r = dfOpen(file, internal, op == kSqcCreateDataFile ? 1 : 0, closeothers, chan, line.sqfl(2) ? 1 : 0);
      }
      if (r == 0) {
        dfSetcurrent(chan);
        gm.flag = 1;
        return 0;
      }
      if (r == kErrClientNoMemory || r == kErrInternalNameUsed) return r;
      setrterror(r);
      return 0;
    }
    case kSqcCloseDataFile: {
      if (!onmainstack(stack)) return kErrMainStackOnly;
      gm.flag = 0;
      const std::string name = textparm(line, loc);
      tqchan* chan = nullptr;
      if (!name.empty()) {
        chan = dfFind(name);
        if (!chan) return 0;
      }
      dfClose(chan, 1);
      gm.flag = 1;
      return 0;
    }
    case kSqcSetCurrentDataFile: {
      tqchan* chan = dfFind(textparm(line, loc));
      if (!chan) return kErrDataFileNotOpen;
      if (chan == gm.curdata) return 0;
      if (loc.seqn && loc.seqn->inrev) {
        tqchan* old = gm.curdata;
        if (loc.seqn->addterm(&sqcData, kSqcSetCurrentDataFile, 0, reinterpret_cast<const uchar*>(&old), sizeof old, 0,
                              nullptr))
          return kErrNoTermRoom;
      }
      dfSetcurrent(chan);
      return 0;
    }
    case kSqcBindFilesFixed:
    case kSqcBindFiles: {
      if (!dfAnyopen()) return promptfordata(loc, stack, kErrBindNoData);
      const uchar want = op == kSqcBindFilesFixed ? 1 : 0;
      for (const std::string& name : namelist(textparm(line, loc))) {
        fldfnxn ref;
        if (!fileref(loc, name, ref, 0)) return kErrBindNotFound;
        tqchan* chan = nullptr;
        uchar fixed = 0;
        dmcGetfilechan(ref.loc, ref.fn, chan, fixed);
        if (chan == gm.curdata && fixed == want) continue;
        if (loc.seqn && loc.seqn->inrev) {
          if (loc.seqn->addterm(&sqcData, fixed ? kSqcBindFilesFixed : kSqcBindFiles, ref.fn,
                                reinterpret_cast<const uchar*>(&chan), sizeof chan, 0, nullptr))
            return kErrNoTermRoom;
        }
        dmcSetfilechan(ref.loc, ref.fn, gm.curdata, want);
      }
      return 0;
    }
    default:
      return 0;
  }
}

// ------------------------------------------------------- main file and modes

SQC_HANDLER(sqcMainfile) {
  threadGMvars& gm = gmv();
  if (!dfAnyopen()) return promptfordata(loc, stack, kErrMainStackOnly);
  fldfnxn ref;
  if (!fileref(loc, textparm(line, loc), ref, 1)) return kErrMainNotFound;
  dmdtype mode = 0;
  dmcGetdmd(ref, mode, 0);
  if (mode >= kDmdMemory) return kErrMainNotData;
  if (const int16_t e = ownedterm(loc.seqn, 160, 0, new fldfnxn(gm.mainfile), 0)) return e;
  gm.setcprm(ref);
  return 0;
}

SQC_HANDLER(sqcDmd) {
  threadGMvars& gm = gmv();
  const dmdtype mode = static_cast<dmdtype>(line.getsqc() - 161);
  gm.flag = 1;
  if (!dfAnyopen() && mode <= kDmdReadOnly) return promptfordata(loc, stack, kErrMainStackOnly);
  for (const std::string& name : namelist(textparm(line, loc))) {
    fldfnxn ref;
    if (!fileref(loc, name, ref, 1)) return kErrModeNotFound;
    dmdtype old = 0;
    dmcGetdmd(ref, old, 1);
    if (old == mode) continue;
    if (mode >= kDmdMemory && gm.hasmainfile() && samefile(ref, gm.mainfile)) return kErrMainNotData;
    if (const int16_t e = ownedterm(loc.seqn, 161, old, new fldfnxn(ref), 0)) return e;
    if (const int16_t err = dmcSetdmd(ref, mode, gm.waitlocks)) {
      gm.flag = 0;
      return dmcDataerr(err);
    }
  }
  return 0;
}

// ----------------------------------------------------------------- finds

namespace {

int16_t findcore(sqctype& line, const locptype& loc, tqcSstack* stack, short op, const fldfnxn* given) {
  threadGMvars& gm = gmv();
  if (!gm.hasmainfile() || !mainstate()) return kErrNoMainFile;
  const uchar exact = line.sqfl(1) ? 1 : 0;
  const uchar usesearch = line.sqfl(2) ? 1 : 0;
  const uchar usesort = line.sqfl(4) ? 1 : 0;
  fldfnxn field;
  if (given) field = *given;
  else if (const int16_t e = fieldoperand(line, loc, field)) return e;
  if (op == kSqcPromptedFind) {
    if (!onmainstack(stack)) return kErrMainStackOnly;
    // Inside the handler of an event that still waits, the event takes
    // place before the user is asked, as for enter data; the line runs
    // again then, and saves the records only that once.
    if (eventsfirst(loc, stack)) return 0;
  }
  if (op != kSqcSingleFind)
    if (const int16_t e = savemainconnected(loc.seqn, op == kSqcLoadParents)) return e;
  switch (op) {
    case kSqcFindFirst:
    case kSqcFindLast:
    case kSqcFindValue:
    case kSqcNextRecord:
    case kSqcPreviousRecord: {
      if (op == kSqcFindValue && !field.isempty1()) line.evalsqs(0, loc, field, 0);
      const int16_t r = buildtable(instof(loc), op, field, exact, usesearch, usesort);
      if (r != 0) {
        setflag(false);
        clearmainconnected();
        return dmcDataerr(r);
      }
      setflag(true);
      return 0;
    }
    case kSqcPromptedFind: {
      // The user types the value to find into a field of the top window
      // instance. The window layer's wait ends with the find (OK) or
      // without it (Cancel); where no wait is kept, entry ends before the
      // answer returns and the find follows here.
      dataentryservice& windows = dataentrysvc();
      if (!windows.haswindow()) return kErrNoWindow;
      gm.pfindfield = fldfnxn();
      clearmainconnected();
      windows.redrawall();
      uchar pushed = 0;
      if (const int16_t r = windows.pushentry(loc, stack, 2, exact, nullptr, pushed)) return r;
      if (pushed) return 0;
      uchar accepted = 0;
      if (const int16_t r = windows.enterdata(loc, 1, accepted)) return r;
      return endpromptedfind(instof(loc), exact, accepted);
    }
    case kSqcSingleFind: {
      if (field.isempty1()) return kErrEmptyField;
      if (loc.seqn && loc.seqn->inrev)
        if (const int16_t e = addfn(loc.seqn, field)) return e;
      line.evalsqs(0, loc, field, 0);
      const int16_t r = waitrule(stack, [&](uchar w) { return dmcSinglefind(field, w, nullptr, 0); });
      if (r == 21 || (r == 0 && !exact)) {
        setflag(true);
        return 0;
      }
      setflag(false);
      dmcClearcrb(field);
      return dmcDataerr(r);
    }
    case kSqcLoadParents: {
      fldfnxn ref;
      const std::string name = textparm(line, loc);
      if (!name.empty()) {
        if (!fileref(loc, name, ref, 1)) return kErrParentsNotFound;
      } else {
        ref = gm.mainfile;
      }
      const int16_t r = waitrule(stack, [&](uchar w) { return dmcLoadparents(ref, w); });
      setflag(r == 0);
      return dmcDataerr(r);
    }
    default:
      return 0;
  }
}

}  // namespace

SQC_HANDLER(sqcFind) { return findcore(line, loc, stack, static_cast<short>(line.getsqc()), nullptr); }

SQC_HANDLER(sqcNext) {
  threadGMvars& gm = gmv();
  const short op = static_cast<short>(line.getsqc());
  clfinfotype* st = mainstate();
  if (!st) return kErrNoMainFile;
  fldfnxn mainref = gm.mainfile;
  tqchan* chan = mainref.chan;
  if (!chan) {
    uchar fixed = 0;
    dmcGetfilechan(mainref.loc, mainref.fn, chan, fixed);
  }
  if (!hastable(*st) || st->chan != chan) return findcore(line, loc, stack, op, nullptr);
  if (!st->join) {
    const bool exact = line.sqfl(1), usesearch = line.sqfl(2);
    fldfnxn field;
    if (const int16_t e = fieldoperand(line, loc, field)) return e;
    if ((exact && !st->flag1) || (usesearch && !st->flag2)) {
      if (field.isempty1()) {
        fldfnxn same = st->field;
        return findcore(line, loc, stack, op, &same);
      }
      return findcore(line, loc, stack, op, &field);
    }
    if (!field.isempty1() && !field.equal(st->field, 0)) return findcore(line, loc, stack, op, &field);
  }
  if (const int16_t e = savemainconnected(loc.seqn, false)) return e;
  const int16_t r = fetchtable(*st, op == kSqcNextRecord ? 2 : 3);
  if (r == 0) {
    setflag(true);
    return 0;
  }
  setflag(false);
  clearmainconnected();
  return dmcDataerr(r);
}

// ------------------------------------------------- prepare, update, delete

SQC_HANDLER(sqcPfu) {
  threadGMvars& gm = gmv();
  const short op = static_cast<short>(line.getsqc());
  if (op == kSqcCancelEdit) {
    clearpfu();
    return 0;
  }
  if (!gm.hasmainfile()) return kErrNoMainFile;
  fldfnxn mainref = gm.mainfile;
  if (dmcIsReadOnly(mainref)) return kErrClientReadOnly;
  if (loc.seqn && loc.seqn->inrev)
    if (loc.seqn->addterm(&sqcData, kSqcBeginEdit, 0, nullptr, 0, 0, nullptr)) return kErrNoTermRoom;
  if (op == kSqcBeginEdit) {
    gm.pfuinsert = 0;
  } else if (op == kSqcBeginInsert) {
    dmcClearcrb(mainref);
    gm.pfuinsert = 1;
  } else {
    dmcClearsval(mainref);
    gm.pfuinsert = 1;
  }
  gm.pfufile = mainref;
  if (dmcTransprepared()) {
    setflag(true);
    return 0;
  }
  uchar vanished = 0;
  const int16_t r =
      waitrule(stack, [&](uchar w) { return dmcPreptrans(mainref, w, op == kSqcBeginEdit ? &vanished : nullptr); });
  if (r) {
    setflag(false);
    return dmcDataerr(r);
  }
  if (vanished) {
    // The record found was deleted by another user since: there is nothing
    // left to edit, and an update that wrote nothing must not look as if it
    // had written the edit.
    dmcFinishtrans(0, 0);
    setflag(false);
    return 0;
  }
  setflag(true);
  return 0;
}

SQC_HANDLER(sqcUpdate) {
  threadGMvars& gm = gmv();
  if (!dmcTransprepared()) return kErrNotPrepared;
  const uchar keep = line.sqfl(1) ? 1 : 0;
  if (line.getsqc() == 87 && !gm.flag) {
    const int16_t f = dmcFinishtrans(0, keep);
    if (f) {
      setflag(false);
      return dmcDataerr(f);
    }
    return 0;
  }
  (void)loc;
  fldfnxn file = gm.pfufile;
  const int16_t e = waitrule(stack, [&](uchar w) { return dmcUpdateall(gm.pfuinsert, file, w); });
  const uchar stay = (keep || e == 1279 || e == 1280 || (e != 0 && !gm.waitlocks && e == kErrClientLocked)) ? 1 : 0;
  const int16_t f = dmcFinishtrans(e == 0 ? 1 : 0, stay);
  return writeresult(e, f);
}

SQC_HANDLER(sqcDelete) {
  threadGMvars& gm = gmv();
  if (!gm.hasmainfile()) return kErrNoMainFile;
  fldfnxn mainref = gm.mainfile;
  const bool wasprepared = dmcTransprepared();
  if (!wasprepared) {
    const int16_t r = waitrule(stack, [&](uchar w) { return dmcPreptrans(mainref, w); });
    if (r) {
      setflag(false);
      return dmcDataerr(r);
    }
  }
  if (line.getsqc() == 100) {
    // Only the main stack can ask. A thread stack has no one to answer, and
    // deleting without the answer would act without consent: it deletes
    // nothing, as a No does.
    bool yes = false;
    if (onmainstack(stack)) {
      const std::string text = textparm(line, loc);
      yes = text.empty() ? noyesWithIcon(kMsgDeleteQuestion, 0)
                         : noyesText(kMsgDeleteQuestion, str255(text.c_str(), kCsetNative), 0);
    }
    if (!yes) {
      setflag(false);
      if (!wasprepared) dmcFinishtrans(0, 0);
      return 0;
    }
  }
  const int16_t e = waitrule(stack, [&](uchar w) { return dmcDeleterec(mainref, w); });
  const int16_t f = dmcFinishtrans(e == 0 ? 1 : 0, wasprepared ? 1 : 0);
  return writeresult(e, f);
}

// ----------------------------------------------------------------- clear

namespace {

int16_t saveandclear(tqcSeqn* run, fldfnxn& ref) {
  dmdtype mode = 0;
  dmcGetdmd(ref, mode, 0);
  if (mode > kDmdMemory) return 0;
  if (run && run->inrev)
    if (const int16_t e = addfn(run, ref)) return e;
  dmcClearcrb(ref);
  return 0;
}

// Hash variables of every file number are fields of file 100; of its field
// numbers only 1 to 68 and 231 to 238 exist.
int32_t rangefile(int32_t fn) { return fldfnxn::ishash(fn) ? 100 : fn; }
bool hashexists(int32_t xn) { return (xn >= 1 && xn <= 68) || (xn >= 231 && xn <= 238); }

}  // namespace

SQC_HANDLER(sqcClear) {
  (void)stack;
  threadGMvars& gm = gmv();
  const short op = static_cast<short>(line.getsqc());
  tqcSeqn* run = loc.seqn;
  switch (op) {
    case kSqcClearMainFile:
    case kSqcClearMainAndParents: {
      if (!gm.hasmainfile()) return 0;
      fldfnxn mainref = gm.mainfile;
      if (run && run->inrev)
        if (const int16_t e = addfn(run, mainref)) return e;
      dmcClearcrb(mainref);
      if (op == kSqcClearMainAndParents) {
        fldfnxn parent;
        while (dmcNextparent(mainref, parent)) {
          fldfnxn p = parent;
          if (!p.chan) p.chan = mainref.chan;
          if (run && run->inrev)
            if (const int16_t e = addfn(run, p)) return e;
          dmcClearcrb(p);
        }
      }
      return 0;
    }
    case kSqcClearAllFiles: {
      // The file classes the location's library has declared.
      locptype at{};
      at.app = loc.app;
      int32_t fn = 0;
      while (vtNextfile(at, fn)) {
        fldfnxn ref;
        ref.set(at, fn, 0);
        ref.chan = gm.curdata;
        if (const int16_t e = saveandclear(run, ref)) return e;
      }
      return 0;
    }
    case kSqcClearFiles: {
      for (const std::string& name : namelist(textparm(line, loc))) {
        fldfnxn ref;
        if (!fileref(loc, name, ref, 1)) return kErrClearNotFound;
        if (const int16_t e = saveandclear(run, ref)) return e;
      }
      return 0;
    }
    case kSqcClearFields: {
      fldfnxn f1, f2;
      line.sqfdchain(loc, f1);
      line.sqfd2chain(loc, f2);
      if (f1.isempty1()) return 0;
      if (f2.isempty1()) f2 = f1;
      const int32_t file = rangefile(f1.fn);
      if (file != rangefile(f2.fn) || (file != 100 && f1.loc.app != f2.loc.app)) return kErrRangeFiles;
      // Fields are cleared from the lower number to the higher, whichever
      // operand names which.
      const int32_t lo = f1.xn <= f2.xn ? f1.xn : f2.xn;
      const int32_t hi = f1.xn <= f2.xn ? f2.xn : f1.xn;
      for (int32_t x = lo; x <= hi; ++x) {
        if (file == 100 && !hashexists(x)) continue;
        fldfnxn ref = f1;
        ref.setxn(static_cast<int16_t>(x));
        if (run && run->inrev)
          if (run->addfnxn(ref)) return kErrNoTermRoom;
        fldval empty;
        empty.setchar(qnil, 0);
        dmcPutfval(ref, empty);
      }
      return 0;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- searches

SQC_HANDLER(sqcSearch) {
  (void)stack;
  threadGMvars& gm = gmv();
  const short op = static_cast<short>(line.getsqc());
  switch (op) {
    case kSqcRebuildSearch:
      setcursrchhan(instof(loc), 1, 1);
      return 0;
    case kSqcSearchByCalculation: {
      if (const int16_t e = storecursrch(loc.seqn)) return e;
      gm.srchclass = classref{};
      short kind = 0;
      uchar* tokens = nullptr;
      int32_t len = 0;
      hptrlock lock;
      line.sqs(0, kind, tokens, len, lock, 0);
      if (gm.cursearch) dmcDisposesearch(gm.cursearch);
      gm.cursearch = qnil;
      if (!tokens || len <= 0) {
        gm.setsrchcalc(nullptr);
        return 0;
      }
      auto* c = new (std::nothrow) calcstruct;
      if (!c) return kErrClientNoMemory;
      c->set(loc, kind, tokens, len, fftNone, 0, 0);
      gm.setsrchcalc(c);
      // Compiled now, so that the list commands see it; an error shows when
      // the search is used.
      setcursrchhan(instof(loc), 1, 1);
      return 0;
    }
    case kSqcSetSearchClass:
    case kSqcClearSearch: {
      classref cls;
      if (op == kSqcSetSearchClass) {
        short number = 0;
        const int16_t r = line.getfrefline2(1, classref{loc.app, 0}, loc, cls, number, 0, 0, 4, 0, 0);
        if (r != 0 && r != 1) return r;
        if (r == 1) cls = classref{};
      }
      if (const int16_t e = storecursrch(loc.seqn)) return e;
      gm.setsrchcalc(nullptr);
      if (gm.cursearch) dmcDisposesearch(gm.cursearch);
      gm.cursearch = qnil;
      // The class becomes the current search, compiled when a find uses it.
      if (cls.app) return classrefs().command(cls, 40, nullptr);
      gm.srchclass = classref{};
      return 0;
    }
    case kSqcTestSearch: {
      const int16_t r = setcursrchhan(instof(loc), 0, 0);
      if (r == 1) {
        setflag(true);
        return 0;
      }
      if (r) return r;
      const int16_t t = dmcTestwithsearch(gm.cursearch);
      if (t > 1) {
        setflag(false);
        return dmcDataerr(t);
      }
      setflag(t == 0);
      return 0;
    }
    default:
      return 0;
  }
}

// ----------------------------------------------------------- miscellaneous

SQC_HANDLER(sqcDatamisc) {
  (void)stack;
  threadGMvars& gm = gmv();
  const short op = static_cast<short>(line.getsqc());
  tqcSeqn* run = loc.seqn;
  switch (op) {
    case kSqcDropFindTable: {
      clfinfotype* st = mainstate();
      if (!st) return kErrNoMainFile;
      disposetable(*st);
      return 0;
    }
    case kSqcAddSortField:
    case kSqcClearSortFields: {
      auto snapshot = gm.sortfields ? gm.sortfields : std::make_shared<stfldtype>();
      fldfnxn field;
      if (op == kSqcAddSortField)
        if (const int16_t e = fieldoperand(line, loc, field, false)) return e;
      if (op == kSqcAddSortField && field.isempty1()) return 0;
      if (op == kSqcAddSortField && snapshot->count >= kMaxSortFields) return kErrSortFull;
      if (const int16_t e = ownedterm(run, 204, 0, new std::shared_ptr<stfldtype>(gm.sortfields), 0)) return e;
      // The table is copied on change, so that a saved one stays as it was.
      std::shared_ptr<stfldtype> next =
          op == kSqcClearSortFields ? std::make_shared<stfldtype>() : copysort(snapshot.get());
      if (op == kSqcAddSortField) {
        if (fldfnxn::ishash(field.fn)) field.setfn(100);
        stflditem& it = next->items[next->count];
        it.ref = field;
        it.descending = line.sqfl(1) ? 1 : 0;
        it.upper = line.sqfl(2) ? 1 : 0;
        it.subtotals = line.sqfl(3) ? 1 : 0;
        it.newpage = line.sqfl(4) ? 1 : 0;
        ++next->count;
      }
      setsortfields(gm, next);
      return 0;
    }
    case kSqcTestCurrentRecord: {
      const std::string name = textparm(line, loc);
      fldfnxn ref;
      if (!name.empty()) {
        if (!fileref(loc, name, ref, 1)) return kErrStatusNotFound;
        dmdtype mode = 0;
        dmcGetdmd(ref, mode, 0);
        if (mode >= kDmdMemory) {
          setflag(false);
          return 0;
        }
      } else {
        if (!gm.hasmainfile()) {
          setflag(false);
          return 0;
        }
        ref = gm.mainfile;
      }
      uchar has = 0, altered = 0;
      int32_t count = 0;
      dmcGetcrbstatus(ref, has, altered, count);
      setflag(has != 0);
      return 0;
    }
    case kSqcTestIndexValue: {
      fldfnxn field;
      if (fieldoperand(line, loc, field) || field.isempty1() || !dmcIsindexed(field)) return kErrIndexTest;
      setflag(dmcTestfind(field, 0));
      return 0;
    }
    case kSqcSingleUserMode: {
      if (dfAnyopen() && run) {
        tqchan* chan = line.sqfl(1) ? nullptr : gm.curdata;
        const short r = clientnow()->setoneuser(chan);
        if (r == 1) {
          setflag(false);
          return 0;
        }
        if (r) {
          setflag(false);
          return r;
        }
        setflag(true);
        // Stored always: single-user mode ends with the method.
        if (run->addterm(&sqcData, kSqcSingleUserMode, 0, reinterpret_cast<const uchar*>(&chan), sizeof chan, 1,
                         nullptr))
          return kErrNoTermRoom;
        return 0;
      }
      setflag(true);
      return 0;
    }
    case kSqcTestCalculation: {
      tqtrans* t = threadDMvars::current().currtrans;
      if (t && t->geterr()) return dmcDataerr(kErrPending);
      const uchar saved = gm.calcerrors;
      gm.calcerrors = 1;
      fldval result;
      const int16_t r = line.evalsqs(0, loc, result);
      gm.calcerrors = saved;
      const bool failed = r != 0 || (t && t->geterr());
      if (failed && t) dmcDataerr(kErrPending);
      setflag(!failed);
      return 0;
    }
    case kSqcJoinFiles:
    case kSqcRemoveJoin: {
      clfinfotype* st = mainstate();
      if (!st) return kErrNoMainFile;
      if (run) {
        if (st->join) {
          clfjointype* saved = st->join;
          st->join = nullptr;
          saved->field = gm.mainfile;
          if (const int16_t e = ownedterm(run, 450, 0, saved, 0)) return e;
        } else {
          if (const int16_t e = ownedterm(run, 451, 0, new fldfnxn(gm.mainfile), 0)) return e;
        }
      }
      delete st->join;
      st->join = nullptr;
      disposetable(*st);
      if (op == kSqcRemoveJoin) return 0;
      auto* join = new (std::nothrow) clfjointype;
      if (!join) return kErrClientNoMemory;
      join->flag = line.sqfl(2) ? 1 : 0;
      join->field = gm.mainfile;
      const std::vector<std::string> names = namelist(textparm(line, loc));
      if (names.empty()) {
        delete join;
        return kErrJoinList;
      }
      for (const std::string& name : names) {
        if (join->count >= clfjointype::kMaxJoins) break;
        fldfnxn ref;
        if (!fileref(loc, name, ref, 0)) {
          delete join;
          return kErrJoinList;
        }
        bool have = false;
        for (short i = 0; i < join->count; ++i) have = have || samefile(join->refs[i], ref);
        if (!have) join->refs[join->count++] = ref;
      }
      st->join = join;
      return 0;
    }
    case kSqcSendServerRequest: {
      // The line's text goes to the SQL engine's current channel as it is
      // written: the channel expands its square brackets itself, and
      // their values become literals there, never SQL. 0 sets the flag, 1
      // clears it, another code clears it and is the answer.
      handle written;
      uchar cset = kCsetNative;
      std::string text;
      if (line.untoksqs(0, loc, 1, written, cset, 0, nullptr) == 0 && written.used() > 0) {
        fldval v;
        v.setchar(cset, written.data(), written.used(), 0);
        uchar* p = nullptr;
        int32_t n = 0;
        hptrlock lock;
        v.getchar(kCsetNative, p, n, lock, 0);
        if (p && n > 0) text.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      }
      written.alloc(0);
      const int16_t r =
          dmcSendremote(loc, 0, reinterpret_cast<uchar*>(text.data()), static_cast<int32_t>(text.size()));
      setflag(r == 0);
      return r == 0 || r == 1 ? static_cast<int16_t>(0) : r;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- reversal

int16_t sqcData(const locptype& loc, tqcSstack*, int32_t code, int32_t value, uchar* data, int32_t length) {
  threadGMvars& gm = gmv();
  switch (code) {
    case kSqcSearchByCalculation: {
      calcstruct* saved = payloadptr<calcstruct>(data, length);
      gm.srchclass = classref{};
      if (gm.cursearch) dmcDisposesearch(gm.cursearch);
      gm.cursearch = qnil;
      gm.setsrchcalc(saved);
      if (saved) setcursrchhan(nullptr, 1, 1);
      return 0;
    }
    case kSqcBeginEdit:
      clearpfu();
      return 0;
    case kSqcUseMainFile: {
      fldfnxn* saved = payloadptr<fldfnxn>(data, length);
      if (!saved) return 0;
      if (!saved->chan || dmcIsvalid(saved->chan)) gm.setcprm(*saved);
      delete saved;
      return 0;
    }
    case kSqcSetDataMode0: {
      fldfnxn* saved = payloadptr<fldfnxn>(data, length);
      if (!saved) return 0;
      if (!saved->chan || dmcIsvalid(saved->chan)) dmcSetdmd(*saved, value, 0);
      delete saved;
      return 0;
    }
    case kSqcSetSearchClass: {
      // Registered only when no search calculation was current: one set
      // since then goes too, or the method would leave it behind. What was
      // compiled from the present search goes with it; the class put back
      // compiles when it is used.
      if (data && length >= static_cast<int32_t>(sizeof(classref))) std::memcpy(&gm.srchclass, data, sizeof(classref));
      gm.setsrchcalc(nullptr);
      if (gm.cursearch) dmcDisposesearch(gm.cursearch);
      gm.cursearch = qnil;
      return 0;
    }
    case kSqcAddSortField: {
      auto* saved = payloadptr<std::shared_ptr<stfldtype>>(data, length);
      if (!saved) return 0;
      setsortfields(gm, *saved);
      delete saved;
      return 0;
    }
    case kSqcSingleUserMode: {
      tqchan* chan = payloadptr<tqchan>(data, length);
      if (!chan || dmcIsvalid(chan)) clientnow()->clearoneuser(chan, 0);
      return 0;
    }
    case kSqcSetCurrentDataFile: {
      tqchan* chan = payloadptr<tqchan>(data, length);
      if ((!chan || dmcIsvalid(chan)) && chan != gm.curdata) dfSetcurrent(chan);
      return 0;
    }
    case kSqcBindFilesFixed:
    case kSqcBindFiles: {
      tqchan* chan = payloadptr<tqchan>(data, length);
      if (chan && dmcIsvalid(chan)) {
        locptype at{};
        at.app = loc.app;
        dmcSetfilechan(at, value, chan, code == 430 ? 1 : 0);
      }
      return 0;
    }
    case kSqcJoinFiles: {
      clfjointype* saved = payloadptr<clfjointype>(data, length);
      if (!saved) return 0;
      fldfnxn mainref = saved->field;
      clfinfotype* st = mainref.fn ? dmcGetclfinfo(mainref) : nullptr;
      if (!st) {
        delete saved;
        return 0;
      }
      disposetable(*st);
      delete st->join;
      st->join = saved;
      return 0;
    }
    case kSqcRemoveJoin: {
      fldfnxn* saved = payloadptr<fldfnxn>(data, length);
      if (!saved) return 0;
      clfinfotype* st = saved->fn ? dmcGetclfinfo(*saved) : nullptr;
      delete saved;
      if (!st) return kErrNoMainFile;
      delete st->join;
      st->join = nullptr;
      disposetable(*st);
      return 0;
    }
    default:
      return 0;
  }
}
