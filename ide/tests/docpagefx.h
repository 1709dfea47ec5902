#pragma once
// A documentation page for the tests: made with its jump link to the
// children, and closed, as the walk leaves a group page before its child
// links are written.

#include <gtest/gtest.h>

#include <string>

#include "ide/doctables.h"
#include "ide/docwriter.h"

inline DGjumpLinkInfo dgpagewithjumplink(const std::string& path, const std::string& title) {
  DGfile f;
  EXPECT_TRUE(sCreateHTMLfile(f, path, title, title, false));
  DGjumpLinkInfo jump;
  jump.pos = f.pos();
  sOutputJumpLink(f, kDGresChildren);
  jump.length = f.pos() - jump.pos;
  f.close();
  return jump;
}
