// The TCP/IP external's design texts, asked of its bundle by a jump table
// of the test's own: the parameters of a function and its result's text.

#include <dlfcn.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "sdk/oldlib.h"

namespace {

void* gTable[kOldSlots];
uint8_t gDesign[266];
int16_t gFunction = 0;

int16_t packageid(void* const*) { return gFunction; }
void* designptr(void* const*) { return gDesign; }

// The text the external answers for a function and a design kind ("" when
// it answered none).
std::string designtext(int16_t function, int16_t kind) {
  static void* bundle = dlopen(ZEMRA_TCPEXT, RTLD_NOW);
  using entry = int32_t (*)(int16_t, int32_t*, void* const*);
  auto main = bundle ? reinterpret_cast<entry>(dlsym(bundle, "main")) : nullptr;
  if (!main) return "(no bundle)";
  gTable[0] = reinterpret_cast<void*>(static_cast<intptr_t>(kOldSlots));
  gTable[kOldGetPackageId] = reinterpret_cast<void*>(&packageid);
  gTable[kOldGetDesignPtr] = reinterpret_cast<void*>(&designptr);
  std::memset(gDesign, 0, sizeof gDesign);
  std::memcpy(gDesign + kDesignKind, &kind, 2);
  gDesign[kDesignUseDefault] = 1;
  gFunction = function;
  main(kOldDesign3, nullptr, gTable);
  if (gDesign[kDesignUseDefault]) return "";
  return std::string(reinterpret_cast<char*>(gDesign + kDesignText + 1), gDesign[kDesignText]);
}

}  // namespace

TEST(TcpDesign, FunctionsDescribeTheirParametersAndResult) {
  EXPECT_EQ(designtext(6418, kDesignParameters),
            "Parms: (session, endpoint count, port, optional allowed address, allowed port, overflow procedure)");
  EXPECT_EQ(designtext(6400, kDesignParameters), "Parms: ()");
  EXPECT_EQ(designtext(6431, kDesignResult), "Return Code :");
  EXPECT_EQ(designtext(6431, 7), "") << "another kind: no answer";
}
