// What a method line calls, opened from the method editor: the method a
// call command names, the inherited method of the same name for the
// command that calls it, or the class a line's calculation names; and the
// method list's methods printed.

#include <algorithm>
#include <memory>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/tqitemref.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "ide/fmtprint.h"
#include "ide/methedit.h"
#include "ide/methstore.h"
#include "core/util/resources.h"
#include "library/appfile.h"
#include "menus/qmenu.h"
#include "library/appfmt.h"
#include "platform/cursor.h"
#include "library/memberlist.h"

namespace {

// The do command (a method or a calculation as its target) and the
// command that evaluates a calculation.
constexpr uint16_t kDoMethod = 496, kDoCalculation = 1827;
// The objects a do target names: the class's methods, the superclass's,
// the field's whose method runs.
constexpr short kTargetClass = 28, kTargetInherited = 31, kTargetField = 89;
// The type of object classes, and the data type of object variables.
constexpr fmtty kObjectClass = kFmtObject;
// The wait cursor while a methods list is made.
constexpr intptr_t kCursorWait = 3;
// The web-service line of the method list's menu (text and submenu), the
// names of the types 1 to 3, and the line of a method that cannot be one.
constexpr int32_t kResWebServiceLine = 22375, kResWebServiceTypes = 22382, kResNotWebService = 19818;
// The commands whose class-and-method operand names the method they call.
constexpr uint16_t kCallCommands[] = {40, 72, 76, 86, 92, 290, 468, 469, 497};
// The command that calls the inherited method of the same name.
constexpr uint16_t kCallInherited = 472;
// The class command that opens a class's editor.
constexpr short kOpenEditor = 60;

bool iscall(uint16_t command) {
  return std::find(std::begin(kCallCommands), std::end(kCallCommands), command) != std::end(kCallCommands);
}

// The first name a line's text gives after its command's name: the word
// cut before "/", "(" or a blank.
std::string firstname(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return std::string();
  std::string rest = text.substr(blank + 1);
  rest.erase(0, rest.find_first_not_of(' '));
  size_t end = rest.find_first_of(" /(,;");
  if (end == 0) return std::string();
  return rest.substr(0, end);
}

}  // namespace

bool tqfMethodEditor::printmethods(bool all) {
  if (!mNodeList || nodecount() == 0) return false;
  dosave(0);
  const std::vector<short> chosen = selectednodes();
  if (!all && chosen.empty()) return false;
  mNodeList->doselop(selDeselect, 1, mNodeList->linecnt(), 0, 0);
  for (short n : chosen) mNodeList->selline(n, 1, 0);
  const bool printed = fmtprint::printSelectedMethods(mRef, this, getgroup(), mNodeList.get(), all ? 1 : 0);
  mNodeList->doselop(selDeselect, 1, mNodeList->linecnt(), 0, 0);
  return printed;
}

bool tqfMethodEditor::opentarget(const fmtref& cls, short group, short method) {
  if (!tqappfile::isvalid(cls.app)) return false;
  if (method < 0) {
    if (!isdevelopment()) return false;
    const int16_t err = fmtref(cls).dofcmd(kOpenEditor, nullptr);
    return err == 0;
  }
  if (sameclass(cls, mRef) && group == getgroup()) {
    const short node = findcf0(group, method);
    if (node == 0) return false;
    setcf0(node);
    return true;
  }
  return openMethodEditor(cls, group, method) != nullptr;
}

