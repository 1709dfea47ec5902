// The notation text parser: the scanner that splits a path's text into
// components, square brackets and parameter lists and makes an item of each,
// and the lookups by name and ident and the root and reference name checks.

#include "engine/notation/notparse.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/dmrhooks.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/appinstsvc.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/omitgroups.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/unlisted.h"
#include "engine/notation/tqiunres.h"
#include "engine/notation/valpass.h"
#include "engine/parmlist.h"
#include "engine/seqpt.h"
#include "platform/errors.h"

namespace {

constexpr uchar kDollar = '$';
constexpr uchar kSpace = ' ';
constexpr uchar kOpenParen = '(';
constexpr uchar kCloseParen = ')';
constexpr uchar kOpenBracket = '[';
constexpr uchar kCloseBracket = ']';
constexpr uchar kFullStop = '.';

constexpr short kAnumRefName1 = 13;
constexpr short kAnumRefName2 = 57;
constexpr short kAnumLeastParms = 7;
constexpr short kAnumGreatestParms = 8;
constexpr short kAnumRoot = 60;
constexpr short kAnumCurrentTask = 79;
constexpr short kRequestFindName = 40;
constexpr short kRequestFindIdent = 41;
constexpr int32_t kMaxParms = 999;

// A block of 64 bytes to write into, freed when it goes out of scope.
struct scratch : ownedhandle {
  scratch() {
    if (!h.alloc(64)) merror();
    h.setused(0);
  }
};

// A name's characters in the program's set, at most the first 255.
void namechars(fldval& name, std::vector<uchar>& out) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  name.getchar(kCsetNative, p, n, lock, 0);
  out.assign(p, p + (n > 0 ? n : 0));
}

// Asks a group member request of parent with one parameter; a non-empty
// item found is a new chain the caller owns.
tqitemref* askmember(tqitemref* parent, const locptype& loc, short request, fldval& param, uchar flag) {
  if (parent == nullptr) return nullptr;
  fldval* parms[1] = {&param};
  fldval result;
  parent->value(request, 0, 0, loc, valpasstype::kAnyType, 0, reinterpret_cast<uchar*>(parms), -1, result, flag);
  if (result.gettype() != kItemref) return nullptr;
  tqitemref* found = result.getitemref(1, 1);
  if (found != nullptr && found->isemptyitem(loc)) {
    delete found;
    return nullptr;
  }
  return found;
}

// Whether a group is already among the omitted groups the search went
// through, so that groups that list each other are not searched in a circle.
bool onomittedpath(tqitemref* item, short anum) {
  for (tqitemref* p = item; p != nullptr && p->implied(); p = p->validparent())
    if (p->anum() == anum) return true;
  return false;
}

// The omissible-group search of findfromname: the groups of parent's
// attribute list that may be left out, each searched in turn.
tqitemref* searchgroups(tqitemref*& parent, const locptype& loc, fldval& name, uchar quoted, uchar flag,
                         int depth) {
  const short* table = parent->kind() == tqiRoot::kRootKind ? tqiRoot::unsortedAttnum0 : parent->attnumtable();
  if (table == nullptr || depth > 8) return nullptr;
  for (const short* a = table + 1; *a != 0; ++a) {
    if (*a == kAnumRoot || !getanumcanomit(*a) || onomittedpath(parent, *a)) continue;
    tqitemref* group = parent->makeattitem1(loc, *a);
    if (group == nullptr) continue;
    group->setimplied(1);
    tqitemref* up = group;
    tqitemref* found = nullptr;
    {
      // The recursion with searchomitted on goes through findfromname.
      found = notparse::findfromname(up, loc, name, 1, quoted, flag);
    }
    if (found != nullptr) {
      if (up == nullptr) parent = nullptr;  // the group, and parent above it, were replaced
      return found;
    }
    // Nothing under this group: cut it off the parent and drop it.
    if (up != nullptr) {
      up->setparent(nullptr, 0);
      delete up;
    }
  }
  return nullptr;
}

