// The class method commands: evaluating and splitting their text, finding
// the class, running the class command and setting the flag. A file of its
// own because it is the method side of the class commands (classcmds.cpp
// is the class side).

#include "library/classmethods.h"

#include <string>

#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqctype.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/instlib.h"
#include "library/printclass.h"

namespace {

// A name longer than a class keeps (or holding characters one may not).
constexpr int16_t kErrBadName = 1546;
constexpr int16_t kErrNoText = 8180;
constexpr int16_t kErrNoSecondPart = 8181;
constexpr int16_t kErrNoSuperclass = 8183;
constexpr int16_t kErrNoWindow = 8214;
constexpr int16_t kErrMainStackOnly = 25171;
constexpr int32_t kTextEscape = 712;
constexpr short kOptionKeepClass = 2;

// The escape text of a slash in a command text.
std::string escapetext() {
  str255 s;
  rstr(kTextEscape, s);
  const std::string all(s.view());
  return all.size() > 4 ? all.substr(4) : std::string();
}

std::string strip(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void removeall(std::string& s, const std::string& what) {
  if (what.empty()) return;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

str255 text255(const std::string& s) { return str255(s.c_str(), kCsetNative); }

// A part of the command's text that names something (a class, a library, a
// type), as a name is kept; false when it is too long for one. Cut short
// it would pass the checks and name another class, or make one under a
// name that was not asked for.
bool namepart(const std::string& s, str255& name) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  return tqitemref::nametext(v, name);
}

// The class a text names at the location; 101 with the message in
// errstring when there is none.
int16_t classof(const std::string& name, const locptype& loc, fmtref& out) {
  str255 text;
  if (!namepart(name, text)) return kErrBadName;
  short number = 0;
  const int16_t err = sqctype::getfrefline(text, fmtref{}, loc, out, number, 0, 0, 0, 0, 0);
  if (err == 1) {
    rstr(kErrClassNotFound, errstring);
    errstring.insertstr(text);
    return kErrRefFailed;
  }
  return err;
}

// The class type a text names (either form of a type's name, case
// ignored); 0 for none.
fmtty typenamed(const std::string& text) {
  const str255 asked = text255(text);
  fmtty ty = 0;
  while (appfmt::nextty(ty, 1)) {
    for (uchar half = 0; half <= 1; ++half) {
      str255 name;
      appfmt::gettyname(ty, half, 0, name);
      if (name.len() > 0 && name.compare(asked, 1) == 0) return ty;
    }
  }
  return 0;
}

// New class or subclass (380); the flag when it is not the result's.
int16_t newclass(const std::string& first, std::string second, const locptype& loc, int& flag) {
  tqappfile* target = loc.app;
  const size_t sep = second.find(static_cast<char>(sepch));
  const std::string escape = escapetext();
  const size_t esc = escape.empty() ? std::string::npos : second.find(escape);
  if (sep != std::string::npos && sep > 0 && (esc == std::string::npos || sep < esc)) {
    str255 libname;
    if (!namepart(second.substr(0, sep), libname)) return kErrBadName;
    if (tqappfile* named = findlibrary(libname)) {
      target = named;
      second = second.substr(sep + 1);
    }
  }
  str255 name, firstname;
  if (!namepart(second, name) || !namepart(first, firstname)) return kErrBadName;
  if (const fmtty ty = typenamed(first)) {
    fmtref made{target, 0};
    return made.dofcmd(static_cast<short>(100 + ty), &name);
  }
  fmtref super;
  if (!findfromfullname(firstname, loc.app, super)) return kErrNoSuperclass;
  fmtref made;
  flag = super.makesubclass(name, target, made, 0) == 0 ? 1 : 0;
  return 0;
}

// Copy a window design (428): the open window instance of a name, else the
// instance of the window class of that name.
int16_t copydesign(const std::string& first, const locptype& loc) {
  str255 name;
  if (!namepart(first, name)) return kErrBadName;
  appinst* inst = appinst::find(kFmtWindow, loc, name, 0);
  if (!inst) {
    fmtref cls;
    if (findfromfullname(name, loc.app, cls)) {
      threadCritical crit;
      appinst* cursor = nullptr;
      if (appinst::next(cursor, cls, 0)) inst = cursor;
    }
  }
  if (!inst) return kErrNoWindow;
  // A window instance's design is the window layer's, which is not built.
  return kErrCmdUnavailable;
}

int16_t run(short op, sqctype& line, const locptype& loc, int& flag) {
  if (op == 429) return 0;
  if (op == 387) {
    for (tqappfile* lib : openlibraries()) {
      fmtref all{lib, 0};
      if (const int16_t err = all.dofcmd(65, nullptr)) return err;
    }
    return 0;
  }
  // The text whole: names in it longer than a name holds are refused, not
  // cut to fit.
  std::string text;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  if (strip(text).empty()) return kErrNoText;
  std::string first = strip(text), second;
  const bool split = (op >= 380 && op <= 383) || op == 428;
  if (split) {
    splitclasstext(text, op == 380, first, second);
    if ((op == 380 || op == 381 || op == 383) && second.empty()) return kErrNoSecondPart;
  }
  if (op == 380) return newclass(first, second, loc, flag);
  if (op == 428) return copydesign(first, loc);
  fmtref cls;
  if (const int16_t err = classof(first, loc, cls)) return err;
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  // The second part is the new name, but for 382 the description.
  str255 part = text255(second);
  if (op != 382 && !namepart(second, part)) return kErrBadName;
  switch (op) {
    case 381: return cls.dofcmd(line.sqfl(kOptionKeepClass) ? 71 : 70, &part);
    case 382: return cls.dofcmd(72, &part);
    case 383: return cls.dofcmd(73, &part);
    case 384: {
      fmtty type = 0;
      if (lib) classdir(lib).getty(cls.cls, type);
      return cls.dofcmd(type == kFmtFile ? 75 : 74, nullptr);
    }
    case 385: case 394:
      if (!lib || isprivateclass(lib, cls.cls)) {
        flag = 0;
        return 0;
      }
      return cls.dofcmd(op == 385 ? 60 : 62, nullptr);
    case 386: return cls.dofcmd(64, nullptr);
    case 420:
      flag = lib && lib->save(cls.cls, nullptr) == 0 ? 1 : 0;
      return 0;
    case 427:
      // With an editor window of the class open, the windows would be told
      // to revert (the editors hold no changes of their own yet, so the
      // class stays as it is); else the loaded class is dropped.
      if (lib && !lib->getwh(cls.cls, 0) && !lib->getwh(cls.cls, 1)) lib->release(cls.cls);
      flag = 1;
      return 0;
    case 444:
      // Printing reports its own errors; the flag says whether it printed.
      flag = printclass(cls) ? 1 : 0;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

void splitclasstext(const std::string& text, bool escapesInFirst, std::string& first, std::string& second) {
  long at = -1;
  for (long i = static_cast<long>(text.size()) - 1; i >= 0; --i) {
    if (text[i] != '/') continue;
    if (i > 0 && text[i - 1] == '/') {
      if (i > 1 && text[i - 2] == '/') {
        at = i;
        break;
      }
      --i;  // an escaped pair
      continue;
    }
    at = i;
    break;
  }
  if (at < 0) {
    first = strip(text);
    second.clear();
  } else {
    first = strip(text.substr(0, static_cast<size_t>(at)));
    second = strip(text.substr(static_cast<size_t>(at) + 1));
  }
  removeall(escapesInFirst ? first : second, escapetext());
}

int16_t classmethodcmd(sqctype& line, const locptype& loc, tqcSstack* stack) {
  const short op = static_cast<short>(line.getsqc());
  const bool mainstack = !stack || !stack->isThreaded();
  int flag = -1;
  const int16_t result = !mainstack && op != 420 && op != 427 ? kErrMainStackOnly : run(op, line, loc, flag);
  threadGMvars::current().flag = flag >= 0 ? static_cast<uchar>(flag) : (result == 0 ? 1 : 0);
  return result;
}
