// The found item of find and replace: reset, copies that own their object
// item, and taking a class.

#include "ide/farfound.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcseqn.h"
#include "ide/filemod.h"
#include "ide/querymod.h"
#include "ide/schemamod.h"
#include "ide/srchmod.h"
#include "ide/methedit.h"
#include "ide/propinsp.h"
#include "ide/tqfmmenumod.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/recentclasses.h"
#include "library/tqiappinst.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"

namespace {

// Keeps one place of a find and replace run and turns it into an open editor. The walk starts at
// the list form of setSearchClass, and incSearchClass steps on from class to class; zero resets
// the walk state before a class is taken. The item's own classline and the caller's libraryLine
// together are the cursor. For a hit, openForEdit chooses between method editor, property
// inspector, element editor and class editor, and methodpoint translates a method hit into a byte
// offset.
constexpr short kCmdOpenClass = 60;
// The class kinds whose methods also go on the list of method classes.
constexpr fmtty kSecondRecentKinds[] = {kFmtWindow, kFmtReport, kFmtMenu, kFmtToolbar, kFmtRemoteForm};
// The class kinds whose properties the property inspector shows.
constexpr fmtty kInspectedKinds[] = {kFmtFile,   kFmtSearch, kFmtTask,  kFmtCode,       kFmtSchema,
                                     kFmtTable,  kFmtObject, kFmtQuery, kFmtRemoteTask, kFmtFolder};
// The part code of an element's user information, by class kind.
constexpr int32_t kUserInfoPart = 4, kQueryUserInfoPart = 5;
// The attribute of an element's user information.
constexpr short kUserInfo = 1091;
// The editors that show an element found in their class, the part found
// selected: a file class's field, a schema or query class's column, a
// search class's line.
struct elementeditor {
  fmtty type;
  int16_t (*open)(const fmtref&, const FARfoundItem*);
};
// openForEdit searches this table by class kind; a kind without an entry falls through to
// openclass.
constexpr elementeditor kElementEditors[] = {
    {kFmtFile, doFilemod}, {kFmtSchema, doSchemamod}, {kFmtQuery, doQuerymod}, {kFmtSearch, doSrchmod}};

template <size_t N>
bool among(const fmtty (&table)[N], fmtty v) {
  return std::find(std::begin(table), std::end(table), v) != std::end(table);
}

// Shows item in the property inspector (the inspector keeps a copy) with
// the line of an attribute selected (0: none).
void inspect(const fmtref& cls, tqitemref* item, short anum) {
  // Takes ownership of the freshly made item, so it is freed when this returns; callers must not
  // use it afterwards.
  std::unique_ptr<tqitemref> own(item);
  if (!own) return;
  locptype loc;
  loc.setfref(cls.app, cls.cls);
  doPropInspector(loc, nullptr, cls.app, own.get(), 1);
  if (gPropInspector != nullptr && anum != 0) gPropInspector->selectAnum(anum);
}

void openclass(fmtref cls) {
  if (const int16_t err = cls.dofcmd(kCmdOpenClass, nullptr); err != 0) messText(err, str255(), 0);
}

}  // namespace

// The member initialisers run first, so objitem is null when the assignment deletes it.
FARfoundItem::FARfoundItem(const FARfoundItem& other) { *this = other; }

FARfoundItem& FARfoundItem::operator=(const FARfoundItem& other) {
  if (this == &other) return *this;
  // Duplicated before the old item is deleted: if dup throws, this item is still unchanged.
  tqitemref* mine = other.objitem ? other.objitem->dup(nullptr) : nullptr;
  delete objitem;
  // Fields are copied one by one, so a new field must be added here and, if it belongs to the
  // walk, in zero as well.
  library = other.library;
  classref = other.classref;
  element = other.element;
  elementident = other.elementident;
  owner = other.owner;
  method = other.method;
  position = other.position;
  inmethods = other.inmethods;
  replaced = other.replaced;
  propindex = other.propindex;
  proptable = other.proptable;
  restartline = other.restartline;
  classline = other.classline;
  objitem = mine;
  objitemtype = other.objitemtype;
  done = other.done;
  done2 = other.done2;
  return *this;
}

FARfoundItem::~FARfoundItem() { delete objitem; }

// The constructor runs this too. It relies on the member initialisers, since it deletes objitem
// and masks done and done2 rather than setting them.
void FARfoundItem::zero() {
  library = nullptr;
  classref = fmtref{};
  element = owner = method = position = -1;
  elementident = 0;
  propindex = -1;
  proptable = nullptr;
  inmethods = replaced = 0;
  restartline = 0;
  classline = 0;
  delete objitem;
  objitem = nullptr;
  objitemtype = 0;
  // Only bit 0x80 survives: 0x9F becomes 0x80, and 0x1F becomes 0.
  done &= kVarIsParameter;
  done2 &= static_cast<uchar>(~(kDoneSecond | kDoneBackground));
}

