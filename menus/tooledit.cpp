// The toolbar class editor's design group: the combined view of a class
// and its superclasses' tools, the selection, and the changes that insert,
// delete, move and copy tools in the class.

#include "menus/tooledit.h"

#include <algorithm>
#include <iterator>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "menus/classlines.h"
#include "menus/toolgroupinst.h"

namespace {

// The class flag of a protected (private) class.
constexpr int32_t kFlagProtected = 0x1;
// An inherited tool's unique carries its level from bit 24 up, above the ident: ident 5 at level 1
// gives 16777216 + 5 = 16777221, while a tool of the class itself keeps the bare 5. The parts stay
// separate only while idents are below 16777216.
constexpr int32_t kLevelShift = 24;
constexpr int32_t kInheritedLevelShift = 16, kLevelMask = 0x7FFF;
constexpr int32_t kMostTools = 500;

// Saves the class in its library; false when the library has no store or the save answers an
// error. Each change below ends its classholder's block before calling this.
bool store(const fmtref& cls) {
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  return lib != nullptr && lib->save(cls.cls, nullptr) == 0;
}

// A copy of the definition row of line n of fmt's fields (empty for none).
fldval definition(appfmt& fmt, short n) {
  lsttype* list = fmt.getfldcrb(n, 0);
  fldval* cell = nullptr;
  if (list != nullptr) list->getcvalp(n, kFldColDefinition, cell, 0);
  return cell != nullptr ? fldval(*cell) : fldval();
}

}  // namespace

// The result is emptied first, so a refusal leaves no old editor in it. The constructor only notes
// the class; rebuild has to follow before the view holds any tools.
int16_t tooleditor::open(const fmtref& cls, std::unique_ptr<tooleditor>& out) {
  out.reset();
  if (cls.app == nullptr || !fmtref::isvalid(cls)) return 1;
  if ((cls.app->getflag(cls.cls) & kFlagProtected) != 0) return kErrPrivateClass;
  {
    classholder c(cls);
    if (c.get() == nullptr || c->getfmtty() != kFmtToolbar) return 1;
  }
  out.reset(new tooleditor(cls));
  out->rebuild();
  return 0;
}

tooleditor::tooleditor(const fmtref& cls) : mClass(cls) {}

tooleditor::~tooleditor() = default;

// Reads the class into two lists that run in step: mTools is the combined view, and mOwn holds at
// the same index the tool's line in the class itself, or 0 for an inherited one. Inserting,
// deleting or moving renumbers lines, so those changes must end with this call. When the class
// cannot be held, both lists stay empty.
void tooleditor::rebuild() {
  mTools.clear();
  mOwn.clear();
  mCombined.reset();
  classholder c(mClass);
  if (c.get() == nullptr) return;
  mCombined.reset(c->makeCombinedClass());
  short err = 0;
  appfmt combined(mCombined.get(), 0, mClass.app, &err);
  if (err != 0) return;
  for (short n = 1, count = combined.getfldcnt(0); n <= count; ++n) {
    fmtref owner;
    short number = 0;
    uchar inherited = 0;
    if (!c->getDesignFldno(combined, n, owner, number, inherited)) continue;
    tool t;
    const int32_t level = (combined.udInherited(n) >> kInheritedLevelShift) & kLevelMask;
    t.unique = combined.getfldident(n) | (inherited ? level << kLevelShift : 0);
    str255 name;
    combined.getfldname(n, name);
    t.name = std::string(name.view());
    if (crbtype* rec = toolgroupinst::toolrow(combined, n, 0)) {
      t.type = rec->getlong(convrec::kToolType);
      t.width = rec->getlong(convrec::kToolWidth);
      t.icon = rec->getlong(convrec::kToolIcon);
      t.platforms = toolgroupinst::textplatformsof(rec);
    }
    t.inherited = inherited != 0;
    mTools.push_back(std::move(t));
    mOwn.push_back(inherited ? short{0} : number);
  }
  // The selection is a unique, not a place, so it survives a reordering and is dropped only when
  // its tool is gone from the view.
  if (std::none_of(mTools.begin(), mTools.end(), [&](const tool& t) { return t.unique == mSelected; }))
    mSelected = 0;
}

const std::vector<short>& tooleditor::classproperties() {
  static const std::vector<short> kClass = {1,   102, 2,   140, 141, 142, 180, 145, 154, 164, 957, 990,
                                            143, 1052, 1091, 25, 161, 434, 124, 122, 160, 400, 231, 236,
                                            271, 506, 575, 759, 163, 162, 820, 922, 324, 323};
  return kClass;
}

