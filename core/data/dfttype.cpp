// Stored data types: the one definition of their lengths and of the
// mappings between data types and stored types.

#include "core/data/dfttype.h"

namespace dftcodes {

// Codes 0 to 79; every code from 80 on has no length and reads as binary.
// Built at compile time, so that it holds before any other constant's
// initialisation reads it.
constexpr std::array<info, kKnown> build() {
  std::array<info, kKnown> e{};
  for (auto& x : e) x = {0, kBinary};
  e[dftCharacter] = {0, kCharacter};
  e[dftNational] = {0, kCharacter};
  e[dftNumber] = {8, kNumber};
  e[dftLong] = {4, kInteger};
  e[dftNumber2dp] = {4, kNumber};
  e[dftSequence] = {4, kInteger};
  e[dftByte] = {1, kInteger};
  e[dftDate] = {4, kDate};
  e[dftTime] = {2, kDate};
  e[dftDateTime] = {8, kDate};
  e[dftBoolean] = {1, kBoolean};
  e[dftBinary] = {0, kBinary};
  e[dftPicture] = {0, kPicture};
  e[dftList] = {0, kList};
  e[dftRecordDefinition] = {0, fftRecordDefinition};
  e[dftRowBuffer] = {0, fftRowBuffer};
  e[dftShort] = {2, kInteger};
  e[dftItemref] = {0, kItemref};
  e[dftCalculation] = {2, fftCalculation};
  e[dftConstant] = {2, fftConstant};
  e[dftRow] = {0, kList};
  e[dftObject] = {0, kObject};
  e[dftObjectReference] = {8, fftObjectReference};
  for (dfttype c = dftOldCharFirst; c <= dftOldCharLast; ++c) e[c] = {0, kCharacter};
  e[dftPackedDate1900] = {2, kDate};
  e[dftPackedDate1980] = {2, kDate};
  e[dftOldList] = {0, kList};
  e[dftNumber10] = {10, kNumber};
  for (dfttype c = dftDecimalFirst; c <= dftDecimalLast; ++c) e[c] = {6, kNumber};
  e[dftOffsetFirst] = {4, kInteger};
  for (dfttype c = dftOffsetFirst + 1; c <= dftOffsetLast; ++c) e[c] = {4, kNumber};
  return e;
}

}  // namespace dftcodes

const std::array<dftcodes::info, dftcodes::kKnown> dftcodes::table = dftcodes::build();

namespace {

// The older data type codes 0 to 19: the stored type, and whether the low
// five bits of the subtype (decimal places) are added to it.
struct olddft {
  dfttype base;
  bool adddp;
};
constexpr olddft kOldCodes[20] = {
    {dftOldCharFirst, false},      // 0
    {dftDecimalFirst, true},       // 1
    {dftBoolean, false},           // 2
    {dftPackedDate1900, false},    // 3
    {dftSequence, false},          // 4
    {dftOldCharFirst + 1, false},  // 5
    {dftTime, false},              // 6
    {dftPackedDate1980, false},    // 7
    {dftOldCharFirst + 2, false},  // 8
    {dftNumber, false},            // 9
    {dftOffsetFirst, true},        // 10
    {dftDate, false},              // 11
    {dftByte, false},              // 12
    {dftOldCharLast, false},       // 13
    {dftPicture, false},           // 14
    {dftBinary, false},            // 15
    {dftOldList, false},           // 16
    {dftDateTime, false},          // 17
    {dftBinary, false},            // 18
    {dftNumber10, false},          // 19
};

}  // namespace

dfttype ffttodft(ffttype t, short subtype) {
  if (t >= 0 && t < 20) {
    const olddft& o = kOldCodes[t];
    // Not clamped: 1 with 25 decimal places lands in the offset range.
    return o.adddp ? o.base + static_cast<dfttype>(subtype & 0x1F) : o.base;
  }
  switch (t) {
    case kCharacter:
      return subtype == kNatchar ? dftNational : dftCharacter;
    case kBoolean:
      return dftBoolean;
    case kDate:
      return dftDateTime;
    case kSequence:
      return dftSequence;
    case kNumber:
      // Bit 0x20 picks the 4-byte forms: 2 decimal places scaled by 100,
      // any other count as a plain integer.
      if (!(subtype & 0x20)) return dftNumber;
      return (subtype & 0x1F) == 2 ? dftNumber2dp : dftLong;
    case kInteger:
      return (subtype & 0x20) ? dftByte : dftLong;
    case kPicture:
      return dftPicture;
    case kList:
      return subtype == 1 ? dftRow : dftList;
    case fftRecordDefinition:
      return dftRecordDefinition;
    case fftRowBuffer:
      return dftRowBuffer;
    case kItemref:
      return dftItemref;
    case fftCalculation:
      return dftCalculation;
    case fftConstant:
      return dftConstant;
    case kObject:
      return dftObject;
    case fftObjectReference:
      return dftObjectReference;
    default:
      // fftNone, kBinary, kFieldreference, kRow and every unknown code.
      return dftBinary;
  }
}
