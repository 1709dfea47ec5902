// The notation walk of the documentation: item pages with their tables of
// properties and methods, group members, the constants family and the
// standard pages.

#include "ide/docnotation.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/classtypes.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "ide/docchart.h"
#include "ide/docfunctions.h"
#include "ide/docinfo.h"
#include "ide/docitems.h"
#include "ide/docmembers.h"
#include "ide/docrootpages.h"
#include "ide/docnames.h"
#include "ide/docpicture.h"
#include "ide/docsessions.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"
#include "fields/tqfld.h"
#include "ide/fnmgroups.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/tqiappfmtobj.h"
#include "plugins/extobj.h"
#include "menus/tqimenuinst.h"
#include "menus/tqitoolgroupinst.h"
#include "server/rform.h"
#include "server/tqiremoteformopen.h"
#include "windows/tqiwndopenobj.h"

namespace {

// A file class's data head's properties, in place of its own table, and
// those of them that are not walked.
constexpr short kFiledataheadAttsProps[] = {580, 585, 586};
constexpr short kFiledataheadNotWalked[] = {585, 586};
constexpr short kAnumLocalVars = 491;
// The root page's properties, in place of the root's own table.
constexpr short kDocGenRootProps[] = {63, 77, 89, 88, 64, 61, 1111, 62, 84, 86, 79, 66, 327,
                                      863, 245, 953, 958, 34, 65, 76, 83, 80, 127, 35, 36};
// (The second hash-variable family of other builds has no attribute here.)
constexpr short kConstantsAnum = 71, kHashVars = 72, kSessions = 1010;
// The events of an object, and the request that lists them.
constexpr short kOpEventList = 50;
constexpr short kNoChildren[] = {76, 80, 83};
constexpr short kCommonItems[] = {146, 147, 153, 156, 157};
constexpr short kNotWalked[] = {65, 76, 80, 83, 127};
constexpr short kFirstMemberOnly[] = {123, 485, 532, 587, 686, 687, 689, 735, 736, 737, 738};
// The groups of instances one link stands for.
constexpr short kInstancesGroups[] = {211, 159};
constexpr short kWindowInstanceGroups[] = {111, 118};
constexpr fmtty kClassKindNoLink = 11;
// Below this many folders the walk documents no more items.
constexpr long kMostDepth = 8;
constexpr itemtype kRootKind = 1;

enum : int32_t {
  kResClassWord = 21011,     // "class", in a page title's class suffix
  kResInstanceWord = 21014,  // "instance"
  kResPreferences = 16786,   // a library's preferences page title's suffix
  kResClassElsewhere = 16722,
  kResPageProgress = 16707,
  kResConstantsHeading = 16715,
  kResStandardIntro = 16888,
};
// The number of a predefined constant within its code.
constexpr short kConstantMask = 0x3FFF;

template <class T, size_t N>
bool among(const T (&table)[N], T v) {
  return std::find(std::begin(table), std::end(table), v) != std::end(table);
}

// The event codes documented once on the standard events page.
constexpr short kStandardEvents[] = {3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 19,
                                     20, 21, 22, 26, 27, 37, 38, 39, 40, 41, 50, 51, 58, 83, 85};
// The constants that name the events: this base and the event's code.
constexpr short kEventConstantBase = 900;
// A design object's pages (the property mode of class objects) list no
// events; nor do the objects of the class kinds without field events, nor
// those numbered from the background objects on.
constexpr int kModeDesign = 1;
constexpr short kNoEventClassKinds[] = {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 34};
constexpr int32_t kMostEventNumber = 0x3FFF;
// The field kinds of background objects in open windows, and the item
// kinds of menu class lines and toolbar class objects.
constexpr int32_t kBackgroundFieldKinds[] = {1064, 1065};
constexpr itemtype kMenuClassLineKind = 61, kToolbarObjectKind = 72;
// The items whose titles name their class.
constexpr short kClassSuffixKinds[] = {16, 17, 18, 25, 59, 61, 62, 72, 74, 77, 83};
constexpr short kAnumObjs = 151, kAnumBobjs = 152, kAnumExtObjects = 125, kAnumControls = 234, kAnumInstances = 159;
constexpr itemtype kPrefsKind = 10, kLibraryKind = 9, kClassKind = 11;
// The group attributes whose members are not walked.
constexpr short kNoMemberWalk[] = {857, 858, 859};
// Walked after an item's own attributes, and alone on a standard page.
constexpr short kAnumAfterTable = 106;
// A report instance's section and object being printed, not walked.
constexpr short kReportPrintingAnums[] = {782, 783};
// A tool's type (a constant of the tool's type plus one), and a
// separator's methods, not walked.
constexpr short kAnumToolType = 441, kAnumMethods = 153;
constexpr int32_t kSeparatorTypeValue = 1;

// A print device's link is named by the device.
std::string devicename(tqitemref* device) {
  fldval name;
  if (!device->value(attnums::kName, 0, 0, locptype(), 127, 0, nullptr, 0, name, 0)) return {};
  str255 text;
  name.getchar(text, 0);
  text.convcset(kCsetPlatform);
  return std::string(text.view());
}

// The class kind's name.
std::string classkindname(fmtty type) {
  str255 name;
  appfmt::gettyname(type, 1, 0, name);
  name.convcset(kCsetPlatform);
  return std::string(name.view());
}

std::string nameof(tqitemref* item) {
  std::string text;
  if (item) sReadAnum(item, attnums::kName, locptype(), text);
  return text;
}

// The class kind of the class an item belongs to (0: none).
fmtty classtypeof(tqitemref* item) {
  fmtref cls;
  superinst* level = nullptr;
  fmtty type = 0;
  if (dgitemclass(item, cls, level) && cls.app != nullptr) cls.app->getty(cls.cls, type);
  return type;
}

// " (window class)", " (window instance orders)": the class kind of the
// item's class, whether the item belongs to an instance, and the parent's
// name when asked.
std::string classsuffix(tqitemref* item, tqitemref* named) {
  fmtref cls;
  superinst* level = nullptr;
  fmtty type = 0;
  if (dgitemclass(item, cls, level) && cls.app != nullptr) cls.app->getty(cls.cls, type);
  if (type == 0) return {};
  const bool instance = level != nullptr || dgstate().remoteFormObject;
  std::string out = " (" + classkindname(type) + " " + dglower(dgres(instance ? kResInstanceWord : kResClassWord));
  if (named) out += " " + dglower(nameof(named));
  return out + ")";
}

// What a page's title adds to the item's name.
std::string titlesuffix(short anum, tqitemref* item, tqitemref* parent) {
  if (anum == kAnumObjs || anum == kAnumBobjs) {
    const bool nameparent =
        parent && parent->kind() != kClassKind && !dgisinstancekind(parent->kind());
    return classsuffix(item, nameparent ? parent : nullptr);
  }
  if (among(kClassSuffixKinds, static_cast<short>(item->kind()))) return classsuffix(item, nullptr);
  if (item->kind() == kPrefsKind) return dgres(kResPreferences);
  if ((anum == kAnumExtObjects || anum == kAnumControls) && parent && parent->kind() != kLibraryKind)
    return " (" + nameof(parent) + ")";
  if (anum == kAnumInstances && parent && parent->kind() == kClassKind)
    return " (" + classkindname(classtypeof(parent)) + ")";
  return {};
}

// Whether the walk stops at the page: the members of the external object
// libraries that stand for platform objects, the members of a component's
// property levels, and a class reached through the list of all classes
// (documented where its class kind lists it).
bool nochildren(tqitemref* item, const std::string& path, short groupAnum) {
  if (among(kNoMemberWalk, groupAnum)) return true;
  if (groupAnum == kAnumExtObjects && item->kind() == itemkinds::kExtFuncsItem) {
    const std::string name = nameof(item);
    if (name == dgtext::kAutomationLibrary || name == dgtext::kBeanhallLibrary) return true;
  }
  return item->kind() == kClassKind && !dgstate().dotClassesDot.empty() &&
         path.find(dgstate().dotClassesDot) != std::string::npos;
}

// The common page of an attribute, below the notation folder.
std::string commonpage(short a) {
  const std::string name = sGetAnumText(a);
  std::string file = dgstate().commonItemPrefix + name.substr(name.empty() ? 0 : 1);
  gEscapeFileName(file);
  return dglower(dgres(kDGresStandardFolder)) + "/" + dglower(file) + std::string(dgtext::kHtm);
}

// The address of that page from a page at depth.
std::string commonpagelink(short a, long depth) {
  std::string link;
  for (long i = 0; i < depth; i++) link += dgtext::kUpOneLevel;
  return sMakeChildrenJumpTargetLink(link + commonpage(a));
}

// A class reached through a library's list of all classes: its page
// points to the class's own page, under the group of its class kind.
bool classelsewhere(DGfile& f, tqitemref* item, const std::string& path, const std::string& file,
                    const DGinfoList* info, long depth) {
  const DGstate& st = dgstate();
  if (item->kind() != kClassKind || st.dotClassesDot.empty()) return false;
  const size_t at = path.find(st.dotClassesDot);
  if (at == std::string::npos) return false;
  const short group = sClassGroupAttribute(classtypeof(item));
  if (group == 0) return false;
  const std::string attribute = sGetAnumText(group);
  std::string text = path;
  text.replace(at, st.dotClassesDot.size(), dgtext::kSepch + attribute + dgtext::kSepch);
  sStartPara(f);
  sEscapeAndWriteToHtml(f, dgres(kResClassElsewhere), -1, false);
  f.write(" ");
  sOutputLink(f, std::string(dgtext::kUpOneLevel) + attribute.substr(attribute.empty() ? 0 : 1) + "/" + dgfilename(file),
              text);
  sEndPara(f);
  sWriteObjectIntroduction(f, nullptr, 0, 0, path, depth, info, false);
  return true;
}

std::vector<short> tableof(tqitemref* item) {
  std::vector<short> out;
  // A stand-in item documents the members it carries.
  if (auto* standin = dynamic_cast<tqiDocgen*>(item)) {
    for (const short* m = standin->members(); m && *m != 0; ++m) out.push_back(*m);
    return out;
  }
  short* t = item ? item->attnumtable() : nullptr;
  if (!t) return out;
  attnums::ensureCounted(t);
  for (short i = 1; i <= t[0]; i++) out.push_back(t[i]);
  return out;
}

// The item's attribute as text.
std::string attributetext(tqitemref* item, short a, const locptype& loc) {
  std::string text;
  sReadAnum(item, a, loc, text);
  return text;
}

// A member's name as the group at parentPath shows it, or for a member
// without one its ident.
std::string membername(tqitemref* item, const locptype& loc, const std::string& parentPath) {
  locptype at = loc;
  str255 path(parentPath.c_str(), kCsetPlatform), shown;
  unsigned char numbered = 0;
  sGetNameForGroupMember(at, item, path, shown, numbered);
  const std::string name(shown.view());
  return name.empty() ? attributetext(item, attnums::kIdent, loc) : name;
}

// Whether the item's attribute a is a group: it answers that its first
// member can be asked for.
bool isgroup(tqitemref* item, short a, const locptype& loc) {
  fldval r;
  if (!item->value(a, attnums::kFirst, attnums::kCanDo, loc, 127, 0, nullptr, 0, r, 0)) return false;
  return (r.gettype() == kBoolean || r.gettype() == kInteger || r.gettype() == kNumber) && r.getlong() != 0;
}

// The first member of group a of the item (owned by the caller), or null.
tqitemref* firstmember(tqitemref* item, short a, const locptype& loc) {
  fldval r;
  if (!item->value(a, attnums::kFirst, 0, loc, 127, 0, nullptr, 0, r, 0)) return nullptr;
  if (r.gettype() != kItemref || r.isnull()) return nullptr;
  // A copy the caller owns, made from the value's stored form when the
  // group gives its member so.
  return r.getitemref(1, 0);
}

// Whether an item stands for an object worth a page of its own: it
// answers attributes beyond the common ones.
bool isobjectitem(tqitemref* item) {
  short* t = item->attnumtable();
  if (!t || t == attnums::attnum0) return false;
  attnums::ensureCounted(t);
  return t[0] > attnums::kCommonCount;
}

// Whether the members of group a of the item are instances that one link
// stands for: a class's instances (not of a class of kind 11), or a
// window instance's.
bool isinstancesgroup(tqitemref* item, short a) {
  if (item->kind() == itemkinds::kWndopenItem) return among(kWindowInstanceGroups, a);
  if (!among(kInstancesGroups, a)) return false;
  if (item->kind() != itemkinds::kAppfmtItem) return true;
  return classtypeof(item) != kClassKindNoLink;
}

std::string relativefile(const std::string& path, long commonPage) {
  std::string rel = path;
  if (const size_t dde = rel.find(dgtext::kDDEPublisher); dde != std::string::npos) rel[dde + 3] = '_';
  rel.erase(std::remove(rel.begin(), rel.end(), '$'), rel.end());
  std::replace(rel.begin(), rel.end(), dgtext::kSepch, '/');
  if (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
  if (rel.empty()) return rel;
  rel += dgtext::kHtm;
  if (commonPage != 0) rel = dgres(static_cast<int32_t>(commonPage < 0 ? -commonPage : commonPage)) + "/" + rel;
  return rel;
}

// Makes the folders of a relative file below the notation folder; the
// file's path, or empty after a failure.
std::string makefolders(const std::string& notationFolder, const std::string& rel) {
  std::string folder = notationFolder;
  size_t start = 0;
  for (size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', start)) {
    std::string part = rel.substr(start, slash - start);
    gEscapeFileName(part);
    folder += "/" + dglower(part);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 && !sCreateDirectory(folder, kDGresFolderMade)) return {};
    start = slash + 1;
  }
  std::string last = rel.substr(start);
  gEscapeFileName(last);
  return folder + "/" + dglower(last);
}

}  // namespace

