#pragma once
// Printing a class: the entry points the IDE's windows call, defined with
// the class printers (ide/classprint.cpp). The class methods and the modes
// item reach the first and the last through library/printclass.h, which
// ide/classprint.cpp fills in.

#include <cstdint>

#include "library/fmtref.h"
#include "platform/types.h"

class instMVlist;
class tqwfld;
struct PRIparmStruct;

struct fmtprint {
  // Each answers true when the class printed. A protected class and a
  // class of a type that has no printer print nothing and answer false;
  // print-engine errors are shown (not a cancel) and answer false.
  // from: the window printing was asked from (null: none).
  static bool print(const fmtref& cls, tqwfld* from, uchar withMethods);
  // The design objects selected in the class editor window from (window,
  // report and remote form classes; the others print an empty job).
  static bool printSelectedObjects(const fmtref& cls, tqwfld* from, uchar withMethods);
  // The methods of a method list (of field fieldNumber, 0 the class
  // methods): every line with all, else the selected lines.
  static bool printSelectedMethods(const fmtref& cls, tqwfld* from, short fieldNumber, instMVlist* methods,
                                   uchar all);
  // The class as one part of a job that several classes share: parms null
  // starts the job (parms then carries it to the next call), last ends it
  // and frees parms. A failing call ends the shared job with what was
  // printed so far and frees parms too, so that a caller that stops at
  // the first false leaves no job open.
  static bool multiPrint(const fmtref& cls, tqwfld* from, uchar withMethods, PRIparmStruct*& parms, uchar last);
  // Prints several classes: one alone with print, more in one shared job
  // through multiPrint. Printing stops at the first class that fails, and
  // the user is told which class it was (what printed before it still goes
  // out). True when every class printed.
  static bool printSeveral(const fmtref* classes, int32_t count, tqwfld* from, uchar withMethods);
};
