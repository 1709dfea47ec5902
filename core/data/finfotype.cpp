// finfotype's fixed answers about a type: variable length, comparability,
// record and display lengths, number details and index length.

#include "core/data/finfotype.h"

#include <algorithm>

namespace {

// The character codes of the older format.
bool oldcharcode(ffttype t) { return t == 0 || t == 5 || t == 8 || t == 13; }

}  // namespace

bool finfotype::needsfln() const { return oldcharcode(type) || type == kCharacter || type == kBinary; }

bool finfotype::needsiln() const { return oldcharcode(type) || type == kCharacter; }

int32_t finfotype::maxfln() const { return needsfln() ? kMaxVarLength : 0; }

bool finfotype::isvarln() const {
  switch (type) {
    case kCharacter:
    case kPicture:
    case kBinary:
    case kList:
    case fftRecordDefinition:
    case kObject:
      return true;
    default:
      return false;
  }
}

bool finfotype::cancompare() const {
  switch (type) {
    case 14:
    case 15:
    case 16:
    case kPicture:
    case kBinary:
    case kList:
    case fftRecordDefinition:
    case kObject:
    case fftObjectReference:
      return false;
    default:
      return true;
  }
}

int32_t finfotype::dataln() const {
  if (type != 0) {
    const int16_t fixed = getdftlen(ffttodft(type, subtype));
    if (fixed > 0) return fixed;
  }
  if (type == kCharacter) return length <= 253 ? length + 1 : length + 5;
  if (type == kItemref) return 10;
  return kUnboundedLength;
}

int16_t finfotype::displn(int16_t limit) const {
  int32_t width;
  switch (type) {
    case kCharacter:
      width = length == 0 ? 1 : length;
      break;
    case kBoolean:
      width = 3;
      break;
    case kDate:
      width = (subtype & 7) == 6 ? 6 : 11;
      break;
    case kInteger:
      width = (subtype & 0x20) ? 3 : 11;
      break;
    case kItemref:
      width = 30;
      break;
    default:
      width = 11;
      break;
  }
  return static_cast<int16_t>(std::min<int32_t>(width, limit));
}

bool finfotype::isnumber(uchar& issigned, uchar& decimals, uchar& floating) const {
  switch (type) {
    case kNumber:
      issigned = 1;
      decimals = (subtype & 0x1F) != 0 ? 1 : 0;
      floating = (subtype & 0x1F) == 24 ? 1 : 0;
      return true;
    case kInteger:
      issigned = (subtype & 0x20) ? 0 : 1;
      decimals = 0;
      floating = 0;
      return true;
    case kSequence:
      issigned = 0;
      decimals = 0;
      floating = 0;
      return true;
    default:
      return false;
  }
}

int32_t finfotype::indexln(dfttype stored) const {
  int32_t n = getdftlen(stored);
  if (n == 0 && needsfln()) n = length;
  if (needsiln() && indexlength > 0 && n > indexlength) return indexlength;
  return std::min<int32_t>(n, kMaxIndexKey);
}
