// What each kind of class prints after its title and properties: the
// variables and methods of code-based classes, the lines of menus and
// toolbars, the fields of windows, reports and remote forms, the fields,
// indexes, connections and size estimate of file classes, the columns of
// schema and query classes, the lines of search classes and the library's
// table of field styles.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/dmc.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "fields/fieldstyles.h"
#include "fields/tqfbobj.h"
#include "fields/tqwfld.h"
#include "ide/classprint.h"
#include "ide/dfbreorg.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/filefmt.h"
#include "library/inherit.h"
#include "library/memberlist.h"
#include "plugins/compmanager.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "sql/srchfmt.h"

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
// The page title of a design object printed alone.
constexpr int32_t kObjectTitle = 5167;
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
// Query classes.
constexpr int32_t kQueryHeadings = 5149;
constexpr int32_t kQueryLayout = 5150;
// Search classes; a line's value of this kind is a comparison list that
// no comparison type reads, not a calculation.
constexpr int32_t kSearchHeadings = 5130;
constexpr int32_t kSearchLayout = 5131;
constexpr short kComparisonList = 7;
// Style tables: the headings of a style's and of a platform's properties.
constexpr int32_t kStyleHeadings = 5151;
constexpr int32_t kPlatformHeadings = 5152;
constexpr int32_t kPropsLayout = 5140;
// The properties of a style, one per property bit of its mask from 0x1 up
// and one per column of its platform lines (STYfieldstyles::kPropColumns):
// font, size, style, alignment, text colour, foreground, background,
// pattern, background theme, border colour, border style.
constexpr short kStylePropAtts[11] = {465, 466, 467, 468, 721, 464, 416, 417, 1019, 720, 494};
// The constants of alignments and of the built-in platforms (their value
// is the platform number minus 1); added platforms are numbered from 100.
constexpr short kFirstAlignment = 170, kLastAlignment = 179;
constexpr short kFirstPlatform = 650, kLastPlatform = 654;
constexpr int32_t kFirstAddedPlatform = 100;
// The predefined constants kFalse and kTrue.
constexpr short kConstFalse = 1;
constexpr short kConstTrue = 2;

// The design field kinds that stand for background objects of windows and
// remote forms, and of reports.
constexpr int32_t kDesignBobjKinds[] = {1064, 1076};
// A superclass's background object keeps its number there and, from bit
// 16, how many classes up it is defined.
constexpr int32_t kInheritedRecordMask = 0xFFFF, kInheritedLevelShift = 16;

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

int32_t fmtPrintClass::printFields(int32_t headingResource, int32_t styleSpec, uchar withMethods,
                                   const short* properties) {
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
    result = printProperties(properties, field, 0);
    if (result == 0 && withMethods) result = printMethods(field, inherited ? 1 : 0, &name);
    setInheritedStyles(0, styleSpec);
    setSubHeader(static_cast<str255*>(nullptr));
  }
  return result;
}

int32_t fmtPrintMenuClass::print(uchar withMethods) {
  if (const int32_t err = printHead(withMethods)) return err;
  // A line's methods are printed whether or not the class's methods are.
  return mToolbar ? printFields(kToolbarControlHeading, kHeadingSpec, 1, nullptr)
                  : printFields(kMenuLineHeading, kHeadingSpec, 1, nullptr);
}

int32_t fmtPrintWinRepClass::print(uchar withMethods) {
  if (const int32_t err = printHead(withMethods)) return err;
  return printFields(kFieldHeading, kTitleSpec, withMethods, nullptr);
}

int32_t fmtPrintWinRepClass::printSelectedObjects(uchar withMethods) {
  tqwfld* design = mFrom;
  if (design == nullptr) return 0;
  std::unique_ptr<instMVlist> fields(instMVlist::makeFieldsList(mLoc, 1, 1, 0));
  str255 classname;
  cls().getfullname(classname);
  int32_t result = 0;
  for (int32_t i = 1; fields && i <= fields->linecnt() && result == 0; ++i) {
    fmtref of;
    short field = 0;
    if (!fields->getField(i, of, field)) continue;
    // Only the fields selected in the design.
    tqfld* shown = design->findChild(field, 0, tqfld::kAnyLevel);
    if (shown == nullptr || !shown->isdesignselected()) continue;
    str255 name, title = rtext(kObjectTitle), full(classname);
    fields->getName(i, name);
    full.concat(".", kCsetNative);
    full.concat(name);
    title.insertstr(full);
    const bool inherited = fields->isInherited(i);
    setInheritedStyles(inherited ? 1 : 0, kTitleSpec);
    result = setFmtTitle(&title);
    if (result == 0) result = printProperties(nullptr, field, 0);
    if (result == 0 && withMethods) result = printMethods(field, inherited ? 1 : 0, &name);
  }
  // The background objects, whatever the fields gave.
  const int32_t objects = printSelectedBackgroundObjects(design);
  setInheritedStyles(0, kTitleSpec);
  return result != 0 ? result : objects;
}