// Whether parent is the hidden root a path's first name is looked up under.
bool isheadroot(tqitemref* parent) {
  return parent->kind() == tqiRoot::kRootKind && parent->implied() && !parent->valparent();
}

// The variable item for a simple name (a variable, field or constant) found
// at the location, made under parent; null when the name names none.
tqitemref* findvariable(tqitemref* parent, const locptype& loc, const std::vector<uchar>& chars) {
  if (chars.size() > 255) return nullptr;
  str255 simple;
  simple.set(chars.data(), static_cast<short>(chars.size()), kCsetNative);
  fldfnxn ref;
  if (!tqclientnames::findsimplename(loc, simple, ref, 0, 0) || ref.irefset() || ref.fn == 0 || ref.xn <= 0)
    return nullptr;
  return tqitemref::makevar(ref.loc, ref.fn, ref.xn, parent, 0);
}

// The task variable item for a plain name under the current task group of
// the root (the hidden group a task variable's path is stored with), made
// under that group; null for any other parent or a name the task lacks.
tqitemref* findtaskvariable(tqitemref* parent, const locptype& loc, const std::vector<uchar>& chars) {
  // The number first: any other parent is never walked up from here.
  if (parent->anum() != kAnumCurrentTask) return nullptr;
  tqitemref* up = parent->validparent();
  if (up == nullptr || up->kind() != tqiRoot::kRootKind) return nullptr;
  if (chars.size() > 255) return nullptr;
  str255 simple;
  simple.set(chars.data(), static_cast<short>(chars.size()), kCsetNative);
  fldfnxn ref;
  if (!tqclientnames::findtaskvar(loc, simple, ref) || ref.xn <= 0) return nullptr;
  return tqitemref::makevar(ref.loc, ref.fn, ref.xn, parent, 0);
}

// Whether parent is the current or the active task as a path names it
// under the root (not a group the path leaves out): a task that is known
// only when the path runs, not when it is built.
bool isvaryingtask(tqitemref* parent) {
  const short anum = parent->anum();
  if (anum != attnums::kCurrentTask && anum != attnums::kActiveTask) return false;
  if (parent->implied()) return false;
  tqitemref* up = parent->validparent();
  return up != nullptr && up->kind() == tqiRoot::kRootKind;
}

// Whether c is one of the terminators.
bool isterminator(const strxxx* terms, uchar c) {
  if (terms == nullptr) return false;
  for (short i = 1; i <= terms->len(); ++i)
    if ((*terms)[i] == c) return true;
  return false;
}

// Fills each "$" of a resource text with the numbers in turn.
void fillcounts(int32_t res, int32_t a, int32_t b, strxxx& out) {
  str255 text;
  rstr(res, text);
  std::string s(text.view());
  const std::string nums[2] = {std::to_string(a), std::to_string(b)};
  std::string r;
  int used = 0;
  for (char ch : s) {
    if (ch == '$' && used < 2)
      r += nums[used++];
    else
      r += ch;
  }
  out.set(reinterpret_cast<const uchar*>(r.data()), static_cast<short>(r.size() > 255 ? 255 : r.size()),
          kCsetNative);
}

// The state of one parse.
class scanner {
 public:
  scanner(tqitemref* start, const locptype& loc, const uchar* text, int32_t pos, int32_t end,
          const strxxx* terms, uchar needsdollar, uchar namesonly)
      : mStart(start),
        mStartIdent(tqitemref::liveident(start)),
        mChain(start),
        mLoc(loc),
        mText(text),
        mPos(pos),
        mEnd(end),
        mTerms(terms),
        mNeedsDollar(needsdollar),
        mNamesOnly(namesonly) {}

  int16_t run(int32_t& stop, int32_t& errstart, int32_t& errend, tqitemref*& result);

