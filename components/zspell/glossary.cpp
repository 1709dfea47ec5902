// The glossary object: its list of abbreviations and replacements, the
// engine lexicon built from the list (entries "$row" that sessions and
// suggestions resolve back to the row's replacement), and replacement while
// typing: a window procedure in front of the watched field's reads each key
// first, keeps the word being typed, and carries a replacement out in
// steps through the notification methods of the glossary's instance.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "components/zspell/spell.h"

namespace {

enum : int32_t {
  kMethStart = 2600,
  kMethStop = 2601,
  kMethEndWord = 2602,
  kMethFirstNotification = 2603,
  kMethLastNotification = 2608,
};
enum : int32_t {
  kPropList = 2650,
  kPropField = 2651,
  kPropTyped = 2652,
  kPropReplacement = 2653,
  kPropLookupOption = 2654,
  kPropFirstKey = 2655,
};

// Columns of the glossary list.
constexpr int16_t kColAbbreviation = 1;
constexpr int16_t kColReplacement = 2;
constexpr int16_t kColEvaluate = 3;
// The cell holds the key as text: modifier letters in the order s, a, c, then the upper-cased
// character, so shift, option and k together read "saK".
constexpr int16_t kColKey = 4;

// Notifications, run as methods of the glossary's instance.
constexpr const char* kNotWord = "$word";
// A replacement that goes ahead runs from here in this order: $beginreplace, $evaluatetext if the
// row's evaluate column is set, $inserttext, $endreplace. The methods get no parameters and read
// or change the glossary through its properties.
constexpr const char* kNotBeginReplace = "$beginreplace";
constexpr const char* kNotEvaluateText = "$evaluatetext";
constexpr const char* kNotInsertText = "$inserttext";
constexpr const char* kNotEndReplace = "$endreplace";
constexpr const char* kNotFirstKey = "$firstkey";

// Window messages the glossary reads.
constexpr unsigned kMsgDestroy = 2;
constexpr unsigned kMsgKeyDown = 256;
constexpr unsigned kMsgKeyUp = 257;
// Virtual keys: tab, return, delete backward, clear.
constexpr uint8_t kVirtualTab = 27;
constexpr uint8_t kVirtualReturn = 28;
constexpr uint8_t kVirtualDeleteBack = 30;
constexpr uint8_t kVirtualClear = 31;
// The engine option a glossary lookup may set, and the replacement timer.
constexpr int32_t kLookupOption = kSSCEFoldLexCase;
constexpr uint32_t kReplaceTimerId = 255;
constexpr uint32_t kReplaceTimerMs = 1;

// Zero stands for "no plain character", so callers can test the result directly. The same field
// carries plain and virtual codes, and only the flags tell them apart.
uint8_t plainChar(const EXTwndKey& k) { return (k.flags & EXTwndKey::kPlain) ? k.character : 0; }
uint8_t virtualChar(const EXTwndKey& k) { return (k.flags & EXTwndKey::kVirtual) ? k.character : 0; }
bool withOptionOrControl(const EXTwndKey& k) { return (k.flags & (EXTwndKey::kOption | EXTwndKey::kControl)) != 0; }

// Upper case of a host character (character set 2).
uint8_t upperHost(uint8_t c) {
  str15 s;
  s.concat(c);
  s.upps();
  return s[1];
}

// The one procedure every glossary puts in front of its field.
class tGlossaryProc : public EXTwndProc {
 public:
  uint32_t WndProc(HWNDstruct* window, unsigned message, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    tObjSpllGlossary* g = gObjSpll ? gObjSpll->glossary : nullptr;
    return g ? g->fieldMessage(window, message, wParam, lParam, extra) : 1;
  }
  static bool inPreview;
  static bool lastResult;
};
bool tGlossaryProc::inPreview = false;
bool tGlossaryProc::lastResult = true;
tGlossaryProc smProc;

void ReplaceTimer(HWNDstruct*, unsigned, unsigned id, unsigned long) {
  if (gObjSpll && gObjSpll->glossary) {
    gObjSpll->glossary->replaceStep(true, id);
  } else {
    // With no active glossary left, nothing else would end the timer, so it is killed here.
    WNDkillTimer(nullptr, id);
  }
}

}  // namespace

