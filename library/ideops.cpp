// The modes item's calls from the development environment: installing a
// tool (168), the start-up and welcome operations (176) and the tool calls
// and numbered IDE operations (177). Any method can name these attributes,
// but they save, change and queue work that only the development
// environment's own libraries should ask for, so every call is first
// checked: a caller the shell does not name as one of those libraries gets
// false and nothing is done.
//
// The property inspector, the class browser, the component store window
// with its wizards and the inheritance tree are reached through the IDE's
// tool service, open window instances through the window group service,
// the development tools through the command numbers' service, and the data
// file browser's slot commands through the shell, the browser tool through
// the shell's tool calls. Operations whose subsystem is not built here
// (design windows, the property tables the browser tool's named requests
// read, the documentation generator, the character maps of fonts, the test
// call of a remote task's web-service method) answer false, never success.
// The documentation generator is the IDE's, reached through its tool service.

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/parmitems.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/fldfnxn.h"
#include "core/util/linktab.h"
#include "core/util/recentfiles.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmcparms.h"
#include "data/tqchan.h"
#include "engine/classrefsvc.h"
#include "engine/liblistsvc.h"
#include "engine/method/aparr.h"
#include "engine/method/classkinds.h"
#include "engine/method/datafiles.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/classline.h"
#include "engine/notation/classlinks.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/dfbsvc.h"
#include "engine/notation/idebrowsersvc.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/testmerge.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqirootmodes.h"
#include "engine/notation/valpass.h"
#include "engine/notation/websvc.h"
#include "engine/notation/windsvc.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/fmtref.h"
#include "library/freeblocks.h"
#include "library/ideops.h"
#include "library/instance.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/userbreak.h"

namespace {

// The tool kinds (constants 870 to 879) and the start-up operations (862
// to 869).
constexpr short kFirstToolConst = 870;
constexpr short kLastToolConst = 879;
constexpr short kFirstStartConst = 862;
constexpr short kLastStartConst = 869;
// The tool kind of the numbered IDE operations.
constexpr int32_t kIdeOperations = 9;
constexpr int32_t kAddInTool = 7;
constexpr int32_t kQuorvelTool = 8;
// Development tool 5, which operation 16 asks for and runs, and the member
// of its task it runs.
constexpr short kTool5 = 5;
constexpr int32_t kFirstToolCommand = 5980;
constexpr int32_t kTool5Member = 978;
// The columns of the property list of operation 108.
constexpr int32_t kPropertyNameLength = 255;
constexpr int32_t kPropertyValueLength = 100000000;
// The text a tool task's method name begins with in a tool call.
constexpr int32_t kResToolMethodPrefix = 24503;
// The IDE's setting that keeps the browser's width from being asked.
constexpr CFGgroup kBrowserSettings = static_cast<CFGgroup>(508);
constexpr int32_t kBrowserWidthOff = 4;
// The class type of object classes (the web-service client of 136).
constexpr short kObjectType = 11;
// The line counts a data grid cell may show.
constexpr int32_t kGridMinLines = 2;
constexpr int32_t kGridMaxLinesLimit = 100;

// The recent lists: libraries in group 4, data files in group 17, items
// 1050 on.
constexpr CFGgroup kRecentLibraries = cfgRecentFiles;
constexpr CFGgroup kRecentDataFiles = cfgDataFileBrowser;
constexpr int32_t kFirstRecent = 1050;
// The IDE's texts (group 8) and settings (group 1).
constexpr CFGgroup kIdeTexts = static_cast<CFGgroup>(8);
constexpr CFGgroup kIdeSettings = cfgClassBrowser;
constexpr int32_t kPlacementFlag = 1002;
constexpr int32_t kFirstSettingText = 1004;
// The library options are kept in its miscellaneous item 50; bit value 1
// marks options ever stored.
constexpr short kLibraryOptions = 50;
constexpr int32_t kNeverStoredOptions = -131073;
// The web-service server's request for the SOAP action address.
constexpr int32_t kWSSSoapAction = 14;
// A class command's code whose message it made in errstring.
constexpr int16_t kMessageInErrstring = 101;
// Class commands the operations run.
constexpr short kCmdOpenClass = 66;
constexpr short kCmdShowMethods = 67;
constexpr short kCmdRename = 70;
// A class name refused: too long, or one notation cannot reach.
constexpr int16_t kErrBadName = 1546;
constexpr short kCmdRenameEverywhere = 71;
constexpr short kCmdDeleteClass = 75;
constexpr short kWindowType = 2;
constexpr short kReportType = 3;
// The question whether a renamed class's old name is replaced everywhere,
// and the IDE setting that stops it being asked.
constexpr int32_t kMsgRenameEverywhere = 15110;
constexpr int32_t kDontAskRename = 1003;
// A class that could not be deleted: go on?
constexpr int32_t kMsgDeleteFailed = 15114;
// Converting the classes of a library.
constexpr int32_t kMsgConvertingClasses = 15007;
// Checking a library: its free blocks, its classes, the outcome.
constexpr int32_t kMsgCheckingFreeBlocks = 15118;
constexpr int32_t kMsgCheckingClasses = 15119;
constexpr int32_t kMsgLibraryChecked = 15002;
// The checked-out mark of a class.
constexpr int32_t kCheckedOutFlag = 0x20;
// The name classes of type 14 are listed under.
constexpr int32_t kType14Name = 15008;
// Protecting classes: the one confirmation, the question for the
// library's own class and the question after a class that failed.
constexpr int32_t kMsgProtectClasses = 15327;
constexpr int32_t kMsgProtectLibraryClass = 15010;
constexpr int32_t kMsgProtectFailed = 15328;
constexpr int32_t kLibraryClass = 256;
// The protected bit of a class's flags.
constexpr int32_t kProtectedFlag = 1;
// The working message of toggling checked-out marks.
constexpr int32_t kMsgTogglingMarks = 2937;
// The column of a class line that holds its class item.
constexpr short kClassItemColumn = 11;
// Checking the free blocks of a data file: the trace line, the working
// message, the outcome with the count, and the refusals.
constexpr int32_t kMsgFreeBlocksTrace = 14681;
constexpr int32_t kMsgCheckingDataBlocks = 14676;
constexpr int32_t kMsgFreeBlocksCounted = 14675;
constexpr int32_t kMsgNoDataFile = 1201;
constexpr int32_t kMsgDataReadOnly = 1593;
constexpr int32_t kMsgNoSingleUser = 1278;
constexpr intptr_t kCursorWatch = 3;

// The valid class a class item value names: the item it holds, or the
// chain read back from the item's stored form (a list cell written out),
// resolved at the caller's location. A class or library that has gone
// gives false.
bool classofvalue(fldval& v, const locptype& loc, fmtref& out, short& type) {
  tqitemref* it = v.getitemref(0, 1);
  if (it == nullptr) return false;
  if (it->isresolved(0)) return shellclasses().classofitem(it, out, type) && instfmt::isvalidclass(out);
  tqitemref* made = nullptr;
  const bool ok = it->resolve(loc, made, 0) && made && shellclasses().classofitem(made, out, type) && instfmt::isvalidclass(out);
  delete made;
  return ok;
}

class idecall {
 public:
  idecall(tqitemref& item, valpasstype& vp, fldval& result) : item(item), vp(vp), result(result) {
    count = item.getparmcount(vp);
  }
  bool has(short i) const { return count >= i; }
  bool val(short i, fldval& v) { return has(i) && item.getparmval(i, vp, v); }
  int32_t num(short i) {
    fldval v;
    return val(i, v) && !v.isnull() ? v.getlong() : 0;
  }
  str255 text(short i) {
    str255 t;
    fldval v;
    if (val(i, v) && !v.isnull()) v.getchar(t, 0);
    return t;
  }
  // A constant of a group given as parameter i: its value; false when it is
  // none of the group.
  bool constant(short i, short from, short to, int32_t& out) {
    fldval v;
    if (!val(i, v)) return false;
    uchar ok = 0;
    out = v.getlong(from, to, &ok);
    return ok != 0;
  }
  // The valid library of a library item given as parameter i.
  tqappfile* library(short i) {
    fldval v;
    if (!val(i, v)) return nullptr;
    tqiAppfile* lib = tqiAppfile::itemof(v.getliveitem());
    tqappfile* app = lib ? lib->library() : nullptr;
    return tqappfile::isvalid(app) ? app : nullptr;
  }
  // The valid class of a class item given as parameter i.
  bool cls(short i, fmtref& out, short& type) {
    fldval v;
    return val(i, v) && classofvalue(v, *vp.location, out, type);
  }
  // The same; without a class the result is false.
  bool clsorfalse(short i, fmtref& out, short& type) {
    if (cls(i, out, type)) return true;
    setbool(false);
    return false;
  }
  // Writes a value back into the variable parameter i names.
  void putback(short i, fldval& v) {
    fldfnxn ref;
    if (has(i) && item.getparmfnxn(i, vp, ref)) dmcPutfval(ref, v);
  }
  void setbool(bool on) { result.setlong(on ? 1 : 0); }

