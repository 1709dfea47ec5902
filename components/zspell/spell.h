#pragma once
// The spell checker bundle's objects: the one core (engine session, options
// row, lexicon lists, handler chain, started glossary) and the four kinds of
// non-visual object methods make (options, check session, handler,
// glossary), with the number and text helpers they share.

#include <cstdint>

#include "components/zspell/ssce.h"
#include "sdk/extcrb.h"
#include "sdk/spellcheck.h"
#include "sdk/zemrasdk.h"

// Object kinds (their ids in the published object table).
inline constexpr int32_t kObjOptions = 1001;
inline constexpr int32_t kObjSession = 1002;
inline constexpr int32_t kObjHandler = 1003;
inline constexpr int32_t kObjGlossary = 1004;

// Method results of the bundle.
inline constexpr int32_t kSpellFileError = -100;
inline constexpr int32_t kSpellNoMethod = -101;
inline constexpr int32_t kSpellNoParam = -102;
inline constexpr int32_t kSpellNoMemory = -103;
inline constexpr int32_t kSpellBadOptions = -104;
inline constexpr int32_t kSpellNoLexicon = -105;
inline constexpr int32_t kSpellNoText = -106;
inline constexpr int32_t kSpellTextHeld = -107;
inline constexpr int32_t kSpellNoField = -110;
inline constexpr int32_t kSpellNoBlock = -16;

// Columns of the options row.
inline constexpr int16_t kOptFormat = 1;
inline constexpr int16_t kOptFirst = 2;
inline constexpr int16_t kOptLast = 22;
inline constexpr int16_t kOptOtherVariant = 9;
inline constexpr int16_t kOptSilentChanges = 12;
inline constexpr int16_t kOptDepth = 13;
inline constexpr int16_t kOptFirstOfFormat2 = 14;
inline constexpr int16_t kOptLanguage = 30;
inline constexpr int16_t kOptMainLexicons = 31;
inline constexpr int16_t kOptUserLexicons = 32;
inline constexpr int32_t kOptionsFormat = 2;

// Mask bits of applying options.
inline constexpr int32_t kMaskOtherVariant = 0x4000;
inline constexpr int32_t kMaskLanguage = 0x80000;
inline constexpr int32_t kMaskAll = 0x7FFFFF;
inline constexpr int32_t kMaskUpdate = 0x37FFFF;

// Sizes of the buffers words and sentences are held in.
inline constexpr int32_t kWordSize = 64;
inline constexpr int32_t kWordMax = kWordSize - 1;
inline constexpr int32_t kSentenceSize = 1024;

// The program's boolean values.
inline constexpr int16_t kBoolFalse = 1;
inline constexpr int16_t kBoolTrue = 2;

// Lexicon kinds of a lexicon list's column 3.
inline constexpr int32_t kLexCompressed = 0;
inline constexpr int32_t kLexText = 1;
inline constexpr int32_t kLexMemory = 2;

// Host characters to the engine's and back, in place; count 0 converts up
// to a NUL.
void charsToAnsi(uint8_t* text, int32_t count);
void charsToApi(uint8_t* text, int32_t count);

// The one result value of a check: 0 or negative as it is, else the first
// flag of 1, 2, 4, 8, 16, 32, then 128, then 64.
int32_t reduceResult(int32_t flags);

class tObjSpllHandler;
class tObjSpllGlossary;

// The parameters of a call by number.
struct spellparams {
  explicit spellparams(EXTCompInfo* eci) : eci(eci) {}
  EXTCompInfo* eci;
  bool has(int n) const;
  // -102 when missing.
  int32_t getLong(int n, int32_t& out) const;
  int32_t getString(int n, str255& out) const;
  // The value in place (null when missing).
  fldval* value(int n) const;
  void changed(int n) const { ECOsetParameterChanged(eci, static_cast<int16_t>(n)); }
};

// Adds the result value of the call; a long one.
void resultValue(EXTCompInfo* eci, EXTfldval& value);
void resultLong(EXTCompInfo* eci, int32_t result);

// The base of the four object kinds.
class tObjSpllBase {
 public:
  tObjSpllBase(objectinst* instance, int32_t kind) : mInstance(instance), mKind(kind) {}
  virtual ~tObjSpllBase() = default;
  // A new object for another instance, or none.
  virtual tObjSpllBase* dup(objectinst* instance) { (void)instance; return nullptr; }
  virtual void copy(tObjSpllBase* source) { (void)source; }
  virtual int32_t methodCall(EXTCompInfo* eci) { (void)eci; return kSpellNoMethod; }
  // Messages 0x80000 set, 0x120000 can-assign, 0x130000 get.
  virtual intptr_t property(uint32_t message, EXTCompInfo* eci, uint8_t flag) {
    (void)message, (void)eci, (void)flag;
    return 0;
  }
  objectinst* instance() const { return mInstance; }
  int32_t kind() const { return mKind; }

