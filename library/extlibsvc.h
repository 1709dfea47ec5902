#pragma once
// What the library layer asks of the plug-in host about the component
// libraries a library names (its table #EXTCOMPLIBS): reading the table
// when the library opens (a library without one opens with no names), and
// letting its list go when the library closes. The plug-in host installs
// the answers when the program loads; the built-in ones keep no list.

class tqappfile;

class extlibtableservice {
 public:
  virtual ~extlibtableservice() = default;
  virtual void load(tqappfile* lib);
  virtual void drop(tqappfile* lib);
};

extlibtableservice& extlibtables();
// Installs the plug-in host's answers (null: the built-in ones); gives back
// the ones installed before.
extlibtableservice* setextlibtableservice(extlibtableservice* service);
