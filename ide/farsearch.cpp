// The find and replace tool's search state, its matching of text values
// and its walk over the variables and methods of classes; the class item's method and
// the replace over a library that the rename of a class asks for.

#include "ide/farsearch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/classkinds.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tqcseqn.h"
#include "ide/farlog.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/findreplace.h"
#include "platform/errors.h"
#include "platform/userbreak.h"

namespace {

// Text is matched in the platform's character set, the set of the word
// breaks below.
constexpr uchar kSearchCset = kCsetPlatform;
// Shown by compileExpression when the find text does not compile as an expression; a quiet run
// only sets kRunFailed.
constexpr int32_t kMsgBadExpression = 15904;
// The class the cursor stands in is not among those searched.
constexpr int32_t kMsgCursorGone = 15903;
// The summary lines of the log.
constexpr int32_t kMsgInterrupted = 2880;
// The start of a failure line.
constexpr int32_t kMsgFailure = 2882;
// writeSummary inserts the hit count into this text, or into the next one when the count is
// exactly 1.
constexpr int32_t kMsgFound = 2881;
constexpr int32_t kMsgOneFound = 2932;
// The first method owner of a class's second field list.
constexpr short kSecondFieldOwners = 8193;

// The names of the result columns of the class item's method.
DMRcolumnDefn sResultDefn[] = {
    {kInteger, kLongint, 0, 25187},
    {kInteger, kLongint, 0, 25188},
    {kInteger, kLongint, 0, 25189},
    {fftNone, 0, 0, 0},
};

// Word breaks: blank . , ; : ! ? ) ] } ( [ { + - * / | & > < =, the
// guillemets and the two comparison signs of the platform's set, and the
// carriage return.
bool isbreak(uchar c) {
  // The zero test below is needed because strchr also finds the terminator of the list, so a zero
  // byte would otherwise count as a break.
  static const char kBreaks[] = " .,;:!?)]}([{+-*/|&><=\r";
  if (c == 0xC7 || c == 0xC8 || c == 0xB2 || c == 0xB3) return true;
  return c != 0 && std::strchr(kBreaks, c) != nullptr;
}

// A match may also be bounded by byte 5 or by either kind of quote, so a word that stands alone
// inside quotes counts as a whole word.
bool isbound(uchar c) { return isbreak(c) || c == 5 || c == '"' || c == '\''; }

// Returns an own copy of the value's text in the search set, taken while the lock is still held. A
// value without text gives an empty string, which no caller has to tell from a null one.
std::string textof(fldval& value) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  value.getchar(kSearchCset, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void settext(fldval& value, const std::string& text) {
  value.setchar(kSearchCset, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  value.makemine1();
}

// Works on a copy, so the string passed in keeps its own character set.
std::string strof(const strxxx& s) {
  str255 copy(s);
  copy.convcset(kSearchCset);
  return std::string(copy.view());
}

// A class counts as read-only by its own mark or by that of its library's store. When no store can
// be opened, only the class's own mark decides.
bool readonlyclass(const fmtref& cls) {
  if (cls.isReadOnlyClass()) return true;
  tqappfileStd* store = tqappfileStd::openstore(cls.app);
  return store != nullptr && store->isreadonly();
}

// The 9 bytes that introduce a line's in-line comment in its text.
std::string commentmarker() {
  std::string m(1, static_cast<char>(sqstrs::kCommentMark));
  return m + sqstrs::kCommentLead;
}


// A copy of a group's definition that the walk may change (the stored one
// is never changed in place: runs may hold it); null when there is none.
rdeftype* vardefcopy(const locptype& loc, int32_t group, short g, short n) {
  // Whichever way the definition comes, already owned or copied here, the caller gets an object it
  // must delete; searchDefinition does so after its walk. A copy that fails is deleted here and
  // reported as null, so the group is passed over.
  rdeftype* def = nullptr;
  uchar owned = 0;
  if (!dmrGetlibffmt(loc, group, g, n, def, owned) || def == nullptr) return nullptr;
  if (owned) return def;
  short err = 0;
  auto* copy = new rdeftype(def, err);
  if (err != 0) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// Only for variables of these types does searchRdefItem search the class name; for the others that
// part is marked done without a look.
bool nameddatatype(ffttype type) { return type == kList || type == kRow || type == kObject; }

// Passes the service's calls on to the search code of this tool. It holds no state of its own,
// since each call builds a fresh FARseqsvarstype further down.
class findreplacetool : public findreplaceservice {
 public:
  bool available() override { return true; }
  bool findAndReplace(const fmtref& cls, tqitemref* item, valpasstype& vp, fldval& result) override {
    return FARseqsvarstype::findAndReplace(cls, item, vp, result);
  }
  int16_t doFindAndReplace(tqappfile* lib, const strxxx& findText, const strxxx& replaceText) override {
    return FARreplaceInLibrary(lib, findText, replaceText);
  }
};

}  // namespace

FARseqsvarstype::FARseqsvarstype() {
  findtext.setcset(kSearchCset);
  replacetext.setcset(kSearchCset);
  upperfind.setcset(kSearchCset);
}

// Numbers start from 0 and nextclass moves on until it finds no more. The list is complete before
// the first class is searched.
std::vector<fmtref> FARlibraryClasses(tqappfile* lib) {
  std::vector<fmtref> out;
  int32_t cls = 0;
  while (instfmt::nextclass(lib, cls)) out.push_back(fmtref{lib, cls});
  return out;
}

// Both neighbours of the match must be bounds, and the ends of the text count as bounds. For
// "count" in "a.count" the offset is 2 and the length 5: the byte before is a dot and 2 + 5
// reaches the end, so it passes. In "account" the byte before is "c", so it fails.
bool FARseqsvarstype::isWholeWord(const uchar* text, int32_t textLength, int32_t offset, int32_t matchLength) {
  if (offset > 0 && !isbound(text[offset - 1])) return false;
  const int32_t end = offset + matchLength;
  return end >= textLength || isbound(text[end]);
}

// Returns the match's position counted from 1, 0 when the text was searched without a match, and
// -1 when the pattern is empty or longer than the text. Finding "b" in "abab" from start 2
// compares offsets 2 and 3 and returns 4. The caller treats -1 as a miss too, but one that does
// not end a targeted run.
int32_t FARseqsvarstype::matchText(fldval& value, int32_t start, int32_t& length, bool ignorecase) {
  const std::string pattern = strof(ignorecase ? upperfind : findtext);
  std::string text = textof(value);
  const int32_t n = static_cast<int32_t>(text.size()), m = static_cast<int32_t>(pattern.size());
  if (m == 0 || m > n) return -1;
  // Only the local copy is changed, in place and over the same number of bytes, so a position
  // found in it also holds for the value's own text. The pattern was put in upper case by find.
  if (ignorecase) csetclass::convcase(kSearchCset, reinterpret_cast<uchar*>(text.data()), n, 1);
  const auto* t = reinterpret_cast<const uchar*>(text.data());
  for (int32_t at = std::max<int32_t>(start, 0); at + m <= n; ++at) {
    if (text[static_cast<size_t>(at)] != pattern[0]) continue;
    if (text.compare(static_cast<size_t>(at), static_cast<size_t>(m), pattern) != 0) continue;
    if ((options & kOptWholeWord) && !isWholeWord(t, n, at, m)) continue;
    length = m;
    return at + 1;
  }
  return 0;
}

// Returns the position counted from 1 and the length, which can be 0 for an expression that
// matches empty text. When whole words are asked for, a match that is not one is passed over and
// the search goes on one byte after its start.
int32_t FARseqsvarstype::matchExpression(const std::string& text, int32_t start, int32_t& length) {
  const int32_t n = static_cast<int32_t>(text.size());
  // The matcher reads up to the first zero byte.
  const int32_t end = static_cast<int32_t>(std::strlen(text.c_str()));
  // A start equal to the end is allowed, because an expression may still match the empty text
  // there.
  if (!compiled || start < 0 || start > end) return 0;
  const auto* t = reinterpret_cast<const uchar*>(text.c_str());
  for (int32_t from = start; from <= end; ++from) {
    if (regexecfrom(compiled.get(), text.c_str(), from) != 1) return 0;
    const int32_t at = static_cast<int32_t>(compiled->groupStart[0] - text.c_str());
    const int32_t len = static_cast<int32_t>(compiled->groupEnd[0] - compiled->groupStart[0]);
    if (!(options & kOptWholeWord) || isWholeWord(t, n, at, len)) {
      length = len;
      return at + 1;
    }
    // The loop's own increment then makes the next try begin one byte after the rejected match,
    // not one byte after the old start, which would find the same match again.
    from = at;
  }
  return 0;
}

// The one place where text is matched, for both plain text and expressions. A result of 0 means
// either no match or a stopped run, so a caller that must tell them apart has to look at
// kRunStopped.
int32_t FARseqsvarstype::searchInFval(fldval& value, int32_t start, int32_t& length) {
  length = 0;
  // The check for a break is made on each tenth call only: the counter reaches 10, goes back to 0
  // and timedesc is asked once.
  if (++callcounter > 9) {
    callcounter = 0;
    if (timedesc(1, 20, 0)) {
      runstate |= kRunStopped;
      return 0;
    }
  }
  const bool ignorecase = (options & kOptIgnoreCase) != 0;
  int32_t at = 0;
  if (options & kOptRegex) {
    std::string text = textof(value);
    if (ignorecase)
      csetclass::convcase(kSearchCset, reinterpret_cast<uchar*>(text.data()), static_cast<int32_t>(text.size()), 1);
    at = matchExpression(text, start, length);
  } else {
    at = matchText(value, start, length, ignorecase);
  }
  if (at > 0) return at;
  // A targeted run ends at its first miss. Clearing kRunMayInterrupt lets find tell this end from
  // a user's break, so no line about an interruption goes into the log.
  if (at == 0 && (runstate & kRunTargeted)) {
    runstate |= kRunStopped;
    runstate &= static_cast<uchar>(~kRunMayInterrupt);
  }
  return 0;
}

// Replaces each match from the start of the value to its end and marks the class as changed.
// Positions are taken anew from the changed text after each replacement.
void FARseqsvarstype::replaceInFval(fldval& value) {
  // The loop below ends with a miss as a matter of course, and in a targeted run that miss would
  // stop the whole run. The flag stays off for the rest of the run.
  runstate &= static_cast<uchar>(~kRunTargeted);
  const std::string with = strof(replacetext);
  int32_t start = 0, length = 0;
  for (int32_t p = searchInFval(value, start, length); p > 0; p = searchInFval(value, start, length)) {
    std::string text = textof(value);
    text.replace(static_cast<size_t>(p - 1), static_cast<size_t>(length), with);
    settext(value, text);
    classchanged = 1;
    // The search goes on behind the inserted text, so the replacement is not searched itself.
    // Replacing "a" by "aa" in "cat" gives p = 2, the text "caat" and start = 1 + 2 = 3, the "t";
    // starting at p again would never end.
    start = p - 1 + static_cast<int32_t>(with.size());
    // An expression that matched nothing goes on after the next byte, else
    // it would match at the same place for ever.
    if (length == 0) {
      // At the end of the text there is no next byte to step over. With "b*" replaced by "-", "ac"
      // becomes "-ac", then "-a-c", then "-a-c-", where start is 5 and so is the size, and the
      // loop ends.
      if (start >= static_cast<int32_t>(text.size())) break;
      ++start;
    }
  }
}

// Tells whether the value holds a match at all. A find leaves the value as it is; a replacing run
// changes all its matches, so one value counts as one hit however many matches it has.
bool FARseqsvarstype::searchReplaceInFval(fldval& value) {
  int32_t length = 0;
  if (searchInFval(value, 0, length) == 0) return false;
  if (replacing) replaceInFval(value);
  return true;
}

void FARseqsvarstype::removeTrailingSpaces(fldval& value) {
  if (value.gettype() != kCharacter) return;
  std::string text = textof(value);
  // Text made of blanks only has no last character to keep and becomes empty.
  const size_t keep = text.find_last_not_of(' ');
  text.resize(keep == std::string::npos ? 0 : keep + 1);
  settext(value, text);
}

// Logs a hit or failure at the cursor and decides whether the walk ends. True means the caller
// must return with result unchanged; false means go on, with result set back to kStepNone so that
// it does not end the loops further out.
bool FARseqsvarstype::setRet(int16_t& result, const strxxx& text, const strxxx* detail) {
  if (result == kStepNone) return false;
  item.replaced = replacing && result == kStepHit ? 1 : 0;
  FALaddLogList(item, text);
  // A failure counts as a hit as well, so hitcount is the number of places found and failcount the
  // part of them that could not be replaced.
  ++hitcount;
  if (result != kStepHit) {
    str255 line, why;
    rstr(kMsgFailure, line);
    // Failure codes double as the numbers of their message texts. This also lets searchCalc return
    // the error of dmcTokcalc as its result.
    rstr(result, why);
    line.concat(why);
    if (detail != nullptr && detail->len() > 0) {
      line.concat(": ", kCsetNative);
      line.concat(*detail);
    }
    FALaddLogList(&line, nullptr, kFALiconFailure);
    ++failcount;
  }
  if (options & kOptStopFirst) return true;
  result = kStepNone;
  return false;
}

// A class for which getwh returns something for 0 or 1 is not saved by the walk, even when it was
// changed.
bool FARseqsvarstype::shouldSave(const fmtref& cls) {
  return cls.app != nullptr && cls.app->getwh(cls.cls, 0) == nullptr && cls.app->getwh(cls.cls, 1) == nullptr;
}

// Finds or replaces in one method line. A replacement is made on the line's text, which is then
// turned back into a line and checked. The caller's line is assigned only at the very end, so
// every failure leaves it as it was. The text in found is the old one for a failure and the new
// one for a replacement.
int16_t FARseqsvarstype::searchMethodLine(sqctype1& line, seqnrec1& rec, instfmt& view, short group,
                                          short method, const locptype& loc, bool readonly, str255& detail,
                                          str255& found) {
  const fmtref& cls = view.getfref();
  fldval text;
  line.getsqstr(cls, loc, text, nullptr, 1);
  text.getchar(found, 0);
  int32_t length = 0;
  const int32_t at = searchInFval(text, 0, length);
  // This must come before the test for a miss, since a stopped search returns 0 as well.
  if (runstate & kRunStopped) return kStepStopped;
  if (at == 0) return kStepNone;
  if (!replacing) return kStepHit;

  replaceInFval(text);
  std::string body = textof(text), comment;
  bool hascomment = false;
  // The in-line comment is split off after the replacement, so matches inside it are replaced too,
  // but only the code before the marker is parsed. A line that is a comment as a whole has no such
  // split.
  if (line.getsqc() != kSqcComment) {
    const std::string marker = commentmarker();
    const size_t m = body.find(marker);
    if (m != std::string::npos) {
      comment = body.substr(m + marker.size());
      body.resize(m);
      hascomment = true;
    }
  }
  fldval source;
  settext(source, body);
  sqctype1 made;
  // The caller's detail text is passed along and setRet adds it to the failure line when it is not
  // empty.
  if (!made.setfromtext(source, view, &rec, detail)) return kFailRefused;
  fldval back;
  made.getsqstr(cls, loc, back, nullptr, 0);
  // The new line is written out again and compared with the text it was made from; if they differ,
  // the parse did not keep what was typed and the replacement is refused. Blanks at the end are no
  // difference.
  removeTrailingSpaces(source);
  removeTrailingSpaces(back);
  if (textof(source) != textof(back)) return kFailRefused;
  if (view.isClientExec(group, method) && !made.isCEvalid(loc, detail)) return kFailRefused;
  // Tested after the parse, so a line in a read-only class is still reported as refused when its
  // new text would not make a valid line.
  if (readonly) return kFailReadOnly;
  if (hascomment) {
    str255 own(comment.c_str(), kSearchCset);
    // The comment was handled in the search set and goes back to the native set before it joins
    // the new line.
    own.convcset(kCsetNative);
    made.setinlinecomment(loc, own.chars(), own.len());
  }
  line = made;
  back.getchar(found, 0);
  return kStepHit;
}

// Turns a stored calculation into text, searches it and, for a replacement, turns the changed text
// into tokens again. The new tokens go to made and changed is set only when that worked; the
// caller stores them and frees the handle. Tokens that cannot be turned into text are passed over
// without a log line.
int16_t FARseqsvarstype::searchCalc(const locptype& loc, short kind, const uchar* tokens, int32_t length,
                                    bool readonly, bool& changed, handle& made, str255& found) {
  handle text;
  uchar cset = kCsetNative;
  if (dmcUntokcalc(loc, kind, tokens, length, text, cset) != 0) return kStepNone;
  fldval v;
  v.setchar(cset, text.data(), text.used(), 0);
  text.alloc(0);
  v.getchar(found, 0);
  if (!searchReplaceInFval(v)) return (runstate & kRunStopped) ? kStepStopped : kStepNone;
  if (!replacing) return kStepHit;
  if (readonly) return kFailReadOnly;
  const std::string changedtext = textof(v);
  int32_t errstart = 0, errend = 0;
  const int16_t err = dmcTokcalc(loc, kind, kSearchCset, reinterpret_cast<const uchar*>(changedtext.data()),
                              static_cast<int32_t>(changedtext.size()), made, errstart, errend);
  if (err != 0) return err;
  changed = true;
  v.getchar(found, 0);
  return kStepHit;
}

// Searches the four parts of a variable in a fixed order: name, class, initial value, description.
// Each of the first three sets its done flag once it is finished, and a return on a hit leaves the
// flag clear. stepVariable relies on this to tell which part the cursor stands on, so the order
// here and there must agree.
int16_t FARseqsvarstype::searchRdefItem(rdeftype& def, short i, const locptype& loc, bool readonly, bool& changed) {
  // The name.
  int16_t r = kStepNone;
  if (!(item.done & FARfoundItem::kDoneVarName)) {
    str255 name;
    def.getname(i, name);
    r = searchPart(name, readonly, [&](const str255& renamed) -> int16_t {
      // The new name is checked before anything is stored, so a refused name leaves the definition
      // unchanged.
      if (nameRefused(def, i, renamed, loc.app)) return kFailRefused;
      def.setname(i, renamed);
      // The name index follows from the names and has to be rebuilt after one of them changes.
      def.buildnameind();
      changed = true;
      return kStepHit;
    });
    if (r != kStepNone) return r;
    item.done |= FARfoundItem::kDoneVarName;
  }
  // The class of a variable of a type that names one.
  finfotype info;
  def.getfinfo(i, info);
  if (!(item.done & FARfoundItem::kDoneVarClass) && nameddatatype(info.type)) {
    str255 cname;
    def.getclass(i, cname, 1);
    r = searchPart(cname, readonly, [&](const str255& renamed) -> int16_t {
      def.setclass(i, renamed);
      changed = true;
      return kStepHit;
    });
    if (r != kStepNone) return r;
  }
  item.done |= FARfoundItem::kDoneVarClass;
  // The initial value, a calculation.
  {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t length = 0;
    hptrlock lock;
    def.getinitval(i, kind, tokens, length, lock);
    if (!(item.done2 & FARfoundItem::kDoneSecond) && tokens != nullptr && length > 0) {
      handle made;
      bool replaced = false;
      str255 found;
      r = searchCalc(loc, kind, tokens, length, readonly, replaced, made, found);
      if (r == kStepStopped) return r;
      if (replaced) {
        // The lock held for the old tokens is given up before the definition takes the new value.
        // The tokens pointer must not be used from here on.
        lock = hptrlock();
        def.setinitval(i, made.data(), made.used(), kind);
        changed = true;
      }
      made.alloc(0);
      // searchCalc only returns its result, so the logging and the decision to stop are made here.
      // A failure in a run that does not stop at hits falls through to the description.
      if (r != kStepNone && setRet(r, found)) return r;
    }
  }
  item.done2 |= FARfoundItem::kDoneSecond;
  // The description.
  str255 desc;
  def.getdesc(i, desc);
  // The description has no done flag: a cursor with the other three flags set stands here.
  return searchPart(desc, readonly, [&](const str255& text) -> int16_t {
    def.setdesc(i, text);
    changed = true;
    return kStepHit;
  });
}

// Walks the variables of one group from first to the last, working on a copy of the definition.
// With keepflags the first variable keeps its done flags and so is entered in the middle; the
// later ones start with clear flags. Returns kStepNone when there is no definition.
int16_t FARseqsvarstype::searchDefinition(const locptype& loc, int32_t group, short g, short n, bool readonly,
                                          short first, bool keepflags) {
  rdeftype* def = vardefcopy(loc, group, g, n);
  if (def == nullptr) return kStepNone;
  bool changed = false;
  int16_t r = kStepNone;
  for (short i = first; i <= def->fldcnt(); ++i) {
    // The cursor: the variable, or for a method the local variable, with
    // its parts not yet done (those of the cursor's own variable kept).
    if (!(keepflags && i == first)) {
      item.done &= static_cast<uchar>(~(FARfoundItem::kDoneVarName | FARfoundItem::kDoneVarClass |
                                        FARfoundItem::kVarIsParameter));
      item.done2 &= static_cast<uchar>(~FARfoundItem::kDoneSecond);
    }
    if (group == kDmrLocalVars) {
      // A local variable is held in the position as an offset, so variable 3 is kAtDescription +
      // 3, and searchMethodsClass subtracts the constant to get 3 back. In the other groups the
      // element holds the number.
      item.position = FARfoundItem::kAtDescription + i;
      short flags = 0;
      if (def->getparmno(i, flags) != 0) item.done |= FARfoundItem::kVarIsParameter;
      else item.done &= static_cast<uchar>(~FARfoundItem::kVarIsParameter);
    } else {
      item.element = i;
    }
    r = searchRdefItem(*def, i, loc, readonly, changed);
    if (r != kStepNone) break;
  }
  // Stored after the loop however it ended, so a replacement that stops the run at its hit is kept
  // as well.
  if (changed) dmrPutlibffmt(loc, group, g, n, def);
  delete def;
  return r;
}

// Searches the two variable groups that belong to the class type: task and class variables for
// tasks, class and instance variables for others. While it runs, the cursor's method field holds
// the group and its element field the variable.
int16_t FARseqsvarstype::searchVariables(const fmtref& cls, short type, bool readonly) {
  if (item.done & FARfoundItem::kDoneVariables) return kStepNone;
  const locptype loc(nullptr, cls);
  const bool task = type == kClassTypeTask || type == kClassTypeRemoteTask;
  const int32_t groups[] = {task ? kDmrTaskVars : kDmrClassVars, task ? kDmrClassVars : kDmrInstVars};
  size_t gi = 0;
  short first = 1;
  bool keepflags = false;
  if (atcursor) {
    atcursor = false;
    gi = item.method == groups[1] ? 1 : 0;
    first = static_cast<short>(std::max<int32_t>(item.element, 0));
    keepflags = true;
    // Replace enters the cursor's part again, while Find steps past it. A cursor without a
    // variable starts at the first one in both cases.
    if (!takeResume() || first == 0) stepVariable(first, keepflags);
  }
  for (; gi < 2; ++gi) {
    item.method = groups[gi];
    const int16_t r = searchDefinition(loc, groups[gi], -1, -1, readonly, first, keepflags);
    if (r != kStepNone) return r;
    first = 1;
    keepflags = false;
  }
  item.done |= FARfoundItem::kDoneVariables;
  // These fields held a group and a variable; they are emptied before the walk over the methods
  // uses them for its own numbers.
  item.element = item.method = item.position = -1;
  return kStepNone;
}

// True once per run at most, and only for Replace, which acts on the hit under the cursor. False
// means the walk goes on after that hit. Asking clears the option, so later parts are not taken
// for the cursor's.
bool FARseqsvarstype::takeResume() {
  if (!(options & kOptResume)) return false;
  options &= static_cast<uchar>(~kOptResume);
  return true;
}

// Moves the cursor to the part after the one it stands on, which is the first without a done flag.
// With only the name flag set for variable 2, the hit was in its class, so that flag is set and
// the walk goes on at its initial value. With all three set the hit was in the description, and
// variable 3 starts afresh.
void FARseqsvarstype::stepVariable(short& variable, bool& keepflags) {
  if (variable <= 0) {
    variable = 1;
    keepflags = false;
  } else if (!(item.done & FARfoundItem::kDoneVarName)) {
    item.done |= FARfoundItem::kDoneVarName;
  } else if (!(item.done & FARfoundItem::kDoneVarClass)) {
    item.done |= FARfoundItem::kDoneVarClass;
  } else if (!(item.done2 & FARfoundItem::kDoneSecond)) {
    item.done2 |= FARfoundItem::kDoneSecond;
  } else {
    ++variable;
    keepflags = false;
  }
}

// Searches the variables, then for each method its name, description, local variables and lines.
// When the cursor names a method, the walk enters there at the right phase; all later methods
// start at their name.
int16_t FARseqsvarstype::searchMethodsClass(const fmtref& cls, short type, bool readonly) {
  item.done |= FARfoundItem::kDoneClassProps | FARfoundItem::kDoneElements | FARfoundItem::kDoneFieldProps;
  item.inmethods = 1;
  if (const int16_t r = searchVariables(cls, type, readonly); r != kStepNone) return r;
  if (item.done & FARfoundItem::kDoneMethods) return kStepNone;
  instfmt view(cls);
  // Owner 0 comes first, then the first field list counted from 1, then the second from
  // kSecondFieldOwners. With 2 and 3 fields the owners are 0, 1, 2, 8193, 8194 and 8195.
  std::vector<short> owners{0};
  for (short f = 1, a = view.getfldcount(0); f <= a; ++f) owners.push_back(f);
  for (short f = 0, e = view.getfldcount(1); f < e; ++f) owners.push_back(static_cast<short>(kSecondFieldOwners + f));
  // Where the first method starts: its name, description, local variable
  // (with its part flags kept) or line.
  enum phase { kName, kDesc, kLocals, kLines };
  size_t firstowner = 0;
  short firstmethod = 0;
  phase from = kName;
  short firstlocal = 1, firstline = 1;
  bool keepflags = false;
  if (atcursor) {
    atcursor = false;
    // A cursor whose owner is not in the list, or that names no method, leaves the defaults in
    // place and the walk starts at the first method.
    const auto at = std::find(owners.begin(), owners.end(), static_cast<short>(item.owner));
    if (at != owners.end() && item.method >= 0) {
      firstowner = static_cast<size_t>(at - owners.begin());
      firstmethod = static_cast<short>(item.method);
      const bool again = takeResume();
      // The position alone tells the phase: -1 or -3 the name, kAtDescription itself the
      // description, other negative values a local variable, and the rest a line number. The exact
      // values have to be tested before the general negative case.
      const int32_t pos = item.position;
      if (pos == -1 || pos == -3) {
        from = again ? kName : kDesc;
      } else if (pos == FARfoundItem::kAtDescription) {
        from = again ? kDesc : kLocals;
      } else if (pos < 0) {
        from = kLocals;
        firstlocal = static_cast<short>(pos - FARfoundItem::kAtDescription);
        keepflags = true;
        if (!again) stepVariable(firstlocal, keepflags);
      } else {
        from = kLines;
        firstline = static_cast<short>(again ? pos : pos + 1);
      }
    }
  }
  for (size_t o = firstowner; o < owners.size(); ++o) {
    const short g = owners[o];
    for (short n = o == firstowner ? firstmethod : 0, count = view.getscnt(g); n < count; ++n) {
      const bool first = o == firstowner && n == firstmethod;
      const phase start = first ? from : kName;
      // The setters for name and description take no method number, so the view must stand on this
      // method before they are called.
      view.setsqnum(g, n);
      item.owner = g;
      item.method = n;
      // The method's name, then its description, each stored through its
      // setter.
      if (start <= kName) {
        item.position = -1;
        str255 name;
        view.getseqnname(g, n, name);
        if (const int16_t r = searchPart(name, readonly, [&](const str255& t) -> int16_t {
              view.setseqnname(t);
              return kStepHit;
            });
            r != kStepNone)
          return r;
      }
      if (start <= kDesc) {
        item.position = FARfoundItem::kAtDescription;
        str255 desc;
        view.getseqndesc(desc);
        if (const int16_t r = searchPart(desc, readonly, [&](const str255& t) -> int16_t {
              view.setseqndesc(t);
              return kStepHit;
            });
            r != kStepNone)
          return r;
      }
      // Its local variables and parameters.
      if (start <= kLocals) {
        const short local = start == kLocals ? firstlocal : 1;
        if (const int16_t r = searchDefinition(locptype(nullptr, cls), kDmrLocalVars, g, n, readonly, local,
                                               start == kLocals && keepflags);
            r != kStepNone)
          return r;
      }
      if (const int16_t r = searchLines(cls, view, g, n, start == kLines ? firstline : 1, readonly, nullptr);
          r != kStepNone)
        return r;
    }
    if (replacing) {
      view.checkscnt(g);
      if (!classchanged && view.isaltered()) classchanged = 1;
    }
  }
  item.done |= FARfoundItem::kDoneMethods;
  item.owner = item.method = -2;
  return kStepNone;
}

// Searches the lines of one method from first on, leaving out those for which passover returns
// true. Changed lines are collected in the record and the record is stored once, after the loop.
// Without a record there is nothing to search.
int16_t FARseqsvarstype::searchLines(const fmtref& cls, instfmt& view, short g, short n, short first, bool readonly,
                                     const std::function<bool(short)>& passover) {
  // The lines, read as a run of the method reads them (its local variables
  // by name).
  seqnrec1 rec;
  if (!view.getseqnrec1(g, n, rec)) return kStepNone;
  // The location below points to this object, so it has to live as long as loc is used.
  tqcSeqn scratch(cls, g, n);
  locptype loc(nullptr, cls);
  loc.seqn = &scratch;
  loc.seqnum = scratch.seqnum();
  loc.flags = 1;
  bool changed = false;
  int16_t ended = kStepNone;
  for (short k = std::max<short>(first, 1), last = std::min<short>(rec.getccnt(), kMaxMethodLines); k <= last; ++k) {
    if (passover && passover(k)) continue;
    sqctype1 line;
    rec.getsqc(k, line);
    str255 detail, found;
    // Set before the line is searched, because setRet logs the cursor as it stands and the next
    // Find starts from it.
    item.position = k;
    int16_t r = searchMethodLine(line, rec, view, g, n, loc, readonly, detail, found);
    if (r == kStepStopped) {
      ended = r;
      break;
    }
    if (r == kStepNone) continue;
    if (r == kStepHit && replacing) {
      uchar indent = 0;
      if (rec.setsqc(k, line, indent) == 0) changed = true;
    }
    if (setRet(r, found, &detail)) {
      ended = r;
      break;
    }
  }
  // The method record is stored before the walk returns on a hit.
  if (changed) {
    // The view is put on the method again before the record is stored, since setseqnrec is not
    // told which method it belongs to.
    rec.checksqlen();
    view.setsqnum(g, n);
    view.setseqnrec(rec, 0);
  }
  return ended;
}

// Used instead of fmtgsearch while a method editor is set: only the method on the editor's current
// node is searched, and with selectedonly just its selected lines. When the node is no method, the
// class counts as done.
int16_t FARseqsvarstype::searchSelectedMethodLines(const fmtref& cls) {
  classchanged = 0;
  if (!atcursor) item.setSearchClass(cls);
  item.done |= FARfoundItem::kDoneClassProps | FARfoundItem::kDoneElements | FARfoundItem::kDoneFieldProps |
               FARfoundItem::kDoneVariables;
  item.inmethods = 1;
  short g = 0, n = -1;
  const bool resume = atcursor;
  atcursor = false;
  if ((item.done & FARfoundItem::kDoneMethods) ||
      !methodeditor->convsfldmode(methodeditor->currentnode(), g, n) || n < 0) {
    item.done |= FARfoundItem::kDoneMethods;
    return kStepNone;
  }
  // The line and method typed in the editor go into the class first.
  methodeditor->dosave(0);
  short first = 1;
  if (resume && item.owner == g && item.method == n && item.position >= 1)
    first = static_cast<short>(takeResume() ? item.position : item.position + 1);
  item.owner = g;
  item.method = n;
  instfmt view(cls);
  view.setsqnum(g, n);
  tqfCommslist* lines = methodeditor->commslist();
  const auto unselected = [lines](short k) { return !lines->isLineSelected(k); };
  // Without a list of lines no filter is passed on, and the whole method is searched.
  const int16_t r = searchLines(cls, view, g, n, first, readonlyclass(cls),
                                selectedonly && lines ? std::function<bool(short)>(unselected) : nullptr);
  if (r != kStepNone) return r;
  if (replacing) {
    view.checkscnt(g);
    if (!classchanged && view.isaltered()) classchanged = 1;
  }
  item.done |= FARfoundItem::kDoneMethods;
  item.owner = item.method = item.position = -2;
  return kStepNone;
}

// Searches one class: first its properties, objects and sort fields as its type has them, then the
// part for file, search, schema or query classes, or the variables and methods. With methodsonly
// the first group is left out. Anything but kStepNone ends the walk at that point.
int16_t FARseqsvarstype::fmtgsearch(const fmtref& cls) {
  classchanged = 0;
  if (!atcursor) item.setSearchClass(cls);
  const short type = instfmt(cls).gettype();
  const bool readonly = readonlyclass(cls);
  int16_t r = kStepNone;
  if (!methodsonly) {
    r = searchClassProperties(cls, type, readonly);
    if (r == kStepNone && (type == kFmtWindow || type == kFmtRemoteForm)) r = searchObjects(cls, type, readonly, true);
    if (r == kStepNone && type == kFmtReport) r = searchSortFields(cls, readonly);
    if (r == kStepNone && (type == kFmtWindow || type == kFmtRemoteForm || type == kFmtReport || type == kFmtMenu ||
                           type == kFmtToolbar))
      r = searchObjects(cls, type, readonly, false);
  }
  if (r != kStepNone) {
    // A hit among the properties or objects returns early, so a replacement made there has to be
    // saved here and not at the end.
    if (classchanged && shouldSave(cls)) classlib().save(cls.app, cls.cls);
    atcursor = false;
    return r;
  }
  switch (type) {
    case kFmtFile:
      r = searchFileClass(cls, readonly);
      break;
    case kFmtSearch:
      r = searchSearchClass(cls, readonly);
      break;
    case kFmtSchema:
      r = searchSchemaClass(cls, readonly);
      break;
    case kFmtQuery:
      r = searchQueryClass(cls, readonly);
      break;
    default:
      if (keepsmethods(type)) r = searchMethodsClass(cls, type, readonly);
      break;
  }
  if (classchanged && shouldSave(cls)) {
    // A library held only in memory keeps the change where it is.
    classlib().save(cls.app, cls.cls);
  }
  // A class without a walk for the cursor's part leaves it behind.
  atcursor = false;
  return r;
}

// Keeps the compiled expression between runs and compiles again only when the pattern differs.
// When case is ignored the upper-case pattern is compiled, as searchInFval also puts the text in
// upper case.
bool FARseqsvarstype::compileExpression() {
  str255 pattern((options & kOptIgnoreCase) ? upperfind : findtext);
  pattern.convcset(kSearchCset);
  if (compiled && compiledpattern.view() == pattern.view()) return true;
  // The old block goes before the new one is made.
  compiled.reset();
  compiled.reset(regcomp(std::string(pattern.view()).c_str()));
  if (!compiled) {
    compiledpattern.set("", kSearchCset);
    runstate |= kRunFailed;
    if (!(runstate & kRunQuiet)) {
      str255 text;
      rstr(kMsgBadExpression, text);
      okText(kMsgBadExpression, text);
    }
    return false;
  }
  compiledpattern.assign(pattern);
  return true;
}

void FARseqsvarstype::writeSummary() {
  str255 count, text;
  count.set(std::to_string(hitcount).c_str(), kCsetNative);
  rstr(hitcount == 1 ? kMsgOneFound : kMsgFound, text);
  text.insertstr(count);
  FALaddLogList(&text, nullptr, kFALiconSummary);
}

// Runs one find or replace over the given classes. It sets the options for the mode, places the
// cursor, walks the classes until one returns a stop, and then finishes the log. A bad expression
// or a cursor whose class is not in the list sets kRunFailed and returns before the log is set up.
void FARseqsvarstype::find(const std::vector<fmtref>& classes, eFARseqsmode runmode, const strxxx& locationText,
                           bool targeted) {
  mode = runmode;
  replacing = runmode == kFARreplace || runmode == kFARreplaceAll ? 1 : 0;
  // Find and Replace stop at each hit and keep their place in the cursor; the other modes go
  // through to the end.
  if (runmode == kFARfind || runmode == kFARreplace) options |= kOptStopFirst;
  else options &= static_cast<uchar>(~kOptStopFirst);
  options &= static_cast<uchar>(~kOptResume);
  upperfind.assign(findtext);
  upperfind.convcset(kSearchCset);
  upperfind.convcase(1);
  hitcount = failcount = 0;
  runstate &= static_cast<uchar>(~(kRunStopped | kRunTargeted));
  if (targeted) runstate |= kRunTargeted;
  if ((options & kOptRegex) && !compileExpression()) return;
  // The first class, or for the modes that stop at a hit the cursor's class
  // when the cursor names one: Find goes on after the hit it stands on,
  // Replace acts on that hit.
  const bool stopfirst = (options & kOptStopFirst) != 0;
  size_t first = 0;
  atcursor = false;
  // A run that does not stop at hits, an empty cursor or a restart begins at the first class with
  // an empty cursor.
  if (!stopfirst || !item || (options & kOptRestart)) {
    item.zero();
  } else {
    const auto at = std::find_if(classes.begin(), classes.end(), [&](const fmtref& c) {
      return c.app == item.classref.app && c.cls == item.classref.cls;
    });
    if (at == classes.end()) {
      runstate |= kRunFailed;
      if (!(runstate & kRunQuiet)) {
        str255 text;
        rstr(kMsgCursorGone, text);
        okText(kMsgCursorGone, text);
      }
      return;
    }
    first = static_cast<size_t>(at - classes.begin());
    atcursor = true;
    // This is the request that takeResume hands out: the walk is to enter the cursor's own part
    // again and not the one after it.
    if (runmode == kFARreplace) options |= kOptResume;
  }
  options &= static_cast<uchar>(~kOptRestart);
  int32_t before = 0;
  FALsetupLogList(*this, runmode, true, before, locationText, targeted);
  runstate |= kRunMayInterrupt;
  int16_t r = kStepNone;
  for (size_t i = first; i < classes.size(); ++i) {
    if (!fmtref::isvalid(classes[i])) continue;
    // Each of the two walks returns kStepNone when it came to the end of the class; a hit that
    // stops the run or a break ends this loop.
    r = methodeditor ? searchSelectedMethodLines(classes[i]) : fmtgsearch(classes[i]);
    if (r != kStepNone) break;
  }
  // No class left: the cursor is empty, so the next run starts again at the
  // first class.
  if (r == kStepNone) item.zero();
  if (r == kStepNone && stopfirst) {
    // A find that stops at a hit writes no summary.
  } else if (r == kStepNone) {
    // Every class searched: the summary.
    writeSummary();
  } else if (r == kStepStopped && (runstate & kRunMayInterrupt)) {
    str255 text;
    rstr(kMsgInterrupted, text);
    FALaddLogList(&text, nullptr, kFALiconSummary);
  }
  // The editors of the classes replaced in read them again.
  if (hitcount != 0 && replacing) FALredrawFields(before);
  // A find that stopped at a hit shows it in its editor.
  if (hitcount != 0 && stopfirst && !targeted && !!item) item.openForEdit();
}

// Gives back a list with one line of three numbers: whether the search ran, the hits and the
// failures. With fewer than 2 or more than 5 parameters nothing is searched and the line holds
// three zeros. If the list cannot be made, the result is null.
bool FARseqsvarstype::findAndReplace(const fmtref& cls, tqitemref* item, valpasstype& vp, fldval& result) {
  lsttype* list = lsttype::create(sResultDefn);
  if (list == nullptr) {
    result.setnull(kCharacter, 0);
    return true;
  }
  result.setlist(list, 1, 0);
  int32_t ran = 0, hits = 0, failures = 0;
  const short given = item->getparmcount(vp);
  if (given >= 2 && given <= 5) {
    FARseqsvarstype state;
    fldval v;
    item->getparmval(1, vp, v);
    v.getchar(state.findtext, 0);
    item->getparmval(2, vp, v);
    v.getchar(state.replacetext, 0);
    // Sets or clears one option from an optional parameter. One that was not given leaves the
    // option as a new state has it.
    auto flag = [&](short i, uchar bit) {
      if (given < i) return;
      fldval f;
      item->getparmval(i, vp, f);
      if (f.getlong() != 0) state.options |= bit;
      else state.options &= static_cast<uchar>(~bit);
    };
    flag(3, kOptIgnoreCase);
    flag(4, kOptWholeWord);
    flag(5, kOptRegex);
    std::vector<fmtref> classes;
    str255 where;
    // A reference that names a class searches that class alone; one with class number 0 searches
    // the whole library.
    if (fmtref::isvalid(cls) && cls.cls != 0) {
      classes.push_back(cls);
      cls.getfullname(where);
    } else {
      classes = FARlibraryClasses(cls.app);
      if (tqappfile::isvalid(cls.app)) where.assign(cls.app->getinternalname());
    }
    // Keeps the run from showing messages; a failure shows up only as kRunFailed, which leaves the
    // three numbers at 0.
    state.runstate |= kRunQuiet;
    state.find(classes, kFARreplaceAll, where);
    if (!(state.runstate & kRunFailed)) {
      ran = 1;
      hits = state.hitcount;
      failures = state.failcount;
    }
  }
  int32_t line = 0;
  if (const short err = list->insline(line); err != 0) return true;
  fldval v;
  v.setlong(ran);
  list->putcval(line, 1, v);
  v.setlong(hits);
  list->putcval(line, 2, v);
  v.setlong(failures);
  list->putcval(line, 3, v);
  return true;
}

// Replaces whole words without regard to case in all classes of the library, and only in what the
// methods walk and the walks by class type cover. It returns 0 whatever the run found; hits and
// failures are to be seen in the log.
int16_t FARreplaceInLibrary(tqappfile* lib, const strxxx& findText, const strxxx& replaceText) {
  FARseqsvarstype state;
  state.findtext.assign(findText);
  state.replacetext.assign(replaceText);
  state.options |= FARseqsvarstype::kOptWholeWord | FARseqsvarstype::kOptIgnoreCase;
  state.runstate |= FARseqsvarstype::kRunQuiet;
  state.methodsonly = true;
  str255 where;
  if (tqappfile::isvalid(lib)) where.assign(lib->getinternalname());
  state.find(FARlibraryClasses(lib), kFARreplaceAll, where);
  return 0;
}

namespace {
// The service is put in place while the program's static objects are set up; the constant itself
// is only there to make that call happen.
const bool kInstalled = (setfindreplaceservice(new findreplacetool), true);
}  // namespace
