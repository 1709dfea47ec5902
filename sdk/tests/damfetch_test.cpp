// The DAM base's fetch loop against a module that reads its rows in
// blocks: the rows each fetch counts as it asks for them, and what it
// answers at the end of the result or when a row fails inside a block.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/damsta.h"
#include "sdk/extqlist.h"

namespace {

// A result of a number of rows read in blocks of a size; the row failAt
// (from 1, 0 for none) cannot be placed. With oneAtATime the base's own
// block fetch is used, a row per dFetch.
class blockmodule : public tqfDAMStatementObj {
 public:
  blockmodule(int32_t rows, int32_t block, int32_t failAt, bool oneAtATime)
      : mRows(rows), mBlock(block), mFailAt(failAt), mOneAtATime(oneAtATime) {}

  int32_t dFetch() override {
    int32_t placed = 0;
    return take(1, placed);
  }
  int32_t dFetchRows(int32_t want, int32_t& placed) override {
    if (mOneAtATime) return tqfDAMStatementObj::dFetchRows(want, placed);
    return take(want, placed);
  }
  int32_t placedRows() const { return mNext - 1; }
  int32_t blocksRead() const { return mBlocksRead; }

  bool dPrepare(uint8_t*, int32_t) override { return false; }
  bool dExecute() override { return false; }
  bool dExecDirect(uint8_t*, int32_t) override { return false; }
  bool dDescribeParam(int16_t, DAMParam*) override { return false; }
  bool dSetResults() override { return false; }
  bool dBindColumn(int16_t, DAMParam*) override { return false; }
  bool dCanAddRow() override { return false; }
  bool dMoreResults() override { return false; }
  bool dConvertParam(DAMParam*, int32_t) override { return false; }
  bool dClearStatement() override { return false; }
  bool dDropStatement() override { return false; }
  bool dCloseStatement() override { return false; }
  bool dClearParams(DAMData*) override { return false; }
  bool dTables(int32_t, str255&) override { return false; }
  bool dColumns(str255&) override { return false; }
  bool dIndexes(str255&, int32_t) override { return false; }
  bool dTablesGetOwner(EXTfldval&) override { return false; }
  bool dTablesGetTableName(EXTfldval&) override { return false; }
  bool dTablesGetTableType(EXTfldval&) override { return false; }
  bool dTablesGetDescription(EXTfldval&) override { return false; }
  bool dColumnsGetDatabaseOrCatalog(EXTfldval&) override { return false; }
  bool dColumnsGetOwner(EXTfldval&) override { return false; }
  bool dColumnsGetColumnName(EXTfldval&) override { return false; }
  bool dColumnsGetZemraDataTypeText(EXTfldval&) override { return false; }
  bool dColumnsGetZemraDataType(EXTfldval&) override { return false; }
  bool dColumnsGetZemraDataSubType(EXTfldval&) override { return false; }
  bool dColumnsGetSqlDataType(EXTfldval&) override { return false; }
  bool dColumnsGetLength(EXTfldval&) override { return false; }
  bool dColumnsGetScale(EXTfldval&) override { return false; }
  bool dColumnsGetNull(EXTfldval&) override { return false; }
  bool dColumnsGetIndex(EXTfldval&) override { return false; }
  bool dColumnsGetPrimaryKey(EXTfldval&) override { return false; }
  bool dColumnsGetDescription(EXTfldval&) override { return false; }
  bool dIndexesGetDatabaseOrCatalog(EXTfldval&) override { return false; }
  bool dIndexesGetOwner(EXTfldval&) override { return false; }
  bool dIndexesGetColumnName(EXTfldval&) override { return false; }
  bool dIndexesGetIndexName(EXTfldval&) override { return false; }
  bool dIndexesGetUnique(EXTfldval&) override { return false; }
  bool dIndexesGetColumnPosition(EXTfldval&) override { return false; }
  bool dMetaDataGetSqlDataTypeText(int32_t, str255&) override { return false; }
  bool dGetColumnInfoForResults(DAMParam*, str255&, int32_t&) override { return false; }
  bool dProcessPrepareParams(DAMData*) override { return false; }
  bool dProcessExecuteParams(DAMData*) override { return false; }
  bool dBindParameter(DAMParam*, int16_t) override { return false; }
  bool dSetInputBufferValue(DAMParam*) override { return false; }
  bool dSendParameter(DAMParam*, int16_t) override { return false; }
  bool dProcessOutputColumns(DAMData*) override { return false; }
  int32_t dGetNextChunk(DAMParam*, int16_t) override { return 0; }
  void dClearNativeError() override {}
  int32_t dGetNativeError(int32_t&, EXTfldval&) override { return 0; }
  bool dMethodCall(EXTCompInfo*, EXTfldval&, uint8_t&) override { return false; }
  bool dPropertyCanAssign(uint32_t, uintptr_t, EXTCompInfo*) override { return false; }
  bool dSetProperty(uint32_t, uintptr_t, EXTCompInfo*) override { return false; }
  bool dGetProperty(uint32_t, uintptr_t, EXTCompInfo*, EXTfldval&) override { return false; }
  bool dProcessInlines(DAMData*) override { return false; }
  bool dRpc(DAMrpcDefn*, EXTCompInfo*) override { return false; }