bool tqfMethodEditor::getMethodFromDoMethodCommand(sqctype& line, fmtref& cls, short& group, short& method) {
  if (line.getsqc() != kDoMethod) return false;
  methstore::linecontext context(mRef, mMethodRecord);
  short object = 0, attribute = 0;
  fldval name;
  uchar* parms = nullptr;
  int32_t parmlen = 0;
  hptrlock lock;
  if (line.getDoMethod(0, context.loc(), object, attribute, name, parms, parmlen, lock) != 0) return false;
  str255 methodname;
  if (attribute) tqitemref::getanumtext(attribute, methodname);
  else name.getchar(methodname, 0);
  switch (object) {
    case kTargetInherited: {
      fmtref super;
      if (!tqappfile::isvalid(cls.app) || !cls.app->getsuperclass(cls.cls, super, nullptr)) return false;
      cls = super;
      group = 0;
      break;
    }
    case kTargetClass:
    case kTargetField: {
      if (object == kTargetField && getgroup() == 0) return false;
      group = object == kTargetField ? getgroup() : short{0};
      doSetCursor(kCursorWait);
      locptype loc;
      getLocp(loc);
      std::unique_ptr<instMVlist> all(instMVlist::makeMethodsList(loc, group, 1, 0, nullptr, 0, 0));
      const int32_t at = all ? all->findName(methodname) : 0;
      if (at > 0) all->getMethod(at, cls, group, method);
      break;
    }
    case 0: group = getgroup(); break;
    default: return false;
  }
  if (tqappfile::isvalid(cls.app) && method < 0) {
    const instfmt methods(cls);
    const auto find = [&](short g) {
      return attribute ? methods.findattribno(g, attribute, 0, nullptr)
                       : methods.findname(g, methodname, 0, false, nullptr);
    };
    method = find(group);
    // A class method when the field's own has none of that name.
    if (method < 0 && group == 0 && getgroup() > 0) method = find(0);
  }
  return tqappfile::isvalid(cls.app) && method >= 0;
}

