#pragma once
// One pane of the destination dialog as the dialog fills and reads it: the
// numbered fields its window resource makes (91 the devices, 92 to 97 the
// devices' parameter and option panes), and the port pane's functions that
// move serial port settings and profiles between its fields and a record.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PRIdestParmStruct;
struct PRIportParmStruct;

class fldval;

// What a field of a pane shows: the text of an entry or text field, the
// lines and the chosen line (1-based, 0: none) of a list or drop list, the
// check of a check box or radio button, and its state. A field of a pane a
// plug-in's device supplies also has its field kind (the program's own
// panes leave it 0) and the label its resource gives it.
struct destfield {
  int16_t kind = 0;
  std::string label;
  bool ownlines = false;  // a drop list holding lines of its own
  std::string text;
  std::vector<std::string> lines;
  int32_t line = 0;
  bool checked = false;
  bool visible = true;
  bool readonly = false;
  bool greyed = false;
};

class destpane {
 public:
  // The fields of window resource rid (none for a number that makes no
  // pane).
  explicit destpane(int32_t rid);
  // The fields of window resource rid of the bundle in folder (a pane a
  // plug-in's device supplies; resource number -1): each takes the field
  // kind of its control, and radio buttons that follow each other make a
  // group. A resource that does not open makes an empty pane. Its rid()
  // is -1, the number that stands for such a pane.
  destpane(int32_t rid, const std::string& folder);
  int32_t rid() const { return mRid; }
  // The field numbered n; null when the pane has none.
  destfield* find(int32_t n);
  const destfield* find(int32_t n) const;
  // Checks radio button n and unchecks the others of its group.
  void checkradio(int32_t n);
  // The number of the checked button of the group that holds button n; 0
  // when none is checked or the pane has no such group.
  int32_t checkedradio(int32_t n) const;
  // The fields' numbers in the order the resource makes them.
  const std::vector<int32_t>& numbers() const { return mOrder; }
  // The radio group that holds field n (null: none).
  const std::vector<int32_t>* groupof(int32_t n) const;

 private:
  int32_t mRid;
  std::vector<std::vector<int32_t>> mGroups;
  std::map<int32_t, destfield> mFields;
  std::vector<int32_t> mOrder;
};

// Field kinds a plug-in's pane may hold.
namespace destkind {
inline constexpr int16_t kPlain = 1025, kEdit = 1028, kEditMulti = 1030, kPush = 1032, kCheck = 1033, kRadio = 1034,
                         kListField = 1038, kDropList = 1041, kCombo = 1042;
}  // namespace destkind

// A field's value as a plug-in's device sees it (by its kind): the text of
// an entry or combo box, 1 or 0 for a check box, the checked button's
// position in a radio group (from 0), the current line of a list; an empty
// value for any other.
void sGetFldData(const destpane& pane, int32_t n, fldval& value);
// Writes a device's value into field n: lines first (lists, drop lists and
// combo boxes; one line of lines' text each), then the value. A null value
// writes nothing; a radio button checks the button value places after it.
void sSetFldData(destpane& pane, int32_t n, fldval* value, fldval* lines);

// The field numbers of the dialog's panes.
namespace destfld {
inline constexpr int32_t kDevices = 4, kCharsPerInch = 11, kLinesPerInch = 12, kSpeeds = 23, kPorts = 99,
                         kFileName = 101, kBrowse = 102, kPaged = 311, kFormFeed = 312, kLinesPerPage = 313,
                         kLimitLine = 321, kCharsPerLine = 322, kBaseText = 1044, kPageText = 1050,
                         kLineText = 1054, kProfiles = 1060, kTimeout = 1061;
inline constexpr int32_t kHandshake = 31, kParity = 41, kDataBits = 51, kStopBits = 53;
}  // namespace destfld

// The port pane (window resource 93). Loading: the port list (the port
// named by the record chosen, else the first), the speed at or just below
// the record's (none below the first, none above the last), the radio
// groups from the settings bits.
void ixPRIloadPortParms(destpane& pane, const PRIportParmStruct& port);
// Saving: the chosen speed (none: the record's stays); the chosen port when its line starts with a
// number of 1 or more before "("; the four settings bits, the others kept.
void ixPRIsavePortParms(const destpane& pane, PRIportParmStruct& port);
// The profile list: the entry for the settings below first, then every
// saved profile; the destination's profile chosen when it is listed.
void ixPRIloadPortProfiles(destpane& pane, const PRIdestParmStruct& dest);
// The choice of profile into the destination: empty when the chosen line
// contains the text of the entry for the settings below.
void ixPRIsavePortProfile(const destpane& pane, PRIdestParmStruct& dest);
// The setting fields are editable only while that entry is chosen.
void ixPRIuseOptionsBelow(destpane& pane);
void ixPRIhidePortParms(destpane& pane, bool enable);
// Greys the ten radio buttons.
void ixPRIGrayPortParms(destpane& pane);
// A change of field 99 (others: nothing): the profile and settings are
// saved into the destination, then loaded again from it.
void ixPRIcheckPortParms(destpane& pane, int32_t field, PRIdestParmStruct& dest);