 protected:
  // The result as the call's long value; a negative one goes to the
  // handlers' error event with the method's id.
  void finish(EXTCompInfo* eci, int32_t result, int32_t method);

 private:
  objectinst* mInstance;
  int32_t mKind;
};

// The core: one for each loaded bundle.
class tObjSpll {
 public:
  tObjSpll();
  virtual ~tObjSpll();
  tObjSpll(const tObjSpll&) = delete;
  tObjSpll& operator=(const tObjSpll&) = delete;

  // Options.
  static void setDefOptions(EXTcrb& row);
  static void setDefOptionsV2(EXTcrb& row);
  int32_t flattenOptions(qHandleInfo**& out);
  int32_t unflattenOptions(qHandleInfo** handle);
  int32_t methodGetOptions(EXTfldval& value);
  int32_t methodSetOptions(EXTfldval& value);
  int32_t methodSaveOptions(str255& path);
  int32_t methodLoadOptions(str255& path);
  int32_t setOptions(crbtype* row, int32_t mask, bool replace);
  int32_t applyOptions(int32_t mask, bool openLexicons);
  int32_t methodUnload();
  int32_t option(int16_t column) const { return mOptions->getLong(column); }
  crbtype* optionsRow() const { return mOptions->row(); }
  bool optionsChanged() const { return (mFlags & kChanged) != 0; }
  void setOptionsChanged(bool on) { mFlags = on ? (mFlags | kChanged) : (mFlags & ~kChanged); }
  int16_t fileError() const { return mFileError; }

  // Lexicons.
  int32_t openLex(int16_t list, const str255& folder, const str255& name, bool create, bool memory);
  int32_t openLexAll(int16_t list, const str255& folder);
  int32_t closeLex(int16_t list, int32_t number);
  void closeLexAll(int16_t list);
  int32_t getLexID(int16_t list, const str255& name, int32_t* type = nullptr);
  int32_t getLexName(int16_t list, int32_t number, str255& name, int32_t* type = nullptr);
  int32_t setCurUserLex(int32_t number);
  int32_t readUserLex(int32_t number, int32_t& language, EXTqlist& words);
  int32_t writeUserLex(int32_t number, int32_t language, EXTqlist& words);
  int32_t addEntry(int32_t number, const str255& word, const str255* other, int32_t action);

  // Static methods 2000-2026.
  int32_t staticMethodCall(EXTCompInfo* eci);

  int16_t session() const { return mSession; }
  int32_t changeAllLex() const { return mChangeAll; }
  int32_t ignoreAllLex() const { return mIgnoreAll; }

  tObjSpllHandler* handlers = nullptr;
  tObjSpllGlossary* glossary = nullptr;

 private:
  static constexpr uint8_t kChanged = 0x01;
  static constexpr uint8_t kLoadingMemLex = 0x04;

  // The lexicon list of column 31 or 32, made in place when missing.
  EXTqlist* lexList(int16_t column);
  static void addLexColumns(EXTqlist& list);
  bool isListed(int32_t number);
  void sendMemLexEvent(bool load, const str255& name, int32_t number);
  void closeTemporaries();

  EXTcrb* mOptions;
  int16_t mFileError = 0;
  int16_t mSession = -1;
  int32_t mCurUserLex = 0;
  int32_t mChangeAll = 0;
  int32_t mIgnoreAll = 0;
  str255 mMainFolder;
  str255 mUserFolder;
  uint8_t mFlags = 0;
};

extern tObjSpll* gObjSpll;

// The options object: a private copy of the options row.
class tObjSpllOptions : public tObjSpllBase {
 public:
  explicit tObjSpllOptions(objectinst* instance);
  ~tObjSpllOptions() override;
  tObjSpllBase* dup(objectinst* instance) override;
  void copy(tObjSpllBase* source) override;
  int32_t methodCall(EXTCompInfo* eci) override;
  intptr_t property(uint32_t message, EXTCompInfo* eci, uint8_t flag) override;

 private:
  crbtype* mRow;
  bool mChanged = false;
};

// A check session: words and whole texts, sentence by sentence.
class tObjSpllSession : public tObjSpllBase {
 public:
  explicit tObjSpllSession(objectinst* instance, tObjSpllSession* master = nullptr);
  ~tObjSpllSession() override;
  tObjSpllBase* dup(objectinst* instance) override;
  void copy(tObjSpllBase* source) override;
  int32_t methodCall(EXTCompInfo* eci) override;
  intptr_t property(uint32_t message, EXTCompInfo* eci, uint8_t flag) override;

  // Whether a session is alive (a duplicate's master may have gone).
  static bool isLive(const tObjSpllSession* session);
  // The field callback's codes.
  int32_t callback(int32_t code, void* first, void* second);

