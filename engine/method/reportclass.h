#pragma once
// The current report class and the sort fields of a method stack, as the
// class and data commands set them in its runtime variables. The stack has
// one set of sort fields: the data commands' sort and the sort levels of its
// next report. The print engine keeps its report parameters in step through
// a service it installs when the program is loaded (print/repgrt.cpp); the
// built-in one keeps none, so the variables alone change.

#include <memory>

class stfldtype;
class threadGMvars;
struct classref;

class reportclassservice {
 public:
  virtual ~reportclassservice() = default;
  // A report class was made current: the report parameters take the
  // settings it stores, and sortfields the sort fields it stores. False
  // (sortfields unchanged) when no parameters are kept.
  virtual bool classmadecurrent(const classref& cls, std::shared_ptr<stfldtype>& sortfields);
  // The sort fields were set (null: none): the report parameters' sort
  // levels become the same.
  virtual void sortfieldsset(const stfldtype* fields);
};

// Installs the service; null restores the built-in one. Answers the previous.
reportclassservice* setreportclassservice(reportclassservice* service);

// Makes cls the stack's current report class; when it is not empty, the
// report parameters take the settings the class stores, and the sort fields
// the ones it stores.
void setcurrentreport(threadGMvars& gm, const classref& cls);
// Makes fields the stack's current sort fields, and the sort levels of the
// report parameters.
void setsortfields(threadGMvars& gm, std::shared_ptr<stfldtype> fields);
