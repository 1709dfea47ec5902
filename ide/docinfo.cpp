// The extra information of the documentation pages: the lists per page,
// the all-pages merge, entries written line by line, and the information
// commands.

#include "ide/docinfo.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "engine/method/datafiles.h"
#include "ide/docmembers.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"
#include "platform/qfile.h"

#ifndef ZEMRA_DOC_VERSION
// Used only when the build defines no version. The text fills the marker of the index page and the
// version command.
#define ZEMRA_DOC_VERSION "0"
#endif

namespace {

constexpr std::string_view kAllPages = "all.htm";
// The slot of the information data file and its two fields.
constexpr const char* kInfoSlot = "fExtraInformation";
constexpr short kInfoPathField = 1, kInfoListField = 2;

std::string platformtext(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  // lock is declared outside the call so that it lasts until the bytes at p have been copied. A
  // negative length gives an empty string.
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n > 0 ? n : 0));
}

bool iequal(std::string_view a, std::string_view b) { return dglower(a) == dglower(b); }

// The body of an insert file: between "<body>" and "</body>" when it has them.
bool readinsert(const std::string& path, std::string& body) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (!in.good() && !in.eof()) return false;
  body = all.str();
  // The end is cut first, then everything up to and including the start tag:
  // "<html><body>Hi</body></html>" becomes "<html><body>Hi", then "Hi". A file with neither tag is
  // taken whole.
  if (const size_t end = body.find(dgtext::kEndBody); end != std::string::npos) body.erase(end);
  if (const size_t start = body.find(dgtext::kStartBody); start != std::string::npos)
    body.erase(0, start + dgtext::kStartBody.size());
  return true;
}

}  // namespace

std::string dgversion() { return ZEMRA_DOC_VERSION; }

bool dgopeninfo(const std::string& path) {
  DGstate& st = dgstate();
  st.info.clear();
  st.infoOpen = false;
  if (path.empty()) return false;
  tqchan* chan = nullptr;
  if (dfOpen(path, std::string(), 0, 0, chan, 1) != 0 || chan == nullptr || chan->dbase() == nullptr) {
    dgmessage(kDGresInfoNotOpened, path);
    return false;
  }
  // Every record of the slot: its page path and its list of entries, read
  // once for the run (a page's lookup is then a search of the map).
  {
    // This block makes own and row end before dfClose closes the channel they work on.
    ttrans own;
    int32_t number = 0;
    tqslot* slot = nullptr;
    if (own.trans() != nullptr && chan->dbase()->findslot(own.trans(), str255(kInfoSlot, kCsetNative), number))
      slot = chan->dbase()->getslot(own.trans(), number, 1);
    if (slot != nullptr) {
      slot->readslot(own.trans(), 1, 1);
      short err = 0;
      crbtype row(own.trans(), slot, err, nullptr);
      int32_t sequence = 0;
      // Looks for the index whose first field is -1. The loop does not stop at a match, so the
      // last one counts; with none, sequence stays 0.
      for (tqindex* index = slot->indexes(); index; index = index->next())
        if (index->firstfield() == -1) sequence = index->number();
      // The first find passes 0 and the following ones 2; a result other than 0 ends the loop. An
      // error from building the row skips it entirely.
      for (int16_t r = err == 0 ? slot->find(0, own.trans(), &row, sequence, 1, nullptr, 0) : -1; r == 0;
           r = slot->find(2, own.trans(), &row, sequence, 1, nullptr, 0)) {
        fldval pathv, listv;
        row.getfval(kInfoPathField, kCharacter, 0, pathv);
        row.getfval(kInfoListField, kList, 0, listv);
        str255 page;
        pathv.getchar(page, 0);
        page.convcset(kCsetPlatform);
        // Records whose paths differ only in letter case share one list, and their entries are
        // appended in reading order. A record without a list still leaves an empty entry, which
        // sReadInfoList treats like none.
        DGinfoList& entries = st.info[dglower(page.view())];
        lsttype* list = listv.getlist(0, 1, 0);
        for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
          fldval key, text;
          list->getcval(line, 1, kCharacter, 0, key);
          list->getcval(line, 2, kCharacter, 0, text);
          entries.emplace_back(platformtext(key), platformtext(text));
        }
      }
      st.infoOpen = true;
    }
  }
  dfClose(chan);
  return st.infoOpen;
}

void dgcloseinfo() {
  dgstate().info.clear();
  dgstate().infoOpen = false;
}

std::string dgnormalisedpath(const std::string& pagePath) {
  std::string p = dglower(pagePath);
  const std::string base = dglower(dgstate().basePath);
  // With the base "/docs", "/Docs/Out3/notation/A.htm" is lowered, loses "/docs/", then "out3/",
  // and ends as "notation/a.htm". A path outside the base returns here, merely lowered. A path
  // with nothing below the output folder ends empty.
  if (p.compare(0, base.size(), base) != 0) return p;
  p.erase(0, std::min(p.size(), base.size() + 1));
  // The output folder's name and its separator.
  const size_t sep = p.find('/');
  p.erase(0, sep == std::string::npos ? p.size() : sep + 1);
  std::replace(p.begin(), p.end(), ':', '/');
  return p;
}

std::shared_ptr<DGinfoList> sReadInfoListUsingNormalisedPath(const std::string& path) {
  const auto& info = dgstate().info;
  const auto found = info.find(path);
  if (found == info.end()) return nullptr;
  // The caller gets a copy, because sReadInfoList merges into it and the map must stay as read for
  // the next page.
  return std::make_shared<DGinfoList>(found->second);
}

