// The preference accessors of the open-library layer: a library's fields in
// place while it is open, dummies for one that is not, and the event tests
// built on them. Apart from qappn.cpp, which opens and closes libraries.

#include "app/qappn.h"
#include "fields/fieldedwc.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "library/applist.h"

namespace {

// Handed out for a library that is not open; cleared each time.
uchar badflag = 0;
int16_t badsize = 0;
uint32_t badcolour = 0;

// Callers get a writable reference, so the zero is written at each hand-out: a 1 stored through
// pictshare(nullptr) reads as 0 from a later StdFldNames(nullptr). Both calls return the same
// badflag, so don't hold one such reference across another call.
template <typename T>
T& dummy(T& value) {
  value = 0;
  return value;
}

// T comes from the dummy, so bad must have the field's exact type. The pick receives preffields by
// value, so a member returned this way must itself be a reference into the library, or the result
// would dangle.
template <typename T, typename Pick>
T& pref(tqappfile* lib, Pick pick, T& bad) {
  // Tested before lib->prefs(), so a library that is not open is not dereferenced.
  if (!gIsOpenApp(lib)) return dummy(bad);
  return pick(lib->prefs());
}

}  // namespace

// A second name for tqfld's flag, not a copy: a write through either is seen by both.
uchar& qappn::gStatusEventsDisabled = tqfld::smStatusEventsSuspended;

uchar& qappn::pictshare(tqappfile* lib) { return pref(lib, [](tqappfile::preffields f) -> auto& { return f.pictshare; }, badflag); }
uchar& qappn::StdFldNames(tqappfile* lib) { return pref(lib, [](tqappfile::preffields f) -> auto& { return f.stdfldnames; }, badflag); }
uchar& qappn::quotedExport(tqappfile* lib) { return pref(lib, [](tqappfile::preffields f) -> auto& { return f.quotedexport; }, badflag); }
uchar& qappn::uniquefldname(tqappfile* lib) { return pref(lib, [](tqappfile::preffields f) -> auto& { return f.uniquefldname; }, badflag); }
uchar& qappn::senFieldSearch(tqappfile* lib) { return pref(lib, [](tqappfile::preffields f) -> auto& { return f.senfieldsearch; }, badflag); }
uchar& qappn::CaseSensitiveFileNames(tqappfile* lib) {
  return pref(lib, [](tqappfile::preffields f) -> auto& { return f.casefilenames; }, badflag);
}
uchar& qappn::Sqlstripspaces(tqappfile* lib) { return pref(lib, [](tqappfile::preffields f) -> auto& { return f.sqlstrip; }, badflag); }
uchar& qappn::convertknownjavaobjects(tqappfile* lib) {
  return pref(lib, [](tqappfile::preffields f) -> auto& { return f.javaobjects; }, badflag);
}
int16_t& qappn::Canfocusbuttons(tqappfile* lib) {
  return pref(lib, [](tqappfile::preffields f) -> auto& { return f.canfocusbuttons; }, badsize);
}
uint32_t& qappn::DefaultWindowColor(tqappfile* lib) {
  return pref(lib, [](tqappfile::preffields f) -> auto& { return f.defaultwindowcolour; }, badcolour);
}

uchar qappn::AppWillScale(const tqappfile* lib) { return gIsOpenApp(lib) && lib->AppWillScale() ? 1 : 0; }
uchar qappn::AppWillFontScale(const tqappfile* lib) { return gIsOpenApp(lib) && lib->AppWillFontScale() ? 1 : 0; }

// When the library is not open, a and b keep the caller's values, so set them beforehand.
void qappn::GetScalingInformation(const tqappfile* lib, int16_t& a, int16_t& b) {
  if (gIsOpenApp(lib)) lib->GetScalingInformation(a, b);
}

// From here to setWeekStart only null is tested, not openness: pass null or a live library. With
// null, getters leave the output as it was and setters drop the value.
void qappn::getFiscalYearEnd(const tqappfile* lib, datestamptype& date) {
  if (lib) lib->getFiscalYearEnd(date);
}
void qappn::setFiscalYearEnd(tqappfile* lib, const datestamptype& date) {
  if (lib) lib->setFiscalYearEnd(date);
}
void qappn::getWeekStart(const tqappfile* lib, uchar& day) {
  if (lib) day = lib->getWeekStart();
}
void qappn::setWeekStart(tqappfile* lib, uchar day) {
  if (lib) lib->setWeekStart(day);
}

uchar qappn::NeedMouseEvents(const tqappfile* lib, tqfld* field) {
  return FLDneedsEvents(lib, field, tqappfile::kMouseEvents);
}
uchar qappn::NeedKeyEvents(const tqappfile* lib, tqfld* field) {
  return FLDneedsEvents(lib, field, tqappfile::kKeyEvents);
}
uchar qappn::NeedRMouseEvents(const tqappfile* lib, tqfld* field) {
  return FLDneedsEvents(lib, field, tqappfile::kRMouseEvents);
}
uchar qappn::NeedStatusEvents(const tqappfile* lib, tqfld* field) {
  // The suspension outranks library and field, and affects status events only; the mouse and key
  // tests don't read it.
  if (gStatusEventsDisabled) return 0;
  return FLDneedsEvents(lib, field, tqappfile::kStatusEvents);
}
