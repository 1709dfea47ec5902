// Field style custom properties through notation: the field type of an
// object's item, an attribute item made a custom property or tested for
// it, the lists of values the property inspector offers for one, and the
// component of a style tied to an external component's field.

#include <climits>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/fldfonts.h"
#include "fields/fldpropsvc.h"
#include "fields/tqfpush.h"
#include "library/appfile.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "sdk/extcomp.h"

namespace {

constexpr short kAttComponentCtrl = kAttComponentName;
// Attributes whose values come from lists of their own.
constexpr int16_t kAttListKind = kAttPictureAlign;
// The background kinds a custom property of 433 offers: texts 31116 to
// 31121 and 31127, values 116 to 121 and 127.
constexpr int32_t kBackKindTexts = 31000, kBackKindFirst = 116, kBackKindLast = 121, kBackKindLabel = 127;
constexpr short kEdgeFloatFirst = tqfld::kFirstFloatConstant, kEdgeFloatLast = tqfld::kLastFloatConstant;
constexpr short kListKindFirst = 1088, kListKindLast = 1096;

// The item kinds of objects whose attributes may become custom
// properties: an object of a class design, a field of an open window, an
// object of an open remote form.
bool isobjectitem(const tqitemref* item) {
  const auto k = item->kind();
  return k == tqitemref::kAppfmtobjItem || k == tqitemref::kWndopenobjItem ||
         k == tqitemref::kRemoteFormopenItem;
}

// The location a library's items are read at.
locptype locof(tqappfile* lib) {
  locptype loc;
  if (tqappfile::isvalid(lib)) loc.setfref(lib, 0);
  return loc;
}

// An attribute of an object (operation: get or can-assign); false when
// the object does not answer it.
bool attribute(tqitemref* object, short anum, short operation, const locptype& loc, fldval& out) {
  return object->value(anum, operation, 0, loc, valpasstype::kAnyType, 0, nullptr, 0, out, 0);
}

}  // namespace

// Sets up the two-column form the value lists here share: the text shown in column 1, the integer
// it stands for in column 2. addcol is expected to answer the number of the new column, so
// comparing with 1 and 2 checks both the success and the places gAddValue relies on.
bool gNewValueList(qlist& list) {
  if (list.clear(listVariable) != 0) return false;
  finfotype text;
  text.type = kCharacter;
  text.length = finfotype::kMaxVarLength;
  finfotype value;
  value.type = kInteger;
  return list.addcol(1, text, nullptr) == 1 && list.addcol(2, value, nullptr) == 2;
}

bool gAddValue(qlist& list, const strxxx& text, int32_t value) {
  const int32_t line = list.insline(list.getlist()->linecnt() + 1, nullptr, 0);
  if (line <= 0) return false;
  fldval t, v;
  t.setchar(text, 0);
  v.setlong(value);
  list.getlist()->putcval(line, 1, t);
  list.getlist()->putcval(line, 2, v);
  return true;
}

bool gFontValueList(tqappfile* lib, qlist& list, bool report) {
  if (!gNewValueList(list)) return false;
  // No valid library still counts as success, with an empty list; false is kept for a list that
  // could not be set up.
  if (!tqappfile::isvalid(lib)) return true;
  for (int32_t entry = 1; entry <= fldfonts::kLibraryFonts; ++entry) {
    const std::string name = fldfonts::fontname(lib, entry, report);
    // The value is the font's entry number, not its line. With names at entries 1 and 3 only, the
    // list has two lines with the values 1 and 3. An entry without a name is skipped, while a
    // failed add ends the loop and keeps the lines made so far.
    if (!name.empty() && !gAddValue(list, str255(name.c_str(), kCsetNative), entry)) break;
  }
  return true;
}

namespace {

// A background kind's text: before its first ':', after its first '~'.
str255 kindtext(int32_t resource) {
  str255 s;
  rstr(resource, s);
  std::string t(s.view());
  const size_t colon = t.find(':');
  if (colon != std::string::npos) t.resize(colon);
  const size_t tilde = t.find('~');
  if (tilde != std::string::npos) t = t.substr(tilde + 1);
  return str255(t.c_str(), s.cset());
}

}  // namespace

