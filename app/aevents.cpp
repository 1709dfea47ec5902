// The event layer: the door opened at start-up and pumped by the main loop,
// the table of accepted events, the required events (open application,
// open and print documents, reopen, quit), get data, set data and do
// script, the commands that send events and switch acceptance (138, 139,
// 148, 149, 150), and the conversions of field values to event data.

#include "app/aevents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "app/aeobjects.h"
#include "app/aerecipients.h"
#include "app/editions.h"
#include "app/qbase.h"
#include "app/qrtime.h"
#include "app/help.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/method/clipfield.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "library/applist.h"
#include "fields/fldevent.h"
#include "ide/classbrowser.h"
#include "platform/evloop.h"
#include "platform/ostext.h"
#include "platform/pngglue.h"
#include "platform/qfile.h"
#include "platform/storedpict.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"
#include "print/prisave.h"
#include "print/pritextdev.h"
#include "server/taskinst.h"

using listcmd::setflag;
using namespace aekey;

namespace aevents {

uchar appleeventsok = 0;
// Set data and do script may run now: only while the main loop runs the
// door's calls between pieces of work, or while the program sends such an
// event to itself. This file alone touches it, on the main thread.
static uchar candoscript = 0;
uchar coreeventsok = 0;
uchar scripteventsok = 0;

namespace {

constexpr uint32_t kCell = fourcc("ccel");
constexpr uint32_t kName = fourcc("name");

constexpr int32_t kGnumQuit = 9;
constexpr short kEvReopen = 1125;
constexpr int32_t kMsgPrintedLibrary = 24052;
constexpr int32_t kMsgNoLibraryForDocument = 24054;
constexpr int32_t kMsgTargetWithColon = 3320;
constexpr int32_t kGnumDataFile = 52;
// The resource strings whose first four characters are the file types of
// libraries, data files, other documents and saved reports; the type of a
// class record file; the type of a text with no characters.
constexpr short kResLibraryType = 62, kResDataType = 63, kResOtherType = 64, kResReportType = 74;
constexpr uint32_t kClassRecordType = fourcc("Q2$R");
constexpr uint32_t kNoType = fourcc("    ");
constexpr int16_t kNoMemory = 1109;
// How long a sent event waits for its reply (the platform's default).
constexpr int kSendTimeoutMs = 60000;
// The text form of a list: cells joined by tab, lines ended by return.
constexpr char kCellSep = '\t';
constexpr char kLineEnd = '\r';
constexpr int32_t kShortText = 255;
constexpr int32_t kShortLines = 20;

busdoor gDoor;

// --- the document command ---

// Opens a document the desktop or another program handed over, once the
// main loop runs it.
class tqcOpendoc : public tqcmd {
 public:
  static constexpr int32_t kKind = 15;
  tqcOpendoc(const str255& path, filevref_struct folder, uchar print, uchar other, uchar datafile)
      : tqcmd(kKind), mPath(path), mFolder(folder), mPrint(print), mOther(other), mData(datafile) {}
  void exec() override {
    if (mData) {
      tqchan* chan = nullptr;
      grtime().opendata(chan, mPath, 0, 0, 0, nullptr);
    } else if (!mOther) {
      grtime().queueopenapp(mPath, mFolder, 0, 0, 1, 1);
      if (mPrint) mess(kMsgPrintedLibrary, 0);
    } else if (!gFirstApp()) {
      mess(kMsgNoLibraryForDocument, 0);
    } else if (mPrint && !grtime().dataopen && !mRetried) {
      // Printing wants a data file: command 52 runs first, then this
      // again, once (a user who opens none is not asked over and over).
      if (auto* again = new (std::nothrow) tqcOpendoc(mPath, mFolder, mPrint, mOther, mData)) {
        again->mRetried = 1;
        gstack->push(again);
        gstack->push(new tqcGnum(kGnumDataFile));
      }
    }
    delete this;
  }
  tqcmd* dup() const override { return new (std::nothrow) tqcOpendoc(mPath, mFolder, mPrint, mOther, mData); }

