// Editions as files: each library's edition object and records, edition
// files written whole (a temporary file renamed over the old) and read
// back, the subscriber pass of the main loop, the update command, and the
// edition commands with their reversal.

#include "app/editions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <sstream>

#include "app/aevents.h"
#include "app/editionfmt.h"
#include "app/qrtime.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/names.h"
#include "engine/method/clipfield.h"
#include "engine/method/findtable.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "fields/evcodes.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/systable.h"
#include "menus/qmenu.h"
#include "fields/tqfhlist.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/qfile.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/ownwindow.h"
#include "platform/xthread.h"


using listcmd::setflag;

namespace {

// An edition file: a mark, the kind of its value (text or picture), then
// the value's bytes (text in the platform's character set, lists as tab
// and return separated text).
constexpr char kEditionMark[] = "ZEDN";
constexpr std::size_t kMarkLen = 4;
constexpr char kKindText = 'T';
constexpr char kKindPicture = 'P';
constexpr int32_t kSentKind = 16;
// Where the edition border stands: on a field that got the focus, and on
// the focused field when its record is made.
constexpr int32_t kPlaceOnFocus = 3, kPlaceAtOnce = 1;
constexpr int32_t kMsgPublisher = 24007;
constexpr int32_t kMsgSubscriber = 24008;
constexpr int32_t kMsgPublisherItem = 24002, kMsgSubscriberItem = 24003;
constexpr int32_t kMsgReportEdition = 24015;
constexpr int32_t kMsgReportEditionName = 24012;
constexpr int32_t kMsgEditionsTitle = 24009;
// The edition menu commands: publish, subscribe, the record's options and
// update now.
constexpr int32_t kGnumEditionPublish = 130, kGnumEditionSubscribe = 131, kGnumEditionState = 132,
                  kGnumEditionUpdate = 133;

std::map<tqappfile*, std::unique_ptr<tqedition>>& editions() {
  static std::map<tqappfile*, std::unique_ptr<tqedition>> all;
  return all;
}

bool samefield(const fldfnxn& a, const fldfnxn& b) {
  fldfnxn x(a), y(b);
  return x.getfn1() == y.getfn1() && x.getxn1() == y.getxn1();
}

bool filestate(const std::string& path, timespec& changed, off_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  changed = st.st_mtim;
  size = st.st_size;
  return true;
}

// The update command of a subscribed field: reads the edition into the
// field when the record still belongs to its library's edition object,
// then redraws the fields showing it.
class tqcSent : public tqcmd {
 public:
  tqcSent(const fldfnxn& field, tqedition* ed, tqeditionrec* rec) : tqcmd(kSentKind), mField(field), mEd(ed), mRec(rec) {}
  void exec() override {
    bool live = mEd == nullptr;
    for (auto& [lib, ed] : editions())
      if (ed.get() == mEd && mEd->validrec(mRec)) live = true;
    if (live) {
      if (mEd) {
        mRec->needsupdate = 0;
        readedition(mRec->edition, mField);
      }
      sqcredrawfield(mField, 1);
    }
    delete this;
  }
  tqcmd* dup() const override { return new (std::nothrow) tqcSent(mField, mEd, mRec); }

 private:
  fldfnxn mField;
  tqedition* mEd;
  tqeditionrec* mRec;
};

bool giveborder(tqfld* fld, int32_t placement);

// Auto-publishing: the data manager offers every written field while some
// library has a publisher (the hook is installed only then, so that a
// write costs nothing otherwise). The editions live on the main thread.
void publish(fldfnxn& ref) {
  if (!grtime().autopublish || !onMainThread()) return;
  for (auto& [lib, ed] : editions())
    if (ed->publishers()) ed->autopublish(ref);
}

void publishersmaybegone() {
  for (auto& [lib, ed] : editions())
    if (ed->publishers()) return;
  setautopublisher(nullptr);
}

}  // namespace

