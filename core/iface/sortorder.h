#pragma once
// What the national sort ordering's conversion of a data file asks of the
// data layer: the ordering a channel's file stores, its slots, dropping and
// rebuilding their indexes, and giving the file the current ordering. The
// data layer installs its service when the program is loaded; the built-in
// one knows no file.

#include <cstdint>

#include "platform/types.h"

class NATordering;
class strxxx;
class tqchan;

class sortorderservice {
 public:
  virtual ~sortorderservice() = default;
  // The ordering the channel's open file stores; null for no channel or no
  // open file behind it.
  virtual const NATordering* fileordering(tqchan* chan);
  // The slot after `number` (0: the first); false after the last. name
  // and system tell its name and whether it is a system slot.
  virtual bool nextslot(tqchan* chan, int32_t& number, strxxx& name, uchar& system);
  // The slot's indexes dropped and built again; 0 or the error.
  virtual int16_t dropindexes(tqchan* chan, int32_t slot);
  virtual int16_t buildindexes(tqchan* chan, int32_t slot);
  // The current language's ordering made the file's; 0 or the error.
  virtual int16_t setsortorder(tqchan* chan);
  // The message of a data error (the data manager's own texts first).
  virtual void dataerrmessage(int16_t err);
};

// Installs the service (null: the built-in one); answers the one before.
sortorderservice* setsortorderservice(sortorderservice* service);
sortorderservice& sortordersvc();