 private:
  str255 mPath;
  filevref_struct mFolder;
  uchar mPrint, mOther, mData;
  uchar mRetried = 0;  // the retry after command 52
};

// Opens a saved report file handed over: its job goes to the screen, or
// with print to the printer; an error is shown as the print layer shows
// its errors.
class tqcOpenrep : public tqcmd {
 public:
  static constexpr int32_t kKind = kCmdOpenrep;
  tqcOpenrep(const str255& path, uchar toscreen) : tqcmd(kKind), mPath(path), mToScreen(toscreen) {}
  void exec() override {
    PRIopen();
    PRIdestParmStruct dest = gPriCurDest();
    dest.mDevice = mToScreen ? kDevScreen : kDevPrinter;
    PRIparmStruct parms;
    parms.dest = &dest;
    const uint32_t err = PRIloadJob(&parms, PRIospath(mPath.view()));
    PRIclose();
    gPriDoError(err);
    delete this;
  }
  tqcmd* dup() const override { return new (std::nothrow) tqcOpenrep(mPath, mToScreen); }

 private:
  str255 mPath;
  uchar mToScreen;
};

bool contains(const std::string& upper, const char* part) { return upper.find(part) != std::string::npos; }

}  // namespace

void bringtofront() {
  // The program's front window comes before other programs' windows and
  // takes the keys.
  tqwnd* top = tqwnd::topWindow();
  if (!tqwnd::isValid(top) || !top->isvisible()) return;
  top->tofront(1, 0);
  if (OSwindow* os = top->window()) os->takefocus();
}

namespace {

// Open and print documents: libraries and data files, told apart by their
// names (the platform keeps no file types); other documents are skipped.
int16_t opdoc(const aeevent& ev, uchar print) {
  if (!coreeventsok) return kAEErrNotHandled;
  const aedesc* direct = ev.params.get(kDirect);
  if (!direct) return kAEErrDescNotFound;
  if (ev.params.get(kMiss)) return kAEErrNotHandled;
  std::vector<aedesc> items = direct->type == aetype::kList ? direct->items : std::vector<aedesc>{*direct};
  bool front = false;
  int16_t last = 0;
  for (const aedesc& item : items) {
    std::string path;
    if (!item.astext(path) || path.empty() || path.size() > 255 || path[0] != '/') {
      last = kAEErrWrongDataType;
      continue;
    }
    last = 0;
    std::string upper(path);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const str255 p(path.c_str(), kCsetPlatform);
    // The file's type, where it was given one, tells its kind first; the
    // name's extension otherwise.
    uint32_t creator = 0, type = 0;
    qfile::getCreatorAndFileType(path, filevref_struct{}, creator, type);
    const auto typed = [type](short res) { return type != 0 && type != kNoType && type == getFinderType(res); };
    // Each document handed over says whether the program comes to the
    // front: a report being printed leaves it behind.
    if (typed(kResLibraryType) || contains(upper, ".LBS") || contains(upper, ".LBR")) {
      gstack->push(new tqcOpendoc(p, filevref_struct{}, print, 0, 0));
      front = true;
    } else if (typed(kResDataType) || contains(upper, ".DF1")) {
      if (rtflag0) continue;  // runtime-only: no data files
      gstack->push(new tqcOpendoc(p, filevref_struct{}, print, 0, 1));
      front = true;
    } else if (typed(kResOtherType) || type == kClassRecordType) {
      gstack->push(new tqcOpendoc(p, filevref_struct{}, print, 1, 0));
      front = true;
    } else if (const size_t rep = upper.find(".REP");
               typed(kResReportType) || (rep != std::string::npos && rep > 0)) {
      gstack->push(new tqcOpenrep(p, print ? 0 : 1));
      front = !print;
    }
  }
  if (front) bringtofront();
  return last;
}

int16_t oapp(const aeevent&, aereply&) {
  if (!coreeventsok) return kAEErrNotHandled;
  bringtofront();
  return 0;
}
int16_t odoc(const aeevent& ev, aereply&) { return opdoc(ev, 0); }
int16_t pdoc(const aeevent& ev, aereply&) { return opdoc(ev, 1); }

int16_t quitev(const aeevent&, aereply&) {
  if (!coreeventsok) return kAEErrNotHandled;
  gstack->queue(new tqcGnum(kGnumQuit));
  return 0;
}

int16_t reopen(const aeevent&, aereply&) {
  // With nothing open in the development environment a library browser
  // opens.
  if (!rtflag0 && OSvideo() && !tqwnd::isValid(tqwnd::topWindow()) && !tqhelp::runtimeonly())
    tqfClassBrowser::newLibraryBrowser();
  taskinst::pushZemraEvent(kEvReopen, 1);
  return 0;
}

// --- get data, set data, do script ---

int16_t getdata(const aeevent& ev, aereply& reply) {
  if (!scripteventsok) return kAEErrNotHandled;
  const aedesc* direct = ev.params.get(kDirect);
  if (!direct || direct->type != aetype::kObject) return kAEErrNotHandled;
  fldfnxn ref;
  // A request for a property (a data type) is the object model's: the
  // named-cell answer would give the value instead.
  const aedesc* rtyp = ev.params.get(kRtyp);
  const bool property = rtyp && rtyp->type == aetype::kProperty;
  if (!property && unpackobject(defaultloc(), *direct, ref) == 0) {
    aedesc value;
    const int16_t r = fnxntoaevent(ref, value, nullptr);
    if (r) return r == kNoMemory ? kAEErrNoMemory : kAEErrNotHandled;
    reply.params.put(kDirect, std::move(value));
    return 0;
  }
  return GenericHandler(ev, reply);
}

int16_t setdata(const aeevent& ev, aereply& reply) {
  if (!scripteventsok || !candoscript) return kAEErrNotHandled;
  const aedesc* direct = ev.params.get(kDirect);
  if (!direct || direct->type != aetype::kObject) return kAEErrNotHandled;
  fldfnxn ref;
  if (unpackobject(defaultloc(), *direct, ref) != 0) return GenericHandler(ev, reply);
  const int16_t r = aeventtofnxn(ev.params.get(kData), ref);
  if (r) return r == kNoMemory ? kAEErrNoMemory : kAEErrNotHandled;
  // The program reacts to a value another program set as to a subscribed
  // value: the field event of an arrived edition.
  pushsentevent(ref);
  return 0;
}

// The text of the script: a named field's value, a file's content or the
// parameter's text.
int16_t scripttext(const aeevent& ev, std::string& text) {
  const aedesc* direct = ev.params.get(kDirect);
  if (!direct) return kAEErrNotHandled;
  if (direct->type == aetype::kObject) {
    fldfnxn ref;
    if (unpackobject(defaultloc(), *direct, ref) != 0) return kAEErrNoSuchObject;
    fldval v;
    if (dmcGetfval(ref, kCharacter, 0, v) != 0) return kAEErrNoSuchObject;
    str255 s;
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getchar(kCsetPlatform, p, n, lock, 0);
    text.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    return 0;
  }
  if (direct->type == aetype::kFileRef) {
    // A script file: its whole contents, read through the file layer.
    qfile file;
    if (direct->data.empty() || direct->data.size() > 255 ||
        file.open(std::string_view(direct->data), filevref_struct{}, 1, 0) != 0)
      return kAEErrNotHandled;
    const int32_t length = file.getlength();
    text.resize(static_cast<size_t>(std::max(length, 0)));
    const int16_t read = length > 0 ? file.read(text.data(), 0, length) : 0;
    file.close();
    return read == 0 ? 0 : kAEErrNotHandled;
  }
  if (!direct->astext(text)) return kAEErrNotHandled;
  return 0;
}

int16_t doscript(const aeevent& ev, aereply& reply) {
  if (!scripteventsok || !candoscript) return kAEErrNotHandled;
  std::string text;
  if (const int16_t r = scripttext(ev, text)) return r;
  tqappfile* lib = grtime().defaultapp(0);
  if (!lib) return kAEErrNotHandled;
  // Lines of a script arrive ended by returns or line feeds.
  for (char& c : text)
    if (c == '\n') c = '\r';
  fmtref temp;
  str255 message;
  const int16_t built = instfmt::buildscript(lib, kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                                             static_cast<int32_t>(text.size()), temp, message, nullptr, nullptr,
                                             nullptr, 0, 0);
  int32_t errn = 0;
  str255 errs;
  if (temp.app) {
    if (built == 0) {
      auto* run = new tqcSeqn(temp, 0, 0);
      fldval result;
      int32_t code = 0;
      str255 errtext;
      tqcSstack* stack = tqcSstack::getStackForCurrentThread();
      if (!stack) stack = mainStack;
      stack->push(run);
      stack->exec1(run, &result, code, errtext);
      if (code != 0) {
        errn = -2;
        errs = errtext;
      } else if (result.gettype() != fftNone && !(result.gettype() == kCharacter && platformtext(result).empty())) {
        aedesc value;
        fldfnxn none;
        if (fnxntoaevent(none, value, &result) == 0) reply.params.put(kDirect, std::move(value));
      }
    } else {
      errn = -1;
      errs = message;
    }
    instfmt::release(temp);
  } else if (built != 0) {
    errn = -1;
    errs = message;
  }
  if (errn != 0) {
    reply.params.put(kErrn, aedesc::longint(errn));
    std::string s(reinterpret_cast<const char*>(errs.chars()), static_cast<size_t>(errs.len()));
    str255 plat(errs);
    plat.convcset(kCsetPlatform);
    reply.params.put(kErrs, aedesc::text(std::string(reinterpret_cast<const char*>(plat.chars()),
                                                     static_cast<size_t>(plat.len()))));
  }
  if (built == 0 || built == 1 || errn == -2) return 0;
  return built == kNoMemory ? kAEErrNoMemory : kAEErrNotHandled;
}

// The editions' section events: nothing to do on this platform.
int16_t noaction(const aeevent&, aereply&) { return 0; }
int16_t notdone(const aeevent&, aereply&) { return kAEErrNotHandled; }

using evhandler = int16_t (*)(const aeevent&, aereply&);
struct evkey {
  uint32_t evclass, evid;
  bool operator<(const evkey& o) const { return evclass != o.evclass ? evclass < o.evclass : evid < o.evid; }
};

const std::map<evkey, evhandler>& table() {
  static const std::map<evkey, evhandler> t = {
      {{fourcc("aevt"), fourcc("oapp")}, &oapp},
      {{fourcc("aevt"), fourcc("odoc")}, &odoc},
      {{fourcc("aevt"), fourcc("pdoc")}, &pdoc},
      {{fourcc("aevt"), fourcc("quit")}, &quitev},
      {{fourcc("aevt"), fourcc("rapp")}, &reopen},
      {{fourcc("core"), fourcc("getd")}, &getdata},
      {{fourcc("core"), fourcc("setd")}, &setdata},
      {{fourcc("misc"), fourcc("dosc")}, &doscript},
      {{fourcc("aevt"), fourcc("cpub")}, &notdone},
      {{fourcc("sect"), fourcc("read")}, &noaction},
      {{fourcc("sect"), fourcc("writ")}, &noaction},
      {{fourcc("sect"), fourcc("scrl")}, &noaction},
      {{fourcc("sect"), fourcc("cncl")}, &noaction},
  };
  return t;
}

}  // namespace

busdoor& door() { return gDoor; }

locptype defaultloc() {
  locptype loc;
  loc.app = grtime().defaultapp(0);
  return loc;
}

std::string platformtext(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

int16_t dispatch(const aeevent& event, aereply& reply) {
  const auto it = table().find({event.evclass, event.evid});
  if (it != table().end()) return it->second(event, reply);
  if (event.evclass == fourcc("core")) return GenericHandler(event, reply);
  return kAEErrNotHandled;
}

int16_t initAppleEvents() {
  installAeventCommands();
  std::string error;
  gDoor.setwake([] { evloop::wakeup(); });
  appleeventsok = gDoor.open("", &dispatch, error) ? 1 : 0;
  if (!appleeventsok) return 0;
  return initRecipients();
}

void AppleEventTerm() {
  gDoor.close();
  appleeventsok = 0;
  termRecipients();
}

bool pump() {
  if (!gDoor.isopen()) return false;
  // The calls run while the loop waits for work: set data and do script
  // may run now.
  const uchar was = candoscript;
  candoscript = 1;
  const int ran = gDoor.pump();
  candoscript = was;
  return ran > 0;
}

int16_t sendto(const std::string& target, const aeevent& event, aereply& reply, int timeoutms) {
  if (target == gDoor.name() || target.empty()) {
    // To itself: run at once (over the bus the loop that would run it is
    // the one waiting).
    const uchar was = candoscript;
    candoscript = 1;
    const int16_t r = dispatch(event, reply);
    candoscript = was;
    if (r == 0)
      if (const aedesc* e = reply.params.get(kErrn)) {
        int32_t n = 0;
        if (e->aslong(n)) return static_cast<int16_t>(n);
      }
    return r;
  }
  if (!gDoor.isopen()) return kAEErrProcNotFound;
  return gDoor.send(target, event, reply, timeoutms < 0 ? kSendTimeoutMs : timeoutms);
}

void libraryopened(tqappfile* lib, bool first) {
  if (first) {
    coreeventsok = 1;
    scripteventsok = 0;
  }
  editionopened(lib);
}

void libraryclosing(tqappfile* lib) { editionclosing(lib); }

aedesc cellspecifier(const std::string& name) {
  aedesc specifier = aedesc::record(aetype::kObject);
  specifier.put(kWant, aedesc::code(aetype::kType, kCell));
  specifier.put(kFrom, aedesc());
  specifier.put(kForm, aedesc::code(aetype::kEnum, kName));
  specifier.put(kSeld, aedesc::text(name.substr(0, 255)));
  return specifier;
}

int16_t unpackobject(const locptype& loc, const aedesc& specifier, fldfnxn& ref) {
  if (specifier.type != aetype::kObject) return 1;
  const aedesc* want = specifier.get(kWant);
  const aedesc* form = specifier.get(kForm);
  const aedesc* seld = specifier.get(kSeld);
  const aedesc* from = specifier.get(kFrom);
  uint32_t w = 0, f = 0;
  if (!want || !want->ascode(w) || w != kCell || !form || !form->ascode(f) || f != kName) return 1;
  if (from && !from->isnull()) return 1;
  std::string name;
  if (!seld || seld->type != aetype::kText || !seld->astext(name) || name.size() > 255) return 1;
  str255 n(name.c_str(), kCsetPlatform);
  n.convcset(kCsetNative);
  return tqclientsvc::findname(loc, n, ref, 0) ? 0 : 1;
}

namespace {

// The size of the platform picture that stands for a picture field that
// never held one.
constexpr int32_t kEmptyPictSide = 100;

bool ispng(const uchar* p, int32_t n) {
  int32_t w = 0, h = 0, depth = 0;
  return p && n > 0 && gPngToHPIXMAP(p, static_cast<size_t>(n), nullptr, &w, &h, &depth, false);
}

// A picture value as a platform picture (a PNG); an empty value gives the
// empty 100 x 100 picture. False when it cannot be made.
bool valuetosyspict(fldval& v, std::string& data) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  std::vector<uint8_t> sys;
  if (!p || n <= 0) {
    if (!GDIemptySysPict(kEmptyPictSide, kEmptyPictSide, sys)) return false;
  } else if (ispng(p, n)) {
    sys.assign(p, p + n);  // the bytes of a PNG are already the platform's
  } else if (!GDIconvToSysPict(p, n, sys)) {
    return false;
  }
  data.assign(sys.begin(), sys.end());
  return true;
}

// A platform picture as the program's picture value: a PNG becomes a PNG
// picture; anything else is kept as a classic picture's bytes.
void syspicttovalue(const std::string& data, fldval& v) {
  const auto* p = reinterpret_cast<const uchar*>(data.data());
  const auto n = static_cast<int32_t>(data.size());
  std::vector<uint8_t> stored;
  if (n == 0 || !(GDIconvFromSysPict(p, n, stored) || GDIconvToZemraPict(p, n, stored))) {
    v.setbinary(kPicture, qnil, 0);
    return;
  }
  v.setbinary(kPicture, stored.data(), static_cast<int32_t>(stored.size()), 0);
}

}  // namespace

int16_t fnxntohan(fldfnxn& ref, uchar shortform, std::string& data, uchar& picture, fldval* given) {
  // The type: the given value's, else the field's (a picture field that
  // never held a picture still sends a picture).
  ffttype type = fftNone;
  if (given) {
    type = given->gettype();
  } else if (finfotype info; dmcGetftyp(ref, info, nullptr)) {
    type = info.type;
  }
  fldval read;
  fldval* v = given;
  if (!v) {
    if (dmcGetfval(ref, 127, 255, read) != 0) return 1;
    v = &read;
  }
  picture = 0;
  data.clear();
  if (type == kPicture || v->gettype() == kPicture) {
    picture = 1;
    return valuetosyspict(*v, data) ? 0 : kNoMemory;
  }
  if (v->gettype() == kList) {
    lsttype* list = v->getlist(0, 1, 0);
    if (!list) return 0;
    const int32_t lines = shortform ? std::min<int32_t>(list->linecnt(), kShortLines) : list->linecnt();
    for (int32_t line = 1; line <= lines; ++line) {
      for (short col = 1; col <= list->colcnt(); ++col) {
        fldval cell;
        list->getcval(line, col, kCharacter, 0, cell);
        if (col > 1) data += kCellSep;
        data += platformtext(cell);
      }
      data += kLineEnd;
    }
    return 0;
  }
  data = platformtext(*v);
  if (shortform && data.size() > static_cast<size_t>(kShortText)) data.resize(kShortText);
  return 0;
}

int16_t hantofnxn(const std::string& data, uchar picture, fldfnxn& ref) {
  finfotype info;
  const bool typed = dmcGetftyp(ref, info, nullptr);
  fldval v;
  if (typed && (info.type == kPicture) != (picture != 0)) {
    // A block of the wrong kind empties the field.
    v.setchar(kCsetPlatform, nullptr, 0, 0);
    if (info.type == kPicture) v.setbinary(kPicture, qnil, 0);
    return dmcPutfval(ref, v);
  }
  if (picture) {
    syspicttovalue(data, v);
    return dmcPutfval(ref, v);
  }
  if (typed && info.type == kList) {
    fldval current;
    if (dmcGetfval(ref, kList, 0, current) != 0) return 1;
    lsttype* list = current.getlist(0, 1, 0);
    if (!list) {
      // A list field that holds no list yet is a list of no columns.
      short err = 0;
      list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
      if (!list) return kNoMemory;
      if (err) {
        delete list;
        return err;
      }
      current.setlist(list, 1, 0);
    }
    list->delalllines();
    if (list->colcnt() == 0) {
      const std::string first = data.substr(0, data.find(kLineEnd));
      const short cells = static_cast<short>(std::count(first.begin(), first.end(), kCellSep) + 1);
      for (short k = 0; k < cells; ++k) {
        finfotype col;
        col.type = kCharacter;
        col.length = 255;
        fldfnxn none;
        short at = 0;
        list->addcol(at, none, col, nullptr, nullptr, 0);
      }
    }
    size_t pos = 0;
    while (pos < data.size()) {
      int32_t line = 0;
      if (list->insline(line) != 0) break;
      for (short col = 1;; ++col) {
        const size_t end = data.find_first_of("\t\r", pos);
        const std::string cell = data.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (col <= list->colcnt()) {
          fldval c;
          c.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(cell.data()), static_cast<int32_t>(cell.size()), 0);
          list->putcval(line, col, c);
        }
        if (end == std::string::npos) {
          pos = data.size();
          break;
        }
        pos = end + 1;
        if (data[end] == kLineEnd) break;
      }
    }
    return dmcPutfval(ref, current);
  }
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(data.data()), static_cast<int32_t>(data.size()), 0);
  return dmcPutfval(ref, v);
}