 private:
  bool markerat(int32_t i) const {
    const int32_t m = dslash.len();
    return m > 0 && i + m <= mEnd && std::memcmp(mText + i, dslash.chars(), static_cast<size_t>(m)) == 0;
  }
  bool strictat(int32_t i) const { return markerat(i) && i + dslash.len() < mEnd && mText[i + dslash.len()] == notparse::kStrictQuote; }
  int16_t fail(int16_t code, int32_t s, int32_t e) {
    mErrStart = s;
    mErrEnd = e;
    return code;
  }
  // Adds pending spaces to the component (when kept).
  void flushspaces() {
    mComp.insert(mComp.end(), static_cast<size_t>(mSpaces), kSpace);
    mSpaces = 0;
  }
  void newcomponent(int32_t i) {
    mComp.clear();
    mSpaces = 0;
    mQuoting = false;
    mStrict = false;
    mBrackets = false;
    mQuoted = false;
    mCompStart = i;
  }
  int16_t scancomponent(int32_t& i);
  int16_t bracket(int32_t& i);
  int16_t makeitem(int32_t compend);
  int16_t parmlist(int32_t& i);
  void extend(tqitemref* item) {
    mChain = item;
    ++mMade;
    if (!item->isresolved1(0)) mResolved = false;
  }
  bool startalive() const { return mStart != nullptr && tqitemref::isvaliditem(mStart, mStartIdent); }
  void discard() {
    if (mChain == nullptr || mChain == mStart) return;
    if (startalive())
      mStart->deletechild(mChain);
    else
      delete mChain;
    mChain = startalive() ? mStart : nullptr;
  }

  tqitemref* mStart;
  int32_t mStartIdent;
  tqitemref* mChain;
  const locptype& mLoc;
  const uchar* mText;
  int32_t mPos;
  int32_t mEnd;
  const strxxx* mTerms;
  uchar mNeedsDollar;
  uchar mNamesOnly;

  std::vector<uchar> mComp;
  int32_t mSpaces = 0;
  int32_t mCompStart = 0;
  int32_t mCompEnd = 0;
  bool mQuoting = false;
  bool mStrict = false;
  bool mBrackets = false;
  bool mQuoted = false;
  bool mPlist = false;
  bool mEnds = false;
  bool mResolved = true;
  int mMade = 0;
  int32_t mUnfoundStart = -1;
  int32_t mUnfoundEnd = -1;
  int32_t mErrStart = 0;
  int32_t mErrEnd = 0;
};

int16_t scanner::bracket(int32_t& i) {
  flushspaces();
  mComp.push_back(notparse::kBracketStart);
  ++i;
  if (markerat(i)) {
    mComp.insert(mComp.end(), dslash.chars(), dslash.chars() + dslash.len());
    i += dslash.len();
  }
  str15 closing;
  closing.set(kCloseBracket, kCsetNative);
  scratch out;
  hptr at{out.h.phan(), 0};
  int32_t calcend = mEnd;
  int32_t es = 0, ee = 0;
  const int16_t err = tokcalc(mLoc, mText, i, calcend, &closing, es, ee, at, 0);
  out.h = handle(at.han);
  if (err != 0) return fail(err, es, ee);
  if (calcend >= mEnd || mText[calcend] != kCloseBracket) return fail(notparse::kErrBracketOpen, calcend, calcend);
  const uchar* p = out.h.data();
  mComp.insert(mComp.end(), p, p + out.h.used());
  mComp.push_back(notparse::kBracketEnd);
  i = calcend + 1;
  return 0;
}