  tqitemref& item;
  valpasstype& vp;
  fldval& result;
  short count = 0;
};

// Pushes or queues a command-number command on the current command stack.
void pushgnum(tqcGnum* cmd, bool queue) {
  if (!gstack) {
    delete cmd;
    return;
  }
  if (queue)
    gstack->queue(cmd);
  else
    gstack->push(cmd);
}

// The texts of a recent list into a list: emptied, then one line per
// entry up to the first empty one.
void recentlist(CFGgroup group, fldval& value) {
  lsttype* list = value.getlist(0, 0, 0);
  list->delalllines();
  if (list->colcnt() == 0) {
    finfotype type;
    type.type = kCharacter;
    type.length = 255;
    list->addcol(1, type, nullptr);
  }
  for (int32_t i = 0; i < kRecentEntries; ++i) {
    str255 t;
    CFGgetConfigString(group, kFirstRecent + i, t, str255());
    if (t.empty()) break;
    int32_t line = 0;
    if (list->insline(line) != 0) break;
    fldval v;
    v.setchar(t, 0);
    list->putcval(line, 1, v);
  }
}

// Operation 50: the IDE's texts by number.
int32_t idetextitem(int32_t n) {
  switch (n) {
    case 1: return 1002;
    case 2: return 1010;
    case 3: return 1004;
    case 4: return 1006;
    case 5: return 1003;
    case 6: return 1008;
    case 7: return 1001;
    case 8: return 1009;
    case 9: return 1005;
    case 10: return 1007;
    case 11: return 1011;
    case 12: return 1013;
    case 32: return 1014;
    case 33: return 1015;
    default: return 0;
  }
}

// Operation 21: stores (p3 1) or restores the placement of an IDE window
// given by numbers (p5 to p8). Windows given by item have no window layer
// here: storing keeps the flag and an empty rectangle, restoring only
// gives the flag.
void placement(idecall& call) {
  fldval p5;
  const bool byitem = call.val(5, p5) && p5.gettype() == kItemref;
  if (call.num(3) == 1) {
    if (!byitem) {
      qrect r;
      r.left = call.num(5);
      r.top = call.num(6);
      r.right = r.left + call.num(7);
      r.bottom = r.top + call.num(8);
      CFGsetConfigRect(kIdeSettings, r);
    } else if (call.num(6) != 0) {
      CFGsetConfigRect(kIdeSettings, qrect{});
    }
    CFGsetConfigLong(kIdeSettings, kPlacementFlag, call.num(4) == 1 ? 1 : 0);
    CFGsave();
    return;
  }
  int32_t flag = 1;
  CFGgetConfigLong(kIdeSettings, kPlacementFlag, flag, 1);
  fldval v;
  v.setlong(flag != 0 ? 1 : 0);
  call.putback(4, v);
  if (byitem) return;
  qrect r;
  CFGgetConfigRect(kIdeSettings, r);
  const int32_t out[] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  for (short i = 0; i < 4; ++i) {
    v.setlong(out[i]);
    call.putback(static_cast<short>(5 + i), v);
  }
}

// The text of a class command's code: made in errstring (101) or the
// code's own message.
str255 codetext(int16_t code) {
  str255 text;
  if (code == kMessageInErrstring)
    text.assign(errstring);
  else
    rstr(code, text);
  return text;
}

// The text of a message with a class's name in its first placeholder.
str255 classtext(int32_t message, const fmtref& c) {
  str255 text, name;
  rstr(message, text);
  c.app->getname(c.cls, name);
  text.insertstr(name);
  return text;
}

// The same with the text of a code in its second placeholder.
str255 classcodetext(int32_t message, const fmtref& c, int16_t code) {
  str255 text = classtext(message, c);
  text.insertstr(codetext(code));
  return text;
}

// Shows the message of a code.
void showcode(int16_t code) { okText(code, codetext(code)); }

// Operation 19: renames the class p3 holds to p4, asking first (unless told
// not to) whether the old name is to be replaced in the methods too; the
// field p3 came from then holds an item for the renamed class.
bool renameclass(idecall& call) {
  fmtref c;
  short type = 0;
  if (!call.cls(3, c, type)) return false;
  // A name too long for a class is refused before anything is asked.
  str255 newname;
  if (call.has(4) && !call.item.getparmname(4, call.vp, newname)) {
    setrterror(kErrBadName);
    return false;
  }
  int32_t dontask = 0;
  CFGgetConfigLong(kIdeSettings, kDontAskRename, dontask, 0);
  short cmd = kCmdRename;
  if (dontask == 0 && !(call.has(5) && call.num(5) != 0) &&
      noyesText(kMsgRenameEverywhere, classtext(kMsgRenameEverywhere, c), 1))
    cmd = kCmdRenameEverywhere;
  if (classrefs().command(c, cmd, &newname) != 0) return false;
  if (tqitemref* item = shellclasses().makeclassitem(*call.vp.location, c, type)) {
    fldval v;
    v.setitemref(item, 1);
    call.putback(3, v);
  }
  return true;
}

// The valid class of a selected line of a list of class lines (its class
// item in column 11); false for a line not selected or naming none.
bool selectedclass(lsttype* list, int32_t line, const locptype& loc, fmtref& c, short& type) {
  if (!list->islinesel(line, 0)) return false;
  fldval cell;
  list->getcval(line, kClassItemColumn, kItemref, 0, cell);
  return classofvalue(cell, loc, c, type);
}

// Operation 8: protects the classes of the list's selected lines after one
// confirmation; false only when that is declined (or there is no list).
bool protectclasses(idecall& call) {
  fldval listv;
  lsttype* list = call.val(3, listv) ? listv.getlist(0, 1, 0) : nullptr;
  if (list == nullptr || !noyesWithIcon(kMsgProtectClasses, 1)) return false;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fmtref c;
    short type = 0;
    if (!selectedclass(list, line, *call.vp.location, c, type) || (c.app->getflag(c.cls) & kProtectedFlag)) continue;
    if (c.cls == kLibraryClass) {
      if (!noyesWithIcon(kMsgProtectLibraryClass, 1)) break;
      continue;
    }
    const int16_t err = classrefs().protect(c);
    if (err != 0 && !noyesText(kMsgProtectFailed, classcodetext(kMsgProtectFailed, c, err), 1)) break;
  }
  return true;
}

// Operation 7: prints the classes of the list's selected lines that can
// print, several of them in one job; false when any of them did not print.
bool printclasses(idecall& call) {
  fldval listv;
  lsttype* list = call.val(3, listv) ? listv.getlist(0, 1, 0) : nullptr;
  if (list == nullptr) return false;
  std::vector<fmtref> classes;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fmtref c;
    short type = 0;
    if (selectedclass(list, line, *call.vp.location, c, type) && classrefs().canprint(c)) classes.push_back(c);
  }
  return classrefs().print(classes.data(), static_cast<int32_t>(classes.size()));
}

// Operation 13: converts every class of a library: the paths of its
// methods and of its variables' initial values that name something by an
// unresolved name are read again (a link table of mode 4), with, when p4
// is 1, file classes under a library written by name meanwhile. The kinds
// whose class object takes part are those that keep methods, but table
// classes, and search classes, whose lines are read again too; window
// fields and menu lines have no class object here yet. Each class is
// saved. The library saves its changes first. Then operation 14 answers.
void convertclasses(idecall& call) {
  if (tqappfile* lib = call.library(3)) ideConvertClasses(lib, call.num(4) == 1);
}

