#pragma once
// The application's list of open libraries as the layers below the
// application shell see it: its head, linked through each library's
// next-library link (tqappfile::getnextapp) in opening order. The shell
// alone opens and closes libraries and sets the head, on the main thread;
// method stacks read it in their turn. Defined in library/applist.cpp; the
// data layer asks its one rule of file name case through
// core/iface/libview.h.

class tqappfile;

// The first open library (null: none).
tqappfile* gFirstApp();
void gSetFirstApp(tqappfile* first);
// Steps cursor to the next open library (from the head when null); false
// and null at the end.
bool gNextApp(tqappfile*& cursor);

// The library is in the list (null is not).
bool gIsOpenApp(const tqappfile* lib);
// The head of the shell's second list, linked the same way, of the
// libraries opened only for their icons (the icon data files' proxies),
// and whether a library is on it.
tqappfile* gFirstIconApp();
void gSetFirstIconApp(tqappfile* first);
bool gIsIconApp(const tqappfile* lib);
// Whether the names of a library's file classes are compared with regard to
// case: the library's case-sensitive file names preference while it is in
// the list (the shell copies it from the stored header on opening, where a
// stored 0 means on); off for a library that is not open. Every layer that
// compares file class or data file slot names follows this one rule.
bool gCaseSensitiveFileNames(const tqappfile* lib);
