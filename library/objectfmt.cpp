// The object class record: its header cells, their class attributes, and
// the answer the class notation item asks for them.

#include "library/objectfmt.h"

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "library/appfile.h"
#include "engine/notation/valpass.h"
#include "library/tqiappfmthooks.h"

namespace {

// Header cells of an object class.
constexpr short kHeadInit = 1;
constexpr short kHeadSelfContained = 2;
constexpr short kHeadEditorData = 3;
constexpr short kHeadEditor = 4;
constexpr short kHeadColumns = 4;



// Built once, never freed. The editor data may be any value, which a
// binary cell keeps as it is given.
rdeftype* headdef() {
  static rdeftype* def = heldfmt::makerowdef({kInteger, kInteger, kBinary, kCharacter});
  return def;
}

// Puts a header cell back to a value read before.
void putback(objectfmt& fmt, short attnum, fldval& before) {
  if (attnum == kAttSelfContained) {
    fmt.setSelfcontained(before.getlong() != 0 ? 1 : 0);
  } else if (attnum == kAttEditor) {
    str255 name;
    before.getchar(name, 0);
    fmt.setEditor(name);
  } else {
    fmt.setEditorData(before);
  }
}

// What the class item asks of an object class's header: an assignment is
// saved at once, as every change the item makes to a class is. One the
// library cannot keep (it may only be read) failed: it answers 0, and the
// class in memory goes back to what the library holds, so that it does not
// act on a change that was refused.
bool answerhead(const fmtref& cls, short a, short b, short c, valpasstype& vp, fldval& result) {
  short err = 0;
  objectfmt fmt(cls, &err);
  if (err) return false;
  fldval before;
  if (b == kOpAssign && !fmt.headattrib(vp.item, a, kOpGet, c, vp, before)) return false;
  if (!fmt.headattrib(vp.item, a, b, c, vp, result)) return false;
  if (b == kOpAssign && result.getlong() != 0 && fmt.save(1) != 0) {
    putback(fmt, a, before);
    result.setlong(0);
  }
  return true;
}

const bool gInstalled = [] {
  setheadattribanswer(kFmtObject, &answerhead);
  return true;
}();

}  // namespace

objectfmt::objectfmt(const fmtref& cls, short* error) : heldfmt(cls, kFmtObject, error) {
  if (row()) initfmt();
}

crbtype* objectfmt::head() { return headwith(headdef(), kHeadColumns); }

void objectfmt::initfmt() {
  crbtype* h = head();
  if (!h || h->getlong(kHeadInit) != 0) return;
  h->setlong(kHeadInit, 1);
  setalt(kFmtColHeader);
  // A library the user may only read keeps the class as it was; the mark
  // is made again at the next opening.
  save(1);
}

bool objectfmt::getSelfcontained() {
  crbtype* h = head();
  return h && h->getlong(kHeadSelfContained) != 0;
}

void objectfmt::setSelfcontained(uchar on) {
  crbtype* h = head();
  if (!h) return;
  setalt(kFmtColHeader);
  h->setlong(kHeadSelfContained, on ? 1 : 0);
}

void objectfmt::getEditor(strxxx& name) { celltext(head(), kHeadEditor, name); }

void objectfmt::setEditor(const strxxx& name) {
  setalt(kFmtColHeader);
  setcelltext(head(), kHeadEditor, name);
}

void objectfmt::getEditorData(fldval& value) {
  value.setempty(kCharacter, 0);
  crbtype* h = head();
  fldval* held = nullptr;
  if (h) h->getfvalp(kHeadEditorData, held, 0);
  if (held == nullptr || held->isnull()) return;
  value = *held;
  value.makemine1();
}

void objectfmt::setEditorData(const fldval& value) {
  crbtype* h = head();
  if (!h) return;
  fldval copy = value;
  copy.makemine1();
  setalt(kFmtColHeader);
  h->putfval(kHeadEditorData, copy);
}

bool objectfmt::headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params,
                           fldval& result) {
  if (flag != 0 || (attnum != kAttSelfContained && attnum != kAttEditor && attnum != kAttEditorData)) return false;
  switch (op) {
    case kOpGet:
      if (attnum == kAttSelfContained) {
        result.setlong(getSelfcontained() ? 1 : 0);
      } else if (attnum == kAttEditor) {
        str255 name;
        getEditor(name);
        result.setchar(name, 0);
      } else {
        getEditorData(result);
      }
      return true;
    case kOpAssign: {
      fldval v;
      parm1(item, params, v);
      if (attnum == kAttSelfContained) {
        setSelfcontained(v.getlong() != 0 ? 1 : 0);
      } else if (attnum == kAttEditor) {
        str255 name;
        v.getchar(name, 0);
        setEditor(name);
      } else {
        setEditorData(v);
      }
      result.setlong(1);
      return true;
    }
    case kOpCanAssign:
      result.setlong(1);
      return true;
    default:
      return false;
  }
}

short objectfmt::applylinktab(linktabtype& table, uchar) {
  if (mRef.cls <= 0 || !tqappfile::isvalid(mRef.app)) return 0;
  return instfmt(mRef).applylinktab(table, 1);
}