tObjSpllGlossary::tObjSpllGlossary(objectinst* instance)
    : tObjSpllBase(instance, kObjGlossary), mList(new EXTqlist(kListStandard)) {}

tObjSpllGlossary::~tObjSpllGlossary() {
  // The field gets its own procedure back before the object goes, or its messages would still be
  // routed through the glossary. glossaryClose then covers a lexicon still open when this glossary
  // was not the active one; after a full stop it finds mLexicon at 0 and does nothing.
  methodStop();
  glossaryClose();
  *mList = qnil;
  delete mList;
}

// ---------------------------------------------------------------- the lexicon of the list

void tObjSpllGlossary::glossaryClose() {
  if (mLexicon && gObjSpll && gObjSpll->session() >= 0)
    SSCE_CloseLex(gObjSpll->session(), static_cast<int16_t>(mLexicon - 1));
  // mLexicon is the engine's lexicon number plus one, so 0 can mean "none": lexicon 0 is kept as
  // 1.
  mLexicon = 0;
}

// Rebuilds the lexicon from scratch. The entries carry row numbers, so it must run again whenever
// rows change. Without a session or a new lexicon, mLexicon stays 0 and lookups report not found.
void tObjSpllGlossary::glossaryOpen() {
  glossaryClose();
  const int16_t session = gObjSpll->session();
  if (session < 0) return;
  const int16_t lex = SSCE_CreateLex(session, nullptr, kSSCEAnyLanguage);
  if (lex < 0) return;
  mLexicon = lex + 1;
  for (int32_t row = mList->rowCnt(); row >= 1; --row) {
    EXTfldval v;
    str255 word;
    if (mList->getColVal(row, kColAbbreviation, v)) v.getChar(word);
    // Rows without an abbreviation are left out but still counted, so "$5" means row 5 of the list
    // even if row 4 is empty.
    if (word.empty()) continue;
    charsToAnsi(word.chars(), word.len());
    char other[16];
    std::snprintf(other, sizeof other, "$%d", static_cast<int>(row));
    SSCE_AddToLex(session, lex, reinterpret_cast<const char*>(word.cString()), 'a', other, 0);
  }
}

// Turns an entry such as "$12" into the replacement text of row 12. False is returned for text
// without the dollar sign, for "$" alone, for trailing characters as in "$12x", and for a row
// outside the current list.
bool tObjSpllGlossary::getOtherWord(const char* dollarEntry, str255& text) {
  if (!dollarEntry || dollarEntry[0] != '$') return false;
  char* end = nullptr;
  const long row = std::strtol(dollarEntry + 1, &end, 10);
  if (end == dollarEntry + 1 || *end || row < 1 || row > mList->rowCnt()) return false;
  EXTfldval v;
  if (mList->getColVal(static_cast<int32_t>(row), kColReplacement, v)) mReplacement = v;
  EXTfldval flag;
  mEvaluate = mList->getColVal(static_cast<int32_t>(row), kColEvaluate, flag) && flag.getLong() != 0;
  // The method may change the replacement property, so the text is read from mReplacement only
  // afterwards.
  if (mEvaluate) notify(kNotEvaluateText);
  mReplacement.getChar(text);
  if (text.len() > kWordMax) text.setLength(kWordMax);
  return true;
}

// ---------------------------------------------------------------- hooking the field

template <typename F>
void tObjSpllGlossary::unhooked(F fn) {
  const bool was = mInstalled;
  if (was) {
    WNDsetProcInst(mHooked, mSaved);
    mInstalled = false;
  }
  fn();
  // fn may have run a method that stopped this glossary, started another or dropped the field; the
  // hook returns only if this one is still active and has a field.
  if (was && gObjSpll && gObjSpll->glossary == this && mHooked) {
    WNDsetProcInst(mHooked, &smProc);
    mInstalled = true;
  }
}

void tObjSpllGlossary::notify(const char* name) {
  unhooked([&] {
    str15 method(name);
    ECOdoMethod(instance(), &method, nullptr, 0, 1, nullptr);
  });
}

