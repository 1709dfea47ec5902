// What a method line calls, opened from the method editor: the method a
// call command names, the inherited method of the same name for the
// command that calls it, or the class a line's calculation names; and the
// method list's methods printed.

#include <algorithm>
#include <memory>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "ide/fmtprint.h"
#include "ide/methedit.h"
#include "ide/methstore.h"
#include "library/appfile.h"
#include "library/memberlist.h"

namespace {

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
  // A class the line names.
  const std::string name = firstname(context.text(mMethodRecord, n, nullptr, nullptr));
  int32_t cls = 0;
  if (name.empty() || !instfmt::findclass(mRef.app, str255(name.c_str(), kCsetNative), cls)) return false;
  return opentarget(fmtref{mRef.app, cls}, 0, -1);
}
