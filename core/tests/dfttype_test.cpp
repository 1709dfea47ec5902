#include <gtest/gtest.h>

#include "core/data/dfttype.h"

namespace {

// The expected length and read-back type of every code 0 to 99, written out
// group by group from the table of stored types.
struct expect {
  int16_t len;
  ffttype fft;
};

expect expected(dfttype t) {
  switch (t) {
    case 1: case 2: return {0, kCharacter};
    case 3: return {8, kNumber};
    case 4: return {4, kInteger};
    case 5: return {4, kNumber};
    case 6: return {4, kInteger};
    case 7: return {1, kInteger};
    case 8: return {4, kDate};
    case 9: return {2, kDate};
    case 10: return {8, kDate};
    case 11: return {1, kBoolean};
    case 13: return {0, kPicture};
    case 14: return {0, kList};
    case 15: return {0, fftRecordDefinition};
    case 16: return {0, fftRowBuffer};
    case 17: return {2, kInteger};
    case 18: return {0, kItemref};
    case 19: return {2, fftCalculation};
    case 20: return {2, fftConstant};
    case 21: return {0, kList};
    case 22: return {0, kObject};
    case 23: return {8, fftObjectReference};
    case 32: case 33: case 34: case 35: return {0, kCharacter};
    case 36: case 37: return {2, kDate};
    case 38: return {0, kList};
    case 39: return {10, kNumber};
    case 60: return {4, kInteger};
    default:
      if (t >= 40 && t <= 59) return {6, kNumber};
      if (t >= 61 && t <= 79) return {4, kNumber};
      return {0, kBinary};  // 0, 12, 24 to 31, 80 and above
  }
}

TEST(Dfttype, LengthAndReadBackTypeOfEveryCode) {
  for (dfttype t = 0; t < 100; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(getdftlen(t), expected(t).len);
    EXPECT_EQ(dfttofft(t), expected(t).fft);
  }
  for (dfttype t : {80u, 255u, 256u, 0x10000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(getdftlen(t), 0);
    EXPECT_EQ(dfttofft(t), kBinary);
  }
}

TEST(Dfttype, DataTypesMapToStoredTypes) {
  struct Case {
    ffttype fft;
    short sub;
    dfttype dft;
  };
  const Case cases[] = {
      {kCharacter, 0, 1},       {kCharacter, kNatchar, 2}, {kCharacter, 3, 1},
      {kBoolean, 0, 11},        {kDate, 4, 10},            {kDate, kTime, 10},
      {kSequence, 0, 6},        {kNumber, 0, 3},           {kNumber, 2, 3},
      {kNumber, kFloatdp, 3},   {kNumber, 0x22, 5},        {kNumber, 0x20, 4},
      {kNumber, 0x23, 4},       {kNumber, 0x62, 5},        {kInteger, 0, 4},
      {kInteger, 0x20, 7},      {kInteger, 0x21, 7},       {kPicture, 0, 13},
      {kList, 1, 21},           {kList, 0, 14},            {kList, 2, 14},
      {fftRecordDefinition, 0, 15}, {fftRowBuffer, 0, 16}, {kItemref, 0, 18},
      {fftCalculation, 0, 19},  {fftConstant, 0, 20},      {kObject, 0, 22},
      {fftObjectReference, 0, 23},
      // Types without a stored type of their own are binary.
      {fftNone, 255, 12},       {kBinary, 0, 12},          {kFieldreference, 0, 12},
      {kRow, 0, 12},            {kRow, 1, 12},             {39, 0, 12},
      {fftAnyChar, 0, 12},      {-1, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fft << "/" << c.sub);
    EXPECT_EQ(ffttodft(c.fft, c.sub), c.dft);
  }
}

TEST(Dfttype, OlderTypeCodesMapToTheKeyRange) {
  const dfttype plain[20] = {32, 40, 11, 36, 6, 33, 9, 37, 34, 3, 60, 8, 7, 35, 13, 12, 38, 10, 12, 39};
  for (ffttype t = 0; t < 20; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ffttodft(t, 0), plain[t]);
  }
  // Codes 1 and 10 add the decimal places (low five bits of the subtype);
  // the others ignore the subtype.
  EXPECT_EQ(ffttodft(1, 5), 45u);
  EXPECT_EQ(getdftlen(45), 6);
  EXPECT_EQ(ffttodft(1, 0x25), 45u);
  EXPECT_EQ(ffttodft(10, 0), 60u);
  EXPECT_EQ(dfttofft(60), kInteger);
  EXPECT_EQ(ffttodft(10, 3), 63u);
  EXPECT_EQ(dfttofft(63), kNumber);
  EXPECT_EQ(ffttodft(9, 5), 3u);
  EXPECT_EQ(ffttodft(0, 7), 32u);
  // The addition is not clamped: 25 places leave the decimal range.
  EXPECT_EQ(ffttodft(1, 25), 65u);
  EXPECT_EQ(getdftlen(65), 4);
  EXPECT_EQ(dfttofft(65), kNumber);
  // 31 places from code 10 go past the last known code: no stored type.
  EXPECT_EQ(ffttodft(10, 31), 91u);
  EXPECT_EQ(getdftlen(91), 0);
  EXPECT_EQ(dfttofft(91), kBinary);
}

TEST(Dfttype, ValueTypesFitTheRecordByteAndReadBackAsTheirType) {
  // Every stored type made from a value type is one of the codes a record
  // byte can hold, and reads back as the type it came from, except where a
  // stored form is shared: a short number without 2 places becomes an
  // integer, a sequence an integer, and untyped data binary.
  for (ffttype t = fftNone; t <= fftObjectReference; ++t) {
    for (short sub : {0, 1, 2, 0x20, 0x22, 24}) {
      SCOPED_TRACE(testing::Message() << t << "/" << sub);
      const dfttype d = ffttodft(t, sub);
      EXPECT_GE(d, 1u);
      EXPECT_LE(d, 23u);
      ffttype back = t;
      if (t == kSequence || (t == kNumber && (sub & 0x20) && (sub & 0x1F) != 2)) back = kInteger;
      if (t == fftNone || t == kFieldreference || t == kRow) back = kBinary;
      EXPECT_EQ(dfttofft(d), back);
    }
  }
}

}  // namespace
