// The data manager's searches as lists use them: binding a list line for
// the current transaction's calculations (the transaction's shadows and
// shadowlist), testing a compiled search, the error a method sees for a data
// manager result code, and the slot of the search builder that the data
// layer installs (data/dmsearch.cpp) with its built-in answers.

#include "core/iface/dmsearch.h"

#include <cstring>
#include <string>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "core/value/fldval.h"

uint32_t tqtrans::addshadow(lsttype* list, int32_t line, uchar flag) {
  uint32_t hid = 0;
  for (auto e = mShadows.rbegin(); e != mShadows.rend(); ++e)
    if (!e->hidden && e->list == list && e->line == line) {
      e->hidden = 1;
      hid = e->number;
      break;
    }
  const uint32_t number = ++mShadowNumber;
  mShadows.push_back(shadowentry{list, line, number, hid, flag, 0});
  return number;
}

void tqtrans::setshadowline(uint32_t entry, int32_t line) {
  for (auto e = mShadows.rbegin(); e != mShadows.rend(); ++e)
    if (e->number == entry) {
      e->line = line;
      e->hidden = 0;
      return;
    }
}

void tqtrans::delshadow(uint32_t entry) {
  for (size_t i = mShadows.size(); i-- > 0;) {
    if (mShadows[i].number != entry) continue;
    if (const uint32_t hid = mShadows[i].hid)
      for (size_t k = i; k-- > 0;)
        if (mShadows[k].number == hid) {
          mShadows[k].hidden = 0;
          break;
        }
    mShadows.erase(mShadows.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

int32_t tqtrans::shadowlineof(const lsttype* list) const {
  for (auto e = mShadows.rbegin(); e != mShadows.rend(); ++e)
    if (!e->hidden && e->list == list) return e->line;
  return 0;
}

bool tqtrans::shadowcell(fldfnxn& ref, lsttype*& list, int32_t& line, short& col) const {
  if (ref.item || ref.fn == kFnConstant || ref.fn == kFnEventParm) return false;
  for (auto e = mShadows.rbegin(); e != mShadows.rend(); ++e) {
    if (e->hidden || e->line <= 0 || !e->list || !lsttype::isvalid(e->list)) continue;
    const short c = e->list->findcol(ref, 0);
    if (c <= 0) continue;
    list = e->list;
    line = e->line;
    // The line-number column of a list shadowed with the flag reads the
    // line as shadowed rather than the list's own current line.
    col = c == 401 && e->flag ? 405 : c;
    return true;
  }
  return false;
}

shadowlist::shadowlist(tqtrans* trans, qlist& list, int32_t line, unsigned char flag)
    : mTrans(trans), mEntry(0) {
  if (!mTrans) return;
  lsttype* l = list.getlist();
  mEntry = mTrans->addshadow(l, l ? line : 0, flag);
}

shadowlist::shadowlist(qlist& list, int32_t line, unsigned char flag) : shadowlist(transof(nullptr), list, line, flag) {}

shadowlist::~shadowlist() {
  if (mTrans) mTrans->delshadow(mEntry);
}

void shadowlist::setline(int32_t line) {
  if (mTrans) mTrans->setshadowline(mEntry, line);
}

int16_t dmcTestwithsearch(handle& search) {
  tqtrans* trans = transof(nullptr);
  return trans ? trans->testwithsearch(search) : kErrNotSupported;
}

namespace {
// The result that stands for the transaction's pending error.
constexpr int16_t kErrPendingTrans = 27;
// The error small data file codes are reported under, and its text (with
// the code in place of its "$").
constexpr int16_t kErrDataFile = 101;
constexpr int32_t kDataerrText = 1214;
}  // namespace

int16_t gErrCode = 0;

int16_t dmcDataerr(int16_t result) {
  // Success says nothing of an error pending in the transaction: it stays.
  if (result == 0) return 0;
  tqtrans* trans = threadDMvars::current().currtrans;
  // 27 stands for the transaction's own pending error.
  if (result == kErrPendingTrans) result = trans ? trans->geterr() : 0;
  if (trans) trans->clearerr();
  switch (result) {
    case 0:
    case 1:
    case 21:
    case 22:
    case 23:
      return 0;
    case 3:
      return 3;
    case 1028:
    case 1231:
    case 1279:
    case 1280:
      // Failures a method goes on after: they become the runtime's current
      // error, for the method to look at.
      setrterror(result);
      return 0;
    default:
      break;
  }
  if (result >= 100 || result < 0) return result;
  // The data file's own small codes are reported under one number, with
  // the code in the text.
  rstr(kDataerrText, errstring);
  str15 code;
  code.set(std::to_string(result).c_str(), kCsetNative);
  errstring.insertstr(code);
  gErrCode = result;
  return kErrDataFile;
}

int16_t dmcFileerr(int16_t result) {
  tqtrans* trans = threadDMvars::current().currtrans;
  if (result == kErrPendingTrans) result = trans ? trans->geterr() : 0;
  if (result < 100) return dmcDataerr(result);
  if (trans) trans->clearerr();
  return result;
}

namespace {
serviceslot<searchservice> gSearches;
}  // namespace

// Without the data layer no search can be built: nothing is kept.
int16_t searchservice::additem(handle&, short, fldfnxn*, fldval*, unsigned char, short) { return kErrNotSupported; }
void searchservice::dispose(handle& search) { search.alloc(0); }

searchservice* setsearchservice(searchservice* service) { return gSearches.set(service); }

int16_t dmcAddsearchitem(handle& search, short kind, fldfnxn* ref, fldval* value, unsigned char flag, short n) {
  return gSearches.get().additem(search, kind, ref, value, flag, n);
}

void dmcDisposesearch(handle& search) { gSearches.get().dispose(search); }
