#pragma once
// The documentation of the chart control: a page item named "Graph
// Control" is documented through the live chart of the first open window,
// whose component then lists all its properties; and the first open
// window's field named "Graph2" told that a run starts.

#include <vector>

class tqitemref;
struct locptype;
struct EXTcompFldInfo;

// Whether the page item is one the live chart stands for: an object of a
// window, remote form or report class, of an open window or of a report
// instance, named "Graph Control".
bool sIsChartPageItem(tqitemref* page, const locptype& loc);
// The property table of a chart page item: the live chart's (the object of
// that name of the first open window, its property levels set to 2 first),
// for the objects of report classes and report instances the report
// component's standard table, the data name and the live chart's own
// properties; empty when no window holds a live chart. With info, it also
// receives the live chart's component field information (its component
// names the table's negative numbers).
std::vector<short> sChartPageTable(tqitemref* page, const locptype& loc, EXTcompFldInfo* info = nullptr);
// Tells the field named "Graph2" of the first open window, when it has
// one, that a documentation run starts (its window message 0x4F0000,
// both parameters 0; what it does is its component's).
void sTellGraph2(const locptype& loc);
