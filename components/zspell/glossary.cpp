// The glossary object: its list of abbreviations and replacements, the
// engine lexicon built from the list (entries "$row" that sessions and
// suggestions resolve back to the row's replacement), its properties and
// its start and stop methods.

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

constexpr const char* kEvEvaluateText = "$evaluatetext";

}  // namespace

tObjSpllGlossary::tObjSpllGlossary(objectinst* instance)
    : tObjSpllBase(instance, kObjGlossary), mList(new EXTqlist(kListStandard)) {}

tObjSpllGlossary::~tObjSpllGlossary() {
  methodStop();
  glossaryClose();
  *mList = qnil;
  delete mList;
}

void tObjSpllGlossary::glossaryClose() {
  if (mLexicon && gObjSpll && gObjSpll->session() >= 0)
    SSCE_CloseLex(gObjSpll->session(), static_cast<int16_t>(mLexicon - 1));
  mLexicon = 0;
}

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
    if (word.empty()) continue;
    charsToAnsi(word.chars(), word.len());
    char other[16];
    std::snprintf(other, sizeof other, "$%d", static_cast<int>(row));
    SSCE_AddToLex(session, lex, reinterpret_cast<const char*>(word.cString()), 'a', other, 0);
  }
}

bool tObjSpllGlossary::getOtherWord(const char* dollarEntry, str255& text) {
  if (!dollarEntry || dollarEntry[0] != '$') return false;
  char* end = nullptr;
  const long row = std::strtol(dollarEntry + 1, &end, 10);
  if (end == dollarEntry + 1 || *end || row < 1 || row > mList->rowCnt()) return false;
  EXTfldval v;
  if (mList->getColVal(static_cast<int32_t>(row), kColReplacement, v)) mReplacement = v;
  EXTfldval flag;
  mEvaluate = mList->getColVal(static_cast<int32_t>(row), kColEvaluate, flag) && flag.getLong() != 0;
  if (mEvaluate) notify(kEvEvaluateText);
  mReplacement.getChar(text);
  if (text.len() > kWordMax) text.setLength(kWordMax);
  return true;
}

void tObjSpllGlossary::notify(const char* name) {
  str15 method(name);
  ECOdoMethod(instance(), &method, nullptr, 0, 1, nullptr);
}

int32_t tObjSpllGlossary::methodStart() {
  if (gObjSpll->glossary && gObjSpll->glossary != this) gObjSpll->glossary->methodStop();
  if (!mHooked) return kSpellNoField;
  gObjSpll->glossary = this;
  glossaryOpen();
  return 0;
}

int32_t tObjSpllGlossary::methodStop() {
  if (gObjSpll && gObjSpll->glossary == this) {
    gObjSpll->glossary = nullptr;
    glossaryClose();
  }
  return 0;
}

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
      case kPropField: v.setLong(0); break;
      case kPropTyped: {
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
        std::unique_ptr<EXTqlist> list(v.getList(0));
        if (list) mList->dup(*list);
      }
      if (gObjSpll->glossary) glossaryOpen();
      return 0;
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
      mLookupSet = true;
      return 1;
    case kPropFirstKey: mFirstKey = v.getBool() == kBoolTrue; return 1;
    default: return 0;
  }
}