uint32_t tObjSpllGlossary::passOn(HWNDstruct* window, unsigned message, unsigned long wParam, unsigned long lParam,
                                  unsigned long extra) {
  uint32_t answer = 0;
  unhooked([&] { answer = mSaved ? WNDcallProcInst(mSaved, window, message, wParam, lParam, extra) : 0; });
  return answer;
}

// Goes straight to the field's own procedure, past keyPreview, so keys sent by the glossary are
// neither recorded as typing nor matched against the list.
void tObjSpllGlossary::sendKey(unsigned message, EXTwndKey key) {
  if (mHooked) passOn(mHooked, message, 0, reinterpret_cast<unsigned long>(&key), 0);
}

void tObjSpllGlossary::hwndChanged() {
  if (mWatch == mHooked) return;
  // Stopping comes before mHooked changes, because methodStop restores the procedure of the window
  // mHooked still names.
  methodStop();
  mHooked = mWatch;
  if (mHooked) methodStart();
}

int32_t tObjSpllGlossary::methodStart() {
  // Only one glossary is active at a time. The other is stopped even if this one then turns out to
  // have no field.
  if (gObjSpll->glossary && gObjSpll->glossary != this) gObjSpll->glossary->methodStop();
  if (!mHooked) return kSpellNoField;
  gObjSpll->glossary = this;
  // A second start must not read the procedure again: it would save the glossary's own as the
  // field's, and passOn would call back into itself.
  if (!mInstalled) {
    mSaved = WNDgetProcInst(mHooked);
    WNDsetProcInst(mHooked, &smProc);
    mInstalled = WNDgetProcInst(mHooked) == &smProc;
  }
  glossaryOpen();
  return 0;
}

int32_t tObjSpllGlossary::methodStop() {
  if (!gObjSpll || gObjSpll->glossary != this) return 0;
  if (mInstalled) WNDsetProcInst(mHooked, mSaved);
  mInstalled = false;
  gObjSpll->glossary = nullptr;
  glossaryClose();
  return 0;
}

// ---------------------------------------------------------------- keys

uint32_t tObjSpllGlossary::fieldMessage(HWNDstruct* window, unsigned message, unsigned long wParam,
                                        unsigned long lParam, unsigned long extra) {
  auto* key = reinterpret_cast<EXTwndKey*>(lParam);
  if (window == mHooked && message == kMsgKeyDown && key) {
    if (tGlossaryProc::inPreview) return 1;
    tGlossaryProc::inPreview = true;
    tGlossaryProc::lastResult = keyPreview(*key);
    tGlossaryProc::inPreview = false;
    if (!tGlossaryProc::lastResult) return 0;
    const uint32_t answer = passOn(window, message, wParam, lParam, extra);
    firstKeyStep(*key);
    return answer;
  }
  if (window == mHooked && message == kMsgKeyUp && key) {
    if (tGlossaryProc::inPreview) return 1;
    // The key-down was used up by the glossary, so its key-up is blanked too and the field never
    // sees half a keystroke.
    if (!tGlossaryProc::lastResult) {
      key->character = 0;
      key->flags = 0;
      return 0;
    }
  }
  if (window == mHooked && message == kMsgDestroy && !tGlossaryProc::inPreview) {
    // The field's procedure is copied first and called directly, since hwndChanged unhooks the
    // window and clears mHooked before the message is passed on.
    void* own = mSaved;
    mWatch = nullptr;
    mWatchNumber = 0;
    hwndChanged();
    return own ? WNDcallProcInst(own, window, message, wParam, lParam, extra) : 0;
  }
  return passOn(window, message, wParam, lParam, extra);
}

