// Check sessions: one word, or a whole text walked sentence by sentence.
// Each sentence is an engine block over the session's buffer; a changed
// sentence is written back into the text, and each change is reported to
// the handlers so that a field showing the text can follow it.

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "components/zspell/spell.h"

namespace {

// Method and property ids of a session.
enum : int32_t {
  kMethCheckWord = 2400,
  kMethStartCheck = 2401,
  kMethCheckNext = 2402,
  kMethEndCheck = 2403,
  kMethReplace = 2404,
  kMethDelete = 2405,
  kMethIgnore = 2406,
  kMethSuggest = 2407,
  kMethAttachField = 2408,
};
enum : int32_t {
  kPropSentence = 2500,
  kPropWordStart = 2501,
  kPropWordEnd = 2502,
  kPropWord = 2503,
  kPropOtherWord = 2504,
  kPropTextChanged = 2505,
};

// Suggestions: the engine's buffer and how many it may give; a suggestion
// is kept while its score is at least kLeastScore and within kScoreSpread
// of the best.
constexpr int32_t kSuggestBuffer = 1153;
constexpr int16_t kSuggestMax = 18;
constexpr int16_t kLeastScore = 50;
constexpr int16_t kScoreSpread = 20;
// The depth option is scaled by this for the engine: an option of 2 asks for a depth of 50.
constexpr int32_t kDepthPerStep = 25;

// Classes of characters and the sentence states: a sentence ends with the
// character that leads to state 6, 7 or 8.
int sentenceClass(uint8_t c) {
  // Bytes from 0x80 up count as letters, so accented characters behave like plain ones. The answer
  // is the row in kSentenceStates and must stay within 0 to 6.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80) return 0;
  if (c >= '0' && c <= '9') return 1;
  if (c == '"' || c == '\'' || c == ')') return 2;
  if (c == '.' || c == '?' || c == '!') return 3;
  if (c == ' ' || c == '\t') return 4;
  if (c == '\r' || c == '\n') return 5;
  return 6;
}
// The row is the class of the character, the column the state so far, the entry the next state.
// "Hi. " goes 0, 1, 2, 4, 6 and ends with the blank, which belongs to the sentence. In "x3.5" the
// digit after the point leads from 4 back to 0, so the number does not split it. A closing quote
// after the stop gives 5, and a blank then still ends the sentence.
constexpr uint8_t kSentenceStates[7][9] = {
    {1, 2, 2, 0, 0, 0, 1, 0, 1},  // letter
    {0, 2, 2, 0, 0, 0, 0, 0, 0},  // digit
    {0, 3, 3, 3, 5, 5, 0, 0, 0},  // quote, apostrophe, closing parenthesis
    {0, 4, 4, 4, 0, 0, 0, 0, 0},  // . ? !
    {0, 0, 0, 0, 6, 6, 0, 0, 0},  // blank, tab
    {7, 7, 7, 7, 6, 6, 0, 8, 7},  // carriage return, line feed
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // other
};
bool endsSentence(uint8_t state) { return state >= 6; }

// Engine strings are in the engine's character set; the conversion is done on the copy, so the
// session's buffers keep the form the engine needs.
str255 hostText(const char* engine) {
  str255 s(engine);
  charsToApi(s.chars(), s.len());
  return s;
}

// The sessions alive: a duplicate works through its master while the
// master lives, and on its own once the master has gone.
std::set<const tObjSpllSession*>& liveSessions() {
  // Made on first use, so it exists before the first session registers, whatever the order of
  // static initialisation.
  static std::set<const tObjSpllSession*> live;
  return live;
}

}  // namespace

// Only the address is looked up and nothing is read through it, so a pointer to a session already
// destroyed may be asked about.
bool tObjSpllSession::isLive(const tObjSpllSession* session) { return liveSessions().count(session) != 0; }

tObjSpllSession::tObjSpllSession(objectinst* instance, tObjSpllSession* master)
    : tObjSpllBase(instance, kObjSession), mMaster(master) {
  liveSessions().insert(this);
}

