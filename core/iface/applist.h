#pragma once
// The application's list of open libraries as the layers below the
// application shell see it: its head, linked through each library's
// next-library link (tqappfile::getnextapp) in opening order. The shell
// alone opens and closes libraries and sets the head, on the main thread;
// method stacks read it in their turn. Defined in library/applist.cpp.

class tqappfile;

// The first open library (null: none).
tqappfile* gFirstApp();
void gSetFirstApp(tqappfile* first);
// Steps cursor to the next open library (from the head when null); false
// and null at the end.
bool gNextApp(tqappfile*& cursor);
