// Class printing: the base printer (the choice of printer by class type,
// the title, the listings of properties, variables and methods) and the
// entry points of fmtprint, one class per job or several classes
// sharing one job, and the class printing service (library/printclass.h).

#include "ide/classprint.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/data/fieldtext.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/text/number.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcseqn.h"
#include "ide/dfbreorg.h"
#include "ide/fmtprint.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "ide/proppopups.h"
#include "ide/proptable.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/memberlist.h"
#include "library/printclass.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "platform/gdi.h"
#include "print/prihdc.h"
#include "print/prijob.h"

namespace {

// Titles: "$ $" takes the kind text (kKindText + type for types 1 to 13,
// kKindTextRemote + type for 32 to 34) and the class's full name.
constexpr int32_t kTitleText = 5100;
// A colour's swatch: the list printer's gap between columns, the swatch's
// inset from the line's top and bottom and the gap before the name (print
// units), and the white it is painted on.
constexpr int32_t kColumnGap = 2000, kSwatchInset = 400, kSwatchGap = 1000;
constexpr uint32_t kWhiteColour = 0xFFFFFF;
constexpr int32_t kKindText = 5100;
constexpr int32_t kKindTextRemote = 5081;
// The system table's own kind text: kKindText + its type is the remote
// task class's.
constexpr int32_t kKindTextSystemTable = 5116;
constexpr int32_t kSharedJobTitle = 5168;
// Printing of several classes stopped at a class ("$": its full name).
constexpr int32_t kMsgPrintingStopped = 5169;
// The method-list titles: every method or the selected ones; "$" the
// class methods or a field's methods, then the class's full name.
constexpr int32_t kAllMethodsTitle = 5162;
constexpr int32_t kSelectedMethodsTitle = 5163;
constexpr int32_t kClassMethodsText = 5164;
constexpr int32_t kFieldMethodsText = 5165;
// Column headings and column definitions.
constexpr int32_t kClassPropsHeadings = 5138;
constexpr int32_t kFieldPropsHeadings = 5139;
constexpr int32_t kPropsLayout = 5140;
constexpr int32_t kVarsHeadings = 5141;
constexpr int32_t kVarsLayout = 5142;
constexpr int32_t kLinesHeadings = 5143;
constexpr int32_t kLinesLayout = 5144;
constexpr int32_t kDescLayout = 5198;
// A method's heading, and its web-service kind (5174 + kind - 1).
constexpr int32_t kMethodHeading = 5172;
constexpr int32_t kWebServiceKind = 5174;
// The variables of a method: its parameters, then its local variables.
constexpr int32_t kParametersTitle = 5124;
constexpr int32_t kLocalsTitle = 5123;
// The end of a method list: no error, or "$" errors.
constexpr int32_t kNoErrors = 3207;
constexpr int32_t kErrorCount = 3208;
// A line's structure error: this text, three blanks, the error's text.
constexpr int32_t kStructureError = 2950;
constexpr int32_t kYes = 3269;
constexpr int32_t kNo = 3268;
// A nesting level moves a method line this far right.
constexpr int32_t kIndentStep = 5000;
// Data types whose details name a class.
constexpr ffttype kSchemaRow = static_cast<ffttype>(29);
constexpr ffttype kObjectValue = static_cast<ffttype>(36);
constexpr ffttype kObjectRef = static_cast<ffttype>(37);

// The class flag of a protected class, which is never printed.
constexpr int32_t kProtected = 0x1;

// The properties every class prints, in their stored order (the
// property table's lists by class type all begin with these).
constexpr short kClassProps[] = {1, 102, 2, 140, 141, 142, 180, 145, 154, 164, 957, 990, 143, 1052, 1091, 25, 0};
// Of those, the ones the property table keeps out of listings: the class
// as a binary value and the find-and-replace method.
constexpr short kUnlistedProps[] = {154, 990};
// Rows hidden from listings: those of property mode 1 and the ones of
// the 0x40 display flag.
constexpr uint16_t kUnlistedDisplay = Properties::kHiddenMode1 | 0x40;
// The access mask of a file class; the appearance, read as its full
// value with selector 690; booleans among the kinds of value, as
// constants 1 and 2.
constexpr short kAnumAccessMask = 246, kAnumAppearance = 465, kFullValue = 690;
constexpr int16_t kKindBoolean = 4;
constexpr short kConstFalse = 1, kConstTrue = 2;

str255 numtext(int32_t n) {
  str255 s;
  s.set(std::to_string(n).c_str(), kCsetNative);
  return s;
}

bool locked(const fmtref& cls) {
  return !fmtref::isvalid(cls) || (cls.app->getflag(cls.cls) & kProtected) != 0;
}

// Shows a code the user should hear of (not 0, not a cancel) and says
// whether the class printed.
bool reported(int32_t code) {
  if (code != 0) PRIshowError(static_cast<uint32_t>(code));
  return code == 0;
}

}  // namespace

