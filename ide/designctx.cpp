// The attribute each kind of design window shows in place of names.

#include "ide/designctx.h"

#include "ide/designsel.h"
#include "ide/propinsp.h"
#include "ide/repmod.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/inherit.h"

namespace {

constexpr short kFieldNumber = 440, kIdent = 25;
// The attributes named for windows, remote forms and reports (0: none).
short sWindow = 0, sRemoteForm = 0, sReport = 0;

short* chosen(fmtty type) {
  switch (type) {
    case kFmtWindow: return &sWindow;
    case kFmtRemoteForm: return &sRemoteForm;
    case kFmtReport: return &sReport;
    default: return nullptr;
  }
}

// A field of a window or remote form class editor shows the property the
// designer named for the class's type, unless that is its number.
bool showproperty(tqfld* field, std::string& text) {
  tqwfld* const top = field->getWrfmtField();
  if (top == nullptr || top->getwnd() == nullptr) return false;
  const fmtref cls = classofwindow(top->getwnd());
  if (!fmtref::isvalid(cls)) return false;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  const short shown = designctx::property(type);
  if (type == kFmtReport || shown == 0 || shown == kFieldNumber) return false;
  text = designctx::attributetext(cls, field->udnumber(), shown);
  return true;
}

const bool kShowsProperties = (tqfld::setShowPropertyHook(showproperty), true);

}  // namespace

namespace designctx {

std::string attributetext(const fmtref& cls, short number, short attribute) {
  locptype at;
  at.set(cls);
  valpasstype none(nullptr, at, nullptr, 0);
  fldval value;
  classholder held(cls);
  if (held.get() == nullptr || !held->objattrib(nullptr, number, attribute, kOpGet, 0, none, value)) return {};
  str255 text;
  value.getchar(text, 0);
  return std::string(text.view());
}

short property(fmtty type) {
  const short* named = chosen(type);
  if (named == nullptr) return 0;
  if (*named != 0) return *named;
  return type == kFmtReport ? kIdent : kFieldNumber;
}

void setproperty(fmtty type, short attribute) {
  if (short* named = chosen(type)) *named = attribute;
}

bool use(fmtty type, short attribute) {
  if (attribute <= 0 || chosen(type) == nullptr || attribute == property(type)) return false;
  setproperty(type, attribute);
  // The design windows of the type draw their objects again.
  for (tqfFmtref* at = nullptr; next(at, fmtref(), 1, 0);) {
    if (!fmtref::isvalid(at->getfref())) continue;
    fmtty shown = 0;
    at->getfref().app->getty(at->getfref().cls, shown);
    if (shown != type) continue;
    if (auto* report = dynamic_cast<tqfRepMod*>(at)) report->contextchanged();
    else if (at->haswindow()) at->inval(nullptr);
  }
  return true;
}

bool useinspected() {
  tqfPropertyInspector* inspector = gPropInspector;
  if (inspector == nullptr) return false;
  const int32_t line = inspector->currentline();
  if (line <= 0 || line > static_cast<int32_t>(inspector->lines().size())) return false;
  // The owner is known only by address: it counts when it is one of the
  // open design windows, with fields of its own selected.
  for (tqwfld* at = nullptr; next(at, fmtref(), 1, 0, 0);) {
    if (static_cast<void*>(at) != inspector->owner() || designsel::countSelected(at) == 0) continue;
    const fmtref cls = classofwindow(at->getwnd());
    fmtty type = 0;
    if (!fmtref::isvalid(cls)) return false;
    cls.app->getty(cls.cls, type);
    return use(type, inspector->lines()[static_cast<size_t>(line - 1)].anum);
  }
  return false;
}

}  // namespace designctx
