// Toolbar instances: their life on the toolbar manager's toolbars or in a
// window, the class's initial toolbar, the lookups of open ones, and their
// tools' texts and clicks.

#include "menus/toolgroupinst.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/data/crbtype.h"
#include "core/data/qlist.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "data/dmcparms.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/edwc.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/tqiappinst.h"
#include "menus/calctext.h"
#include "menus/menufmt.h"
#include "menus/qmenu.h"
#include "menus/toolbars.h"
#include "menus/tqitoolgroupinst.h"
#include "windows/wndopen.h"

namespace {

// Creates toolbar instances, docks them on one of the manager's toolbars or ties them to a window,
// finds open ones, and answers questions about their tools. An instance reads and changes its own
// copy of the class record: ownclass opens a view of that copy, toolrow picks a tool's record from
// it, and the small getters read one column. The manager alone knows where an instance stands, so
// dockarea asks it rather than keeping a number. Record pointers belong to the view, which has to
// stay alive while they are used. Opening runs constructor, docking check, then construction; a
// click passes toolenabled before its event is sent.
constexpr fmtty kInstToolbar = kFmtToolbar;

// A view of class row of library app, null when it cannot be read.
std::unique_ptr<appfmt> fmtview(crbtype* row, tqappfile* app) {
  if (row == nullptr) return nullptr;
  short err = 0;
  auto fmt = std::make_unique<appfmt>(row, 0, app, &err);
  return err == 0 ? std::move(fmt) : nullptr;
}

// The stored owner of a class row: 1 to 5, else 0.
int32_t storedowner(crbtype* row, tqappfile* app) {
  // The view is held in a local until the owner has been read, because head points into data
  // reached through it. A missing row, view or header all give 0, which ownertoolbar turns into
  // toolbar 0.
  std::unique_ptr<appfmt> fmt = fmtview(row, app);
  if (fmt == nullptr) return 0;
  crbtype* head = convrec::rowin(fmt->getfvalp(kFmtColHeader, 1), convrec::toolbardef(), convrec::kBarColumns);
  return head != nullptr ? head->getlong(convrec::kBarOwner) : 0;
}

int16_t ownertoolbar(int32_t owner) {
  // Stored owners count from 1 and toolbars from 0: owner 3 gives toolbar 2, while 0 or a number
  // past the last toolbar gives toolbar 0.
  return owner >= 1 && owner <= toolbarManager::kToolbars ? static_cast<int16_t>(owner - 1) : 0;
}

}  // namespace

toolgroupinst::toolgroupinst(const fmtref& cls, strxxx* name, int16_t toolbar)
    : appinst(cls, name, nullptr, kInstToolbar, nullptr) {
  setownfmtcrb(1, 1);
  setnotation(tqiToolgroupinst::make(this, 0, nullptr, 0), 1);
  // This reads the row of the instance itself, so it has to follow setownfmtcrb. The result of
  // addInstance below is not kept; open learns of a refusal by asking dockarea.
  if (toolbar < 0) toolbar = ownertoolbar(storedowner(getfmtcrb(), cls.app));
  if (gTLBmanager != nullptr) gTLBmanager->addInstance(toolbar, this);
}

toolgroupinst::toolgroupinst(const fmtref& cls, strxxx* name, tqfWndopen* window, appinst* task)
    : appinst(cls, name, nullptr, kInstToolbar, task), mWindow(window),
      mWindowUnique(window != nullptr ? window->uniqueid() : 0) {
  setownfmtcrb(1, 1);
  setnotation(tqiToolgroupinst::make(this, 0, nullptr, 0), 1);
}

toolgroupinst::~toolgroupinst() {
  // Runs for window instances too, although they were never added, so the manager keeps no pointer
  // to an instance that is gone.
  if (gTLBmanager != nullptr) gTLBmanager->removeInstance(this);
}