tObjSpllSession::~tObjSpllSession() {
  // Unregistered first: a call that a field makes while it is being detached below finds the
  // session no longer live and is turned away by CallbackFunc.
  liveSessions().erase(this);
  closeBlock();
  endText();
  for (fieldlink* f = mFields; f;) {
    fieldlink* next = f->next;
    // The fields were given a pointer to mAttach, a member of this object, so they must let go of
    // it before the memory goes. The 0 here is the counterpart of the 1 sent when attaching.
    WNDsendMessage(f->field, kMsgSpellAttach, 0, 0);
    delete f;
    f = next;
  }
}

tObjSpllBase* tObjSpllSession::dup(objectinst* instance) {
  // A duplicate of a duplicate gets the same master while that lives. If B came from A, then C
  // made from B works through A, or through B once A has gone.
  return new tObjSpllSession(instance, mMaster && isLive(mMaster) ? mMaster : this);
}

void tObjSpllSession::copy(tObjSpllBase* source) {
  if (source && source->kind() == kObjSession && source != this) {
    auto* s = static_cast<tObjSpllSession*>(source);
    mMaster = s->mMaster && isLive(s->mMaster) ? s->mMaster : s;
  }
}

// The offset of the current word counted from the start of the sentence; callers add
// mSentenceStart to get a place in the text.
int32_t tObjSpllSession::blockCursor() const {
  int32_t cursor = 0;
  SSCE_GetBlockInfo(gObjSpll->session(), mBlock, nullptr, nullptr, &cursor, nullptr);
  return cursor;
}

void tObjSpllSession::closeBlock() {
  // The global object can go before its sessions do, hence the second test. With mBlock at -1
  // afterwards, a further call does nothing.
  if (mBlock >= 0 && gObjSpll) SSCE_CloseBlock(gObjSpll->session(), mBlock);
  mBlock = -1;
}

void tObjSpllSession::endText() {
  if (mText) HANglobalFree(mText);
  mText = nullptr;
}

// ---------------------------------------------------------------- sentences

int32_t tObjSpllSession::getSentence() {
  const uint8_t* from = mCallbackText ? mCallbackText : (mText ? HANglobalData(mText) : nullptr);
  const int32_t length = mCallbackText ? mCallbackLength : (mText ? HANglobalLength(mText) : 0);
  int32_t n = 0;
  uint8_t state = 0;
  // A sentence that fills the buffer is cut there, and the rest comes as the next one, starting
  // again in state 0.
  while (from && mReadPos < length && n < kSentenceSize) {
    const uint8_t c = from[mReadPos++];
    mSentence[n++] = c;
    state = kSentenceStates[sentenceClass(c)][state];
    if (endsSentence(state)) break;
  }
  // This stays the length the sentence has in the text, even after the engine has edited the
  // buffer; putSentence needs it to know how much to replace.
  mSentenceLength = n;
  return n;
}

// Returns 0 with a new block open, kSSCEEndOfBlockFlag when the text is used up, or a negative
// error. The old sentence must go back first, because that shifts mReadPos, from which the next
// one starts.
int32_t tObjSpllSession::nextSentence() {
  const int16_t session = gObjSpll->session();
  // 1. The sentence done with goes back into the text when changed.
  if (mBlock >= 0) {
    int32_t r = 0;
    if (mSentenceChanged) {
      int32_t length = 0;
      // Replacements and deletions change the length, so it is asked of the engine and not taken
      // from mSentenceLength.
      SSCE_GetBlockInfo(session, mBlock, &length, nullptr, nullptr, nullptr);
      std::string back(reinterpret_cast<const char*>(mSentence), static_cast<size_t>(length));
      charsToApi(reinterpret_cast<uint8_t*>(back.data()), length);
      r = putSentence(reinterpret_cast<const uint8_t*>(back.data()), length);
      mTextChanged = true;
    }
    // Closed before the error is looked at, so a failed write leaves no block open.
    closeBlock();
    if (r < 0) return r;
  }
  // 2-4. The next one as a block of its own.
  mSentenceChanged = false;
  // Noted before getSentence moves mReadPos on.
  mSentenceStart = mReadPos;
  const int32_t n = getSentence();
  if (n == 0) return kSSCEEndOfBlockFlag;
  charsToAnsi(mSentence, n);
  // The engine works directly in mSentence, so its edits can be read back from there. The sentence
  // may grow up to kSentenceSize.
  const int16_t block = SSCE_OpenBlock(session, reinterpret_cast<char*>(mSentence), n, kSentenceSize, 0);
  if (block < 0) return block;
  mBlock = block;
  return 0;
}