tqeditionrec* tqedition::addsection(edrectype type, uchar subscriber, uchar inactive, const fldfnxn& field,
                                    const std::string& edition) {
  auto rec = std::make_unique<tqeditionrec>();
  rec->type = type;
  rec->subscriber = subscriber;
  rec->inactive = inactive;
  rec->field = fldfnxn(field);
  rec->edition = edition;
  if (subscriber) filestate(editionpath(edition), rec->seen, rec->seensize);
  if (type == kEdField && !subscriber) {
    mPublishers = 1;
    setautopublisher(&publish);
  }
  if (!mLoading) mChanged = true;
  mRecords.push_back(std::move(rec));
  tqeditionrec* made = mRecords.back().get();
  // The field with the focus that this record names shows its border now.
  fldfnxn focused;
  if (!inactive && tqfld::isValid(tqfld::smCurField) && tqfld::smCurField->udGetFnXn(focused) &&
      samefield(focused, made->field))
    giveborder(tqfld::smCurField, kPlaceAtOnce);
  // An open editions window lists it.
  if (!mLoading) rebuildlist();
  return made;
}

bool tqedition::validrec(const tqeditionrec* rec) const {
  for (const auto& r : mRecords)
    if (r.get() == rec) return true;
  return false;
}

void tqedition::setneedsupdate(tqeditionrec* rec) {
  rec->needsupdate = 1;
  mNeedsCheck = 1;
}

tqeditionrec* tqedition::recordof(const fldfnxn& field) const {
  for (const auto& r : mRecords)
    if (!r->inactive && r->type == kEdField && samefield(r->field, field)) return r.get();
  return nullptr;
}

void tqedition::autopublish(const fldfnxn& field) {
  for (const auto& r : mRecords)
    if (!r->inactive && !r->subscriber && r->type == kEdField && samefield(r->field, field))
      writeedition(r->edition, r->field);
}

void tqedition::pollsubscribers() {
  for (const auto& r : mRecords) {
    if (!r->subscriber || r->inactive) continue;
    timespec changed{0, 0};
    off_t size = -1;
    if (!filestate(editionpath(r->edition), changed, size)) continue;
    if (changed.tv_sec != r->seen.tv_sec || changed.tv_nsec != r->seen.tv_nsec || size != r->seensize) {
      r->seen = changed;
      r->seensize = size;
      setneedsupdate(r.get());
    }
  }
}

bool tqedition::checksubscribes() {
  if (!grtime().subscriberupdates || !mNeedsCheck) return false;
  for (const auto& r : mRecords) {
    if (!r->needsupdate) continue;
    r->needsupdate = 0;
    if (r->type == kEdField) {
      gstack->push(new tqcSent(r->field, this, r.get()));
      return true;
    }
  }
  mNeedsCheck = 0;
  return false;
}

void tqedition::loadeditions() {
  int32_t number = 0;
  if (findsystable(mLib, editiontablename(), number) != 0) return;
  short err = 0;
  editionfmt table(fmtref{mLib, number}, &err);
  if (err) return;
  locptype at;
  at.app = mLib;
  mLoading = true;
  while (table.next()) {
    uchar type = kEdNone, subscriber = 0;
    fldfnxn field;
    std::vector<uchar> name, inactive;
    if (!table.getinfo(at, type, subscriber, field) || type != kEdField || field.isempty1()) continue;
    if (!table.getitem(kEdItemName, name)) continue;
    const std::string edition(name.begin(), name.end());
    if (editionpath(edition).empty()) continue;
    table.getitem(kEdItemInactive, inactive);
    tqeditionrec* rec = addsection(static_cast<edrectype>(type), subscriber,
                                   !inactive.empty() && inactive[0] ? 1 : 0, field, edition);
    // What the edition holds now may have changed while the library was
    // closed: a subscriber reads it once.
    if (subscriber && ::access(editionpath(edition).c_str(), F_OK) == 0) setneedsupdate(rec);
  }
  mLoading = false;
}

int16_t tqedition::saveeditions() {
  tqappfileStd* lib = tqappfileStd::openstore(mLib);
  if (!lib || lib->isreadonly()) return 0;
  const str255 name = editiontablename();
  int32_t number = 0;
  int16_t err = findsystable(mLib, name, number);
  if (err == kErrNotSystemTable) return err;
  if (err == 0 && mRecords.empty()) {
    classdir(lib).deleet(number);
    return 1;
  }
  if (err == 1) {
    if (mRecords.empty()) return 0;
    if ((err = classdir(lib).insert(name, kFmtSystemTable, number)) != 0) return err;
  }
  short e = 0;
  editionfmt table(fmtref{mLib, number}, &e);
  if (e) return e;
  table.clearformat();
  int32_t line = 0;
  for (const auto& r : mRecords) {
    if (line == kEditionTableLines) break;
    table.setnum(++line);
    table.setinfo(r->type, r->subscriber, r->field);
    table.setitem(kEdItemName, reinterpret_cast<const uchar*>(r->edition.data()),
                  static_cast<int32_t>(r->edition.size()));
    if (r->inactive) table.setitem(kEdItemInactive, &r->inactive, 1);
  }
  if ((e = table.save()) == 0) mChanged = false;
  return e;
}

