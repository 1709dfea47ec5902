#pragma once
// Report instances: the instance of a report class that belongs to one
// report run, and the class-wide operations that open, find and walk them.
// A file of its own because the instance is the run's place among the
// instances of the running system.

#include <cstdint>
#include <functional>
#include <string>

#include "library/instance.h"

class tqprintRep;
class repobjects;
struct wrinfotype;

// "a report instance of that name is already open"
inline constexpr int16_t kErrReportNameUsed = 1579;

class repinst : public appinst {
 public:
  // The instance of run for cls named name (null: named by the instance
  // layer).
  repinst(tqprintRep* run, const fmtref& cls, strxxx* name);
  ~repinst() override;

  // Starts a report run of cls and gives its instance: 0, 1579 for a name
  // another report instance of the current task has, or the run's error.
  static int16_t open(const fmtref& cls, strxxx* name, uchar construct, const locptype* loc, uchar* parms,
                      int32_t len, repinst** inst);
  // The report instance of a name that the current task may see (its own
  // first); with byNotation, then as notation text.
  static repinst* find(const locptype& loc, const strxxx& name, uchar byNotation);
  // Steps to the next report instance (from null: the first); oldestFirst
  // 0 walks from the newest to the oldest. False, and null, at the end.
  static bool next(repinst*& cursor, uchar oldestFirst);

  // Closes by force: the run is finished, and the instance goes with it.
  void forceclose(uchar destruct) override;
  // The run's total of the field (or of the list's column) while it
  // prints a subtotal or totals section.
  bool totalattrib(short op, fldfnxn* field, lsttype* list, short column, fldval& result) override;
  // The run's attributes (repinstattr.cpp), then an instance's.
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;

  tqprintRep* run() const { return mRun; }
  // The group of the run's sort fields (532; print/tqirepinstsort.cpp):
  // item is the instance's item, a its attribute, b the operation, c the
  // question.
  bool sorts(tqitemref* item, short a, short b, short c, valpasstype& vp, fldval& result);
  // Attribute a of sort field number (the field 443, the switches 540 to
  // 543); false when it is none of them.
  bool sortattrib(tqitemref* item, short number, short a, short b, short c, valpasstype& vp, fldval& result);
  // The group of the run's objects (151; print/tqirepinstobj.cpp), and
  // attribute a of the object of identifier ident (false when the run does
  // not answer it).
  bool objs(tqitemref* item, short a, short b, short c, valpasstype& vp, fldval& result);
  bool objattrib(tqitemref* item, int32_t ident, short a, short b, short c, valpasstype& vp, fldval& result);
  // Prints (or exports) the run's object of index index where and with
  // what the parameters say (789); its answer in result.
  bool printobject(tqitemref* item, int32_t index, valpasstype& vp, fldval& result);
  // Adds an object to the run's own (a copy of one of them, or a type with
  // its line, left, height and width); false when it cannot be added.
  bool addobject(tqitemref* item, short op, valpasstype& vp, fldval& result);
  // Copies another of the run's objects, or an object of a report class's
  // design, over the one at index; false when it cannot.
  bool copyover(int32_t index, valpasstype& vp, tqitemref* item);
  // The object a value names to copy: one of the run's own (its index in
  // at), or an object of a report class's design (at 0); false for
  // anything else.
  bool sourceobject(fldval& v, wrinfotype& out, int32_t& at);
  // A property of the component behind the run's object of identifier
  // ident, by name (when given) or by attribute number (minus its line):
  // false when the object is no component object or its component has no
  // such property. Assignments change the run's own objects only.
  bool componentattrib(tqitemref* item, int32_t ident, const std::string* name, short a, short op, valpasstype& vp,
                       fldval& result);
  // Whether object ident is a component object whose component is
  // installed and has no property of that name.
  bool unknowncomponentname(int32_t ident, const std::string& name);
  // What use answers for the run and the component record of object ident
  // (false when there is no run, or the object is no component object).
  bool oncomponent(int32_t ident, const std::function<bool(tqprintRep&, crbtype&)>& use);
  // The class's field number of the run's object of identifier ident (0:
  // none, an object the run made or another class gave it), and whether it
  // is a component object.
  short objectfield(int32_t ident, bool& component);
  // The methods group of the class's field behind the run's object o.
  bool fieldmethods(const wrinfotype& o, short b, short c, valpasstype& vp, fldval& result);
  // A switch of the run's object at index (its numbered option, read
  // inverted when asked), read, asked whether it may be assigned, and
  // assigned between sections once the run has started when it changes.
  bool optionattrib(short option, bool inverted, bool changes, int32_t index, const wrinfotype& o, short b,
                    valpasstype& vp, tqitemref* item, fldval& result);
  // A new left, width, height or type (a constant of a type the run
  // prints) for the run's object at index: false, nothing changed, before
  // the run starts or while it prints a section, for a section marker or a
  // component object, or for a value out of range.
  bool reshape(int32_t index, short a, valpasstype& vp, tqitemref* item);
  // A running object's data name: taken from parameter 1 (a name at the
  // class's location) while the run may change its objects, for a data
  // object whose value printing does not keep aside for totals.
  bool mayrename(int32_t index) const;
  bool rename(int32_t index, valpasstype& vp, tqitemref* item);
  // The look of the run's object index (its font, size, extra leading,
  // text style, alignment and text colour; a shape's colours) and a text
  // object's text: read, asked whether it can be assigned, assigned once
  // the run has started. False for another attribute or object.
  bool lookattrib(int32_t index, const wrinfotype& o, short a, short b, valpasstype& vp, tqitemref* item,
                  fldval& result);
  bool textattrib(int32_t index, const wrinfotype& o, short b, valpasstype& vp, tqitemref* item, fldval& result);
  // An object's place down its section, read and assigned.
  bool vertpos(const repobjects& objs, int32_t index, short b, valpasstype& vp, tqitemref* item, fldval& result);
  // A new item of the run's object of index index (null: none).
  tqitemref* objectitem(int32_t index);
  // For attribute 782 the item of the section being printed, for 783 that
  // of the object whose print method runs; null for none or another
  // attribute.
  tqitemref* currentobject(short anum);
  // The run's current position (784) and the top left (785) and bottom
  // right (786) of the last section it printed, and their parts
  // (print/reppos.h): what is asked of them, and changes kept.
  bool position(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result);

 private:
  friend class tqprintRep;
  // The run's own methods (770 to 778, 787) and its first-page property
  // (780); false for any other attribute.
  bool runmethod(tqitemref* item, short attnum, short op, valpasstype& block, fldval& result);
  // The job setup dialog (322) for the run's job, which it starts.
  bool jobsetup(valpasstype& block, short op, tqitemref* item, fldval& result);
  tqprintRep* mRun;  // the owner; null once the run let go
};
