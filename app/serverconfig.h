#pragma once
// The server configuration dialog (window number 1527): the web server's
// port, the number of method threads and their time slice, and the web
// service settings, checked and stored on OK, with a message when the
// program must start again for a change to take effect. The dialog is
// modal: doServerConfig returns when it has closed. Without a window layer
// the user acts through a hook; without one nobody can answer, so what
// would be asked goes where messages go and the answer is Cancel.

#include <cstdint>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "platform/types.h"

class qappn;

class tqfServerConfig : public tqwfld {
 public:
  static constexpr int32_t kKind = 1527;

  // The dialog, its fields filled from the settings.
  explicit tqfServerConfig(qappn& app);
  ~tqfServerConfig() override;

  // The fields as the user edits them.
  str255 port;        // the server port (item 1017)
  int32_t threads;    // method threads (item 1019), 1 to 99
  int32_t slice;      // their time slice (item 1023), above 0
  str255 base;        // the web-service address base (item 1037)
  str255 connection;  // the web-service connection (item 1038)
  int32_t logging;    // the line of the web-service logging list (preference 1040 plus 1)
  int32_t records;    // most web-service log records kept (preference 1041)
  uchar strict;       // strict WSDL (preference 1042)
  // The web-service address and connection are not shown in the
  // runtime-only version.
  bool webshown() const { return mWebShown; }

  // OK: false (the check's message shown, nothing stored, the dialog open)
  // when the threads, the time slice or a changed connection is not
  // accepted; else every setting is stored, a changed port starts the
  // server when it is not listening yet, the settings are saved, the
  // restart message shown when needed, and the dialog closes.
  bool ok();
  // Cancel (or any other way of closing): the dialog closes with nothing
  // stored.
  void cancel() { mClosed = true; }
  bool closed() const { return mClosed; }

 private:
  qappn& mApp;
  str255 mPort, mBase, mConnection;
  int32_t mThreads, mSlice;
  uchar mStrict;
  bool mWebShown = true;
  bool mClosed = false;
};

// Test seam: the user of the dialog, acting on its fields and closing it
// (ok or cancel). Null: nobody answers.
using serverconfiganswer = void (*)(tqfServerConfig& dialog);
void setserverconfiganswer(serverconfiganswer answer);

// Shows the dialog and returns when it has closed. 0.
int16_t doServerConfig(qappn& app);