// Operation 15: checks a library: its free-block chain, then, when that is
// sound, every class in the library's order until a user break. A class
// that keeps methods checks its name indexes (and is saved when one was
// rebuilt); the other class kinds have no check of their own here. The
// library then saves each class. The outcome is shown; the answer is true.
void checklibrary(idecall& call) {
  tqappfile* lib = call.library(3);
  if (lib != nullptr) ideCheckLibrary(lib);
  call.setbool(lib != nullptr);
}

// The open data file operations 30 and 32 name by its internal name in p3
// (null: none open under it).
tqchan* datafilenamed(idecall& call) {
  const str255 name = call.text(3);
  return name.empty() ? nullptr : dfFind(std::string(name.view()));
}

// Operation 30: the quick check of a data file; true when it found no mark
// of damage, false when it found one, failed or there is no such file.
void quickcheckdata(idecall& call) {
  tqchan* chan = datafilenamed(call);
  call.setbool(chan && dmcQuickcheck(chan) == 0);
}

// Operation 31: the segment window of a data file, refused for a read-only
// one; true when it gave 0, a code of 100 or more being shown.
void segmentwindow(idecall& call) {
  tqchan* chan = datafilenamed(call);
  if (!chan || !chan->dbase()) {
    call.setbool(false);
    return;
  }
  if (chan->dbase()->isreadonly()) {
    str255 text;
    rstr(kMsgDataReadOnly, text);
    okText(kMsgDataReadOnly, text);
    call.setbool(false);
    return;
  }
  const int16_t code = idetools().segmentwindow(chan);
  if (code >= 100) showcode(code);
  call.setbool(code == 0);
}

}  // namespace

int16_t checkfreeblocksreported(tqchan* chan, const std::function<void(int32_t, const strxxx*)>& say,
                                const std::function<bool()>& ask) {
  if (chan->dbase()->isreadonly()) {
    say(kMsgDataReadOnly, nullptr);
    return -1;
  }
  if (chan->client()->setoneuser(chan) != 0) {
    say(kMsgNoSingleUser, nullptr);
    return -1;
  }
  if (ask && !ask()) {
    chan->client()->clearoneuser(chan, 0);
    return -1;
  }
  workwind(nullptr, 0, 0, kMsgCheckingDataBlocks, nullptr, 0, 0, nullptr);
  const intptr_t before = doSetCursor(kCursorWatch);
  int32_t count = 0;
  int16_t code = dmcCheckfreeblocks(chan, count);
  if (code) code = dmcFileerr(code);
  doSetCursor(before);
  workclose();
  if (code < 100) {
    str255 text;
    rstr(kMsgFreeBlocksCounted, text);
    text.insertstr(str255(std::to_string(count).c_str(), kCsetNative));
    say(kMsgFreeBlocksCounted, &text);
  } else {
    say(code, nullptr);
  }
  chan->client()->clearoneuser(chan, 0);
  return code;
}

namespace {

// Operation 32: checks the free blocks of a data file (rebuilding its free
// lists and block chains) in single-user mode and says how many there are:
// in trace mode (p4 not 0) to the trace log, else as a message. True when
// the check gave 0; a read-only file or a refused single-user mode leave
// the result as it was.
void checkdatablocks(idecall& call) {
  const bool trace = call.has(4) && call.num(4) != 0;
  const str255 name = call.text(3);
  auto say = [&](int32_t message, const strxxx* given) {
    str255 text;
    if (given)
      text.assign(*given);
    else
      rstr(message, text);
    if (trace)
      traceAdd(std::string(text.view()));
    else
      okText(message, text);
  };
  if (trace) {
    str255 head;
    rstr(kMsgFreeBlocksTrace, head);
    traceAdd(std::string(head.view()) + " " + std::string(name.view()));
  }
  tqchan* chan = datafilenamed(call);
  if (!chan || !chan->dbase()) {
    if (trace) say(kMsgNoDataFile, nullptr);
    call.setbool(false);
    return;
  }
  const int16_t code = checkfreeblocksreported(chan, say, nullptr);
  if (code >= 0) call.setbool(code == 0);
}

// Operation 33: a command of the data file browser (p4) with its option
// (p5) on the selected lines of the IDE library's slot list (p6); true when
// the data file was found and the browser ran the command.
void browsercommand(idecall& call) {
  tqchan* chan = datafilenamed(call);
  fldval listv;
  lsttype* list = nullptr;
  if (call.val(6, listv)) list = listv.getlist(0, 1, 0);
  call.setbool(chan && dfbrowser().datafilecommand(call.num(4), chan, list, static_cast<uchar>(call.num(5) & 0xFF)));
}

// Operation 34: the IDE library's slot list (p4, put back) gets a line per
// slot of the data file, its system slots when p5 is 1; true, whether or
// not the file and the list were there.
void slotlist(idecall& call) {
  tqchan* chan = datafilenamed(call);
  fldval listv;
  lsttype* list = nullptr;
  // A list variable that holds no list yet gets one to fill.
  if (call.val(4, listv) && listv.gettype() == kList) {
    listv.makemine1();
    list = listv.getlist(0, 0, 0);
  }
  if (chan && list && dfbrowser().datafileslots(chan, list, call.num(5) == 1 ? 1 : 0)) call.putback(4, listv);
  call.setbool(true);
}

// Operation 35: turns over the unique lock of the slots of the selected
// lines of the IDE library's slot list (p4, put back); true when a slot was
// changed, false when none was or the file or the list is missing.
void toggleunique(idecall& call) {
  tqchan* chan = datafilenamed(call);
  fldval listv;
  lsttype* list = nullptr;
  if (call.val(4, listv)) {
    listv.makemine1();
    list = listv.getlist(0, 1, 0);
  }
  if (!chan || !list) {
    call.setbool(false);
    return;
  }
  call.setbool(dfbrowser().datafileunique(chan, list));
  call.putback(4, listv);
}

// Operation 36: deletes the slots of the selected lines of the IDE
// library's slot list (p4), asked first; true when they were deleted, false
// when not (or the file or the list is missing).
void deleteslots(idecall& call) {
  tqchan* chan = datafilenamed(call);
  fldval listv;
  lsttype* list = call.val(4, listv) ? listv.getlist(0, 1, 0) : nullptr;
  call.setbool(chan && list && dfbrowser().datafiledelete(chan, list));
}

// Operation 37: gives the slot of line p6 of the IDE library's slot list
// (p4, put back) the name p5; the browser's answer, 0 when the file or the
// list is missing.
void renameslot(idecall& call) {
  tqchan* chan = datafilenamed(call);
  fldval listv;
  lsttype* list = nullptr;
  if (call.val(4, listv)) {
    listv.makemine1();
    list = listv.getlist(0, 1, 0);
  }
  if (!chan || !list) {
    call.setbool(false);
    return;
  }
  call.setbool(dfbrowser().datafilerename(call.num(6), call.text(5), chan, list));
  call.putback(4, listv);
}

// Operation 142: turns over the checked-out mark of the classes of the
// list's selected lines, tells the class's open editors of its read-only
// state and sets the lines' icons again; true when a class was changed.
// Nothing changes when the first class may not. The inspector redraws.
bool togglecheckedout(idecall& call) {
  fldval listv;
  if (!call.val(3, listv)) return false;
  listv.makemine1();
  lsttype* list = listv.getlist(0, 1, 0);
  if (list == nullptr) return false;
  bool opened = false, changed = false;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fmtref c;
    short type = 0;
    if (!selectedclass(list, line, *call.vp.location, c, type)) continue;
    if (!opened) {
      if (!shellclasses().canchangecheckedout(c)) return false;
      workwind(nullptr, 1, 1, kMsgTogglingMarks, nullptr, 0, 0, nullptr);
      opened = true;
    }
    if (workinc(1, 1, 1) != 0 || testesc(1, 0)) break;
    c.app->setflag(c.cls, c.app->getflag(c.cls) ^ kCheckedOutFlag);
    idetools().classreadonlychanged(c);
    sSetIconsForClassLine(c, static_cast<fmtty>(type), list, line);
    changed = true;
  }
  if (changed) idetools().inspectorupdateall();
  if (opened) workclose();
  if (changed) call.putback(3, listv);
  return changed;
}

