// The method editor over its class (its title, the current method and the
// item chosen in it, opening one or finding the one open) and the method
// manager window.

#include "ide/tqfmmenumod.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/memberlist.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100;
constexpr qrect kCreateRect{0, 0, 50, 50};

// Options of the method manager (configuration group 30, item 1002): the
// single window mode bit, and the options when none are stored.
constexpr int32_t kManagerOptions = 1002;
// Tested against the stored options. The default 28 is 16 + 8 + 4, so this bit is clear and single
// window mode is off unless it was stored.
constexpr int32_t kManagerSingleWindow = 0x2;
constexpr int32_t kManagerDefaultOptions = 28;

}  // namespace

// ---------------------------------------------------------------- the method editor

tqfMmenumod::tqfMmenumod(const fmtref& cls, short group, short method)
    : tqfFmtref(kEditMethods, kDocumentStyle, 0, cls), mMethodGroup(group), mMethod(method) {
  // The base was given title resource 0 and could not reach this override from its constructor, so
  // the first title is made here.
  settitle();
  buildFieldList();
}

// Defined here rather than in the header, where instMVlist is only declared and the unique_ptr
// could not delete it.
tqfMmenumod::~tqfMmenumod() = default;

// The old list goes first, so fieldlist() is null when the library is gone or no list can be made;
// callers must allow for that.
void tqfMmenumod::buildFieldList() {
  mFieldList.reset();
  if (!tqappfile::isvalid(mRef.app)) return;
  locptype loc;
  getLocp(loc);
  mFieldList.reset(instMVlist::makeFieldsList(loc, 1, 1, 1));
  if (!mFieldList) return;
  str255 name;
  rstr(kResClassEntry, name);
  // The class itself is entered as field 0, the same number as its method group, so the search
  // below finds it for group 0.
  mFieldList->addField(name, mRef, 0, 1);
  // Lines count from 1 up to and including linecnt(). When no line has the shown group, the
  // current line is left alone.
  for (int32_t line = 1; line <= mFieldList->linecnt(); ++line) {
    fmtref owner;
    short field = 0;
    if (mFieldList->getField(line, owner, field) && field == mMethodGroup) {
      mFieldList->setcurline(line);
      break;
    }
  }
}

// Builds the group's method list anew for each question and frees it on return, so the answer
// follows the class as it is now. A negative number, which means no method, is never found.
bool tqfMmenumod::hasmethod(short method) {
  if (method < 0 || !tqappfile::isvalid(mRef.app)) return false;
  locptype loc;
  getLocp(loc);
  std::unique_ptr<instMVlist> methods(instMVlist::makeMethodsList(loc, mMethodGroup, 1, 0, nullptr, 0, 0));
  for (int32_t line = 1; methods && line <= methods->linecnt(); ++line) {
    fmtref owner;
    short group = 0, number = 0;
    // The list was made for mMethodGroup, so comparing the number is enough; the owner may be a
    // superclass.
    if (methods->getMethod(line, owner, group, number) && number == method) return true;
  }
  return false;
}

intptr_t tqfMmenumod::WndProc(int32_t message, intptr_t a, intptr_t e) {
  // With a = 1 and e = 5, method 5 becomes current if the group has it, otherwise the current one
  // stays. With a = 0, the field list is rebuilt and a current method that has gone becomes -1.
  if (message == kStdMessage + kStdObjectChanged) {
    if (a != 0) {
      if (hasmethod(static_cast<short>(e))) mMethod = static_cast<short>(e);
    } else {
      buildFieldList();
      if (!hasmethod(mMethod)) mMethod = -1;
    }
  }
  return tqfFmtref::WndProc(message, a, e);
}

// An unknown name is not an error: the editor stays open with no current method and the answer is
// still 0.
int16_t tqfMmenumod::select(const strxxx& method, const strxxx& item) {
  mMethodGroup = 0;
  // Names are looked up in group 0 only, which is why the group is reset first.
  mMethod = method.len() > 0 ? instfmt(mRef).fastfindname(0, method) : -1;
  if (mMethod < 0) mMethod = -1;
  // An item belongs to a method, so it is dropped when none was found.
  if (mMethod >= 0)
    mItem.assign(item);
  else
    mItem.clear();
  settitle();
  return 0;
}

// The number is taken as given, without asking whether the group has it; any negative becomes -1.
// The old item belonged to the former method and is cleared.
void tqfMmenumod::select(short group, short method) {
  mMethodGroup = group;
  mMethod = method < 0 ? -1 : method;
  mItem.clear();
  settitle();
}

