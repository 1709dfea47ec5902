#pragma once
// What the notation items of classes and tasks, the modes item and the
// library's recent classes ask of the application shell: the notation items
// of tasks and classes it makes and reads, the development tools installed
// for the current task and the browser tool's methods, and the recent
// classes. The shell installs its answers (app/rootshell.cpp); the built-in
// ones make no item, know no class, install no tool and keep no recent
// class.

#include <cstdint>

#include "platform/types.h"

class appinst;
class fldval;
class lsttype;
class strxxx;
class tqitemref;
class tqiAppfmt;
struct classref;
struct fmtref;
struct locptype;

class shellclassservice {
 public:
  virtual ~shellclassservice() = default;

  // --- instances ---
  // The notation item of an open task under parent (which it then owns),
  // at attribute number attnum (0 for a member of a group); null (parent
  // freed) while task items cannot be made.
  virtual tqitemref* maketaskitem(appinst* task, tqitemref* parent, short attnum);
  // The class an item reference names when it is a class item (kind 11),
  // with its class type; false otherwise.
  virtual bool classofitem(tqitemref* item, classref& cls, short& type);
  // A class item for a class of the given stored type at loc, owned by the
  // caller; null while class items cannot be made.
  virtual tqitemref* makeclassitem(const locptype& loc, const classref& cls, short type);
  // Whether class items can be made later (makeclassitemlater). Built in:
  // false.
  virtual bool makesclassitemslater();
  // The chain makeclassitem made for a class of a library that was open when
  // it was asked, made now from the same library and class numbers: also
  // when the library has closed since, so that the chain is the one it gave
  // then. Null while class items cannot be made.
  virtual tqitemref* makeclassitemlater(const classref& cls, short type);
  // The icon of the add-in tool that edits a class (an object class's
  // editor); 0 when the class names none or that tool has no icon.
  virtual int32_t editoricon(const classref& cls, short type);
  // Whether the checked-out marks of classes may be changed now, cls the
  // first to change (asking the user when the library keeps check-out
  // records). Built in: false.
  virtual bool canchangecheckedout(const fmtref& cls);
  // The same for a class item its class hands over to open an instance.
  virtual bool classofclassitem(tqiAppfmt* item, classref& cls, short& type);

  // --- the development tools ---
  // Installs a tool of a kind for the current task (qbase::installTool);
  // built in: nothing can be installed, 0.
  virtual uchar installtool(short kind, const strxxx& name, int32_t number, const strxxx& help, uchar flag);
  // The task of the installed tool of a kind; null when there is none.
  virtual appinst* tooltask(short kind);
  // Calls the method of that name of the browser tool (kind 9) or of the
  // tool of kind 8 with the values up to the first null; the method's
  // return value goes to answer. Without such a tool (built in: always)
  // nothing runs and answer is left as it was.
  virtual void callbrowser(const strxxx& method, fldval& answer, fldval* v1, fldval* v2, fldval* v3, fldval* v4,
                           short kind);

  // --- the recent classes ---
  // Records a class in the recent classes, as designed (method clear) or
  // with its methods edited.
  virtual void recordrecent(const classref& cls, uchar method);
  // Appends a line to a list for each recent class that was designed,
  // numbered from first (the class browser's notation).
  virtual void recentclasslines(lsttype* list, int32_t first);
};

// Installs the service (null: the built-in one); answers the previous one.
shellclassservice* setshellclassservice(shellclassservice* service);
shellclassservice& shellclasses();
