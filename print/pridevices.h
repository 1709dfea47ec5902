#pragma once
// The built-in output devices that draw: the printer (1) and the screen's
// two views (2 and 3). Both draw through a drawing context, as the drawing
// device does.

#include "print/prihdc.h"
#include "print/pritextdev.h"

// Device 1: paged, offered to users, opened on its own and sent text. Its
// pages go into one document at a time, shared by every printer device
// object: a PDF or PostScript file when the page setup's output says so,
// else a PDF handed to the page setup's printer when the document ends.
// Each page of the document takes its own page's paper size.
class PRIoutputPrinter : public PRIoutputHDC {
 public:
  PRIoutputPrinter();
  ~PRIoutputPrinter() override;
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
  // Begins the document with the destination's page setup (the current one
  // when it has none): 16 when a document is open already.
  uint32_t openDevice(PRIdestParmStruct* dest) override;
  // Ends the open page and the document, and prints it when it goes to a
  // printer: 16 when none is open.
  uint32_t closeDevice() override;
  bool isDeviceOpen() override;
  uint32_t addPage(const qpripage* page) override;
  // A line of text outside a job, from the top left of a page of the
  // current paper; a new page when the line would reach its bottom.
  uint32_t sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) override;
  using PRIoutput::sendDevice;

 private:
  uint32_t openPage(const qprirect& paper, const qprirect& printable);
  uint32_t closePage();

  int32_t mTextX = 0, mTextY = 0;  // the next text's place, in printer pixels
  bool mOpenedDocument = false;    // this object began the open document
};

// Devices 2 (one page at a time, paged) and 3 (every page in one column):
// they keep the job's pages to show them, and are offered to users.
class PRIoutputScreen : public PRIoutputHDC {
 public:
  explicit PRIoutputScreen(bool paged);
  // The screen's windows are not drawn yet: 2.
  uint32_t validateParms(PRIdestParmStruct* dest) override;
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
};
