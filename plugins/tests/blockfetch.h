#pragma once
// A fetch's rows handed to the list as a block against the same rows added
// one by one through the statement base: the method text that fetches them
// both ways, the typed cells of the lists to compare, and a count of the
// rows that went as blocks.

#include <gtest/gtest.h>

#include <cassert>
#include <cstdint>
#include <string>

#include "core/data/lsttype.h"
#include "plugins/cbtables.h"
#include "plugins/tests/conformrun.h"

namespace conformrun {

// The rows of conformrun::listrows with each cell's type and subtype
// before its value ("21/0:text"), for lists that must hold the same cells,
// not only the same texts.
inline rows typedrows(lsttype* l) {
  rows out = listrows(l);
  for (int32_t line = 1; line <= static_cast<int32_t>(out.size()); ++line)
    for (short col = 1; col <= static_cast<short>(out[static_cast<size_t>(line - 1)].size()); ++col) {
      fldval* v = nullptr;
      l->getcvalp(line, col, v, 0);
      std::string& cell = out[static_cast<size_t>(line - 1)][static_cast<size_t>(col - 1)];
      if (v) cell = std::to_string(v->gettype()) + "/" + std::to_string(v->getsubtype()) + ":" + cell;
    }
  return out;
}

// While it lives, counts the rows and blocks the program's lists took
// through the block entry (the list callback appendColumns calls), by
// standing in that callback slot and handing each call on; the slot is put
// back at its end. A module that adds its rows one by one leaves it at 0.
class blockcount {
 public:
  blockcount() {
    assert(!smSaved);
    smSaved = reinterpret_cast<extslot::QlistAppendColumns>(cbtable(cbgroup::qlist)[kQlistAppendColumns]);
    smRows = smBlocks = 0;
    setslot(cbgroup::qlist, kQlistAppendColumns, &counted);
  }
  ~blockcount() {
    setslot(cbgroup::qlist, kQlistAppendColumns, smSaved);
    smSaved = nullptr;
  }
  blockcount(const blockcount&) = delete;
  blockcount& operator=(const blockcount&) = delete;
  int32_t rows() const { return smRows; }
  int32_t blocks() const { return smBlocks; }

 private:
  static int32_t counted(qlist* q, const EXTlistColumn* columns, int16_t cols, int32_t rows) {
    const int32_t taken = smSaved ? smSaved(q, columns, cols, rows) : -1;
    if (taken > 0) smRows += taken, ++smBlocks;
    return taken;
  }
  inline static extslot::QlistAppendColumns smSaved = nullptr;
  inline static int32_t smRows = 0;
  inline static int32_t smBlocks = 0;
};

// A fetch's rows handed to the list as a block against the same rows added
// one by one: the method text makes table @T of a whole number, a text and
// a floating number (of the database's type) with kBlockRows rows (the text
// is lead and the row's number; a text beyond ASCII where the module's
// characters reach the database as its own), a null
// text in row 9 and a null number in row 14, and fetches them into lst with
// trailing blanks stripped or not (strip 1 adds the rows one by one, the
// values having none) in batches of batch rows: 5 rows, then the rest
// appended. kBlockFetchCode is the code it leaves: the inserts and the
// SELECT answer 1 each, the first fetch 0 (rows to come), the second, past
// the last row, 1.
inline constexpr int kBlockRows = 20;
inline constexpr int kBlockFetchCode = (kBlockRows + 2) * 100 + 1;
inline std::string blockfetch(const std::string& floatType, const std::string& lead, int strip, int batch) {
  return "set n to st.$execdirect('CREATE TABLE @T (a INTEGER, b VARCHAR(20), c " + floatType + ")')\n"
         "set code to st.$prepare('INSERT INTO @T (a,b,c) VALUES (@[x],@[y],@[z])')\n"
         "for x from 1 to " + std::to_string(kBlockRows) + " step 1\n"
         "set y to concat('" + lead + "',x)\nset z to x/4\n"
         "if x=9\nset y to #NULL\nend if\nif x=14\nset z to #NULL\nend if\n"
         "set code to code+st.$execute()\n"
         "end for\n"
         "set st.$sqlstripspaces to " + std::to_string(strip) + "\n"
         "set st.$batchsize to " + std::to_string(batch) + "\n"
         "set code to code+st.$execdirect('SELECT a,b,c FROM @T ORDER BY a')\n"
         "set code to code*10+st.$fetch(lst,5)\n"
         "set code to code*10+st.$fetch(lst,100,kTrue)\n"
         "set msg to st.$nativeerrortext";
}
// The values blockfetch's rows hold (typedrows' cells).
inline void expectblockrows(const rows& got, const std::string& lead) {
  ASSERT_EQ(got.size(), static_cast<size_t>(kBlockRows));
  auto value = [](const std::string& cell) { return cell.substr(cell.find(':') + 1); };
  EXPECT_EQ(value(got[0][0]), "1");
  EXPECT_EQ(value(got[1][1]), lead + "2");
  EXPECT_EQ(value(got[8][1]), "NULL");
  EXPECT_EQ(value(got[13][2]), "NULL");
  EXPECT_EQ(value(got[19][2]), "5");
}

// What blockcount counts over blockfetch in batches of 1 or 7 rows: with
// trailing blanks stripped no row goes as a block; otherwise, a batch of 1,
// every row but the two with a null (rows 9 and 14) as a block of its own;
// a batch of 7, the base takes the first fetch (fewer rows than a batch)
// and the two rows left buffered after it, then the batch of rows 8 to 14
// (nulls among it), and rows 15 to 20 go as one block.
inline void expectblocks(const blockcount& count, int strip, int batch) {
  ASSERT_TRUE(batch == 1 || batch == 7) << "no count known for a batch of " << batch;
  const int32_t rows = strip ? 0 : batch == 1 ? kBlockRows - 2 : kBlockRows - 14;
  const int32_t blocks = strip ? 0 : batch == 1 ? rows : 1;
  EXPECT_EQ(count.rows(), rows) << "the rows that went as blocks";
  EXPECT_EQ(count.blocks(), blocks) << "the blocks";
}

}  // namespace conformrun
