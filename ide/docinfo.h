#pragma once
// The extra information of the documentation pages: the lists of named
// texts kept per page in the information data file (slot
// "fExtraInformation": field 1 the normalised page path, field 2 a list of
// key and text), the all-pages list merged into them, and the information
// commands in double braces ("{{version}}", "{{link ...}}", "{{insert
// ...}}", raw HTML, "{{nobreak}}").

#include <memory>
#include <string>
#include <string_view>

#include "ide/doctables.h"

class tqitemref;

class DGfile;

enum : int32_t {
  kDGresInfoNotOpened = 16721,  // the information data file $ could not be opened
  kDGresBadInfoCommand = 16832, // the information command $ of page $ is not known
  kDGresInsertFolder = 16833,
};

// Opens the information data file of a run (read-only), reads the lists
// of its pages and closes it; false (and no information) when it cannot be
// opened (message 16721) or has no such slot.
bool dgopeninfo(const std::string& path);
void dgcloseinfo();

// A page's path as the information file keys it: lower case, relative to
// the output folder, "/" between its names.
std::string dgnormalisedpath(const std::string& pagePath);
// The page's list (merged with the all-pages list when asked); null when
// there is none.
std::shared_ptr<DGinfoList> sReadInfoList(const std::string& pagePath, bool withAllPages);
std::shared_ptr<DGinfoList> sReadInfoListUsingNormalisedPath(const std::string& path);

// Writes the entry of the key: false when there is none.
bool sOutputInfoForAnum(DGfile& f, const DGinfoList* list, std::string_view key, long depth, bool breakFirst);
// The introduction paragraph of a notation page: the description of the
// attribute by which the page's item was reached (when asked), then the
// list's entry for the page's path, broken from the description.
void sWriteObjectIntroduction(DGfile& f, tqitemref* parent, short attribute, short kind, std::string_view path,
                              long depth, const DGinfoList* list, bool withDescription);
void sWriteExtraInfoLine(DGfile& f, std::string_view text, long depth, bool escape);
void sProcessInfoCommand(DGfile& f, std::string_view command, long depth, bool report);
// The same-named file of the insert folder, when there is one.
void sOutputHtmlFileBody(DGfile& f, long depth);
// The program's version text.
std::string dgversion();
