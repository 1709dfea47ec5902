// What each kind of class prints after its title and properties: the
// variables and methods of code-based classes, the lines of menus and
// toolbars, the fields of windows, reports and remote forms, the fields,
// indexes, connections and size estimate of file classes, and the columns
// of schema classes.

#include <memory>

#include "core/data/finfotype.h"
#include "core/iface/appfile.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "ide/classprint.h"
#include "ide/dfbreorg.h"
#include "library/appfmt.h"
#include "library/filefmt.h"
#include "library/memberlist.h"
#include "sql/schemafmt.h"

namespace {

// Variable groups and their titles.
constexpr int32_t kTaskVarsTitle = 5120;
constexpr int32_t kClassVarsTitle = 5121;
constexpr int32_t kInstVarsTitle = 5122;
// The sub-headers of a toolbar control, a menu line and a window field
// ("$": its name).
constexpr int32_t kToolbarControlHeading = 5170;
constexpr int32_t kMenuLineHeading = 5171;
constexpr int32_t kFieldHeading = 5173;
// File classes: fields, indexes, connections and the size estimate.
constexpr int32_t kFileFieldsHeadings = 5134;
constexpr int32_t kFileFieldsLayout = 5135;
constexpr int32_t kIndexHeadings = 5136;
constexpr int32_t kIndexLayout = 5137;
constexpr int32_t kNotIndexed = 4035;
constexpr int32_t kNotInitiallyNull = 3200;
constexpr int32_t kWholeField = 3201;
constexpr int32_t kConnectionsLabel = 3202;
constexpr int32_t kNoConnectionsLabel = 3203;
constexpr int32_t kRecordSizeRange = 3204;
constexpr int32_t kRecordSize = 3205;
constexpr int32_t kFileSize = 3206;
// Counts outside 1 to kLargestEstimate are estimated for kDefaultEstimate.
constexpr int32_t kLargestEstimate = 99999;
constexpr int32_t kDefaultEstimate = 1000;
// The width of the connections column: four inches.
constexpr int32_t kConnectionsWidth = 4 * 25400;
// Schema classes.
constexpr int32_t kSchemaHeadings = 5132;
constexpr int32_t kSchemaLayout = 5133;
// The predefined constants kFalse and kTrue.
constexpr short kConstFalse = 1;
constexpr short kConstTrue = 2;

// A field's or line's properties have no list of their own in this build
// (the property table's lists by field kind are not built): only the
// headings of the properties are printed.
constexpr short kNoProperties[] = {0};

str255 rtext(int32_t n) {
  str255 s;
  rstr(n, s);
  return s;
}

str255 numtext(int32_t n) {
  str255 s;
  s.set(std::to_string(n).c_str(), kCsetNative);
  return s;
}


}  // namespace

int32_t fmtPrintCodeBasedClass::print(uchar withMethods) {
  if (const int32_t err = setFmtTitle(nullptr)) return err;
  if (const int32_t err = printProperties(classProperties(), 0, 0)) return err;
  if (type() == kFmtTask || type() == kFmtRemoteTask)
    if (const int32_t err = printVariables(kMVTaskVars, kTaskVarsTitle)) return err;
  if (const int32_t err = printVariables(kMVClassVars, kClassVarsTitle)) return err;
  if (const int32_t err = printVariables(kMVInstVars, kInstVarsTitle)) return err;
  if (withMethods) return printMethods(0, 0, nullptr);
  return 0;
}

int32_t fmtPrintClass::printHead(uchar withMethods) {
  if (const int32_t err = setFmtTitle(nullptr)) return err;
  if (const int32_t err = printProperties(classProperties(), 0, 0)) return err;
  if (const int32_t err = printVariables(kMVClassVars, kClassVarsTitle)) return err;
  if (const int32_t err = printVariables(kMVInstVars, kInstVarsTitle)) return err;
  if (withMethods) return printMethods(0, 0, nullptr);
  return 0;
}

