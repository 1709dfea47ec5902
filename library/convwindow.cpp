// Old layouts of window and report classes brought to the current records:
// header colours and options, and for every field and background object its
// type, colours, border, 3D kind, report section and options; background
// text objects last. A file of its own because these rules are many and
// touch only the stored records of these two class kinds.

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/util/linktab.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/colortables.h"
#include "library/convert.h"
#include "library/convrecords.h"

namespace {

using namespace convrec;

serviceslot<layoutfieldservice>& fieldslot() {
  static serviceslot<layoutfieldservice> slot;
  return slot;
}
serviceslot<layoutwindowservice>& windowslot() {
  static serviceslot<layoutwindowservice> slot;
  return slot;
}
serviceslot<sectionnameservice>& sectionslot() {
  static serviceslot<sectionnameservice> slot;
  return slot;
}

constexpr uint32_t kDefault = 0x80000031u;
constexpr uint32_t kWindowColour = 0x80000033u;
constexpr uint32_t kFaceColour = 0x80000005u;
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr int32_t kSectionType = 80;
constexpr int32_t kRichText = 64;
constexpr int32_t kGrid = 12;
constexpr short kWindowText = 14;  // calculation kind: text with [calculations] of windows
constexpr short kLinkMode = 8;

uint32_t col(crbtype* r, short c) { return static_cast<uint32_t>(r->getlong(c)); }
void setcol(crbtype* r, short c, uint32_t v) { r->setlong(c, static_cast<int32_t>(v)); }
int16_t col16(crbtype* r, short c) { return static_cast<int16_t>(r->getlong(c)); }

bool oneof(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (s == v) return true;
  return false;
}

// The text of a calculation column ("" when it has none).
std::string calctext(crbtype* r, short c, const locptype& loc) {
  fldval* v = nullptr;
  r->getfvalp(c, v, 0);
  return calcvaluetext(loc, v);
}

// The report section numbers of older versions in the current order.
int32_t newsection(int32_t s) {
  switch (s) {
    case 1: return 2;
    case 2: return 13;
    case 12: return 24;
    case 13: return 3;
    case 14: return 25;
    case 15: return 26;
    case 16: return 1;
    case 17: return 23;
    default:
      if (s >= 3 && s <= 11) return s + 11;
      if (s >= 18 && s <= 26) return s - 14;
      return s;
  }
}

struct headcolours {
  uint32_t c1 = kDefault;
  uint32_t c2 = kDefault;
};

// Step 4: the header's colours, pattern and bar edges.
headcolours convertheader(tqappfile* lib, crbtype* h, bool report) {
  headcolours hc;
  hc.c1 = oldcolour(lib, h->getlong(kHeadColour));
  if (report) setcol(h, kHeadOptions, col(h, kHeadOptions) | 0x100u);
  hc.c2 = (col(h, kHeadOptions) & 1u) ? oldcolour(lib, h->getlong(kHeadColour2)) : kDefault;
  int16_t m = col16(h, kHeadPattern);
  if (hc.c2 == kDefault) {
    if (hc.c1 == kDefault)
      m = 0;
    else if (m == 0)
      m = 1;
  } else if (hc.c1 == kDefault && m == 1) {
    m = 0;
  }
  h->setlong(kHeadPattern, m);
  if (m != 0 && hc.c1 != hc.c2) {
    if (hc.c2 == kDefault)
      hc.c2 = 0;
    else if (hc.c1 == kDefault)
      hc.c1 = kWhite;
  }
  setcol(h, kHeadColour, hc.c1);
  setcol(h, kHeadColour2, hc.c2);
  for (short c : {kHeadMenuBar, kHeadToolBar, kHeadStatusBar}) h->setlong(c, 1);
  return hc;
}

// Step 5e: border and colours of one record.
void convertborder(crbtype* r, int32_t t, bool report, const headcolours& hc) {
  const bool low = t >= 1 && t <= 3;
  const bool framed = t == 68 || t == 69 || t == 71;
  uint32_t f = col(r, kObjForeground), b = col(r, kObjBackground);
  int32_t e = r->getlong(kObjBorder);
  if (low && r->getlong(kObj3DValue) != 0) {
    e = 0;
  } else if (f == kDefault && b == kDefault) {
    e = (e == 0 || e == 1 || e == 15) ? 15 : 1;
    if (t < 64) e = 0;
  } else if (f == kDefault) {
    if (e == 0)
      e = 1;
    else if (low && e == 15)
      e = 0;
  } else if (b == kDefault && e == 1) {
    if (!low) e = 0;
  } else if (low && e == 15) {
    e = 0;
  }
  if (e > 0 && !framed && !(low && f == b)) {
    if (f == kDefault)
      f = low ? kWhite : 0;
    else if (b == kDefault)
      b = kWhite;
  } else if (!report) {
    if ((t == 0 || t == 6) && f == kDefault && b == kDefault && r->getlong(kObjLink) == 0 &&
        r->getlong(kObjStyle) == 0) {
      f = hc.c2 == kDefault ? kWindowColour : hc.c2;
      b = hc.c1 == kDefault ? kWindowColour : hc.c1;
    } else if (framed) {
      if (f != kDefault && b == kDefault) {
        b = kWhite;
      } else if (f == kDefault && b == kDefault) {
        f = b = kFaceColour;
        if (e != 15) e = 0;
      } else if (f == kDefault) {
        f = 0;
      }
    }
  }
  r->setlong(kObjBorder, e);
  setcol(r, kObjForeground, f);
  setcol(r, kObjBackground, b);
}

// Step 5g: the 3D kind and the style code's bits. False when the record
// goes on to the section step without the type change of step 5h.
void convert3d(crbtype* r, int32_t t) {
  const int32_t style = r->getlong(kObjStyle);
  int32_t kind = r->getlong(kObj3DKind);
  const int32_t value = r->getlong(kObj3DValue);
  if (t == 1 || t == 2) {
    r->setlong(kObj3DKind, style != 0 ? 3 : 0);
    if (value == -1) r->setlong(kObj3DValue, 0);
    return;
  }
  if (t == 3) {
    if (value == -1) {
      r->setlong(kObj3DKind, style != 0 ? 3 : 0);
      r->setlong(kObj3DValue, 0);
    } else if (value != 0) {
      r->setlong(kObj3DKind, static_cast<int16_t>(style) != 0 ? 3 : 0);
    } else {
      r->setlong(kObj3DKind, 1);
      r->setlong(18, 2);
    }
    return;
  }
  if (t == 0 || t == kGrid) {
    uint32_t bits = 0;
    if (style == 2 || style == 4) bits |= 0x40;
    if (style == 3 || style == 4) bits |= 0x20;
    setcol(r, kObjFlags, col(r, kObjFlags) | (bits << 8));
  }
  if (kind < 1) {
    if (style != 0 || (oneof(t, {5, 8, 11, 12}) && style <= 1))
      kind = 1;
    else if (t == 9)
      kind = 8;
  } else {
    kind = (t == 0 && style == 0) ? 0 : kind + 1;
  }
  r->setlong(kObj3DKind, kind);
}

// Step 5k: what every record ends with. Type 11 keeps the part of its text
// after the first "/" as its calculation.
void finishrecord(crbtype* r, int32_t t, bool report, const locptype& loc) {
  r->setlong(kObjStyle, 0);
  {
    short err = 0;
    fldval empty;
    empty.setcrbptr(new crbtype(err), 1);
    r->putfval(kObjStyleRow, empty);
  }
  if (t == 11) {
    const std::string text = calctext(r, kObjData, loc);
    const size_t at = text.find('/');
    const std::string kept = at == std::string::npos ? text : text.substr(at + 1);
    fldval v;
    if (v.toksetcalc(loc, 1, kCsetNative, reinterpret_cast<const uchar*>(kept.data()), static_cast<int32_t>(kept.size())) == 0)
      r->putfval(kObjData, v);
  }
  if (report) {
    if ((col(r, kObjFlags) & 0x100000u) && r->getlong(kObjTotal) == 0) r->setlong(kObjTotal, 1);
    if (col16(r, kObjTop) == 0) r->setlong(kObjTop, 1);
  }
}

struct passstate {
  bool anysize = false;  // the window's any-size flag
  int32_t maxgroup = 0;
  bool waiting = false;  // a record needs a service this build does not have
};

// Step 5b: the styled text of a text object in its current form. The text
// is a window text (kind 14): it is read, converted and made a calculation
// of that kind again.
void convertrichtext(crbtype* r, const locptype& loc, passstate& st) {
  std::string text = calctext(r, kObjData, loc);
  if (text.empty()) return;
  if (!fieldslot().get().newrichtext(text, loc.app)) {
    st.waiting = true;
    return;
  }
  fldval v;
  if (v.toksetcalc(loc, kWindowText, kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size())) == 0)
    r->putfval(kObjData, v);
  else
    st.waiting = true;
}

