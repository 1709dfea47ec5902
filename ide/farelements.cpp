// The find and replace walks over the elements of the classes that keep no
// methods: the fields of a file class, the columns of a schema class and the
// lines of a search class, each part searched and, when replacing, changed
// through the class record's own setters (a refused change is a failure and
// leaves the element as it was).

#include <algorithm>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "ide/farsearch.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/filefmt.h"
#include "library/tqiappfmtinfo.h"
#include "library/wrhead.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "sql/srchfmt.h"

namespace {

// The types whose definition carries a class name. For columns of other types the walk over a
// schema class passes over part 2.
bool nameddatatype(ffttype type) { return type == kList || type == kRow || type == kObject; }

// A search line that names a field: a field line or a comparison.
bool namesfield(short type) {
  // A range test with both ends included, so it relies on the comparison line types being numbered
  // without a gap.
  return type == kSrchLineField || (type >= kSrchLineFirstComparison && type <= kSrchLineLastComparison);
}

constexpr int16_t kMsgElementGone = 15901;

}  // namespace

// The quiet flag suppresses the message box but not the result: the caller gets the same code
// either way and ends its walk with it.
int16_t FARseqsvarstype::elementGone() {
  if (!(runstate & kRunQuiet)) {
    str255 text;
    rstr(kMsgElementGone, text);
    okText(kMsgElementGone, text);
  }
  return kMsgElementGone;
}

// The text is searched in a copy, so the element changes through store alone. Replacing "cust" by
// "client" in "custName" hands "clientName" to store; if store takes it, the new text is logged,
// and if it refuses, its code is reported with "custName". When setRet() returns true, the step
// ends here with that code; otherwise the walk goes on, unless the run has been stopped meanwhile.
int16_t FARseqsvarstype::searchPart(const strxxx& text, bool readonly, const partstore& store) {
  fldval v;
  v.setchar(text, 0);
  if (searchReplaceInFval(v)) {
    int16_t r = kStepHit;
    // The logged text: the part after the step, changed or not.
    str255 logged(text);
    if (replacing) {
      // A read-only class still reports its matches, as failures, and store is not called.
      if (readonly) {
        r = kFailReadOnly;
      } else {
        str255 changed;
        v.getchar(changed, 0);
        r = store(changed);
        if (r == kStepHit) logged.assign(changed);
      }
    }
    if (setRet(r, logged)) return r;
  }
  return (runstate & kRunStopped) ? kStepStopped : kStepNone;
}

// The counterpart of searchPart() for a value instead of a text. Values that are not character
// data are passed over, and store returns nothing, so a change made here cannot be refused by the
// element.
int16_t FARseqsvarstype::searchUserInfo(fldval& info, bool readonly, const std::function<void(fldval&)>& store) {
  if (info.gettype() != kCharacter) return kStepNone;
  if (searchReplaceInFval(info)) {
    int16_t r = kStepHit;
    if (replacing) {
      if (readonly) r = kFailReadOnly;
      else store(info);
    }
    str255 text;
    info.getchar(text, 0);
    if (setRet(r, text)) return r;
  }
  return (runstate & kRunStopped) ? kStepStopped : kStepNone;
}

bool FARseqsvarstype::nameRefused(rdeftype& def, short i, const strxxx& renamed, tqappfile* lib) {
  // The empty name is tested first, because the second test reads the first character.
  if (renamed.len() == 0 || renamed.view()[0] == '#') return true;
  short other = 0;
  // Finding the element itself is no clash: if the lookup of field 2's new name returns 2, as it
  // can when nothing but the case changes, the name is accepted; if it returns 3, it is refused.
  return def.findname(renamed, other, tqclientsvc::ignfldcase(lib) ? 1 : 0) && other != i;
}

// Finds where a walk begins: at the first part of the first element, or, when it continues from a
// cursor, at the part after the cursor's. With 4 parts, a cursor at element 3, part 2 goes on at
// element 3, part 3, and one at element 3, part 4 goes on at element 4, part 1. When takeResume()
// says so, the cursor's own part is searched again instead. The cursor is used up by this, so the
// next class starts from its beginning.
void FARseqsvarstype::elementStart(int32_t& element, int32_t& part, int32_t parts) {
  element = part = 1;
  if (!atcursor) return;
  atcursor = false;
  element = std::max<int32_t>(item.element, 1);
  part = std::max<int32_t>(item.position, 1);
  if (takeResume()) return;
  if (++part > parts) {
    ++element;
    part = 1;
  }
}

// Marks the class's elements as finished, so that a later call for the same item returns before
// walking them again, and clears the position so that no old element is taken for the cursor.
void FARseqsvarstype::elementsDone() {
  item.done |= FARfoundItem::kDoneElements;
  item.element = item.position = -1;
  item.elementident = 0;
}

