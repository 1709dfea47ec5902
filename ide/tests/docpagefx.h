#pragma once
// A documentation page for the tests: made with its jump link to the
// children, and closed, as the walk leaves a group page before its child
// links are written; a written page read back; and a shell that keeps the
// numbers of the messages a run shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"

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

inline std::string dgreadpage(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class dgshownmessages : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  std::vector<int32_t> shown;
};