tqedition* editionof(tqappfile* lib) {
  const auto it = editions().find(lib);
  return it == editions().end() ? nullptr : it->second.get();
}

std::string defaultname(tqappfile* lib, edrectype type, const fldfnxn& field) {
  if (type == kEdNone || !tqappfile::isvalid(lib)) return {};
  str255 file;
  lib->getappname(file, 0);
  file.convcset(kCsetPlatform);
  std::string name(file.view());
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (type == kEdReport) {
    str255 text;
    rstr(kMsgReportEditionName, text);
    std::string t(text.view());
    if (const size_t mark = t.find('$'); mark != std::string::npos) t.replace(mark, 1, name);
    return t;
  }
  str255 fieldname;
  fldfnxn f(field);
  dmcGetname(f, 0, fieldname);
  fieldname.convcset(kCsetPlatform);
  return name + "-" + std::string(fieldname.view());
}

bool iseditionsavail(tqappfile* lib) { return editionof(lib ? lib : grtime().topapp()) != nullptr; }

bool isaeventsavail(tqappfile* lib) { return aevents::appleeventsok && iseditionsavail(lib); }

void editionopened(tqappfile* lib) {
  auto ed = std::make_unique<tqedition>(lib);
  ed->loadeditions();
  editions()[lib] = std::move(ed);
}

void editionclosing(tqappfile* lib) {
  const auto it = editions().find(lib);
  if (it == editions().end()) return;
  // Only a table that gained records is written again.
  if (it->second->changed())
    if (const int16_t r = it->second->saveeditions(); r >= 100) showmessage(r);
  editions().erase(it);
  publishersmaybegone();
  // An open editions window no longer lists the library's records.
  rebuildlist();
}

std::string editionsfolder() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  std::string folder = base + "/zemra";
  ::mkdir(base.c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  folder += "/editions";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return folder;
}

std::string editionpath(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos || name.size() > 255)
    return {};
  const std::string folder = editionsfolder();
  return folder.empty() ? std::string() : folder + "/" + name;
}

int16_t writeedition(const std::string& name, fldfnxn& field) {
  const std::string path = editionpath(name);
  if (path.empty()) return kErrEditionName;
  std::string data;
  uchar picture = 0;
  if (const int16_t r = aevents::fnxntohan(field, 0, data, picture, nullptr)) return r;
  const std::string temp = path + ".new." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(kEditionMark, kMarkLen);
    out.put(picture ? kKindPicture : kKindText);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      ::unlink(temp.c_str());
      return kErrWriteFailed;
    }
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return kErrWriteFailed;
  }
  return 0;
}

int16_t readedition(const std::string& name, fldfnxn& field) {
  const std::string path = editionpath(name);
  if (path.empty()) return kErrEditionName;
  std::ifstream in(path, std::ios::binary);
  if (!in) return kErrFileNotFound;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < kMarkLen + 1 || bytes.compare(0, kMarkLen, kEditionMark) != 0) return kErrReadFailed;
  const char kind = bytes[kMarkLen];
  if (kind != kKindText && kind != kKindPicture) return kErrReadFailed;
  return aevents::hantofnxn(bytes.substr(kMarkLen + 1), kind == kKindPicture ? 1 : 0, field);
}

bool editionspass() {
  editionfocus();
  static timespec last{0, 0};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The files are looked at four times a second at most.
  const long long ms = (now.tv_sec - last.tv_sec) * 1000LL + (now.tv_nsec - last.tv_nsec) / 1000000;
  if (ms >= 250) {
    last = now;
    for (auto& [lib, ed] : editions()) ed->pollsubscribers();
  }
  bool pushed = false;
  for (auto& [lib, ed] : editions())
    if (ed->checksubscribes()) pushed = true;
  return pushed;
}

void pushsentevent(const fldfnxn& field) { gstack->push(new tqcSent(field, nullptr, nullptr)); }

// --- the edition commands ---