// The events a page lists (name, code, description and parameters): none
// on a design object's page; else the field framework's events of the
// class kind and the object, line or tool number the item stands for, or
// a stand-in item's own codes. Only windows, menus, toolbars, remote tasks
// and remote forms have such events, and only objects numbered below the
// background objects.
void sPageEvents(tqitemref* item, int mode, const locptype& loc, qlist& events) {
  tqfld::defineEventList(events, 1);
  if (mode == kModeDesign || item == nullptr) return;
  if (auto* standin = dynamic_cast<tqiDocgen*>(item)) {
    for (const fccode* c = standin->codes(); c != nullptr && *c != 0; ++c) {
      str255 name, desc;
      fldval::getpreconst(static_cast<short>(kEventConstantBase + *c), name);
      if (name.empty()) continue;
      fldval::getpreconstdesc(static_cast<short>(kEventConstantBase + *c), desc);
      tqfld::addEventLine(events, name, *c, 0, &desc);
    }
    return;
  }
  fmtref cls;
  superinst* level = nullptr;
  int32_t number = 0;
  switch (item->kind()) {
    case kClassKind:
    case itemkinds::kWndopenItem:
    case itemkinds::kRemoteTaskopenItem:
    case itemkinds::kRemoteFormopenItem:
      if (!dgitemclass(item, cls, level)) return;
      break;
    case itemkinds::kAppfmtobjItem:
    case itemkinds::kAppfmtobjReportItem:
    case kMenuClassLineKind:
    case kToolbarObjectKind: {
      auto* object = dynamic_cast<tqiAppfmtobj*>(item);
      if (object == nullptr) return;
      cls = object->fref();
      number = object->isback() ? kFirstBackground + object->getfldno() : object->getfldno();
      break;
    }
    case itemkinds::kWndopenobjItem: {
      auto* object = dynamic_cast<tqiWndopenobj*>(item);
      if (object == nullptr || !dgitemclass(item, cls, level)) return;
      // A field that has gone stands for the window; a background object
      // has no events.
      const tqfld* field = object->getfld();
      if (field != nullptr && among(kBackgroundFieldKinds, static_cast<int32_t>(field->kind()))) return;
      number = field != nullptr ? field->fieldnumber() : 0;
      break;
    }
    case itemkinds::kMenuinstobjItem: {
      auto* line = dynamic_cast<tqiMenuinstobj*>(item);
      if (line == nullptr || !dgitemclass(item, cls, level)) return;
      number = line->getline();
      break;
    }
    case itemkinds::kToolgroupinstobjItem: {
      auto* tool = dynamic_cast<tqiToolgroupinstobj*>(item);
      if (tool == nullptr || !dgitemclass(item, cls, level)) return;
      number = tool->objnumber();
      break;
    }
    default: return;
  }
  fmtty type = 0;
  if (cls.app == nullptr) return;
  cls.app->getty(cls.cls, type);
  if (among(kNoEventClassKinds, static_cast<short>(type)) || number > kMostEventNumber) return;
  if (number <= 0) {
    tqfld::getEventList(static_cast<short>(type), nullptr, events, 1);
    return;
  }
  // An object's events as its class's notation lists them.
  locptype at = loc;
  at.setfref(cls.app, cls.cls);
  std::unique_ptr<tqitemref> object(tqiAppfmtobj::make(at, cls, type, static_cast<short>(number), 0, nullptr, 0));
  fldval listed;
  if (!object || !object->value(kAttEvents, kOpEventList, 0, at, 127, 0, nullptr, 0, listed, 0) ||
      listed.gettype() != kList)
    return;
  if (lsttype* list = listed.getlist(0, 1, 0)) {
    qlist from(list);
    events.dup(from);
  }
}