fmtPrintClass::fmtPrintClass(tqwfld* from, const fmtref& cls, uint32_t& error)
    : printClass(nullptr, error, 0, 1), mFrom(from), mClass(cls), mLoc(nullptr, cls) {
  owner = cls;
  if (fmtref::isvalid(cls)) cls.app->getty(cls.cls, mType);
}

fmtPrintClass::~fmtPrintClass() = default;

fmtPrintClass* fmtPrintClass::make(tqwfld* from, const fmtref& cls, uint32_t& error) {
  error = 0;
  if (!fmtref::isvalid(cls)) return nullptr;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  fmtPrintClass* p = nullptr;
  switch (type) {
    case kFmtFile: p = new fmtPrintFileClass(from, cls, error); break;
    case kFmtWindow: case kFmtReport: case kFmtRemoteForm: p = new fmtPrintWinRepClass(from, cls, error); break;
    case kFmtMenu: p = new fmtPrintMenuClass(from, cls, error, 0); break;
    case kFmtToolbar: p = new fmtPrintMenuClass(from, cls, error, 1); break;
    case kFmtTask: case kFmtCode: case kFmtTable: case kFmtObject: case kFmtRemoteTask:
      p = new fmtPrintCodeBasedClass(from, cls, error);
      break;
    case kFmtSchema: p = new fmtPrintSchemaClass(from, cls, error); break;
    case kFmtQuery: p = new fmtPrintQueryClass(from, cls, error); break;
    case kFmtSearch: p = new fmtPrintSearchClass(from, cls, error); break;
    case kFmtSystemTable: {
      // Of the system tables only the table of field styles prints.
      str255 name;
      cls.app->getname(cls.cls, name);
      if (name.view() != fmtStylesRepClass::kTableName) return nullptr;
      p = new fmtStylesRepClass(from, cls, error);
      break;
    }
    default: return nullptr;
  }
  return p;
}

int32_t fmtPrintClass::start(str255* title) {
  str255 name;
  if (title != nullptr)
    name.set(*title);
  else
    mClass.getfullname(name);
  return printClass::start(&name);
}

int32_t fmtPrintClass::print(uchar) { return 0; }
int32_t fmtPrintClass::printSelectedObjects(uchar) { return 0; }

int32_t fmtPrintClass::setFmtTitle(str255* title) {
  if (title != nullptr) return setTitle(0, title);
  int32_t kind = 0;
  if (mType == kFmtSystemTable)
    kind = kKindTextSystemTable;
  else if (mType >= kFmtFile && mType <= kFmtSystemTable)
    kind = kKindText + mType;
  else if (mType >= kFmtRemoteTask && mType <= kFmtFolder)
    kind = kKindTextRemote + mType;
  else
    return kErrNoTitle;
  str255 text, kindtext, name;
  rstr(kTitleText, text);
  rstr(kind, kindtext);
  mClass.getfullname(name);
  text.insertstr(kindtext);
  text.insertstr(name);
  return setTitle(0, &text);
}

const short* fmtPrintClass::classProperties() { return kClassProps; }

void fmtPrintClass::valuetext(const fldval& value, str255& out) {
  out.setlen(0);
  if (value.isnull()) return;
  fldval v = value;
  v.conv(kCharacter, 0);
  v.getchar(out, 0);
}