// Replaces the mSentenceLength characters at mSentenceStart by n new ones. With a text of 20, a
// start of 5, an old length of 6 and a new one of 8, the text grows to 22, the 9 characters from
// 11 move to 13, and mReadPos goes from 11 to 13.
int32_t tObjSpllSession::putSentence(const uint8_t* fresh, int32_t n) {
  const int32_t m = mSentenceLength;
  const int32_t total = HANglobalLength(mText);
  // 1. The handlers hear of the changes first.
  if (gObjSpll->handlers) compareSentence(fresh, n, m);
  // 2. Room for a longer sentence.
  const int32_t grown = total + n - m;
  // Growing comes before the move to make room, shrinking after it, since cutting first would lose
  // the end of the text.
  if (grown > total && !HANglobalReAlloc(mText, grown)) return kSpellNoMemory;
  // 3. The rest of the text moves behind the new sentence.
  uint8_t* text = HANglobalData(mText);
  // The address is fetched after the reallocation, which may have moved the data.
  const int32_t tail = mSentenceStart + m;
  // Source and target overlap when the tail is longer than the shift, so memcpy would not do.
  std::memmove(text + mSentenceStart + n, text + tail, static_cast<size_t>(total - tail));
  std::memcpy(text + mSentenceStart, fresh, static_cast<size_t>(n));
  if (grown < total) HANglobalReAlloc(mText, grown);
  // Keeps the reading position on the same character of the tail.
  mReadPos += n - m;
  return 0;
}

// The changes between the sentence in the text and the one to be written,
// each as a replacement of old characters by new ones, from the left.
void tObjSpllSession::compareSentence(const uint8_t* fresh, int32_t n, int32_t m) {
  const uint8_t* old = HANglobalData(mText) + mSentenceStart;
  // i and j run through the old and the new sentence; pos is the place in the text as the handlers
  // have it after the replacements already reported.
  int32_t pos = mSentenceStart, i = 0, j = 0;
  // Whether old from a and new from b run together again.
  const auto matches = [&](int32_t a, int32_t b) {
    if (a >= m || b >= n) return false;
    const int32_t ro = m - a, rn = n - b;
    // Three equal characters count as a match. Near the end, where both sides have the same one or
    // two characters left, those are enough.
    if (ro == rn && ro <= 2) return std::memcmp(old + a, fresh + b, static_cast<size_t>(ro)) == 0;
    for (int32_t k = 0; k < 3; ++k)
      if (a + k >= m || b + k >= n || old[a + k] != fresh[b + k]) return false;
    return true;
  };
  const auto report = [&](int32_t oldTo, int32_t newTo) {
    // The range covers old characters, the text is the new ones. Afterwards pos moves by the new
    // length, because the handlers' text already holds the replacement.
    sendReplaceText(pos, pos + (oldTo - i), fresh + j, newTo - j);
    pos += newTo - j;
    i = oldTo;
    j = newTo;
  };
  while (i < m && j < n) {
    if (old[i] == fresh[j]) {
      ++i, ++j, ++pos;
      continue;
    }
    // Looks for the nearest place where both run together again, trying small skips first and each
    // pair of skips both ways round. From "teh cat" to "the cat" the sentences differ at 1 and
    // meet again at 3 in both, so characters 1 to 3 are replaced by "he".
    const int32_t longer = std::max(m - i, n - j);
    bool found = false;
    for (int32_t d = 0; d < longer && !found; ++d) {
      for (int32_t k = 0; k <= d && !found; ++k) {
        if (matches(i + k, j + d)) {
          report(i + k, j + d);
          found = true;
        } else if (matches(i + d, j + k)) {
          report(i + d, j + k);
          found = true;
        }
      }
    }
    // Nothing matches again: the whole rest is one replacement, which also ends the loop.
    if (!found) report(m, n);
  }
  // One side is used up, so what remains is a plain insertion or deletion. "ab" to "abs" inserts
  // "s" at 2.
  if (i < m || j < n) report(m, n);
}

