// The report class editor: its window and the report design field that
// shows the class in it.

#include "ide/repmod.h"

#include "core/iface/locptype.h"
#include "fields/tqfrepfields.h"
#include "ide/compstore.h"
#include "ide/repdesign.h"
#include "ide/repsortdialog.h"
#include "ide/tqfmmenumod.h"
#include "library/appfile.h"
#include "platform/tqwnd.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100;
constexpr int32_t kTitle = 5000;
constexpr qrect kPlace{60, 60, 659, 659};
// Record types from the first background object on have no methods.
constexpr int32_t kFirstBackgroundType = 64;

}  // namespace

tqfRepMod::tqfRepMod(const fmtref& cls) : tqfFmtref(kKind, kDocumentStyle, kTitle, cls) {
  setupownwindow(kPlace, gettitle());
  FLDcreateStruct d;
  d.parent = this;
  d.fieldnumber = 1;
  d.rect = qrect{0, 0, kPlace.bottom - kPlace.top, kPlace.right - kPlace.left};
  locptype at;
  at.set(cls);
  mField = tqfURepMod::makefld(nullptr, d, at);
  if (mField == nullptr || !mField->setup(&d)) return;
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  if (tqfRepDesigner* shown = designer()) shown->showclass(at, name);
}

tqfRepMod::~tqfRepMod() {
  // The sort fields dialog closes (saving) before the class is written.
  if (mSortDialog != nullptr) mSortDialog->close();
  if (mRegError == 0) dosave(1);
  tqfComponentStore::ownerclosed(this);
}

int16_t tqfRepMod::open(const fmtref& cls) { return openclasseditor<tqfRepMod>(cls); }

tqfRepMod* tqfRepMod::find(const fmtref& cls) { return findclasseditor<tqfRepMod>(cls); }

tqfRepDesigner* tqfRepMod::designer() const {
  return mField != nullptr ? dynamic_cast<tqfRepDesigner*>(static_cast<tqfld*>(mField->editor())) : nullptr;
}

int16_t tqfRepMod::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

bool tqfRepMod::doLocMenu(int32_t command) {
  tqfRepDesigner* shown = designer();
  if (mField == nullptr || shown == nullptr) return false;
  FLDrepSettings settings = mField->settings();
  switch (command) {
    case kCmdRulers: showRulers(vertRuler() == nullptr); return true;
    case kCmdPaper: settings.paper = settings.paper ? 0 : 1; break;
    case kCmdNarrow: settings.narrow = settings.narrow ? 0 : 1; break;
    case kCmdObjectMethods: {
      if (shown->selected().size() != 1) return false;
      const tqfRepDesigner::object& o = shown->objects()[static_cast<size_t>(shown->selected().front())];
      if (!o.section && o.type >= kFirstBackgroundType) return false;
      dosave(1);
      return doMenumod(mRef, o.number, -1) != nullptr;
    }
    case kCmdClassMethods: dosave(1); return doMenumod(mRef, 0, -1) != nullptr;
    case kCmdPageSetup: return shown->pagesetup();
    case kCmdSortFields:
      if (mReadOnly) return false;
      tqfSortField::doSortFields(this);
      return true;
    default: return false;
  }
  mField->setsettings(settings);
  return true;
}