bool fmtPrintClass::unlisted(short anum) {
  if (std::find(std::begin(kUnlistedProps), std::end(kUnlistedProps), anum) != std::end(kUnlistedProps)) return true;
  return (gGetPropsRow(anum).display & kUnlistedDisplay) != 0;
}

void fmtPrintClass::propertytext(short anum, const fldval& value, str255& out) {
  out.setlen(0);
  if (value.isnull()) return;
  fldval copy = value;
  const int32_t number = copy.getlong();
  if (anum == kAnumAccessMask) {
    accessMaskToString(number, out);
    return;
  }
  const int16_t kind = gGetPropsRow(anum).opcode;
  std::string named;
  switch (kind) {
    case kKindBoolean: {
      // Its constant's name (the number when none matches).
      fldval v;
      v.setconstant(kConstFalse, kConstTrue, number);
      valuetext(v, out);
      return;
    }
    case kPropKindColour: named = sGetColorText(number); break;
    case kPropKindCursor: named = cursortext(number); break;
    case kPropKindSet:
      // Its constants' names (an empty set may show nothing).
      out.set(gPROPgetSetText(anum, number).c_str(), kCsetPlatform);
      return;
    case kPropKindPattern:
    case kPropKindLineStyle: {
      propDisplayEntry line;
      line.kind = kind;
      for (const auto& [text, choice] : choicesfor(line))
        if (choice == number) named = text;
      break;
    }
    default: break;
  }
  if (named.empty()) valuetext(value, out);
  else out.set(named.c_str(), kCsetPlatform);
}

void fmtPrintClass::testyorn(uchar flag, str255& text) { rstr(flag ? kYes : kNo, text); }

void fmtPrintClass::columns(int32_t headings, int32_t layout) {
  str255 h, l;
  if (headings != 0) rstr(headings, h);
  rstr(layout, l);
  setColumns(headings != 0 ? &h : nullptr, &l, 1);
}

uint32_t fmtPrintClass::text(const str255& value, int16_t column) {
  str255 copy(value);
  return printOneColumn(&copy, column, 0);
}

uint32_t fmtPrintClass::text(const std::string& value, int16_t column) {
  str255 s;
  s.set(value.c_str(), kCsetNative);
  return printOneColumn(&s, column, 0);
}

uint32_t fmtPrintClass::number(int32_t value, int16_t column) { return text(numtext(value), column); }

void fmtPrintClass::typedetails(const finfotype& info, tqappfile* lib, const str255& classname, str255& type,
                                str255& details) {
  ffttext(info, lib, type, 1, 0, 0, nullptr);
  if (info.type == kSchemaRow || info.type == kObjectValue || info.type == kObjectRef)
    details.set(classname);
  else
    ffttext(info, lib, details, 0, 1, 1, nullptr);
}

// ---------------------------------------------------------------------------
// Properties

int32_t fmtPrintClass::printProperties(const short* attributes, short fieldNumber, uchar objectProps,
                                       const fmtref* of) {
  columns(fieldNumber == 0 ? kClassPropsHeadings : kFieldPropsHeadings, kPropsLayout);
  const fmtref cls = of != nullptr ? *of : mClass;
  locptype where = mLoc;
  if (of != nullptr) where.setfref(of->app, of->cls);
  std::unique_ptr<tqitemref> item(fieldNumber == 0
                                      ? static_cast<tqitemref*>(tqiAppfmt::make(where, cls, mType, nullptr, 0))
                                      : static_cast<tqitemref*>(tqiAppfmtobj::make(where, cls, mType, fieldNumber,
                                                                                   objectProps, nullptr, 0)));
  if (!item) return 0;
  const std::vector<listedproperty> entries = listproperties(item.get(), where, attributes);
  // Which class properties the class inherits, from its class row.
  std::shared_ptr<crbtype> row;
  std::unique_ptr<appfmt> fmt;
  if (fieldNumber == 0)
    if (auto* lib = tqappfileStd::openstore(mClass.app); lib && lib->getfmt(mClass.cls, row, 0) == 0 && row)
      fmt = std::make_unique<appfmt>(mClass, row.get());
  const int32_t result = printHalves(entries.size(), [&](size_t at, int16_t column) -> uint32_t {
    const listedproperty& e = entries[at];
    const bool inherited = fmt && fmt->isInherited(e.anum);
    setInheritedStyles(inherited ? 1 : 0, kBodySpec);
    const uint32_t err = text(e.name, column);
    setInheritedStyles(0, kBodySpec);
    if (err != 0) return err;
    if (const int16_t kind = e.anum > 0 ? gGetPropsRow(e.anum).opcode : 0;
        paintedkind(kind) && !e.value.isnull() && !(kind == kPropKindIcon && e.shown == "0"))
      return printOneProperty(e.value, kind, static_cast<int16_t>(column + 1), e.shown);
    return text(e.shown, static_cast<int16_t>(column + 1));
  });
  setInheritedStyles(0, kBodySpec);
  return result;
}