// ---------------------------------------------------------------- methods

void tObjSpllSession::resolveGlossaryWord() {
  // A replacement that begins with a dollar sign is a key into the glossary. If there is no
  // glossary or no entry, it stays as it is.
  if (mOther[0] != '$' || !gObjSpll->glossary) return;
  str255 text;
  if (!gObjSpll->glossary->getOtherWord(mOther, text)) return;
  const int32_t n = std::min<int32_t>(text.len(), kWordMax);
  std::memcpy(mOther, text.chars(), static_cast<size_t>(n));
  mOther[n] = 0;
  // The glossary text goes back into the engine's character set, since mOther may be handed to the
  // engine as a replacement.
  charsToAnsi(reinterpret_cast<uint8_t*>(mOther), n);
}

int32_t tObjSpllSession::methodCheckWord(const str255& word) {
  // A word too long for the buffer passes as unobjectionable, and mWord and mOther keep what they
  // held.
  if (word.len() > kWordMax) return 0;
  std::memcpy(mWord, word.chars(), word.len());
  mWord[word.len()] = 0;
  charsToAnsi(reinterpret_cast<uint8_t*>(mWord), word.len());
  // Cleared so that a replacement left from an earlier word is not taken for an answer to this
  // one.
  mOther[0] = 0;
  const int32_t r = SSCE_CheckWord(gObjSpll->session(), mWord, mOther, kWordSize);
  resolveGlossaryWord();
  return reduceResult(r);
}

// Takes the text into the session until the check is ended; a second start before that is refused.
int32_t tObjSpllSession::methodStartCheckBlock(EXTfldval& text) {
  if (mText) return kSpellTextHeld;
  mText = text.getHandle(1);
  // A value without a handle becomes an empty text, because a null mText means that no check is
  // running.
  if (!mText) mText = HANglobalAlloc(0, 1);
  if (!mText) return kSpellNoMemory;
  mReadPos = 0;
  mSentenceStart = 0;
  mSentenceLength = 0;
  mTextChanged = false;
  return 0;
}

// Goes on to the next word that needs a decision, crossing sentences as needed. A nonzero answer
// from nextSentence, the end of the text or an error, is handed straight to the caller.
int32_t tObjSpllSession::methodCheckBlock() {
  const int16_t session = gObjSpll->session();
  // 1. A text, and a sentence of it.
  if (!mText) return kSpellNoText;
  // True on the first call after a start; later calls continue in the open block.
  if (mBlock < 0) {
    const int32_t r = nextSentence();
    if (r != 0) return r;
  }
  // 2. The next word that needs attention.
  int32_t r = 0;
  for (;;) {
    mWord[0] = mOther[0] = 0;
    r = SSCE_CheckBlock(session, mBlock, mWord, kWordSize, mOther, kWordSize);
    if (r < 0) return r;
    resolveGlossaryWord();
    // A silent change is made without returning to the caller, and the loop then goes on behind
    // the word.
    if ((r & kSSCEAutoChange) && gObjSpll->option(kOptSilentChanges)) {
      SSCE_ReplaceBlockWord(session, mBlock, mOther);
      SSCE_NextBlockWord(session, mBlock);
      mSentenceChanged = true;
      continue;
    }
    if (r & kSSCEEndOfBlockFlag) {
      // Moving on also writes the finished sentence back and reports its changes to the handlers.
      const int32_t next = nextSentence();
      if (next != 0) return next;
      continue;
    }
    break;
  }
  // 3. Where it is in the text.
  if (gObjSpll->handlers) {
    // A sentence starting at 40 with the cursor at 5 and the word "teh" selects 45 to 48.
    const int32_t start = mSentenceStart + blockCursor();
    sendSelectText(start, start + static_cast<int32_t>(std::strlen(mWord)));
  }
  return reduceResult(r);
}