const std::vector<short>& tooleditor::properties(int32_t tooltype) {
  static const std::vector<short> kNone;
  // A row's place is its tool type's number, 0 for the separator up to 9 for the font size box, so
  // the order of the rows matters. The pickers share one list and are tested first; any other
  // number gets the empty list.
  static const std::vector<short> kByType[] = {
      {1, 441, 1157},                                                                     // separator
      {1, 444, 441, 262, 759, 506, 250, 575, 1091, 1105, 956},                            // button
      {1, 444, 441, 262, 759, 571, 506, 250, 575, 956, 1091, 1105},                       // check button
      {1, 444, 441, 262, 759, 571, 506, 250, 575, 956, 1091, 1105},                       // radio button
      {1, 432, 444, 441, 262, 759, 506, 250, 575, 1091, 1105},                            // menu
      {1, 443, 436, 444, 441, 262, 759, 506, 250, 575, 956, 1091, 1105},                  // list
      {1, 443, 436, 743, 622, 441, 262, 759, 506, 250, 404, 575, 327, 511, 956, 1091},    // drop list
      {1, 443, 435, 436, 743, 441, 262, 759, 506, 404, 575, 327, 511, 956, 1091},         // combo box
      {1, 441, 262, 759, 506, 404, 575, 956, 1091, 1088},                                 // font combo box
      {1, 441, 262, 759, 506, 404, 575, 956, 1091},                                       // font size box
  };
  static const std::vector<short> kPicker = {1, 444, 441, 262, 759, 506, 250, 575, 1091, 1105, 500, 956};
  if (tooltype >= kToolColourPicker && tooltype <= kToolPatternPicker) return kPicker;
  if (tooltype < 0 || tooltype >= static_cast<int32_t>(std::size(kByType))) return kNone;
  return kByType[tooltype];
}

std::vector<short> tooleditor::properties() const {
  if (mSelected == 0) return classproperties();
  for (const tool& t : mTools)
    if (t.unique == mSelected) return properties(t.type);
  return classproperties();
}

// The class and number are an answer only when this returns true. With nothing selected, 0, no
// tool may match.
bool tooleditor::definedin(fmtref& cls, short& number) const {
  for (size_t k = 0; k < mTools.size(); ++k) {
    if (mTools[k].unique != mSelected || mSelected == 0) continue;
    classholder c(mClass);
    if (c.get() == nullptr || mCombined == nullptr) return false;
    short err = 0;
    appfmt combined(mCombined.get(), 0, mClass.app, &err);
    uchar inherited = 0;
    return err == 0 && c->getDesignFldno(combined, static_cast<short>(k + 1), cls, number, inherited);
  }
  return false;
}

// Places count from 1: with three tools, 1 answers the first, while 0 and 4 answer 0, the value
// for no tool.
int32_t tooleditor::uniqueof(short place) const {
  return place >= 1 && place <= static_cast<short>(mTools.size()) ? mTools[static_cast<size_t>(place - 1)].unique : 0;
}

void tooleditor::select(int32_t unique) {
  if (unique == mSelected) return;
  const bool known = std::any_of(mTools.begin(), mTools.end(), [&](const tool& t) { return t.unique == unique; });
  mSelected = known ? unique : 0;
}

// With nothing selected this starts at the last tool; at the first it stays, without wrapping
// round.
void tooleditor::selectprevious() {
  if (mTools.empty()) return;
  const auto at = std::find_if(mTools.begin(), mTools.end(), [&](const tool& t) { return t.unique == mSelected; });
  if (at == mTools.end()) mSelected = mTools.back().unique;
  else if (at != mTools.begin()) mSelected = std::prev(at)->unique;
}

void tooleditor::selectnext() {
  if (mTools.empty()) return;
  const auto at = std::find_if(mTools.begin(), mTools.end(), [&](const tool& t) { return t.unique == mSelected; });
  if (at == mTools.end()) mSelected = mTools.front().unique;
  else if (std::next(at) != mTools.end()) mSelected = std::next(at)->unique;
}

short tooleditor::classplace(int32_t position) {
  for (size_t k = static_cast<size_t>(std::max(position, 1) - 1); k < mOwn.size(); ++k)
    if (mOwn[k] != 0) return mOwn[k];
  return 0;
}

// An inherited tool answers 0 just as an unknown one does, and by that the changes below refuse to
// touch it.
short tooleditor::ownnumber(int32_t unique) {
  for (size_t k = 0; k < mTools.size(); ++k)
    if (mTools[k].unique == unique) return mOwn[k];
  return 0;
}

