// Class lines, their icons and the class-type filter.

#include "engine/notation/classline.h"

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/fnpriv.h"
#include "engine/classrefsvc.h"
#include "engine/liblistsvc.h"
#include "engine/method/instfmt.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"

namespace {

// The default icon of each class type 0 to 33.
constexpr int16_t kDefaultIcons[34] = {0,    1702, 1704, 1707, 1708, 1703, 1706, 1709, 1705, 1700, 1701, 1712,
                                       1716, 1710, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                       0,    0,    0,    0,    0,    0,    0,    0,    1718, 1719};
// The filter bit of each class type 1 to 14, then of 32 and 33.
constexpr int32_t kFilterBits[15] = {0,     0x4,   0x4000, 0x80, 0x200,  0x8,   0x1000, 0x2,
                                     0x2000, 0x100, 0x800, 0x8000, 0x10, 0x400, 0x10000};
constexpr int32_t kFilterRemoteTask = 0x40;
constexpr int32_t kFilterRemoteForm = 0x20;
// Lets hidden classes through the filter, and the flag that hides one.
constexpr int32_t kFilterHidden = 0x20000;
// A bit of the class's own flags, not of the filter, where 0x800 is the bit of type 10; the two
// sets of numbers overlap and must not be mixed.
constexpr int32_t kHiddenClass = 0x800;
// Class flags: protected, checked out.
constexpr int32_t kProtected = 0x1;
constexpr int32_t kCheckedOut = 0x20;
// The class number with no item, no second icon and no mark.
constexpr int32_t kNoItemClass = 256;
// The type text of type 14 (its first character dropped).
constexpr int32_t kType14Text = 15008;

// Answers 0 for a type that has no filter bit, and sAddClassLine lists such a type whatever the
// filter holds.
int32_t filterbit(fmtty type) {
  if (type >= 1 && type <= 14) return kFilterBits[type];
  if (type == 32) return kFilterRemoteTask;
  if (type == 33) return kFilterRemoteForm;
  return 0;
}

void puttext(lsttype* list, int32_t line, short col, const strxxx& text) {
  fldval v;
  v.setchar(text, 0);
  v.makemine1();
  list->putcval(line, col, v);
}

void putlong(lsttype* list, int32_t line, short col, int32_t n) {
  fldval v;
  v.setlong(n);
  list->putcval(line, col, v);
}

void putinfo(lsttype* list, int32_t line, short col, const classref& cls, short item) {
  fldval v;
  liblist().classinfo(cls.app, cls.cls, item, v);
  v.makemine1();
  list->putcval(line, col, v);
}

}  // namespace

// Id 1702 becomes 27, 8 and "000006A6#": 11 characters, so one escape fits a str15 and a pair fits
// the str80 of the icon cell.
void iconescape(int32_t id, strxxx& out) {
  uchar text[16] = {27, 8};
  const int32_t n = gDMRlongToHex(static_cast<uint32_t>(id), text + 2);
  out.set(text, static_cast<short>(2 + n), kCsetNative);
}

// An icon stored in the class record wins over the other choices; the table's default stands when
// nothing below replaces it, and 0 means no icon.
int32_t sGetClassIcnEx(const classref& cls, fmtty& type) {
  int32_t id = type >= 0 && type < 34 ? kDefaultIcons[type] : 0;
  if (instfmt::isvalidclass(cls)) {
    fldval v;
    liblist().classinfo(cls.app, cls.cls, 14, v);
    const int32_t stored = v.isnull() ? 0 : v.getlong();
    // The test comes before the mask, which drops the top four bits: 0x100006A4 answers 1700,
    // while a value with only top bits set answers 0, no icon.
    if (stored != 0) return stored & 0x0FFFFFFF;
    // Object and remote task classes whose editor is an add-in tool take
    // its icon (remote tasks the one after it).
    if (type == 11 || type == 32) {
      const int32_t tool = shellclasses().editoricon(cls, type);
      if (tool != 0) id = type == 32 ? tool + 1 : tool;
    } else if (classrefs().isquorvel(cls)) {
      // Types 11 and 32 never get here, as the branch above takes them even when no tool icon is
      // found.
      switch (type) {
        case 2: id = 1668; break;
        case 33: id = 1669; break;
        case 5: id = 1717; break;
        case 8: id = 1667; break;
        case 3: id = 1670; break;
        default: break;
      }
    }
  }
  if (type == 14) {
    id = 1710;
    type = 13;
  }
  return id;
}

