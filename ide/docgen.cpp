// The documentation generator's driver and its shared state: the base and
// output folders, the texts read once, the constants' groups, the index
// page from its template, then the notation, function and command pages.

#include "ide/docgen.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "engine/notation/tqiroot.h"
#include "ide/docchart.h"
#include "ide/doccommands.h"
#include "ide/docfolders.h"
#include "ide/docfunctions.h"
#include "ide/docinfo.h"
#include "ide/docmembers.h"
#include "ide/docnotation.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"
#include "library/applist.h"
#include "platform/cursor.h"
#include "platform/qfile.h"

uchar gGeneratingDocumentation = 0;

// One state serves the whole program, built at the first call. It outlives a run: init then spares
// a second reading of the texts, and gDocumentationGenerator has to reset the fields that belong
// to one run.
DGstate& dgstate() {
  static DGstate state;
  return state;
}

namespace {

enum : int32_t {
  kResOutputFolder = 16700,  // the output folders' path, a number appended
  kResOutputFailed = 16701,
  kResNoFolderFree = 16702,
  kResBaseFolder = 16703,
  kResStarted = 16705,
  kResIndexFailed = 16784,
  kResHashFirst = 16900,
  kResHashLast = 16999,
};
constexpr int kMostOutputFolders = 999;
constexpr std::string_view kVersionMarker = "{{version}}";
constexpr short kAnumRoot = 60, kAnumConstants = 71, kAnumClasses = 113, kAnumBobjs = 152, kAnumComplibs = 850,
                kAnumExtObjects = 319;

// A file counts as well as a folder, and a path that stat cannot reach counts as absent.
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The texts of the first run.
void readtexts(DGstate& st) {
  st.method = dgres(16731);
  st.controlText = dgres(16735);
  st.standardText = dgres(16736);
  st.file = dgres(16737);
  st.ocxPrefix = dgres(16744);
  st.beanPrefix = dgres(16781);
  st.excludeIvar = dgres(16745);
  st.commonItemPrefix = dgres(16790);
  st.spaceOrSpace = dgres(16831);
  st.picture = dgres(16885);
  const std::string sep(1, static_cast<char>(sepch));
  st.dotComponents = sep + sGetAnumText(kAnumComplibs);
  st.dotExtObjects = sep + sGetAnumText(kAnumExtObjects);
  st.dotBobjs = sep + sGetAnumText(kAnumBobjs);
  st.dollarConstants = sGetAnumText(kAnumConstants);
  // Drops the first character, so "$ab" gives "ab". The test for empty is needed because substr(1)
  // on an empty string throws.
  st.constants = st.dollarConstants.substr(st.dollarConstants.empty() ? 0 : 1);
  st.dollarRoot = sGetAnumText(kAnumRoot);
  st.root = st.dollarRoot.substr(st.dollarRoot.empty() ? 0 : 1);
  st.dotClassesDot = sep + sGetAnumText(kAnumClasses) + sep;
  // The hash variables' descriptions: "name:description" texts until the
  // first empty one.
  for (int32_t n = kResHashFirst; n <= kResHashLast; n++) {
    const std::string t = dgres(n);
    // A gap in the numbering ends the reading, so texts after it are not loaded.
    if (t.empty()) break;
    // The first colon splits the text: "#s1:one: two" is stored under "#S1" as "one: two". Without
    // a colon the whole text is the name and the description is empty.
    const size_t colon = t.find(':');
    st.hashDescriptions[upper(t.substr(0, colon))] = colon == std::string::npos ? "" : t.substr(colon + 1);
  }
}

void fillconstants(DGstate& st) {
  st.constantGroups.clear();
  st.constantOrder.clear();
  for (const auto& [group, members] : dgconstantgroups())
    for (const auto& member : members) {
      // emplace refuses a name it already holds, so the first group that lists a constant keeps
      // it, and constantOrder names it once.
      if (st.constantGroups.emplace(member.first, group).second) st.constantOrder.push_back(member.first);
    }
}

// The index page: the template with every "{{version}}" filled in.
void writeindex(const std::string& output) {
  const std::string from = dgstate().basePath + "/" + std::string(dgtext::kIndexFile);
  const std::string to = output + "/" + std::string(dgtext::kIndexFile);
  std::ifstream in(from, std::ios::binary);
  std::ostringstream all;
  if (in) all << in.rdbuf();
  std::string text = all.str();
  // A template that could not be opened fails this test, so no index page is created and the
  // message names both paths.
  bool ok = static_cast<bool>(in) || in.eof();
  if (ok) {
    // The search resumes where the version was inserted, so the version text must not contain the
    // marker itself, or the loop would not end.
    for (size_t at = text.find(kVersionMarker); at != std::string::npos; at = text.find(kVersionMarker, at))
      text.replace(at, kVersionMarker.size(), dgversion());
    DGfile f;
    ok = f.create(to) == 0;
    f.write(text);
    f.close();
  }
  if (!ok) dgmessage(kResIndexFailed, from, to);
}

// The pages of one run into the output folder.
void writepages(const std::string& output) {
  const std::string notation = output + "/" + dglower(dgres(kDGresNotationFolder));
  if (sCreateDirectory(notation, kDGresFolderMade)) {
    sBuildStandardPages(notation);
    std::unique_ptr<tqitemref> root(tqiRoot::make());
    std::string path;
    DGparentFiles parents;
    DGtableRows rows;
    const bool ok =
        sWriteHtmlFileForItem(0, 0, path, kAnumRoot, root.get(), nullptr, 0, notation, parents, &rows, nullptr);
    // Runs after a failed walk too, hence its place before the return. A failed walk ends the
    // writing: neither functions nor commands follow.
    sDropDanglingLinks();
    if (!ok) return;
  }
  const std::string functions = output + "/" + dglower(dgres(kDGresFunctionsFolder));
  // Only function pages that stopped early end the run here. When the folder cannot be made, the
  // && skips them and the commands are still written.
  if (sCreateDirectory(functions, kDGresFolderMade) && !sBuildFunctionPages(functions)) return;
  const std::string commands = output + "/" + dglower(dgres(kDGresCommandsFolder));
  if (sCreateDirectory(commands, kDGresFolderMade)) sBuildCommandPages(commands);
}

}  // namespace

