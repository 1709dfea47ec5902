#pragma once
// The reply dispatcher's steps that the tests and the fuzz target reach
// alone: the check of a reply list and the unpacking of a packed form row.

#include <cstdint>

class lsttype;
class tTWEXinst;
class tTWEXcacheFile;

// The core data row of a reply: kept under its own cache id, taken from
// there when the server marks it unchanged, handed to the executor and
// emptied in the reply.
int32_t takeCoreData(tTWEXinst& inst, lsttype* list, int32_t line);

class tTWEXreply {
 public:
  // 0 when every row the client reads holds what it must in the columns
  // it reads (and a packed row names a length the client takes), else the
  // result code of a reply the client cannot read.
  static int32_t checkList(lsttype* list);
  // A packed form row made a plain one in place; false when it cannot be
  // unpacked to the length it names.
  static bool uncompressForm(lsttype* list, int32_t line);
  // Walks the rows of a checked reply; the result code.
  static int32_t execParms(tTWEXinst& inst, int32_t message, lsttype* list, tTWEXcacheFile* cache);
};