// The sign of attribute tells the two sorts apart: negative is a property of the style's
// component, positive a property of the built-in table, and 0 is refused. report can become 1 only
// for a component property. On false, kind and report are 0.
bool STYfieldstyles::propertykind(int32_t line, int16_t attribute, int16_t& kind, uchar& report) {
  kind = 0;
  report = 0;
  if (attribute < 0) {
    // A property of the style's component: its row in the component's
    // table.
    EXTCompItem* item = nullptr;
    EXTCompElement* element = nullptr;
    if (!getExtFldInfo(line, item, element)) return false;
    kind = EXTgetPropertyTable(item, attribute).editor;
    report = (element->kind() & kExtKindReport) ? 1 : 0;
    return true;
  }
  Properties row;
  if (attribute == 0 || !fieldproperties().propertyrow(attribute, row)) return false;
  kind = row.opcode;
  return true;
}

// Looks up the kind and the report flag for callers that have just the number, then hands over to
// the overload that takes them. An unknown property returns 0 before anything is added.
uchar STYfieldstyles::addCustomProp(int32_t line, int16_t attribute, fldval* value) {
  int16_t kind = 0;
  uchar report = 0;
  if (!propertykind(line, attribute, kind, report)) return 0;
  return addCustomProp(line, attribute, kind, value, report);
}

// The outputs are reset before any test, so a return of 0 leaves no type and empty names. library
// and control may be null, and they are filled just for a component field, the one type that needs
// them to be told apart.
uchar STYfieldstyles::getItemFldType(tqitemref* object, int32_t& type, strxxx* library, strxxx* control) {
  type = kNoFieldType;
  if (library) library->clear();
  if (control) control->clear();
  if (!tqitemref::isvaliditem(object, tqitemref::liveident(object))) return 0;
  locptype loc;
  object->getLocp(loc, 1);
  fldval v;
  if (!attribute(object, kAttFieldType, kOpGet, loc, v) || v.isnull()) return 0;
  type = v.getlong();
  if (type == kComponentField) {
    fldval name;
    if (library && attribute(object, kAttComponentLibrary, kOpGet, loc, name)) name.getchar(*library, 0);
    if (control && attribute(object, kAttComponentCtrl, kOpGet, loc, name)) name.getchar(*control, 0);
  }
  return 1;
}

uchar STYfieldstyles::isStyleOfFldType(int32_t line, tqitemref* object) {
  int32_t type = kNoFieldType;
  str255 library, control;
  if (!getItemFldType(object, type, &library, &control)) return 0;
  return isStyleOfFldType(line, type, library, control);
}

// The tests run in order: the item is live, its parent is an object of an accepted kind, the
// attribute can be assigned, and the object's type fits the style. For a built-in attribute the
// overload by number then has the last word.
uchar STYfieldstyles::canAddCustomProp(int32_t line, tqitemref* attributeItem) {
  if (!tqitemref::isvaliditem(attributeItem, tqitemref::liveident(attributeItem))) return 0;
  tqitemref* object = attributeItem->validparent();
  if (object == nullptr || !isobjectitem(object)) return 0;
  const bool component = attributeItem->kind() == tqitemref::kCustomattItem;
  const short anum = attributeItem->anum();
  const locptype loc = locof(mLib);
  fldval can;
  if (component) {
    // An attribute a component defines: asked of its own item.
    if (!attributeItem->value(anum, kOpCanAssign, 0, loc, valpasstype::kAnyType, 0, nullptr, 0, can, 0) ||
        can.getlong() == 0)
      return 0;
  } else if (!attribute(object, anum, kOpCanAssign, loc, can) || can.getlong() == 0) {
    return 0;
  }
  // A style bound to a field type takes only objects of that type (and
  // for a component field, of its control).
  int32_t type = kNoFieldType, own = kNoFieldType;
  str255 library, control;
  const bool typed = getItemFldType(object, type, &library, &control);
  // A style not yet bound to a type takes any object, even one without a field type. A bound style
  // refuses an object whose type cannot be read as well as one of another type.
  if (getStyleFldType(line, own, nullptr, nullptr) && (!typed || !isStyleOfFldType(line, type, library, control)))
    return 0;
  // A component's attribute is none of the style's own.
  if (component) return 1;
  // own is passed just for an object without a type. A bound style has turned such an object away
  // above, so the style is unbound when that happens.
  return canAddCustomProp(line, anum, typed ? type : own);
}