int16_t FARseqsvarstype::searchFileClass(const fmtref& cls, bool readonly) {
  short err = 0;
  filefmt file(cls, &err);
  if (err != 0) return kStepNone;
  item.done |= FARfoundItem::kDoneClassProps;
  if (item.done & FARfoundItem::kDoneElements) return kStepNone;
  int32_t first = 1, firstpart = 1;
  elementStart(first, firstpart, 4);
  bool changed = false;
  int16_t r = kStepNone;
  // The loop stops as soon as a part returns something other than kStepNone. The item keeps the
  // element and part reached, from which elementStart() continues at the next call.
  for (short f = static_cast<short>(first), count = file.getfcnt(); f <= count && r == kStepNone; ++f) {
    // Parts before the starting one are skipped in the first element only; the elements after it
    // are searched from part 1.
    const int32_t from = f == first ? firstpart : 1;
    file.setnum(f);
    item.element = f;
    item.position = 1;
    if (from <= 1) {
      str255 name;
      file.getname(name);
      r = searchPart(name, readonly, [&](const str255& renamed) -> int16_t {
        rdeftype* def = file.getrdef(0);
        // The name is checked against the definition's other fields before it is set, since
        // setname() gives no result here to judge by.
        if (def == nullptr || nameRefused(*def, f, renamed, cls.app)) return kFailRefused;
        file.setname(renamed);
        changed = true;
        return kStepHit;
      });
      // Breaks leave the loop and not the method, so a change made in this step is still saved
      // below.
      if (r != kStepNone) break;
    }
    item.position = 2;
    finfotype info;
    file.getfinfo(info);
    // The class name is read and searched for object fields only; the others go straight to the
    // description.
    if (from <= 2 && info.type == kObject) {
      str255 of;
      file.getclass(of);
      r = searchPart(of, readonly, [&](const str255& t) -> int16_t {
        file.setclass(t);
        changed = true;
        return kStepHit;
      });
      if (r != kStepNone) break;
    }
    item.position = 3;
    if (from <= 3) {
      str255 desc;
      file.getdesc(desc);
      r = searchPart(desc, readonly, [&](const str255& t) -> int16_t {
        file.setdesc(t);
        changed = true;
        return kStepHit;
      });
      if (r != kStepNone) break;
    }
    item.position = 4;
    // The last part needs no test against from: elementStart() moves past-the-end parts to the
    // next element, so from is at most 4.
    if (rdeftype* def = file.getrdef(0)) {
      fldval user;
      def->getuserinfo(f, user);
      r = searchUserInfo(user, readonly, [&](fldval& v) {
        def->setuserinfo(f, v);
        changed = true;
      });
    }
  }
  // The class is saved once after the walk, however many parts changed. This happens too when the
  // walk ended early at a hit.
  if (changed && shouldSave(cls)) {
    file.check(0);
    // The data manager knows the file's fields by the definition it was
    // given: its buffers are made again over the new one.
    int32_t fileno = 0;
    cls.app->getfn(cls.cls, fileno);
    // A file number of 0 means there are no buffers to renew.
    if (fileno != 0) {
      locptype loc;
      loc.setfref(cls.app, 0);
      dmcFfmtchanged(loc, fileno);
    }
    file.save(1);
  }
  if (r == kStepNone) elementsDone();
  return r;
}