namespace {

constexpr int32_t kTermAutoPublish = 129;
constexpr int32_t kTermSubscriber = 135;

int16_t editionTerm(const locptype& loc, tqcSstack*, int32_t term, int32_t value, unsigned char*, int32_t) {
  if (!editionof(loc.app)) return 1;
  if (term == kTermAutoPublish) grtime().autopublish = value != 0 ? 1 : 0;
  if (term == kTermSubscriber) grtime().subscriberupdates = value != 0 ? 1 : 0;
  return 0;
}

// 127 and 133: select the publisher (subscriber) records of the listed
// fields, or all of them for an empty list.
int16_t selectrecords(sqctype& line, const locptype& loc, tqedition* ed, uchar subscriber) {
  std::vector<fldfnxn> fields;
  str255 names;
  line.evalsqs(loc, names);
  std::string text(reinterpret_cast<const char*>(names.chars()), static_cast<size_t>(names.len()));
  std::stringstream parts(text);
  for (std::string part; std::getline(parts, part, ',');) {
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (part.empty()) continue;
    fldfnxn ref;
    if (tqclientsvc::findname(loc, str255(part.c_str(), kCsetNative), ref, 0)) fields.push_back(ref);
  }
  bool any = false;
  for (const auto& r : ed->records()) {
    r->selected = 0;
    if (r->subscriber != subscriber) continue;
    if (text.empty()) {
      r->selected = 1;
    } else if (r->type == kEdField) {
      for (const fldfnxn& f : fields)
        if (samefield(f, r->field)) r->selected = 1;
    }
    if (r->selected) any = true;
  }
  setflag(any);
  rebuildlist();
  return 0;
}

int16_t setswitch(const locptype& loc, int32_t term, uchar& value, uchar on) {
  if (loc.seqn)
    if (int16_t e = loc.seqn->addterm(&editionTerm, term, value, nullptr, 0, 0, nullptr)) return e;
  value = on;
  setflag(true);
  return 0;
}

// A field published into (subscribed to) the edition of a name (empty: the
// library's and the field's): a publisher writes the edition at once, a
// subscriber reads one that is there. 0 or an error.
int16_t addfieldedition(tqedition* ed, tqappfile* lib, const fldfnxn& field, const std::string& given,
                        uchar subscriber) {
  const std::string name = given.empty() ? defaultname(lib, kEdField, field) : given;
  if (editionpath(name).empty()) return kErrEditionName;
  tqeditionrec* rec = ed->addsection(kEdField, subscriber, 0, field, name);
  if (!subscriber) return writeedition(name, rec->field);
  if (::access(editionpath(name).c_str(), F_OK) == 0) ed->setneedsupdate(rec);
  return 0;
}

// 125 and 131: a field published into (subscribed to) the edition of a
// name.
int16_t makerecord(sqctype& line, const locptype& loc, tqedition* ed, uchar subscriber) {
  fldval editionname;
  if (line.evalsqs(0, loc, editionname) != 0) return kErrEditionName;
  str255 n;
  editionname.getchar(n, 0);
  n.convcset(kCsetPlatform);
  fldfnxn field;
  line.sqfd(loc, field);
  if (field.isempty1()) {
    setflag(false);
    return 0;
  }
  const std::string name(reinterpret_cast<const char*>(n.chars()), static_cast<size_t>(n.len()));
  if (const int16_t e = addfieldedition(ed, loc.app, field, name, subscriber)) return e;
  setflag(true);
  return 0;
}

}  // namespace

int16_t sqcEditionCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  tqedition* ed = editionof(loc.app);
  if (!ed) {
    setflag(false);
    return 0;
  }
  switch (line.sqc) {
    case 125: return makerecord(line, loc, ed, 0);
    case 131: return makerecord(line, loc, ed, 1);
    case 127: return selectrecords(line, loc, ed, 0);
    case 133: return selectrecords(line, loc, ed, 1);
    case 129: return setswitch(loc, kTermAutoPublish, grtime().autopublish, 0);
    case 130: return setswitch(loc, kTermAutoPublish, grtime().autopublish, 1);
    case 135: return setswitch(loc, kTermSubscriber, grtime().subscriberupdates, 0);
    case 136: return setswitch(loc, kTermSubscriber, grtime().subscriberupdates, 1);
    default:
      setflag(false);
      return 0;
  }
}

