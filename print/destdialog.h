#pragma once
// The destination dialog's state: a working copy of a destination record,
// its three panes (the devices, the chosen device's parameters, its
// options), what a click in them does, and OK, which checks the choice
// with its device before the caller's record receives it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "platform/types.h"
#include "print/destpane.h"
#include "print/pridest.h"

class PRItqfPickDest {
 public:
  enum : int16_t { kDevicesPane = 1, kParmsPane = 2, kOptionsPane = 3 };

  // A line of the device list: its icon (or, for a plug-in device, its
  // bitmap), title and number.
  struct deviceline {
    int32_t icon = 0;
    bool bitmap = false;
    std::string title;
    int32_t device = 0;
  };

  // Opens on the caller's record (which must be given): the OK flag
  // becomes 0; the parameters pane is shown with parmsonly, else the
  // devices.
  // The working copy keeps stored parameters of its own (a copy of the
  // record's list) until OK copies them into the record's value.
  PRItqfPickDest(PRIdestParmStruct* parm, uchar parmsonly, uchar* ok);
  PRItqfPickDest(const PRItqfPickDest&) = delete;
  PRItqfPickDest& operator=(const PRItqfPickDest&) = delete;

  // The window resource of pane n: 91 for the devices; the parameter or
  // option pane of the chosen device; 0 for none.
  int32_t getRid(int16_t pane) const;
  bool tabEnabled(int16_t pane) const { return mEnabled[index(pane)]; }
  std::string caption(int16_t pane) const;
  int16_t shownPane() const { return mShown; }
  destpane& pane(int16_t n) { return mPanes[index(n)]; }
  const std::vector<deviceline>& devices() const { return mDevices; }
  // The device list's current line (1-based, 0: none).
  int32_t currentDevice() const { return mCurrentLine; }
  const PRIdestParmStruct& work() const { return mWork; }
  bool isOpen() const { return mOpen; }

  // The user: shows a pane (a disabled one is not shown; false), chooses
  // a line of the device list, clicks or double-clicks a field, OK or
  // Cancel.
  bool showPane(int16_t n);
  void chooseDevice(int32_t line);
  void click(int32_t field);
  void doubleClick(int32_t field);
  // The user has typed into entry field (it leaves the entry).
  void entered(int32_t field);
  void ok() { doClose(true); }
  // The user's own record in place of the working copy (the device kept
  // when only the settings may change), taken as it is: OK saves no pane
  // over it; a pane shown after it shows it.
  void setWork(const PRIdestParmStruct& shown);
  void cancel() { doClose(false); }

  void enablePanes();
  void loadDestinations();
  void loadParms();
  void saveParms();
  void loadPageSizes();
  void savePageSizes();
  // A pane the chosen plug-in's device supplies (its resource number -1):
  // the device names a window resource of its bundle ("number:bundle"),
  // whose fields the pane takes (none when no loaded bundle has that
  // identifier), then loads its parameters and gives each field its value.
  void loadCustomFields(int16_t pane);
  // Whether the pane shown is one a plug-in's device supplies.
  bool customShown() const;
  // OK: the shown pane is saved and the device checks the record; an
  // unknown device (error 2) or its refusal is shown and the dialog stays
  // open. Then the caller's record and OK flag receive the choice. Cancel
  // discards the working copy.
  void doClose(bool ok);

 private:
  static size_t index(int16_t pane);
  void loadPane(int16_t n);
  void savePane(int16_t n);
  int32_t kind() const;
  // A field's event in a plug-in's pane to its device, with the field's
  // value: 0x8019 for data entered, 0x801A a click, 0x801B a double click.
  void customEvent(int32_t field, uint32_t message);

  PRIdestParmStruct mWork;
  fldval mCustom;  // the working copy's stored parameters
  PRIdestParmStruct* mCaller;
  uchar* mOkOut;
  uchar mParmsOnly;
  std::array<destpane, 3> mPanes{destpane(0), destpane(0), destpane(0)};
  std::array<bool, 3> mEnabled{};
  std::vector<deviceline> mDevices;
  int32_t mCurrentLine = 0;
  int16_t mShown = 0;
  bool mOpen = true;
  bool mStale = false;  // the working copy was replaced since the panes loaded
};
