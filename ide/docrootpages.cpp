// The common pages and the root's unattached pages of the documentation:
// the general page, the sample variable pages and the external objects'
// index and pages, the root page's links to them, and the common pages of
// a class and of an open window of the documentation library.

#include "ide/docrootpages.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/tqivar.h"
#include "ide/docinfo.h"
#include "ide/docitems.h"
#include "ide/docmembers.h"
#include "ide/docnotation.h"
#include "ide/docsessions.h"
#include "ide/docstate.h"
#include "ide/doctables.h"
#include "ide/docwriter.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/instlib.h"
#include "library/objectinst.h"
#include "library/tqiappfmt.h"
#include "plugins/extobj.h"

namespace {

enum : int32_t {
  kResSampleClass = 16746,  // library.class of the sample variables
  kResCommonClass = 16787,  // library.class of the common pages
  kResGeneralPage = 16758,  // (16772 names the root's preferences group)
  kResOtherPages = 16753,
  kResOtherPagesText = 16754,
  kResNoWindow = 16757,
  kResExternalsTitle = 16774,
  kResExternalsFolder = 16775,
  kResObjectsFolder = 16836,
  kResJavaNote = 16778,
  kResAutomationNote = 16780,
  kResSampleRef = 16769,
  kResSampleRefPage = 16770,
};
constexpr int32_t kClassVariables = kFnClassVar;
constexpr short kAnumWindows = 70;  // the root's group of open windows
// The sample variables and the names of their pages.
struct samplepage {
  int32_t variable;
  int32_t page;
};
constexpr samplepage kSamplePages[] = {{16747, 16749}, {8781, 16751}, {16748, 16750}};
// The root links, in order: the external objects' index, the general page,
// then the sample pages.
constexpr int32_t kRootLinkSamples[] = {16749, 16750, 16751, kResSampleRefPage};
// The common attributes every item answers, on the general page.
short kDocGenGeneralAnums[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15,
                               12, 31, 16, 17, 18, 19, 28, 20, 21, 22, 23, 24, 25, 26, 0};
// The common pages of a class, in order, then that of an open window.
constexpr short kClassCommonAnums[] = {153, 147, 156, 157};
constexpr short kWindowCommonAnum = 146;
constexpr std::string_view kJavaObject = "JAVAOBJECT", kAutomationObject = "AUTOMATIONOBJECT";

bool folderready(const std::string& folder) {
  struct stat sb {};
  return ::stat(folder.c_str(), &sb) == 0 || sCreateDirectory(folder, kDGresFolderMade);
}

locptype classloc(const fmtref& cls) {
  locptype at;
  at.app = cls.app;
  at.cls = cls.cls + locptype::kClassBase;
  return at;
}

std::string escapedfile(const std::string& name) {
  std::string file = name;
  gEscapeFileName(file);
  return dglower(file) + std::string(dgtext::kHtm);
}

// A page of the walk for an item of its own, in the folder of the common
// page number, named by its page text; the file written (empty: none).
bool ownpage(long commonPage, long depth, const std::string& pagename, tqitemref* item, tqitemref* parent,
             short anum, const std::string& notationFolder, DGparentFiles& parents, std::string& file) {
  std::string path = pagename;
  return sWriteHtmlFileForItem(commonPage, depth, path, anum, item, parent, anum, notationFolder, parents, nullptr,
                               &file);
}

// The pages of the sample variables of the sample class: the file of each
// page written, by page name.
bool samplepages(long depth, tqitemref* root, const fmtref& cls, const std::string& notationFolder,
                 DGparentFiles& parents, std::map<int32_t, std::string>& files) {
  const locptype at = classloc(cls);
  crbtype* values = vtGetcrb(at, kClassVariables);
  rdeftype* rdef = values ? values->getrdef() : nullptr;
  if (rdef == nullptr) return true;
  const auto field = [&](int32_t resource) -> short {
    const std::string wanted = dgres(resource);
    for (short n = 1; n <= rdef->fldcnt(); n++) {
      str255 name;
      rdef->getname(n, name);
      name.convcset(kCsetPlatform);
      if (!wanted.empty() && name.view() == wanted) return n;
    }
    return 0;
  };
  for (const samplepage& s : kSamplePages) {
    const short n = field(s.variable);
    if (n == 0) continue;
    std::unique_ptr<tqitemref> item(tqiVar::make(at, kClassVariables, n, nullptr, 0));
    if (!item) continue;
    if (!ownpage(kDGresGenericFolder, depth, dgres(s.page), item.get(), root, 0, notationFolder, parents,
                 files[s.page]))
      return false;
  }
  if (const short n = field(kResSampleRef); n != 0) {
    fldval* v = nullptr;
    values->getfvalp(n, v, 0);
    std::unique_ptr<tqitemref> item(v && v->gettype() == kItemref && !v->isnull() ? v->getitemref(1, 0) : nullptr);
    if (item && item->kind() != 0 &&
        !ownpage(kDGresGenericFolder, depth, dgres(kResSampleRefPage), item.get(), root, 0, notationFolder, parents,
                 files[kResSampleRefPage]))
      return false;
  }
  return true;
}

// The pages of the platform windows of the first open window, which the
// rows of those attributes link to.
bool windowpages(long depth, tqitemref* root, const std::string& notationFolder, DGparentFiles& parents) {
  locptype loc;
  if (tqappfile* first = gFirstApp()) loc.setfref(first, 0);
  std::unique_ptr<tqitemref> window(dgfirstmember(root, kAnumWindows, loc));
  if (!window || window->kind() == 0) return true;
  for (const DGwindowAttributePage& p : kDGwindowAttributePages) {
    // The window's item of the attribute: the platform window it names.
    fldval ref;
    if (!window->value(p.attribute, attnums::kRef, 0, loc, 127, 0, nullptr, 0, ref, 0) ||
        ref.gettype() != kItemref || ref.isnull())
      continue;
    std::unique_ptr<tqitemref> item(ref.getitemref(1, 0));
    if (!item || item->kind() == 0) continue;
    std::string file;
    if (!ownpage(kDGresGenericFolder, depth, dgres(p.page), item.get(), root, 0, notationFolder, parents, file))
      return false;
    dgstate().windowPages.insert(p.attribute);
  }
  return true;
}

// One table of an external object's page: its members' names and
// descriptions (without the undescribed ones when asked).
void membertable(DGfile& f, int32_t heading, const DGmemberTexts& members, bool describedOnly, long depth) {
  DGtableRows rows;
  for (const auto& [name, desc] : members)
    if (!describedOnly || !desc.empty()) sAddTableRowToList(kDGrowControl, rows, name, desc, false);
  if (rows.empty()) return;
  sStartTable(f, heading, heading, "2", true, 0);
  sOutputTableRows(f, rows, nullptr, depth, false);
  sEndTable(f, true);
}

// The page of one external object held by a class variable.
bool objectpage(const std::string& folder, const std::string& indexFile, const std::string& name,
                objectinst* object, long depth) {
  const std::string path = folder + "/" + escapedfile(name);
  DGfile f;
  if (!sCreateHTMLfile(f, path, name, name, false)) return false;
  if (!dgstate().forBook) {
    sStartPara(f);
    sOutputLink(f, std::string(dgtext::kUpOneLevel) + indexFile, dgres(kResExternalsTitle));
    sEndPara(f);
  }
  const auto info = sReadInfoList(f.path(), true);
  sWriteObjectIntroduction(f, nullptr, 0, 0, name, depth + 1, info.get(), false);
  auto* external = dynamic_cast<extobjectinst*>(object);
  if (external && external->binding()) {
    const bool java = name == kJavaObject, automation = name == kAutomationObject;
    if (java) {
      sOutputHeadingAndNote(f, kDGresMethods, kResJavaNote);
    } else {
      const DGmemberTexts properties = automation ? DGmemberTexts() : sDeclaredMembers(object, false);
      const DGmemberTexts methods = sDeclaredMembers(object, true);
      if (!dgstate().forBook && (!properties.empty() || !methods.empty())) {
        sStartPara(f);
        if (!properties.empty()) sOutputJumpLink(f, kDGresProperties);
        if (!methods.empty()) sOutputJumpLink(f, kDGresMethods);
        sEndPara(f);
      }
      if (automation)
        sOutputHeadingAndNote(f, kDGresProperties, kResAutomationNote);
      else
        membertable(f, kDGresProperties, properties, false, depth + 2);
      membertable(f, kDGresMethods, methods, automation, depth + 2);
    }
  }
  sFinishPage(f);
  return true;
}

// The external objects' index and a page per object class variable.
bool externalpages(long depth, const fmtref* cls, const std::string& notationFolder, std::string& indexFile) {
  const std::string folder = notationFolder + "/" + dglower(dgres(kResExternalsFolder));
  if (!folderready(folder)) return false;
  indexFile = escapedfile(dgres(kResExternalsTitle));
  const std::string index = folder + "/" + indexFile;
  {
    DGfile f;
    if (!sCreateHTMLfile(f, index, dgres(kResExternalsTitle), dgres(kResExternalsTitle), false)) return false;
    sOutputParentLinks(f, depth + 1, "", {}, nullptr, 1);
    f.close();
  }
  DGtableRows rows;
  const std::string objects = dglower(dgres(kResObjectsFolder));
  for (const auto& [name, object] : cls ? sObjectClassVariables(*cls) : std::vector<std::pair<std::string, objectinst*>>()) {
    sAddTableRowToList(kDGrowStandard, rows, name, objects + "/" + escapedfile(name), true);
    if (!folderready(folder + "/" + objects) || !objectpage(folder + "/" + objects, indexFile, name, object, depth))
      return false;
  }
  sOutputChildLinks(index, rows, DGjumpLinkInfo{}, 0, true, false);
  return true;
}

// The path of a written page below the notation folder ("folder/" alone
// for a page that was not written).
std::string inside(const std::string& notationFolder, const std::string& file, int32_t folder) {
  const std::string start = notationFolder + "/";
  if (!file.empty() && file.compare(0, start.size(), start) == 0) return file.substr(start.size());
  return dglower(dgres(folder)) + "/";
}

}  // namespace