// Returns true if the key should go on to the field, false if the glossary has used it. It runs
// before the field sees the key, so mTyped can be one character ahead of the field.
bool tObjSpllGlossary::keyPreview(EXTwndKey& key) {
  // 1. A replacement still pending is finished first.
  if (!mWatch) return true;
  // The next key can come before the timer does; the replacement has to go in ahead of it to keep
  // the text in order.
  if (mReplacePending) replaceStep(false, 0);
  // 2. A key of the list.
  if (checkGlossaryKey(key)) return false;
  // 3-5. The word being typed.
  if (withOptionOrControl(key)) return true;
  uint8_t c = plainChar(key);
  if (!mInWord) {
    if (!c) return true;
    mTypedLength = 0;
    mInWord = true;
  }
  if (!c) {
    const uint8_t v = virtualChar(key);
    if (v == kVirtualTab) {
      c = '\t';
    } else if (v == kVirtualReturn) {
      c = '\r';
    } else if (v == kVirtualDeleteBack) {
      if (mTypedLength > 0) --mTypedLength;
      return true;
    } else {
      // Other virtual keys end the word, and the next plain character starts with an empty buffer.
      mInWord = false;
      return true;
    }
  }
  // 6. The character, the oldest dropped past 63.
  charsToAnsi(&c, 1);
  if (mTypedLength >= kWordMax) {
    std::memmove(mTyped, mTyped + 1, static_cast<size_t>(kWordMax - 1));
    mTypedLength = kWordMax - 1;
  }
  mTyped[mTypedLength++] = static_cast<char>(c);
  // 7. A word ended by the character just typed is checked.
  const int16_t session = gObjSpll->session();
  // The engine decides where a word ends. After "teh" it finds a word of 3 in 3 characters, so
  // typing goes on; after the space it finds 3 in 4, so the word is finished.
  const int16_t block = SSCE_OpenBlock(session, mTyped, mTypedLength, kSentenceSize, 0);
  if (block < 0) return true;
  char word[kWordSize] = {};
  const int16_t found = SSCE_GetBlockWord(session, block, word, kWordSize);
  SSCE_CloseBlock(session, block);
  if (found < 0) {
    mTypedLength = 0;
    return true;
  }
  const auto length = static_cast<int32_t>(std::strlen(word));
  if (length >= mTypedLength) return true;
  // The finishing character is cut off, leaving just the characters already in the field, which is
  // the number replaceWord must delete.
  mTypedLength = length;
  const bool started = checkGlossaryWord(&key);
  mTypedLength = 0;
  return !started;
}

bool tObjSpllGlossary::checkGlossaryKey(EXTwndKey& key) {
  // The key's text: s, a and c for its modifiers, then its character
  // upper-cased, or a zero byte for a key without one.
  uint8_t bytes[4] = {};
  int32_t n = 0;
  if (key.flags & EXTwndKey::kShift) bytes[n++] = 's';
  if (key.flags & EXTwndKey::kOption) bytes[n++] = 'a';
  if (key.flags & EXTwndKey::kControl) bytes[n++] = 'c';
  const uint8_t c = plainChar(key);
  bytes[n++] = c ? upperHost(c) : 0;
  const str15 text(n, bytes);
  // The search runs from the last row up, so if two rows share a key the later one wins.
  for (int32_t row = mList->rowCnt(); row >= 1; --row) {
    EXTfldval v;
    str255 keytext;
    if (!mList->getColVal(row, kColKey, v)) continue;
    v.getChar(keytext);
    if (keytext.empty() || keytext.compare(text) != 0) continue;
    char entry[16];
    std::snprintf(entry, sizeof entry, "$%d", static_cast<int>(row));
    // No finishing key is passed because the shortcut is not text to insert. The key counts as
    // used even if $word cancels the replacement.
    replaceWord(entry, nullptr);
    return true;
  }
  return false;
}

bool tObjSpllGlossary::checkGlossaryWord(EXTwndKey* finishing) {
  const int16_t session = gObjSpll->session();
  mTyped[mTypedLength] = 0;
  int32_t previous = 0;
  // The option is set for this one lookup and put back right after, so other checks in the session
  // keep their setting. If the property was never assigned, the session's own value applies.
  if (mLookupSet) previous = SSCE_SetOption(session, kLookupOption, mLookupValue ? 1 : 0);
  char other[kWordSize] = {};
  const int16_t action =
      mLexicon ? SSCE_FindLexWord(session, static_cast<int16_t>(mLexicon - 1), mTyped, other, kWordSize) : kSSCENotFound;
  if (mLookupSet) SSCE_SetOption(session, kLookupOption, previous);
  if (action == 'a' || action == 'A') return replaceWord(other, finishing);
  // The engine's automatic changes are consulted only when the glossary's lexicon has no entry and
  // silent changes are on.
  if (action < 0 && gObjSpll->option(kOptSilentChanges) &&
      SSCE_CheckWord(session, mTyped, other, kWordSize) == kSSCEAutoChange)
    return replaceWord(other, finishing);
  // Even without a match $word is run, and its method can supply a replacement of its own.
  return replaceWord(nullptr, finishing);
}

