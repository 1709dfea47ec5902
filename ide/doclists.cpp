// The command and function lists of sys(199) and sys(204): a walk over the
// method editor's grouped command list, and the function groups of the
// catalogue with each function's text.

#include "ide/doclists.h"

#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/text/csetclass.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/sqctype.h"
#include "ide/fnmgroups.h"
#include "platform/errors.h"
#include "plugins/extlist.h"

namespace {

constexpr int32_t kMsgBadHeading = 16804;
constexpr int32_t kMsgNoGroupOpen = 16805;
constexpr int32_t kFunctionsFirst = 30000;
// The italic markers the page writer reads in descriptions.
constexpr uchar kItalicStart = 3;
constexpr uchar kItalicEnd = 1;

DMRcolumnDefn sCommandsDefn[] = {
    {kCharacter, 0, 255, 19850},
    {kCharacter, 0, 255, 19851},
    {fftNone, 0, 0, 0},
};
DMRcolumnDefn sFunctionsDefn[] = {
    {kCharacter, 255, 255, 19850},
    {kCharacter, 255, 255, 19852},
    {kCharacter, 255, 255, 19853},
    {fftNone, 0, 0, 0},
};

lsttype* newlist(DMRcolumnDefn* table, fldval& result) {
  lsttype* list = lsttype::create(table);
  if (list)
    result.setlist(list, 1, 0);
  else
    result.setnull(kList, 0);
  return list;
}

void addline(lsttype& list, const strxxx& a, const strxxx& b, const strxxx* c) {
  int32_t line = 0;
  if (const short err = list.insline(line); err != 0) gerror(err);
  fldval v;
  v.setchar(a, 0);
  list.putcval(line, 1, v);
  v.setchar(b, 0);
  list.putcval(line, 2, v);
  if (c) {
    v.setchar(*c, 0);
    list.putcval(line, 3, v);
  }
}

void showmessage(int32_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}

// The name of an entry of the command list: a built-in command's (or a
// heading's) name; an external command's from the externals list, blanks
// trimmed. False for the group markers.
bool entryname(int16_t entry, str255& name) {
  name.clear();
  if (entry == kCommOpen || entry == kCommClose || entry == kCommEnd) return false;
  if (entry >= kCommFirstExternal) {
    if (!ExtList::GetCommandNameFromRef(entry, name)) return false;
    stripblank(name, 1, 1);
    return true;
  }
  sqctype::readBuiltInCommandName(static_cast<unsigned short>(entry), name, 0);
  return true;
}

// The text of built-in function n as the documentation shows it: its text
// after the group's "~", with everything up to the first ")" in lower case.
void sGetFuncDesc(int32_t n, strxxx& text) {
  text.clear();
  rstr(kFunctionsFirst + n, text);
  const short tilde = text.pos('~', text.cset());
  if (tilde > 0) text.deleet(1, tilde);
  const short close = text.pos(')', text.cset());
  csetclass::convcase(text.cset(), text.chars(), close > 0 ? close : text.len(), 0);
}

// Entries that are commands: built-in ones and external references.
bool iscommand(int16_t entry) {
  return (entry >= 1 && entry <= 499) || (entry >= 1800 && entry <= 1999) || entry >= kCommFirstExternal;
}

}  // namespace

void gBuildSys199CommandList(fldval& result) { gBuildSys199CommandList(sqncommALL(), result); }

bool gCommandEntryName(int16_t entry, str255& name) { return entryname(entry, name); }

void gFunctionText(int32_t n, strxxx& text) { sGetFuncDesc(n, text); }

bool gWalkCommandList(const tqcommlist& all, DGcommandVisitor& visitor) {
  // The method editor's list is a tree: a heading inside a group opens a
  // group of its own, whose commands are listed under its name, and its
  // end goes back to the group around it.
  std::vector<str255> groups;
  bool opening = false;  // a heading was read: its opening entry comes next
  str255 heading;
  for (int32_t i = 1;; i++) {
    const int16_t entry = all.at(i);
    if (entry == kCommEnd) return true;
    if (opening) {
      if (entry != kCommOpen) {
        showmessage(kMsgNoGroupOpen);
        return false;
      }
      groups.push_back(heading);
      opening = false;
      if (!visitor.group(heading)) return false;
      continue;
    }
    if (entry == kCommClose && !groups.empty()) {
      const str255 ended = groups.back();
      groups.pop_back();
      if (!visitor.groupend(ended)) return false;
      continue;
    }
    if (!groups.empty() && iscommand(entry)) {
      if (!visitor.command(groups.back(), entry)) return false;
      continue;
    }
    // A heading: a name ending in "..." (entries of 2000 and above and the
    // markers give no name).
    str255 name;
    if (entry < kCommFirstExternal) entryname(entry, name);
    const short n = name.len();
    if (n < 3 || name[n] != '.' || name[n - 1] != '.' || name[n - 2] != '.') {
      showmessage(kMsgBadHeading);
      return false;
    }
    heading = name;
    heading.setlen(n - 3);
    opening = true;
  }
}

void gBuildSys199CommandList(const tqcommlist& all, fldval& result) {
  lsttype* list = newlist(sCommandsDefn, result);
  if (!list) return;
  struct lister : DGcommandVisitor {
    explicit lister(lsttype& l) : list(l) {}
    bool group(const str255&) override { return true; }
    bool groupend(const str255&) override { return true; }
    bool command(const str255& group, int16_t entry) override {
      str255 name;
      entryname(entry, name);
      addline(list, group, name, nullptr);
      return true;
    }
    lsttype& list;
  } visitor(*list);
  gWalkCommandList(all, visitor);
}

void gBuildSys204FunctionList(fldval& result) {
  lsttype* list = newlist(sFunctionsDefn, result);
  if (!list) return;
  const FNMgroupedResources& functions = FNMgroupedResources::functions();
  std::vector<FNMitem> items;
  for (int32_t g = 1; g <= static_cast<int32_t>(functions.groups().size()); g++) {
    functions.loadItemList(items, g);
    const str80& group = functions.groups()[static_cast<size_t>(g - 1)].name;
    for (const FNMitem& item : items) {
      if (item.text.empty()) continue;
      str255 name(item.text);
      if (name[name.len()] == '(') name.setlen(name.len() - 1);
      str255 desc;
      sGetFuncDesc(item.value, desc);
      // Without the markers the page writer would read.
      for (short i = desc.len(); i >= 1; i--)
        if (desc[i] == kItalicStart || desc[i] == kItalicEnd) desc.deleet(i, 1);
      addline(*list, group, name, &desc);
    }
  }
}