namespace {

// The events table of a page: a row per event, its code and parameters
// after its description.
void sOutputEvents(DGfile& f, tqitemref* item, qlist& events, const DGinfoList* info, long depth) {
  lsttype* list = events.getlist();
  if (list == nullptr || list->linecnt() == 0) return;
  DGtableRows rows;
  const bool builtinonly = sCheckBuiltinOnly(item) != 0;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fldval name, code, desc;
    list->getcval(line, 1, kCharacter, 0, name);
    list->getcval(line, 2, kInteger, 0, code);
    // A built-in-only object lists its built-in events only.
    if (builtinonly && code.getlong() < 0) continue;
    list->getcval(line, 3, kCharacter, 0, desc);
    str255 n, d;
    name.getchar(n, 0);
    desc.getchar(d, 0);
    n.convcset(kCsetPlatform);
    d.convcset(kCsetPlatform);
    std::string extra = " (" + std::to_string(code.getlong());
    fldval parms;
    list->getcval(line, 4, kList, 0, parms);
    if (lsttype* p = parms.gettype() == kList ? parms.getlist(0, 1, 0) : nullptr)
      for (int32_t k = 1; k <= p->linecnt(); ++k) {
        fldval pn;
        p->getcval(k, 1, kCharacter, 0, pn);
        str255 t;
        pn.getchar(t, 0);
        t.convcset(kCsetPlatform);
        extra += (k == 1 ? ": " : ", ") + std::string(t.view());
      }
    extra += ")";
    const bool standard = !dgstate().buildingStandardPage && among(kStandardEvents, static_cast<short>(code.getlong()));
    const std::string link = standard ? sBuildStandardPageLink(0, depth, true) : std::string();
    sAddTableRowToList(standard ? kDGrowStandard : kDGrowControl, rows, std::string(n.view()), std::string(d.view()),
                       false, nullptr, &extra, standard ? &link : nullptr);
  }
  sStartTable(f, kDGresEvents, kDGresEvents, "2", true, sCheckBuiltinOnly(item));
  // The standard events gather into one row of links to their page, as
  // the standard members of the other tables do.
  sOutputTableRows(f, rows, info, depth, true);
  sEndTable(f, true);
}

