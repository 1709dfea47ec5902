// The recipient list and its commands (152 to 159, 170), the recipient
// dialog's model, the Finder operations and the database events.

#include "app/aerecipients.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/aeobjects.h"
#include "app/aevents.h"
#include "app/prefs.h"
#include "app/recipdialog.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/method/clipfield.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqctype.h"
#include "server/browser.h"
#include "platform/navigate.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/xthread.h"

using listcmd::setflag;
using namespace aekey;

namespace recipients {

namespace {

constexpr int32_t kMsgGone = 554;
constexpr int32_t kResTitle = 555, kResPrompt = 556;

std::vector<recipient> gList;
std::string gCurrent;  // the current recipient's name
chooser gChooser;

std::vector<recipient>::iterator find(const std::string& name) {
  return std::find_if(gList.begin(), gList.end(), [&](const recipient& r) { return r.name == name; });
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string keyname(const std::string& text) {
  std::string out;
  for (char c : upper(text))
    if (c != ' ') out += c;
  return out.substr(0, 80);
}

const std::vector<recipient>& list() { return gList; }

bool add(const recipient& r) {
  recipient fresh = r;
  fresh.name = fresh.name.substr(0, 80);
  fresh.appname = fresh.appname.substr(0, 80);
  auto old = find(fresh.name);
  const bool isnew = old == gList.end();
  if (!isnew) {
    fresh.speller = old->speller;
    if (old->self) fresh.self = 1;
    gList.erase(old);
  }
  gList.push_back(fresh);
  if (gList.size() == 1) gCurrent = fresh.name;
  return isnew;
}

bool setcurrent(const std::string& name) {
  if (find(name) == gList.end()) return false;
  gCurrent = name;
  return true;
}

void setselfcurrent() {
  for (const recipient& r : gList)
    if (r.self) gCurrent = r.name;
}

void addcurrent(const std::string& busname, const std::string& program) {
  recipient r;
  r.name = keyname(busname);
  r.appname = program.empty() ? busname : program;
  r.address = busname;
  add(r);
  gCurrent = r.name;
}

bool remove(const std::string& name) {
  auto it = find(name);
  if (it == gList.end()) return false;
  if (it->self) return true;
  if (it->name == gCurrent) {
    const size_t at = static_cast<size_t>(it - gList.begin());
    gCurrent = at + 1 < gList.size() ? gList[at + 1].name : at > 0 ? gList[at - 1].name : std::string();
  }
  gList.erase(it);
  return true;
}

void cut(const std::string& address) {
  for (const recipient& r : gList)
    if (r.address == address && !r.self) {
      remove(r.name);
      return;
    }
}

const recipient* current() {
  auto it = find(gCurrent);
  return it == gList.end() ? nullptr : &*it;
}

std::string currentname() {
  const recipient* r = current();
  return r ? r->address : std::string();
}

std::string findforquit(const std::string& text) {
  const std::string trim = trimmed(text), up = upper(text);
  for (const recipient& r : gList)
    if (r.appname == trim || r.name == up || upper(r.appname) == up) return r.address;
  return {};
}

std::vector<std::string> loadProcesses() {
  std::vector<std::string> lines;
  for (const buspeer& p : aevents::door().peers())
    if (p.name != aevents::door().name()) lines.push_back(p.name + "\t" + p.path);
  return lines;
}

std::string getProcessDesc(const std::string& line) {
  const std::string name = line.substr(0, line.find('\t'));
  for (const buspeer& p : aevents::door().peers())
    if (p.name == name) return p.name;
  mess(static_cast<short>(kMsgGone), 1);
  return {};
}

chooser setchooser(chooser c) {
  chooser old = std::move(gChooser);
  gChooser = std::move(c);
  return old;
}

int16_t GetTargetAddress(std::string& busname, std::string& program) {
  if (!gChooser && OSdisplay() && onMainThread()) {
    // The dialog's own window, titled and prompted by its texts.
    str255 title, prompt;
    rstr(kResTitle, title);
    rstr(kResPrompt, prompt);
    recipientdialog dialog{std::string(title.view()), std::string(prompt.view())};
    if (const int16_t r = dialog.run(busname)) return r;
    for (const buspeer& p : aevents::door().peers())
      if (p.name == busname) program = p.program;
    return 0;
  }
  // The dialog stays open until a line that still names a program is
  // chosen or the user cancels.
  for (;;) {
    std::string chosen;
    if (!gChooser || !gChooser(loadProcesses(), chosen)) return kAEErrUserCanceled;
    busname = getProcessDesc(chosen);
    if (busname.empty()) continue;
    for (const buspeer& p : aevents::door().peers())
      if (p.name == busname) program = p.program;
    return 0;
  }
}

}  // namespace recipients

namespace aevents {

namespace {

constexpr int16_t kErrNoRecipient = 3305;
constexpr int16_t kErrNoSuchRecipient = 3306;
constexpr int16_t kErrNoSpeller = 3307;
constexpr int16_t kErrBadFinderEvent = 3302;
constexpr int16_t kErrBadDatabaseEvent = 3303;
constexpr int16_t kErrBadWordEvent = 3304;
constexpr int16_t kErrNoWordField = 3315;
constexpr int16_t kErrNotSupportedHere = 3318;
constexpr int16_t kErrFinderFailed = 3319;
// The Finder operations done here, the last number, and the words of the
// file operations (542 for duplicate, on by number).
constexpr int32_t kFinderDuplicate = 3, kFinderAlias = 4, kFinderOpen = 5, kFinderReveal = 7, kFinderLast = 13;
constexpr int32_t kResFinderVerbs = 542;
constexpr int16_t kErrNoObject = 3310;
constexpr int16_t kErrNotHandledThere = 3311;
constexpr int16_t kErrNoCurrentList = 8178;
constexpr int16_t kErrListFull = 8187;
constexpr int16_t kErrNoTable = 3308;
constexpr int16_t kErrNoCurrentTable = 3309;
constexpr int16_t kErrNoDefinedFields = 3312;
constexpr int16_t kErrFieldNotFound = 3313;
constexpr int16_t kErrNoReceiver = 822;
// A database event waits at most 300 ticks (5 seconds) for its reply.
constexpr int kDatabaseTimeoutMs = 5000;


int32_t eventnumber(sqctype& line, const locptype& loc) {
  fldval v;
  if (evalsqsel(line, loc, kSelItem, v) != 0) return 0;
  return v.getlong();
}

bool findclient(const locptype& loc, const std::string& name, fldfnxn& ref) {
  str255 n(name.substr(0, 255).c_str(), kCsetPlatform);
  n.convcset(kCsetNative);
  return tqclientsvc::findname(loc, n, ref, 0);
}

// 155: the recipients appended to the current list.
int16_t listrecipients() {
  fldfnxn ref;
  dmrGetcurlist(ref);
  fldval v;
  if (ref.isempty1() || dmcGetfval(ref, kList, 0, v) != 0) return kErrNoCurrentList;
  lsttype* list = v.getlist(0, 1, 0);
  if (!list) return kErrNoCurrentList;
  for (const recipients::recipient& r : recipients::list()) {
    if (list->linecnt() + 1 > list->linemax()) return kErrListFull;
    int32_t line = 0;
    if (list->insline(line) != 0) return kErrListFull;
    const std::string* cells[2] = {&r.name, &r.appname};
    for (short col = 1; col <= 2 && col <= list->colcnt(); ++col) {
      fldval c;
      c.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(cells[col - 1]->data()),
                static_cast<int32_t>(cells[col - 1]->size()), 0);
      list->putcval(line, col, c);
    }
  }
  return dmcPutfval(ref, v);
}

// The files of a file operation: its parameters, or with none those the
// user chooses (the file dialog titled with the operation's word); the
// system's paths. 0, or the dialog's error.
int16_t operationfiles(int32_t number, sqctype& line, const locptype& loc, short n, std::vector<std::string>& files) {
  for (short k = 1; k <= n; ++k) {
    const std::string path = itemtext(line, loc, k);
    files.push_back(ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(path.data()), path.size()));
  }
  if (n > 0) return 0;
  str255 verb;
  rstr(kResFinderVerbs + number - kFinderDuplicate, verb);
  tXNavInfo info;
  info.title = std::string(verb.view()) + (number == kFinderAlias ? " Alias" : " Files");
  info.flags = tXNavInfo::kNavSeveral;
  if (const int16_t e = XNavigate(kNavChooseObject, info, 0)) return e;
  if (info.flags & tXNavInfo::kNavConfirmed) files = info.list;
  return 0;
}

// 158: Finder operations. Those that name files are done on the files
// themselves where that is safe: duplicate and alias beside each file,
// open and reveal through the desktop's opener (the file, or the folder
// that holds it), started with its arguments, never through a shell. The
// others have no counterpart here and are refused. No script text is
// ever built.
int16_t finderop(int32_t number, sqctype& line, const locptype& loc, short n) {
  std::error_code ec;
  if (number != kFinderDuplicate && number != kFinderAlias && number != kFinderOpen && number != kFinderReveal)
    return number >= 1 && number <= kFinderLast ? kErrNotSupportedHere : 0;
  std::vector<std::string> files;
  if (const int16_t e = operationfiles(number, line, loc, n, files)) return e;
  for (const std::string& path : files) {
    if (path.empty() || path[0] != '/') return kErrFinderFailed;
    if (number == kFinderOpen || number == kFinderReveal) {
      if (!std::filesystem::exists(path, ec)) return kErrFinderFailed;
      const std::string opened = number == kFinderOpen ? path : std::filesystem::path(path).parent_path().string();
      if (!startProgram({"xdg-open", opened})) return kErrFinderFailed;
      continue;
    }
    const std::string target = path + (number == kFinderDuplicate ? " copy" : " alias");
    if (std::filesystem::exists(target, ec)) return kErrFinderFailed;
    if (number == kFinderDuplicate) std::filesystem::copy(path, target, std::filesystem::copy_options::recursive, ec);
    else std::filesystem::create_symlink(path, target, ec);
    if (ec) return kErrFinderFailed;
  }
  return 0;
}

// Maps the platform's answers of the recipient commands.
int16_t mapped(int16_t r) {
  if (r == kAEErrNoSuchObject) return kErrNoObject;
  if (r == kAEErrNotHandled) return kErrNotHandledThere;
  return r;
}

}  // namespace

int16_t initRecipients() {
  recipients::recipient self;
  self.name = "ZEMRA";
  self.appname = "Zemra";
  self.address = door().name();
  self.self = 1;
  recipients::add(self);
  recipients::setselfcurrent();
  return 0;
}

void termRecipients() {
  while (!recipients::list().empty()) {
    const recipients::recipient r = recipients::list().front();
    if (r.self) {
      // The program's own goes last, at the end of the run only.
      const_cast<std::vector<recipients::recipient>&>(recipients::list()).clear();
      break;
    }
    recipients::remove(r.name);
  }
}

int16_t sqcAevent2Command(sqctype& line, const locptype& loc, tqcSstack*) {
  const short n = static_cast<short>(sqsitemcount(line) - 1);
  switch (line.sqc) {
    case 152: {
      std::string bus, program;
      const int16_t r = recipients::GetTargetAddress(bus, program);
      if (r) {
        setflag(false);
        return r == kAEErrUserCanceled ? 0 : mapped(r);
      }
      fldval v;
      line.evalsqs(0, loc, v);
      std::string name = platformtext(v);
      recipients::recipient rec;
      rec.name = recipients::keyname(name.empty() ? program : name);
      rec.appname = program;
      rec.address = bus;
      recipients::add(rec);
      recipients::setcurrent(rec.name);
      setflag(true);
      return 0;
    }
    case 153: {
      fldval v;
      line.evalsqs(0, loc, v);
      std::string name = recipients::keyname(platformtext(v));
      if (name.empty()) name = "ZEMRA";
      if (!recipients::setcurrent(name)) {
        setflag(false);
        return kErrNoRecipient;
      }
      setflag(true);
      return 0;
    }
    case 154: {
      fldval v;
      line.evalsqs(0, loc, v);
      const std::string name = recipients::keyname(platformtext(v));
      if (name.empty() || !recipients::remove(name)) return kErrNoSuchRecipient;
      return 0;
    }
    case 155:
      return mapped(listrecipients());
    case 157: {
      const int32_t number = eventnumber(line, loc);
      if (number <= 0) return kErrBadDatabaseEvent;
      return mapped(SendDatabaseEvent(number, line, loc));
    }
    case 158: {
      const int32_t number = eventnumber(line, loc);
      if (number <= 0) return kErrBadFinderEvent;
      return finderop(number, line, loc, n);
    }
    case 159: {
      const int32_t number = eventnumber(line, loc);
      if (number <= 0) return kErrBadWordEvent;
      if (n < 1) return kErrNoWordField;
      fldfnxn ref;
      if (number == 1 && findclient(loc, itemtext(line, loc, 1), ref)) return kErrNoSpeller;
      return 0;
    }
    default:
      return 0;
  }
}

// --- database events (command 157) ---

namespace {

struct definedfield {
  int32_t group;
  int16_t item;
};
std::vector<definedfield> gDefineList;
aedesc gCurrTable;
bool gHaveTable = false;
int32_t gCurrRecord = 0;

int16_t senddb(aeevent& ev, aereply& reply) {
  ev.evclass = fourcc("core");
  return sendto(recipients::currentname(), ev, reply, kDatabaseTimeoutMs);
}

// Events 1 and 6: whether a field (table) exists.
int16_t exists(const aedesc& specifier, bool& flag) {
  flag = false;
  aeevent ev;
  ev.evid = fourcc("doex");
  ev.params.put(kDirect, specifier);
  aereply reply;
  if (senddb(ev, reply) != 0) return 0;
  const aedesc* d = reply.params.get(kDirect);
  if (!d || d->type != aetype::kBool) return kAEErrDescNotFound;
  flag = !d->data.empty() && d->data[0] != 0;
  return 0;
}

int16_t storeclient(const locptype& loc, const std::string& name, fldval& v) {
  fldfnxn ref;
  if (!findclient(loc, name, ref)) return kErrNoReceiver;
  dmcPutfval(ref, v);
  sqcredrawfield(ref, 1);
  return 0;
}

aedesc definedvalues(const locptype& loc) {
  aedesc values = aedesc::list();
  for (const definedfield& f : gDefineList) {
    fldfnxn ref;
    ref.set(loc, f.group, f.item);
    aedesc d;
    if (fnxntoaevent(ref, d, nullptr) == 0) values.items.push_back(std::move(d));
  }
  return values;
}

aedesc rowrecord(const locptype& loc) {
  aedesc rec = aedesc::record();
  rec.put(kId, aedesc::longint(0));
  rec.put(kData, definedvalues(loc));
  return rec;
}

}  // namespace

int16_t SendDatabaseEvent(int32_t number, sqctype& line, const locptype& loc) {
  const short n = static_cast<short>(sqsitemcount(line) - 1);
  const std::string p1 = n >= 1 ? itemtext(line, loc, 1) : std::string();
  aereply reply;
  aeevent ev;
  switch (number) {
    case 1:
    case 6: {
      if (n < 1 || p1.empty()) return kErrTooFewParms;
      bool flag = false;
      const int16_t r = exists(number == 1 ? cellspecifier(p1) : tablebyname(p1), flag);
      if (r == 0) setflag(flag);
      return r;
    }
    case 2:
    case 3: {
      if (n < 2 || p1.empty()) return kErrTooFewParms;
      ev.evid = fourcc(number == 2 ? "getd" : "dsiz");
      ev.params.put(kDirect, cellspecifier(p1));
      if (number == 2) ev.params.put(kRtyp, aedesc::code(aetype::kProperty, fourcc("ptyp")));
      if (int16_t r = senddb(ev, reply)) return r;
      const aedesc* d = reply.params.get(kDirect);
      if (!d) return kAEErrDescNotFound;
      fldval v;
      if (number == 2) {
        uint32_t code = 0;
        d->ascode(code);
        const int32_t res = code == aetype::kLong ? 8762 : code == aetype::kBool ? 8763 : code == aetype::kPict ? 8767
                            : code == aetype::kDouble ? 8770 : code == aetype::kShort ? 8773 : 8760;
        str255 text;
        rstr(res, text);
        v.setchar(kCsetNative, text.chars(), text.len(), 0);
        fldfnxn ref;
        if (findclient(loc, itemtext(line, loc, 2), ref)) dmcPutfval(ref, v);
        return 0;
      }
      int32_t size = 0;
      d->aslong(size);
      v.setlong(size);
      return storeclient(loc, itemtext(line, loc, 2), v);
    }
    case 4: {
      if (n < 2) return kErrTooFewParms;
      fldval value;
      evalsqsel(line, loc, static_cast<short>(kSelItem + 2), value);
      aedesc data;
      fldfnxn none;
      fnxntoaevent(none, data, &value);
      ev.evid = fourcc("setd");
      ev.params.put(kDirect, cellspecifier(p1));
      ev.params.put(kData, std::move(data));
      return senddb(ev, reply);
    }
    case 5: {
      if (n < 2) return kErrTooFewParms;
      ev.evid = fourcc("getd");
      ev.params.put(kDirect, cellspecifier(p1));
      if (int16_t r = senddb(ev, reply)) return r;
      fldval v;
      const aedesc* d = reply.params.get(kDirect);
      if (d) desctovalue(*d, v);
      return storeclient(loc, itemtext(line, loc, 2), v);
    }
    case 7: {
      bool flag = false;
      if (n < 1 || p1.empty()) return kErrTooFewParms;
      if (exists(tablebyname(p1), flag) != 0 || !flag) return kErrNoTable;
      gCurrTable = tablebyname(p1);
      gHaveTable = true;
      gCurrRecord = 0;
      return 0;
    }
    case 8: {
      gDefineList.clear();
      for (short k = 1; k <= n; ++k) {
        fldfnxn ref;
        if (!findclient(loc, itemtext(line, loc, k), ref)) {
          gDefineList.clear();
          return kErrFieldNotFound;
        }
        gDefineList.push_back({ref.getfn1(), ref.getxn1()});
      }
      return 0;
    }
    case 9:
    case 10: {
      if (gDefineList.empty()) return kErrNoDefinedFields;
      if (!gHaveTable) return kErrNoCurrentTable;
      ev.evid = fourcc("getd");
      ev.params.put(kDirect, rowbyindex(gCurrTable, gCurrRecord + (number == 9 ? 1 : -1)));
      const int16_t r = senddb(ev, reply);
      if (r) {
        setflag(false);
        return r == kAEErrNoSuchObject ? 0 : r;
      }
      const aedesc* rec = reply.params.get(kDirect);
      if (!rec || !rec->isrecord()) return kAEErrDescNotFound;
      const aedesc* id = rec->get(kId);
      if (!id || !id->aslong(gCurrRecord)) return kAEErrDescNotFound;
      if (const aedesc* data = rec->get(kData); data && data->type == aetype::kList)
        for (size_t k = 0; k < data->items.size() && k < gDefineList.size(); ++k) {
          fldfnxn ref;
          ref.set(loc, gDefineList[k].group, gDefineList[k].item);
          aeventtofnxn(&data->items[k], ref);
          sqcredrawfield(ref, 1);
        }
      setflag(true);
      return 0;
    }
    case 11: {
      if (!gHaveTable) return kErrNoCurrentTable;
      ev.evid = fourcc("crel");
      aedesc insh = aedesc::record();
      insh.put(kKobj, gCurrTable);
      insh.put(aekey::kKpos, aedesc::code(aetype::kEnum, fourcc("end ")));
      ev.params.put(kInsh, std::move(insh));
      ev.params.put(kData, rowrecord(loc));
      ev.params.put(kKocl, aedesc::code(aetype::kType, fourcc("crow")));
      return senddb(ev, reply);
    }
    case 12:
    case 13: {
      if (!gHaveTable) return kErrNoCurrentTable;
      ev.evid = fourcc(number == 12 ? "delo" : "setd");
      ev.params.put(kDirect, rowbyindex(gCurrTable, gCurrRecord));
      if (number == 13) ev.params.put(kData, rowrecord(loc));
      return senddb(ev, reply);
    }
    default:
      return 0;
  }
}

}  // namespace aevents