// The library an item shown in the property inspector belongs to: a
// library item's or a class item's own, else the caller's.
tqappfile* itemlibrary(tqitemref* item, const locptype& loc) {
  if (tqiAppfile* lib = tqiAppfile::itemof(item)) return lib->library();
  fmtref c;
  short type = 0;
  if (shellclasses().classofitem(item, c, type)) return c.app;
  fmtref at;
  loc.getfref(at);
  return at.app;
}

// Operation 1: shows items in the property inspector: with p4 1 those of
// the selected lines of the list p3 (column 11 of a list of 11 columns or
// more, else column 5) as one batch, emptied when no line gave one;
// otherwise the one item p3. p5 1 brings the inspector up.
void inspectitems(idecall& call) {
  const locptype& loc = *call.vp.location;
  idetoolservice& tools = idetools();
  fldval p3;
  call.val(3, p3);
  if (call.num(4) == 1) {
    lsttype* list = p3.getlist(0, 1, 0);
    bool started = false;
    if (list != nullptr) {
      const short column = list->colcnt() >= 11 ? 11 : 5;
      for (int32_t line = 1; line <= list->linecnt(); ++line) {
        if (!list->islinesel(line, 0)) continue;
        fldval cell;
        list->getcval(line, column, kItemref, 0, cell);
        tqitemref* item = cell.getitemref(0, 1);
        if (item == nullptr) continue;
        if (!started) tools.inspectstart(1);
        started = true;
        tools.inspect(loc, nullptr, itemlibrary(item, loc), item, 1);
      }
    }
    if (started)
      tools.inspectend();
    else
      tools.inspectclear(nullptr, 0);
  } else if (tqitemref* item = p3.getitemref(0, 1)) {
    tools.inspect(loc, nullptr, itemlibrary(item, loc), item, 1);
  }
  if (call.has(5) && call.num(5) == 1) tools.showinspector();
}

// Operation 58: the browser tool's width, asked of the tool of kind 8 once
// and kept; nothing while the IDE's setting (item 4 of group 508) turns the
// browser's width off. One call asks at most once: a tool that answers no
// width (or a negative one) is asked again by the next call, never in a
// loop.
void browserwidth(idecall& call) {
  int32_t off = 0;
  CFGgetConfigLong(kBrowserSettings, kBrowserWidthOff, off, 0);
  if (off != 0) return;
  if (tqiRootmodes::smBrowserWidth < 0) {
    fldval answer;
    answer.setnull(kInteger, 0);
    shellclasses().callbrowser(str255("$eb_width", kCsetNative), answer, nullptr, nullptr, nullptr, nullptr,
                            kQuorvelTool);
    if (!answer.isnull()) tqiRootmodes::smBrowserWidth = answer.getlong();
  }
  call.result.setlong(tqiRootmodes::smBrowserWidth);
}

// Operation 136: for the component store's own library, the web-service
// client's object class ("wclient" of the open library "WSC") as a class
// item the result owns; null (character) for every other caller or when
// the class is not there or is no object class.
void webclientclass(idecall& call) {
  fldval& result = call.result;
  result.setnull(kCharacter, 0);
  const locptype& loc = *call.vp.location;
  tqappfile* store = compstore().storelibrary();
  if (store == nullptr || loc.app != store) return;
  const str255 libname("WSC", kCsetNative), clsname("wclient", kCsetNative);
  tqappfile* wsc = liblist().first();
  while (wsc != nullptr && wsc->getinternalname().compare(libname, 1) != 0) wsc = wsc->getnextapp();
  int32_t cls = 0;
  fmtty type = 0;
  if (wsc == nullptr || !wsc->find(clsname, cls, type, 1, 1) || type != kObjectType) return;
  if (tqitemref* item = shellclasses().makeclassitem(loc, fmtref{wsc, cls}, kObjectType)) result.setitemref(item, 1);
}

// The caller the component store's operation 136 names: the store's own
// library, which is no library of the development environment.
bool storecall(idecall& call, const locptype* loc) {
  int32_t kind = 0;
  tqappfile* store = compstore().storelibrary();
  return store != nullptr && loc != nullptr && loc->app == store && call.has(2) &&
         call.constant(1, kFirstToolConst, kLastToolConst, kind) && kind == kIdeOperations && call.num(2) == kIdeOpWebClientClass;
}

// ----- The numbered operations (tool kind 9), one function each; the
// table at the end names each function's number. An operation answers
// false when the call names nothing this program does (the caller answers
// false then); op is the operation's number, for a function that serves
// several.

// An operation whose helper answers the result's boolean.
template <bool (*F)(idecall&)>
bool answers(idecall& call, int32_t) {
  call.setbool(F(call));
  return true;
}

// An operation whose helper leaves its answer in the result itself.
template <void (*F)(idecall&)>
bool runs(idecall& call, int32_t) {
  F(call);
  return true;
}

// Operation 103: nothing, the result unchanged.
void nothing(idecall&) {}

// Operation 102: the character maps of fonts are not built: nothing is
// read, and the answer says so.
bool unbuilt(idecall&) { return false; }

// Operation 100: the documentation generator, p3 the information data
// file, p4 book mode (any non-zero value); it answers 1 whatever happens.
void documentation(idecall& call) {
  idetools().documentation(call.text(3), call.has(4) && call.num(4) != 0 ? 1 : 0);
  call.setbool(true);
}

// Operation 10: whether the class p3 has instances.
bool hasinstances(idecall& call) {
  fmtref c;
  short type = 0;
  return call.cls(3, c, type) && classrefs().hasinstances(type);
}

// Operation 11: whether the class p3 can print.
bool canprint(idecall& call) {
  fmtref c;
  short type = 0;
  return call.cls(3, c, type) && classrefs().canprint(c);
}

// Operation 48: the library options of p3, stored (p4 1: p5) or read.
void libraryoptions(idecall& call) {
  tqappfile* lib = call.library(3);
  if (!lib) {
    call.setbool(false);
    return;
  }
  fldval v;
  if (call.num(4) == 1) {
    v.setlong(call.num(5) | 1);
    lib->setmisc(kLibraryOptions, v, 1);
    return;
  }
  lib->getmisc(kLibraryOptions, v);
  const int32_t stored = v.isnull() ? 0 : v.getlong();
  call.result.setlong((stored & 1) ? stored : kNeverStoredOptions);
}

// ----- Libraries

// Operation 5: saves the library p3.
bool savelibrary(idecall& call) {
  tqappfile* lib = call.library(3);
  // Saving under a new name needs the file dialog, which is not built.
  return lib && call.num(4) != 1 && lib->saveall() == 0;
}

// Operation 9: makes the library p3 always private.
bool alwaysprivate(idecall& call) {
  tqappfile* lib = call.library(3);
  return lib && lib->setAlwaysprivate() == 0;
}

// Operations 18 and 43: the users and passwords window and the
// component library window of the library p3; the answer is false.
bool userswindow(idecall& call) {
  if (tqappfile* lib = call.library(3)) idetools().userswindow(lib, 0);
  return false;
}
bool componentlibraries(idecall& call) {
  if (tqappfile* lib = call.library(3)) idetools().componentlibraries(lib);
  return false;
}

// Operation 73: prints the selected lines of the IDE library's slot list
// (p3).
bool printslots(idecall& call) {
  fldval listv;
  lsttype* list = call.val(3, listv) ? listv.getlist(0, 1, 0) : nullptr;
  if (list) dfbrowser().datafileprint(list);
  return true;
}

// Operation 14: whether the library can be had alone: asked, and given
// back at once.
bool libraryalone(idecall& call) {
  tqappfile* lib = call.library(3);
  if (!lib) return true;
  const bool granted = lib->setoneuser() == 0;
  if (granted) lib->clearoneuser(0);
  return granted;
}

// Operation 13: converts the classes, then answers as operation 14.
bool convertandanswer(idecall& call) {
  convertclasses(call);
  return libraryalone(call);
}

// ----- Class commands