// The page of one item (its head, introduction and tables): false when it
// could not be written. path is extended by the item's name.
bool sWriteHtmlPage(long& commonPage, long depth, std::string& path, short anum, const locptype& loc,
                    tqitemref* item, tqitemref* parent, const std::vector<short>& table, qlist& events,
                    const std::string& notationFolder, DGfile& f, const DGparentFiles& parents,
                    DGjumpLinkInfo& jump) {
  const std::string name = anum != 0 ? sGetAnumText(anum) : membername(item, loc, path);
  if (path.empty())
    path = name;
  else if (commonPage < 1)
    path += dgtext::kSepch + name;
  const std::string rel = relativefile(path, commonPage);
  if (rel.empty()) return false;
  str255 progress(dgres(kResPageProgress, dglower(rel)).c_str(), kCsetPlatform);
  workmess(progress, nullptr);
  if (dgstate().userBreak) return false;
  const std::string file = makefolders(notationFolder, rel);
  if (file.empty()) return false;
  auto info = sReadInfoList(file, true);
  std::string title = name + titlesuffix(anum, item, parent);
  if (dgstate().forBook && info)
    for (const auto& [key, text] : *info)
      if (dglower(key) == dgtext::kBookTitleKey) title = text;
  const std::string picture = sWritePagePicture(item, file);
  // A statement's heading is its own name, not its path.
  const std::string& heading = item->kind() == itemkinds::kStatementItem ? name : path;
  if (!sCreateHTMLfile(f, file, title, heading, item->kind() == kRootKind, picture)) return false;
  if ((!parents.empty() && parent) || commonPage != 0) {
    // The first page of a family in a folder of its own leads to the root.
    const long mode = commonPage > 0 && depth == 0 ? 1 : 0;
    if (!dgstate().buildingStandardPage) sOutputParentLinks(f, depth, path, parents, &jump, mode);
    if (commonPage > 0) commonPage = -commonPage;
  } else if (!dgstate().forBook) {
    sStartPara(f);
    jump.pos = f.pos();
    sOutputJumpLink(f, kDGresChildren);
    jump.length = f.pos() - jump.pos;
    sEndPara(f);
  }
  if (classelsewhere(f, item, path, file, info.get(), depth)) return true;
  sOutputEquivalentObjectLink(f, depth, item, path, false, true);
  const int mode = sPropertyModeOf(item->kind());
  const std::vector<short> props = sPropertiesOf(table, item, mode), methods = sMethodsOf(table, item, mode);
  if (!dgstate().forBook && !dgstate().buildingStandardPage && (!props.empty() || !methods.empty())) {
    sStartPara(f);
    if (!props.empty()) sOutputJumpLink(f, kDGresProperties);
    if (!methods.empty()) sOutputJumpLink(f, kDGresMethods);
    if (events.linecnt() > 0) sOutputJumpLink(f, kDGresEvents);
    sEndPara(f);
  }
  // The introduction: the attribute's description and the page's entry.
  sWriteObjectIntroduction(f, parent, anum, anum, path, depth, info.get(), anum != 0);
  // The root page: the pages no item leads to, and the common pages.
  bool ok = true;
  if (item->kind() == kRootKind) {
    DGparentFiles own = parents;
    ok = sBuildUnattachedRootNotationPages(depth, f, item, notationFolder, own) &&
         sBuildCommonPages(depth, notationFolder, own);
  }
  sOutputProperties(f, item->kind(), table, info.get(), depth, commonPage, item, mode);
  sOutputMethods(f, item->kind(), table, info.get(), depth, commonPage, item, mode);
  sOutputEvents(f, item, events, info.get(), depth);
  return ok;
}

