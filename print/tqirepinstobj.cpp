// The objects of a running report from notation: the object item and the
// instance's group of them (found by name or identifier, walked in line
// order), over the objects the run prints (read from its class afresh
// until the run starts), with each object's name, type, data name,
// geometry in centimetres or inches and the value it prints.

#include "print/tqirepinstobj.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/convert.h"
#include "library/tqiappfmtobj.h"
#include "library/tqiappinst.h"
#include "plugins/compmanager.h"
#include "sdk/extcomp.h"
#include "fields/tqbobj.h"
#include "fields/tqfextcomp.h"
#include "windows/wrcomp.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"
#include "print/pagesetup.h"
#include "print/prijob.h"
#include "print/prirecords.h"
#include "print/repinst.h"
#include "print/reppos.h"
#include "print/repobjs.h"
#include "print/tqirepinst.h"
#include "print/tqprintrep.h"

using namespace groupops;

namespace {

constexpr short kOpRead = kOpGet, kOpCanRun = kOpCanDo;
constexpr short kAttItemCopy = 19;
constexpr short kAttType = 441;
constexpr short kAttValue = 796;
// The object printed (or exported) where a method says, with a value.
constexpr short kAttPrint = 789;
constexpr short kAttVertPos = 795;
constexpr short kMeasurePlaces = 3;
// A report has at most this many lines.
constexpr int32_t kMostLines = 1000;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kThousandths = 1000;

bool isinfo(short b) { return b >= 4 && b <= 6; }

// A length in thousandths of an inch as a measure in centimetres or inches.
void measure(int32_t thousandths, fldval& result) {
  double x = 0;
  PRIconvToCMorINCH(thousandths, x);
  result.setnum(x, kMeasurePlaces);
}

int32_t thousandthsOfUnits(int32_t units) { return (units * 10 + 127) / 254; }

// The parameters adding an object takes (before or after another, one
// more): an object to copy, or a type with a component's library and
// control, the line, left, height and width; least in the low byte,
// most in the high one. A path resolved as it runs checks its call
// against them.
constexpr short kAddParameters = (7 << 8) | 1;
// The description of adding an object.
constexpr short kDescAddObject = 1910;

// An object's line, its offset below the line's top while floating, and a
// section marker's kind, page mode and its distance, start mode and its
// distance.
constexpr short kAttLine = 550, kAttLineOffset = 551, kAttSectionType = 558, kAttPageMode = 559,
                kAttPageDistance = 560, kAttStartMode = 561, kAttStartDistance = 562;

// The switches of an object as the run's numbered options (inverted: the
// attribute is true while the option is off), and whether a method may
// turn them while the run prints (totals and record spacing are set up
// when it starts; a repeated value needs the one before).
struct optionatt {
  short attribute;
  short option;
  bool inverted;
  bool changes;
};
constexpr optionatt kOptionAtts[] = {
    {552, kOptTotalled, false, false},      {553, kOptNoRepeat, false, false},
    {554, kOptSuppressLine, false, true},   {555, kOptSuppressSection, false, true},
    {556, kOptParentheses, false, true},    {557, kOptThousands, false, true},
    {563, kOptRecordSpacing, false, false}, {565, kOptFloating, false, true},
    {566, kOptSlides, false, true},         {567, kOptFixedWidth, true, true},
};

const optionatt* optionof(short a) {
  for (const optionatt& o : kOptionAtts)
    if (o.attribute == a) return &o;
  return nullptr;
}

// The object type constants, and the types a run can print that a method
// may add (neither section markers, which need their kind, nor components).
// The words of a run's object that its look attributes read and change:
// kAttBackColour, kAttForeColour, kAttTextColour, kAttFontNumber,
// kAttFontSize, kAttTextStyle, kAttAlign and kAttText of attcodes.h, and
// the extra leading.
constexpr short kAttLookExtra = 564;
// The data of a text object: text with calculations in square brackets,
// as window and report texts keep it.
constexpr short kTextObjectData = 14;

constexpr short kFirstTypeConst = 87, kLastTypeConst = 129;
bool knowntype(int32_t type) {
  return type == kRepField || type == kRepPictureField || type == kRepText || type == kRepFieldNoWrap ||
         (type >= kRepRoundRect && type <= kRepBorder);
}

double numof(fldval& v) {
  double x = 0;
  short places = 0;
  v.getnum(x, places);
  return x;
}

// A height given as a measure in points; from -10 up to 0, that many
// lines of the object's font (a negative height).
constexpr double kLeastLines = -10;
int32_t objectheight(double given) {
  if (given < 0 && given >= kLeastLines) return static_cast<int32_t>(std::lround(given));
  int32_t thousandths = 0;
  PRIconvFromCMorINCH(given, thousandths);
  return (thousandths * kPointsPerInch + kThousandths / 2) / kThousandths;
}

// Print units (25,400 to the inch) as points.
int32_t unitsToPoints(int32_t units) { return static_cast<int32_t>(std::lround(units * kPointsPerInch / 25400.0)); }

// The first line of the block an object's line lies in: the lines back to
// one of no height (a section marker's).
int32_t blockstart(const std::vector<int32_t>& heights, int32_t line) {
  while (line > 1 && heights[static_cast<size_t>(line - 1)] != 0) --line;
  return line;
}

}  // namespace