// Operation 6: the class p3's methods, or (p4 1) its inheritance tree.
bool showclass(idecall& call) {
  fmtref c;
  short type = 0;
  if (!call.cls(3, c, type)) return false;
  if (call.num(4) == 1) return idetools().inheritancetree(&c) == 0;
  return classrefs().command(c, kCmdShowMethods, nullptr) == 0;
}

// Operation 44: opens the class p3's editor; for a report class the command
// that shows a pending error goes first.
void openclass(idecall& call) {
  fmtref c;
  short type = 0;
  if (!call.clsorfalse(3, c, type)) return;
  if (type == kReportType) pushgnum(new tqcGnum(kGnumShowError), false);
  if (const int16_t err = classrefs().command(c, kCmdOpenClass, nullptr)) showcode(err);
  call.setbool(true);
}

// Operation 45: deletes the class p3; a failure asks whether to go on.
void deleteclass(idecall& call) {
  fmtref c;
  short type = 0;
  if (!call.clsorfalse(3, c, type)) return;
  const int16_t err = classrefs().command(c, kCmdDeleteClass, nullptr);
  call.setbool(err == 0 || noyesText(kMsgDeleteFailed, classcodetext(kMsgDeleteFailed, c, err), 1));
}

// Operation 51: whether the class p3 is read-only (p4 1 only asks).
void readonlyclass(idecall& call) {
  fmtref c;
  short type = 0;
  if (!call.clsorfalse(3, c, type)) return;
  if (call.has(4) && call.num(4) == 1) {
    call.setbool(classrefs().isreadonly(c));
    return;
  }
  // A read-only class is marked checked out, and the browser tool is
  // told (the class browser has no class lines yet to show the mark).
  const bool readonly = classrefs().isreadonly(c);
  if (readonly) {
    c.app->setflag(c.cls, c.app->getflag(c.cls) | kCheckedOutFlag);
    fldval item, answer;
    item.setitemref(shellclasses().makeclassitem(locptype{}, c, type), 1);
    shellclasses().callbrowser(str255("$v4_checkedout", kCsetNative), answer, &item, nullptr, nullptr, nullptr,
                            kIdeOperations);
  }
  call.setbool(readonly);
}

// ----- Class lines and icons

// Operation 17: a class line per class of the library p3 into the list p4
// (filter p5); p6 receives how many were left out.
bool classlines(idecall& call) {
  tqappfile* lib = call.library(3);
  fldval listv;
  if (!lib || !call.val(4, listv)) return false;
  listv.makemine1();
  lsttype* list = listv.getlist(0, 0, 0);
  const int32_t filter = call.num(5);
  int32_t left = 0;
  int32_t number = 0;
  fmtty type = 0;
  str255 name;
  while (lib->next(number, &name, type, 1, 1)) {
    if (type == 14) rstr(kType14Name, name, kCsetNative);
    left += sAddClassLine(list, fmtref{lib, number}, name, type, *call.vp.location, filter, 1);
  }
  call.putback(4, listv);
  fldval count;
  count.setlong(left);
  call.putback(6, count);
  return true;
}

// Operation 68: the recent classes that were designed, into the list p3,
// numbered from p4.
bool recentclasses(idecall& call) {
  fldval listv;
  if (call.val(3, listv)) {
    listv.makemine1();
    shellclasses().recentclasslines(listv.getlist(0, 0, 0), call.num(4));
    call.putback(3, listv);
  }
  return true;
}

// Operations 53 and 69: the class line of the class p3 added to the list
// p4, or the icons of line p5 of that list set.
bool classline(idecall& call, int32_t op) {
  fmtref c;
  short type = 0;
  fldval listv;
  if (!call.cls(3, c, type) || !call.val(4, listv)) return true;
  listv.makemine1();
  lsttype* list = listv.getlist(0, 0, 0);
  if (op == kIdeOpClassLine) {
    str255 name;
    if (type == 14)
      rstr(kType14Name, name, kCsetNative);
    else
      c.app->getname(c.cls, name);
    sAddClassLine(list, c, name, static_cast<fmtty>(type), *call.vp.location, 0, 0);
    call.setbool(true);
  } else {
    sSetIconsForClassLine(c, static_cast<fmtty>(type), list, call.num(5));
  }
  call.putback(4, listv);
  return true;
}

// Operation 56: the icon of the class p3.
void classicon(idecall& call) {
  fmtref c;
  short type = 0;
  if (call.cls(3, c, type)) {
    fmtty t = static_cast<fmtty>(type);
    call.result.setlong(sGetClassIcnEx(c, t));
  }
}

bool quorvel(idecall&) { return isquorvel(); }

// ----- The property inspector, the component store and the class browser

bool inspectoropen(idecall&) { return idetools().inspectoropen(); }
void showinspector(idecall&) { idetools().showinspector(); }
void componentstore(idecall&) { idebrowsers().componentstore(1); }

// Operation 16: the tool of kind 5: asked for, or run.
void tool5(idecall& call) {
  if (shellclasses().tooltask(kTool5) == nullptr)
    call.setbool(false);
  else if (call.num(3) == 1)
    call.setbool(true);
  else
    gnumsvc().exectool(kFirstToolCommand + kTool5, kTool5Member);
}

void wizardlist(idecall& call) {
  if (!idebrowsers().wizardlist(call.result, call.num(3))) call.setbool(false);
}

void wizardclasses(idecall& call) { idebrowsers().wizardclasses(call.result, call.num(3), call.num(4)); }

// Operation 49: the set-up of the class p3 pushed on the main stack; the
// answer is false.
bool setupclass(idecall& call) {
  fmtref c;
  short type = 0;
  if (call.cls(3, c, type) && mainStack)
    if (tqcmd* setup = idebrowsers().setupclass(c)) mainStack->push(setup);
  return false;
}

// Operation 4: a class made by a wizard in the library p3; its code.
void wizardclass(idecall& call) {
  tqappfile* lib = call.library(3);
  int16_t code = 0;
  if (!lib)
    call.setbool(true);
  else if (idebrowsers().wizardclass(lib, call.num(6), call.num(4), call.text(5), code))
    call.result.setlong(code);
  else
    call.setbool(false);
}

// Operation 52: the component store's type of the class p3; the answer is
// false.
bool compstoretype(idecall& call) {
  fmtref c;
  short type = 0;
  if (call.cls(3, c, type)) idebrowsers().compstoretype(c);
  return false;
}

void includecompstore(idecall& call) { idebrowsers().includecompstore(call.num(3) == 1 ? 1 : 0); }
bool includescompstore(idecall&) { return idebrowsers().includescompstore(); }

// Operation 61: a class name of the library p3 made unique from p4.
void uniquename(idecall& call) {
  tqappfile* lib = call.library(3);
  str255 name = call.text(4);
  if (lib && idebrowsers().uniquename(name, lib, call.num(5) != 0 ? 1 : 0))
    call.result.setchar(name, 0);
  else
    call.result.setnull(kCharacter, 0);
}

// Operations 140 and 141: whether the class p3 has an open instance, or
// its instances closed.
bool classopen(idecall& call, int32_t op) {
  fmtref c;
  short type = 0;
  if (!call.clsorfalse(3, c, type)) return true;
  if (op == kIdeOpClassOpen) {
    call.setbool(idebrowsers().instanceopen(c) != 0);
  } else {
    idebrowsers().closeclass(c);
    call.setbool(true);
  }
  return true;
}

// Operation 108: the properties of an external component object: a line
// per property with its name, value and whether it can be assigned. No
// instance is bound to a component object here, so the list keeps its
// columns and no lines.
void componentproperties(idecall& call) {
  fldval& result = call.result;
  result.setnull(kList, 0);
  lsttype* list = result.getlist(0, 0, 0);
  const struct {
    ffttype type;
    int32_t length;
  } columns[] = {{kCharacter, kPropertyNameLength}, {kCharacter, kPropertyValueLength}, {kBoolean, 0}};
  for (short c = 0; c < 3; ++c) {
    finfotype type;
    type.type = columns[c].type;
    type.length = columns[c].length;
    // addcol gives the new column's number, 0 when it failed.
    if (list == nullptr || list->addcol(static_cast<short>(c + 1), type, nullptr) == 0) {
      result.setnull(kList, 0);
      return;
    }
  }
}

// ----- Window instances