// The constants family: a page per constant group.
bool constantspages(long depth, const std::string& notationFolder, const std::string& page, const std::string& path,
                    const DGparentFiles& parents, DGjumpLinkInfo& jump) {
  const DGstate& st = dgstate();
  const std::string folder = notationFolder + "/" + dglower(st.root) + "/" + dglower(st.constants);
  struct stat sb {};
  if (::stat(folder.c_str(), &sb) != 0 && !sCreateDirectory(folder, kDGresFolderMade)) return false;
  DGtableRows children;
  for (const auto& [group, members] : dgconstantgroups()) {
    std::string file = group;
    gEscapeFileName(file);
    file = dglower(file) + std::string(dgtext::kHtm);
    DGfile f;
    if (!sCreateHTMLfile(f, folder + "/" + file, group, dgres(kResConstantsHeading, group), false)) return false;
    sStartPara(f);
    sOutputParentLinks(f, depth + 1, path, parents, nullptr, 0);
    const auto info = sReadInfoList(f.path(), true);
    sOutputInfoForAnum(f, info.get(), group, depth + 1, true);
    sEndPara(f);
    DGtableRows rows;
    for (const auto& [name, number] : members) {
      str255 desc;
      fldval::getpreconstdesc(static_cast<short>(number & kConstantMask), desc);
      desc.convcset(kCsetPlatform);
      sAddTableRowToList(kDGrowControl, rows, name, std::string(desc.view()), false);
    }
    sStartTable(f, 0, 0, "2", true, 0);
    sOutputTableRows(f, rows, info.get(), 2, false);
    sEndTable(f, true);
    sFinishPage(f);
    sAddTableRowToList(kDGrowStandard, children, group, dglower(st.constants) + "/" + file, true);
  }
  sOutputChildLinks(page, children, jump, kDGresChildren, true);
  return true;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::pair<std::string, short>>>> dgconstantgroups() {
  const FNMgroupedResources& constants = FNMgroupedResources::constants();
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, short>>>> out;
  std::vector<FNMitem> items;
  for (int32_t g = 1; g <= static_cast<int32_t>(constants.groups().size()); g++) {
    str80 groupname(constants.groups()[static_cast<size_t>(g - 1)].name);
    groupname.convcset(kCsetPlatform);
    const std::string group(groupname.view());
    if (group.empty() || sRemoveConstantGroup(group)) continue;
    constants.loadItemList(items, g);
    std::vector<std::pair<std::string, short>> members;
    for (FNMitem& it : items) {
      it.text.convcset(kCsetPlatform);
      const std::string name(it.text.view());
      if (!name.empty() && !sRemoveConstant(name)) members.emplace_back(name, static_cast<short>(it.value));
    }
    out.emplace_back(group, std::move(members));
  }
  return out;
}

bool sWriteHtmlFileForItem(long commonPage, long depth, std::string& parentPath, short anum, tqitemref* item,
                           tqitemref* parent, short groupAnum, const std::string& notationFolder,
                           DGparentFiles& parents, DGtableRows* parentRows, std::string* fileOut) {
  // The walk runs in the context of the first open library, as a method of
  // it would.
  locptype loc;
  if (tqappfile* first = gFirstApp()) loc.setfref(first, 0);
  std::unique_ptr<tqitemref> page;
  bool remoteObject = false;
  if (groupAnum != 0) {
    tqitemref* base = (parent ? parent : item)->dup(nullptr);
    page.reset(base ? base->makeattitem(loc, groupAnum, 0) : nullptr);
    if (!page) delete base;
  } else if ((page = sRemoteFormObjectItem(item, loc))) {
    remoteObject = true;
  } else {
    page.reset(item->dup(nullptr));
  }
  if (!page) return true;
  // A chart is documented through the live one (its page's mode is its
  // kind's, as for any object).
  // A report instance's chart names its component's properties through
  // the live chart's component field information, attached to it.
  EXTcompFldInfo chartInfo;
  std::vector<short> table =
      sIsChartPageItem(page.get(), loc) ? sChartPageTable(page.get(), loc, &chartInfo) : tableof(page.get());
  std::optional<DGattachedFldInfo> attachedInfo;
  if (page->kind() == itemkinds::kRepinstobjItem && chartInfo.component != nullptr)
    attachedInfo.emplace(page.get(), chartInfo);
  if (page->kind() == kRootKind) table.assign(std::begin(kDocGenRootProps), std::end(kDocGenRootProps));
  // A file class's data head documents its mode, its file and its slot.
  if (page->kind() == itemkinds::kFiledataheadItem)
    table.assign(std::begin(kFiledataheadAttsProps), std::end(kFiledataheadAttsProps));

  std::string path = parentPath;
  DGfile f;
  DGjumpLinkInfo jump;
  dgstate().remoteFormObject = remoteObject ? 1 : 0;
  // The page's events, held by a value that frees them.
  qlist events;
  sPageEvents(page.get(), sPropertyModeOf(page->kind()), loc, events);
  fldval eventsHeld;
  eventsHeld.setlist(events.getlist(), 1, 0);
  const bool written = sWriteHtmlPage(commonPage, depth, path, anum, loc, page.get(), parent, table, events,
                                      notationFolder, f, parents, jump);
  dgstate().remoteFormObject = 0;
  if (!written) return false;
  const std::string file = f.path();
  f.close();
  if (fileOut) *fileOut = file;
  // (A statement's page is listed too: nothing else leads to it.)
  if (parentRows) {
    const size_t last = file.rfind('/');
    const size_t before = last == std::string::npos ? last : file.rfind('/', last - 1);
    const std::string tail = before == std::string::npos ? dgfilename(file) : file.substr(before + 1);
    const std::string name = page->kind() == itemkinds::kDeviceItem ? devicename(page.get())
                             : anum != 0                            ? sGetAnumText(anum)
                                                                    : membername(page.get(), loc, parentPath);
    sAddTableRowToList(kDGrowStandard, *parentRows, name,
                       sMakeChildrenJumpTargetLink(std::string(dgtext::kSameLevel) + tail), true);
  }
  DGtableRows children;
  sSetParentFileNameForLevel(parents, dgfilename(file), depth + 1);
  if (anum == kSessions) return sBuildSessionPages(depth + 1, path, page.get(), notationFolder, file, parents, jump);
  if (among(kNoChildren, anum) || nochildren(page.get(), path, groupAnum)) {
    sOutputChildLinks(file, children, jump, kDGresChildren, true);
    return true;
  }
  if (anum == kConstantsAnum) return constantspages(depth, notationFolder, file, path, parents, jump);
  if (anum == kHashVars)
    return sBuildHashVarPages(depth + 1, notationFolder + "/" + dglower(dgstate().root), file, false, path, parents,
                              jump);
  if (depth + 1 >= kMostDepth) {
    sOutputChildLinks(file, children, jump, kDGresChildren, true);
    return true;
  }
  bool ok = true;
  if (groupAnum != 0) {
    // A group: its first documented member stands for the kind of its
    // members.
    tqitemref* owner = parent ? parent : item;
    std::unique_ptr<tqitemref> member(sFirstDocumentedMember(owner, groupAnum, loc, commonPage));
    // A group of instances links to one documented instance instead.
    if (member && member->kind() != 0 && isinstancesgroup(owner, groupAnum) &&
        sLinkInstancesPage(file, depth, groupAnum, member.get(), jump))
      return true;
    if (member && member->kind() != 0)
      ok = sWriteHtmlFileForItem(commonPage, depth + 1, path, 0, member.get(), page.get(), 0, notationFolder, parents,
                                 &children, nullptr);
  } else {
    // Context items answer every attribute: what they reach is documented
    // where it belongs, not below them.
    const bool context = page->attnumtable() == attnums::attnumall0;
    // The children this page documents, claimed before any is walked, so
    // that an object is documented at the shallowest place it is met.
    struct childpage {
      short a;
      bool group;
      std::unique_ptr<tqitemref> item;
      bool claims = true;  // documents the kind: no other place does
    };
    std::vector<childpage> walk;
    for (short a : context ? std::vector<short>() : dgwalkattributes(page.get(), tableof(page.get()))) {
      if (a <= attnums::kLastCommon || among(kNotWalked, a) || sIsMethod(a)) continue;
      if (a == kAnumObjs && sIsListVar(page.get(), false)) continue;
      if (commonPage == 0 && among(kCommonItems, a)) {
        // Described once, on its common page (when the run could write
        // it: the common pages need the documentation library).
        struct stat sb {};
        if (::stat((notationFolder + "/" + commonpage(a)).c_str(), &sb) == 0)
          sAddTableRowToList(kDGrowStandard, children, sGetAnumText(a), commonpagelink(a, depth), true);
        continue;
      }
      if (dgstate().walked.count(a)) continue;
      const bool family = a == kConstantsAnum || a == kHashVars || a == kSessions;
      // The families have their pages below the root only.
      if (family && commonPage != 0) continue;
      // The data head's file and slot are properties, not pages.
      if (page->kind() == itemkinds::kFiledataheadItem && among(kFiledataheadNotWalked, a)) continue;
      // The local variables are a group even where no method runs.
      if (!family && (a == kAnumLocalVars || isgroup(page.get(), a, loc))) {
        // A group without members is documented wherever it is met, until
        // one with members documents the kind of its members.
        std::unique_ptr<tqitemref> member(firstmember(page.get(), a, loc));
        walk.push_back({a, true, nullptr, member != nullptr});
        continue;
      }
      std::unique_ptr<tqitemref> base(page->dup(nullptr));
      tqitemref* child = base ? base->makeattitem(loc, a, 0) : nullptr;
      if (child == nullptr) continue;
      base.release();  // the child owns its chain
      std::unique_ptr<tqitemref> own(child);
      if (family || isobjectitem(own.get())) walk.push_back({a, false, std::move(own), true});
    }
    for (const childpage& c : walk)
      if (c.claims) dgstate().walked.insert(c.a);
    for (const childpage& c : walk) {
      if (!ok) break;
      ok = c.group ? sWriteHtmlFileForItem(commonPage, depth + 1, path, c.a, page.get(), page.get(), c.a,
                                           notationFolder, parents, &children, nullptr)
                   : sWriteHtmlFileForItem(commonPage, depth + 1, path, c.a, c.item.get(), page.get(), 0,
                                           notationFolder, parents, &children, nullptr);
    }
  }
  if (ok) sOutputChildLinks(file, children, jump, kDGresChildren, true);
  return ok;
}

std::vector<short> dgitemtable(tqitemref* item) { return tableof(item); }

std::unique_ptr<tqitemref> sRemoteFormObjectItem(tqitemref* item, const locptype& loc) {
  auto* open =
      item && item->kind() == itemkinds::kRemoteFormopenItem ? dynamic_cast<tqiRemoteFormopen*>(item) : nullptr;
  // Background objects keep the open form's own item.
  if (open == nullptr || open->field() <= 0 || open->field() >= tqiRemoteFormopen::kFirstSecondField) return nullptr;
  rforminst* form = open->form();
  if (form == nullptr) return nullptr;
  return std::unique_ptr<tqitemref>(
      tqiAppfmtobj::make(loc, form->getfref(), kFmtRemoteForm, open->field(), 0, nullptr, 0));
}

namespace {

bool isseparator(tqitemref* item) {
  const itemtype kind = item->kind();
  if (kind != 72 && kind != itemkinds::kToolgroupinstobjItem) return false;
  fldval type;
  return item->value(kAnumToolType, 0, 0, locptype(), 127, 0, nullptr, 0, type, 0) &&
         type.getlong() == kSeparatorTypeValue;
}

}  // namespace

std::vector<short> dgwalkattributes(tqitemref* item, const std::vector<short>& table) {
  std::vector<short> out;
  if (!dgstate().buildingStandardPage) out = table;
  if (std::find(out.begin(), out.end(), kAnumAfterTable) == out.end()) out.push_back(kAnumAfterTable);
  const bool report = item->kind() == itemkinds::kRepinstItem, separator = isseparator(item);
  std::erase_if(out, [&](short a) {
    return (report && among(kReportPrintingAnums, a)) || (separator && a == kAnumMethods);
  });
  return out;
}

tqitemref* dgfirstmember(tqitemref* item, short a, const locptype& loc) { return firstmember(item, a, loc); }

bool dgisgroup(tqitemref* item, short a, const locptype& loc) { return isgroup(item, a, loc); }

bool sWriteStandardPage(int32_t title, const DGmemberTexts& members, const std::string& notationFolder) {
  const std::string folder = notationFolder + "/" + dglower(dgres(kDGresStandardFolder));
  struct stat sb {};
  if (::stat(folder.c_str(), &sb) != 0 && !sCreateDirectory(folder, kDGresFolderMade)) return false;
  DGstate& st = dgstate();
  std::string name = dgres(title);
  gEscapeFileName(name);
  DGfile f;
  st.buildingStandardPage = 1;
  const bool ok =
      sCreateHTMLfile(f, folder + "/" + dglower(name) + std::string(dgtext::kHtm), dgres(title), dgres(title), false);
  if (ok) {
    sStartPara(f);
    sEscapeAndWriteToHtml(f, dgres(kResStandardIntro), -1, false);
    sEndPara(f);
    DGtableRows rows;
    for (const auto& [name, desc] : members) sAddTableRowToList(kDGrowControl, rows, name, desc, false);
    st.buildingStandardPage = 0;
    sStartTable(f, 0, 0, "2", true, 0);
    st.buildingStandardPage = 1;
    sOutputTableRows(f, rows, nullptr, 2, false);
    sEndTable(f, true);
    sFinishPage(f);
  }
  st.buildingStandardPage = 0;
  return ok;
}

bool sBuildStandardPages(const std::string& notationFolder) {
  struct standardpage {
    int32_t title;
    DGmemberTexts members;
  };
  std::vector<standardpage> pages(4);
  pages[0].title = kDGresStandardProperties;
  pages[1].title = kDGresStandardMethods;
  pages[2].title = kDGresStandardGroupMethods;
  pages[3].title = kDGresStandardEvents;
  // The events, by the constants that name them.
  for (short code : kStandardEvents) {
    const short constant = static_cast<short>(kEventConstantBase + code);
    str255 desc;
    fldval::getpreconstdesc(constant, desc);
    desc.convcset(kCsetPlatform);
    if (const std::string name = dgconstantname(constant); !name.empty())
      pages[3].members.emplace_back(name, std::string(desc.view()));
  }
  for (short n = 1; n <= attnums::kLargestAnum; n++) {
    const bool property = sIsStandardProperty(n), method = sIsStandardMethod(n), group = sIsStandardGroupMethod(n);
    if (!property && !method && !group) continue;
    const std::pair<std::string, std::string> texts(sGetAnumText(n), sGetAnumDesc(n));
    if (property) pages[0].members.push_back(texts);
    if (method) pages[1].members.push_back(texts);
    if (group) pages[2].members.push_back(texts);
  }
  for (const standardpage& p : pages)
    if (!sWriteStandardPage(p.title, p.members, notationFolder)) return false;
  return true;
}