void desctovalue(const aedesc& d, fldval& value) {
  if (d.type == aetype::kPict) {
    syspicttovalue(d.data, value);
    return;
  }
  std::string text;
  d.astext(text);
  value.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

int16_t fnxntoaevent(fldfnxn& ref, aedesc& desc, fldval* value) {
  std::string data;
  uchar picture = 0;
  if (const int16_t r = fnxntohan(ref, 0, data, picture, value)) return r;
  desc = aedesc::bytes(picture ? aetype::kPict : aetype::kText, std::move(data));
  return 0;
}

int16_t aeventtofnxn(const aedesc* desc, fldfnxn& ref) {
  if (!desc) return 1;
  if (desc->type == aetype::kPict) return hantofnxn(desc->data, 1, ref) ? 1 : 0;
  std::string text;
  if (!desc->astext(text)) return 1;
  return hantofnxn(text, 0, ref) ? 1 : 0;
}

// --- the commands 138, 139, 148, 149, 150 ---

namespace {

constexpr int16_t kTermTarget = 138;
constexpr int16_t kTermScript = 149;
constexpr int16_t kTermCore = 150;

int16_t evalitem(sqctype& line, const locptype& loc, short k, fldval& out) {
  return evalsqsel(line, loc, static_cast<short>(kSelItem + k), out);
}


int16_t aeventTerm(const locptype& loc, tqcSstack*, int32_t term, int32_t value, unsigned char* data, int32_t length) {
  tqedition* ed = editionof(loc.app);
  if (!ed) return 1;
  switch (term) {
    case kTermScript:
      scripteventsok = value != 0 ? 1 : 0;
      break;
    case kTermCore:
      coreeventsok = value != 0 ? 1 : 0;
      break;
    case kTermTarget:
      if (data && length > 0) ed->settarget(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)));
      break;
    default:
      break;
  }
  return 0;
}