// Operation 71: the open window of a window class comes to the front when
// the stack reaches the event; a window about to close is left alone.
bool windowtofront(idecall& call) {
  fmtref c;
  short type = 0;
  tqfld* window = call.cls(3, c, type) && type == kWindowType ? windowgroup().openwindowfield(c) : nullptr;
  if (window != nullptr && gstack) gstack->push(new tqcFld(kFevWindowToFront, window, nullptr, 0));
  return window != nullptr && gstack;
}

// Operations 72 and 107: the instance p3 gets the library p4, or is marked
// destructed.
bool instanceop(idecall& call, int32_t op) {
  fldval v;
  appinst* inst = call.val(3, v) ? windowgroup().instanceofitem(v.getliveitem()) : nullptr;
  if (inst == nullptr) return true;
  if (op == kIdeOpInstanceDestructed) {
    inst->setdestructed();
  } else if (tqappfile* lib = call.library(4)) {
    // Headless there is nothing to repaint: the window is its state.
    inst->setloclibrary(lib);
  }
  return true;
}

// The standard menus brought up to date: the Edit menu as for no field
// (its field event 106 run at once), the File menu from the field the user
// works in.
void editmenu(idecall&) { rootshell().seteditmenu(); }
void filemenu(idecall&) { rootshell().setfilemenu(); }

bool modifierkeys(idecall&) {
  return getkeystate(kKeyOption) || getkeystate(kKeyControl) || getkeystate(kKeyPhysicalControl);
}

// Operation 109: whether p3 names the root or an attribute.
bool isattributename(idecall& call) {
  fldval name;
  call.val(3, name);
  return tqitemref::isrootname(name) || attnums::findatt(name, attnums::attnumall0) != 0;
}

void answer32(idecall& call) { call.result.setlong(32); }

// Operation 134: the test values of p3 merged into the list p4.
bool mergetests(idecall& call) {
  fldval olds, news;
  call.val(3, olds);
  call.val(4, news);
  mergetestlists(olds, news);
  call.putback(4, news);
  return true;
}

// ----- Recent files and the IDE's texts

void addrecentlibrary(idecall& call) {
  if (tqappfile* lib = call.library(3)) {
    str255 name, path;
    lib->getappname(name, 0);
    lib->getappname(path, 1);
    addToRecentFilesMenu(name, path, kRecentLibraries, kFirstRecent, kRecentLibraryNameKeys);
  }
}

void droprecentlibrary(idecall& call) {
  if (const int32_t at = findrecentfile(call.text(3), kRecentLibraries, kFirstRecent))
    reportErrorAndRemoveFromList(at, kRecentLibraries, kFirstRecent, kRecentLibraryNameKeys);
}

bool recentdatafiles(idecall& call) {
  fldval v;
  call.val(3, v);
  v.makemine1();
  recentlist(kRecentDataFiles, v);
  call.putback(3, v);
  return true;
}

void droprecentdatafile(idecall& call) {
  reportErrorAndRemoveFromList(call.num(3), kRecentDataFiles, kFirstRecent, kRecentDataFileNameKeys);
}

// Operation 40: an open data file by its internal name: its first
// segment's path.
bool addrecentdatafile(idecall& call) {
  if (tqchan* chan = dfFind(std::string(call.text(3).view()))) {
    str255 path;
    chan->dbase()->getsegmentname(nullptr, 1, path, 1);
    // The name is the file's: the path's last part.
    const std::string full(path.view());
    const str255 name(full.substr(full.find_last_of('/') + 1).c_str(), kCsetPlatform);
    if (!path.empty()) addToRecentFilesMenu(name, path, kRecentDataFiles, kFirstRecent, kRecentDataFileNameKeys);
  }
  return true;
}

void idetext(idecall& call) {
  str255 t;
  if (const int32_t item = idetextitem(call.num(3))) CFGgetConfigString(kIdeTexts, item, t, str255());
  call.result.setchar(t, 0);
}

// Operation 54: the setting text p3, stored (p4 not 0: p5) or read.
void settingtext(idecall& call) {
  const int32_t item = kFirstSettingText + call.num(3);
  if (call.num(4) != 0) {
    CFGsetConfigString(kIdeSettings, item, call.text(5));
    CFGsave();
  } else {
    str255 t;
    CFGgetConfigString(kIdeSettings, item, t, str255());
    call.result.setchar(t, 0);
  }
}

// ----- Commands for later

// Operation 66: the list p3 goes with the command that owns it, never as
// an address squeezed into a number.
void openfiles(idecall& call) {
  fldval v;
  if (!call.val(3, v)) return;
  lsttype* copy = v.getlist(1, 1, 0);
  if (!copy) return;
  auto* cmd = new tqcGnum(kGnumOpenFiles);
  cmd->setlist(copy);
  pushgnum(cmd, false);
}

void openlibraryfrommenu(idecall&) { pushgnum(new tqcGnum(kGnumOpenLibraryFromMenu), false); }

void openrecentlibrary(idecall& call) {
  auto* cmd = new tqcGnum(kGnumRecentLibrary);
  cmd->settext(call.text(3));
  pushgnum(cmd, false);
}

void queuecommand(idecall& call) { pushgnum(new tqcGnum(call.num(3)), true); }

// ----- Web services

// The web-service index of a library, by service name; nothing without a
// library.
bool webservice(idecall& call, int32_t op) {
  tqappfile* lib = call.library(3);
  if (!lib) return true;
  fldval more[2];
  short given = 0;
  while (given < 2 && call.val(static_cast<short>(5 + given), more[given])) ++given;
  webshell().webserviceop(op, lib, call.text(4), more, given, call.result);
  return true;
}

// Operations 132 and 133: the remote task class p3 saved or deleted, told
// to its library's index.
bool remotetaskop(idecall& call, int32_t op) {
  fmtref c;
  short type = 0;
  const bool ok = call.cls(3, c, type);
  if (ok) webshell().remotetasksaved(c, op == kIdeOpRemoteTaskSaved);
  call.setbool(ok);
  return true;
}

void soapaction(idecall& call) {
  call.result.setnull(kCharacter, 0);
  tqcWSSnotif::doNotifyWSS(kWSSSoapAction, nullptr, nullptr, 0, &call.result);
}

// Operation 135: the test call of a web-service method of the library p3's
// remote task class; false when it does not run, nothing without a library.
void testservicemethod(idecall& call) {
  tqappfile* lib = call.library(3);
  if (lib && !webshell().testservicemethod(call.item, call.vp, lib, call.result)) call.setbool(false);
}

// ----- The browser tool

// Operation 55: the item p3 registered with the browser tool.
void browserregister(idecall& call) {
  fldval p3;
  tqitemref* item = call.val(3, p3) ? p3.getitemref(0, 1) : nullptr;
  if (item == nullptr) return;
  // The tool runs in its own task: an item a method named by a path goes
  // to it resolved at the caller's location.
  tqitemref* made = nullptr;
  if (!item->isresolved(0) && (!item->resolve(*call.vp.location, made, 0) || made == nullptr)) {
    delete made;
    return;
  }
  fldval owned, p4, p5, answer;
  owned.setitemref(made != nullptr ? made : item->dup(nullptr), 1);
  p4.setlong(call.num(4));
  p5.setlong(call.num(5));
  shellclasses().callbrowser(str255("$v4_devappregister", kCsetNative), answer, &owned, &p4, &p5, nullptr,
                          kIdeOperations);
}

bool suppressapp(idecall& call) {
  fldval p3, answer;
  call.val(3, p3);
  shellclasses().callbrowser(str255("$v4_setsuppressapp", kCsetNative), answer, &p3, nullptr, nullptr, nullptr,
                          kIdeOperations);
  return true;
}

// ----- Program switches

// Operations 63 and 64: a switch set from p3; the answer is its previous
// state.
bool programswitch(idecall& call, int32_t op) {
  uchar& on = op == kIdeOpNoSetCursor ? gDoNotSetCursor : gDisableScrollToView;
  const uchar before = on;
  on = call.num(3) != 0 ? 1 : 0;
  call.setbool(before != 0);
  return true;
}