// Protected is tested first, so a class with both flags (0x21) shows 2196 and not 1609.
int32_t sAddSecondIcon(const classref& cls) {
  if (cls.cls == kNoItemClass || !instfmt::isvalidclass(cls)) return 0;
  const int32_t flags = liblist().classflags(cls.app, cls.cls);
  if (flags & kProtected) return 2196;
  if (flags & kCheckedOut) return 1609;
  return 0;
}

// The type comes by value, so a change sGetClassIcnEx makes to it stays here. An icon of 0 adds no
// escape to column 1 but is still written as 0 in column 9 or 14.
void sSetIconsForClassLine(const classref& cls, fmtty type, lsttype* list, int32_t line) {
  const int32_t main = sGetClassIcnEx(cls, type);
  const int32_t second = sAddSecondIcon(cls);
  str80 icons;
  str15 escape;
  if (main) {
    iconescape(main, escape);
    icons.concat(escape);
  }
  if (second) {
    iconescape(second, escape);
    icons.concat(escape);
  }
  puttext(list, line, 1, icons);
  putlong(list, line, 9, main);
  putlong(list, line, 14, second);
}

uchar gCBRinternalQuorvelClass = 0;

// A null list or an invalid class also answers 1, before the list is touched.
uchar sAddClassLine(lsttype* list, const classref& cls, const strxxx& name, fmtty type, const locptype& loc,
                    int32_t filter, uchar filtering) {
  if (!list || !instfmt::isvalidclass(cls)) return 1;
  if (filtering) {
    const int32_t bit = filterbit(type);
    // A filter of 0x4004 lets types 1 (0x4) and 2 (0x4000) through and leaves out type 3 (0x80).
    if (bit && !(filter & bit)) return 1;
    if (isquorvel() && !(filter & kFilterHidden) && (liblist().classflags(cls.app, cls.cls) & kHiddenClass)) return 1;
  }
  int32_t line = 0;
  // A line the list cannot take gets no cells.
  if (list->insline(line) != 0) return 0;
  sSetIconsForClassLine(cls, type, list, line);
  puttext(list, line, 2, name);

  // The type as text and as a constant (type 14 as 13's).
  fmtty shown = type;
  // Called only for what it may do to shown; the icon is ignored. Type itself stays as passed,
  // because the tests for 14 below still need it.
  sGetClassIcnEx(cls, shown);
  str80 typetext;
  if (type == 14) {
    str255 t;
    rstr(kType14Text, t, kCsetNative);
    // Copying from the second character needs the length less one: four characters give three. The
    // empty check keeps that count from going below zero.
    if (!t.empty()) typetext.copy(t, 2, t.len() - 1);
    typetext.convcase(0);
  }
  fldval constant;
  constant.setconstant(14, 29, shown);
  // Other types take their text from the constant, so columns 3 and 12 agree; type 14 keeps the
  // resource text read above.
  if (type != 14) constant.getchar(typetext, 0);
  puttext(list, line, 3, typetext);

  str255 super;
  classref superclass;
  liblist().superclass(cls.app, cls.cls, superclass, &super);
  // For a superclass in the same library the name is read again by its class number; otherwise the
  // text superclass() gave stays.
  if (superclass.app == cls.app && superclass.app != nullptr) liblist().classname(cls.app, superclass.cls, super);
  puttext(list, line, 4, super);
  str255 desc;
  liblist().classdesc(cls.app, cls.cls, desc);
  puttext(list, line, 5, desc);
  putinfo(list, line, 6, cls, 6);
  putinfo(list, line, 7, cls, 7);
  // From here the column and the record field differ: field 12 goes to column 8 and field 15 to
  // column 10.
  putinfo(list, line, 8, cls, 12);
  putinfo(list, line, 10, cls, 15);
  if (cls.cls != kNoItemClass) {
    fmtty stored = 0;
    // The item is made with the type the library records for the class, not the type the caller
    // passed for the line.
    stored = liblist().classtype(cls.app, cls.cls);
    // Column 11 gets no value when no item could be made, or for class number 256.
    if (tqitemref* item = shellclasses().makeclassitem(loc, cls, stored)) {
      fldval v;
      v.setitemref(item, 1);
      list->putcval(line, 11, v);
    }
  }
  list->putcval(line, 12, constant);
  putlong(list, line, 13, cls.cls);
  putlong(list, line, 15, cls.cls != kNoItemClass && (liblist().classflags(cls.app, cls.cls) & kProtected) ? 1 : 0);
  return 0;
}
