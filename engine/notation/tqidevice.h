#pragma once
// The device item tqiDevice (item kind 85): one output device of the print
// engine's table, by its number (1 to 32), made by the root's group of
// devices (attribute 155). A file of its own because the item stands for a
// device the print engine keeps, asked again at every request.
//
// The item answers its number, its name and its group, takes another
// device when assigned (the root's current device, attribute 127, then
// changes the thread's destination), reads its information and sets its
// settable parts, opens, closes, sends to and flushes it, and reads and
// sets a plug-in device's parameters (909, 910), all through the print
// engine's device service.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqiDevice : public tqitemref {
 public:
  // The root's group of devices, and the device numbers of the table.
  static constexpr short kGroupAnum = 155;
  // The root's current device: the device of the thread's destination.
  static constexpr short kCurrentAnum = 127;
  static constexpr int32_t kFirstDevice = 1;
  static constexpr int32_t kLastDevice = 32;

  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
  static short attnum0[];

  tqiDevice(int32_t device, tqitemref* parent, short anum, int32_t* check);
  // The item of a device under parent (null: under a new group item).
  static tqiDevice* make(int32_t device, tqitemref* parent, short anum);
  // A new root item's attribute item 155.
  static tqitemref* makegroup();

  tqitemref* dup1(int32_t* check) const override;
  // Same kind and same device number, whatever the parents.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  int32_t device() const { return mDevice; }

 private:
  // The device's information (128 to 130, 923 read; 400, 250, 446 read
  // and set).
  bool information(short a, short b, valpasstype& vp, fldval& result);
  // Open (820), close (323), send text (131) or data (132), flush (133).
  bool operation(short a, short b, short c, valpasstype& vp, fldval& result);

  int32_t mDevice;
};
