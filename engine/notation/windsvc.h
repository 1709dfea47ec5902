#pragma once
// What the root's group of open windows (70) needs of the window layer:
// the open window instances in the order of the window list, their
// notation items, and closing them. A file of its own so that the window
// layer installs its answers here (setwindowgroupservice) while the root
// stays in the notation layer.
//
// The built-in answers know no open window: the walk is empty, no item is
// made and nothing closes.

class appinst;
class tqfld;
class tqitemref;
struct fmtref;

class windowgroupservice {
 public:
  virtual ~windowgroupservice() = default;
  // The instance of the next open window instance of any class after the
  // window of after in the window list (from null the first); null after
  // the last, and when after has no open window.
  virtual appinst* nextinstance(appinst* after);
  // The window item (kind 24) of an open window instance under parent,
  // which it then owns; null (parent freed) when inst has no open window.
  virtual tqitemref* makeitem(appinst* inst, tqitemref* parent);
  // The instance of the open window a window item stands for; null for an
  // item of another kind and for a window that has closed.
  virtual appinst* instanceofitem(tqitemref* item);
  // Closes the window of inst, asking it first, or defers the close while
  // the window cannot close now; then updates every window. True when it
  // was closed or its close deferred.
  virtual bool closewindow(appinst* inst);
  // The window field of the first open window instance of cls that is not
  // waiting for a deferred close; null when there is none.
  virtual tqfld* openwindowfield(const fmtref& cls);
};

// Installs the service (null: the built-in one); answers the previous one.
windowgroupservice* setwindowgroupservice(windowgroupservice* service);
windowgroupservice& windowgroup();