// Step 5 for line n of a list (background set for the background list).
void convertrecord(appfmt& fmt, lsttype* list, int32_t n, bool background, bool report, const headcolours& hc,
                   const locptype& loc, passstate& st) {
  crbtype* r = definitionrow(list, n, objectdef(), kObjColumns);
  if (!r) return;
  if (r->getlong(kObjGroup) > st.maxgroup) st.maxgroup = r->getlong(kObjGroup);
  int32_t t = r->getlong(kObjType);
  if (t > 15) {
    t += 48;
    r->setlong(kObjType, t);
    if (t == kRichText) convertrichtext(r, loc, st);
  }
  if (report && t == 0 && !background) fmt.setdefaultfldname(static_cast<short>(n));
  for (short c : {kObjForeground, kObjBackground, kObjColour31, kObjColour32})
    setcol(r, c, oldcolour(loc.app, r->getlong(c)));
  convertborder(r, t, report, hc);
  const bool windowfield = !background && !report;
  // 5f. The rectangle the field occupied in the old version, moved up and
  // left by one when it is in no container.
  if (windowfield) {
    int32_t v3[4];
    if (windowslot().get().v3rect(r, st.anysize, loc, v3)) {
      const int32_t shift = col16(r, kObjLink) == 0 ? 1 : 0;
      r->setlong(kObjLeft, v3[0] - shift);
      r->setlong(kObjTop, v3[1] - shift);
      r->setlong(kObjWidth, v3[2] - v3[0]);
      r->setlong(kObjHeight, v3[3] - v3[1]);
    } else {
      st.waiting = true;
    }
  }
  convert3d(r, t);
  if (windowfield && t == 0) {
    const int16_t height = col16(r, kObjHeight);
    fldval text36;
    r->getfval(kObjText36, kCharacter, 0, text36);
    int32_t line = 0;
    if (!calctext(r, kObjText37, loc).empty() || (!text36.isnull() && !text36.isempty())) {
      r->setlong(kObjType, 15);
    } else if (height < 0) {  // a negative height is a number of lines
      if (height <= -2) r->setlong(kObjType, 16);
    } else if (windowslot().get().lineheight(r, loc.app, line)) {
      if (height >= 2 * line) r->setlong(kObjType, 16);
    } else {
      st.waiting = true;
    }
  }
  if (t == kSectionType) {
    const int32_t section = newsection(r->getlong(kObjSection));
    r->setlong(kObjSection, section);
    // A position section takes a default name, every other section the
    // name of its kind.
    str255 name;
    if (section == 26 && !background)
      fmt.setdefaultfldname(static_cast<short>(n));
    else if (sectionslot().get().sectionname(static_cast<short>(section), name))
      fmt.setfldname(static_cast<short>(n), name);
    else
      st.waiting = true;
  }
  finishrecord(r, t, report, loc);
}