void tqfMmenumod::settitle() {
  if (mWnd == nullptr) return;
  str255 title;
  // Tested before anything else, since the branches below call through mRef.app.
  if (!tqappfile::isvalid(mRef.app)) {
    rstr(kResNoClassTitle, title);
  } else if (mRef.app->istempfmt(mRef.cls)) {
    rstr(kResTempClassTitle, title);
  } else {
    fmtty type = 0;
    mRef.app->getty(mRef.cls, type);
    rstr(mMethodGroup == 0 ? kResMethodsTitle : kResFieldMethodsTitle, title);
    str255 typname;
    appfmt::gettyname(type, 0, 0, typname);
    // The type, the class and the group are inserted one after another, so this order has to match
    // the order of the places in the title resource.
    title.insertstr(typname);
    str255 name;
    name.assign(mRef.app->getinternalname());
    name.concat(sepch, kCsetNative);
    str255 cls;
    mRef.app->getname(mRef.cls, cls);
    name.concat(cls);
    title.insertstr(name);
    // The field's methods are named by the field's number (its name comes
    // with the method list).
    str255 group;
    // Group 0 takes its wording from a resource; group 12, for example, shows as "12".
    if (mMethodGroup == 0)
      rstr(kResClassGroup, group);
    else
      group.assign(str255(std::to_string(mMethodGroup).c_str(), kCsetNative));
    title.insertstr(group);
  }
  // Comes after the branches, so a read-only editor carries the mark with any of the three titles.
  adjustTitleForReadOnly(mReadOnly, title);
  mTitle.assign(title);
}

namespace {

// Whether cls is ref or one of its superclasses.
bool isorabove(const fmtref& cls, const fmtref& ref) {
  // The chain is that of the class being edited, so a change in a superclass is found from the
  // subclass's side.
  const std::vector<fmtref> chain = classchain(ref, kMaxInheritLevels);
  return std::any_of(chain.begin(), chain.end(), [&](const fmtref& at) { return sameclass(cls, at); });
}

}  // namespace

void tqfMmenumod::objectChanged(const fmtref& cls, long a, long e) {
  // The empty reference walks the editors of every class, because a subclass's editor shows a
  // different class from the one that changed. The walk goes on from this editor, so handling the
  // message must not delete it.
  for (tqfFmtref* editor = nullptr; next(editor, fmtref{}, 1, 1);)
    if (isorabove(cls, editor->getfref())) editor->WndProc(kStdMessage + kStdObjectChanged, a, e);
}

namespace {

// The method editor open on a method group of the class, brought to the
// front, else a new one; null when the class cannot be read.
tqfMmenumod* editorof(const fmtref& cls, short group) {
  // A class can have several method editors open, one for each method group, so the walk goes on
  // until the group matches too.
  tqfFmtref* open = nullptr;
  while (next(open, cls, 0, 1)) {
    auto* editor = dynamic_cast<tqfMmenumod*>(open);
    if (editor == nullptr || editor->getgroup() != group) continue;
    editor->getwnd()->tofront(1, 1);
    return editor;
  }
  // Made with no current method; both forms of doMenumod select one afterwards, as they do for an
  // editor that was already open.
  auto* editor = new tqfMmenumod(cls, group, -1);
  if (editor->regerror() != 0) {
    delete editor;
    return nullptr;
  }
  editor->getwnd()->tofront(1, 1);
  return editor;
}

}  // namespace

int16_t doMenumod(const fmtref& cls, const strxxx& method, const strxxx& item) {
  if (!tqappfile::isvalid(cls.app) || cls.cls == 0) {
    bellp();
    return 1;
  }
  // The error goes back to the caller to report; nothing is shown here.
  if (cls.isprivate()) return cls.fcmderr(1551);
  tqfMmenumod* editor = editorof(cls, 0);
  return editor ? editor->select(method, item) : 1;
}

tqfMmenumod* doMenumod(const fmtref& cls, short group, short method) {
  if (!tqappfile::isvalid(cls.app) || cls.cls == 0) {
    bellp();
    return nullptr;
  }
  if (cls.isprivate()) {
    // This form answers with a pointer and cannot pass an error on, so it shows the message
    // itself. fcmderr has to run first, as it fills the error string that okText shows.
    cls.fcmderr(1551);
    okText(1551, errstring);
    return nullptr;
  }
  tqfMmenumod* editor = editorof(cls, group);
  if (editor) editor->select(group, method);
  return editor;
}

// ---------------------------------------------------------------- the method manager

bool tqfMethodManager::smSingleWindowMode = false;

// Each new manager reads the options again and sets the shared single window mode for all of them.
tqfMethodManager::tqfMethodManager(const fmtref& cls) : tqwfld(kKind), mRef(cls) {
  int32_t options = 0;
  CFGgetConfigLong(cfgMethodManager, kManagerOptions, options, kManagerDefaultOptions);
  smSingleWindowMode = (options & kManagerSingleWindow) != 0;
  setWind(new tqwnd(this, kCreateRect, kDocumentStyle, 0));
}

tqfMethodManager::~tqfMethodManager() {
  deleteownwindow(this);
}

void tqfMethodManager::windowDeleted() {
  tqwfld::windowDeleted();
  delete this;
}

// With force the class is taken again even when it is the one shown, and the answer is then 0.
int16_t tqfMethodManager::setFref(const fmtref& cls, uchar force) {
  if (!force && mRef.app == cls.app && mRef.cls == cls.cls) return 1;
  mRef = cls;
  return 0;
}

tqfMethodManager* tqfMethodManager::ofwindow(tqwnd* w) {
  return windowfieldof<tqfMethodManager>(w);
}

