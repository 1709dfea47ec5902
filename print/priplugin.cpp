// The print engine's slots of the plug-in callback table: a plug-in (an
// output device among them) reaches jobs, pages, sections, errors, devices
// and page setups through them. Jobs and the engine's records stay opaque
// to plug-ins; each entry turns its pointers back into the engine's own.

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/bundle.h"
#include "platform/fonts.h"
#include "plugins/cbfill.h"
#include "plugins/cbtables.h"
#include "print/pagesetup.h"
#include "print/pridriver.h"
#include "print/pagesetupdlg.h"
#include "print/pickdest.h"
#include "print/pridest.h"
#include "print/prijob.h"
#include "print/prioutex.h"
#include "print/prioutput.h"
#include "print/prisave.h"
#include "print/prisetupdlg.h"
#include "print/pristore.h"
#include "sdk/extcomp.h"

namespace {

using namespace extslot;

// A cast only: it looks at nothing behind the pointer, so it can also be applied to a pointer that
// is still to be tested, as in PRIisLiveJob(job(j)).
PRIjobStruct* job(void* p) { return static_cast<PRIjobStruct*>(p); }

uint32_t normpos(void* j, void* pos) { return PRInormPos(job(j), static_cast<qpripos*>(pos)); }
// The kind of position wanted crosses the table as a plain number and becomes an ePRIpos here,
// with no range test on the way.
uint32_t convpos(void* j, void* pos, int32_t to) {
  return PRIconvPos(job(j), static_cast<qpripos*>(pos), static_cast<ePRIpos>(to));
}
uint32_t startjob(void* parms) { return PRIstartJob(static_cast<PRIparmStruct*>(parms)); }
uint32_t endjob(void* j) { return PRIendJob(job(j)); }
uint32_t killjob(void* j) { return PRIkillJob(job(j)); }
uint32_t redirectjob(void* j, void* dest) { return PRIredirectJob(job(j), static_cast<PRIdestParmStruct*>(dest)); }
uint32_t startpage(void* j) { return PRIstartPage(job(j)); }
uint32_t endpage(void* j) { return PRIendPage(job(j)); }
uint32_t ejectpage(void* j, int32_t page) { return PRIejectPage(job(j), page); }
uint32_t getpageinfo(void* j, void* info) { return PRIgetPageInfo(job(j), static_cast<PRIpageStruct*>(info)); }
uint32_t setpageinfo(void* j, void* info) { return PRIsetPageInfo(job(j), static_cast<PRIpageStruct*>(info)); }
uint32_t addobject(void* j, void* object) { return PRIaddObject(job(j), static_cast<PRIobjectStruct*>(object)); }
uint32_t createsection(void* j, void* s) { return PRIcreateSection(job(j), static_cast<PRIsectionStruct*>(s)); }
uint32_t deletesection(void* j, int32_t s) { return PRIdeleteSection(job(j), s); }
uint32_t getsectioninfo(void* j, void* s) { return PRIgetSectionInfo(job(j), static_cast<PRIsectionStruct*>(s)); }
uint32_t setsectioninfo(void* j, void* s) { return PRIsetSectionInfo(job(j), static_cast<PRIsectionStruct*>(s)); }
uint32_t growsection(void* j, int32_t s, int32_t dx, int32_t dy) { return PRIgrowSection(job(j), s, dx, dy); }
uint32_t geterror(void* j) { return PRIgetError(job(j)); }
// The engine takes the text by reference, so a null pointer has to be stopped before it is
// dereferenced; the call then does nothing.
void geterrortext(uint32_t code, strxxx* text) {
  if (text) PRIgetErrorText(code, *text);
}
void seterror(void* j, uint32_t code) { PRIsetError(job(j), code); }
void initdest(void* dest) { PRIinitDestinationParms(static_cast<PRIdestParmStruct*>(dest)); }
uint32_t validatedest(void* dest) { return PRIvalidateDest(static_cast<PRIdestParmStruct*>(dest)); }
uint32_t opendevice(void* dest) { return PRIopenDevice(static_cast<PRIdestParmStruct*>(dest)); }
uint32_t sendtext(int32_t n, uint8_t* text, int32_t length, uint8_t eol, uint8_t ff) {
  return PRIsendTextToDevice(n, text, length, eol, ff);
}
uint32_t senddata(int32_t n, uint8_t* data, int32_t length) { return PRIsendDataToDevice(n, data, length); }
uint8_t isdeviceopen(int32_t n) { return PRIisDeviceOpen(n) ? 1 : 0; }
// A null name answers 0 without asking the engine, which needs a real string to bind its reference
// to. deviceeol treats its string the same way.
int16_t devicename(int32_t n, strxxx* name) { return name ? PRIgetDeviceName(n, *name) : 0; }
int16_t deviceinfo(int32_t n, void* info) { return PRIgetDeviceInfo(n, static_cast<PRIdeviceInfoStruct*>(info)); }
int16_t setdeviceinfo(int32_t n, void* info) { return PRIsetDeviceInfo(n, static_cast<PRIdeviceInfoStruct*>(info)); }
int16_t deviceeol(int32_t n, strxxx* eol) { return eol ? PRIgetDeviceEOLchars(n, *eol) : 0; }
int16_t getpagesetup(void* unused, void*& setup) {
  // The engine's parameter is a reference to a PRIpageSetup pointer, which cannot bind to the
  // plug-in's void*, so the result goes through a typed local. It starts as null, and that is what
  // the plug-in gets if the engine sets nothing.
  PRIpageSetup* s = nullptr;
  const int16_t r = PRIgetPageSetup(unused, s);
  setup = s;
  return r;
}
int16_t setpagesetup(void* setup) { return PRIsetPageSetup(static_cast<PRIpageSetup*>(setup)); }
void destroypagesetup(void* setup) { PRIdestroyPageSetup(static_cast<PRIpageSetup*>(setup)); }
int16_t copypagesetup(void* source, void*& copy) {
  PRIpageSetup* made = nullptr;
  const int16_t r = PRIcopyPageSetup(static_cast<PRIpageSetup*>(source), made);
  // Written whatever the result code is, so after a failure the plug-in's variable holds what the
  // engine left in made, or null, and not its earlier value.
  copy = made;
  return r;
}
uint32_t changejobpagesetup(void* j, void* setup, void* page) {
  return PRIchangeJobPageSetup(job(j), static_cast<PRIpageSetup*>(setup), static_cast<PRIpageStruct*>(page));
}
// This platform prints with no extended features.
uint32_t extended() { return 0; }
// The engine's yes or no is turned into exactly 1 or 0, since the slot returns a byte;
// setrowsetupitem does the same for a setup kept in a row.
uint8_t setpagesetupitem(void* setup, int32_t code, int32_t value) {
  return PRIsetPageSetupItem(static_cast<PRIpageSetup*>(setup), code, value) ? 1 : 0;
}
int32_t getpagesetupitem(void* setup, int32_t code) {
  return PRIgetPageSetupItem(static_cast<PRIpageSetup*>(setup), code);
}

// Page setups kept in rows: the row must be a live one.
int16_t setupfromrow(crbtype* row, void*& setup) {
  PRIpageSetup* made = nullptr;
  // The row goes to the engine as it came, because no test of it is made here. The setup comes
  // back through a typed local, as in getpagesetup.
  const int16_t r = PRIpageSetupFromCRB(row, made);
  setup = made;
  return r;
}
int16_t setuptorow(crbtype* row, void* setup) {
  return PRIpageSetupToCRB(row, static_cast<const PRIpageSetup*>(setup));
}
uint8_t setrowsetupitem(crbtype* row, int32_t code, int32_t value) {
  return PRIsetRowPageSetupItem(row, code, value) ? 1 : 0;
}
int32_t getrowsetupitem(crbtype* row, int32_t code) { return PRIgetRowPageSetupItem(row, code); }

// The old driver-information call's answer for a buffer too small.
constexpr uint32_t kPriErrBufferSmall = 9;

// Saved jobs printed again: from a file (the plug-in's path), or from the
// bytes of a handle of the program's.
uint32_t loadjobfile(void* parms, const strxxx* name) {
  // An empty name counts as no value, just like a null one, and the loader is not called for
  // either.
  if (!parms || !name || name->empty()) return kPriErrNoValue;
  return PRIloadJob(static_cast<PRIparmStruct*>(parms), EXTposixpath(*name));
}
uint32_t loadjobhandle(void* parms, qHandleInfo** saved) {
  if (!parms || !saved) return kPriErrNoValue;
  // Wraps the plug-in's raw handle in the program's handle type, through which the saved job's
  // bytes and their used length are read. The loader gets that length explicitly, so the bytes
  // need no terminator.
  handle h(reinterpret_cast<platformhandle>(saved));
  return iPRIloadJob(static_cast<PRIparmStruct*>(parms), h.data(), h.used());
}

// The procedure objects of jobs: a plug-in may hand a job only one it was
// given (or none), never an address of its own, since the engine calls it.
std::mutex sProcMutex;
// Made on first use and never deleted, so it can still be used while other statics are being
// destroyed at exit. Callers hold sProcMutex around each access. Entries are not taken out again,
// and they are not tied to a job: an object handed out for one job is also accepted for another.
std::set<void*>& procs() {
  static auto* s = new std::set<void*>;
  return *s;
}
void* getproc(void* j) {
  // The job is tested before PRIgetProc sees it, so for an unknown job the answer is null and
  // nothing is recorded.
  PRIprocClass* p = PRIisLiveJob(job(j)) ? PRIgetProc(job(j)) : nullptr;
  if (p) {
    std::lock_guard lock(sProcMutex);
    procs().insert(p);
  }
  return p;
}
// Null comes back both for a job that is not live and for a procedure object that getproc never
// handed out; in neither case is the job's procedure changed.
void* selectproc(void* j, void* proc) {
  if (!PRIisLiveJob(job(j))) return nullptr;
  // A null object skips the lookup and goes on to the engine as "none". The lock covers only the
  // lookup and is released before PRIselectProc runs, so the engine is not called with sProcMutex
  // held.
  if (proc) {
    std::lock_guard lock(sProcMutex);
    if (!procs().count(proc)) return nullptr;
  }
  return PRIselectProc(job(j), static_cast<PRIprocClass*>(proc));
}

// The print parameters of a live job, as its record keeps them; the block
// stays the job's while it lives (null for no job or one the engine never
// made).
std::mutex sParmMutex;
// Keyed by the job's address. A std::map keeps its elements where they are when others are added
// or erased, and getparmstruct relies on that: it hands out addresses of blocks that must stay
// valid while blocks of other jobs come and go. A container that moves its elements would break
// those pointers.
std::map<void*, PRIparmStruct>& parmblocks() {
  static auto* m = new std::map<void*, PRIparmStruct>;
  return *m;
}
// Each call first sweeps out the blocks of dead jobs, then refreshes the block of the job asked
// for. With blocks for jobs A and B and A since ended, a call for B erases A's block, copies B's
// present values into B's block and returns the same address as before. The lock is held for the
// whole call, but not while the plug-in reads the block afterwards.
void* getparmstruct(void* j) {
  std::lock_guard lock(sParmMutex);
  auto& blocks = parmblocks();
  // Blocks of jobs that are gone go with them.
  for (auto it = blocks.begin(); it != blocks.end();)
    it = PRIisLiveJob(job(it->first)) ? std::next(it) : blocks.erase(it);
  // This test stands after the sweep, so even a call with an unknown job clears old blocks. It
  // must come before blocks[j], which would otherwise create an entry for a pointer that is no
  // job.
  if (!PRIisLiveJob(job(j))) return nullptr;
  PRIjobStruct* live = job(j);
  // Creates the block on the first call for a job and finds it again later. The fields are a copy
  // taken now: a later change in the job's record shows up in the block only after another call.
  PRIparmStruct& p = blocks[j];
  p.version = live->version;
  p.proc = live->proc;
  p.job = live;
  p.library = live->library;
  // The destination and the title are lent, not handed over: get() leaves both with the job, so
  // these pointers are good only as long as the job keeps those objects.
  p.dest = live->dest.get();
  p.title = live->title.get();
  p.owner = live->owner;
  p.clientvalue = live->clientvalue;
  p.options = live->options;
  return &p;
}

// Dialogs: the destination, the page setup, and browsing for the output.
uint32_t destinationdialog(void* dest, uint8_t parmsonly, uint8_t* ok) {
  if (!dest) return kPriErrNoValue;
  return PRIopenDestinationDialog(static_cast<PRIdestParmStruct*>(dest), parmsonly, ok);
}
uint32_t pagesetupdialog(void* setup, uint8_t* accepted) {
  return xPRIopenPageSetupDialog(static_cast<PRIpageSetup*>(setup), accepted);
}
uint8_t browseoutput(void* dest, strxxx* prompt, strxxx* title) {
  // The && binds tighter than the ?:, so a null destination gives 0 without opening the dialog,
  // and otherwise the dialog's answer becomes 1 or 0.
  return dest && xPRIbrowseOutput(static_cast<PRIdestParmStruct*>(dest), prompt, title) ? 1 : 0;
}

// Paper and printable rectangles of a setup (null: the current one).
int16_t paperdimensions(void* setup, EXTprirect* paper, EXTprirect* printable) {
  // Both arrays start as zeros, so a rectangle the engine does not fill comes out as 0, 0, 0, 0.
  // The rectangles are written even when the result code reports an error, and a caller wanting
  // only one of them passes null for the other.
  int32_t p[4] = {}, q[4] = {};
  const int16_t r = xPRIgetPaperDimensions(static_cast<const PRIpageSetup*>(setup), p, q);
  if (paper) *paper = EXTprirect{p[0], p[1], p[2], p[3]};
  if (printable) *printable = EXTprirect{q[0], q[1], q[2], q[3]};
  return r;
}

// The paper and printable rectangles of a page of a live job, as the
// page's geometry gives them; a job the engine does not know changes
// nothing.
void jobpaperdimensions(void* j, const EXTpripage* page, EXTprirect* paper, EXTprirect* printable) {
  if (!PRIisLiveJob(job(j)) || !page) return;
  PRIpageStruct info;
  // The page's position is the input of the lookup: it has to be in the record before
  // PRIgetPageInfo is called, which then supplies the two rectangles read below.
  info.page = qpripage{page->h, page->v};
  PRIgetPageInfo(job(j), &info);
  if (paper) *paper = EXTprirect{info.paper.left, info.paper.top, info.paper.right, info.paper.bottom};
  if (printable)
    *printable = EXTprirect{info.printable.left, info.printable.top, info.printable.right, info.printable.bottom};
  // The entry returns nothing and does not look at the result of PRIgetPageInfo; it ends by
  // setting the job's error to 0, so an error the job held before the call is not kept either.
  iPRIsetJobError(job(j), 0);
}
uint32_t jobsetupdialog(void* j, uint8_t* accepted) { return xPRIopenJobSetupDialog(j, accepted); }
int32_t printerlist(fldval* list, uint8_t flag) { return xPRIbuildPrinterList(list, flag); }
uint8_t getfiledialog(strxxx* name) {
  if (!name) return 0;
  // The dialog works on this copy, so a dialog that is not accepted leaves the plug-in's string as
  // it was. Only after a yes is the chosen name written back.
  str255 chosen;
  chosen.assign(*name);
  if (!xPRIopenGetFileDialog(&chosen)) return 0;
  name->assign(chosen);
  return 1;
}
// This platform has no change-printer dialog of its own.
uint32_t changeprinterdialog() { return 0; }
// Text measured for a job (null: for none) in print units; a job the
// engine does not know measures as none.
PRIjobStruct* livejob(void* j) { return PRIisLiveJob(job(j)) ? job(j) : nullptr; }
int32_t textwidth(void* j, uint8_t* text, int32_t length, GDItextSpecStruct* spec) {
  // Missing text, a missing text specification or a length of zero or less measures as 0. The test
  // also keeps a negative length from becoming a huge size_t in the cast below.
  if (!text || length <= 0 || !spec) return 0;
  PRItextSpec ps;
  ps.font = spec->font;
  ps.style = spec->style;
  ps.just = static_cast<uchar>(spec->justification);
  ps.colour = spec->colour;
  // The string is built from the given length, so the text needs no terminating zero and zero
  // bytes inside it are kept.
  return PRItextWidth(livejob(j), std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)), ps);
}
int32_t textheight(void* j, qfnt* font) { return font ? PRItextHeight(livejob(j), *font) : 0; }

