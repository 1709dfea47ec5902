#pragma once
// The command list of the method editor: the developer picks the command of
// the current method line from a tree of command groups, shown expanded
// along the path to the selected command, either of every command or of the
// commands that may run in client-executed methods. It maps command numbers
// to entries of the ordered command lists (plugins/extlist.h) through slot
// maps and finds commands by the words of their names as the user types.
//
// Lines: one per entry with a name (a command's or a group heading's, text
// 2000 + the entry), its entry number as the line identifier, indented by
// the indent escape at depth d > 0 (offset d x 8).

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/commlist.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "fields/tqflist.h"
#include "platform/types.h"

class strxxx;

class tqfSeqcommlist : public tqfList {
 public:
  // Field events the list takes (kind 3 events of its field).
  static constexpr int32_t kEvClick = ::kEvClick;
  static constexpr int32_t kEvDoubleClick = ::kEvDoubleClick;
  static constexpr int32_t kEvKey = ::kEvKeyDown;
  // The kind of the event queued when the selection moved.
  static constexpr int32_t kEvSelected = ::kEvClick;
  // Window flags of the field: exactly kWfKeys of these two lets keys in.
  static constexpr uint32_t kWfKeys = 0x10;
  static constexpr uint32_t kWfKeyMask = 0x12;

  // Over the program's command lists.
  tqfSeqcommlist();
  // Over lists of the caller's own (they must outlive the field).
  tqfSeqcommlist(const tqcommlist& all, const tqcommlist& ce);
  ~tqfSeqcommlist() override = default;

  // The slot of a command number (n for 1 to 499, n - 1301 for 1800 to
  // 1999, r - 1999 + the list's external base for an external reference r);
  // 0 for any other number.
  static int32_t slot(int32_t command, int32_t externalbase);

  // Switches between every command (0) and the client-executable ones; on a
  // change nothing is selected and only the top level is shown.
  void setClientExec(uchar mode);
  uchar clientExec() const { return mMode; }
  // Shows the list expanded down to an entry and selects it; nothing when
  // it is current already.
  void setsqnum(short entry);
  // Selects the entry of a command (command 510: of the external command
  // with that identifier); a command without an entry shows the top level
  // with nothing selected.
  void setsqc(short command, int32_t extid);
  // The entry of a list line (0: the current line); 0 when there is none.
  short getsqnum(int32_t line) const;
  // The command of a list line: a built-in command, command 510 with the
  // identifier for an external entry, else 0.
  void getsqc(short& command, int32_t& extid, int32_t line) const;
  // Tree navigation over the current list: the next entry at the same
  // level, the first child, the parent (0 for none).
  void getdrl(short entry, short& next, short& child, short& parent) const;
  // Adds the lines of the entries from entry on at one depth, expanding the
  // entry that is path[pathindex] (path: the entries to expand, outermost
  // first, count of them).
  void cl1(short entry, short pathindex, short depth, const short* path, short count);
  // Type-ahead search by words (upper case not needed): the next command
  // (backward: previous) from the current entry (fromcurrent) or from the
  // first (last) entry whose name holds every word, the first at its start.
  // A match is selected (expanded to) and an event of kEvSelected queued;
  // false when nothing matches.
  bool listSearch1(const std::vector<std::string>& words, uchar backward, uchar fromcurrent);
  // A field event of kind 3 on a line: a click or double click makes the
  // line's entry current; a double click on an entry with children shows
  // its first child and queues an event of kEvSelected. A key is refused
  // with a beep (false) unless the field's window flags let keys in.
  bool sendc(int32_t code, int32_t line, uint32_t windowflags);
  // The help text of a line (0: the current one): the line's text without
  // its indent escape (a comment line's without its second character);
  // group is set for a group heading (a text with "..." and no "'"), whose
  // help is that of its command group. False for no such line.
  bool helptext(int32_t line, std::string& text, bool& group) const;

  // The entry shown as selected, -1 when none.
  short current() const { return mCurrent; }
  // The entry a slot maps to in the current mode, 0 when none.
  short entryofslot(int32_t slot) const;
  // Events queued for the field's window (their kinds), oldest first; the
  // window layer takes them.
  std::vector<int32_t> queued;

 private:
  const tqcommlist& list() const { return mMode ? mCE : mAll; }
  int16_t value(int32_t entry) const { return list().at(entry); }
  // The entry's name (empty when it has none).
  std::string entryname(int16_t value) const;
  void showtop();
  void select(short entry);

  const tqcommlist& mAll;
  const tqcommlist& mCE;
  tqcommlist mMapAll;  // slot -> entry of mAll
  tqcommlist mMapCE;   // slot -> entry of mCE
  short mCurrent = -1;
  uchar mMode = 0;
};
