// A field's own calculation stays its own through the records it is saved
// to: a record takes over the bytes of a value it is given, so a field that
// handed its own calculation over was left with freed bytes once that
// record went (the address checker reports the next save).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "fields/stdfields.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqfpicture.h"

namespace {

class FieldCalcSave : public fieldtest::textfieldfx<200, 100> {};

// The calculation's bytes as the record holds them.
std::string calcbytes(crbtype* row, short col) {
  fldval* v = nullptr;
  row->getfvalp(col, v, 0);
  if (v == nullptr || v->gettype() != fftCalculation) return {};
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v->getbinary(p, n, lock);
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n > 0 ? n : 0));
}

TEST_F(FieldCalcSave, APictureFieldsCalculationOutlivesTheRecordsItIsSavedTo) {
  auto record = fieldtest::fieldrecord();
  record->setlong(tqfUpicture::kColFlags, static_cast<int32_t>(tqfUpicture::kFlagCalculated));
  const uchar tokens[] = {'4', '2'};
  fldval calc;
  calc.setcalc(kTokCalc, tokens, 2);
  record->putfval(tqfUpicture::kColCalc, calc);
  const std::string given = calcbytes(record.get(), tqfUpicture::kColCalc);
  ASSERT_FALSE(given.empty());
  FLDcreateStruct c = place(qrect{10, 10, 59, 109}, 0);
  std::unique_ptr<tqfUpicture> pic(tqfUpicture::makefld(record.get(), c, locptype{}));
  ASSERT_NE(pic, nullptr);
  record.reset();
  for (int round = 0; round < 3; ++round) {
    auto saved = fieldtest::fieldrecord();
    pic->udSaveField(saved.get());
    EXPECT_EQ(calcbytes(saved.get(), tqfUpicture::kColCalc), given) << round;
  }
}

// A complex grid's line-text calculation, read from its record, was only
// borrowed from it.
TEST_F(FieldCalcSave, AComplexGridsCalculationOutlivesItsRecord) {
  auto record = fieldtest::fieldrecord();
  const uchar tokens[] = {'4', '2'};
  fldval calc;
  calc.setcalc(1, tokens, 2);
  record->putfval(convrec::kObjData, calc);
  const std::string given = calcbytes(record.get(), convrec::kObjData);
  ASSERT_FALSE(given.empty());
  FLDcreateStruct c = place(qrect{10, 10, 89, 189}, 0);
  std::unique_ptr<tqfld> made(FLDmakeStandardField(tqfComplexGrid::kFieldType, record.get(), c, locptype{}));
  ASSERT_NE(dynamic_cast<tqfComplexGrid*>(made.get()), nullptr);
  record.reset();
  for (int round = 0; round < 3; ++round) {
    auto saved = fieldtest::fieldrecord();
    made->udSaveField(saved.get());
    EXPECT_EQ(calcbytes(saved.get(), convrec::kObjData), given) << round;
  }
}

}  // namespace