int16_t toolgroupinst::open(const fmtref& cls, strxxx* name, int16_t toolbar, uchar construct, const locptype* loc,
                            uchar* parms, int32_t len, toolgroupinst** out) {
  if (out != nullptr) *out = nullptr;
  auto* inst = new toolgroupinst(cls, name, toolbar);
  if (inst->dockarea() < 0) {
    // No toolbar took it: it goes without its methods.
    inst->forceclose(0);
    return 0;
  }
  // After a false return inst must not be touched, since it may no longer exist; out is still null
  // from the start of the method.
  if (construct && !constructnew(inst, loc, parms, len)) return 1;
  if (out != nullptr) *out = inst;
  return 0;
}

int16_t toolgroupinst::openinwindow(const fmtref& cls, tqfWndopen* window, toolgroupinst** out, uchar construct) {
  if (out != nullptr) *out = nullptr;
  str255 unique("*", kCsetNative);
  // A null window, or one without an instance, leaves task null.
  appinst* task = window != nullptr && window->getinst() != nullptr ? window->getinst()->gettaskinst() : nullptr;
  auto* inst = new toolgroupinst(cls, &unique, window, task);
  if (construct && !constructnew(inst, nullptr, nullptr, 0)) return 1;
  if (out != nullptr) *out = inst;
  return 0;
}

bool toolgroupinst::constructnew(toolgroupinst* inst, const locptype* loc, uchar* parms, int32_t len) {
  fldval result;
  // Both loc and parms are needed to construct at the caller's location. With either one missing,
  // the instance's own location is used and len is dropped.
  return loc != nullptr && parms != nullptr ? inst->construct(*loc, parms, len, result, 0)
                                            : inst->construct(inst->getloc(), nullptr, 0, result, 0);
}

toolgroupinst* toolgroupinst::find(const locptype& loc, const strxxx& name) {
  return dynamic_cast<toolgroupinst*>(appinst::find(kInstToolbar, loc, name, 0));
}

toolgroupinst* toolgroupinst::find(const fmtref& cls, uchar named) {
  threadCritical crit;
  str255 classname;
  if (named)
    if (tqappfileStd* lib = tqappfileStd::openstore(cls.app)) classdir(lib).getname(cls.cls, classname);
  // A null cursor starts the walk, and each call to next moves it on. The critical section taken
  // above covers the whole walk but ends on return, so it does not protect the pointer handed
  // back.
  appinst* at = nullptr;
  while (appinst::next(at, cls, 0)) {
    auto* t = dynamic_cast<toolgroupinst*>(at);
    if (t == nullptr || t->checkprivate(0)) continue;
    if (named) {
      str255 name;
      t->getname(name);
      if (name.compare(classname, 1) != 0) continue;
    }
    return t;
  }
  return nullptr;
}

int16_t toolgroupinst::initialowner(const fmtref& cls) {
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  if (lib == nullptr || !fmtref::isvalid(cls)) return 0;
  fmtty type = 0;
  classdir(lib).getty(cls.cls, type);
  if (type != kFmtToolbar) return 0;
  std::shared_ptr<crbtype> row;
  if (lib->load(cls.cls, row, 0) != 0 || !row) return 0;
  // The shared pointer keeps the row alive while its owner is read. Failures above also answer 0,
  // so a caller cannot tell them from a class that really starts on toolbar 0.
  return ownertoolbar(storedowner(row.get(), cls.app));
}

bool toolgroupinst::setDockArea(int16_t toolbar) {
  // The range is checked before anything is removed, so a bad number leaves the instance where it
  // stands.
  if (gTLBmanager == nullptr || toolbar < 0 || toolbar >= toolbarManager::kToolbars) return false;
  if (gTLBmanager->findInstance(this) == toolbar) return true;
  // From here the instance is on no toolbar until addInstance takes it; if that returns false, it
  // stands on none. Asking for the toolbar it is already on returned earlier, without a removal.
  gTLBmanager->removeInstance(this);
  return gTLBmanager->addInstance(toolbar, this);
}