// Scans one component from i; on return the component is complete and i is
// past what ended it.
int16_t scanner::scancomponent(int32_t& i) {
  newcomponent(i);
  for (;;) {
    if (i >= mEnd) {
      if (mQuoting) return fail(notparse::kErrQuoteOpen, mCompStart, mEnd);
      mCompEnd = i;
      mEnds = true;
      return 0;
    }
    const uchar c = mText[i];
    const bool marker = markerat(i);
    if (mQuoting) {
      if (strictat(i) || (marker && !mStrict)) {
        i += dslash.len() + (strictat(i) ? 1 : 0);
        mQuoting = false;
        mStrict = false;
      } else {
        mComp.push_back(c);
        ++i;
      }
      continue;
    }
    if ((!marker && isterminator(mTerms, c)) ||
        (c == kFullStop && i + 1 < mEnd && mText[i + 1] == kFullStop && isterminator(mTerms, notparse::kStrictQuote))) {
      mCompEnd = i;
      mEnds = true;
      return 0;
    }
    if (c == sepch) {
      mCompEnd = i++;
      return 0;
    }
    if (mNamesOnly && (c == kOpenParen || c == kOpenBracket)) return fail(notparse::kErrNotFound, mCompStart, i + 1);
    if (c == kOpenParen) {
      mCompEnd = i++;
      mPlist = true;
      return 0;
    }
    if (marker) {
      if (mComp.empty())
        mSpaces = 0;
      else
        flushspaces();
      if (mBrackets) {
        mComp.insert(mComp.end(), dslash.chars(), dslash.chars() + dslash.len());
        i += dslash.len();
      } else {
        mQuoting = true;
        mQuoted = true;
        mStrict = strictat(i);
        i += dslash.len() + (mStrict ? 1 : 0);
      }
      continue;
    }
    if (c == kSpace) {
      ++mSpaces;
      ++i;
      continue;
    }
    if (c == kOpenBracket) {
      if (!mBrackets) {
        // Scan the component again as square-bracket text: its text so far
        // becomes literal text, quote markers included.
        i = mCompStart;
        newcomponent(i);
        mBrackets = true;
        continue;
      }
      if (mComp.empty()) mSpaces = 0;
      const int16_t err = bracket(i);
      if (err != 0) return err;
      continue;
    }
    // In square-bracket text byte 1 marks where a bracket's calculation
    // begins: a literal one would read back as a bracket.
    if (mBrackets && c == notparse::kBracketStart) return fail(notparse::kErrNotFound, i, i + 1);
    flushspaces();
    mComp.push_back(c);
    ++i;
  }
}

int16_t scanner::makeitem(int32_t compend) {
  bsfldval name;
  if (mBrackets) {
    name.setbinary(kBinary, mComp.data(), static_cast<int32_t>(mComp.size()), 0);
    auto* item = new tqiUnresText(name, nullptr);
    if (mChain) item->setparent(mChain, 0);
    extend(item);
    return 0;
  }
  if (mComp.empty()) return fail(notparse::kErrNotFound, mCompStart, compend);
  name.setchar(kCsetNative, mComp.data(), static_cast<int32_t>(mComp.size()), kSimplechar);
  const bool dollar = !mQuoted && mComp[0] == kDollar;

  // An ident number.
  if (!mQuoted && mComp[0] >= '0' && mComp[0] <= '9') {
    str255 digits;
    digits.set(mComp.data(), static_cast<short>(mComp.size() > 255 ? 255 : mComp.size()), kCsetNative);
    int32_t number = 0;
    if (mComp.size() <= 255 && vali(digits, number)) {
      if (mChain == nullptr) return fail(notparse::kErrNumberFirst, mCompStart, compend);
      if (mResolved) {
        tqitemref* parent = mChain;
        tqitemref* found = notparse::findfromident(parent, mLoc, number);
        if (found) {
          mChain = parent;
          extend(found);
          return 0;
        }
      }
      auto* item = new tqiUnresIdent(number, nullptr);
      item->setparent(mChain, 0);
      extend(item);
      return 0;
    }
  }

  if (mNeedsDollar && mChain == nullptr && mEnds && !mPlist && !dollar)
    return fail(notparse::kErrNotFound, mCompStart, compend);

  if (mChain == nullptr) {
    const short ref = notparse::isrefname(name);
    if (ref != 0 && !mQuoted) {
      extend(new tqitemref(tqitemref::kPlainItem, nullptr, ref));
      return 0;
    }
    tqitemref* root = tqiRoot::make();
    if (root == nullptr) return fail(notparse::kErrNotFound, mCompStart, compend);
    if (!mQuoted && notparse::isrootname(name)) {
      extend(root);
      return 0;
    }
    root->setimplied(1);
    mChain = root;
  }

  if (mResolved) {
    tqitemref* parent = mChain;
    tqitemref* found = notparse::findfromname(parent, mLoc, name, 1, mQuoted ? 1 : 0, 0);
    mChain = parent;
    if (found) {
      extend(found);
      return 0;
    }
    if (dollar && notparse::answersreference(mChain)) {
      // The reference an object answers is known only when the path runs:
      // the rest of the path applies to that value.
      auto* value = tqiUnresPlist::makeempty();
      value->setparent(mChain, 0);
      extend(value);
      auto* item = new tqiUnresName(name, nullptr);
      item->setparent(mChain, 0);
      extend(item);
      return 0;
    }
    if (dollar) return fail(notparse::kErrNoAttribute, mCompStart, compend);
    if (mUnfoundStart < 0) {
      mUnfoundStart = mCompStart;
      mUnfoundEnd = compend;
    }
  } else if (dollar) {
    const short anum = attnums::findatt(name, listnotation::allattnums());
    if (anum != 0) {
      tqitemref* item = mChain->makeattitem(mLoc, anum, 0);
      if (item) {
        extend(item);
        return 0;
      }
    }
  }
  auto* item = new tqiUnresName(name, nullptr);
  item->setparent(mChain, 0);
  extend(item);
  return 0;
}