int32_t tObjSpllSession::methodEndCheckBlock(EXTCompInfo* eci, spellparams& p) {
  (void)eci;
  if (!mText) return kSpellNoText;
  closeBlock();
  if (fldval* v = p.value(1)) {
    EXTfldval out(v);
    // Flag 0: the value adopts the handle (with 1 it would copy the text
    // and leave the handle to this object).
    out.setHandle(kExtTypeCharacter, mText, 0, 0);
    // The value owns the handle now; kept here, it would be freed a second time by endText.
    mText = nullptr;
    p.changed(1);
  } else {
    // Without a parameter to receive it, the text is freed together with its changes.
    endText();
  }
  mCallbackText = nullptr;
  return 0;
}

// Works on mWord as the last check left it, so it belongs after a check that stopped at a word.
int32_t tObjSpllSession::methodReplaceWord(const str255& word, bool all) {
  if (mBlock < 0) return kSpellNoBlock;
  // A replacement longer than the word buffer is refused, not cut.
  if (word.len() > kWordMax) return kSSCEBadArgument;
  std::memcpy(mOther, word.chars(), word.len());
  mOther[word.len()] = 0;
  charsToAnsi(reinterpret_cast<uint8_t*>(mOther), word.len());
  const int16_t session = gObjSpll->session();
  // changeAllLex counts from 1 and the engine from 0, hence the minus one. The pair is stored for
  // a single replacement too, only under another action letter.
  SSCE_AddToLex(session, static_cast<int16_t>(gObjSpll->changeAllLex() - 1), mWord, all ? 'A' : 'C', mOther, 1);
  mSentenceChanged = true;
  return SSCE_ReplaceBlockWord(session, mBlock, mOther);
}

int32_t tObjSpllSession::methodDeleteWord() {
  if (mBlock < 0) return kSpellNoBlock;
  // Without this mark nextSentence would drop the edited sentence instead of writing it back.
  mSentenceChanged = true;
  return SSCE_DelBlockWord(gObjSpll->session(), mBlock, nullptr, 0);
}

int32_t tObjSpllSession::methodIgnore(bool all) {
  if (mBlock < 0) return kSpellNoBlock;
  const int16_t session = gObjSpll->session();
  if (all) SSCE_AddToLex(session, static_cast<int16_t>(gObjSpll->ignoreAllLex() - 1), mWord, 'i', nullptr, 1);
  const int16_t r = SSCE_NextBlockWord(session, mBlock);
  // Running off the end is no error here: the next check meets the end of the block itself and
  // opens the following sentence.
  return r == kSSCEEndOfBlock ? 0 : r;
}

int32_t tObjSpllSession::methodSuggest(EXTqlist& list) {
  list.setFinalRow(0);
  // A list that already has columns keeps them, and the words go into its first one.
  if (list.colCnt() == 0) {
    str255 name("Word");
    list.addCol(kExtTypeCharacter, 255, kWordSize, &name);
  }
  // One buffer serves all sessions; its contents are copied into the list before the method
  // returns.
  static char buffer[kSuggestBuffer];
  int16_t scores[kSuggestMax] = {};
  const int32_t depth = gObjSpll->option(kOptDepth) * kDepthPerStep;
  const int16_t n = SSCE_Suggest(gObjSpll->session(), mWord, depth, buffer, kSuggestBuffer, scores, kSuggestMax);
  const char* at = buffer;
  // The buffer holds one zero-terminated word after another, and an empty one ends it. A negative
  // n, an engine error, leaves the list empty.
  for (int16_t i = 0; i < n && *at; ++i, at += std::strlen(at) + 1) {
    // Stopping at the first weak score relies on the best coming first. With a best of 90, a score
    // of 70 stays and 69 ends the list; with a best of 60, the floor of 50 decides.
    if (scores[i] < kLeastScore || scores[0] - scores[i] > kScoreSpread) break;
    str255 text;
    if (!(at[0] == '$' && gObjSpll->glossary && gObjSpll->glossary->getOtherWord(at, text))) text = hostText(at);
    const int32_t row = list.insertRow(0);
    if (!row) return kSpellNoMemory;
    EXTfldval v;
    v.setChar(text, 0);
    list.putColVal(row, 1, v);
  }
  return 0;
}