tqiRepinstobj::tqiRepinstobj(repinst* inst, int32_t unique, int32_t ident, tqitemref* parent, short attnum,
                             int32_t* check)
    : tqiRepinstmember(itemkinds::kRepinstobjItem, inst, unique, parent, attnum, attnum0(), check),
      mIdent(ident) {}

tqiRepinstobj* tqiRepinstobj::make(repinst* inst, int32_t ident, tqitemref* parent, short attnum) {
  int32_t unique = 0;
  parent = parentfor(inst, parent, kAttObjs, unique);
  return new tqiRepinstobj(inst, unique, ident, parent, attnum, nullptr);
}

tqiRepinstobj* tqiRepinstobj::of(tqitemref* item, const repinst* inst) {
  return memberof<tqiRepinstobj>(item, inst);
}

short* tqiRepinstobj::attnum0() {
  static std::vector<short> t =
      attnums::classtable({kAttPrint, kAttVertPos, kAttValue, kAttType, kAttLeft, kAttHeight, kAttWidth,
                           kAttDataName, kAttComponentLibrary, kAttComponentName, kAttMethods, kAttLine,
                           kAttLineOffset, kAttSectionType, kAttPageMode, kAttPageDistance, kAttStartMode,
                           kAttStartDistance, 552, 553, 554, 555, 556, 557, 563, 565, 566, 567, kAttText,
                           kAttBackColour, kAttForeColour, kAttTextColour, kAttFontNumber, kAttFontSize, kAttLookExtra,
                           kAttTextStyle, kAttAlign});
  return t.data();
}

tqitemref* tqiRepinstobj::dup1(int32_t* check) const {
  return new tqiRepinstobj(mInst, mUnique, mIdent, nullptr, anum(), check);
}

bool tqiRepinstobj::isequal(const locptype&, tqitemref* other) {
  const auto* o = dynamic_cast<const tqiRepinstobj*>(other);
  return o != nullptr && o->mInst == mInst && o->mIdent == mIdent;
}

bool tqiRepinstobj::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0 || !bynumber()) return tqitemref::token1(loc, capacity, buf, len);
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mIdent, implied(), bynumber());
}