// Prepares the text, asks the instance, deletes the typed characters and leaves the insertion to
// replaceStep. True means a replacement is under way and the finishing key, if there is one, has
// been taken over.
bool tObjSpllGlossary::replaceWord(const char* replacement, EXTwndKey* finishing) {
  // 1. The text to insert.
  if (!replacement) {
    mReplacement.setChar(str255(), 0);
  } else if (replacement[0] == '$') {
    const long row = std::strtol(replacement + 1, nullptr, 10);
    EXTfldval v, flag;
    if (row >= 1 && row <= mList->rowCnt() && mList->getColVal(static_cast<int32_t>(row), kColReplacement, v)) {
      str255 text;
      v.getChar(text);
      mReplacement.setChar(text, 0);
    }
    mEvaluate = mList->getColVal(static_cast<int32_t>(row), kColEvaluate, flag) && flag.getLong() != 0;
  } else {
    str255 text(replacement);
    charsToApi(text.chars(), text.len());
    mReplacement.setChar(text, 0);
    mEvaluate = false;
  }
  // 2-3. The word finished; its method may change or cancel it.
  if (mTypedLength != 0) {
    notify(kNotWord);
    // A $word method cancels by setting the typed text to empty.
    if (mTypedLength == 0) return false;
  }
  // This applies only when no replacement was found; a matching row with empty text still goes
  // ahead and just removes the abbreviation.
  if (!replacement && mReplacement.getCharLen() == 0) return false;
  // 4. The typed characters go.
  notify(kNotBeginReplace);
  EXTwndKey back;
  back.character = kVirtualDeleteBack;
  back.flags = EXTwndKey::kVirtual;
  // One delete for each typed character: three for "teh". The space that finished it has not
  // reached the field and needs none.
  for (int32_t i = 0; i < mTypedLength; ++i) sendKey(kMsgKeyDown, back);
  // 5. The key that finished the word is held back.
  if (finishing) {
    // finishing points at the key of the message in progress, so blanking it changes what later
    // readers of that message see; the copy is what replaceStep uses.
    mSavedKey = *finishing;
    finishing->character = 0;
    finishing->flags = 0;
  } else {
    mSavedKey = EXTwndKey();
  }
  // 6. The rest on the timer (the display has no updates to hold back).
  mReplacePending = true;
  WNDsetTimer(nullptr, kReplaceTimerId, kReplaceTimerMs, &ReplaceTimer);
  return true;
}

void tObjSpllGlossary::replaceStep(bool byTimer, uint32_t timer) {
  const bool started = gObjSpll && gObjSpll->glossary == this;
  EXTwndKey held;
  // 1. The replacement goes in, ending with a plain finishing character.
  if (started && mReplacePending) {
    // Cleared before any method runs, so a nested call cannot insert the text twice.
    mReplacePending = false;
    if (mEvaluate) notify(kNotEvaluateText);
    if (const uint8_t c = plainChar(mSavedKey)) {
      uint8_t one = c;
      // Added after the evaluation, so the method sees the bare replacement. For "teh" finished by
      // a space, the text inserted is "the" plus that space.
      mReplacement.concat(&one, 1);
    } else {
      held = mSavedKey;
    }
    mSavedKey = EXTwndKey();
    notify(kNotInsertText);
    mInWord = false;
  }
  // 2. A finishing tab or return follows it.
  if (held.flags != 0) {
    // Both halves are sent, because the original key-down was held back and its key-up is
    // swallowed in fieldMessage.
    sendKey(kMsgKeyDown, held);
    sendKey(kMsgKeyUp, held);
  }
  // 3-4. The timer ends; the replacement is over.
  if (byTimer) WNDkillTimer(nullptr, timer);
  if (started) notify(kNotEndReplace);
}

