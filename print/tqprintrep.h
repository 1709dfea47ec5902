#pragma once
// A report run: one report class printed once, the owner of its report
// instance. A file of its own because the run grows into the report
// printing engine (sections, breaks, totals, pages).
//
// So far a run is made with its instance, constructs it and ends, taking
// the instance with it; its print job, the sections and the records it
// prints come with the print job store.

#include <cstdint>

#include "core/iface/fmtref.h"
#include "platform/types.h"

class repinst;
class strxxx;
struct locptype;

class tqprintRep {
 public:
  // Makes a run of cls with its instance named name (null: the instance
  // layer names it); with construct, runs the instance's construction with
  // the tokenised parameters (null: none) at loc (null: the instance's own
  // location). The run, or null with err set: 1 when the construction
  // failed (the run then stays until something ends it).
  static tqprintRep* repstart(int16_t& err, const fmtref& cls, strxxx* name, uchar construct, const locptype* loc,
                              uchar* parmData, int32_t parmLen);
  ~tqprintRep();
  tqprintRep(const tqprintRep&) = delete;
  tqprintRep& operator=(const tqprintRep&) = delete;

  // Ends the run: with destructInstance the instance's destruction runs
  // first. Answers the run's error.
  int16_t end(uchar destructInstance);
  // With askInstance, the instance must agree to close (false otherwise);
  // then the run is ended and destroyed with its instance. True when it
  // was ended; false for a run that is being ended already.
  bool repfinish(uchar kill, uchar destructInstance, uchar askInstance);

  // Whether run names a live run.
  static bool isvalid(const tqprintRep* run);
  repinst* instance() const { return mInstance; }
  const fmtref& getclass() const { return mClass; }

 private:
  friend class repinst;
  tqprintRep(const fmtref& cls, strxxx* name);

  fmtref mClass;
  repinst* mInstance = nullptr;  // owned; cleared when the instance goes first
  int16_t mError = 0;
  uchar mEnded = 0;
};