// Driver information: the setup's (null: the current one), in its stored
// form.
int16_t driversignature(void* setup, int32_t* signature) {
  return xPRIgetDriverSigniture(static_cast<PRIpageSetup*>(setup), signature);
}
int16_t driverinfosize(void* setup, int32_t* size) {
  return xPRIgetFlattDriverInfoSize(static_cast<PRIpageSetup*>(setup), size);
}
// Also does the work for the older buffer entry below, which calls it with a value of its own.
uint32_t flattendriverinfo(void* setup, fldval* out) {
  return static_cast<uint32_t>(xPRIflattenDriverInfo(static_cast<PRIpageSetup*>(setup), out));
}
uint32_t unflattendriverinfo(void* setup, fldval* in) {
  return static_cast<uint32_t>(xPRIunflattenDriverInfo(static_cast<PRIpageSetup*>(setup), in));
}
// Flattens into a temporary value first and copies only if all of it fits. If the information
// takes 300 bytes, a size of 256 returns kPriErrBufferSmall with the buffer untouched, while a
// size of 300 copies everything and returns 0. A null buffer with a sufficient size also returns
// 0, with nothing copied.
uint32_t flattendriverinfoold(void* setup, uint8_t* buffer, int32_t size) {
  fldval v;
  if (const uint32_t r = flattendriverinfo(setup, &v)) return r;
  uchar* data = nullptr;
  int32_t n = 0;
  // Declared at this level so that it lasts until the function returns: data points into the
  // value's own storage, and memcpy still reads from it below.
  hptrlock lock;
  v.getbinary(data, n, lock);
  if (n > size) return kPriErrBufferSmall;
  if (n > 0 && buffer) std::memcpy(buffer, data, static_cast<size_t>(n));
  return 0;
}
uint32_t unflattendriverinfoold(void* setup, uint8_t* buffer, int32_t size) {
  // A size of 0 with a real buffer is let through and becomes an empty binary value; a negative
  // size is refused before it can reach setbinary.
  if (!buffer || size < 0) return kPriErrNoValue;
  fldval v;
  v.setbinary(kBinary, buffer, size, 0);
  return unflattendriverinfo(setup, &v);
}