std::vector<fmtPrintClass::listedproperty> fmtPrintClass::listproperties(tqitemref* item, const locptype& where,
                                                                         const short* attributes) {
  std::vector<listedproperty> entries;
  if (item == nullptr) return entries;
  // Without a list, the properties the inspector lists for the object
  // (a component's own properties by the component's names).
  EXTCompItem* component = nullptr;
  std::vector<short> own;
  if (attributes == nullptr) {
    own = getPropTableForItem(item, component);
    own.push_back(0);
    attributes = own.data();
  }
  for (const short* a = attributes; *a != 0; ++a) {
    if (*a > 0 && unlisted(*a)) continue;
    listedproperty e;
    e.anum = *a;
    e.name = sPRPgetTextForAttnum(item, *a);
    if (e.name.empty()) continue;
    // The appearance and a font by its position read as their full value.
    const short selector =
        *a == kAnumAppearance || (*a > 0 && gGetPropsRow(*a).opcode == Properties::kOpFontByPosition) ? kFullValue : 0;
    item->value(*a, selector, 0, where, static_cast<ffttype>(127), 255, nullptr, 0, e.value, 0);
    // What the inspector cannot show as text it leaves out.
    const ffttype t = e.value.gettype();
    if (attributes == own.data() &&
        (t == 0 || t == kList || t == kRow || t == kItemref || t == kBinary || t == kPicture))
      continue;
    str255 shown;
    if (*a > 0) propertytext(*a, e.value, shown);
    else valuetext(e.value, shown);
    e.shown = std::string(shown.view());
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const listedproperty& x, const listedproperty& y) { return namebefore(x.name, y.name); });
  return entries;
}

uint32_t fmtPrintClass::printOneProperty(const fldval& value, int16_t kind, int16_t column, const std::string& shown) {
  fldval copy(value);
  str255 name;
  name.set(shown.c_str(), kCsetPlatform);
  if (job() == nullptr || (job()->state & PRIjobStruct::kCharCells) || column >= columnCount())
    return text(name, column);
  // The swatch at the column's left, a line high and twice as wide.
  int32_t left = kColumnGap * (column + 1);
  for (int16_t c = 0; c < column; ++c) left += columnWidth(c);
  const int32_t top = lineTop(), height = lineHeight();
  const int32_t width = std::min(2 * height, columnWidth(column));
  PRIobjectStruct swatch;
  swatch.kind = kPriExternal;
  swatch.ref = static_cast<uint32_t>(kind);
  swatch.value = &copy;
  swatch.pos = qpripos(kPosJob, qpripage(), qprirect(left, top + kSwatchInset, left + width - 1, top + height - 1 - kSwatchInset));
  swatch.flags2 = PRIobjectStruct::k2KeepOnPage;
  if (const PRItextSpec* body = setInheritedStyles(0, kBodySpec)) swatch.spec = *body;
  if (const uint32_t err = PRIaddObject(job(), &swatch)) return err;
  return printOneColumn(&name, column, 0, width + kSwatchGap);
}