// 149 and 150: the acceptance switches, remembered inside a reversible block.
int16_t acceptance(sqctype& line, const locptype& loc) {
  if (loc.seqn) {
    if (int16_t e = loc.seqn->addterm(&aeventTerm, kTermScript, scripteventsok, nullptr, 0, 0, nullptr)) return e;
    if (int16_t e = loc.seqn->addterm(&aeventTerm, kTermCore, coreeventsok, nullptr, 0, 0, nullptr)) return e;
  }
  const bool refuse = line.sqc == 149;
  scripteventsok = refuse ? 0 : 1;
  coreeventsok = refuse && line.sqfl(1) ? 0 : 1;
  return 0;
}

// 138: the library's target, by the exact bus name of a program of this user.
int16_t settarget(sqctype& line, const locptype& loc, tqedition* ed) {
  std::string name;
  {
    fldval v;
    if (line.evalsqs(0, loc, v) == 0) name = platformtext(v);
  }
  std::string compact;
  for (char c : name)
    if (c != ' ') compact += c;
  std::string target;
  if (compact.empty()) {
    recipients::setselfcurrent();
    target = door().name();
  } else {
    bool found = false;
    for (const buspeer& p : door().peers())
      if (p.name == compact) {
        target = p.name;
        recipients::addcurrent(p.name, p.program);
        found = true;
        break;
      }
    if (!found) {
      setflag(false);
      return 0;
    }
  }
  if (loc.seqn) {
    const std::string old = ed->target();
    if (int16_t e = loc.seqn->addterm(&aeventTerm, kTermTarget, 0, reinterpret_cast<const uchar*>(old.data()),
                                      static_cast<int32_t>(old.size()), 0, nullptr))
      return e;
  }
  ed->settarget(target);
  setflag(true);
  return 0;
}