int32_t tObjSpllSession::methodCall(EXTCompInfo* eci) {
  if (mMaster && !isLive(mMaster)) mMaster = nullptr;
  // Text, block and current word are those of the master, which also sets the result, so nothing
  // more is done here.
  if (mMaster) return mMaster->methodCall(eci);
  const int32_t method = eci->parms ? eci->parms->id : 0;
  spellparams p(eci);
  str255 text;
  int32_t r = 0;
  // A missing parameter counts as false, which makes the "all" argument optional.
  const auto flag = [&](int n) {
    int32_t v = 0;
    return p.has(n) && p.getLong(n, v) == 0 && v != 0;
  };
  switch (method) {
    case kMethCheckWord:
      if ((r = p.getString(1, text)) == 0) r = methodCheckWord(text);
      break;
    case kMethStartCheck: {
      fldval* v = p.value(1);
      if (!v) { r = kSpellNoParam; break; }
      EXTfldval value(v);
      r = methodStartCheckBlock(value);
      break;
    }
    case kMethCheckNext: r = methodCheckBlock(); break;
    case kMethEndCheck: r = methodEndCheckBlock(eci, p); break;
    case kMethReplace:
      if ((r = p.getString(1, text)) == 0) r = methodReplaceWord(text, flag(2));
      break;
    case kMethDelete: r = methodDeleteWord(); break;
    case kMethIgnore: r = methodIgnore(flag(1)); break;
    case kMethSuggest: {
      fldval* v = p.value(1);
      if (!v) { r = kSpellNoParam; break; }
      EXTfldval value(v);
      // A variable that holds no list yet is given one first, so the caller need not prepare it.
      if (!value.isList()) {
        EXTqlist fresh(kListStandard);
        value.setList(&fresh, 1);
      }
      std::unique_ptr<EXTqlist> list(value.getList(0));
      r = list ? methodSuggest(*list) : kSpellNoMemory;
      p.changed(1);
      break;
    }
    case kMethAttachField: {
      int32_t field = 0;
      if ((r = p.getLong(1, field)) == 0) r = methodInstallZWrite(field);
      break;
    }
    default: r = kSpellNoMethod; break;
  }
  finish(eci, r, method);
  return r;
}

intptr_t tObjSpllSession::property(uint32_t message, EXTCompInfo* eci, uint8_t flag) {
  if (mMaster && !isLive(mMaster)) mMaster = nullptr;
  if (mMaster) return mMaster->property(message, eci, flag);
  const int32_t id = eci->parms ? eci->parms->id : 0;
  const int16_t session = gObjSpll->session();
  // The word and its positions follow from the check and cannot be set.
  if (message == kCompCanAssign) return id == kPropSentence || id == kPropTextChanged ? 1 : 0;
  if (message == kCompGetProperty) {
    EXTfldval v;
    int32_t length = 0;
    switch (id) {
      case kPropSentence:
        if (mBlock >= 0) {
          // The length comes from the block, as edits may have changed it, and the conversion runs
          // on a copy so that the engine's buffer is left alone.
          SSCE_GetBlockInfo(session, mBlock, &length, nullptr, nullptr, nullptr);
          std::string s(reinterpret_cast<const char*>(mSentence), static_cast<size_t>(length));
          charsToApi(reinterpret_cast<uint8_t*>(s.data()), length);
          v.setChar(reinterpret_cast<uint8_t*>(s.data()), length);
        } else {
          v.setChar(str255(), 0);
        }
        break;
      case kPropWordStart:
      case kPropWordEnd:
        if (mBlock < 0) {
          v.setChar(str255(), 0);
        } else {
          // These positions count from the start of the sentence, unlike those of the select
          // event, which count from the start of the text.
          const int32_t start = blockCursor();
          v.setLong(id == kPropWordStart ? start : start + static_cast<int32_t>(std::strlen(mWord)));
        }
        break;
      case kPropWord: v.setChar(hostText(mWord), 0); break;
      case kPropOtherWord: v.setChar(hostText(mOther), 0); break;
      case kPropTextChanged: v.setBool(mTextChanged ? kBoolTrue : kBoolFalse); break;
      default: return 0;
    }
    resultValue(eci, v);
    return 1;
  }
  if (message != kCompSetProperty) return 0;
  spellparams p(eci);
  fldval* value = p.value(1);
  if (!value) return 0;
  EXTfldval v(value);
  if (id == kPropTextChanged) {
    mTextChanged = v.getBool() == kBoolTrue;
    return 1;
  }
  if (id != kPropSentence) return 0;
  int32_t length = 0;
  v.getChar(kSentenceSize, mSentence, length);
  charsToAnsi(mSentence, length);
  closeBlock();
  mBlock = SSCE_OpenBlock(session, reinterpret_cast<char*>(mSentence), length, kSentenceSize, 0);
  if (mBlock < 0) {
    // Engine error codes are folded into the one value that means no block.
    mBlock = -1;
    return 0;
  }
  // mSentenceStart and mSentenceLength are left alone, so nextSentence later puts the new sentence
  // in place of the one read from the text.
  mSentenceChanged = true;
  return 1;
}