void tObjSpllGlossary::firstKeyStep(const EXTwndKey& key) {
  if (!mFirstKey || withOptionOrControl(key)) return;
  const uint8_t v = virtualChar(key);
  // Runs after the field has handled the key. mFirstKey is not cleared here, so the notification
  // repeats for each such key until the property is turned off.
  if (plainChar(key) || v == kVirtualReturn || v == kVirtualDeleteBack || v == kVirtualClear) notify(kNotFirstKey);
}

// ---------------------------------------------------------------- methods and properties

int32_t tObjSpllGlossary::methodCall(EXTCompInfo* eci) {
  const int32_t method = eci->parms ? eci->parms->id : 0;
  int32_t r = 0;
  if (method == kMethStart) {
    r = methodStart();
    mInWord = false;
  } else if (method == kMethStop) {
    r = methodStop();
    mInWord = false;
  } else if (method == kMethEndWord) {
    mInWord = false;
  } else if (method < kMethFirstNotification || method > kMethLastNotification) {
    // The ids from 2603 to 2608 are accepted and do nothing here; any other unknown id, or a call
    // without parameters, gives this error.
    r = kSpellNoMethod;
  }
  finish(eci, r, method);
  return r;
}

intptr_t tObjSpllGlossary::property(uint32_t message, EXTCompInfo* eci, uint8_t) {
  const int32_t id = eci->parms ? eci->parms->id : 0;
  if (message == kCompCanAssign) return 1;
  if (message == kCompGetProperty) {
    EXTfldval v;
    switch (id) {
      case kPropList: v.setList(mList, 0); break;
      case kPropField: v.setLong(mWatchNumber); break;
      case kPropTyped: {
        // The conversion works on a copy, since mTyped must stay in the engine's character set for
        // the next lookup.
        std::string typed(mTyped, static_cast<size_t>(mTypedLength));
        charsToApi(reinterpret_cast<uint8_t*>(typed.data()), mTypedLength);
        v.setChar(reinterpret_cast<uint8_t*>(typed.data()), mTypedLength);
        break;
      }
      case kPropReplacement: v = mReplacement; break;
      case kPropLookupOption: v.setLong(mLookupValue ? 1 : 0); break;
      case kPropFirstKey: v.setBool(mFirstKey ? kBoolTrue : kBoolFalse); break;
      default: break;
    }
    resultValue(eci, v);
    return 1;
  }
  if (message != kCompSetProperty) return 0;
  spellparams p(eci);
  fldval* value = p.value(1);
  if (!value) return 0;
  EXTfldval v(value);
  switch (id) {
    case kPropList:
      if (v.isList()) {
        // The list from getList is freed at the end of the block; mList stays the same object and
        // takes over the contents.
        std::unique_ptr<EXTqlist> list(v.getList(0));
        if (list) mList->dup(*list);
      }
      if (gObjSpll->glossary) glossaryOpen();
      return 0;
    case kPropField:
      mWatchNumber = v.getLong();
      mWatch = mWatchNumber ? WNDwindowOfNumber(static_cast<uint32_t>(mWatchNumber)) : nullptr;
      // Assigning a field is enough to start the glossary on it, and assigning 0 stops it, without
      // a call to the start or stop method.
      hwndChanged();
      return 1;
    case kPropTyped: {
      int32_t length = 0;
      v.getChar(kSentenceSize, reinterpret_cast<uint8_t*>(mTyped), length);
      charsToAnsi(reinterpret_cast<uint8_t*>(mTyped), length);
      mTypedLength = length;
      return 1;
    }
    case kPropReplacement: mReplacement = v; return 1;
    case kPropLookupOption:
      mLookupValue = v.getLong() != 0;
      // Any assignment counts, even of zero: from then on each lookup forces the option on or off.
      mLookupSet = true;
      return 1;
    case kPropFirstKey: mFirstKey = v.getBool() == kBoolTrue; return 1;
    default: return 0;
  }
}
