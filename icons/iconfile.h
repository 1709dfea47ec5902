#pragma once
// What an icon store keeps while it has an icon data file open: the
// channel, its own transaction, the location its two slots are bound to
// (whose library is the file's proxy library) and the references to their
// columns. Shared by the store's operations and the slot binding that old
// picture lookup files use too.

#include <cstdint>
#include <memory>

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "data/dmclient.h"
#include "platform/userbreak.h"

class rdeftype;
class tqappfile;
class tqchan;

// File numbers of the two slots at the store's location, and their
// columns.
namespace iconfilecols {
inline constexpr int32_t kLookupFile = 1, kPagesFile = 2;
inline constexpr int16_t kIconId = 1, kIconPage = 2, kIconPos = 3, kIconDefSize = 4, kOrigWidth = 5,
                         kOrigHeight = 6, kOptions = 7, kHotSpots = 8;
inline constexpr int16_t kPageId = 1, kPageFlags = 2, kPageName = 3, kPagePicture = 4, kPageAlphaPicture = 5;
}  // namespace iconfilecols

struct iconfile {
  iconfile() = default;
  iconfile(const iconfile&) = delete;
  iconfile& operator=(const iconfile&) = delete;

  ttrans trans;
  tqchan* chan = nullptr;
  locptype loc;
  // The proxy library the slots are addressed through.
  std::unique_ptr<tqappfile> lib;
  fldfnxn lookup[9];  // columns 1 to 8 of LOOKUP (0 unused)
  fldfnxn pages[6];   // columns 1 to 5 of PAGES (0 unused)
  bool bound[3] = {};  // file numbers 1 and 2 were bound
};

// While it lives the data manager does not test for a user's
// interruption (the icon store's table operations and the conversion);
// the flag comes back on every exit.
class iconnoescape {
 public:
  iconnoescape() : mSaved(gDoNotDoTestEsc) { gDoNotDoTestEsc = 1; }
  ~iconnoescape() { gDoNotDoTestEsc = mSaved; }
  iconnoescape(const iconnoescape&) = delete;
  iconnoescape& operator=(const iconnoescape&) = delete;

 private:
  uchar mSaved;
};

// The record definitions of the two slots as an icon file stores them,
// new (the caller owns them): LOOKUP with its indexes on the icon id
// (definition 2) and the page id (definition 3), PAGES with its index on
// the page id (definition 2).
rdeftype* gIconLookupDefinition();
rdeftype* gIconPagesDefinition();

// Binds the slot of a name in the channel's data file as a file number at
// a location, in a mode, with the slot's stored record definition; false
// when the file has no such slot. Runs in the caller's transaction.
bool gBindDataSlot(tqchan* chan, const locptype& loc, int32_t fileno, const strxxx& name, int32_t mode);
