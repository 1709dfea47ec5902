#pragma once
// The pop-up list: the current line of a list shown in a small field with
// the pop-up look; a press opens the lines at the field's place (the
// current line, or with multiple selection every selected line, marked)
// and releasing on one makes it current (or toggles its selection) and
// sends the click event, only for a change unless lines are selected. It
// has no button, no keys and no type-ahead, and never becomes current.

#include <cstdint>
#include <vector>

#include "fields/tqfdroplist.h"

class crbtype;

class tqfPoplist : public tqfDroplist {
 public:
  static constexpr int32_t kKind = 1043;
  // The lines the menu offers at most.
  static constexpr int32_t kMostMenuLines = 1000;

  explicit tqfPoplist(FLDcreateStruct* create);
  void setDefaults() override;

  bool multiselect() const { return multiSelect != 0; }
  void setmultiselect(uchar on) { multiSelect = on; }
  bool isselected(int32_t line) const;
  void setselected(int32_t line, bool on);

  int32_t shownlines() override;
  bool linechecked(int32_t line) override;
  bool markslines() const override { return true; }
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A press opens the lines at once: the release picks.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // No keys of its own.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFlags() override;

 protected:
  // A drop list's defaults in the pop-up font, in a style.
  void takepopupfont(uint8_t style);
  // A pop-up list of a kind of its own (pop-up menu fields).
  tqfPoplist(int32_t kind, FLDcreateStruct* create);
  void closed(int32_t line) override;
  // The border attribute's assignment (the window takes the new kind with
  // the measures it needs) and its list of choices; false for any other
  // attribute or operation.
  bool borderattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);

 private:
  uchar multiSelect = 0;
  std::vector<uchar> mSelected;
};

class tqfUpoplist : public tqfPoplist {
 public:
  static constexpr int32_t kType = 9;
  static constexpr short kColType = 2;
  static constexpr short kColData = 9;
  static constexpr short kColFlags = 12;
  static constexpr uint32_t kFlagMultiSelect = 0x40000;

  explicit tqfUpoplist(FLDcreateStruct* create);
  static tqfUpoplist* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);
  // The list variable's own list.
  void checkList1() override { bindlistvariable(); }
  void colChanged(const fldfnxn& changed, int32_t line) override { listcolchanged(changed, line, false); }
  // Read-only in enter-data mode 2 or when the user made it so.
  void udVisChanged() override;
  // Leaving the field (4) publishes its list variable to the libraries
  // that publish their data as it changes.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // 436 and 444 (the line calculation), 443 (the list variable: its name
  // with its file's; assigned, a name that resolves), 463 (multiple
  // selection), 500 (the list variable's list, read only).
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  locptype mLoc;
};