bool geteditionfnxn(fldfnxn& field, tqedition*& ed) {
  ed = nullptr;
  tqfld* const cur = tqfld::smCurField;
  if (!tqfld::isValid(cur) || !cur->udGetFnXn(field) || field.isempty1()) return false;
  ed = editionof(field.loc.app ? field.loc.app : grtime().topapp());
  return ed != nullptr;
}

void editiontestgnum(int32_t gnum, uchar& disabled, uchar& subscriber) {
  disabled = 1;
  subscriber = 0;
  fldfnxn field;
  tqedition* ed = nullptr;
  if (!geteditionfnxn(field, ed)) return;
  disabled = 0;
  if (gnum == kGnumEditionState) {
    const tqeditionrec* rec = ed->recordof(field);
    if (!rec) {
      disabled = 1;
      return;
    }
    subscriber = rec->subscriber;
  }
}

int16_t doEdition(int32_t gnum) {
  fldfnxn field;
  tqedition* ed = nullptr;
  if (!geteditionfnxn(field, ed)) return 1;
  tqeditionrec* rec = ed->recordof(field);
  switch (gnum) {
    case kGnumEditionState: return rec ? 0 : 1;
    case kGnumEditionUpdate:
      // The subscriber reads its edition on the main loop's next pass.
      if (!rec || !rec->subscriber) return 1;
      ed->setneedsupdate(rec);
      return 0;
    case kGnumEditionPublish:
    case kGnumEditionSubscribe: {
      // The field publishes (subscribes to) the edition of its default
      // name, unless it does already; a refused name or a failed write
      // is the bell.
      const uchar subscriber = gnum == kGnumEditionSubscribe ? 1 : 0;
      for (const auto& r : ed->records())
        if (!r->inactive && r->type == kEdField && r->subscriber == subscriber && samefield(r->field, field)) return 0;
      if (addfieldedition(ed, field.loc.app ? field.loc.app : grtime().topapp(), field, {}, subscriber) != 0) return 1;
      rebuildlist();
      editionsetmenu();
      return 0;
    }
    default: return 1;
  }
}

std::string editionitemtext() {
  uchar disabled = 1, subscriber = 0;
  editiontestgnum(kGnumEditionState, disabled, subscriber);
  if (disabled) return {};
  str255 t;
  rstr(subscriber ? kMsgSubscriberItem : kMsgPublisherItem, t);
  return std::string(t.view());
}

std::vector<std::string> editionslines() {
  std::vector<std::string> lines;
  tqedition* ed = editionof(grtime().topapp());
  if (!ed) return lines;
  for (const auto& r : ed->records()) {
    str255 kind;
    rstr(r->subscriber ? kMsgSubscriber : kMsgPublisher, kind);
    str255 name;
    fldfnxn f(r->field);
    if (r->type == kEdField) dmcGetname(f, 0, name);
    else if (r->type == kEdReport) rstr(kMsgReportEdition, name);
    lines.push_back(std::string(kind.view()) + "\t" + std::string(name.view()));
  }
  return lines;
}

// --- the edition border ---

namespace {

// The border window's procedure: it paints nothing of its own (the window
// layer draws the border); its background, the gap between the border
// and the field, is erased as the outermost field containing the field's
// window erases its own.
class editionborder final : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg == kWMpaint) {
      WNDpaintStruct ps;
      WNDbeginPaint(h, &ps);
      WNDendPaint(h, &ps);
      return 1;
    }
    if (msg == kWMeraseBkgnd) {
      tqfld* outer = tqfld::fromHwnd(WNDgetParent(h));
      auto* dc = reinterpret_cast<HDCstruct*>(wParam);
      if (outer == nullptr || dc == nullptr) return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
      while (outer->parent()) outer = outer->parent();
      qrect r;
      WNDgetClientRect(h, &r);
      outer->eraseBackGroundRect(h, dc, r);
      return 1;
    }
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
};
editionborder sBorder;

// The pen of the border: 3 wide, the pattern telling a publisher (18)
// from a subscriber (30).
constexpr int32_t kBorderWidth = 3;
constexpr int16_t kPatternPublisher = 18, kPatternSubscriber = 30;
constexpr int16_t kBorderStyle = 1;