// Devices of plug-ins: the procedure must be a loaded bundle's code, and
// the job and device a plug-in hands back are followed only when they are
// the program's own (a live job, a device object of a plug-in's).
static_assert(sizeof(PRIdeviceInfoStruct) == 72, "the device record is laid out as the SDK's");
uint32_t registeroutput(void* info, int32_t kind, PriDeviceProc proc) {
  if (!info) return kPriErrNoDevice;
  auto* record = static_cast<PRIdeviceInfoStruct*>(info);
  if (!proc || !qbundle::isbundlecode(reinterpret_cast<const void*>(proc))) {
    // Clears the device number in the plug-in's record, so that a refused registration does not
    // leave an old number there that looks like a registered device.
    record->mDevice = 0;
    return kPriErrNoDevice;
  }
  return PRIregisterOutput(record, kind, proc);
}
uint32_t unregisteroutput(int32_t n) { return PRIunregisterOutput(n); }
uint32_t defoutputproc(void* j, void* device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
  // The job becomes null here unless it is live, and the device pointer goes through
  // PRIoutputEx::live; the message and its three values pass on as they came.
  return PRIdefOutputProc(livejob(j), PRIoutputEx::live(device), message, p1, p2, p3);
}

// The type given to setslot describes the shape of the call, not its meaning. PriJob, for one,
// also serves startjob, validatedest and opendevice, whose pointer is a parameter block or a
// destination and not a job. An engine function that already has the slot's shape, such as
// PRIopen, goes in directly; the others need a wrapper above that converts pointers or results.
bool install() {
  constexpr cbgroup g = cbgroup::pri;
  setslot<PriConvFromCMorINCH>(g, kPriConvFromCMorINCH, &PRIconvFromCMorINCH);
  setslot<PriConvToCMorINCH>(g, kPriConvToCMorINCH, &PRIconvToCMorINCH);
  setslot<PriPos>(g, kPriNormPos, &normpos);
  setslot<PriConvPos>(g, kPriConvPos, &convpos);
  setslot<PriOpenClose>(g, kPriOpen, &PRIopen);
  setslot<PriOpenClose>(g, kPriClose, &PRIclose);
  setslot<PriJob>(g, kPriStartJob, &startjob);
  setslot<PriJob>(g, kPriEndJob, &endjob);
  setslot<PriJob>(g, kPriKillJob, &killjob);
  setslot<PriJobRecord>(g, kPriRedirectJob, &redirectjob);
  setslot<PriJob>(g, kPriStartPage, &startpage);
  setslot<PriJob>(g, kPriEndPage, &endpage);
  setslot<PriJobNumber>(g, kPriEjectPage, &ejectpage);
  setslot<PriJobRecord>(g, kPriGetPageInfo, &getpageinfo);
  setslot<PriJobRecord>(g, kPriSetPageInfo, &setpageinfo);
  setslot<PriJobRecord>(g, kPriAddObject, &addobject);
  setslot<PriJobRecord>(g, kPriCreateSection, &createsection);
  setslot<PriJobNumber>(g, kPriDeleteSection, &deletesection);
  setslot<PriJobRecord>(g, kPriGetSectionInfo, &getsectioninfo);
  setslot<PriJobRecord>(g, kPriSetSectionInfo, &setsectioninfo);
  setslot<PriGrowSection>(g, kPriGrowSection, &growsection);
  setslot<PriJob>(g, kPriGetError, &geterror);
  setslot<PriCode>(g, kPriGetSysError, &PRIgetSysError);
  setslot<PriShowError>(g, kPriShowError, &PRIshowError);
  setslot<PriGetErrorText>(g, kPriGetErrorText, &geterrortext);
  setslot<PriSetError>(g, kPriSetError, &seterror);
  setslot<PriInitDestination>(g, kPriInitDestinationParms, &initdest);
  setslot<PriJob>(g, kPriValidateDest, &validatedest);
  setslot<PriJob>(g, kPriOpenDevice, &opendevice);
  setslot<PriDevice>(g, kPriCloseDevice, &PRIcloseDevice);
  setslot<PriSendText>(g, kPriSendTextToDevice, &sendtext);
  setslot<PriSendData>(g, kPriSendDataToDevice, &senddata);
  setslot<PriDevice>(g, kPriFlushDevice, &PRIflushDevice);
  setslot<PriIsDeviceOpen>(g, kPriIsDeviceOpen, &isdeviceopen);
  setslot<PriDeviceName>(g, kPriGetDeviceName, &devicename);
  setslot<PriDeviceInfo>(g, kPriGetDeviceInfo, &deviceinfo);
  setslot<PriDeviceInfo>(g, kPriSetDeviceInfo, &setdeviceinfo);
  setslot<PriDeviceName>(g, kPriGetDeviceEOLchars, &deviceeol);
  setslot<PriGetPageSetup>(g, kPriGetPageSetup, &getpagesetup);
  setslot<PriSetPageSetup>(g, kPriSetPageSetup, &setpagesetup);
  setslot<PriDestroyPageSetup>(g, kPriDestroyPageSetup, &destroypagesetup);
  // Shares its type with the slot for getting a setup, because both take one pointer in and give a
  // setup back through a void* reference. In this slot the first pointer is the source of the
  // copy, while getpagesetup only hands it on.
  setslot<PriGetPageSetup>(g, kPriCopyPageSetup, &copypagesetup);
  setslot<PriChangeJobPageSetup>(g, kPriChangeJobPageSetup, &changejobpagesetup);
  setslot<PriExtended>(g, kPriExtended, &extended);
  // The item slots ending in 1 work on a setup pointer and those ending in 2, filled further down,
  // on a setup kept in a row. The parameters differ, so exchanging the two pairs would make a
  // plug-in's arguments be read as the wrong things.
  setslot<PriSetPageSetupItem>(g, kPriSetPageSetupItem1, &setpagesetupitem);
  setslot<PriGetPageSetupItem>(g, kPriGetPageSetupItem1, &getpagesetupitem);
  setslot<PriLoadJobFile>(g, kPriLoadJob1, &loadjobfile);
  setslot<PriLoadJobHandle>(g, kPriLoadJob2, &loadjobhandle);
  setslot<PriSelectProc>(g, kPriSelectProc, &selectproc);
  setslot<PriGetProc>(g, kPriGetProc, &getproc);
  setslot<PriGetParmStruct>(g, kPriGetParmStruct, &getparmstruct);
  setslot<PriDestinationDialog>(g, kPriOpenDestinationDialog, &destinationdialog);
  setslot<PriPageSetupDialog>(g, kPriOpenPageSetupDialog, &pagesetupdialog);
  setslot<PriBrowseOutput>(g, kPriBrowseOutput, &browseoutput);
  setslot<PriJobSetupDialog>(g, kPriOpenJobSetupDialog, &jobsetupdialog);
  setslot<PriBuildPrinterList>(g, kPriBuildPrinterList, &printerlist);
  setslot<PriGetFileDialog>(g, kPriOpenGetFileDialog, &getfiledialog);
  // Here the number 2 belongs to the entry that takes a setup and the number 1 to the entry that
  // takes a job and a page.
  setslot<PriPaperDimensions>(g, kPriGetPaperDimensions2, &paperdimensions);
  setslot<PriJobPaperDimensions>(g, kPriGetPaperDimensions1, &jobpaperdimensions);
  setslot<PriChangePrinterDialog>(g, kPriOpenChangePrinterDialog, &changeprinterdialog);
  setslot<PriTextWidth>(g, kPriTextWidth, &textwidth);
  setslot<PriTextHeight>(g, kPriTextHeight, &textheight);
  setslot<PriDriverLong>(g, kPriGetDriverSignature, &driversignature);
  setslot<PriDriverLong>(g, kPriGetFlatDriverInfoSize, &driverinfosize);
  // The two slots ending in Old exchange the information as a buffer and a size; the two after
  // them use an fldval.
  setslot<PriDriverBytes>(g, kPriFlattenDriverInfoOld, &flattendriverinfoold);
  setslot<PriDriverBytes>(g, kPriUnflattenDriverInfoOld, &unflattendriverinfoold);
  setslot<PriDriverValue>(g, kPriFlattenDriverInfo, &flattendriverinfo);
  setslot<PriDriverValue>(g, kPriUnflattenDriverInfo, &unflattendriverinfo);
  setslot<PriPageSetupFromRow>(g, kPriPageSetupFromCRB, &setupfromrow);
  setslot<PriPageSetupToRow>(g, kPriPageSetupToCRB, &setuptorow);
  setslot<PriSetRowSetupItem>(g, kPriSetPageSetupItem2, &setrowsetupitem);
  setslot<PriGetRowSetupItem>(g, kPriGetPageSetupItem2, &getrowsetupitem);
  setslot<PriRegisterOutput>(g, kPriRegisterOutput, &registeroutput);
  setslot<PriUnregisterOutput>(g, kPriUnregisterOutput, &unregisteroutput);
  setslot<PriDefOutputProc>(g, kPriDefOutputProc, &defoutputproc);
  // There is no failure path: the value exists only so that the call can initialise kInstalled.
  return true;
}

// Initialising this constant is what fills the table, as part of the program's static
// initialisation; its value is not read in this file. Since no other code here calls install(),
// removing the constant would leave these slots unfilled.
const bool kInstalled = install();

}  // namespace