int32_t fmtPrintClass::printFields(int32_t headingResource, int32_t styleSpec, uchar withMethods) {
  std::unique_ptr<instMVlist> fields(instMVlist::makeFieldsList(mLoc, 1, 1, 0));
  int32_t result = 0;
  for (int32_t i = 1; fields && i <= fields->linecnt() && result == 0; ++i) {
    fmtref from;
    short field = 0;
    if (!fields->getField(i, from, field)) continue;
    str255 name, heading;
    fields->getName(i, name);
    heading = rtext(headingResource);
    heading.insertstr(name);
    const bool inherited = fields->isInherited(i);
    setInheritedStyles(inherited ? 1 : 0, styleSpec);
    setSubHeader(&heading);
    result = printProperties(kNoProperties, field, 0);
    if (result == 0 && withMethods) result = printMethods(field, inherited ? 1 : 0, &name);
    setInheritedStyles(0, styleSpec);
    setSubHeader(static_cast<str255*>(nullptr));
  }
  return result;
}

int32_t fmtPrintMenuClass::print(uchar withMethods) {
  if (const int32_t err = printHead(withMethods)) return err;
  // A line's methods are printed whether or not the class's methods are.
  return printFields(mToolbar ? kToolbarControlHeading : kMenuLineHeading, kHeadingSpec, 1);
}

int32_t fmtPrintWinRepClass::print(uchar withMethods) {
  if (const int32_t err = printHead(withMethods)) return err;
  return printFields(kFieldHeading, kTitleSpec, withMethods);
}

int32_t fmtPrintFileClass::print(uchar withMethods) {
  if (const int32_t err = setFmtTitle(nullptr)) return err;
  if (const int32_t err = printProperties(classProperties(), 0, 0)) return err;
  if (withMethods)
    if (const int32_t err = printMethods(0, 0, nullptr)) return err;
  short err = 0;
  filefmt file(cls(), &err);
  if (err != 0) return 0;

  // 2. The fields.
  columns(kFileFieldsHeadings, kFileFieldsLayout);
  const short count = file.getfcnt();
  for (short f = 1; f <= count; ++f) {
    file.setnum(f);
    str255 name;
    file.getname(name);
    if (name.empty()) continue;
    finfotype info;
    file.getfinfo(info);
    str255 type, details, classname, desc, index, nulls, mask;
    file.getclass(classname);
    typedetails(info, cls().app, classname, type, details);
    const short ind = file.getindfromxn(0);
    index = ind > 0 ? numtext(ind) : rtext(kNotIndexed);
    uchar initiallynull = 0, nullsallowed = 0;
    file.getinitnull(initiallynull, nullsallowed);
    testyorn(nullsallowed, nulls);
    if (!initiallynull) {
      nulls.concat("/", kCsetNative);
      nulls.concat(rtext(kNotInitiallyNull));
    }
    file.getdesc(desc);
    accessMaskToString(file.getfieldaccessmask(), mask);
    testPage(1);
    uint32_t e = number(f, 0);
    if (e == 0) e = text(name, 1);
    if (e == 0) e = text(type, 2);
    if (e == 0) e = text(details, 3);
    if (e == 0) e = text(index, 4);
    if (e == 0) e = text(nulls, 5);
    if (e == 0) e = text(desc, 6);
    if (e == 0) e = text(mask, 7);
    if (e != 0) return static_cast<int32_t>(e);
    newLine();
  }

  // 3. The indexes.
  const short indexes = file.geticnt();
  if (indexes > 0) columns(kIndexHeadings, kIndexLayout);
  for (short n = 1; n <= indexes; ++n) {
    file.setinum(n);
    str255 name, length, unique, cased, names;
    file.getiname(name);
    const short levels = file.getilev();
    length = rtext(kWholeField);
    uchar upperOfFirst = 0;
    for (short k = 1; k <= levels; ++k) {
      short field = 0, len = 0, start = 0;
      uchar upper = 0;
      file.getiinfo(k, field, len, start, upper);
      if (k == 1) {
        upperOfFirst = upper;
        if (levels == 1 && len > 0) length = numtext(len);
      }
      const short keep = file.getnum();
      file.setnum(field);
      str255 fieldname;
      file.getname(fieldname);
      file.setnum(keep);
      if (k > 1) names.concat(",", kCsetNative);
      names.concat(fieldname);
    }
    testyorn(file.getiunique(), unique);
    testyorn(upperOfFirst ? 0 : 1, cased);
    testPage(1);
    uint32_t e = number(n, 0);
    if (e == 0) e = text(name, 1);
    if (e == 0) e = text(length, 2);
    if (e == 0) e = text(unique, 3);
    if (e == 0) e = text(cased, 4);
    if (e == 0) e = text(names, 5);
    if (e != 0) return static_cast<int32_t>(e);
    newLine();
  }

  // 4. Two empty lines when three more fit, else a new page; then a label
  // column as wide as its text and a wrapping column of four inches.
  if (testPage(3)) {
    newLine();
    newLine();
  }
  str255 layout;
  layout.set("2:0,0", kCsetNative);
  setColumns(nullptr, &layout, 0);
  setColumnKind(0, kExtend);
  setColumnKind(1, kStretch);
  setColumnWidth(1, kConnectionsWidth);

  // 5. The connections.
  str255 connected;
  short cursor = 0;
  for (int32_t other = 0; file.nextconnection(cursor, other);) {
    str255 name;
    cls().app->getname(other, name);
    if (!connected.empty()) connected.concat(", ", kCsetNative);
    connected.concat(name);
  }
  uint32_t e = text(rtext(connected.empty() ? kNoConnectionsLabel : kConnectionsLabel), 0);
  if (e == 0 && !connected.empty()) e = text(connected, 1);
  if (e != 0) return static_cast<int32_t>(e);
  newLine();
  newLine();

  // 6. The size estimate.
  int32_t records = 0;
  file.getestcnt(records);
  if (records <= 0 || records > kLargestEstimate) records = kDefaultEstimate;
  int32_t minbytes = 0, maxbytes = 0, minrec = 0, maxrec = 0;
  file.estusage(records, minbytes, maxbytes, minrec, maxrec);
  str255 size;
  if (minrec == maxrec) {
    size = rtext(kRecordSize);
    size.insertstr(numtext(minrec));
  } else {
    size = rtext(kRecordSizeRange);
    size.insertstr(numtext(minrec));
    size.insertstr(numtext(maxrec));
  }
  testPage(2);
  if ((e = text(size, 0)) != 0) return static_cast<int32_t>(e);
  newLine();
  str255 total = rtext(kFileSize);
  total.insertstr(numtext(records));
  total.insertstr(numtext(minbytes));
  total.insertstr(numtext(maxbytes));
  if ((e = text(total, 0)) != 0) return static_cast<int32_t>(e);
  newLine();
  return 0;
}