bool giveborder(tqfld* fld, int32_t placement) {
  fldfnxn ref;
  if (!tqfld::isValid(fld) || !fld->udGetFnXn(ref) || ref.isempty1()) return false;
  tqedition* ed = editionof(ref.loc.app ? ref.loc.app : grtime().topapp());
  const tqeditionrec* rec = ed ? ed->recordof(ref) : nullptr;
  if (!rec) return false;
  WNDborderPen pen;
  pen.width = kBorderWidth;
  pen.pattern = rec->subscriber ? kPatternSubscriber : kPatternPublisher;
  pen.colour = 0;
  WNDborderStruct border(kBorderStyle, pen);
  // The border window takes the field's rectangle in by the border's
  // width and then out by the inset: out by the width once more, and by
  // the placement's gap, puts the border around the field with that gap
  // of the window's background between them.
  return fld->setExBorder(&sBorder, &border, 2 * kBorderWidth + placement);
}

}  // namespace

bool setBorder(tqfld* fld) { return giveborder(fld, kPlaceOnFocus); }

namespace {

// The menus that carry the edition items, in the order they are set.
constexpr int32_t kMenuFind = 104;
constexpr int32_t kEditionMenus[] = {kMenuEdit, kMenuFind};

bool haslinewithid(const qmenu& m, int32_t id) {
  for (int32_t line = 0; m.nextline(line);)
    if (line == id) return true;
  return false;
}

}  // namespace

void editionsetmenu() {
  fldfnxn field;
  tqedition* ed = nullptr;
  const tqeditionrec* rec = geteditionfnxn(field, ed) ? ed->recordof(field) : nullptr;
  for (int32_t number : kEditionMenus) {
    qmenu m;
    if (!m.open(number)) continue;
    for (int32_t id : {kGnumEditionPublish, kGnumEditionSubscribe, kGnumEditionState}) {
      if (!haslinewithid(m, id)) continue;
      uchar disabled = 1, subscriber = 0;
      editiontestgnum(id, disabled, subscriber);
      bool on = disabled == 0;
      // A field with a record: subscribing (130) for a subscriber,
      // publishing (131) for a publisher.
      if (rec && id == kGnumEditionPublish) on = rec->subscriber != 0;
      if (rec && id == kGnumEditionSubscribe) on = rec->subscriber == 0;
      m.enable(id, on ? 1 : 0);
      if (id == kGnumEditionState && on) {
        str255 text;
        rstr(subscriber ? kMsgSubscriberItem : kMsgPublisherItem, text);
        m.settext(id, text);
      }
    }
    m.close();
  }
}

void editionfocus() {
  static tqfld* last = nullptr;
  tqfld* const cur = tqfld::smCurField;
  if (cur == last) return;
  last = cur;
  if (tqfld::isValid(cur)) setBorder(cur);
  editionsetmenu();
}

// --- the editions window ---

namespace {

constexpr int32_t kWinWidth = 420, kWinHeight = 260, kMargin = 10;
constexpr int32_t kButtonWidth = 96, kButtonHeight = 22;
constexpr int32_t kMsgHeadKind = 24005, kMsgHeadName = 24006;
constexpr int32_t kMsgRefresh = 24010, kMsgUpdate = 24011;
// The least width of the first column, in zero digits (two more are added).
constexpr int32_t kStopZeros = 15;
// How the fields follow the window's size: the buttons move with its right
// edge, the list grows with its right and bottom edges.
constexpr uchar kButtonFloat = 0x3, kListFloat = 0x2 | 0x8;
constexpr int32_t kListBorder = 2;
// The buttons' standard font (the second one, the small system font).
constexpr int kButtonFontSlot = 2;

std::string resourcetext(int32_t n) {
  str255 t;
  rstr(n, t);
  return std::string(t.view());
}

// The buttons stand along the top right, the list below them fills the
// rest of the window.
qrect buttonrect(int32_t field) {
  const int32_t right = kWinWidth - kMargin - 1;
  const int32_t left = field == kEditionsUpdate ? right - kButtonWidth + 1 : right - 2 * kButtonWidth - kMargin + 1;
  return qrect{kMargin, left, kMargin + kButtonHeight - 1, left + kButtonWidth - 1};
}

qrect listrect() { return qrect{2 * kMargin + kButtonHeight, kMargin, kWinHeight - kMargin - 1, kWinWidth - kMargin - 1}; }

class tqfEditions;

// The editions window's list: a click on a line (event 5) goes to the
// window, with whether the option key was down.
class tqfEditionsList final : public tqfHList {
 public:
  tqfEditionsList(FLDcreateStruct* create, tqfEditions* owner) : tqfHList(create), mOwner(owner) {}
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  tqfEditions* mOwner;
};

// The editions window (window number 1912): the headed list of the top
// library's records (field 1) and the buttons Refresh (11) and Update now
// (12). Standard message 11 builds its list again.
class tqfEditions final : public tqwfld {
 public:
  static constexpr int32_t kKind = 1912;
  tqfEditions();
  ~tqfEditions() override { deleteownwindow(this); }
  void windowDeleted() override {
    if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
    tqwfld::windowDeleted();
    delete this;
  }
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == kStdMessage + kStdObjectChanged) {
      rebuild();
      return 1;
    }
    return tqwfld::WndProc(message, wParam, lParam);
  }
  using tqwfld::WndProc;
  // The list built again from the records: the current line kept (within
  // the new count, at least line 1), the first column as wide as the names
  // need, one redraw at the end.
  void rebuild();
  // Event 5 on the list: a press of Update now unless option is down on
  // a subscriber's line.
  void listclicked(bool option);
  tqfHList* list() const { return mList; }
  tqfld* button(int32_t number) const { return number == kEditionsRefresh ? mRefresh : mUpdate; }
  int32_t stop() const { return mStop; }

 private:
  tqfHList* mList = nullptr;
  tqfld* mRefresh = nullptr;
  tqfld* mUpdate = nullptr;
  int32_t mStop = 0;
};