// ---------------------------------------------------------------- word-processor fields

namespace {

int32_t CallbackFunc(void* session, int32_t code, void* first, void* second) {
  auto* s = static_cast<tObjSpllSession*>(session);
  // The field hands back a bare pointer that may have outlived its session, so it is checked
  // against the live ones before use.
  return gObjSpll && tObjSpllSession::isLive(s) ? s->callback(code, first, second) : kSpellNoMethod;
}

}  // namespace

int32_t tObjSpllSession::methodInstallZWrite(int32_t number) {
  HWNDstruct* field = number ? WNDwindowOfNumber(static_cast<uint32_t>(number)) : nullptr;
  if (!field) return kSpellNoField;
  mAttach.callback = &CallbackFunc;
  mAttach.session = this;
  const auto answer = static_cast<int32_t>(WNDsendMessage(field, kMsgSpellAttach, 1, reinterpret_cast<intptr_t>(&mAttach)));
  // Only a field that accepted is remembered, since the destructor tells those on this list to
  // detach.
  if (answer == 0) mFields = new fieldlink{field, mFields};
  return answer;
}

// Checks one word for a field. The offsets receive the start of the faulty part and its length,
// not its end: for "knwon" in "well-knwon" they are 5 and 5.
int32_t tObjSpllSession::fieldCheckWord(strxxx& word, int32_t* offsets) {
  if (word.len() > kWordMax) return 0;
  int32_t r = methodCheckWord(str255(word));
  if (r == kSSCEMisspelled && offsets) {
    // The part of the word the engine reports, as a small block of its own.
    char text[kWordSize] = {};
    std::memcpy(text, mWord, std::strlen(mWord));
    const int16_t session = gObjSpll->session();
    const int16_t block = SSCE_OpenBlock(session, text, static_cast<int32_t>(std::strlen(text)), kWordSize, 1);
    // The answer for the part replaces the one for the whole word; if no block can be opened, 0
    // stands.
    r = 0;
    if (block >= 0) {
      mOther[0] = 0;
      char part[kWordSize] = {};
      r = reduceResult(SSCE_CheckBlock(session, block, part, kWordSize, mOther, kWordSize));
      int32_t cursor = 0;
      SSCE_GetBlockInfo(session, block, nullptr, nullptr, &cursor, nullptr);
      offsets[0] = cursor;
      offsets[1] = static_cast<int32_t>(std::strlen(part));
      SSCE_CloseBlock(session, block);
    }
  }
  // The field's own word is overwritten with the replacement; without one it stays untouched.
  if (mOther[0]) word = hostText(mOther);
  return r;
}