int16_t toolgroupinst::dockarea() const { return gTLBmanager != nullptr ? gTLBmanager->findInstance(this) : -1; }

void toolgroupinst::forceclose(uchar destruct) {
  appinst::forceclose(destruct && (getflags() & kConstructed) ? 1 : 0);
}

tqfWndopen* toolgroupinst::getwindow() const {
  // The order matters: isValid is asked before the pointer is followed. The unique id then tells
  // the original window from a later one that happens to occupy the same address.
  return mWindow != nullptr && tqfld::isValid(mWindow) && mWindow->uniqueid() == mWindowUnique ? mWindow : nullptr;
}

appinst* toolgroupinst::getCwind() {
  tqfWndopen* w = getwindow();
  return w != nullptr ? w->getinst() : nullptr;
}

tqitemref* toolgroupinst::getFieldNotation(short field) {
  return field > 0 ? tqiToolgroupinstobj::make(getloc(), this, field, nullptr, 0) : nullptr;
}

// Each call builds a new view, so callers keep the returned pointer in a local for as long as they
// use a record taken from it.
std::unique_ptr<appfmt> toolgroupinst::ownclass() { return fmtview(getfmtcrb(), getfref().app); }

crbtype* toolgroupinst::toolrow(appfmt& fmt, short n, uchar forChange) {
  // Tool numbers run from 1 to the field count. Since anything outside gives null, callers may
  // probe one past the last tool, as setchecked does to find the end of a radio run.
  if (n < 1 || n > fmt.getfldcnt(0)) return nullptr;
  return convrec::definitionrow(fmt.getfldcrb(n, forChange), n, convrec::tooldef(), convrec::kToolColumns);
}

short toolgroupinst::toolcount() {
  std::unique_ptr<appfmt> fmt = ownclass();
  return fmt != nullptr ? fmt->getfldcnt(0) : 0;
}

void toolgroupinst::tooltext(short n, strxxx& text) { toolcalc(n, convrec::kToolText, text); }

void toolgroupinst::grouptitle(strxxx& text) {
  text.clear();
  std::unique_ptr<appfmt> fmt = ownclass();
  if (fmt == nullptr) return;
  if (crbtype* head = convrec::rowin(fmt->getfvalp(kFmtColHeader, 0), convrec::toolbardef(), convrec::kBarColumns))
    evalcalctext(head, convrec::kBarTitle, getloc(), text);
}

void toolgroupinst::tooltip(short n, strxxx& text) { toolcalc(n, convrec::kToolTooltip, text); }

void toolgroupinst::toolcalc(short n, short column, strxxx& text) {
  text.clear();
  std::unique_ptr<appfmt> fmt = ownclass();
  // The tool's calculation is evaluated at the tool's own location, unlike the group title, which
  // uses the instance's. Without a record the text stays empty.
  if (crbtype* rec = fmt != nullptr ? toolrow(*fmt, n, 0) : nullptr) evalcalctext(rec, column, getfldlocp(n), text);
}

void toolgroupinst::tooltextcolumn(short n, short column, strxxx& text) {
  text.clear();
  std::unique_ptr<appfmt> fmt = ownclass();
  crbtype* rec = fmt != nullptr ? toolrow(*fmt, n, 0) : nullptr;
  if (rec == nullptr) return;
  fldval v;
  rec->getfval(column, kCharacter, 0, v);
  if (!v.isnull()) v.getchar(text, 0);
}