bool tqiRepinstobj::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  repinst* inst = instance();
  if ((a == 0 || a == kAttItemCopy) && b == kOpRead) {
    result.setitemref(inst != nullptr ? make(inst, mIdent, nullptr, 0) : nullptr, inst != nullptr ? 1 : 0);
    return true;
  }
  if (a == 0 && isinfo(b)) {
    finfotofval(b, kItemref, static_cast<short>(itemkinds::kRepinstobjItem), 0, result);
    return true;
  }
  if (a == kAttGroup && c == 0 && group(kAttObjs, b, result)) return true;
  if (a == kAttIdent && (b == kOpRead || (b == kOpCanRun && c == 0))) {
    result.setlong(b == kOpRead ? (mIdent & 0xFFFF) : 1);
    return true;
  }
  if (inst != nullptr && inst->objattrib(this, mIdent, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiRepinstobj::hascustomatt(superinst** inst, seqpt* where, uchar flag) {
  repinst* owner = instance();
  if (flag != 0 || owner == nullptr) return false;
  // Asked without an instance: any object may have them.
  if (inst == nullptr) return true;
  // The methods of the object's field in the report's class, else those
  // of its component.
  bool component = false;
  const short field = owner->objectfield(mIdent, component);
  *inst = field != 0 ? owner : nullptr;
  if (where) {
    *where = seqpt{};
    if (field != 0) {
      where->app = owner->getfref().app;
      where->cls = owner->getfref().cls;
      where->group = field;
    }
  }
  return field != 0 || component;
}

namespace {

// Method text written for window fields names an object's data name
// "$dataname"; a report object takes it as its data name (443).
bool isdatanameword(const std::string& text) {
  constexpr std::string_view kWord = "$dataname";
  return std::equal(text.begin(), text.end(), kWord.begin(), kWord.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

}  // namespace

bool tqiRepinstobj::componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) {
  repinst* owner = instance();
  const std::string text = wrcomp::platformtext(name);
  if (b == 0 && isdatanameword(text)) return value1(kAttDataName, a, 0, vp, result);
  return owner != nullptr && owner->componentattrib(this, mIdent, &text, 0, a, vp, result);
}

short tqiRepinstobj::componentfault(const fldval& name) {
  repinst* owner = instance();
  return owner != nullptr && owner->unknowncomponentname(mIdent, wrcomp::platformtext(name)) ? tqiCustomatt::kErrNoComponentName
                                                                                             : 0;
}

EXTcompFldInfo* tqiRepinstobj::getFldInfo() {
  repinst* owner = instance();
  wrcomp::binding bound;
  const bool found = owner != nullptr && owner->oncomponent(mIdent, [&](tqprintRep&, crbtype& record) {
    return wrcomp::loadExtAttrib(record, bound);
  });
  if (!found) {
    mRecord.reset();
    return nullptr;
  }
  if (mRecord == nullptr) mRecord = std::make_unique<EXTcompFldInfo>();
  *mRecord = EXTcompFldInfo{};
  mRecord->component = bound.item;
  mRecord->object = bound.id;
  mRecord->element = bound.element;
  mRecord->owner = this;
  mRecord->ownerKind = EXTcompFldInfo::kOwnerItem;
  mRecord->kind = bound.element != nullptr ? (bound.element->kind() & kExtKindMask) : 0;
  mRecord->report = true;
  return mRecord.get();
}

namespace {

// The record of a running report's component object named by its
// notation item (kind 62).
EXTcompFldInfo* reportobjectrecord(void* object, bool, tqitemref* item) {
  if (object != nullptr || item == nullptr || item->kind() != itemkinds::kRepinstobjItem) return nullptr;
  auto* obj = dynamic_cast<tqiRepinstobj*>(item);
  return obj != nullptr ? obj->getFldInfo() : nullptr;
}
const bool kRecordsFound = (addfldinfofinder(&reportobjectrecord), true);

}  // namespace

// ---------------------------------------------------------------- the run's side

namespace {

// The objects a run prints: its own once it has started, else its class's
// as they stand now.
class runobjects {
 public:
  runobjects(tqprintRep* run, const locptype& at, const std::vector<int32_t>& removed) : mRun(run) {
    if (run->started()) return;
    mFresh.read(run->getclass(), at);
    mFresh.leaveout(removed);
  }
  const repobjects& get() const { return mRun->started() ? mRun->objects() : mFresh; }

 private:
  tqprintRep* mRun;
  repobjects mFresh;
};

}  // namespace

tqitemref* repinst::objectitem(int32_t index) {
  tqprintRep* run = mRun;
  if (run == nullptr || index < 1 || index > run->mObjs.count()) return nullptr;
  return tqiRepinstobj::make(this, run->mObjs.objs[static_cast<size_t>(index)].ident, nullptr, 0);
}

bool repinst::printobject(tqitemref* item, int32_t index, valpasstype& vp, fldval& result) {
  tqprintRep* run = mRun;
  const wrinfotype& o = run->mObjs.objs[static_cast<size_t>(index)];
  fldval value;
  if (run->exporting()) {
    // A section exports its fields; a field needs the value it exports.
    const bool done = o.issection() || item->getparmcount(vp) >= 2;
    if (o.issection()) run->expSection(index);
    else if (done && item->getparmval(2, vp, value)) run->expField(0, value);
    result.setlong(done ? 1 : 0);
    return true;
  }
  if (!item->hasparms(vp)) {
    result.setlong(0);
    return true;
  }
  if (o.issection()) {
    result.setlong(run->print1section(index, 0, 0) ? 1 : 0);
    return true;
  }
  // Where it prints: the position the method gives, else the current
  // line; what: the value given, else its own.
  reportpos at(run, run->mCurLine);
  fldval where;
  if (item->getparmval(1, vp, where)) at.set(where);
  if (item->getparmcount(vp) < 2 || !item->getparmval(2, vp, value)) run->getf(index, 1, value);
  run->addfield(index, value, at.pos);
  result.setlong(1);
  return true;
}

// An object's place down its section: the heights of the lines above it
// in its block, and a floating object's offset; assigned, it moves to the
// line that holds the place and floats there, and the assignment answers
// false (as it always has).
bool repinst::vertpos(const repobjects& objs, int32_t index, short b, valpasstype& vp, tqitemref* item,
                      fldval& result) {
  tqprintRep* run = mRun;
  const std::vector<int32_t>& heights = run->mLineHeights;
  const wrinfotype& o = objs.objs[static_cast<size_t>(index)];
  const int32_t line = std::clamp<int32_t>(o.line, 1, kMostLines);
  if (b == kOpRead) {
    int64_t units = 0;
    for (int32_t l = blockstart(heights, line); l < line; ++l) units += heights[static_cast<size_t>(l)];
    if (o.opt(kOptFloating)) units += repPointsToUnits(o.offset);
    result.setnum(PRIunitsToCMorINCH(static_cast<int32_t>(units)), kMeasurePlaces);
    return true;
  }
  if (isinfo(b)) {
    tqitemref::finfotofval(b, kNumber, kMeasurePlaces, 0, result);
    return true;
  }
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b != kOpAssign) return false;
  result.setlong(0);
  fldval v;
  int32_t place = 0;
  if (o.issection() || !run->canchangeobjects() || !item->getparmval(1, vp, v) ||
      !PRIunitsFromCMorINCH(numof(v), place) || place < 0 || place > kPRImostMeasure)
    return true;
  int64_t above = 0;
  for (int32_t l = blockstart(heights, line); l <= kMostLines; ++l) {
    const int32_t h = heights[static_cast<size_t>(l)];
    if (h == 0) break;
    if (above + h > place) {
      wrinfotype moved = o;
      moved.options.set(kOptFloating);
      moved.offset = unitsToPoints(static_cast<int32_t>(place - above));
      if (moved.line == l) {
        run->mObjs.objs[static_cast<size_t>(index)] = std::move(moved);
        return true;
      }
      moved.line = static_cast<short>(l);
      run->removeobject(index);
      run->placeobject(std::move(moved), 0, false);
      return true;
    }
    above += h;
  }
  return true;
}

bool repinst::sourceobject(fldval& v, wrinfotype& out, int32_t& at) {
  tqprintRep* run = mRun;
  at = 0;
  tqitemref* item = v.getliveitem();
  if (const tqiRepinstobj* from = tqiRepinstobj::of(item, this)) {
    at = run->mObjs.findident(from->ident());
    if (at == 0) return false;
    out = run->mObjs.objs[static_cast<size_t>(at)];
    return true;
  }
  auto* design = dynamic_cast<tqiAppfmtobj*>(item);
  if (design == nullptr || design->fmttype() != kFmtReport || design->isback()) return false;
  repobjects cls;
  if (cls.read(design->fref(), getloc()) != 0) return false;
  const int32_t found = cls.findident(design->objident());
  if (found == 0) return false;
  out = std::move(cls.objs[static_cast<size_t>(found)]);
  // An object of another class brings none of that class's methods: its
  // field number would name a field of this one.
  const fmtref& own = run->getclass();
  if (design->fref().app != own.app || design->fref().cls != own.cls) out.field = 0;
  return true;
}

bool repinst::copyover(int32_t index, valpasstype& vp, tqitemref* item) {
  tqprintRep* run = mRun;
  fldval v;
  if (!item->getparmval(1, vp, v)) return false;
  wrinfotype copy;
  int32_t source = 0;
  if (!sourceobject(v, copy, source)) return false;
  if (source == index) return true;
  if (!run->canchangeobjects()) return false;
  // This object becomes the other's copy, keeping its own identifier.
  copy.ident = run->mObjs.objs[static_cast<size_t>(index)].ident;
  run->removeobject(index);
  run->placeobject(std::move(copy), 0, false);
  return true;
}

short repinst::objectfield(int32_t ident, bool& component) {
  tqprintRep* run = mRun;
  component = false;
  if (run == nullptr) return 0;
  runobjects objects(run, getloc(), run->mRemovedObjects);
  const repobjects& objs = objects.get();
  const int32_t index = objs.findident(ident);
  if (index == 0) return 0;
  const wrinfotype& o = objs.objs[static_cast<size_t>(index)];
  component = o.component.get() != nullptr;
  return o.field;
}

bool repinst::oncomponent(int32_t ident, const std::function<bool(tqprintRep&, crbtype&)>& use) {
  tqprintRep* run = mRun;
  if (run == nullptr) return false;
  runobjects objects(run, getloc(), run->mRemovedObjects);
  const repobjects& objs = objects.get();
  const int32_t index = objs.findident(ident);
  crbtype* record = index != 0 ? objs.objs[static_cast<size_t>(index)].component.get() : nullptr;
  return record != nullptr && use(*run, *record);
}

bool repinst::componentattrib(tqitemref* item, int32_t ident, const std::string* name, short a, short op,
                              valpasstype& vp, fldval& result) {
  return oncomponent(ident, [&](tqprintRep& run, crbtype& record) {
    // Before the run starts its objects are read from its class afresh:
    // a value assigned then would be lost.
    fldval given;
    const bool assigning = op == kOpAssign;
    if (assigning && (!run.started() || !item->getparmval(1, vp, given))) {
      result.setlong(0);
      return true;
    }
    return wrcomp::recordattrib(record, run.getclass().app, true, name, a, op, assigning ? &given : nullptr, result);
  });
}

bool repinst::unknowncomponentname(int32_t ident, const std::string& name) {
  return oncomponent(ident, [&](tqprintRep&, crbtype& record) { return wrcomp::unknownname(record, name); });
}

bool repinst::fieldmethods(const wrinfotype& o, short b, short c, valpasstype& vp, fldval& result) {
  // The methods of the class's field the object was read from; an object
  // of another class, or none the run made, has none here.
  if (o.field <= 0) return false;
  std::unique_ptr<tqitemref> field(
      tqiAppfmtobj::make(getloc(), mRun->getclass(), kFmtReport, o.field, 0, nullptr, 0));
  return field != nullptr && field->value1(kAttMethods, b, c, vp, result);
}

bool repinst::optionattrib(short option, bool inverted, bool switchable, int32_t index, const wrinfotype& o, short b,
                           valpasstype& vp, tqitemref* item, fldval& result) {
  tqprintRep* run = mRun;
  const bool changes = switchable && !o.issection() && o.component.get() == nullptr;
  if (b == kOpRead) {
    result.setlong(o.opt(option) != inverted ? 1 : 0);
    return true;
  }
  if (b == kOpCanAssign) {
    result.setlong(changes && run->started() ? 1 : 0);
    return true;
  }
  if (b != kOpAssign) return false;
  fldval v;
  const bool done = changes && run->canchangeobjects() && item->getparmval(1, vp, v);
  if (done) {
    wrinfotype& own = run->mObjs.objs[static_cast<size_t>(index)];
    own.options.set(static_cast<size_t>(option), (v.getlong() != 0) != inverted);
    // A floating object that stops floating sits at its line's top.
    if (option == kOptFloating && !own.opt(kOptFloating)) own.offset = 0;
    run->objectschanged(true);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

namespace {

bool isfontatt(short a) { return a == kAttFontNumber || a == kAttFontSize || a == kAttLookExtra; }

// The word attribute a of o keeps, the font's packed in the library's
// report font table; false when o has none.
bool lookword(const wrinfotype& o, short a, tqappfile* lib, uint32_t& word) {
  const bool text = o.isdata();
  if (isfontatt(a) && text) {
    word = wrrec::reportfontword(lib, o.font);
    return true;
  }
  switch (a) {
    case kAttTextStyle: word = o.style; return text;
    case kAttAlign: word = o.just; return text;
    case kAttTextColour: word = o.textcolour != 0 ? o.textcolour : wrprops::kDefaultColour; return text;
    case kAttBackColour: word = o.fill.back; return o.isshape();
    case kAttForeColour: word = o.fill.fore; return o.isshape();
    default: return false;
  }
}

void setlookword(wrinfotype& o, short a, tqappfile* lib, uint32_t word) {
  if (isfontatt(a)) {
    o.font = wrrec::reportfont(lib, word);
    o.hasfont = true;
    return;
  }
  switch (a) {
    case kAttTextStyle: o.style = static_cast<uchar>(word); break;
    case kAttAlign: o.just = static_cast<uchar>(word); break;
    case kAttTextColour: o.textcolour = word == wrprops::kDefaultColour ? 0 : word; break;
    case kAttBackColour: o.fill.back = word; break;
    case kAttForeColour: o.fill.fore = word; break;
    default: break;
  }
}

// A font given by name: its entry (1 to 16) among the library's report
// fonts; a number as it stands.
int32_t fontgiven(fldval& v, tqappfile* lib) {
  if (v.gettype() != kCharacter) return v.getlong();
  str255 name;
  v.getchar(name, 0);
  const short found = wrrec::reportfontentry(lib, name);
  return found != 0 ? found : v.getlong();
}

}  // namespace

bool repinst::lookattrib(int32_t index, const wrinfotype& o, short a, short b, valpasstype& vp, tqitemref* item,
                         fldval& result) {
  tqprintRep* run = mRun;
  tqappfile* lib = run->getclass().app;
  uint32_t word = 0;
  if (o.component.get() != nullptr || !lookword(o, a, lib, word)) return false;
  if (b == kOpRead) {
    int32_t value = 0;
    if (!wrrec::lookread(a, false, word, value)) return false;
    result.setlong(value);
    return true;
  }
  if (b == kOpCanAssign) {
    result.setlong(run->started() ? 1 : 0);
    return true;
  }
  if (b != kOpAssign) return false;
  fldval v;
  const bool done = run->canchangeobjects() && item->getparmval(1, vp, v) &&
                    wrrec::lookassign(a, false, a == kAttFontNumber ? fontgiven(v, lib) : v.getlong(), word);
  if (done) {
    setlookword(run->mObjs.objs[static_cast<size_t>(index)], a, lib, word);
    // The heights of lines follow a font.
    run->objectschanged(isfontatt(a));
  }
  result.setlong(done ? 1 : 0);
  return true;
}

bool repinst::textattrib(int32_t index, const wrinfotype& o, short b, valpasstype& vp, tqitemref* item,
                         fldval& result) {
  tqprintRep* run = mRun;
  if (o.type != kRepText) return false;
  const locptype at = getloc();
  if (b == kOpRead) {
    fldval calc;
    if (!o.calc.empty()) calc.setcalc(o.calckind, o.calc.data(), static_cast<int32_t>(o.calc.size()));
    const std::string text = o.calc.empty() ? std::string() : calcvaluetext(at, &calc);
    result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    return true;
  }
  if (b == kOpCanAssign) {
    result.setlong(run->started() ? 1 : 0);
    return true;
  }
  if (b != kOpAssign) return false;
  result.setlong(0);
  fldval given;
  if (!run->canchangeobjects() || !item->getparmval(1, vp, given)) return true;
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = kCsetNative;
  hptrlock lock;
  given.getchar(p, n, lock, cs, 0);
  wrinfotype& own = run->mObjs.objs[static_cast<size_t>(index)];
  const short kind = own.calc.empty() && own.calckind == 0 ? kTextObjectData : own.calckind;
  std::vector<uchar> tokens;
  if (n > 0 && !texttokens(at, kind, cs, p, n, tokens)) return true;
  own.calckind = kind;
  own.calc = std::move(tokens);
  run->objectschanged(false);
  result.setlong(1);
  return true;
}

bool repinst::reshape(int32_t index, short a, valpasstype& vp, tqitemref* item) {
  tqprintRep* run = mRun;
  fldval v;
  if (!run->canchangeobjects() || !item->getparmval(1, vp, v)) return false;
  wrinfotype& o = run->mObjs.objs[static_cast<size_t>(index)];
  // Section markers keep their place and kind, component objects their
  // component.
  if (o.issection() || o.component.get() != nullptr) return false;
  if (a == kAttType) {
    uchar ok = 0;
    const int32_t type = v.getlong(kFirstTypeConst, kLastTypeConst, &ok);
    if (!ok || !knowntype(type)) return false;
    o.type = static_cast<short>(type);
  } else if (a == kAttHeight) {
    o.height = objectheight(numof(v));
  } else {
    int32_t thousandths = 0;
    PRIconvFromCMorINCH(numof(v), thousandths);
    if (thousandths < 0 || repThouToUnits(thousandths) > kPRImostMeasure) return false;
    (a == kAttLeft ? o.left : o.width) = thousandths;
  }
  run->objectschanged(true);
  return true;
}

bool repinst::mayrename(int32_t index) const {
  const tqprintRep* run = mRun;
  if (!run->canchangeobjects()) return false;
  const wrinfotype& o = run->mObjs.objs[static_cast<size_t>(index)];
  return o.isdata() && o.component.get() == nullptr && !run->keepsvalue(index);
}

bool repinst::rename(int32_t index, valpasstype& vp, tqitemref* item) {
  if (!mayrename(index)) return false;
  tqprintRep* run = mRun;
  locptype at;
  at.set(getfref());
  fldfnxn ref;
  if (item->getparmval(1, vp, at, ref) != 0) return false;
  ref.resolve(0);
  ref.setinstlocp(run->instloc());
  run->mObjs.objs[static_cast<size_t>(index)].data = ref;
  run->objectschanged(false);
  return true;
}

bool repinst::objattrib(tqitemref* item, int32_t ident, short a, short b, short c, valpasstype& vp,
                        fldval& result) {
  tqprintRep* run = mRun;
  if (run == nullptr || c != 0) return false;
  // A component's property by number, as the property inspector asks.
  if (a < 0) return componentattrib(item, ident, nullptr, a, b, vp, result);
  runobjects objects(run, getloc(), run->mRemovedObjects);
  const repobjects& objs = objects.get();
  const int32_t index = objs.findident(ident);
  if (index == 0) return false;
  const wrinfotype& o = objs.objs[static_cast<size_t>(index)];
  if (a == kAttVertPos) return vertpos(objs, index, b, vp, item, result);
  if (a == kAttAssign && b == kOpRead) {
    result.setlong(copyover(index, vp, item) ? 1 : 0);
    return true;
  }
  if (a == kAttMethods) return fieldmethods(o, b, c, vp, result);
  if (const optionatt* opt = optionof(a))
    return optionattrib(opt->option, opt->inverted, opt->changes, index, o, b, vp, item, result);
  const bool shape = a == kAttLeft || a == kAttWidth || a == kAttHeight || a == kAttType;
  if (a == kAttDataName && (b == kOpCanAssign || b == kOpAssign)) {
    result.setlong((b == kOpAssign ? rename(index, vp, item) : mayrename(index)) ? 1 : 0);
    return true;
  }
  if (b == kOpCanAssign && (shape || a == kAttName || a == kAttValue)) {
    result.setlong(shape && run->started() && !o.issection() && o.component.get() == nullptr ? 1 : 0);
    return true;
  }
  if (b == kOpAssign && shape) {
    result.setlong(reshape(index, a, vp, item) ? 1 : 0);
    return true;
  }
  if (lookattrib(index, o, a, b, vp, item, result)) return true;
  if (a == kAttText && textattrib(index, o, b, vp, item, result)) return true;
  if (a == kAttDataName && isinfo(b)) {
    item->finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  if (b != kOpRead) return false;
  // Printing needs the run's own objects.
  if (a == kAttPrint) return run->started() && printobject(item, index, vp, result);
  switch (a) {
    case kAttName:
      if (item->anum() != 0) return false;
      if (!o.name.empty()) result.setchar(o.name, 0);
      else result.setchar(str255(std::to_string(ident).c_str(), kCsetNative), 0);
      return true;
    case kAttType: result.setlong(o.type); return true;
    case kAttLine: result.setlong(o.line); return true;
    case kAttLineOffset: measure(o.offset * kThousandths / kPointsPerInch, result); return true;
    case kAttSectionType:
    case kAttPageMode:
    case kAttStartMode:
      if (!o.issection()) return false;
      result.setlong(a == kAttSectionType ? o.section : a == kAttPageMode ? o.pagemode : o.posmode);
      return true;
    case kAttPageDistance:
    case kAttStartDistance:
      if (!o.issection()) return false;
      measure(a == kAttPageDistance ? o.keep : o.posoffset, result);
      return true;
    case kAttComponentLibrary:
    case kAttComponentName: {
      // The component library and control a component object names.
      crbtype* record = o.component.get();
      if (record == nullptr) return false;
      record->getfval(a == kAttComponentLibrary ? tqfBaseExtcomp::kColLibrary : tqfBaseExtcomp::kColComponent,
                      kCharacter, 0, result);
      return true;
    }
    case kAttDataName: {
      str255 name;
      fldfnxn data = o.data;
      if (!data.isempty1()) dmcGetname(data, 1, name);
      result.setchar(name, 0);
      return true;
    }
    case kAttLeft: measure(o.left, result); return true;
    case kAttWidth: measure(o.width, result); return true;
    case kAttHeight: {
      if (o.issection()) {
        // The lines of the section: from the one after the marker's up to
        // the first of no height.
        int64_t units = 0;
        for (int32_t line = o.line + 1; line <= kMostLines && line < static_cast<int32_t>(run->mLineHeights.size());
             ++line) {
          const int32_t h = run->mLineHeights[static_cast<size_t>(line)];
          if (h == 0) break;
          units += h;
        }
        measure(thousandthsOfUnits(static_cast<int32_t>(units)), result);
      } else if (o.height < 0) {
        // That many lines of the object's font.
        const int32_t line = o.hasfont ? PRItextHeight(nullptr, o.font) : 0;
        measure(thousandthsOfUnits(-o.height * line), result);
      } else {
        measure(o.height * kThousandths / kPointsPerInch, result);
      }
      return true;
    }
    case kAttValue: {
      // What the run prints for it; nothing before the run has started.
      if (run->mStarted && o.isdata()) run->getf(index, 1, result);
      else result.setchar(str255(), 0);
      return true;
    }
    default: return false;
  }
}

bool repinst::objs(tqitemref* item, short a, short b, short c, valpasstype& vp, fldval& result) {
  tqprintRep* run = mRun;
  const auto common = [&] {
    item->group1(static_cast<short>(itemkinds::kRepinstobjItem), kAddParameters, 1,
                 b >= kOpAdd && b <= kOpAddAfter ? kDescAddObject : 0, a, b, c, vp, result);
    return true;
  };
  if (b == kOpGroup && c == 0) {
    result.setitemref(tqiRepinstobj::makegroup(this, tqiRepinstobj::kAttObjs), 1);
    return true;
  }
  if (b >= kOpAdd && b <= kOpAddAfter && c == kOpCanRun) {
    result.setlong(1);
    return true;
  }
  if (c != 0 || run == nullptr) return common();
  if (b >= kOpAdd && b <= kOpAddAfter) return addobject(item, b, vp, result) || common();
  runobjects objects(run, getloc(), run->mRemovedObjects);
  const repobjects& objs = objects.get();
  int32_t index = 0;
  switch (b) {
    case kOpFindName: {
      str255 name;
      fldval v;
      if (item->getparmval(1, vp, v)) v.getchar(name, 0);
      for (int32_t i = 1; i <= objs.count() && index == 0 && !name.empty(); ++i)
        if (objs.objs[static_cast<size_t>(i)].name.compare(name, 1) == 0) index = i;
      break;
    }
    case kOpFindNumber: {
      fldval v;
      index = item->getparmval(1, vp, v) ? objs.findident(v.getlong()) : 0;
      break;
    }
    case kOpFirst: index = objs.count() >= 1 ? 1 : 0; break;
    case kOpRemove: {
      // Before the run starts its objects are read then, and the removed
      // ones left out; once started, from its own.
      fldval holder;
      item->getparmval(1, vp, holder);
      const tqiRepinstobj* m = tqiRepinstobj::of(holder.getliveitem(), this);
      const int32_t at = m != nullptr ? objs.findident(m->ident()) : 0;
      bool removed = at != 0 && !run->started();
      if (removed) run->mRemovedObjects.push_back(m->ident());
      else if (at != 0) removed = run->removeobject(at);
      result.setlong(removed ? 1 : 0);
      return true;
    }
    case kOpNext: {
      fldval holder;
      item->getparmval(1, vp, holder);
      const tqiRepinstobj* m = tqiRepinstobj::of(holder.getliveitem(), this);
      const int32_t at = m != nullptr ? objs.findident(m->ident()) : 0;
      index = at != 0 && at < objs.count() ? at + 1 : 0;
      break;
    }
    default: break;
  }
  if (index == 0) return common();
  tqiRepinstobj* made = tqiRepinstobj::make(this, objs.objs[static_cast<size_t>(index)].ident,
                                            tqiRepinstmember::memberparent(this, tqiRepinstobj::kAttObjs, vp), 0);
  if (b == kOpFindNumber) made->setbynumber(1);
  result.setitemref(made, 1);
  return true;
}

bool repinst::addobject(tqitemref* item, short op, valpasstype& vp, fldval& result) {
  tqprintRep* run = mRun;
  if (!run->canchangeobjects()) return false;
  // Beside a reference object (before or after it), else in line order.
  short first = 1;
  int32_t near = 0;
  if (op != kOpAdd) {
    fldval holder;
    item->getparmval(1, vp, holder);
    const tqiRepinstobj* m = tqiRepinstobj::of(holder.getliveitem(), this);
    near = m != nullptr ? run->mObjs.findident(m->ident()) : 0;
    first = 2;
  }
  fldval v;
  if (!item->getparmval(first, vp, v)) return false;
  wrinfotype o;
  int32_t source = 0;
  if (sourceobject(v, o, source)) {
    // A copy of another of the run's objects, or of a class's object.
  } else if (v.getliveitem() != nullptr) {
    return false;
  } else {
    uchar ok = 0;
    const int32_t type = v.getlong(kFirstTypeConst, kLastTypeConst, &ok);
    if (!ok || (!knowntype(type) && type != kRepComponentField && type != kRepSection)) return false;
    o.type = static_cast<short>(type);
    // A component object names its library and control first, a section
    // marker its kind.
    short next = static_cast<short>(first + 1);
    if (type == kRepComponentField) {
      fldval library, control;
      if (!item->getparmval(next, vp, library) || !item->getparmval(static_cast<short>(next + 1), vp, control))
        return false;
      o.component.name(library, control);
      next = static_cast<short>(next + 2);
    } else if (type == kRepSection) {
      fldval kind;
      if (!item->getparmval(next, vp, kind) || !wrrec::sectionkindof(kind, o.section)) return false;
      ++next;
      // One section marker a line.
      fldval line;
      const short at = item->getparmval(next, vp, line) ? static_cast<short>(line.getlong()) : 0;
      for (const wrinfotype& other : run->mObjs.objs)
        if (other.issection() && other.line == at) return false;
    }
    // Then line, left, height and width; those missing are 0.
    double measures[3] = {};
    fldval line;
    if (item->getparmval(next, vp, line)) o.line = static_cast<short>(line.getlong());
    for (short k = 0; k < 3; ++k) {
      fldval m;
      if (item->getparmval(static_cast<short>(next + 1 + k), vp, m)) measures[k] = numof(m);
    }
    if (o.line < 1 || o.line > kMostLines) return false;
    int32_t left = 0, width = 0;
    PRIconvFromCMorINCH(measures[0], left);
    PRIconvFromCMorINCH(measures[2], width);
    // A section marker spans its line: it has no place or size of its own.
    if (!o.issection()) {
      o.left = left;
      o.width = width;
      o.height = objectheight(measures[1]);
    }
  }
  const int32_t at = run->placeobject(std::move(o), near, op == kOpAddAfter);
  if (at == 0) return false;
  result.setitemref(tqiRepinstobj::make(this, run->mObjs.objs[static_cast<size_t>(at)].ident,
                                         tqiRepinstmember::memberparent(this, tqiRepinstobj::kAttObjs, vp), 0),
                    1);
  return true;
}