std::string gDocumentationGenerator(const std::string& infoPath, uchar book) {
  DGstate& st = dgstate();
  gGeneratingDocumentation = 1;
  st.forBook = book;
  st.pages = 0;
  st.userBreak = false;
  st.walked.clear();
  st.windowPages.clear();
  st.pendingLinks.clear();
  if (!st.init) {
    st.init = 1;
    readtexts(st);
  }
  {
    // In the context of the first open library, as the walk runs.
    locptype loc;
    if (tqappfile* first = gFirstApp()) loc.setfref(first, 0);
    sTellGraph2(loc);
  }
  std::string output;
  struct running {
    // The destructor clears the flag on every return below, the early ones included.
    ~running() { gGeneratingDocumentation = 0; }
  } clearflag;
  std::string base;
  if (!qfile::insertZemraFolder(dgres(kResBaseFolder), base)) return {};
  // Must be set before the pages are written: the index template, the insert files and
  // dgnormalisedpath all start from basePath.
  st.basePath = base;
  if (!exists(base) && !qfile::createDirectory(base)) {
    dgmessage(kDGresFolderMade, base);
    return {};
  }
  std::string stem;
  if (!qfile::insertZemraFolder(dgres(kResOutputFolder), stem)) return {};
  // Takes the first free number, so an earlier run's folder is not reused: with 1 and 2 present
  // the output ends in 3. If all 999 are taken, output stays empty.
  for (int n = 1; n <= kMostOutputFolders && output.empty(); n++)
    if (!exists(stem + std::to_string(n))) output = stem + std::to_string(n);
  if (output.empty()) {
    dgmessage(kResNoFolderFree);
    return {};
  }
  if (!qfile::createDirectory(output)) {
    dgmessage(kResOutputFailed, output);
    return {};
  }
  dgmessage(kResStarted, output);
  fillconstants(st);
  // The result does not stop the run: without information sReadInfoList gives null and the pages
  // go without those entries.
  dgopeninfo(infoPath);
  doSetCursor(stdcursor::kWatch);
  writeindex(output);
  writepages(output);
  doSetCursor(kCursorArrow);
  workclose();
  dgcloseinfo();
  // The folder is returned even when writepages stopped early, so a path here does not prove a
  // full set of pages.
  return output;
}
