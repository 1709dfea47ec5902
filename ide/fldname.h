#pragma once
// The field-name entry: a one-line entry field in which the developer
// types the name of one field or variable. Its user hands it a reference
// and takes a reference back; the field shows the reference's name and
// turns the typed name back into a reference in its execution location.

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "fields/tqfedit.h"

class tqfFldnameList;

class tqfFldname : public tqfEdit {
 public:
  static constexpr int32_t kMostChars = 255;
  // With the name option a single digit from 1 to 8 names a numbered hash
  // variable (group kFnHash, numbers kDigitBase + digit).
  static constexpr int16_t kDigitBase = 230;
  static constexpr int16_t kMsgNotFound = 822;

  explicit tqfFldname(FLDcreateStruct* create);
  ~tqfFldname() override;

  void setlocp(const locptype& loc) { mLoc = loc; }
  const locptype& getlocp() const { return mLoc; }
  uchar option() const { return mOption; }
  // Keeps the location and option and shows the reference's name: an item
  // or a column above 0 its name; else, with the option, a file number
  // above 0 in decimal; else nothing.
  void setfldname(const locptype& loc, fldfnxn& ref, uchar option);
  // The reference the text names: false with no library in the location
  // or when the text names nothing (ref then empty). An empty text is an
  // empty reference. No message is shown.
  bool getfldname(fldfnxn& ref) const;

  // The reference text names with the option (false: none).
  bool findname(const std::string& text, uchar option, fldfnxn& ref) const;

  // Leaving with a changed text checks the name: a name found is shown in
  // its own spelling and told to the window as data entered; blanks in the
  // field part are read as underscores when the name as typed is not
  // found. A bare name found nowhere, or a bare name of a file class's
  // field that other file classes may share, goes to the pick list of the
  // names that begin with it: one is taken at once, two or more are shown
  // and the focus goes to the list. Else message 822 and the focus stays.
  // While the list is open, leaving the field checks nothing; nor does a
  // leave for Cancel, or for an event the old-style codes have no reason
  // for (a right click elsewhere, say).
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // Standard message kStdLocation (wParam a locptype*) gives the field the
  // location it carries; every message then goes on to the entry field.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;

  // The pick list open for the field (null: none); a name picked in it was
  // shown and is told to the window as data entered; the list closed.
  tqfFldnameList* picklist() const { return mList; }
  void picked();
  void listclosed(const tqfFldnameList* list);

 protected:
  // A name checked on leaving was shown: false keeps the focus in the
  // field (its user refused the reference).
  virtual bool entered();

 private:
  bool lookup(const std::string& text, fldfnxn& ref) const { return findname(text, mOption, ref); }
  // The pick list is wanted for a found reference of a bare name: a field
  // of a file class, whose name other file classes may share.
  static bool sharedname(const fldfnxn& ref, bool uniquetest);
  // With the pick list open or the name taken, false when the leave is
  // refused.
  bool check(const std::string& text);
  bool openlist(const std::string& text);
  static void notfound();

  locptype mLoc;
  uchar mOption = 0;
  std::string mShown;
  tqfFldnameList* mList = nullptr;
};
