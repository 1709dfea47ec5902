// The names of group members and the icons of field types on the
// documentation's pages.

#include "ide/docnames.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/fieldicons.h"
#include "plugins/compmanager.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"

namespace {

// The field types of component fields and objects.
constexpr short kComponentField = 14, kComponentObject = 75;
// The constants of the background-object kinds, and the component kind.
constexpr short kBobjConstFirst = 87, kBobjConstLast = 129, kBobjComponent = 113;

// Item kinds named by a resource text of their own.
struct kindname {
  itemtype kind;
  int32_t text;
};
// (Kind 83 is the item of one attribute of a style.)
constexpr itemtype kStyleAttrKind = 83;
constexpr kindname kNamedKinds[] = {
    {itemkinds::kAppfmtstylesItem, kDGresStyleMember},
    {kStyleAttrKind, kDGresStyleAttrMember},
    {itemkinds::kTaskopenItem, kDGresTaskMember},
    {itemkinds::kDeviceItem, kDGresDeviceMember},
};
constexpr itemtype kRootLevelKind = 0;

std::string platformtext(fldval& v) {
  str255 t;
  v.getchar(t, 0);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

void settext(str255& out, const std::string& text) { out.set(text.c_str(), kCsetPlatform); }

// Whether path holds the group text; atEnd tells whether nothing follows
// its last occurrence.
bool holdsgroup(std::string_view path, std::string_view group, bool& atEnd) {
  if (group.empty()) return false;
  const size_t at = path.rfind(group);
  if (at == std::string_view::npos) return false;
  atEnd = at + group.size() == path.size();
  return true;
}

bool wholenumber(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void gGetNameForExtBobj(fldval& value, strxxx& name) {
  std::string text = platformtext(value);
  const std::string word = dgres(kDGresComponentWord);
  if (!word.empty())
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  name.set(text.c_str(), kCsetPlatform);
}

void sGetNameForBobj(locptype& location, tqitemref* item, str255& name) {
  name.clear();
  fldval kind;
  if (!item->value(kAttFieldType, 0, 0, location, 127, 0, nullptr, 0, kind, 0)) return;
  short constant = 0;
  if (!fldval::ctopreconst(kBobjConstFirst, kBobjConstLast, kind.getlong(), constant)) return;
  if (constant == kBobjComponent) {
    fldval component;
    if (item->value(kAttComponentName, 0, 0, location, 127, 0, nullptr, 0, component, 0))
      gGetNameForExtBobj(component, name);
    return;
  }
  fldval::getpreconst(constant, name);
  name.convcset(kCsetPlatform);
}

void sGetNameForGroupMember(locptype& location, tqitemref* item, const str255& path, str255& name,
                            unsigned char& numbered) {
  const DGstate& st = dgstate();
  const std::string_view p = path.view();
  bool atEnd = false;
  if (holdsgroup(p, st.dotBobjs, atEnd) && atEnd) {
    sGetNameForBobj(location, item, name);
    return;
  }
  const itemtype kind = item->kind();
  const auto named = std::find_if(std::begin(kNamedKinds), std::end(kNamedKinds),
                                  [kind](const kindname& k) { return k.kind == kind; });
  if (named != std::end(kNamedKinds)) {
    settext(name, dgres(named->text));
  } else if (holdsgroup(p, st.dotComponents, atEnd)) {
    settext(name, dgres(atEnd ? kDGresLibraryMember : kDGresComponentMember));
  } else if (holdsgroup(p, st.dotExtObjects, atEnd)) {
    settext(name, dgres(atEnd ? kDGresLibraryMember : kDGresExtObjectMember));
  } else if (kind == kRootLevelKind && p.find(dgres(kDGresRootGroupPath)) != std::string_view::npos) {
    settext(name, dgres(kDGresRootGroupMember));
  } else {
    fldval own;
    item->name(location, own, 0, 0);
    std::string text = platformtext(own);
    if (text == "1") text = "N";
    if (kind == itemkinds::kExtFuncObjItem && text.empty()) text = dgres(kDGresUnnamedObject);
    settext(name, text);
  }
  if ((kind == itemkinds::kAppfmtobjReportItem || kind == itemkinds::kRepinstobjItem) && wholenumber(name.view())) {
    numbered = 1;
    sGetNameForBobj(location, item, name);
  }
}

void sGetIconOrBitmapForObject(short fieldType, tqitemref* item, long& iconId, HPIXMAPstruct*& picture,
                               unsigned long& iconInfo) {
  if (fieldType == kComponentField || fieldType == kComponentObject) {
    if (item == nullptr || gEXTCompManager == nullptr) return;
    locptype loc;
    fldval library, component;
    item->value(kAttComponentLibrary, 0, 0, loc, 127, 0, nullptr, 0, library, 0);
    item->value(kAttComponentName, 0, 0, loc, 127, 0, nullptr, 0, component, 0);
    EXTCompItem* lib = gEXTCompManager->find(platformtext(library), 1, 0, 0);
    if (lib == nullptr) return;
    int32_t position = 0;
    picture = lib->getControlIconOf(platformtext(component), position);
    if (picture != nullptr) iconInfo = static_cast<unsigned long>(position);
    return;
  }
  // The icon the field lists show; a type without one leaves iconId alone.
  if (const int32_t id = ICNfieldIconId(fieldType); id != 0) iconId = id;
}