bool tqfMethodEditor::getMethodFromDoCommand(sqctype& line, fmtref& cls, short& group, short& method) {
  if (line.getsqc() != kDoCalculation) return false;
  methstore::linecontext context(mRef, mMethodRecord);
  handle h;
  uchar cset = kCsetNative;
  if (line.untoksqs(0, context.loc(), 1, h, cset, 0, nullptr) != 0 || h.used() == 0) return false;
  std::string text(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
  h.alloc(0);
  // The marks around names that were not resolved when the line was built
  // go: the text is built again.
  const std::string mark(dslash.view());
  size_t cut = mark.empty() ? std::string::npos : text.find(mark);
  for (; cut != std::string::npos; cut = text.find(mark, cut)) text.erase(cut, mark.size());
  // A method call first: the same text as the target of a do line.
  {
    seqnrec1 work = mMethodRecord;
    sqctype1 asdo;
    std::string message;
    if (methstore::buildline(mRef, work, "do " + text, asdo, message) == 0 && asdo.getsqc() == kDoMethod) {
      fmtref c = cls;
      short g = group, m = method;
      if (getMethodFromDoMethodCommand(asdo, c, g, m)) {
        cls = c, group = g, method = m;
        return true;
      }
    }
  }
  // Else an object variable's method: "variable.method(...)".
  const size_t dot = text.find('.', 1);
  if (dot == std::string::npos) return false;
  const auto trim = [](std::string t) {
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  };
  const std::string variable = trim(text.substr(0, dot));
  const std::string name = trim(text.substr(dot + 1, text.find('(', dot) - dot - 1));
  fldfnxn ref;
  finfotype info;
  str255 classname;
  if (!tqclientsvc::findname(context.loc(), str255(variable.c_str(), kCsetNative), ref, 0) ||
      !dmcGetftyp(ref, info, &classname) || info.type != kObject || classname.empty())
    return false;
  fmtref object;
  short type = 0;
  if (!object.findfromfullname(classname, mRef.app, &type, 0) || type != kObjectClass) return false;
  locptype at;
  at.setfref(object.app, object.cls);
  std::unique_ptr<instMVlist> all(instMVlist::makeMethodsList(at, 0, 1, 0, nullptr, 0, 0));
  const int32_t found = all ? all->findName(str255(name.c_str(), kCsetNative)) : 0;
  return found > 0 && all->getMethod(found, cls, group, method);
}

void tqfMethodEditor::addWebServiceMethodMenu(qmenu& menu, short node, uchar& separated) {
  short g = 0, m = -1;
  if (!convsfldmode(node, g, m) || m < 0) return;
  if (!separated) {
    menu.addline(0, str255("-", kCsetNative), qkey{}, 0, 0, 0, 0);
    separated = 1;
  }
  str255 text;
  rstr(kResWebServiceLine, text);
  int32_t id = 0, submenu = 0;
  qkey key;
  uchar style = 0;
  qmenu::convrstr(1, text, id, key, style, submenu, nullptr);
  const instfmt view(mRef);
  const bool can = view.canBeWebServiceMethod(g, m);
  const short type = view.getWebServiceMethodType(g, m, false);
  if (!can) rstr(kResNotWebService, text);
  if (can && type >= 1 && type <= 3) {
    str255 name;
    rstr(kResWebServiceTypes + type - 1, name);
    std::string t(name.view());
    if (!t.empty() && t.front() == '&') t.erase(0, 1);
    text.concat(str255((" (" + t + ")").c_str(), kCsetNative));
  }
  menu.addline(kWebServiceLine, text, key, can ? 1 : 0, 0, 0, 0);
  if (can && submenu) {
    qmenu sub;
    if (sub.open(submenu, str255("", kCsetNative))) {
      sub.clear();
      sub.addrstr(submenu + 1, 0);
      for (short k = 0; k <= 3; ++k) sub.check(kWebServiceTypes + k, k == type ? 1 : 0);
      menu.sethier(kWebServiceLine, sub);
    }
  }
  mWebServiceNode = node;
}

int16_t tqfMethodEditor::setwebservicetype(short node, short type) {
  short g = 0, m = -1;
  if (!tqappfile::isvalid(mRef.app) || mReadOnly || !convsfldmode(node, g, m) || m < 0) return 1;
  instfmt view(mRef);
  if (!view.setWebServiceMethodType(g, m, type, false)) return 1;
  mNeedsSave = true;
  if (mProcsList) mProcsList->inval(nullptr);
  return 0;
}

bool tqfMethodEditor::modifyspec() {
  const short n = mCurrentLine;
  if (n < 1 || n > linecount()) return false;
  sqctype line;
  mMethodRecord.getsqc(n, line);
  const uint16_t command = line.getsqc();
  methstore::linecontext context(mRef, mMethodRecord);
  if (iscall(command)) {
    fmtref out;
    short method = -1;
    if (line.getcallfrefline(mRef, context.loc(), out, method) != 0 || !tqappfile::isvalid(out.app) || method < 0)
      return false;
    return opentarget(out, 0, method);
  }
  if (command == kCallInherited) {
    const std::string name = nodename(mCurrentNode);
    locptype loc;
    getLocp(loc);
    std::unique_ptr<instMVlist> above(instMVlist::makeMethodsList(loc, getgroup(), 1, 1, nullptr, 0, 0));
    const int32_t at = above ? above->findName(str255(name.c_str(), kCsetNative)) : 0;
    fmtref owner;
    short g = 0, m = -1;
    if (at <= 0 || !above->getMethod(at, owner, g, m)) return false;
    return opentarget(owner, g, m);
  }
  if (command == kDoMethod) {
    fmtref out = mRef;
    short g = 0, m = -1;
    return getMethodFromDoMethodCommand(line, out, g, m) && opentarget(out, g, m);
  }
  // A class the line names, else the method a do calculation reaches.
  const std::string name = firstname(context.text(mMethodRecord, n, nullptr, nullptr));
  int32_t cls = 0;
  if (!name.empty() && instfmt::findclass(mRef.app, str255(name.c_str(), kCsetNative), cls))
    return opentarget(fmtref{mRef.app, cls}, 0, -1);
  fmtref out = mRef;
  short g = 0, m = -1;
  return getMethodFromDoCommand(line, out, g, m) && opentarget(out, g, m);
}