tqfEditions* openeditions() { return findwindowfield<tqfEditions>(); }

// The record of the current line, while it still belongs to the top
// library's edition object.
tqeditionrec* currentrecord() {
  tqedition* ed = editionof(grtime().topapp());
  const int32_t line = editionscurrent();
  if (!ed || line < 0 || line >= static_cast<int32_t>(ed->records().size())) return nullptr;
  tqeditionrec* rec = ed->records()[static_cast<size_t>(line)].get();
  return ed->validrec(rec) ? rec : nullptr;
}

bool tqfEditionsList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  const bool done = tqfHList::mouse(hwnd, msg, key, point, mayRunMethods);
  if (msg == kWMlButtonDown && point != nullptr && lineNumberFromPoint(*point) > 0)
    mOwner->listclicked(key != nullptr && key->isoption());
  return done;
}

tqfEditions::tqfEditions() : tqwfld(kKind) {
  setWind(new tqwnd(this, qrect{0, 0, kWinHeight - 1, kWinWidth - 1},
                    tqwnd::kKindDocument | tqwnd::kStyleCloseBox | tqwnd::kStyleResizable, 0));
  tqwnd* const w = getwnd();
  w->gnum = kKind;
  w->centreWindow();
  w->settitle(resourcetext(kMsgEditionsTitle));
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  FLDcreateStruct l = idedialog::child(this, kEditionsList, tqfHList::kKind, listrect(), kListBorder);
  l.exstyle |= kListFloat;
  auto* list = new tqfEditionsList(&l, this);
  list->setheadingclickable(false);
  mList = static_cast<tqfHList*>(idedialog::place(list, l));
  for (const auto& [number, text] : {std::pair{kEditionsRefresh, kMsgRefresh}, std::pair{kEditionsUpdate, kMsgUpdate}}) {
    FLDcreateStruct b = idedialog::child(this, number, tqfPush::kKind, buttonrect(number));
    b.exstyle |= kButtonFloat;
    auto* made = new tqfPaneButton(&b, [](int32_t clicked) { editionspress(clicked); });
    made->setlabel(resourcetext(text));
    tqfld* placed = idedialog::place(made, b);
    if (placed != nullptr) {
      GDItextSpecStruct centred = placed->textspec();
      centred.justification = kJstCentre;
      placed->setTextSpec(centred);
      placed->takestandardfont(kButtonFontSlot);
    }
    (number == kEditionsRefresh ? mRefresh : mUpdate) = placed;
  }
}