uchar STYfieldstyles::addCustomProp(int32_t line, tqitemref* attributeItem) {
  if (!tqitemref::isvaliditem(attributeItem, tqitemref::liveident(attributeItem))) return 0;
  tqitemref* object = attributeItem->validparent();
  if (object == nullptr) return 0;
  int32_t type = kNoFieldType;
  str255 library, control;
  // The style is bound to the object's type before the property is looked up. getExtInfo finds the
  // component through that binding, so on an unbound style the number below would come back as 0
  // if this were done later.
  if (getItemFldType(object, type, &library, &control)) setStyleFldType(line, type, library, control);
  const locptype loc = locof(mLib);
  fldval value;
  if (attributeItem->kind() == tqitemref::kCustomattItem) {
    // A component's attribute: its number found by its name in the
    // component of the style.
    fldval name;
    attributeItem->name(loc, name, 0, 0);
    str255 text;
    name.getchar(text, 0);
    // The number comes back as 16 bits in a wider unsigned result. The cast restores the sign:
    // property -3 arrives as 65533 and is -3 again here.
    const auto anum = static_cast<int16_t>(getExtInfo(kExtPropertyNumber, line, &text));
    if (anum == 0 || !attributeItem->value(loc, valpasstype::kAnyType, 0, nullptr, 0, value, 0)) return 0;
    return addCustomProp(line, anum, &value);
  }
  const short anum = attributeItem->anum();
  // The property starts with the value the object has now; an object that does not answer the
  // attribute adds nothing.
  if (!attribute(object, anum, kOpGet, loc, value)) return 0;
  return addCustomProp(line, anum, &value);
}

bool gBackKindList(fldval& out) {
  qlist made;
  if (!gNewValueList(made)) return false;
  // The text number is the value plus 31000, so value 116 takes text 31116. Value 127 lies outside
  // the run and is added by itself below.
  for (int32_t v = kBackKindFirst; v <= kBackKindLast; v++) gAddValue(made, kindtext(kBackKindTexts + v), v);
  gAddValue(made, kindtext(kBackKindTexts + kBackKindLabel), kBackKindLabel);
  out.setlist(made.getlist(), 1, 0);
  return true;
}

// The four attributes of the switch have lists that do not depend on the style. For the rest, a
// list is made just when the property's kind is a font, and 0 tells the caller that there is none
// to offer.
uchar STYfieldstyles::getCustomPropList(int32_t line, int16_t, int16_t attribute, fldval* list) {
  if (list == nullptr) return 0;
  switch (attribute) {
    case kAttBackKind:
      return gBackKindList(*list) ? 1 : 0;
    case kAttFloat: attnums::doPropList(*list, kEdgeFloatFirst, kEdgeFloatLast); return 1;
    case kAttButtonStyle: tqfPush::getButtonStyleConstants(*list); return 1;
    case kAttListKind: attnums::doPropList(*list, kListKindFirst, kListKindLast); return 1;
    default: break;
  }
  int16_t kind = 0;
  uchar report = 0;
  if (!propertykind(line, attribute, kind, report) || kind != kFontKind) return 0;
  qlist made;
  if (!gFontValueList(mLib, made, report != 0)) return 0;
  list->setlist(made.getlist(), 1, 0);
  return 1;
}

// Goes from the style's bound type and names to the library, from there to the control's id, and
// from the id to its element. Each step needs the one before. item is set last, so on false both
// outputs are null.
bool STYfieldstyles::getExtFldInfo(int32_t line, EXTCompItem*& item, EXTCompElement*& element) {
  item = nullptr;
  element = nullptr;
  int32_t type = kNoFieldType;
  str255 library, control;
  if (!getStyleFldType(line, type, &library, &control) || type != kComponentField || gEXTCompManager == nullptr)
    return false;
  // The names are brought to the platform's character set because the lookups below take plain
  // strings, which carry no character set of their own.
  library.convcset(kCsetPlatform);
  control.convcset(kCsetPlatform);
  EXTCompItem* found = gEXTCompManager->find(std::string(library.view()), 1, 0, 0);
  int32_t id = 0;
  if (found == nullptr) return false;
  found->makeUsable();
  if (!found->getCompId(std::string(control.view()), id)) return false;
  element = found->findElementList(id, 0, 1);
  if (element == nullptr) return false;
  item = found;
  return true;
}