// Operation 101: a count a grid cannot show (none, negative, or more lines
// than a cell may have) leaves the switch as it was.
void gridlines(idecall& call) {
  const int32_t lines = call.num(3);
  if (lines >= kGridMinLines && lines <= kGridMaxLinesLimit) gGridMaxLines = static_cast<short>(lines);
}

bool resolverowvars(idecall& call) {
  gResolveRowVars = call.num(3) != 0 ? 1 : 0;
  return true;
}

// Operation 62: the icon tools' methods, as the icon layer runs them.
icontoolmethods sIconTools = nullptr;

void icontools(idecall& call) {
  if (sIconTools) sIconTools(&call.item, call.vp, call.result);
}

// The operations by number, in number order.
struct ideentry {
  int32_t number;
  bool (*run)(idecall& call, int32_t op);
};

constexpr ideentry kIdeOperationTable[] = {
    {kIdeOpInspect, runs<inspectitems>},
    {kIdeOpWizardList, runs<wizardlist>},
    {kIdeOpWizardClasses, runs<wizardclasses>},
    {kIdeOpWizardClass, runs<wizardclass>},
    {kIdeOpSaveLibrary, answers<savelibrary>},
    {kIdeOpShowClass, answers<showclass>},
    {kIdeOpPrintClasses, answers<printclasses>},
    {kIdeOpProtectClasses, answers<protectclasses>},
    {kIdeOpAlwaysPrivate, answers<alwaysprivate>},
    {kIdeOpHasInstances, answers<hasinstances>},
    {kIdeOpCanPrint, answers<canprint>},
    {kIdeOpConvertClasses, answers<convertandanswer>},
    {kIdeOpLibraryAlone, answers<libraryalone>},
    {kIdeOpCheckLibrary, runs<checklibrary>},
    {kIdeOpTool5, runs<tool5>},
    {kIdeOpClassLines, answers<classlines>},
    {kIdeOpUsersWindow, answers<userswindow>},
    {kIdeOpRenameClass, answers<renameclass>},
    {kIdeOpComponentStore, runs<componentstore>},
    {kIdeOpPlacement, runs<placement>},
    {kIdeOpAddRecentLibrary, runs<addrecentlibrary>},
    {kIdeOpDropRecentLibrary, runs<droprecentlibrary>},
    {kIdeOpQuickCheckData, runs<quickcheckdata>},
    {kIdeOpSegmentWindow, runs<segmentwindow>},
    {kIdeOpCheckDataBlocks, runs<checkdatablocks>},
    {kIdeOpBrowserCommand, runs<browsercommand>},
    {kIdeOpSlotList, runs<slotlist>},
    {kIdeOpToggleUnique, runs<toggleunique>},
    {kIdeOpDeleteSlots, runs<deleteslots>},
    {kIdeOpRenameSlot, runs<renameslot>},
    {kIdeOpRecentDataFiles, answers<recentdatafiles>},
    {kIdeOpDropRecentDataFile, runs<droprecentdatafile>},
    {kIdeOpAddRecentDataFile, answers<addrecentdatafile>},
    {kIdeOpIncludeCompStore, runs<includecompstore>},
    {kIdeOpIncludesCompStore, answers<includescompstore>},
    {kIdeOpComponentLibraries, answers<componentlibraries>},
    {kIdeOpOpenClass, runs<openclass>},
    {kIdeOpDeleteClass, runs<deleteclass>},
    {kIdeOpInspectorOpen, answers<inspectoropen>},
    {kIdeOpShowInspector, runs<showinspector>},
    {kIdeOpLibraryOptions, runs<libraryoptions>},
    {kIdeOpSetupClass, answers<setupclass>},
    {kIdeOpText, runs<idetext>},
    {kIdeOpReadOnlyClass, runs<readonlyclass>},
    {kIdeOpCompStoreType, answers<compstoretype>},
    {kIdeOpClassLine, classline},
    {kIdeOpSettingText, runs<settingtext>},
    {kIdeOpBrowserRegister, runs<browserregister>},
    {kIdeOpClassIcon, runs<classicon>},
    {kIdeOpIsQuorvel, answers<quorvel>},
    {kIdeOpBrowserWidth, runs<browserwidth>},
    {kIdeOpEditMenu, runs<editmenu>},
    {kIdeOpUniqueName, runs<uniquename>},
    {kIdeOpIconTools, runs<icontools>},
    {kIdeOpNoSetCursor, programswitch},
    {kIdeOpNoScrollToView, programswitch},
    {kIdeOpFileMenu, runs<filemenu>},
    {kIdeOpOpenFiles, runs<openfiles>},
    {kIdeOpModifierKeys, answers<modifierkeys>},
    {kIdeOpRecentClasses, answers<recentclasses>},
    {kIdeOpClassLineIcons, classline},
    {kIdeOpWindowToFront, answers<windowtofront>},
    {kIdeOpInstanceLibrary, instanceop},
    {kIdeOpPrintSlots, answers<printslots>},
    {kIdeOpDocumentation, runs<documentation>},
    {kIdeOpGridLines, runs<gridlines>},
    {kIdeOpCharacterMaps, answers<unbuilt>},
    {kIdeOpNothing, runs<nothing>},
    {kIdeOpOpenLibraryFromMenu, runs<openlibraryfrommenu>},
    {kIdeOpOpenRecentLibrary, runs<openrecentlibrary>},
    {kIdeOpInstanceDestructed, instanceop},
    {kIdeOpComponentProperties, runs<componentproperties>},
    {kIdeOpIsAttributeName, answers<isattributename>},
    {kIdeOpServiceErrorLog, webservice},
    {kIdeOpClearServiceErrors, webservice},
    {kIdeOpGotoServiceError, webservice},
    {kIdeOpNeedNewWsdl, webservice},
    {kIdeOpRenameServiceLibrary, webservice},
    {kIdeOpServiceWsdl, webservice},
    {kIdeOpServiceSchemas, webservice},
    {kIdeOpServiceList, webservice},
    {kIdeOpBuildServiceLists, webservice},
    {kIdeOpServiceMethods, webservice},
    {kIdeOpSetServiceWsdl, webservice},
    {kIdeOpGotoServiceMethod, webservice},
    {kIdeOpQueueCommand, runs<queuecommand>},
    {kIdeOpAnswer32, runs<answer32>},
    {kIdeOpRemoteTaskSaved, remotetaskop},
    {kIdeOpRemoteTaskDeleted, remotetaskop},
    {kIdeOpMergeTests, answers<mergetests>},
    {kIdeOpTestServiceMethod, runs<testservicemethod>},
    {kIdeOpWebClientClass, runs<webclientclass>},
    {kIdeOpSoapAction, runs<soapaction>},
    {kIdeOpSuppressApp, answers<suppressapp>},
    {kIdeOpResolveRowVars, answers<resolverowvars>},
    {kIdeOpClassOpen, classopen},
    {kIdeOpCloseClass, classopen},
    {kIdeOpToggleCheckedOut, answers<togglecheckedout>},
};

constexpr bool innumberorder() {
  for (size_t i = 1; i < std::size(kIdeOperationTable); ++i)
    if (kIdeOperationTable[i - 1].number >= kIdeOperationTable[i].number) return false;
  return true;
}
static_assert(innumberorder(), "the IDE operations are listed once each, in number order");

// The numbered operations (tool kind 9); false when the number names none
// this program does.
bool ideoperation(idecall& call, int32_t op) {
  const ideentry* end = std::end(kIdeOperationTable);
  const ideentry* at = std::lower_bound(std::begin(kIdeOperationTable), end, op,
                                        [](const ideentry& e, int32_t n) { return e.number < n; });
  return at != end && at->number == op && at->run(call, op);
}

// The named requests of the Quorvel tool (kind 8). True when the request
// was answered; the answer is left in the result. Those of the property
// inspector and the field lists answer false until they are built.
bool namedrequest(idecall& call, const str255& name) {
  const std::string_view n = name.view();
  if (n == "$redrawmods") {
    classrefs().setredrawsoff(call.num(3) == 0);
    fmtref c;
    short type = 0;
    if (!classrefs().redrawsoff() && call.has(4) && call.cls(4, c, type)) classrefs().redraw(c);
    return true;
  }
  if (n == "$setcomptype") {
    gCBRinternalQuorvelClass = call.num(3) != 0 ? 1 : 0;
    return true;
  }
  return false;
}

}  // namespace