void tqfEditions::rebuild() {
  if (mList == nullptr) return;
  const std::vector<std::string> lines = editionslines();
  std::vector<std::string> names;
  for (const std::string& line : lines) names.push_back(line.substr(std::min(line.size(), line.find('\t') + 1)));
  mStop = editionsnamestop(names);
  qrect client;
  WNDgetClientRect(mList->hwnd(), &client);
  mList->setColumnNames("");
  mList->addHeadingColumn(resourcetext(kMsgHeadKind), static_cast<int16_t>(mStop));
  mList->addHeadingColumn(resourcetext(kMsgHeadName), static_cast<int16_t>(std::max(client.right - client.left + 1 - mStop, 0)));
  const int32_t keep = mList->curLine();
  mList->setMode(1, 0, 0);
  mList->clear();
  for (size_t k = 0; k < lines.size(); ++k)
    mList->insertLine(static_cast<int32_t>(k) + 1, lines[k], static_cast<int32_t>(k));
  const auto count = static_cast<int32_t>(lines.size());
  if (count > 0) mList->setcline(std::clamp(keep, 1, count), 0, 1, 0);
  mList->setMode(0, 0, 0);
  mList->inval(nullptr);
  wndevents::updateWindows();
}

void tqfEditions::listclicked(bool option) {
  const tqeditionrec* rec = currentrecord();
  static_assert(kEvClick == 5);
  if (!(option && rec && rec->subscriber)) editionspress(kEditionsUpdate);
}

}  // namespace

int32_t editionsnamestop(const std::vector<std::string>& names) {
  const int32_t zero = std::max(1, dlgdraw::textwidth("0"));
  int32_t widest = dlgdraw::textwidth(std::string(kStopZeros, '0'));
  for (const std::string& n : names) widest = std::max(widest, dlgdraw::textwidth(n));
  const int32_t chars = (widest + 2 * zero) / zero;
  int32_t kinds = 0;
  for (int32_t kind : {kMsgPublisher, kMsgSubscriber}) kinds = std::max(kinds, dlgdraw::textwidth(resourcetext(kind)));
  return std::max(chars * zero, kinds + 2 * zero);
}

int32_t editionsshownstop() {
  const tqfEditions* w = openeditions();
  return w ? w->stop() : 0;
}

void rebuildlist() {
  if (tqfEditions* w = openeditions()) w->WndProc(tqfld::kStdMessage + tqfld::kStdObjectChanged, 0, 0);
}

int16_t editionspress(int32_t field) {
  if (field == kEditionsRefresh) {
    // The watch while every edition file is looked at again.
    const intptr_t before = doSetCursor(stdcursor::kWatch);
    for (auto& [lib, ed] : editions()) ed->pollsubscribers();
    rebuildlist();
    doSetCursor(before);
    return 0;
  }
  if (field != kEditionsUpdate) return 1;
  tqeditionrec* rec = currentrecord();
  if (!rec || rec->type != kEdField || rec->inactive) return 1;
  if (rec->subscriber) {
    editionof(grtime().topapp())->setneedsupdate(rec);
    return 0;
  }
  return writeedition(rec->edition, rec->field);
}

int16_t doOpeneditions() {
  if (!onMainThread() || !OSvideo()) return 0;
  tqfEditions* w = openeditions();
  if (w == nullptr) {
    WND_init();
    w = new tqfEditions();
  }
  w->getwnd()->tofront(1, 1);
  // Blocks the main stack queued for the window are armed now it is open.
  if (mainStack != nullptr) mainStack->clearblockwaunq(w->getwnd());
  rebuildlist();
  return 0;
}

tqwnd* editionswindowof() {
  tqfEditions* w = openeditions();
  return w ? w->getwnd() : nullptr;
}
HWNDstruct* editionswindowroot() {
  tqfEditions* w = openeditions();
  return w ? w->hwnd() : nullptr;
}
tqfHList* editionslist() {
  tqfEditions* w = openeditions();
  return w ? w->list() : nullptr;
}
tqfld* editionsbutton(int32_t number) {
  tqfEditions* w = openeditions();
  return w && (number == kEditionsRefresh || number == kEditionsUpdate) ? w->button(number) : nullptr;
}
std::vector<std::string> editionsshown() {
  std::vector<std::string> lines;
  if (tqfHList* list = editionslist())
    for (int32_t k = 1; k <= list->lineCnt(); ++k) lines.push_back(list->getLine(k));
  return lines;
}
int32_t editionscurrent() {
  tqfHList* list = editionslist();
  return list && list->lineCnt() > 0 ? list->curLine() - 1 : -1;
}
qrect editionsfieldrect(int32_t field) { return field == kEditionsList ? listrect() : buttonrect(field); }
