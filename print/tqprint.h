#pragma once
// Print clients: the common base of everything that produces a print job
// (list and class printing, report runs). A client owns the destination
// and the parameter block its job starts with, is the job's callback,
// shows the working message while the job runs, and sits in one chain of
// active clients, through which the rest of the program asks whether
// printing is under way for a library and ends it when the library closes.
//
// A client deletes itself when its job is destroyed (message 65), or in
// end when it never started: after end the owner finds out whether it is
// still there with isvalid.

#include <array>
#include <cstdint>

#include "core/util/handle.h"
#include "library/fmtref.h"
#include "platform/qfile.h"
#include "print/pridest.h"
#include "print/prirecords.h"

class tqcmd;
class tqappfile;

class tqprint : public PRIprocClass {
 public:
  // clientFlags bits.
  static constexpr uchar kStarted = 0x01;
  static constexpr uchar kEnding = 0x02;
  static constexpr uchar kIsReport = 0x04;
  static constexpr uchar kEnded = 0x08;
  static constexpr uchar kKillJobAtEnd = 0x10;
  static constexpr uchar kWorkMessage = 0x20;

  // A client at the head of the chain, its job to go out page by page.
  tqprint();
  ~tqprint() override;
  tqprint(const tqprint&) = delete;
  tqprint& operator=(const tqprint&) = delete;

  // Message 65 deletes the client; the preview's commands go to the
  // devices' default handling; everything else answers 0.
  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t wparam, void* lparam) override;
  // Opens the printing layer and starts the job titled name (empty: the
  // owner class's full name); 0 or the error (the layer closed again).
  virtual int32_t start(str255* name, uchar withDialog);
  // Ends the job (a cancel counts as success) and closes the printing
  // layer; only marks the client ended while a calculation is busy with
  // it. A client that never started deletes itself.
  virtual int32_t end(uchar);
  // end, killing the job first when asked; 1.
  virtual int32_t repfinish(uchar killJob, uchar endArg, uchar);

  // Takes over the running job of another client (several classes
  // printed in one job): the job, the destination, the flags, the working
  // message and the open printing layer; the job's callback becomes this
  // client. The other client keeps no job and can be deleted.
  void takeOverJob(tqprint& from);

  static bool isvalid(const tqprint* client);
  // Steps over the chain from its head (client null); false at its end.
  static bool next(tqprint*& client);
  // The height of a line in a font, measured for this client's job.
  int32_t fontHeight(const qfnt* font) const;
  // The job was cancelled, the client ended, or the running method's
  // asynchronous cancel stands outside a critical block.
  bool iscancelled() const;
  PRIjobStruct* job() const { return jobParms.job; }

  fmtref owner;
  tqprint* nextClient = nullptr;
  tqprint* prevClient = nullptr;
  PRIdestParmStruct destParms;
  PRIparmStruct jobParms;
  tqcmd* workCommand = nullptr;
  uchar clientFlags = 0;
  int16_t busyCount = 0;

 private:
  // start opened the printing layer and nothing has closed it yet: a
  // client whose job is killed (message 65) closes it as it goes.
  bool mLayerOpen = false;
};

// What import and report printing share, once for the program: the open
// files of import devices 0 to 2, the value imported from memory and the
// read position in it, the page and record counts of the last report that
// finished, and the head of the chain of print clients.
struct repprintvars {
  std::array<qfile, 3> importFiles;
  handle importData;
  int32_t importPos = 0;
  int32_t lastPageCount = 0;
  int32_t lastRecCount = 0;
  tqprint* firstClient = nullptr;
};
// Only the executing method stack prints, the one holding the engine's
// turn, so it is used without a lock.
extern repprintvars repprintv;

// True while some report client is neither ending nor ended.
bool gRepOpen();
// False while any client of the library (any client at all for null) is
// busy with a calculation.
bool gRepCanclose(tqappfile* lib);
// Ends the clients of a library (all for null): report clients finish,
// and a client still there afterwards has its job killed.
void gRepClose(tqappfile* lib);