int32_t tooleditor::inserttool(int32_t position, int32_t type) {
  int32_t ident = 0;
  {
    classholder c(mClass);
    if (c.get() == nullptr || c->getfldcnt(0) >= kMostTools) return 0;
    const short before = classplace(position);
    // The ident outlasts renumbering, unlike the line number, and for an own tool it is also the
    // unique; so it can be selected and returned after the rebuild.
    ident = newlineident(*c.get());
    const short n = c->insertfld(before);
    if (n == 0) return 0;
    c->setfldident(n, ident);
    crbtype* rec = toolgroupinst::toolrow(*c.get(), n, 1);
    // Without a row for its properties the new line is taken out again, leaving no empty tool in
    // the class.
    if (rec == nullptr) {
      c->deletefld(n);
      return 0;
    }
    rec->setlong(convrec::kToolType, type);
    rec->setlong(convrec::kToolEnabled, 1);
    if (type >= kToolDropList && type <= kToolFontCombo) rec->setlong(convrec::kToolWidth, kNewFieldWidth);
    c->setdefaultfldname(n);
    c->setalt(kFmtColFields);
  }
  if (!store(mClass)) return 0;
  fmtref(mClass).redrawmods(1);
  rebuild();
  mSelected = ident;
  return ident;
}

bool tooleditor::deletetool(int32_t unique) {
  const short n = unique > 0 ? ownnumber(unique) : short{0};
  if (n == 0) return false;
  {
    classholder c(mClass);
    if (c.get() == nullptr || !c->deletefld(n)) return false;
  }
  if (!store(mClass)) return false;
  fmtref(mClass).redrawmods(1);
  // Cleared here because rebuild leaves the selection alone when it cannot hold the class.
  if (mSelected == unique) mSelected = 0;
  rebuild();
  return true;
}

bool tooleditor::setwidth(int32_t unique, int32_t width) {
  const short n = ownnumber(unique);
  const auto t = std::find_if(mTools.begin(), mTools.end(), [&](const tool& x) { return x.unique == unique; });
  if (n == 0 || t == mTools.end() || !toolholdsfield(t->type)) return false;
  {
    classholder c(mClass);
    crbtype* rec = c.get() != nullptr ? toolgroupinst::toolrow(*c.get(), n, 1) : nullptr;
    if (rec == nullptr) return false;
    // A width outside the limits is brought to the nearer one, not refused.
    rec->setlong(convrec::kToolWidth, std::clamp(width, kToolBoxLeast, kToolBoxMost));
    c->setalt(kFmtColFields);
  }
  if (!store(mClass)) return false;
  fmtref(mClass).redrawmods(1);
  rebuild();
  return true;
}

bool tooleditor::movetool(int32_t unique, int32_t position) {
  const short from = ownnumber(unique);
  if (from == 0) return false;
  short before = classplace(position);
  // The tool already stands there, so nothing is saved or redrawn.
  if (before == from) return true;
  {
    classholder c(mClass);
    if (c.get() == nullptr) return false;
    // A copy at the place, its methods with it; then the tool leaves.
    const short to = c->insertfld(before);
    if (to == 0) return false;
    const short old = to <= from ? static_cast<short>(from + 1) : from;
    fldval row = definition(*c.get(), old), info;
    str255 name;
    c->getfldname(old, name);
    c->getuserinfo(old, info);
    if (lsttype* target = c->getfldcrb(to, 1)) target->putcval(to, kFldColDefinition, row);
    c->setfldname(to, name);
    c->setuserinfo(to, info);
    // With the ident carried over, the tool keeps its unique, and a selection on it holds through
    // the rebuild.
    c->setfldident(to, c->getfldident(old));
    c->setalt(kFmtColFields);
    instfmt methods(mClass);
    // The methods are copied from the old line, so this has to come before that line is deleted.
    methods.setfldprocs(to, methods, old);
    c->deletefld(old);
  }
  if (!store(mClass)) return false;
  fmtref(mClass).redrawmods(1);
  rebuild();
  return true;
}

// Copies the other editor's selected tool, which must be its class's own: an inherited one, or no
// selection, answers 0. The position is counted in this editor's view.
int32_t tooleditor::copytool(tooleditor& from, int32_t position) {
  const short source = from.ownnumber(from.mSelected);
  if (source == 0) return 0;
  int32_t ident = 0;
  {
    classholder c(mClass);
    classholder s(from.mClass);
    if (c.get() == nullptr || s.get() == nullptr || c->getfldcnt(0) >= kMostTools) return 0;
    const short n = copyclassline(*c.get(), mClass, classplace(position), *s.get(), from.mClass, source);
    if (n == 0) return 0;
    // Read back from the new line, since this is the ident by which the rebuilt view knows the
    // copy.
    ident = c->getfldident(n);
  }
  if (!store(mClass)) return 0;
  fmtref(mClass).redrawmods(1);
  rebuild();
  mSelected = ident;
  return ident;
}