// One step of a field's check: it stays within the open sentence and sends no events, leaving
// selection and changes to the field.
int32_t tObjSpllSession::checkSentence(int32_t* start, int32_t* end) {
  if (mBlock < 0) return kSpellNoText;
  mWord[0] = mOther[0] = 0;
  int32_t r = SSCE_CheckBlock(gObjSpll->session(), mBlock, mWord, kWordSize, mOther, kWordSize);
  resolveGlossaryWord();
  // The field applies automatic changes itself: reported as changes to offer
  // while the option to make them silently is off.
  if (r > 0 && (r & kSSCEAutoChange) && !gObjSpll->option(kOptSilentChanges))
    r = ((r & ~kSSCEAutoChange) | kSSCECondChange) & 0xFFFF;
  // The positions are written only when a word was found; at the end of the block or on an error
  // they keep their old values.
  if (r >= 0 && !(r & kSSCEEndOfBlockFlag) && start && end) {
    *start = mSentenceStart + blockCursor();
    *end = *start + static_cast<int32_t>(std::strlen(mWord));
  }
  return reduceResult(r);
}

int32_t tObjSpllSession::callback(int32_t code, void* first, void* second) {
  if (mMaster && !isLive(mMaster)) mMaster = nullptr;
  if (mMaster) return mMaster->callback(code, first, second);
  const int16_t session = gObjSpll->session();
  switch (code) {
    case kSpellCheckWord:
      return first ? fieldCheckWord(*static_cast<strxxx*>(first), static_cast<int32_t*>(second)) : kSpellNoParam;
    case kSpellSuggest: {
      if (!first || !second) return kSpellNoParam;
      const strxxx& word = *static_cast<strxxx*>(first);
      const int32_t n = std::min<int32_t>(word.len(), kWordMax);
      std::memcpy(mWord, word.chars(), static_cast<size_t>(n));
      mWord[n] = 0;
      charsToAnsi(reinterpret_cast<uint8_t*>(mWord), n);
      return methodSuggest(*static_cast<EXTqlist*>(second));
    }
    case kSpellAutoChange:
      if (first) *static_cast<uint8_t*>(first) = gObjSpll->option(kOptSilentChanges) ? 1 : 0;
      return 0;
    case kSpellStartSentence: {
      if (mBlock >= 0) return kSpellTextHeld;
      // The text is borrowed from the field, not copied; second carries its length, not an
      // address.
      mCallbackText = static_cast<const uint8_t*>(first);
      mCallbackLength = static_cast<int32_t>(reinterpret_cast<intptr_t>(second));
      mSentenceChanged = false;
      mReadPos = 0;
      mSentenceStart = 0;
      const int32_t n = getSentence();
      charsToAnsi(mSentence, n);
      const int16_t block = SSCE_OpenBlock(session, reinterpret_cast<char*>(mSentence), n, kSentenceSize, 0);
      if (block < 0) return block;
      mBlock = block;
      // Only the first sentence of the text passed in is taken, and its length tells the field how
      // far that reached.
      return n;
    }
    case kSpellCheckSentence: return checkSentence(static_cast<int32_t*>(first), static_cast<int32_t*>(second));
    case kSpellEndSentence:
      if (mBlock < 0) return kSpellNoText;
      // From here on getSentence reads the held text again.
      mCallbackText = nullptr;
      charsToApi(mSentence, mSentenceLength);
      closeBlock();
      return 0;
    case kSpellBlockText: {
      if (!first) return kSpellNoParam;
      int32_t length = 0;
      if (mBlock >= 0) SSCE_GetBlockInfo(session, mBlock, &length, nullptr, nullptr, nullptr);
      // The handle passes to the caller through first. Without an open block it is an empty one.
      qHandleInfo** h = HANglobalAlloc(length, 0);
      if (!h) return kSpellNoMemory;
      std::memcpy(HANglobalData(h), mSentence, static_cast<size_t>(length));
      charsToApi(HANglobalData(h), length);
      *static_cast<qHandleInfo***>(first) = h;
      return 0;
    }
    default: return kSpellNoMethod;
  }
}