int16_t scanner::parmlist(int32_t& i) {
  for (;;) {
    // The limits of the item the list is given to.
    int32_t least = 0, greatest = kMaxParms;
    // Only an item that is itself resolved knows its limits, and only when
    // no custom attribute of its parent may stand for it.
    tqitemref* up = mChain->validparent();
    if (mChain->isresolved1(0) &&
        (up == nullptr || (up->isresolved(0) && !up->hascustomatt(nullptr, nullptr, 0)))) {
      fldval lo, hi;
      mChain->value(kAnumLeastParms, 0, 0, mLoc, valpasstype::kAnyType, 0, nullptr, 0, lo, 0);
      mChain->value(kAnumGreatestParms, 0, 0, mLoc, valpasstype::kAnyType, 0, nullptr, 0, hi, 0);
      if (!lo.isempty() || !hi.isempty()) {
        least = lo.getlong(nullptr);
        greatest = hi.getlong(nullptr);
      }
    }
    str15 closing;
    closing.set(kCloseParen, kCsetNative);
    scratch out;
    hptr at{out.h.phan(), 0};
    int32_t listend = mEnd;
    int32_t es = 0, ee = 0;
    const int32_t liststart = i;
    int32_t first = i;
    while (first < mEnd && mText[first] == kSpace) ++first;
    if (first < mEnd && mText[first] == kCloseParen) {
      // Empty parentheses: a list without parameters.
      listend = first;
    } else {
      const int16_t err = tokparmlist(mLoc, 9, mText, i, listend, &closing, es, ee, at);
      out.h = handle(at.han);
      if (err != 0) return fail(err, es, ee);
    }
    if (listend >= mEnd || mText[listend] != kCloseParen) return fail(notparse::kErrParmsOpen, listend, listend);
    const int32_t used = out.h.used();
    const int32_t count = used > 0 ? getparmlistcount(out.h.data(), used) : 0;
    if (count < least || count > greatest) {
      if (least != greatest)
        fillcounts(notparse::kResRangeParms, least, greatest, errstring);
      else if (least != 0)
        fillcounts(notparse::kResExactParms, least, 0, errstring);
      else
        rstr(notparse::kResNoParms, errstring);
      return fail(notparse::kErrParmCount, liststart, listend + 1);
    }
    bsfldval list;
    if (used > 0)
      list.setbinary(kBinary, out.h.data(), used, 0);
    else {
      const uchar none = 0;
      list.setbinary(kBinary, &none, 1, 0);
    }
    auto* item = new tqiUnresPlist(list, nullptr);
    item->setparent(mChain, 0);
    extend(item);

    i = listend + 1;
    const int32_t after = i;
    while (i < mEnd && mText[i] == kSpace) ++i;
    if (i >= mEnd || isterminator(mTerms, mText[i]) ||
        (mText[i] == kFullStop && i + 1 < mEnd && mText[i + 1] == kFullStop &&
         isterminator(mTerms, notparse::kStrictQuote))) {
      mEnds = true;
      return 0;
    }
    if (mText[i] == sepch) {
      ++i;
      return 0;
    }
    if (mText[i] == kOpenParen) {
      ++i;
      continue;
    }
    return fail(notparse::kErrAfterParms, after, i + 1);
  }
}

