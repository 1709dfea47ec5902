#pragma once
// The list field of user windows: it shows the lines of the list variable
// its data name names (fetched again before every access), or without one
// the lines it is given; it is made from its field record and written back into it, and
// answers the list attributes of the notation.

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "fields/tqflistfield.h"

class crbtype;

class tqfUList : public tqfListField {
 public:
  // Its field type, and the record's option bits: column 12 (scroll bars,
  // multiple selection, drops between lines) and column 13 (styled text,
  // drops on lines).
  static constexpr int32_t kFieldType = 5;
  static constexpr uint32_t kRecHScroll = 0x00002000, kRecVScroll = 0x00004000, kRecMultiple = 0x00040000,
                            kRecDropBetween = 0x40000000;
  static constexpr uint32_t kRecStyled = 0x00002000, kRecDropOn = 0x00004000;

  explicit tqfUList(FLDcreateStruct* create);
  // A field made from its record: the common columns, then the list's.
  static tqfUList* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void udSaveField(crbtype* row) override;

  // Fixed lines from a text of lines each ended by "+" (up to the first
  // empty one); line 1 becomes current.
  void setListLines(const std::string& text);

  // 437 styled text, 463 multiple selection, 501/502 the first and last
  // selected line, 503/504 the first and last visible line, 1085 the extra
  // spacing of a line.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 protected:
  // A list of another kind built on this one (the check-box list).
  tqfUList(int32_t kind, FLDcreateStruct* create);
  void checkList1() override;
  // The record's list columns: the scroll bars the window is made with,
  // the selection and drop options, styled text.
  void fromrecord(crbtype* row, FLDcreateStruct& create, const locptype& loc);

 private:
  // The selection as 501 (first) and 502 (last) assign it.
  void selectrange(int32_t first, int32_t last, bool fromfirst);
  // Where its data name was read (and is written).
  locptype mLoc;
};