void FARfoundItem::setSearchClass(const fmtref& cls) {
  zero();
  classref = cls;
  library = cls.app;
}

void FARfoundItem::incSearchClass(const std::vector<FARlibline>& libraries, int32_t& libraryLine,
                                  bool allClasses) {
  int32_t from = classline + 1;
  for (int32_t l = std::max(libraryLine, 1); l <= static_cast<int32_t>(libraries.size()); ++l, from = 1) {
    const FARlibline& lib = libraries[static_cast<size_t>(l - 1)];
    if (!lib.selected || !tqappfile::isvalid(lib.library)) continue;
    for (int32_t c = from; c <= static_cast<int32_t>(lib.classes.size()); ++c) {
      const FARclassline& line = lib.classes[static_cast<size_t>(c - 1)];
      if (!allClasses && !line.selected) continue;
      // This zeroes classline, so the new class line can only be stored after it.
      setSearchClass(fmtref{lib.library, line.cls});
      libraryLine = l;
      classline = c;
      return;
    }
  }
  // libraryLine keeps its value while classline returns to 0, so a further call would search that
  // library line again from its first class.
  zero();
}

void FARfoundItem::setSearchClass(const std::vector<FARlibline>& libraries, int32_t& libraryLine,
                                  bool allClasses) {
  // Only the class line is rewound; the walk begins at whatever libraryLine the caller passes in.
  classline = 0;
  incSearchClass(libraries, libraryLine, allClasses);
}

bool FARfoundItem::methodpoint(seqpt& point) const {
  point = seqpt{};
  point.app = classref.app;
  point.cls = classref.cls;
  // Until kDoneVariables is set, method holds a variable group such as 125, not a method index.
  if (!inmethods || method < 0 || !(done & kDoneVariables)) return false;
  point.group = static_cast<short>(owner);
  point.method = static_cast<short>(method);
  seqnrec1 record;
  if (position >= 1 && position <= kMaxMethodLines && tqappfile::isvalid(classref.app) &&
      instfmt(classref).getseqnrec1(point.group, point.method, record) && position <= record.getccnt())
    point.offset = tqcSeqn::lineposition(record, static_cast<short>(position));
  return true;
}

void FARfoundItem::openForEdit() const {
  // Must come before getty, which goes through the library pointer.
  if (!*this || !tqappfile::isvalid(classref.app)) return;
  fmtref cls = classref;
  fmtty type{};
  cls.app->getty(cls.cls, type);
  locptype loc;
  loc.setfref(cls.app, cls.cls);
  if (inmethods) {
    setRecmenu(kRecDesign, cls);
    if (among(kSecondRecentKinds, type)) setRecmenu(kRecMethods, cls);
    seqpt point;
    tqfMethodEditor* editor = nullptr;
    // When this is false, the class is opened without a method and editor stays null, leaving the
    // lookup by class and group to find one.
    if (methodpoint(point))
      editor = dynamic_cast<tqfMethodEditor*>(doMenumod(cls, point.group, point.method));
    else
      doMenumod(cls, str255(), str255());
    // The editor shows the place: the line, the method, or the variable.
    if (editor == nullptr) editor = tqfMethodEditor::shownfor(cls, point.group);
    if (editor) editor->showfound(*this);
    return;
  }
  if (done & kDoneClassProps) {
    // The part code depends on the kind: 4 means user information in a file or schema class, but
    // the description in a query class, where user information is 5.
    const bool userinfo = (position == kUserInfoPart && (type == kFmtFile || type == kFmtSchema)) ||
                          (position == kQueryUserInfoPart && type == kFmtQuery);
    if (userinfo && element > 0) {
      inspect(cls, tqiAppfmtobj::make(loc, cls, type, static_cast<short>(element), 0, nullptr, 0), kUserInfo);
      return;
    }
    for (const elementeditor& editor : kElementEditors) {
      // Elements count from 1; with none reached, no entry matches and the class itself is opened.
      if (editor.type != type || element <= 0) continue;
      if (const int16_t err = editor.open(cls, this); err != 0) messText(err, str255(), 0);
      return;
    }
    openclass(cls);
    return;
  }
  // Reached while the class's own properties are still being searched. An attribute number of 0
  // shows the inspector without selecting a line.
  if (among(kInspectedKinds, type)) {
    inspect(cls, tqiAppfmt::make(loc, cls, type, nullptr, 0), propertyanum());
    return;
  }
  openclass(cls);
}
