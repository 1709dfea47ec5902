#pragma once
// The notation items of a client form instance or one of its objects (item
// kind 91) and of its instance variables (kind 26), as client methods and
// the executor's requests hand them around in item reference values. The item never trusts a form pointer:
// it keeps the client instance, the form's number and the object's number,
// and finds them again on every use, so that an item outliving its form
// names nothing rather than freed memory.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "webclient/twexform.h"

class tTWEXform;
class tTWEXinst;
class tTWEXobj;

class tqiForminst : public tqitemref {
 public:
  static constexpr itemtype kKind = kRemoteFormopenItem;
  // The attributes of the chain: the form's own item, its objects group.
  static constexpr short kAttForm = kAttThisInst, kAttObjects = kAttObjs;

  tqiForminst(tTWEXform* form, tTWEXobj* object, int32_t level, tqitemref* parent, short anum, int32_t* check);
  // The item of a form or of one of its objects. With no parent an
  // object's item gets the form's item and its objects group above it.
  static tqiForminst* make(tTWEXform* form, tTWEXobj* object, int32_t level, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;

  // The form and object while they are still open; null when gone.
  tTWEXform* form() const;
  tTWEXobj* object() const;
  bool isObjectItem() const { return mObjectNumber != 0; }
  int32_t level() const { return mLevel; }

  // The client form item a value holds (its leaf), else null.
  static tqiForminst* of(fldval& value);
  // The text by which the server finds the item: "$clientnotation", then
  // for each item from the top "." and its name, or "[" its number "]" for
  // an item named by its ident. Empty when an item has no name.
  static std::string serverNotation(tqitemref* leaf);

 private:
  // The parameters of a request, evaluated (a missing one null).
  std::vector<fldval> parameters(valpasstype& vp);
  // A member of the objects group (151; 152 with background objects) by
  // name, by ident, the first or the next one: false when none is found.
  bool objectsGroup(short a, short b, valpasstype& vp, fldval& result);
  // The form item's variables: the variable of a name as an item
  // reference (40), the variables group (146); false when the item is no
  // form item or (40) the form has no variable of that name.
  bool variables(short a, valpasstype& vp, fldval& result);
  // A property of the object (or the form) asked for, assigned (the result
  // whether it took the value) or asked whether it may be: false when the
  // item declines.
  bool builtinattrib(short a, short b, valpasstype& vp, fldval& result);
  tTWEXinst* mInst;
  int32_t mFormNumber;
  int32_t mObjectNumber;  // 0: the form itself
  int32_t mLevel;
};

// The item of an instance variable of a client form (item kind 26, of the
// instance variables' kind), as $cinst.$findname(name) and the form's
// variables group give it: the variable's value, name, identifier (its
// number in the form) and field information, assigned through $assign.
// With no variable (number 0) it is the form's variables group
// ($cinst.$instvars), whose members are found by name, first, next and
// counted. Like the form item it keeps numbers and finds the form again
// on every use.
class tqiClientVar : public tqitemref {
 public:
  static constexpr itemtype kKind = kVarItem;
  static constexpr short kAttInstVars = 146;

  tqiClientVar(tTWEXform* form, int32_t number, tqitemref* parent, short anum, int32_t* check);
  // The item of the variable of a number (1 up over the form's levels) with
  // the form's variables group above it; with number 0 the group itself.
  static tqiClientVar* make(tTWEXform* form, int32_t number);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;

  tTWEXform* form() const;
  // The variable while its form is open; null for the group or when gone.
  tTWEXform::ivar* variable() const;
  int32_t number() const { return mNumber; }
  static tqiClientVar* of(fldval& value);

 private:
  // The group's requests: a member by name or identifier, the first, the
  // one after another and the count; false for others.
  bool groupRequest(short a, short b, valpasstype& vp, fldval& result);
  tTWEXinst* mInst;
  int32_t mFormNumber;
  int32_t mNumber;
};