int32_t fmtPrintSchemaClass::print(uchar) {
  if (const int32_t err = setFmtTitle(nullptr)) return err;
  if (const int32_t err = printProperties(classProperties(), 0, 0)) return err;
  short err = 0;
  schemafmt schema(cls(), &err);
  if (err != 0) return 0;
  columns(kSchemaHeadings, kSchemaLayout);
  const short count = schema.getColumnCount();
  for (short c = 1; c <= count; ++c) {
    schema.setColumnNumber(c);
    str255 name, classname, desc, type, details, key, nonull;
    schema.getName(name);
    finfotype info;
    schema.getDataType(info.type, info.subtype);
    schema.getClass(classname);
    schema.getDesc(desc);
    typedetails(info, cls().app, classname, type, details);
    if (info.type == kCharacter) details = numtext(schema.getMaxLength());
    fldval::getpreconst(schema.isPrimaryKey() ? kConstTrue : kConstFalse, key);
    fldval::getpreconst(schema.noNulls() ? kConstTrue : kConstFalse, nonull);
    testPage(1);
    uint32_t e = number(c, 0);
    if (e == 0) e = text(name, 1);
    if (e == 0) e = text(type, 2);
    if (e == 0) e = text(details, 3);
    if (e == 0) e = text(desc, 4);
    if (e == 0) e = text(key, 5);
    if (e == 0) e = text(nonull, 6);
    if (e != 0) return static_cast<int32_t>(e);
    newLine();
  }
  return 0;
}