void gSetIconToolMethods(icontoolmethods methods) { sIconTools = methods; }

namespace {

// The modes item's calls 168, 176 and 177 (tqiRootmodes::setidecalls).
bool idecalls(tqitemref& modes, short a, valpasstype& vp, fldval& result) {
  idecall call(modes, vp, result);
  // Only the development environment's own libraries are answered, and the
  // component store's library for the one operation that names it.
  if (!rootshell().idecaller(vp.location) && !(a == kModeIdeCall && storecall(call, vp.location))) {
    call.setbool(false);
    return true;
  }
  int32_t v = 0;
  if (a == kModeInstallTool) {
    // p1 the tool kind; kind 7 (an add-in) takes a name, its flags and a
    // help text, kinds 0 and 2 whether the tool is hidden.
    if (!call.has(1) || !call.constant(1, kFirstToolConst, kLastToolConst, v)) {
      call.setbool(false);
      return true;
    }
    str255 name, help;
    int32_t number = 0;
    uchar flag = 0;
    if (v == kAddInTool) {
      name = call.text(2);
      number = call.num(3);
      help = call.text(4);
    } else if ((v == 0 || v == 2) && call.has(2)) {
      flag = call.num(2) == 1 ? 1 : 0;
    }
    call.setbool(shellclasses().installtool(static_cast<short>(v), name, number, help, flag) != 0);
    return true;
  }
  if (a == kModeStartupOp) {
    if (!call.has(1) || !call.constant(1, kFirstStartConst, kLastStartConst, v)) {
      call.setbool(false);
      return true;
    }
    switch (v) {
      case 0: {
        auto* cmd = new tqcGnum(kGnumNewLibrary);
        cmd->setparms(kGnumNewLibrary, 1, 0);
        pushgnum(cmd, true);
        call.setbool(true);
        return true;
      }
      case 1: {
        str255 t;
        CFGgetConfigString(kRecentLibraries, kFirstRecent, t, str255());
        result.setchar(t, 0);
        return true;
      }
      case 3: {
        fldfnxn ref, target;
        fldval list;
        // The list the variable leads to: itself, or the end of its chain.
        bool led = call.has(2) && modes.getparmfnxn(2, vp, ref);
        if (led && !dmcGetchain(ref, target, 1)) target = ref;
        led = led && dmcGetfval(target, kList, 0, list) == 0;
        if (led) {
          list.makemine1();
          recentlist(kRecentLibraries, list);
          dmcPutfval(target, list);
        }
        call.setbool(led);
        return true;
      }
      case 5: {
        tqappfile* lib = call.has(2) ? call.library(2) : nullptr;
        str255 name, path;
        if (lib) lib->getappname(name, 0), lib->getappname(path, 1);
        call.setbool(lib &&
                     addToRecentFilesMenu(name, path, kRecentLibraries, kFirstRecent, kRecentLibraryNameKeys));
        return true;
      }
      case 6:
        if (call.has(2) && call.num(2) != 0) pushgnum(new tqcGnum(call.num(2)), true);
        call.setbool(false);
        return true;
      case 2: {
        // The welcome window's switch, turned over.
        int32_t stop = 0;
        rootshellservice& shell = rootshell();
        call.setbool(shell.getstopwelcome(stop) && shell.setstopwelcome(stop == 0 ? 1 : 0));
        return true;
      }
      case 7: {
        int32_t stop = 0;
        call.setbool(rootshell().getstopwelcome(stop) && stop == 0);
        return true;
      }
      case 4: {
        // The dialog shows why a chosen library did not open and asks
        // again; what it answers itself is shown here.
        rootshellservice& shell = rootshell();
        const int16_t r = shell.chooseapp();
        if (r >= 100) shell.showmessage(r);
        call.setbool(true);
        return true;
      }
      default:
        call.setbool(false);
        return true;
    }
  }
  // 177: a tool kind and a request.
  if (!call.has(2) || !call.constant(1, kFirstToolConst, kLastToolConst, v)) {
    call.setbool(false);
    return true;
  }
  if (v == kIdeOperations) {
    if (!ideoperation(call, call.num(2))) call.setbool(false);
    return true;
  }
  // Another kind: a method of the tool's task, named by p2 with the
  // method prefix, gets p3 onwards as its parameters.
  appinst* task = shellclasses().tooltask(static_cast<short>(v));
  const str255 method = call.text(2);
  str15 prefix;
  rstr(kResToolMethodPrefix, prefix);
  if (!task) {
    call.setbool(false);
    return true;
  }
  if (prefix.empty() || method.pos(prefix) != 1) {
    if (v != kQuorvelTool || !namedrequest(call, method)) call.setbool(false);
    return true;
  }
  std::vector<uchar> list;
  uchar* parms = nullptr;
  int32_t len = 0;
  if (call.has(3)) {
    int32_t n = 0;
    if (fldval* const* array = vp.parmarray(n)) {
      // An array of values: the third on.
      parms = reinterpret_cast<uchar*>(const_cast<fldval**>(array + 2));
      len = -(n - 2);
    } else if (const uchar* tokens = vp.parmlist()) {
      list.assign(tokens, tokens + vp.parmlen);
      len = vp.parmlen;
      for (int i = 0; i < 2; ++i) delparmlistitem(1, list.data(), len, 0, len);
      parms = list.data();
    }
  }
  fldval name;
  name.setchar(method, 0);
  tqitemref* item = shellclasses().maketaskitem(task, nullptr, 0);
  task->customattrib(item, 0, &name, 0, vp.location, parms, len, &result);
  delete item;
  return true;
}

const bool kInstalled = (tqiRootmodes::setidecalls(idecalls), true);

}  // namespace

void ideConvertClasses(tqappfile* lib, bool extFiles) {
  str255 text;
  rstr(kMsgConvertingClasses, text);
  text.insertstr(lib->getinternalname());
  workwind(nullptr, 1, 1, 0, &text, 0, 0, nullptr);
  lib->saveall();
  const uchar files = tqitemref::untokextfiles;
  tqitemref::untokextfiles = extFiles ? 1 : 0;
  linktabtype table(4);
  int32_t cls = 0;
  while (instfmt::nextclass(lib, cls)) {
    if (workinc(1, 1, 1) != 0 || testesc(1, 0)) break;
    const fmtref ref{lib, cls};
    const short type = instfmt(ref).gettype();
    // A kind with a class object of its own applies the table to its
    // records and methods and is saved by it.
    int16_t err = 0;
    if (classlinks().applylinks(ref, type, table, err)) continue;
    if (!keepsmethods(type) || type == kClassTypeTable) continue;
    instfmt view(ref);
    if (view.applylinktab(table, 1) == 0) classlib().save(lib, cls);
  }
  tqitemref::untokextfiles = files;
  workclose();
}

int16_t ideCheckLibrary(tqappfile* lib) {
  const str255 name(lib->getinternalname());
  auto named = [&](int32_t message) {
    str255 text;
    rstr(message, text);
    text.insertstr(name);
    return text;
  };
  str255 text = named(kMsgCheckingFreeBlocks);
  workwind(nullptr, 1, 1, 0, &text, 0, 0, nullptr);
  int32_t count = 0;
  const int16_t code = lib->checkfreeblocks(count);
  if (code == 0) {
    workmess(named(kMsgCheckingClasses), nullptr);
    int32_t cls = 0;
    while (instfmt::nextclass(lib, cls)) {
      if (workinc(1, 1, 1) != 0 || testesc(1, 0)) break;
      const fmtref ref{lib, cls};
      instfmt view(ref);
      if (keepsmethods(view.gettype())) view.check(true);
      classlib().save(lib, cls);
    }
  }
  workclose();
  // Only a sound free-block chain lets the library be called checked; a
  // small code is a check that failed on its way (an internal error), and
  // the library is then not known to be sound.
  const int16_t shown = code > 0 && code < 100 ? kErrLibDamaged : code;
  if (shown == 0) {
    okText(kMsgLibraryChecked, named(kMsgLibraryChecked));
  } else {
    str255 error;
    rstr(shown, error);
    okText(shown, error);
  }
  return code;
}