// Documents another program took to open (or print) are no longer this
// copy's to run: the terminal is told which program has them.
void handednotice(const std::vector<std::string>& paths, const std::string& target, bool open) {
  if (target.empty() || target == door().name()) return;
  for (const std::string& path : paths)
    std::fprintf(stderr, "zemra: handed %s to %s to %s\n",
                 ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(path.data()), path.size()).c_str(),
                 target.c_str(), open ? "open" : "print");
}

// 139 and 148: an event sent, the reply taken.
int16_t sendevent(sqctype& line, const locptype& loc, tqedition* ed) {
  setrterror(0);
  const bool get = line.sqc == 148;
  fldval evnum;
  int32_t number = 0;
  if (evalitem(line, loc, 0, evnum) != 0 || (number = evnum.getlong()) <= 0) return kErrBadEvent;
  fldfnxn ret;
  if (get) line.sqfd(loc, ret);
  const short n = static_cast<short>(sqsitemcount(line) - 1);
  aeevent ev;
  std::string target = recipients::currentname();
  std::vector<std::string> handed;  // the documents of an open or print event
  bool tocurrent = true;
  bool sendquit = false;
  auto need = [&](short k) { return n >= k; };
  if (!get) {
    switch (number) {
      case 1:
        ev.evclass = fourcc("aevt"), ev.evid = fourcc("quit");
        sendquit = true;
        if (n >= 1) {
          const std::string who = itemtext(line, loc, 1);
          target = recipients::findforquit(who);
          if (target.empty()) {
            setflag(false);
            return 0;
          }
        }
        break;
      case 2:
        if (!need(1)) return kErrTooFewParms;
        ev.evclass = fourcc("aevt"), ev.evid = fourcc("cpub");
        ev.params.put(kDirect, cellspecifier(itemtext(line, loc, 1)));
        target = ed->target();
        tocurrent = false;
        break;
      case 3: {
        if (!need(2)) return kErrTooFewParms;
        ev.evclass = fourcc("core"), ev.evid = fourcc("setd");
        ev.params.put(kDirect, cellspecifier(itemtext(line, loc, 1)));
        fldval value;
        evalitem(line, loc, 2, value);
        aedesc data;
        fldfnxn none;
        fnxntoaevent(none, data, &value);
        ev.params.put(kData, std::move(data));
        break;
      }
      case 4:
        if (!need(1)) return kErrTooFewParms;
        ev.evclass = fourcc("misc"), ev.evid = fourcc("dosc");
        ev.params.put(kDirect, aedesc::text(itemtext(line, loc, 1)));
        break;
      case 5:
      case 6: {
        if (!need(1)) return kErrTooFewParms;
        ev.evclass = fourcc("aevt"), ev.evid = fourcc(number == 5 ? "odoc" : "pdoc");
        aedesc files = aedesc::list();
        for (short k = 1; k <= n; ++k) {
          const std::string path = itemtext(line, loc, k);
          if (path.empty()) continue;
          files.items.push_back(aedesc::text(path));
          handed.push_back(path);
        }
        ev.params.put(kDirect, std::move(files));
        break;
      }
      default:
        setflag(false);
        return 0;
    }
  } else {
    switch (number) {
      case 1: {
        if (!need(1)) return kErrTooFewParms;
        ev.evclass = fourcc("core"), ev.evid = fourcc("getd");
        ev.params.put(kDirect, cellspecifier(itemtext(line, loc, 1)));
        finfotype info;
        if (!ret.isempty1() && dmcGetftyp(ret, info, nullptr))
          ev.params.put(kRtyp, aedesc::code(aetype::kType, info.type == kPicture ? aetype::kPict : aetype::kText));
        break;
      }
      case 2:
        if (!need(1)) return kErrTooFewParms;
        ev.evclass = fourcc("misc"), ev.evid = fourcc("dosc");
        ev.params.put(kDirect, aedesc::text(itemtext(line, loc, 1)));
        break;
      default:
        setflag(false);
        return 0;
    }
  }
  (void)tocurrent;
  aereply reply;
  int16_t sent = sendto(target, ev, reply, -1);
  if (sendquit) {
    if (sent == kAEErrProcNotFound) sent = 0;
    if (sent == 0) recipients::cut(target);
  }
  int16_t result = sent == kAEErrWaitCanceled ? 3 : sent != 0 ? 1 : 0;
  int32_t errn = 0;
  if (const aedesc* e = reply.params.get(kErrn)) e->aslong(errn);
  if (errn != 0 && result == 0) result = 1;
  std::string errs;
  if (const aedesc* s = reply.params.get(kErrs)) s->astext(errs);
  const int32_t code = errn != 0 ? errn : sent;
  if (code != 0) {
    str255 t(errs.substr(0, 255).c_str(), kCsetPlatform);
    t.convcset(kCsetNative);
    setrterror(code, t);
  }
  if (get && !ret.isempty1()) {
    if (const aedesc* direct = reply.params.get(kDirect)) {
      aeventtofnxn(direct, ret);
    } else {
      fldval empty;
      dmcPutfval(ret, empty);
    }
  }
  if (result == 0 && !handed.empty()) handednotice(handed, target, number == 5);
  setflag(result == 0);
  return result == 3 ? 3 : 0;
}

}  // namespace