int32_t fmtPrintWinRepClass::printSelectedBackgroundObjects(tqfld* parent) {
  for (tqfld* child = parent->firstchild(); child != nullptr; child = child->nextsibling()) {
    const bool object = std::find(std::begin(kDesignBobjKinds), std::end(kDesignBobjKinds), child->kind()) !=
                        std::end(kDesignBobjKinds);
    if (!object) {
      if (const int32_t err = printSelectedBackgroundObjects(child)) return err;
      continue;
    }
    if (!child->isdesignselected()) continue;
    // A superclass's object is that class's, by its number there.
    fmtref of = cls();
    short number = 0;
    const auto* wrapper = dynamic_cast<const tqfBobj*>(child);
    const int32_t inheritance = wrapper != nullptr && wrapper->object() != nullptr ? wrapper->object()->inheritance : 0;
    if (inheritance != 0) {
      number = static_cast<short>(inheritance & kInheritedRecordMask);
      for (int32_t level = inheritance >> kInheritedLevelShift; level > 0 && of.app != nullptr; --level)
        of = superof(of);
      if (of.app == nullptr) continue;
    } else {
      if (child->fieldnumber() <= kFirstBackground) continue;
      number = static_cast<short>(child->fieldnumber() - kFirstBackground);
    }
    str255 title = rtext(kObjectTitle), full;
    of.getfullname(full);
    full.concat(".", kCsetNative);
    full.concat(std::to_string(number).c_str(), kCsetNative);
    title.insertstr(full);
    setInheritedStyles(inheritance != 0 ? 1 : 0, kTitleSpec);
    int32_t err = setFmtTitle(&title);
    if (err == 0) err = printProperties(nullptr, number, 1, inheritance != 0 ? &of : nullptr);
    setInheritedStyles(0, kTitleSpec);
    if (err != 0) return err;
  }
  return 0;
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

int32_t fmtPrintQueryClass::print(uchar) {
  if (const int32_t err = setFmtTitle(nullptr)) return err;
  if (const int32_t err = printProperties(classProperties(), 0, 0)) return err;
  short err = 0;
  queryfmt query(cls(), &err);
  if (err != 0) return 0;
  columns(kQueryHeadings, kQueryLayout);
  const short count = query.getColumnCount();
  for (short c = 1; c <= count; ++c) {
    query.setColumnNumber(c);
    str255 schema, column, alias, desc;
    query.getSchemaName(schema);
    query.getColumnName(column);
    query.getAlias(alias);
    fldval d;
    query.getDesc(d);
    if (!d.isnull()) d.getchar(desc, 0);
    testPage(1);
    uint32_t e = number(c, 0);
    if (e == 0) e = text(schema, 1);
    if (e == 0) e = text(column, 2);
    if (e == 0) e = text(alias, 3);
    if (e == 0) e = text(desc, 4);
    if (e != 0) return static_cast<int32_t>(e);
    newLine();
  }
  return 0;
}

int32_t fmtPrintSearchClass::print(uchar) {
  if (const int32_t err = setFmtTitle(nullptr)) return err;
  if (const int32_t err = printProperties(classProperties(), 0, 0)) return err;
  short err = 0;
  srchfmt search(cls(), &err);
  if (err != 0) return 0;
  columns(kSearchHeadings, kSearchLayout);
  const locptype at(nullptr, cls());
  const short count = search.getfcnt(0);
  // An empty search still prints its one numbered row.
  for (short n = 1; n <= std::max<short>(count, 1); ++n) {
    str255 field, comparison, value;
    if (n <= count) {
      search.setnum(n);
      qinfotype line;
      search.getqinfo(line);
      const bool comparing = line.type >= kSrchLineFirstComparison && line.type <= kSrchLineLastComparison;
      if (comparing || line.type == kSrchLineField) dmcGetname(line.field, 0, field);
      line.qtptext(comparison);
      if (!line.value.empty() && line.kind != kComparisonList) {
        fldval shown;
        if (calcsvc::untokcalc(at, line.kind, line.value.data(), static_cast<int32_t>(line.value.size()), shown) == 0)
          valuetext(shown, value);
      }
    }
    testPage(1);
    uint32_t e = number(n, 0);
    if (e == 0) e = text(field, 1);
    if (e == 0) e = text(comparison, 2);
    if (e == 0) e = text(value, 3);
    if (e != 0) return static_cast<int32_t>(e);
    newLine();
  }
  return 0;
}

namespace {

// The platform lines of a style line (null when it has none).
lsttype* platformlines(lsttype* styles, int32_t line) {
  fldval* lines = nullptr;
  styles->getcvalp(line, STYfieldstyles::kColPlatforms, lines, 0);
  if (lines == nullptr || lines->gettype() != kList || lines->getkind() <= fvNull) return nullptr;
  return lines->getlist(0, 1, 0);
}

std::string cell(lsttype* list, int32_t line, short column, ffttype type) {
  fldval v;
  list->getcval(line, column, type, 0, v);
  str255 shown;
  fmtPrintClass::valuetext(v, shown);
  return std::string(shown.view());
}

std::string attname(short anum) {
  str255 name;
  attnums::getanumtext(anum, name);
  return std::string(name.view());
}

}  // namespace

int32_t fmtStylesRepClass::print(uchar) {
  if (const int32_t err = setFmtTitle(nullptr)) return err;
  STYfieldstyles* table = gSTYgetStyleTable(cls().app);
  if (table == nullptr) return 0;
  if (table->styles() == nullptr) gSTYloadStyleTable(cls().app, false);
  lsttype* styles = table->styles();
  // Every line of the style list is a style: the numbers of deleted styles
  // are not given again, so the numbers have gaps.
  for (int32_t line = 1; styles != nullptr && line <= styles->linecnt(); ++line) {
    if (const int32_t err = printStyle(styles, line, nullptr, 0)) return err;
    lsttype* platforms = platformlines(styles, line);
    for (int32_t p = 1; platforms != nullptr && p <= platforms->linecnt(); ++p)
      if (const int32_t err = printStyle(styles, line, platforms, p)) return err;
  }
  return 0;
}

int32_t fmtStylesRepClass::printStyle(lsttype* styles, int32_t line, lsttype* platforms, int32_t platformLine) {
  columns(platforms == nullptr ? kStyleHeadings : kPlatformHeadings, kPropsLayout);
  std::vector<property> props;
  if (platforms == nullptr) {
    // The style: its name, description and number, and which properties
    // it sets.
    props.push_back({attname(kAttName), cell(styles, line, STYfieldstyles::kColName, kCharacter)});
    props.push_back({attname(kAttDesc), cell(styles, line, STYfieldstyles::kColDesc, kCharacter)});
    props.push_back({attname(kAttIdent), cell(styles, line, STYfieldstyles::kColNumber, kInteger)});
    fldval maskvalue;
    styles->getcval(line, STYfieldstyles::kColMask, kInteger, 0, maskvalue);
    const auto mask = static_cast<uint32_t>(maskvalue.getlong());
    for (size_t bit = 0; bit < std::size(kStylePropAtts); ++bit) {
      str255 yorn;
      testyorn((mask >> bit) & 1U, yorn);
      props.push_back({attname(kStylePropAtts[bit]), std::string(yorn.view())});
    }
  } else {
    // A platform: its name, then its value of each property.
    fldval idvalue;
    platforms->getcval(platformLine, STYfieldstyles::kPlatId, kInteger, 0, idvalue);
    const int32_t id = idvalue.getlong();
    std::string name = cell(platforms, platformLine, STYfieldstyles::kPlatName, kCharacter);
    short constant = 0;
    if (id < kFirstAddedPlatform && fldval::ctopreconst(kFirstPlatform, kLastPlatform, id - 1, constant)) {
      str255 builtin;
      fldval::getpreconst(constant, builtin);
      name = std::string(builtin.view());
    }
    if (name.empty()) name = std::to_string(id);
    props.push_back({attname(kAttName), name});
    for (size_t k = 0; k < std::size(kStylePropAtts); ++k) {
      const short column = STYfieldstyles::kPropColumns[k];
      std::string value;
      if (column == STYfieldstyles::kPlatFont) {
        value = cell(platforms, platformLine, column, kCharacter);
      } else {
        fldval v;
        platforms->getcval(platformLine, column, kInteger, 0, v);
        value = std::to_string(v.getlong());
        if (column == STYfieldstyles::kPlatJust &&
            fldval::ctopreconst(kFirstAlignment, kLastAlignment, v.getlong(), constant)) {
          str255 shown;
          fldval::getpreconst(constant, shown);
          value = std::string(shown.view());
        }
      }
      props.push_back({attname(kStylePropAtts[k]), value});
    }
  }
  // The style's custom properties, each under its own name, with its
  // value on the platform shown (the current one for the style itself).
  if (STYfieldstyles* table = gSTYgetStyleTable(cls().app)) {
    int16_t platform = 0;
    if (platforms != nullptr) {
      fldval idvalue;
      platforms->getcval(platformLine, STYfieldstyles::kPlatId, kInteger, 0, idvalue);
      platform = static_cast<int16_t>(idvalue.getlong());
    }
    for (const auto& [attribute, kind] : table->getcustomlistlines(line)) {
      fldval value;
      if (!table->getCustomProp(line, platform, attribute, &value)) continue;
      std::string name;
      EXTCompItem* component = nullptr;
      EXTCompElement* element = nullptr;
      if (attribute >= 0) name = attname(attribute);
      else if (table->getExtFldInfo(line, component, element)) component->getElementName(-attribute, name, 1, 0);
      if (name.empty()) continue;
      str255 shown;
      if (attribute >= 0) propertytext(attribute, value, shown);
      else valuetext(value, shown);
      props.push_back({name, std::string(shown.view())});
    }
  }
  std::stable_sort(props.begin(), props.end(),
                   [](const property& x, const property& y) { return namebefore(x.name, y.name); });
  return printHalves(props.size(), [&](size_t at, int16_t column) -> uint32_t {
    const uint32_t err = text(props[at].name, column);
    return err != 0 ? err : text(props[at].value, static_cast<int16_t>(column + 1));
  });
}