// Step 6: the table data of every complex grid, after every record has
// its current form.
void converttables(appfmt& fmt, lsttype* fields, tqappfile* lib, passstate& st) {
  for (int32_t n = 1; fields && n <= fields->linecnt(); ++n) {
    crbtype* r = definitionrow(fields, n, objectdef(), kObjColumns);
    if (r && r->getlong(kObjType) == kGrid && !fieldslot().get().tabledata(static_cast<short>(n), &fmt, lib))
      st.waiting = true;
  }
}

lsttype* listof(appfmt& fmt, short column) {
  fldval* v = fmt.getfvalp(column, 1);
  return v == nullptr || v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
}

// Step 9: text objects after every other background object, each group in
// its order.
void textobjectslast(appfmt& fmt) {
  lsttype* list = listof(fmt, kFmtColBackground);
  if (!list || list->linecnt() < 2) return;
  std::vector<int32_t> order, texts;
  for (int32_t n = 1; n <= list->linecnt(); ++n) {
    crbtype* r = definitionrow(list, n, objectdef(), kObjColumns);
    const int32_t t = r ? r->getlong(kObjType) : 0;
    (t == 64 || t == 74 ? texts : order).push_back(n);
  }
  if (texts.empty()) return;
  order.insert(order.end(), texts.begin(), texts.end());
  bool moved = false;
  for (size_t i = 0; i < order.size(); ++i) moved = moved || order[i] != static_cast<int32_t>(i + 1);
  if (!moved) return;
  short err = 0;
  auto* sorted = new lsttype(listVariable, list->getrdef(), 0, 1, err);
  if (err || sorted->lstexp(list->linecnt(), 0)) {
    delete sorted;
    return;
  }
  for (size_t i = 0; i < order.size(); ++i) {
    for (short c = 1; c <= list->colcnt(); ++c) {
      fldval v;
      list->getcval(order[i], c, 127, 0, v);
      sorted->putcval(static_cast<int32_t>(i + 1), c, v);
    }
  }
  fmt.getfvalp(kFmtColBackground, 1)->setlist(sorted, 1, 0);
}

}  // namespace