int16_t STYfieldstyles::getExtPropertyNumber(int32_t line, const strxxx& name) {
  EXTCompItem* item = nullptr;
  EXTCompElement* element = nullptr;
  if (name.empty() || !getExtFldInfo(line, item, element)) return 0;
  // A first line of 0 means the component has no properties, and the loop does not run.
  for (int32_t at = element->first(kElemProperties); at && at <= element->last(kElemProperties); at++) {
    std::string text;
    item->getElementName(at, text, 1, 0);
    if (str255(text.c_str(), kCsetPlatform).compare(name, 1) == 0) return static_cast<int16_t>(-at);
  }
  return 0;
}

// What inOut points to depends on kind. For kExtIcon it is a uint32_t that receives the cell, and
// the result is the strip's pointer; for kExtPropertyNumber it is a name that is read, and the
// result is the number. A caller passing the wrong type would have its memory misread or
// overwritten.
uintptr_t STYfieldstyles::getExtInfo(eExtInfo kind, int32_t line, void* inOut) {
  EXTCompItem* item = nullptr;
  EXTCompElement* element = nullptr;
  if (inOut == nullptr || !getExtFldInfo(line, item, element)) return 0;
  switch (kind) {
    case kExtIcon: {
      // The control's line in its library's list is its place among the
      // library's elements.
      int32_t at = 0;
      // at counts along from 1, so the third element of the library asks for icon 3.
      for (EXTCompElement* e = item->firstElement(); e; e = e->next()) {
        at++;
        if (e != element) continue;
        int32_t cell = 0;
        HPIXMAPstruct* strip = item->getControlIcon(at, cell);
        *static_cast<uint32_t*>(inOut) = strip ? static_cast<uint32_t>(cell) : 0;
        return reinterpret_cast<uintptr_t>(strip);
      }
      return 0;
    }
    case kExtPropertyNumber:
      // The step through uint16_t stops the sign from spreading into the upper bits: -12 is
      // returned as 65524. Callers narrow it to int16_t to get -12 back.
      return static_cast<uintptr_t>(static_cast<uint16_t>(getExtPropertyNumber(line, *static_cast<const strxxx*>(inOut))));
    default:
      return 0;
  }
}

uchar STYfieldstyles::componentPropertyName(int32_t line, int16_t stored, strxxx& name) {
  name.clear();
  EXTCompItem* item = nullptr;
  EXTCompElement* element = nullptr;
  if (stored >= 0 || !getExtFldInfo(line, item, element)) return 0;
  const int32_t first = element->first(kElemProperties), last = element->last(kElemProperties);
  // The head column tells how the style stores its component properties. For a stored -7, a head
  // value of 1 means id 7, which is looked up among the property lines; otherwise 7 is the line
  // itself.
  const int32_t at = getstylehead(line, kColIds) == 1 ? item->getListLnFromId(-stored, first, last) : -stored;
  // A line outside the component's properties is refused, and so is 0, which would pass the range
  // test when first and last are both 0.
  if (at < first || at > last || at == 0) return 0;
  std::string text;
  item->getElementName(at, text, 1, 0);
  name.assign(str255(text.c_str(), kCsetPlatform));
  return name.empty() ? 0 : 1;
}

int16_t STYfieldstyles::componentPropertyId(int32_t line, int16_t attribute) {
  EXTCompItem* item = nullptr;
  EXTCompElement* element = nullptr;
  if (attribute >= 0 || !getExtFldInfo(line, item, element)) return 0;
  const int32_t at = -attribute;
  if (at < element->first(kElemProperties) || at > element->last(kElemProperties)) return 0;
  const int32_t id = item->getIdFromListLn(at);
  // The id must fit 16 bits with the sign used as the mark of a component property. An id of 40000
  // does not fit and gives 0, as a missing one does.
  return id > 0 && id <= INT16_MAX ? static_cast<int16_t>(-id) : 0;
}