bool sBuildUnattachedRootNotationPages(long depth, DGfile& rootPage, tqitemref* root,
                                       const std::string& notationFolder, DGparentFiles& parents) {
  DGstate& st = dgstate();
  // What these pages document is documented again where the walk meets it.
  const std::set<short> walked = st.walked;
  std::map<int32_t, std::string> files;
  bool ok = true;
  {
    st.buildingGenericPage = 1;
    std::unique_ptr<tqiDocgen> general(tqiDocgen::make(str255(dgres(kResGeneralPage).c_str(), kCsetPlatform),
                                                       kDocGenGeneralAnums, nullptr, nullptr, 0));
    ok = ownpage(kDGresGenericFolder, depth, dgres(kResGeneralPage), general.get(), root, 0, notationFolder, parents,
                 files[kResGeneralPage]);
    st.buildingGenericPage = 0;
  }
  fmtref cls;
  const bool samples = sDocumentationClass(kResSampleClass, cls);
  if (ok && samples) ok = samplepages(depth, root, cls, notationFolder, parents, files);
  if (ok && samples) ok = windowpages(depth, root, notationFolder, parents);
  std::string indexFile;
  if (ok) ok = externalpages(depth, samples ? &cls : nullptr, notationFolder, indexFile);
  st.walked = walked;
  if (!ok || st.forBook) return ok;
  sStartHeading(rootPage, "2");
  sEscapeAndWriteToHtml(rootPage, dgres(kResOtherPages), -1, false);
  sEndHeading(rootPage, "2");
  sStartPara(rootPage);
  sEscapeAndWriteToHtml(rootPage, dgres(kResOtherPagesText), -1, false);
  rootPage.write("<br><br>");
  std::string link = dglower(dgres(kResExternalsFolder)) + "/" + indexFile;
  sOutputRootLink(rootPage, kResExternalsTitle, "", link);
  link = inside(notationFolder, files[kResGeneralPage], kDGresGenericFolder);
  sOutputRootLink(rootPage, kResGeneralPage, "", link);
  for (int32_t page : kRootLinkSamples) {
    link = inside(notationFolder, files[page], kDGresGenericFolder);
    sOutputRootLink(rootPage, page, "", link);
  }
  sEndPara(rootPage);
  return true;
}