int16_t scanner::run(int32_t& stop, int32_t& errstart, int32_t& errend, tqitemref*& result) {
  result = nullptr;
  int32_t i = mPos;
  int16_t err = 0;
  // Blanks before a path that starts at the root are no part of its first
  // name: a calculation skips them before every operand, so a name that
  // kept them could never be read back from its text. (Blanks after a
  // separator stay: the whole path reaches the parser.)
  if (mChain == nullptr)
    while (i < mEnd && mText[i] == kSpace) ++i;
  while (!mEnds) {
    mPlist = false;
    err = scancomponent(i);
    if (err != 0) break;
    // The component's span for errors, without trailing spaces.
    int32_t compend = mCompEnd;
    while (compend > mCompStart && mText[compend - 1] == kSpace) --compend;
    // A list directly after a list or a separator goes to the chain as it is.
    const bool onchain = mComp.empty() && !mBrackets && !mQuoted && mPlist && mMade > 0;
    if (!onchain) {
      if (mMade >= notparse::kMaxChain) {
        err = fail(notparse::kErrNotFound, mCompStart, mEnd);
        break;
      }
      err = makeitem(compend);
      if (err != 0) break;
    }
    if (mPlist) {
      err = parmlist(i);
      if (err != 0) break;
    }
  }
  stop = i;
  if (err == 0 && mMade == 0) err = fail(notparse::kErrNotFound, mPos, mEnd);
  if (err == 0 && mUnfoundStart >= 0) {
    int unnamed = 0;
    bool accepted = false;
    for (tqitemref* p = mChain; p != nullptr; p = p->validparent()) {
      // What lies under a variable (the columns of the list it holds) is
      // only known when the path runs.
      if ((!p->implied() && p->anum() != 0) || p->kind() == tqitemref::kVarItem) {
        accepted = true;
        break;
      }
      if (p->anum() == 0) ++unnamed;
    }
    if (!accepted && unnamed < 3) err = fail(notparse::kErrNotFound, mUnfoundStart, mUnfoundEnd);
  }
  if (err != 0) {
    discard();
    errstart = mErrStart;
    errend = mErrEnd;
    return err;
  }
  result = mChain;
  return 0;
}

}  // namespace

int16_t notparse::setfromfullname(tqitemref* start, tqitemref*& result, const locptype& loc, uchar charset,
                                  const uchar* text, int32_t pos, int32_t& end, const strxxx* terminators,
                                  int32_t& errstart, int32_t& errend, uchar needsdollar, uchar namesonly) {
  result = nullptr;
  errstart = errend = 0;
  if (text == nullptr || pos < 0 || end < pos) {
    errstart = errend = pos < 0 ? 0 : pos;
    return kErrNotFound;
  }
  if (charset != kCsetNative) {
    // Parse a converted copy and report positions in the caller's text.
    std::vector<uchar> copy(text + pos, text + end);
    uchar* out = nullptr;
    int32_t outlen = 0;
    tempbuf buf;
    if (!csetclass::convcset(charset, copy.data(), static_cast<int32_t>(copy.size()), kCsetNative, out, outlen, buf,
                             0))
      return kErrNotFound;
    std::vector<uchar> converted(out, out + outlen);
    int32_t stop = outlen;
    const int16_t err = setfromfullname(start, result, loc, kCsetNative, converted.data(), 0, stop, terminators,
                                        errstart, errend, needsdollar, namesonly);
    end = stop + pos;
    errstart += pos;
    errend += pos;
    return err;
  }
  scanner s(start, loc, text, pos, end, terminators, needsdollar, namesonly);
  int32_t stop = end;
  const int16_t err = s.run(stop, errstart, errend, result);
  end = stop;
  return err;
}