uint32_t oldcolour(const tqappfile* lib, int32_t number) {
  const uint32_t c = convColor(lib, number, kDefault);
  return c == 0xFFFFFFFFu ? kDefault : c;
}

short convertwindowlayout(tqappfileStd* lib, instfmt& cls, crbtype* row, uchar fromVersion4) {
  short err = 0;
  appfmt fmt(row, 0, lib, &err);
  const bool report = fmt.getfmtty() == kFmtReport;
  crbtype* h = rowin(fmt.getfvalp(kFmtColHeader, 1), headdef(), kHeadColumns);
  if (!h) return 0;
  // 3c. A report's page mode.
  if (report && !fromVersion4) {
    fldval* parms = nullptr;
    h->getfvalp(kHeadReportParms, parms, 1);
    if (crbtype* p = rowin(parms, reportparmsdef(), kParmColumns)) {
      const int32_t mode = p->getlong(kParmPageMode);
      p->setlong(kParmPageMode, p->getlong(kParmPaged) == 0 ? 0 : mode >= 5 ? mode - 4 : mode >= 1 ? 1 : mode);
    }
  }
  const headcolours hc = convertheader(lib, h, report);
  const fmtref ref = cls.getfref();
  locptype loc;
  loc.app = lib;
  loc.cls = ref.cls + locptype::kClassBase;
  passstate st;
  st.anysize = h->getlong(kHeadAnySize) != 0;
  for (const bool background : {false, true}) {
    if (background && report) break;
    lsttype* list = listof(fmt, background ? kFmtColBackground : kFmtColFields);
    for (int32_t n = 1; list && n <= list->linecnt(); ++n)
      convertrecord(fmt, list, n, background, report, hc, loc, st);
  }
  converttables(fmt, listof(fmt, kFmtColFields), lib, st);
  h->setlong(kHeadMaxGroup, st.maxgroup);
  if (!report) {
    linktabtype links(kLinkMode);
    cls.applylinktab(links, 1);
    textobjectslast(fmt);
  }
  row->setaltered(1);
  return st.waiting ? kErrLayoutNotBuilt : 0;
}

layoutfieldservice* setlayoutfieldservice(layoutfieldservice* service) { return fieldslot().set(service); }
sectionnameservice* setsectionnameservice(sectionnameservice* service) { return sectionslot().set(service); }
sectionnameservice& sectionnames() { return sectionslot().get(); }
layoutwindowservice* setlayoutwindowservice(layoutwindowservice* service) { return windowslot().set(service); }
