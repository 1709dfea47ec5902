#pragma once
// The row buffer's view of the data file slot it belongs to. A row of a file
// class sits on its slot's list while it is bound to it, its key buffers
// follow the slot's indexes, its values are made current from the slot, and
// values stored apart from its record bytes are read and written through the
// slot's record layer. The data file engine's slot (data/tqslot.h)
// implements it; rows never see more of the engine than this.

#include <cstdint>

#include "core/iface/tqtrans.h"
#include "core/util/encodings.h"
#include "platform/types.h"

class crbtype;
struct crbind;
class handle;

// The kind of a fragment chain: a record or a value stored apart from its
// record. Any kind other than a record is a stored value.
using fragtype = short;
inline constexpr fragtype kFragRecord = 0;
inline constexpr fragtype kFragValue = 1;

class crbslot {
 public:
  // Puts a row buffer at the head of the slot's list; takes one out.
  virtual void addcrb(crbtype* row) = 0;
  virtual void delcrb(crbtype* row) = 0;
  // Makes a buffer's key buffers match the slot's indexes; 0 or 1109.
  virtual int16_t checkcrbind(crbtype* row) = 0;
  // One of the row's key buffers takes the key of its current values.
  virtual void loadkey(crbtype* row, crbind* entry) = 0;
  // The same for a row just emptied.
  virtual void loademptykeys(crbtype* row) = 0;
  // Makes a buffer's values current or empties it.
  virtual void checkdval(tqtrans* tr, crbtype* row, uchar ptronly) = 0;
  // The whole-chain operations kFpRead, kFpRewrite, kFpNew and kFpDelete on
  // a chain of a kind (see tqslot::nrdwr).
  virtual int16_t nrdwr(fpmode mode, tqtrans* tr, crbtype* row, filptr& at, fragtype kind, int32_t from,
                        uchar first, handle* data) = 0;
  // Piecewise access to a stored value (see tqslot::nrdwrBlob).
  virtual int16_t nrdwrBlob(fpmode mode, tqtrans* tr, crbtype* row, filptr& at, handle* data, int32_t pos,
                            int32_t len, uchar mid, uchar cut) = 0;
  // Gives up the record lock a row holds on a record: 0, or the flag when
  // another row still holds the shared lock.
  virtual int16_t recclrsem(tqtrans* tr, const filptr& record, uchar flag) = 0;
  // The data file's stored pointer form (1: the form of new files).
  virtual uchar wideptrs() const = 0;
  // The cache generation the slot record was read in.
  virtual int32_t changestamp() const = 0;

 protected:
  // Slots are deleted by the data file that owns them, never through this view.
  ~crbslot() = default;
};