std::shared_ptr<DGinfoList> sReadInfoList(const std::string& pagePath, bool withAllPages) {
  if (!dgstate().infoOpen) return nullptr;
  std::shared_ptr<DGinfoList> page = sReadInfoListUsingNormalisedPath(dgnormalisedpath(pagePath));
  std::shared_ptr<DGinfoList> all;
  if (withAllPages)
    all = sReadInfoListUsingNormalisedPath(dgres(kDGresNotationFolder) + "/" + std::string(kAllPages));
  if (!page || page->empty()) return all && !all->empty() ? all : nullptr;
  if (!all || all->empty()) return page;
  // For a key in both lists the all-pages text goes first: "X" for all pages and "Y" for this one
  // give "X\r\rY". Keys must match exactly here; those missing from the page are appended.
  for (const auto& [key, text] : *all) {
    auto at = std::find_if(page->begin(), page->end(), [&k = key](const auto& e) { return e.first == k; });
    if (at != page->end())
      at->second = text + "\r\r" + at->second;
    else
      page->emplace_back(key, text);
  }
  return page;
}

bool sOutputInfoForAnum(DGfile& f, const DGinfoList* list, std::string_view key, long depth, bool breakFirst) {
  if (!list) return false;
  const auto at = std::find_if(list->begin(), list->end(), [&](const auto& e) { return iequal(e.first, key); });
  if (at == list->end()) return false;
  std::string_view text = at->second;
  if (breakFirst) {
    // The marker at the start of a text suppresses the blank line that would set it off from what
    // precedes it, and is not written itself.
    if (text.size() > dgtext::kNoBreak.size() && text.substr(0, dgtext::kNoBreak.size()) == dgtext::kNoBreak)
      text.remove_prefix(dgtext::kNoBreak.size());
    else
      f.write("<br>&nbsp;<br>");
  }
  // Each carriage return becomes a break: "X\r\rY" writes X, a break, an empty line, a second
  // break, then Y. The last piece has no return and ends the loop.
  while (!text.empty()) {
    const size_t cr = text.find('\r');
    sWriteExtraInfoLine(f, text.substr(0, cr), depth, true);
    if (cr == std::string_view::npos) break;
    f.write("&nbsp;<br>");
    text.remove_prefix(cr + 1);
  }
  return true;
}

void sWriteExtraInfoLine(DGfile& f, std::string_view text, long depth, bool escape) {
  auto plain = [&](std::string_view part) {
    if (escape)
      sEscapeAndWriteToHtml(f, part, depth, false);
    else
      sWriteLinked(f, part, depth);
  };
  size_t done = 0;
  // Text and commands alternate: "See {{link a.htm}}here" writes "See ", runs "link a.htm", then
  // writes "here". An opening "{{" without its "}}" stays in the text, since done has not moved
  // past it.
  for (size_t open = text.find("{{"); open != std::string_view::npos; open = text.find("{{", done)) {
    const size_t close = text.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    plain(text.substr(done, open - done));
    sProcessInfoCommand(f, text.substr(open + 2, close - open - 2), depth, true);
    done = close + 2;
  }
  plain(text.substr(done));
}

void sProcessInfoCommand(DGfile& f, std::string_view command, long depth, bool report) {
  const std::string whole = dgtrim(command);
  if (whole.size() > 2 && whole.front() == '<' && whole.back() == '>') {
    f.write(whole);
    return;
  }
  const size_t blank = whole.find(' ');
  const std::string keyword = dglower(dgtrim(whole.substr(0, blank)));
  // Everything after the first blank is the argument, so a file name with blanks survives. Only
  // the keyword is lowered.
  const std::string argument = blank == std::string::npos ? std::string() : dgtrim(whole.substr(blank + 1));
  if (keyword == dgtext::kCommandVersion) {
    sEscapeAndWriteToHtml(f, dgversion(), -1, false);
    return;
  }
  if (keyword == dgtext::kCommandLink) {
    // Only the opening tag is written. "{{</a>}}" can close it, as it passes through the raw HTML
    // branch above. dgclimb(depth) goes in front, so the argument is given without the climb.
    f.write("<a href=\"" + dgclimb(depth) + argument + "\">");
    return;
  }
  if (keyword == dgtext::kCommandInsert) {
    std::string body;
    if (readinsert(dgstate().basePath + "/" + dgres(kDGresInsertFolder) + "/" + argument, body)) {
      // The paragraph is closed around the body and reopened, so callers must have one open. The
      // body goes out without escaping, as it is HTML already, but commands inside it are still
      // carried out.
      sEndPara(f);
      sWriteExtraInfoLine(f, body, depth, false);
      sStartPara(f);
      return;
    }
  }
  // Reached by an unknown keyword and also by an insert file that could not be read.
  if (report) dgmessage(kDGresBadInfoCommand, whole, dgstate().currentPage);
}

void sOutputHtmlFileBody(DGfile& f, long depth) {
  const std::string& page = f.path();
  const size_t slash = page.rfind('/');
  const std::string name = dglower(slash == std::string::npos ? page : page.substr(slash + 1));
  // Reporting is off because a page without an insert file is normal. "/out/functions/Abs.htm"
  // asks for "insert abs.htm".
  sProcessInfoCommand(f, std::string(dgtext::kCommandInsert) + " " + name, depth, false);
}

void sWriteObjectIntroduction(DGfile& f, tqitemref* parent, short attribute, short kind, std::string_view path,
                              long depth, const DGinfoList* list, bool withDescription) {
  sStartPara(f);
  if (withDescription) sEscapeAndWriteToHtml(f, sGetAnumDesc(attribute, parent, kind), depth, false);
  // The break is asked for only when a description stands before the entry.
  sOutputInfoForAnum(f, list, path, depth, withDescription);
  sEndPara(f);
}