std::vector<std::string> toolgroupinst::toollines(short n) {
  std::vector<std::string> out;
  str255 text;
  tooltextcolumn(n, convrec::kToolLines, text);
  const std::string all(text.view());
  size_t from = 0;
  while (from < all.size()) {
    // With no comma left, find returns npos and min turns it into the end of the text. "Red,,Blue"
    // gives three lines, the middle one empty; "Red," gives only "Red", because from then equals
    // the size and the loop stops.
    const size_t comma = std::min(all.find(',', from), all.size());
    out.push_back(all.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

int32_t toolgroupinst::toolwidth(short n) {
  std::unique_ptr<appfmt> fmt = ownclass();
  crbtype* rec = fmt != nullptr ? toolrow(*fmt, n, 0) : nullptr;
  return rec != nullptr ? rec->getlong(convrec::kToolWidth) : 0;
}

int32_t toolgroupinst::toolicon(short n) {
  std::unique_ptr<appfmt> fmt = ownclass();
  crbtype* rec = fmt != nullptr ? toolrow(*fmt, n, 0) : nullptr;
  return rec != nullptr ? rec->getlong(convrec::kToolIcon) : 0;
}

int32_t toolgroupinst::tooltextplatforms(short n) {
  std::unique_ptr<appfmt> fmt = ownclass();
  return textplatformsof(fmt != nullptr ? toolrow(*fmt, n, 0) : nullptr);
}

namespace {
constexpr int32_t kPlatformBits = 0xF;
}  // namespace

int32_t toolgroupinst::textplatformsof(crbtype* rec) {
  // Bits above the low four come back set, so test single bits instead of comparing the whole
  // value. Platforms 0x4 is stored as 0xB and reads back as 0xFFFFFFF4.
  return rec != nullptr ? ~rec->getlong(convrec::kToolTextPlatforms) : -1;
}

void toolgroupinst::settextplatforms(crbtype* rec, int32_t platforms) {
  rec->setlong(convrec::kToolTextPlatforms, ~platforms & kPlatformBits);
}

bool toolgroupinst::blankof(crbtype* rec) {
  // The blank column counts only while the type is separator, so a value left there has no effect
  // on a tool of another type.
  return rec != nullptr && rec->getlong(convrec::kToolType) == kToolSeparator && rec->getlong(convrec::kToolBlank) != 0;
}

bool toolgroupinst::toolblank(short n) {
  std::unique_ptr<appfmt> fmt = ownclass();
  return fmt != nullptr && blankof(toolrow(*fmt, n, 0));
}

bool toolgroupinst::toolfield(short n, fldfnxn& ref) {
  str255 name;
  tooltextcolumn(n, convrec::kToolField, name);
  return !name.empty() && tqclientsvc::findname(getloc(), name, ref, 0);
}

bool toolgroupinst::boundlines(short n, std::vector<std::string>& lines, int32_t& chosen) {
  lines.clear();
  chosen = -1;
  fldfnxn ref;
  if (!toolfield(n, ref)) return false;
  qlist list;
  list = ref;
  if (list.isvalid()) {
    for (int32_t line = 1, count = list.linecnt(); line <= count; line++) {
      fldval cell;
      list.getcval(line, 1, kCharacter, 0, cell);
      str255 text;
      // A null cell still adds an empty line, which keeps positions in lines in step with the
      // list's line numbers.
      if (!cell.isnull()) cell.getchar(text, 0);
      lines.emplace_back(text.view());
    }
    chosen = list.curline() - 1;
    return true;
  }
  lines = toollines(n);
  fldval value;
  str255 text;
  if (dmcGetfval(ref, kCharacter, 0, value) == 0 && !value.isnull()) value.getchar(text, 0);
  // The match is exact and the first of equal lines wins. A null or unreadable value leaves text
  // empty, so it matches only an empty default line; otherwise chosen stays -1 and the answer is
  // still true.
  const auto at = std::find(lines.begin(), lines.end(), std::string(text.view()));
  if (at != lines.end()) chosen = static_cast<int32_t>(at - lines.begin());
  return true;
}

bool toolgroupinst::setbound(short n, int32_t k) {
  std::vector<std::string> lines;
  int32_t was = -1;
  fldfnxn ref;
  // boundlines supplies the current lines, so k is checked against what the variable holds now,
  // not against what was shown earlier.
  if (!boundlines(n, lines, was) || k < 0 || k >= static_cast<int32_t>(lines.size()) || !toolfield(n, ref))
    return false;
  qlist list;
  list = ref;
  if (list.isvalid()) return list.setcurline(k + 1) == 0;
  fldval text;
  text.setchar(str255(lines[static_cast<size_t>(k)].c_str(), kCsetNative), 0);
  return dmcPutfval(ref, text) == 0;
}

bool toolgroupinst::toolenabled(short n) {
  std::unique_ptr<appfmt> fmt = ownclass();
  crbtype* rec = fmt != nullptr ? toolrow(*fmt, n, 0) : nullptr;
  if (rec == nullptr || !enabledvalue(rec->getlong(convrec::kToolEnabled))) return false;
  // The user's level may not be barred from the tool, nor from its group.
  const int32_t mask = static_cast<int32_t>(rec->getlong(convrec::kToolAccess));
  const int16_t level = menushell().userlevel(getfref());
  if (!accessallowed(mask, level)) return false;
  // A group without a readable header sets no bar of its own, so the tool's own mask then decides
  // alone.
  crbtype* head = convrec::rowin(fmt->getfvalp(kFmtColHeader, 0), convrec::toolbardef(), convrec::kBarColumns);
  return head == nullptr || accessallowed(static_cast<int32_t>(head->getlong(convrec::kBarAccess)), level);
}

int32_t toolgroupinst::tooltype(short n) {
  std::unique_ptr<appfmt> fmt = ownclass();
  crbtype* rec = fmt != nullptr ? toolrow(*fmt, n, 0) : nullptr;
  // -1 rather than 0 for a missing tool, because 0 is the separator type.
  return rec != nullptr ? rec->getlong(convrec::kToolType) : -1;
}

bool toolgroupinst::toolchecked(short n) {
  std::unique_ptr<appfmt> fmt = ownclass();
  crbtype* rec = fmt != nullptr ? toolrow(*fmt, n, 0) : nullptr;
  return rec != nullptr && rec->getlong(convrec::kToolChecked) != 0;
}

void toolgroupinst::setchecked(short n, bool on) {
  std::unique_ptr<appfmt> fmt = ownclass();
  if (fmt == nullptr || toolrow(*fmt, n, 0) == nullptr) return;
  // The class keeps one buffer for the tool read last: each record is
  // taken afresh.
  auto type = [&](short i) {
    crbtype* rec = toolrow(*fmt, i, 0);
    return rec != nullptr ? rec->getlong(convrec::kToolType) : -1;
  };
  // Only checking a radio button widens the range. With tools 2 to 4 radio buttons between other
  // kinds, checking 3 gives first 2 and last 4, and the loop writes 0, 1, 0. Unchecking, or any
  // other kind, writes tool n alone.
  short first = n, last = n;
  if (on && type(n) == kToolRadio) {
    while (first > 1 && type(static_cast<short>(first - 1)) == kToolRadio) first--;
    while (type(static_cast<short>(last + 1)) == kToolRadio) last++;
  }
  for (short i = first; i <= last; i++) toolrow(*fmt, i, 1)->setlong(convrec::kToolChecked, i == n && on ? 1 : 0);
  fmt->setalt(kFmtColFields);
}

superinst* toolgroupinst::toollevel(short n) {
  std::unique_ptr<appfmt> fmt = ownclass();
  // The number is checked here because this method does not go through toolrow.
  if (fmt == nullptr || n < 1 || n > fmt->getfldcnt(0)) return nullptr;
  // The inheritance word holds the levels down in the bits a method place
  // keeps them in.
  return getsuperinst(methodplaceof(fmt->udInherited(n)).levels);
}

void toolgroupinst::doclick(short n) {
  // This also stops numbers that name no tool, since toolenabled is false without a record. The
  // user's level is checked again at each click.
  if (!toolenabled(n)) return;
  // The wait reports an error of its handler itself, and deletes itself
  // unless a handler still waits.
  (new tqcEdwc(kEvToolClick, this, n, nullptr, 0))->exec();
}
