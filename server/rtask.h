#pragma once
// Remote tasks: the tasks that serve web-client messages. Here yet: the
// entry that runs a received message (calculations reach it through
// engine/calc/fnhost.h), the lookup and walk of the open remote task
// instances (the root's group 950 reaches them through
// engine/notation/rootsvc.h) and the web client's control download list
// (server/rtaskcontrols.cpp); the remote task layer grows the rest.

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/calc/fnhost.h"
#include "library/instance.h"
#include "platform/types.h"

class rtaskinst {
 public:
  // Runs a received message and leaves its reply in info.reply; 0 or an
  // error code. No remote task can run one yet: kErrNoRemoteTasks.
  static int16_t execRemoteMessage(COMMmsgInfo* info);

  // The remote task instance (class type 32) of that name that the current
  // task may look for at loc (its own first); with byNotation, then the
  // instance the text names as notation. Null when none.
  static appinst* find(const locptype& loc, const strxxx& name, uchar byNotation);
  // From null the oldest remote task instance, else the next one; false
  // (and null) at the end. Each step is taken under the critical region:
  // other method stacks open and close tasks.
  static bool next(appinst*& cursor);

  // --- the web client's control download list ---
  // The kinds of client a list is kept for: 0 Windows (and Mac with
  // Unicode, and any client not known), 1 Mac, 2 X, 3 Unix, then Windows,
  // X and Unix with Unicode.
  static constexpr short kControlLists = 7;
  // One platform record of a control: its file data (read on the first
  // download), the record's ident, its platform row and the control's name.
  struct controlentry {
    fldval data;
    int32_t ident = 0;
    short row = 0;
    str255 name;
  };
  // Builds the lists once at start-up from the controls data file (its
  // name is resource 15548 below the program's folder, opened from the
  // search places, else the preferences folder). Each of the seven lists
  // has a line per control name, in name order: the name, and a sublist
  // whose line r (the platform row, 1 to 7) holds the record's two numbers
  // for the client, its version text and its entry number, the rows the
  // list's client does not take left empty. A file that cannot be opened or
  // holds no controls slot gives no list and 0; an old control (major
  // version 3 or less) is noted in the trace log, once a name. 0, or the
  // error (1249: a list could not be stored), with no list.
  static int16_t createControlDownloadList();
  // Frees the lists and the entries and closes the controls data file.
  static void freeControlDownloadList();
  // List n in its stored form (an empty block when there is none).
  static const handle& controlDownloadBlock(short n);
  // The entries, in the order the records were read.
  static const std::vector<controlentry>& controlEntries();
};