 private:
  int32_t methodCheckWord(const str255& word);
  int32_t methodStartCheckBlock(EXTfldval& text);
  int32_t methodCheckBlock();
  int32_t methodEndCheckBlock(EXTCompInfo* eci, spellparams& p);
  int32_t methodReplaceWord(const str255& word, bool all);
  int32_t methodDeleteWord();
  int32_t methodIgnore(bool all);
  int32_t methodSuggest(EXTqlist& list);
  int32_t methodInstallZWrite(int32_t field);
  int32_t checkSentence(int32_t* start, int32_t* end);
  int32_t fieldCheckWord(strxxx& word, int32_t* offsets);
  int32_t getSentence();
  int32_t nextSentence();
  int32_t putSentence(const uint8_t* sentence, int32_t length);
  void compareSentence(const uint8_t* fresh, int32_t n, int32_t m);
  void closeBlock();
  void endText();
  void resolveGlossaryWord();
  int32_t blockCursor() const;

  tObjSpllSession* mMaster;
  char mWord[kWordSize] = {};
  char mOther[kWordSize] = {};
  uint8_t mSentence[kSentenceSize] = {};
  int32_t mSentenceStart = 0;
  int32_t mSentenceLength = 0;
  int16_t mBlock = -1;
  bool mSentenceChanged = false;
  bool mTextChanged = false;
  qHandleInfo** mText = nullptr;
  int32_t mReadPos = 0;
  const uint8_t* mCallbackText = nullptr;
  int32_t mCallbackLength = 0;
  struct fieldlink {
    HWNDstruct* field;
    fieldlink* next;
  };
  fieldlink* mFields = nullptr;
  EXTspellAttach mAttach;
};

// A handler: events of the bundle run as methods of its instance.
class tObjSpllHandler : public tObjSpllBase {
 public:
  explicit tObjSpllHandler(objectinst* instance);
  ~tObjSpllHandler() override;
  int32_t methodCall(EXTCompInfo*) override { return 0; }

  tObjSpllHandler* next = nullptr;
  tObjSpllHandler* previous = nullptr;
};

// The events, sent to every handler from the newest while each answers 0.
void sendShowError(int32_t code, int32_t second, int32_t method);
void sendSelectText(int32_t start, int32_t end);
void sendReplaceText(int32_t start, int32_t end, const uint8_t* text, int32_t length);
void sendLoadMemLex(const str255& name, int32_t number);
void sendSaveMemLex(const str255& name, int32_t number);
void sendSetLangOptions(int32_t language);

// The glossary: replacement while typing in one field.
class tObjSpllGlossary : public tObjSpllBase {
 public:
  explicit tObjSpllGlossary(objectinst* instance);
  ~tObjSpllGlossary() override;
  int32_t methodCall(EXTCompInfo* eci) override;
  intptr_t property(uint32_t message, EXTCompInfo* eci, uint8_t flag) override;

  // The replacement text of a "$row" entry of the glossary lexicon, at most
  // 63 characters, in the host set (false when row is not one of the list's).
  bool getOtherWord(const char* dollarEntry, str255& text);
  // Builds (again) the engine lexicon of the list.
  void glossaryOpen();
  void glossaryClose();

  // The glossary's window procedure, in front of the hooked field's.
  uint32_t fieldMessage(HWNDstruct* window, unsigned message, unsigned long wParam, unsigned long lParam,
                        unsigned long extra);
  // The replace step, from the timer (with its id) or from a key.
  void replaceStep(bool byTimer, uint32_t timer);

 private:
  int32_t methodStart();
  int32_t methodStop();
  void hwndChanged();
  void notify(const char* name);
  // The glossary's procedure out of the field's way while fn runs.
  template <typename F>
  void unhooked(F fn);
  uint32_t passOn(HWNDstruct* window, unsigned message, unsigned long wParam, unsigned long lParam,
                  unsigned long extra);
  bool keyPreview(EXTwndKey& key);
  bool checkGlossaryKey(EXTwndKey& key);
  bool checkGlossaryWord(EXTwndKey* finishing);
  bool replaceWord(const char* replacement, EXTwndKey* finishing);
  void sendKey(unsigned message, EXTwndKey key);
  void firstKeyStep(const EXTwndKey& key);

  int32_t mWatchNumber = 0;
  HWNDstruct* mWatch = nullptr;
  HWNDstruct* mHooked = nullptr;
  void* mSaved = nullptr;  // the field's own procedure
  bool mInstalled = false;
  EXTqlist* mList;
  EXTfldval mReplacement;
  char mTyped[kSentenceSize] = {};
  int32_t mTypedLength = 0;
  int32_t mLexicon = 0;
  EXTwndKey mSavedKey;
  bool mReplacePending = false;
  bool mInWord = false;
  bool mEvaluate = false;
  bool mLookupValue = false;
  bool mLookupSet = false;
  bool mFirstKey = false;
};