int16_t FARseqsvarstype::searchSchemaClass(const fmtref& cls, bool readonly) {
  short err = 0;
  schemafmt schema(cls, &err);
  if (err != 0) return kStepNone;
  item.done |= FARfoundItem::kDoneClassProps;
  if (item.done & FARfoundItem::kDoneElements) return kStepNone;
  int32_t first = 1, firstpart = 1;
  if (atcursor) {
    // The cursor's column is found again by its identity.
    if (!schema.findIdent(item.elementident)) {
      // The cursor is dropped together with the lost column, so the next step does not look for it
      // again.
      atcursor = false;
      return elementGone();
    }
    // The column may have moved since the cursor was set, so its present number replaces the
    // stored one before elementStart() reads it.
    item.element = schema.getColumnNumber();
  }
  elementStart(first, firstpart, 4);
  bool changed = false;
  int16_t r = kStepNone;
  for (int32_t c = first, count = schema.getColumnCount(); c <= count && r == kStepNone; ++c) {
    const int32_t from = c == first ? firstpart : 1;
    schema.setColumnNumber(c);
    item.element = c;
    item.elementident = schema.getIdent();
    item.position = 1;
    if (from <= 1) {
      str255 name;
      schema.getName(name);
      r = searchPart(name, readonly, [&](const str255& renamed) -> int16_t {
        const short e = schema.setName(renamed);
        // The parts that follow work on the current column, so column c is made current again
        // whatever the renaming did to it, and also after a refusal.
        schema.setColumnNumber(c);
        if (e != 0) return e;
        changed = true;
        return kStepHit;
      });
      if (r != kStepNone) break;
    }
    item.position = 2;
    ffttype type = 0;
    short subtype = 0;
    schema.getDataType(type, subtype);
    if (from <= 2 && nameddatatype(type)) {
      str255 of;
      schema.getClass(of);
      r = searchPart(of, readonly, [&](const str255& t) -> int16_t {
        schema.setClass(t);
        changed = true;
        return kStepHit;
      });
      if (r != kStepNone) break;
    }
    item.position = 3;
    if (from <= 3) {
      str255 desc;
      schema.getDesc(desc);
      r = searchPart(desc, readonly, [&](const str255& t) -> int16_t {
        schema.setDesc(t);
        changed = true;
        return kStepHit;
      });
      if (r != kStepNone) break;
    }
    item.position = 4;
    // Through the current column: a column is a line of the field list,
    // which field numbers past 8191 do not name.
    fldval user;
    schema.getUserInfo(user);
    r = searchUserInfo(user, readonly, [&](fldval& v) {
      schema.setUserInfo(v);
      changed = true;
    });
  }
  if (changed && shouldSave(cls)) schema.save(1);
  if (r == kStepNone) elementsDone();
  return r;
}

int16_t FARseqsvarstype::searchQueryClass(const fmtref& cls, bool readonly) {
  short err = 0;
  queryfmt query(cls, &err);
  if (err != 0) return kStepNone;
  item.done |= FARfoundItem::kDoneClassProps;
  if (item.done & FARfoundItem::kDoneElements) return kStepNone;
  int32_t first = 1, firstpart = 1;
  if (atcursor) {
    // The cursor's column is found again by its identity.
    if (!query.findIdent(item.elementident)) {
      atcursor = false;
      return elementGone();
    }
    item.element = query.getColumnNumber();
  }
  elementStart(first, firstpart, 5);
  bool changed = false;
  int16_t r = kStepNone;
  // A part whose text is searched; a change goes through set (the step's
  // result: 0, or the column's own refusal).
  auto part = [&](int32_t code, int32_t from, const str255& text,
                  const std::function<int16_t(const str255&)>& set) -> bool {
    // The part is recorded even when it is skipped, so the item names the part the walk has come
    // to.
    item.position = code;
    if (from > code) return false;
    r = searchPart(text, readonly, [&](const str255& t) -> int16_t {
      const int16_t e = set(t);
      // A refused change does not count, so a walk in which each change was refused saves nothing.
      if (e == kStepHit) changed = true;
      return e;
    });
    // True tells the loop below to break; the step's result is then in r.
    return r != kStepNone;
  };
  for (int32_t c = first, count = query.getColumnCount(); c <= count && r == kStepNone; ++c) {
    const int32_t from = c == first ? firstpart : 1;
    query.setColumnNumber(static_cast<short>(c));
    item.element = c;
    item.elementident = query.getIdent();
    str255 schema, column, alias;
    query.getSchemaName(schema);
    query.getColumnName(column);
    query.getAlias(alias);
    fldval descv;
    query.getDesc(descv);
    str255 desc;
    descv.getchar(desc, 0);
    const short at = static_cast<short>(c);
    if (part(1, from, schema, [&](const str255& t) -> int16_t {
          const short e = query.setSchemaName(t, 1);
          // Made current again for the parts that follow, as the walk relies on column c
          // throughout.
          query.setColumnNumber(at);
          return e;
        }))
      break;
    if (part(2, from, column, [&](const str255& t) -> int16_t {
          const short e = query.setColumnName(t, 1);
          query.setColumnNumber(at);
          return e;
        }))
      break;
    if (part(3, from, alias, [&](const str255& t) -> int16_t {
          query.setAlias(t);
          return kStepHit;
        }))
      break;
    if (part(4, from, desc, [&](const str255& t) -> int16_t {
          fldval v;
          v.setchar(t, 0);
          query.setDesc(v);
          return kStepHit;
        }))
      break;
    item.position = 5;
    fldval user;
    query.getUserInfo(user);
    r = searchUserInfo(user, readonly, [&](fldval& v) {
      query.setUserInfo(v);
      changed = true;
    });
  }
  if (changed && shouldSave(cls)) query.save(1);
  if (r == kStepNone) elementsDone();
  return r;
}