std::string itemtext(sqctype& line, const locptype& loc, short k) {
  fldval v;
  if (evalitem(line, loc, k, v) != 0) return {};
  return platformtext(v);
}

namespace {

int16_t sqcAeventCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  if (line.sqc == 149 || line.sqc == 150) return appleeventsok ? acceptance(line, loc) : (setflag(false), int16_t{0});
  tqedition* ed = editionof(loc.app);
  if (!ed || !appleeventsok) {
    setflag(false);
    return 0;
  }
  if (line.sqc == 138) {
    fldval v;
    if (line.evalsqs(0, loc, v) == 0 && platformtext(v).find(':') != std::string::npos) {
      // The code is the file layer's refusal of a remote name; its text
      // says what is wrong with a target's name.
      str255 text;
      rstr(kMsgTargetWithColon, text);
      threadGMvars::current().seterror(kErrBadTarget, text);
      return kErrBadTarget;
    }
    return settarget(line, loc, ed);
  }
  return sendevent(line, loc, ed);
}

}  // namespace

void installAeventCommands() {
  static const bool installed = (installsqcgroup(sqcAevent, sqcAeventCommand), installsqcgroup(sqcAevent2, sqcAevent2Command),
                                 installsqcgroup(sqcEdition, sqcEditionCommand), true);
  (void)installed;
}

}  // namespace aevents

namespace {
// The command groups are the program's from its loading on, whether or not
// a bus is there (without one the sending commands clear the flag).
const bool kCommandsInstalled = (aevents::installAeventCommands(), true);
}  // namespace