 private:
  int32_t take(int32_t want, int32_t& placed) {
    placed = 0;
    if (mLeftInBlock == 0) {
      if (mNext > mRows) return kFetchFinished;
      mLeftInBlock = std::min(mBlock, mRows - mNext + 1);
      ++mBlocksRead;
    }
    const int32_t n = std::min(want, mLeftInBlock);
    for (; placed < n; ++placed, ++mNext, --mLeftInBlock)
      if (mNext == mFailAt) return kFetchError;
    return kFetchPlaced;
  }
  const int32_t mRows, mBlock, mFailAt;
  const bool mOneAtATime;
  int32_t mNext = 1;  // the next row of the result
  int32_t mLeftInBlock = 0;
  int32_t mBlocksRead = 0;
};

struct step {
  int32_t maxRows;
  int32_t result;   // what the fetch answers
  int32_t fetched;  // the rows it counts
};

struct fetchcase {
  const char* what;
  int32_t rows, block, failAt;
  std::vector<step> steps;
  int32_t blocks;  // blocks the module read in all
};

TEST(DamFetch, RowsPlacedABlockAtATimeAreCountedAsTheyArePlaced) {
  const fetchcase cases[] = {
      {"a short last block ends the result", 40, 17, 0, {{100, kFetchFinished, 40}}, 3},
      {"a full last block ends the result", 34, 17, 0, {{100, kFetchFinished, 34}}, 2},
      {"the result ends as the limit is met", 34, 17, 0, {{34, kFetchOk, 34}, {10, kFetchFinished, 0}}, 2},
      {"a limit smaller than a block leaves the rest waiting",
       40, 17, 0, {{10, kFetchOk, 10}, {10, kFetchOk, 10}, {10, kFetchOk, 10}, {10, kFetchOk, 10},
                   {10, kFetchFinished, 0}}, 3},
      {"a row failing in a block keeps the rows before it", 40, 17, 25, {{100, kFetchError, 24}}, 2},
      {"a first row failing places nothing", 40, 17, 1, {{100, kFetchError, 0}}, 1},
      {"a failure past the limit is not met", 40, 17, 25, {{20, kFetchOk, 20}}, 2},
      {"an empty result", 0, 17, 0, {{10, kFetchFinished, 0}}, 0},
  };
  for (const bool oneAtATime : {false, true})
    for (const fetchcase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (oneAtATime ? ", a row per call" : ", a block per call"));
      blockmodule m(c.rows, c.block, c.failAt, oneAtATime);
      m.setFetchList(new EXTqlist(kListStandard), 0, 1);
      int32_t total = 0;
      for (const step& s : c.steps) {
        EXPECT_EQ(m.fetch(s.maxRows, 1), s.result) << s.maxRows;
        EXPECT_EQ(m.rowsFetched(), s.fetched) << s.maxRows;
        total += m.rowsFetched();
      }
      // Every row counted was placed, and none twice.
      EXPECT_EQ(m.placedRows(), total);
      EXPECT_EQ(m.blocksRead(), c.blocks);
    }
}

// A module whose count of rows placed is off by a set amount from what it
// really placed (want rows a call, the result never ending).
class miscountingmodule : public blockmodule {
 public:
  explicit miscountingmodule(int32_t off) : blockmodule(0, 1, 0, false), mOff(off) {}
  int32_t dFetchRows(int32_t want, int32_t& placed) override {
    ++mCalls;
    placed = mOff < 0 ? mOff : want + mOff;
    return mCalls > 3 ? kFetchFinished : kFetchPlaced;
  }
  int32_t calls() const { return mCalls; }

 private:
  const int32_t mOff;
  int32_t mCalls = 0;
};

TEST(DamFetch, AModulesCountOfRowsPlacedIsHeldToWhatWasAsked) {
  {
    SCOPED_TRACE("more than asked for");
    miscountingmodule m(5);
    m.setFetchList(new EXTqlist(kListStandard), 0, 1);
    EXPECT_EQ(m.fetch(10, 1), kFetchOk);
    EXPECT_EQ(m.rowsFetched(), 10);
    EXPECT_EQ(m.calls(), 1);
  }
  {
    // Counted as none, so the fetch asks again until the result ends
    // rather than counting down below nothing.
    SCOPED_TRACE("fewer than none");
    miscountingmodule m(-3);
    m.setFetchList(new EXTqlist(kListStandard), 0, 1);
    EXPECT_EQ(m.fetch(10, 1), kFetchFinished);
    EXPECT_EQ(m.rowsFetched(), 0);
    EXPECT_EQ(m.calls(), 4);
  }
}

}  // namespace
