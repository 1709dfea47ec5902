#include "data/finfotype.h"

#include "core/data/dfttype.h"

namespace {

// The older type codes (below fftNone) are stored under a stored type of
// their own; character-like ones read back as character.
bool oldcode(ffttype t) { return t >= 0 && t < fftNone; }

}  // namespace

bool finfotype::needsfln() const {
  if (type == kCharacter || type == kBinary) return true;
  if (oldcode(type)) return dfttofft(ffttodft(type, subtype)) == kCharacter;
  return false;
}

bool finfotype::isvarln() const {
  // An older code without a fixed length that is not character-like.
  if (oldcode(type)) return getdftlen(ffttodft(type, subtype)) == 0 && !needsfln();
  switch (type) {
    case kPicture:
    case kBinary:
    case kList:
    case fftRecordDefinition:
    case fftRowBuffer:
    case kItemref:
    case kRow:
    case kObject:
    case fftCalculation:
      return true;
    default:
      return false;
  }
}

int32_t finfotype::maxfln() const { return needsfln() || isvarln() ? kMaxVarLength : 0; }