bool sBuildCommonPages(long depth, const std::string& notationFolder, DGparentFiles& parents) {
  fmtref cls;
  if (!sDocumentationClass(kResCommonClass, cls)) return true;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  const locptype at = classloc(cls);
  DGstate& st = dgstate();
  const std::set<short> walked = st.walked;
  struct restore {
    DGstate& st;
    std::set<short> walked;
    ~restore() { st.walked = walked; }
  } keep{st, walked};
  std::unique_ptr<tqitemref> item(tqiAppfmt::make(at, cls, type, nullptr, 0));
  if (!item) return true;
  std::string file;
  for (short a : kClassCommonAnums)
    if (!ownpage(kDGresStandardFolder, depth, sMakeCommonParentNotationText(a), item.get(), item.get(), a,
                 notationFolder, parents, file))
      return false;
  // The objects of an open window: the first open window stands for them.
  std::unique_ptr<tqitemref> root(tqiRoot::make());
  std::unique_ptr<tqitemref> window(root ? dgfirstmember(root.get(), kAnumWindows, at) : nullptr);
  if (!window || window->kind() == 0) {
    dgmessage(kResNoWindow, dgres(kResCommonClass));
    return false;
  }
  return ownpage(kDGresStandardFolder, depth, sMakeCommonParentNotationText(kWindowCommonAnum), window.get(),
                 window.get(), kWindowCommonAnum, notationFolder, parents, file);
}