int16_t FARseqsvarstype::searchSortFields(const fmtref& cls, bool readonly) {
  item.done |= FARfoundItem::kDoneClassProps;
  if (item.done & FARfoundItem::kDoneElements) return kStepNone;
  tqappfileStd* lib = clsitem::storeof(cls);
  if (lib == nullptr) {
    // Without a library store there is nothing to walk, so the class counts as finished.
    elementsDone();
    return kStepNone;
  }
  int32_t first = 1, firstpart = 1;
  // With a single part per element, continuing after a hit means going on to the next slot.
  elementStart(first, firstpart, 1);
  locptype at;
  at.set(cls);
  int16_t r = kStepNone;
  bool changed = false;
  {
    clsitem::loadedrow row(lib, cls.cls);
    appfmt* fmt = row.fmt();
    // A class whose format cannot be had leaves the loop without a step and is then marked as
    // finished.
    for (short n = static_cast<short>(first); fmt != nullptr && n <= wrhead::kSortSlots && r == kStepNone; ++n) {
      item.element = n;
      item.position = 1;
      fldfnxn field;
      wrhead::getsort(*fmt, at, n, field);
      // Slots without a field have no name to search.
      if (field.isempty1()) continue;
      str255 name;
      dmcGetname(field, 0, name);
      // The new name must name a field or variable here; an empty one
      // empties the slot (the later slots move down, as when a sort field
      // is deleted in the editor).
      r = searchPart(name, readonly, [&](const str255& renamed) -> int16_t {
        fldfnxn to;
        if (renamed.len() != 0 && !tqclientsvc::findname(at, renamed, to, 0)) return kFailRefused;
        wrhead::removesort(*fmt, n);
        if (renamed.len() != 0 && !wrhead::insertsort(*fmt, at, n, to)) return kFailRefused;
        wrhead::sortschanged(*fmt);
        changed = true;
        return kStepHit;
      });
    }
    if (changed && shouldSave(cls)) row.save();
  }
  if (r == kStepNone) elementsDone();
  return r;
}

int16_t FARseqsvarstype::searchSearchClass(const fmtref& cls, bool readonly) {
  short err = 0;
  srchfmt search(cls, &err);
  if (err != 0) return kStepNone;
  item.done |= FARfoundItem::kDoneClassProps;
  if (item.done & FARfoundItem::kDoneElements) return kStepNone;
  int32_t first = 1, firstpart = 1;
  elementStart(first, firstpart, 2);
  const locptype loc(nullptr, cls);
  bool changed = false;
  int16_t r = kStepNone;
  for (short n = static_cast<short>(first), count = search.getfcnt(0); n <= count && r == kStepNone; ++n) {
    const int32_t from = n == first ? firstpart : 1;
    search.setnum(n);
    item.element = n;
    item.position = 1;
    qinfotype line;
    search.getqinfo(line);
    // 1. The field name: a new name must name a field or variable here, or
    // be empty, which clears the line's field.
    if (from <= 1 && namesfield(line.type)) {
      str255 name;
      dmcGetname(line.field, 0, name);
      r = searchPart(name, readonly, [&](const str255& renamed) -> int16_t {
        fldfnxn to;
        if (renamed.len() == 0) to.set1(qnil);
        else if (!tqclientsvc::findname(loc, renamed, to, 0)) return kFailRefused;
        // The change goes into the local copy of the line as well. The calculation below writes
        // that same copy back, so it keeps a field name replaced just before.
        line.field = to;
        search.setnum(n);
        search.setqinfo(line);
        changed = true;
        return kStepHit;
      });
      if (r != kStepNone) break;
    }
    // 2. The calculation: the new text must tokenise.
    item.position = 2;
    // A line takes part here when its value is a calculation and holds something; other lines have
    // no second part.
    if (line.calc && !line.value.empty()) {
      handle made;
      bool replaced = false;
      str255 found;
      r = searchCalc(loc, 1, line.value.data(), static_cast<int32_t>(line.value.size()), readonly, replaced, made,
                     found);
      // r stays kStepStopped, so the elements are not marked as finished.
      if (r == kStepStopped) break;
      // The tokens made from the changed text replace the line's value, and the line is selected
      // again before it is written.
      if (replaced) {
        line.value.assign(made.data(), made.data() + made.used());
        search.setnum(n);
        search.setqinfo(line);
        changed = true;
      }
      made.alloc(0);
      // Unlike the name, the calculation's result is passed to setRet() here. When that returns
      // false, r is set back to kStepNone below, as the loop would otherwise end at this line.
      if (r != kStepNone && setRet(r, found)) break;
      r = kStepNone;
    }
  }
  if (changed && shouldSave(cls)) search.save(1);
  if (r == kStepNone) elementsDone();
  return r;
}
