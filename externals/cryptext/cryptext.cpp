// The encryption external: its entry, the private block of the loaded
// external and the table of its 35 functions with the parameters each needs.

#include "externals/cryptext/cryptext.h"

#include <iterator>

#include "sdk/zemrasdk.h"

namespace {

// Function numbers are this base plus 1 to 35 (the program's numbers are
// shared by all externals; the bundle's table, Externals.strings, holds them).
constexpr int16_t kFunctionBase = 6000;
// The value in the program's slot while the private block exists.
constexpr int32_t kLoaded = 1;
constexpr long double kNoBlock = 2;

struct entry {
  int16_t needs;
  cryptext::fn run;
  bool numberFailure;  // fails with the number 0 rather than an empty text
};

using namespace cryptext;
constexpr entry kFunctions[] = {
    {2, takevariableitem, false}, {0, stripnulls, false},     {0, countoccurrences, false}, {0, xorbytes, false},
    {1, urlencode, false},        {1, urldecode, false},      {1, encodebase64, false},     {1, decodebase64, false},
    {1, md5hex, false},           {3, cramresponse, false},   {3, joinbinary, false},       {1, leadinginteger, false},
    {1, trailinginteger, false},  {1, leadingnumber, false},  {1, trailingnumber, false},   {0, setcipherkey, false},
    {0, encryptbinary, false},    {0, decryptbinary, false},  {0, encrypttotext, false},    {0, decryptfromtext, false},
    {1, pathfilename, false},     {1, pathfolder, false},     {1, filtercharacters, false}, {3, gettextitem, false},
    {3, findtextitem, true},      {2, readlong, false},       {2, readshort, false},        {0, checksumtext, false},
    {4, wraplines, false},        {2, convertlineends, false}, {1, binarytohex, false},     {1, hextobinary, false},
    {1, md4hex, false},           {0, ntlmnegotiate, false},  {4, ntlmauthenticate, false},
};
static_assert(std::size(kFunctions) == 35);

cryptext::cipher* gBlock = nullptr;

void call(int32_t* slot, extcode_table t) {
  if (!slot || *slot != kLoaded || !gBlock) return xext::resultnumber(kNoBlock, t);
  const int n = GetPackageId(t) - kFunctionBase;
  if (n < 1 || n > static_cast<int>(std::size(kFunctions))) return;
  const entry& e = kFunctions[n - 1];
  if (xext::paramcount(t) < e.needs) return e.numberFailure ? xext::resultnumber(0, t) : xext::resultempty(t);
  e.run(t);
}

}  // namespace

cryptext::cipher* cryptext::current() { return gBlock; }

ZEMRA_EXPORT int32_t cryptextmain(int16_t message, int32_t* slot, void* const* table) __asm__("main");
int32_t cryptextmain(int16_t message, int32_t* slot, void* const* table) {
  if (!table || reinterpret_cast<intptr_t>(table[0]) != kOldSlots) return 0;
  switch (message) {
    case kOldLoad:
      if (!gBlock) gBlock = cryptext::newcipher();
      if (slot) *slot = gBlock ? kLoaded : 0;
      return 0;
    case kOldCall: call(slot, table); return 0;
    case kOldUnload:
      cryptext::freecipher(gBlock);
      gBlock = nullptr;
      if (slot) *slot = 0;
      return 0;
    default: return 0;
  }
}