namespace {

// Whether a level of the object's instance has a class method of the name
// (of its class or of a superclass); for a part of an instance that has
// methods of its own (a window's field: its number where the instance
// says), a method of that part at a level that defines it.
bool objecthasmethod(tqitemref* parent, const std::vector<uchar>& chars) {
  superinst* level = nullptr;
  seqpt where;
  if (!parent->hascustomatt(&level, &where, 0) || level == nullptr) return false;
  str255 name;
  name.set(chars.data(), static_cast<short>(chars.size() > 255 ? 255 : chars.size()), kCsetNative);
  if (where.group != 0) return appinsts().fieldhasmethod(level, where.group, name);
  for (superinst* at = level; at != nullptr; at = instances().next(at))
    if (instfmt(instances().classof(at)).fastfindname(0, name) >= 0) return true;
  return false;
}

}  // namespace

bool notparse::answersreference(tqitemref* item) {
  if (item == nullptr || item->kind() != tqitemref::kPlainItem || item->anum() != kAttReference) return false;
  tqitemref* up = item->validparent();
  return up != nullptr && up->hascustomatt(nullptr, nullptr, 0);
}

bool notparse::followreference(const locptype& loc, tqitemref*& parent) {
  if (!answersreference(parent)) return false;
  std::unique_ptr<tqiUnresPlist> read(tqiUnresPlist::makeempty());
  short error = 0;
  str255 errtext;
  parent = read->resolve1(loc, parent, error, errtext);
  return parent != nullptr;
}

