#pragma once
// A field raising its event method directly: the enter-data wait command
// made for a field's event with parameters of the caller's (up to three,
// or a list of them), run through the event's handlers. Lists, tables, grids and the other
// fields that pass values of their own to the event method use it.

#include <cstdint>

#include "core/value/fldval.h"
#include "fields/evcodes.h"
#include "platform/types.h"

struct qkey;
class edvarstype;
class FLDdragDrop;
class tqcFld;
class tqappfile;
class tqfld;

// Whether the library of `of` (getApp) wants events of a kind
// (tqappfile::kMouseEvents, kKeyEvents, kRMouseEvents or kStatusEvents)
// for field: the open library's switch for all its fields, else the
// kind's bit in the event flags of field's user-defined field.
uchar FLDneedsEvents(const tqfld* of, tqfld* field, short kind);
// The same for a library given directly (null or closed: only the field's
// own bit counts).
uchar FLDneedsEvents(const tqappfile* lib, tqfld* field, short kind);

// The parameter of an after event that names the code it wraps, as the
// event constant: the constant of code c is kEventConstantBase + c.
inline constexpr short kParmWrapped = 2;
inline constexpr int32_t kEventConstantBase = 900;

// While fields are being made no event method runs: each maker holds a
// noedwc for as long as it makes fields (they nest; main thread only).
class noedwc {
 public:
  noedwc() { ++smCount; }
  ~noedwc() { --smCount; }
  noedwc(const noedwc&) = delete;
  noedwc& operator=(const noedwc&) = delete;
  static bool active() { return smCount > 0; }

 private:
  static inline int32_t smCount = 0;  // makers alive; main thread only
};

// The window layer's old-style handling of event for field (its window
// sets it): fills vars for a method that reads the older completion
// codes; true when what the method left there is to be acted on after it.
// It runs for events below kOldedwcCodes of the libraries whose option for
// it is on.
using FLDoldedwcfn = bool (*)(tqfld* field, const tqcFld& event, edvarstype& vars);
// (Gives back the handling set before.)
FLDoldedwcfn FLDsetoldedwc(FLDoldedwcfn fn);
inline constexpr int32_t kOldedwcCodes = 50;
// Acts once on what an old-style method left in vars (testoldedwc): a
// changed completion queues the event it stands for on the global stack
// (true); an unchanged event is dropped.
bool FLDqueueoldedwc(edvarstype& vars);

// While a field's own handling of being left runs (before its methods),
// the code its after event wraps; 0 outside it, and for a leave that was
// told no code.
int32_t leavingwraps();

// Runs the handlers of event code of field (its user-defined field) with
// the key (null: the keys down now) and the parameters whose values are
// given (numbered, by reference: a handler may set them), keeping the
// window instance of keepOpen (and the window attached to it) open while
// they run. An error of a handler is reported and counts as a discard.
// Afterwards the current field is checked against the top window (a
// handler may have opened, closed or brought forward a window). 1 when the
// event goes on (its default action may follow), 0 when it was discarded.
// While fields are being made (noedwc) no handler runs and the event goes
// on.
uchar doFieldEdwc(int32_t code, tqfld* field, const qkey* key, tqfld* keepOpen, short firstNumber = 0,
                  fldval* firstValue = nullptr, short secondNumber = 0, fldval* secondValue = nullptr,
                  short thirdNumber = 0, fldval* thirdValue = nullptr);
// The two halves of it: the field's own handling of being left (event 4
// wrapping a code), 0 when the field refuses; and the handlers alone.
uchar leaveField(tqfld* field, const qkey* key, int32_t wrapped);
// The numbered parameters of an event method in the order they were
// added, held for the method by reference; past the most a method takes,
// more are dropped.
class FLDedwcParms {
 public:
  static constexpr int kMost = 20;
  // The value of a new parameter of that number to fill; null once the
  // list is full.
  fldval* add(short number) {
    if (mCount == kMost) return nullptr;
    mNumbers[mCount] = number;
    return &mValues[mCount++];
  }
  // A parameter that is the caller's own value, which the method may
  // change (it must outlive the method); false once the list is full.
  bool addref(short number, fldval& value) {
    if (mCount == kMost) return false;
    mRefs[mCount] = &value;
    mNumbers[mCount++] = number;
    return true;
  }
  int count() const { return mCount; }
  short number(int i) const { return mNumbers[i]; }
  fldval& value(int i) { return mRefs[i] ? *mRefs[i] : mValues[i]; }

 private:
  short mNumbers[kMost] = {};
  fldval mValues[kMost];
  fldval* mRefs[kMost] = {};
  int mCount = 0;
};
// (drag: the drag a drag event carries, which its old-style completion
// reads.)
uchar runFieldEdwc(int32_t code, tqfld* field, const qkey* key, tqfld* keepOpen, FLDedwcParms& parms,
                   FLDdragDrop* drag = nullptr);
uchar runFieldEdwc(int32_t code, tqfld* field, const qkey* key, tqfld* keepOpen, short firstNumber = 0,
                   fldval* firstValue = nullptr, short secondNumber = 0, fldval* secondValue = nullptr,
                   short thirdNumber = 0, fldval* thirdValue = nullptr);
// The to-top (1) or before-field (3) event of field with no parameters,
// keeping its window open; first: the first of its kind that the window
// or the field has had, the number its old-style completion reads.
uchar doFirstEdwc(int32_t code, tqfld* field, bool first);
// The same, keeping the field's own window open.
inline uchar doFieldEdwc(int32_t code, tqfld* field, const qkey* key, short firstNumber = 0,
                         fldval* firstValue = nullptr, short secondNumber = 0, fldval* secondValue = nullptr,
                         short thirdNumber = 0, fldval* thirdValue = nullptr) {
  return doFieldEdwc(code, field, key, field, firstNumber, firstValue, secondNumber, secondValue, thirdNumber,
                     thirdValue);
}
