// A field raising its event method directly.

#include "fields/fieldedwc.h"

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/edwc.h"

uchar doFieldEdwc(int32_t code, tqfld* field, const qkey* key, short firstNumber, fldval* firstValue,
                  short secondNumber, fldval* secondValue, short thirdNumber, fldval* thirdValue) {
  auto* event = new tqcEdwc(code, field, key, nullptr);
  if (firstValue) event->addParameter(firstNumber, *firstValue, 0);
  if (secondValue) event->addParameter(secondNumber, *secondValue, 0);
  if (thirdValue) event->addParameter(thirdNumber, *thirdValue, 0);
  uchar contained = 0;
  int32_t errcode = 0;
  str255 errtext;
  uchar goes = event->execute(contained, errcode, errtext);
  // A handler that still waits keeps the command on its stack (with its
  // parameters made its own); it goes when the wait ends.
  if (!contained) delete event;
  if (errcode) {
    tqcEdwc::reporterror(errcode, errtext);
    goes = 0;
  }
  return goes;
}