tqitemref* notparse::findfromname(tqitemref*& parent, const locptype& loc, fldval& name, uchar searchomitted,
                                  uchar quoted, uchar flag) {
  if (parent == nullptr) return nullptr;
  std::vector<uchar> chars;
  namechars(name, chars);
  if (chars.empty()) return nullptr;
  const bool dollar = !quoted && chars[0] == kDollar;
  tqitemref* found = nullptr;
  if (dollar) {
    if (parent->hascustomatt(nullptr, nullptr, 0)) {
      // The item's own attributes, then the table of every attribute: what
      // the object holds decides which ones it answers.
      const short* own = parent->attnumtable();
      short anum = own ? attnums::findatt(kCsetNative, chars.data(), static_cast<int32_t>(chars.size()), own) : 0;
      // A method of the object's own wins over an attribute of another kind
      // of item of the same name ($add is the object's method, not a list's).
      if (anum == 0 && !objecthasmethod(parent, chars))
        anum = attnums::findatt(kCsetNative, chars.data(), static_cast<int32_t>(chars.size()),
                                listnotation::allattnums());
      if (anum != 0) found = parent->makeattitem1(loc, anum);
      // Any other name is offered to the object's own methods: a custom
      // attribute item, which takes the parent over as an attribute item does.
      if (found == nullptr && anum == 0)
        found = dmrMakeCustomatt(parent, chars.data(), static_cast<int32_t>(chars.size()));
    } else {
      const short* table = parent->attnumtable();
      short anum = table ? attnums::findatt(kCsetNative, chars.data(), static_cast<int32_t>(chars.size()), table) : 0;
      // Names the item answers though its list leaves them out.
      if (const short* unlisted = anum == 0 ? unlistedattnums(parent->kind()) : nullptr)
        anum = attnums::findatt(kCsetNative, chars.data(), static_cast<int32_t>(chars.size()), unlisted);
      if (anum != 0) found = parent->makeattitem1(loc, anum);
      // The task current when a path is built (the built-in task, or any
      // other) need not be the one current when it runs: a name no
      // attribute has is kept as a message to the methods of whichever
      // task that is, which says so when it has no such method.
      if (found == nullptr && anum == 0 &&
          attnums::findatt(kCsetNative, chars.data(), static_cast<int32_t>(chars.size()),
                           listnotation::allattnums()) == 0 &&
          isvaryingtask(parent))
        found = dmrMakeCustomatt(parent, chars.data(), static_cast<int32_t>(chars.size()));
    }
    if (found) return found;
  }
  if (!dollar && isheadroot(parent)) {
    // A name at the head of a path may name a variable or field: the path
    // then starts at its variable item, under the hidden root.
    found = findvariable(parent, loc, chars);
    if (found) return found;
  }
  if (!dollar) {
    found = findtaskvariable(parent, loc, chars);
    if (found) return found;
  }
  // A variable and the rows, columns and cells of its list have no groups
  // that a path may leave out: what lies under them is their list's.
  const itemtype k = parent->kind();
  const bool listpart = k == tqitemref::kVarItem || k == tqitemref::kListrowItem ||
                        k == tqitemref::kListcolItem || k == tqitemref::kListelemItem;
  // A $ name under a root the path names is one of the root's own or
  // nothing: the groups a path may leave out are left out after the
  // hidden root only, so "$root.$close()" never reaches the running task
  // (and is refused at run time just as when the method is built).
  const bool namedroot = k == tqiRoot::kRootKind && !parent->implied();
  if (searchomitted && !listpart && !(dollar && namedroot)) {
    found = searchgroups(parent, loc, name, quoted, flag, 0);
    if (found) return found;
    if (parent == nullptr) return nullptr;
  }
  if (dollar) return nullptr;
  if (k == tqitemref::kVarItem && chars.size() <= 255) {
    // A column of the list a variable holds: the cell is made under the
    // variable itself, without the copies a member request makes.
    str255 text;
    text.set(chars.data(), static_cast<short>(chars.size()), kCsetNative);
    if (tqitemref* cell = listnotation::cellbyname(listnotation::getlstptr(parent, nullptr, 0, 0, 0), text, parent))
      return cell;
  }
  bsfldval param;
  param.setchar(kCsetNative, chars.data(), static_cast<int32_t>(chars.size()), kSimplechar);
  found = askmember(parent, loc, kRequestFindName, param, flag);
  if (found) {
    delete parent;
    parent = nullptr;
  }
  return found;
}

tqitemref* notparse::findfromname(tqitemref*& parent, const locptype& loc, bsfldval& name, uchar searchomitted,
                                  uchar quoted, uchar flag) {
  return findfromname(parent, loc, static_cast<fldval&>(name), searchomitted, quoted, flag);
}

tqitemref* notparse::findfromident(tqitemref*& parent, const locptype& loc, int32_t ident) {
  if (parent == nullptr) return nullptr;
  fldval param;
  param.setlong(ident);
  tqitemref* found = askmember(parent, loc, kRequestFindIdent, param, 0);
  if (found) {
    delete parent;
    parent = nullptr;
  }
  return found;
}

namespace {

bool isattname(fldval& name, short anum) {
  str255 text;
  tqitemref::getanumtext(anum, text);
  if (text.len() == 0) return false;
  return name.compare(text, 1) == 0;
}

}  // namespace

bool notparse::isrootname(fldval& name) { return isattname(name, kAnumRoot); }

short notparse::isrefname(fldval& name) {
  if (isattname(name, kAnumRefName1)) return kAnumRefName1;
  if (isattname(name, kAnumRefName2)) return kAnumRefName2;
  return 0;
}
