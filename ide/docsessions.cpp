// The session and statement pages of the documentation: each sample
// session object of the documentation library's session class registered
// for the time of its pages, its session item and a statement item of it
// written by the notation walk, and for the chosen session the standard
// pages of sessions and statements.

#include "ide/docsessions.h"

#include <memory>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "ide/docnotation.h"
#include "ide/docwriter.h"
#include "library/applist.h"
#include "library/instlib.h"
#include "library/objectinst.h"
#include "plugins/compindex.h"
#include "plugins/extobj.h"
#include "sql/objects/sessionlist.h"

namespace {

enum : int32_t {
  kResSessionClass = 16739,  // library.class holding the sample session objects
  kResNoStatement = 16741,
  kResDamSessionProperties = 16877,
  kResDamSessionMethods = 16878,
  kResDamStatementProperties = 16879,
  kResDamStatementMethods = 16880,
  kResChosenSession = 16881,  // the variable whose session gets the standard pages
};
constexpr int32_t kClassVariables = 121;

}  // namespace

DGmemberTexts sDeclaredMembers(objectinst* object, bool methods) {
  DGmemberTexts out;
  auto* external = dynamic_cast<extobjectinst*>(object);
  instExtObj* binding = external ? external->binding() : nullptr;
  EXTCompItem* component = nullptr;
  int32_t id = 0, line = 0;
  EXTobjectIndex* index = nullptr;
  if (binding == nullptr || !binding->getExtInfo(component, id, line, index) || index == nullptr) return out;
  const EXTindex* names = methods ? index->methods() : index->properties();
  int32_t position = 0, at = 0;
  while (names && names->nextindex(position, at)) {
    std::string name, desc;
    if (!index->getString(at, name, true, false)) continue;
    index->getString(at, desc, false, true);
    out.emplace_back(name, desc);
  }
  return out;
}

namespace {

bool dampages(objectinst* object, int32_t properties, int32_t methods, const std::string& notationFolder) {
  return sWriteStandardPage(properties, sDeclaredMembers(object, false), notationFolder) &&
         sWriteStandardPage(methods, sDeclaredMembers(object, true), notationFolder);
}

// The item's page (and what the walk writes below it), linked from rows.
bool itempage(long depth, const std::string& path, tqitemref* item, tqitemref* parent,
              const std::string& notationFolder, DGparentFiles& parents, DGtableRows& rows) {
  std::string from = path;
  return sWriteHtmlFileForItem(0, depth, from, 0, item, parent, 0, notationFolder, parents, &rows, nullptr);
}

// The pages of one sample session object registered under name.
bool sessionfamily(objectinst* session, const std::string& name, bool chosen, long depth, const std::string& path,
                   tqitemref* parent, const std::string& notationFolder, DGparentFiles& parents,
                   DGtableRows& rows) {
  const str255 sname(name.c_str(), kCsetPlatform);
  const int32_t ident = tqSessionList::addSession(session, sname);
  if (ident == 0) return true;
  // The items own their chain: each has a copy of the sessions page item.
  std::unique_ptr<tqiSession> item(tqiSession::make(ident, parent->dup(nullptr), 0));
  bool ok = itempage(depth, path, item.get(), parent, notationFolder, parents, rows);
  if (ok && chosen)
    ok = dampages(session, kResDamSessionProperties, kResDamSessionMethods, notationFolder);
  if (ok) {
    locptype loc;
    if (tqappfile* first = gFirstApp()) loc.setfref(first, 0);
    fldval statement;
    objectinst* made = session->newStatement(loc, statement) ? statement.getobjectinst() : nullptr;
    if (made == nullptr) {
      dgmessage(kResNoStatement, name);
      ok = false;
    } else {
      std::unique_ptr<tqiStatement> sitem(tqiStatement::make(made, ident, parent->dup(nullptr), 0));
      ok = itempage(depth, path, sitem.get(), parent, notationFolder, parents, rows);
      if (ok && chosen)
        ok = dampages(made, kResDamStatementProperties, kResDamStatementMethods, notationFolder);
    }
    // The statement value gives the statement object back as it goes.
  }
  tqSessionList::removeSession(sname);
  return ok;
}

}  // namespace

bool sDocumentationClass(int32_t resource, fmtref& cls) {
  std::string name = dgres(resource);
  for (char& c : name)
    if (c == '.') c = static_cast<char>(sepch);
  return !name.empty() && findfromfullname(str255(name.c_str(), kCsetPlatform), nullptr, cls);
}

std::vector<std::pair<std::string, objectinst*>> sObjectClassVariables(const fmtref& cls) {
  std::vector<std::pair<std::string, objectinst*>> out;
  locptype at;
  at.app = cls.app;
  at.cls = cls.cls + locptype::kClassBase;
  crbtype* values = vtGetcrb(at, kClassVariables);
  rdeftype* rdef = values ? values->getrdef() : nullptr;
  for (short n = 1; rdef && n <= rdef->fldcnt(); n++) {
    fldval* v = nullptr;
    values->getfvalp(n, v, 0);
    objectinst* object = v && v->gettype() == kObject ? v->getobjectinst() : nullptr;
    if (object == nullptr) continue;
    str255 name;
    rdef->getname(n, name);
    name.convcset(kCsetPlatform);
    out.emplace_back(std::string(name.view()), object);
  }
  return out;
}

bool sBuildSessionPages(long depth, const std::string& path, tqitemref* parent, const std::string& notationFolder,
                        const std::string& page, DGparentFiles& parents, DGjumpLinkInfo& jump) {
  DGtableRows rows;
  fmtref cls;
  bool ok = true;
  if (sDocumentationClass(kResSessionClass, cls)) {
    const std::string chosen = dgres(kResChosenSession);
    for (const auto& [name, session] : sObjectClassVariables(cls)) {
      ok = sessionfamily(session, name, name == chosen, depth, path, parent, notationFolder, parents, rows);
      if (!ok) break;
    }
  }
  sOutputChildLinks(page, rows, jump, kDGresChildren, true);
  return ok;
}
