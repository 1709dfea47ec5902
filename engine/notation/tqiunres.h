#pragma once
// Unresolved notation items: the parts of a path that cannot be known where
// the path is written (a name found only at run time, an ident number, a
// square-bracket name computed by calculations, the result of a call with a
// parameter list). Each stores what it needs to find its object later,
// writes itself to the token and text forms, and is replaced by new live
// items each time the chain is resolved; resolution never changes it.
//
// None has an attribute number; their attribute table is the list of all
// attributes. They are made without parent and placed with setparent.

#include <cstdint>

#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"

class superinst;
class messageitem;
struct walkmark;

// What the four have in common: they are never resolved themselves, their
// value is empty, and their name is the text they stand for.
class tqiUnres : public tqitemref {
 public:
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool isresolved1(uchar flag) const override;

 protected:
  tqiUnres(itemtype kind, int32_t* check);
  // The item's name as text; false when it needs a location and has none.
  virtual bool nametext(const locptype* loc, fldval& out) = 0;
  // True when both stored values hold the same bytes.
  static bool samedata(bsfldval mine, bsfldval theirs) { return mine.compare(theirs) == 0; }
};

// A name (item kind 4).
class tqiUnresName : public tqiUnres {
 public:
  static constexpr itemtype kKind = 4;
  tqiUnresName(const bsfldval& name, int32_t* check);
  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  tqitemref* resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  const bsfldval& data() const { return mName; }

 protected:
  bool nametext(const locptype* loc, fldval& out) override;
  // The name as a path shows it: quoted where it would read back as
  // something else.
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;

 private:
  bsfldval mName;
};

// An ident number (item kind 5); made with its by-ident flag set.
class tqiUnresIdent : public tqiUnres {
 public:
  static constexpr itemtype kKind = 5;
  tqiUnresIdent(int32_t ident, int32_t* check);
  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;
  tqitemref* resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  int32_t identnum() const { return mIdentNum; }
  // Renumbers the item (link tables move what it names).
  void setidentnum(int32_t n) { mIdentNum = n; }

 protected:
  bool nametext(const locptype* loc, fldval& out) override;

 private:
  int32_t mIdentNum;
};

// Square-bracket text (item kind 6): literal text and, for each bracket,
// the byte 1, the quote marker when the bracket began with it, the
// calculation's tokens and the byte 93.
class tqiUnresText : public tqiUnres {
 public:
  static constexpr itemtype kKind = 6;
  tqiUnresText(const bsfldval& data, int32_t* check);
  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;
  tqitemref* resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  bool isCEvalid1(const locptype& loc, strxxx& errortext) override;
  const bsfldval& data() const { return mData; }
  // The text form: literal text with each calculation turned back into
  // text inside square brackets.
  void textform(const locptype& loc, fldval& out);
  // The name text: literal text with each calculation's value; 0 or the
  // evaluation's error.
  int16_t buildname(const locptype& loc, fldval& out);

 protected:
  bool nametext(const locptype* loc, fldval& out) override;

 private:
  bsfldval mData;
};

// A tokenised parameter list (item kind 7), count byte first.
class tqiUnresPlist : public tqiUnres {
 public:
  static constexpr itemtype kKind = 7;
  tqiUnresPlist(const bsfldval& list, int32_t* check);
  // An empty parameter list: its item reads the value of its parent.
  static tqiUnresPlist* makeempty();
  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;
  tqitemref* resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  bool isCEvalid1(const locptype& loc, strxxx& errortext) override;
  const bsfldval& data() const { return mList; }
  // The text form: the list in parentheses.
  void textform(const locptype& loc, fldval& out);
  // Sends the list to target, the item the list's parent resolved to, as
  // resolution does; the answer in result.
  void sendto(const locptype& loc, tqitemref* target, fldval& result);
  // The same for a message resolvemessage made (target, resolved, taking
  // no built-in attributes only), offered straight to the levels from
  // level on, the level target's parent stands for: what reading target's
  // value does with the message once it has found that level. False,
  // nothing run, when no level takes it (reading target's value then
  // reports it).
  // A sender that sends the message again and again holds mark for it
  // (superinst::sendkept).
  bool sendtolevels(const locptype& loc, messageitem& target, superinst* level, fldval& result,
                    walkmark* mark = nullptr);
  // The value the list's answer gives the path it ends, as reading the
  // path would give it.
  static void answervalue(const locptype& loc, fldval& answer, fldval& out);
  // When the list's parent is a message $cinst.$name to the methods of an
  // object instance, the message item it resolves to at loc (owning its
  // parents) and the instance level that takes it; otherwise, or when the
  // name is no message there, null. Resolving such a path only looks names
  // up: nothing runs.
  tqitemref* resolvemessage(const locptype& loc, superinst*& level);

 protected:
  bool nametext(const locptype* loc, fldval& out) override;

 private:
  bsfldval mList;
};