int32_t fmtPrintClass::PriProc(PRIjobStruct* j, uint32_t message, uintptr_t wparam, void* lparam) {
  if (message != kPriMsgDrawExternal || lparam == nullptr) return printClass::PriProc(j, message, wparam, lparam);
  auto* object = static_cast<PRIobjectStruct*>(lparam);
  auto* dc = reinterpret_cast<HDCstruct*>(wparam);
  const auto kind = static_cast<int16_t>(object->ref);
  if (dc == nullptr || !paintedkind(kind) || object->value == nullptr) return 0;
  // Filled in the colour on white, framed as the inspector frames it.
  qrect r = PRIconvRectToDC(dc, object->pos.rect);
  GDIsetTextColor(dc, kWhiteColour);
  GDIfillRect(dc, &r, GDIgetStockBrush(0));
  gPaintProperty(kind, dc, r, object->value->getlong());
  return 0;
}

bool fmtPrintClass::namebefore(const std::string& x, const std::string& y) {
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                      [](char p, char q) { return std::tolower(p) < std::tolower(q); });
}

int32_t fmtPrintClass::printHalves(size_t n, const std::function<uint32_t(size_t, int16_t)>& cell) {
  const size_t half = (n + 1) / 2;
  for (size_t k = 0; k < half; ++k) {
    for (size_t side = 0; side < 2; ++side) {
      const size_t at = k + side * half;
      if (at >= n) break;
      if (const uint32_t err = cell(at, static_cast<int16_t>(2 * side))) return static_cast<int32_t>(err);
    }
    newLine();
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Variables

int32_t fmtPrintClass::printVariables(int32_t kind, int32_t titleResource) {
  std::unique_ptr<instMVlist> list(instMVlist::makeVariablesList(mLoc, kind, 0, 1));
  if (!list) return 0;
  std::vector<varline> lines;
  for (int32_t i = 1; i <= list->linecnt(); ++i) {
    fmtref from;
    int32_t k = 0;
    short number = 0;
    if (!list->getLine(i, from, k, number)) continue;
    varline v;
    v.number = i;
    list->getName(i, v.name);
    if (v.name.empty()) continue;
    v.inherited = list->isInherited(i);
    if (rdeftype* def = instfmt(from).getvardef(kind)) {
      def->getfinfo(number, v.info);
      def->getdesc(number, v.desc);
      def->getclass(number, v.classname, 0);
    }
    if (!v.inherited) list->getInitVal(i, v.init);
    lines.push_back(std::move(v));
  }
  return printVariableLines(lines, titleResource);
}

int32_t fmtPrintClass::printVariableLines(const std::vector<varline>& lines, int32_t titleResource) {
  if (lines.empty()) return 0;
  str255 headings, title;
  rstr(kVarsHeadings, headings);
  rstr(titleResource, title);
  headings.insertstr(title);
  str255 layout;
  rstr(kVarsLayout, layout);
  setColumns(&headings, &layout, 1);
  for (const varline& v : lines) {
    testPage(1);
    setInheritedStyles(v.inherited ? 1 : 0, kBodySpec);
    str255 type, details;
    typedetails(v.info, mClass.app, v.classname, type, details);
    uint32_t err = number(v.number, 0);
    if (err == 0) err = text(v.name, 1);
    if (err == 0) err = text(type, 2);
    if (err == 0) err = text(details, 3);
    if (err == 0 && !v.inherited && !v.init.empty()) err = text(v.init, 4);
    if (err == 0) err = text(v.desc, 5);
    setInheritedStyles(0, kBodySpec);
    if (err != 0) return static_cast<int32_t>(err);
    newLine();
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Methods

int32_t fmtPrintClass::printMethods(short fieldNumber, uchar inherited, const str255* prefix) {
  std::unique_ptr<instMVlist> list(
      instMVlist::makeMethodsList(mLoc, fieldNumber, /*withPrivate=*/1, /*inheritedOnly=*/0, nullptr, 0, 1));
  if (!list) return 0;
  return printMethods(list.get(), 1, inherited, prefix);
}

int32_t fmtPrintClass::printMethods(instMVlist* methods, uchar all, uchar inherited, const str255* prefix) {
  if (methods == nullptr) return 0;
  int32_t errors = 0;
  for (int32_t i = 1; i <= methods->linecnt(); ++i) {
    if (!all && !methods->islinesel(i, 0)) continue;
    fmtref from;
    short group = 0, method = 0;
    if (!methods->getMethod(i, from, group, method)) continue;
    // Methods of an external component carry no lines of their own.
    if (from.app == nullptr) continue;
    const bool inh = inherited || from.app != mClass.app || from.cls != mClass.cls;
    if (instfmt(from).isseqnempty(group, method, 0)) continue;
    if (const int32_t err = printOneMethod(from, group, method, inh, prefix, errors)) return err;
  }
  if (methods->linecnt() == 0) return 0;
  str255 layout;
  layout.set("1:0", kCsetNative);
  setColumns(nullptr, &layout, 0);
  setColumnKind(0, kExtend);
  str255 summary;
  if (errors == 0) {
    rstr(kNoErrors, summary);
  } else {
    rstr(kErrorCount, summary);
    summary.insertstr(numtext(errors));
  }
  testPage(2);
  newLine();
  if (const uint32_t err = printOneColumn(&summary, 0, 1)) return static_cast<int32_t>(err);
  newLine();
  return 0;
}

int32_t fmtPrintClass::printOneMethod(const fmtref& from, short group, short method, bool inherited,
                                      const str255* prefix, int32_t& errors) {
  instfmt view(from);
  seqnrec1 rec;
  if (!view.getseqnrec1(group, method, rec)) return 0;
  // The lines are shown as a run of the method reads them: its local
  // variables by name.
  tqcSeqn run(from, group, method);
  locptype loc(nullptr, from);
  loc.seqn = &run;
  loc.seqnum = run.seqnum();
  loc.flags = 1;

  str255 name, desc;
  view.getseqnname(group, method, name);
  view.setsqnum(group, method);
  view.getseqndesc(desc);
  str255 heading, shown;
  if (prefix != nullptr && !prefix->empty()) {
    shown.set(*prefix);
    shown.concat(".", kCsetNative);
  }
  shown.concat(name);
  rstr(kMethodHeading, heading);
  heading.insertstr(shown);
  const short web = view.getWebServiceMethodType(group, method, false);
  if (web >= 1 && web <= 3) {
    str255 kind;
    rstr(kWebServiceKind + web - 1, kind);
    heading.concat(kind);
  }
  setInheritedStyles(inherited ? 1 : 0, kHeadingSpec);
  setSubHeader(&heading);

  int32_t result = 0;
  if (!desc.empty()) {
    str255 layout;
    rstr(kDescLayout, layout);
    setColumns(nullptr, &layout, 1);
    testPage(1);
    result = static_cast<int32_t>(text(desc, 0));
    newLine();
  }
  if (result == 0 && !inherited && rec.locvars != nullptr) {
    // Parameters in their parameter order, then the local variables.
    std::vector<varline> parms, locals;
    std::vector<short> order;
    for (short f = 1; f <= rec.locvars->fldcnt(); ++f) {
      varline v;
      rec.locvars->getname(f, v.name);
      if (v.name.empty()) continue;
      rec.locvars->getfinfo(f, v.info);
      rec.locvars->getdesc(f, v.desc);
      rec.locvars->getclass(f, v.classname, 0);
      short pflags = 0;
      const short parm = rec.locvars->getparmno(f, pflags);
      v.number = parm;
      if (parm != 0) {
        parms.push_back(std::move(v));
      } else {
        locals.push_back(std::move(v));
      }
    }
    std::stable_sort(parms.begin(), parms.end(), [](const varline& a, const varline& b) { return a.number < b.number; });
    for (size_t i = 0; i < parms.size(); ++i) parms[i].number = static_cast<int32_t>(i + 1);
    for (size_t i = 0; i < locals.size(); ++i) locals[i].number = static_cast<int32_t>(i + 1);
    result = printVariableLines(parms, kParametersTitle);
    if (result == 0) result = printVariableLines(locals, kLocalsTitle);
  }
  if (result == 0) {
    columns(kLinesHeadings, kLinesLayout);
    const int32_t numberWidth = columnWidth(0), lineWidth = columnWidth(1);
    rec.buildsqoff();
    short depth = 0;
    short stack[sqctype::kNestStack] = {};
    uchar noncomment = 0, seen = 0;
    str255 errortext;
    rstr(kStructureError, errortext);
    const short count = rec.getccnt();
    for (short i = 1; i <= count && result == 0; ++i) {
      sqctype line;
      rec.getsqc(i, line);
      str255 linetext;
      line.getsqstr(from, loc, linetext);
      const int32_t indent = kIndentStep * rec.indent(i);
      setColumnWidth(0, numberWidth + indent);
      setColumnWidth(1, std::max(0, lineWidth - indent));
      testPage(1);
      result = static_cast<int32_t>(number(i, 0));
      if (result == 0) result = static_cast<int32_t>(text(linetext, 1));
      newLine();
      setColumnWidth(0, numberWidth);
      setColumnWidth(1, lineWidth);
      const int16_t code = line.checkerr(i == 1, 0, noncomment, depth, stack, seen);
      if (result == 0 && code > 0) {
        ++errors;
        str255 message, why;
        message.set(errortext);
        message.concat("   ", kCsetNative);
        rstr(code, why);
        message.concat(why);
        testPage(1);
        result = static_cast<int32_t>(text(message, 1));
        newLine();
      }
    }
    if (result == 0) {
      sqctype end;
      const int16_t code = count > 0 ? end.checkerr(0, 1, noncomment, depth, stack, seen) : 0;
      if (code > 0) {
        ++errors;
        str255 message, why;
        message.set(errortext);
        message.concat("   ", kCsetNative);
        rstr(code, why);
        message.concat(why);
        testPage(1);
        result = static_cast<int32_t>(text(message, 1));
        newLine();
      }
    }
  }
  setInheritedStyles(0, kHeadingSpec);
  setSubHeader(static_cast<str255*>(nullptr));
  return result;
}

int32_t fmtPrintClass::printSelectedMethods(short fieldNumber, instMVlist* methods, uchar all) {
  str255 title, which, name;
  rstr(all ? kAllMethodsTitle : kSelectedMethodsTitle, title);
  rstr(fieldNumber == 0 ? kClassMethodsText : kFieldMethodsText, which);
  mClass.getfullname(name);
  str255 prefix;
  if (fieldNumber != 0) {
    std::unique_ptr<instMVlist> fields(instMVlist::makeFieldsList(mLoc, 1, 1, 0));
    for (int32_t i = 1; fields && i <= fields->linecnt(); ++i) {
      fmtref at;
      short field = 0;
      if (fields->getField(i, at, field) && field == fieldNumber) fields->getName(i, prefix);
    }
    if (prefix.empty()) prefix = numtext(fieldNumber);
    name.concat(".", kCsetNative);
    name.concat(prefix);
  }
  title.insertstr(which);
  title.insertstr(name);
  if (const int32_t err = setFmtTitle(&title)) return err;
  return printMethods(methods, all, 0, fieldNumber != 0 ? &prefix : nullptr);
}

// ---------------------------------------------------------------------------
// The entry points

namespace {

enum class job { whole, objects, methods };

bool printinjob(const fmtref& cls, tqwfld* from, job what, uchar withMethods, short field, instMVlist* methods,
                uchar all) {
  if (locked(cls)) return false;
  uint32_t error = 0;
  fmtPrintClass* p = fmtPrintClass::make(from, cls, error);
  if (p == nullptr) return false;  // no printer for the kind: nothing printed is no success
  if (error != 0) {
    p->end(0);
    return reported(static_cast<int32_t>(error));
  }
  if (const int32_t err = p->start(nullptr)) return reported(err);
  int32_t code = 0;
  switch (what) {
    case job::whole: code = p->print(withMethods); break;
    case job::objects: code = p->printSelectedObjects(withMethods); break;
    case job::methods: code = p->printSelectedMethods(field, methods, all); break;
  }
  const int32_t ended = p->end(1);
  return reported(code != 0 ? code : ended);
}

}  // namespace

bool fmtprint::print(const fmtref& cls, tqwfld* from, uchar withMethods) {
  return printinjob(cls, from, job::whole, withMethods, 0, nullptr, 0);
}

bool fmtprint::printSelectedObjects(const fmtref& cls, tqwfld* from, uchar withMethods) {
  return printinjob(cls, from, job::objects, withMethods, 0, nullptr, 0);
}

bool fmtprint::printSelectedMethods(const fmtref& cls, tqwfld* from, short fieldNumber, instMVlist* methods,
                                    uchar all) {
  return printinjob(cls, from, job::methods, 0, fieldNumber, methods, all);
}

namespace {

// Ends the job several classes share, with what it holds so far, and
// forgets it: the code of the end.
int32_t endshared(PRIparmStruct*& parms) {
  int32_t code = 0;
  if (parms != nullptr) {
    if (auto* last = dynamic_cast<fmtPrintClass*>(parms->owner); last != nullptr && tqprint::isvalid(last))
      code = last->end(1);
    delete parms;
    parms = nullptr;
  }
  return code;
}

}  // namespace

bool fmtprint::multiPrint(const fmtref& cls, tqwfld* from, uchar withMethods, PRIparmStruct*& parms,
                          uchar last) {
  uint32_t error = 0;
  fmtPrintClass* p = locked(cls) ? nullptr : fmtPrintClass::make(from, cls, error);
  if (p == nullptr || error != 0) {
    // The classes printed so far still go out; the caller stops here.
    if (p != nullptr) p->end(0);
    const int32_t ended = endshared(parms);
    if (error != 0) return reported(static_cast<int32_t>(error));
    reported(ended);
    return false;
  }
  int32_t code = 0;
  if (parms == nullptr) {
    str255 title;
    rstr(kSharedJobTitle, title);
    if (const int32_t err = p->start(&title)) return reported(err);
    parms = new PRIparmStruct();
    parms->job = p->job();
    parms->owner = p;
  } else {
    auto* previous = dynamic_cast<fmtPrintClass*>(parms->owner);
    const uint32_t jobError = PRIgetError(parms->job);
    if (previous != nullptr && tqprint::isvalid(previous)) {
      p->takeOverPage(*previous);
      delete previous;
    }
    parms->owner = p;
    parms->job = p->job();
    if (jobError != 0) {
      code = kPriErrCancel;
      last = 1;
    }
  }
  if (code == 0) code = p->print(withMethods);
  if (code != 0 && !last) {
    // A failed class ends the shared job at once: what printed goes out
    // and no job is left open behind the caller that stops here.
    const int32_t ended = endshared(parms);
    reported(code != 0 ? code : ended);
    return false;
  }
  if (last) {
    const int32_t ended = endshared(parms);
    if (code == 0) code = ended;
  }
  return reported(code);
}

bool fmtprint::printSeveral(const fmtref* classes, int32_t count, tqwfld* from, uchar withMethods) {
  if (classes == nullptr || count <= 0) return true;
  auto stopped = [](const fmtref& at) {
    str255 text, name;
    rstr(kMsgPrintingStopped, text);
    at.getfullname(name);
    text.insertstr(name);
    okText(0, text);
    return false;
  };
  if (count == 1) return print(classes[0], from, withMethods) || stopped(classes[0]);
  PRIparmStruct* parms = nullptr;
  for (int32_t i = 0; i < count; ++i)
    if (!multiPrint(classes[i], from, withMethods, parms, i == count - 1 ? 1 : 0)) return stopped(classes[i]);
  return true;
}

namespace {

// Class printing as the class methods and the modes item ask it
// (library/printclass.h): with methods, asked from no window.
class ideclassprint final : public classprintservice {
 public:
  bool print(const fmtref& cls) override { return fmtprint::print(cls, nullptr, 1); }
  bool printseveral(const fmtref* classes, int32_t count) override {
    return fmtprint::printSeveral(classes, count, nullptr, 1);
  }
};

const bool kInstalled = (setclassprintservice(new ideclassprint), true);

}  // namespace
