// The documentation's table-row lists and table writers.

#include "ide/doctables.h"

#include <algorithm>
#include <cctype>

#include "ide/docinfo.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"

namespace {

constexpr std::string_view kTableTwo = "\r\n<table align=\"bleedright\" border=1 colspec=\"150L 600L\">\r\n";
constexpr std::string_view kTableFour = "\r\n<table align=\"bleedright\" border=1 colspec=\"150L 150L 150L 150L\">\r\n";
constexpr int kLinksPerRow = 4;

std::string_view typetext(DGlistRowType kind) {
  switch (kind) {
    case kDGrowControl: return dgtext::kTypeControl;
    case kDGrowStandard: return dgtext::kTypeStandard;
    default: return dgtext::kTypeUnknown;
  }
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Book mode: the parameter list of a description that starts with the
// name and "(" is spaced for printing.
void spaceparameters(std::string_view name, std::string& text) {
  if (text.size() <= name.size() || upper(text.substr(0, name.size())) != upper(name) || text[name.size()] != '(')
    return;
  const size_t open = name.size();
  const size_t close = text.find(')', open);
  if (close == std::string::npos) return;
  for (size_t i = close; i-- > open + 1;) {
    if (text[i] == ',') {
      if (i > open + 1 && text[i - 1] == '[')
        text.insert(i - 1, " ");
      else
        text.insert(i + 1, " ");
    } else if (text[i] == '|') {
      text.insert(i + 1, " ");
      text.insert(i, " ");
    }
  }
}

void anchorstart(DGfile& f, int32_t anchor) {
  f.write("<a name=\"");
  sEscapeAndWriteToHtml(f, dglower(dgres(anchor)), -1, false);
  f.write("\">");
}

}  // namespace

void sAddTableRowToList(DGlistRowType kind, DGtableRows& rows, std::string_view name, std::string_view text,
                        bool isLink, std::shared_ptr<DGtableRows> nested, const std::string* extra,
                        const std::string* standardLink) {
  DGtableRow row;
  row.name = name;
  row.text = text;
  if (dgstate().forBook) spaceparameters(row.name, row.text);
  row.isLink = isLink;
  row.nested = std::move(nested);
  row.type = typetext(kind);
  if (extra) row.extra = *extra;
  if (standardLink) row.standardLink = *standardLink;
  rows.push_back(std::move(row));
}

void sCommonStartTable(DGfile& f, int32_t heading, int32_t anchor, std::string_view level, bool paragraphFirst) {
  const DGstate& st = dgstate();
  if (st.buildingStandardPage) return;
  if (paragraphFirst && !st.forBook) sStartPara(f);
  if (anchor != 0 && !st.forBook) anchorstart(f, anchor);
  if (heading != 0) {
    if (!level.empty() && level[0] == 'z') {
      f.write("<br><b>");
      sEscapeAndWriteToHtml(f, dgres(heading), -1, false);
      f.write("</b>");
    } else {
      sStartHeading(f, level);
      sEscapeAndWriteToHtml(f, dgres(heading), -1, false);
      sEndHeading(f, level);
    }
  }
  if (anchor != 0 && !st.forBook) {
    f.write("</a>");
    if (anchor == kDGresChildren) {
      sStartPara(f);
      sOutputJumpLink(f, kDGresChildrenJump);
      sEndPara(f);
    }
  }
}

void sStartTable(DGfile& f, int32_t heading, int32_t anchor, std::string_view level, bool paragraphFirst,
                 int32_t note) {
  sCommonStartTable(f, heading, anchor, level, paragraphFirst);
  if (note != 0) {
    sEscapeAndWriteToHtml(f, dgres(note), -1, false);
    f.write("<br><br>");
  }
  f.write(kTableTwo);
}

void sEndTable(DGfile& f, bool paragraphAfter) {
  f.write("</table>\r\n");
  if (paragraphAfter && !dgstate().forBook) sEndPara(f);
}

void sWriteStartTableCell(DGfile& f, bool lastRow) {
  f.write("<td>");
  if (dgstate().forBook) f.write(lastRow ? "<p class=tablelastrow>" : "<p class=tablerow>");
}

void sWriteEndTableCell(DGfile& f) {
  if (dgstate().forBook) f.write("</p>");
  f.write("</td>");
}

void sOutputTableCell(bool lastRow, DGfile& f, std::string_view text, bool bold) {
  sWriteStartTableCell(f, lastRow);
  if (bold) f.write("<b>");
  sEscapeAndWriteToHtml(f, text, -1, false);
  if (bold) f.write("</b>");
  sWriteEndTableCell(f);
}

void sOutputRowOfHeadings(bool lastRow, DGfile& f, int32_t h1, int32_t h2, int32_t h3, int32_t h4, int32_t h5,
                          int32_t h6) {
  f.write("<tr>");
  sOutputTableCell(lastRow, f, dgres(h1), true);
  sOutputTableCell(lastRow, f, dgres(h2), true);
  for (int32_t h : {h3, h4, h5, h6}) {
    if (h == 0) break;
    sOutputTableCell(lastRow, f, dgres(h), true);
  }
  f.write("</tr>\r\n");
}

void sOutputBooleanTableCell(bool lastRow, DGfile& f, bool value, int32_t page, int32_t anchor) {
  const std::string text = value ? "true" : "false";
  sWriteStartTableCell(f, lastRow);
  if (page != 0)
    sOutputLink(f, "../../" + dgres(page) + "#" + dgres(anchor), text);
  else
    sEscapeAndWriteToHtml(f, text, -1, false);
  sWriteEndTableCell(f);
}

void sOutputUnicodeTableCell(bool lastRow, DGfile& f, int indicator, bool note) {
  std::string text = indicator >= 2 ? dgres(kDGresUnicodeSome) : (indicator == 1 ? "true" : "false");
  if (note) text += dgres(kDGresUnicodeNote);
  sOutputTableCell(lastRow, f, text, false);
}

void sOutputTableRow(bool lastRow, DGfile& f, std::string_view name, std::string_view text, const DGinfoList* info,
                     const DGtableRows* nested, long depth, bool bold, const std::string* extra) {
  f.write("<tr>");
  sOutputTableCell(lastRow, f, name, bold);
  sWriteStartTableCell(f, lastRow);
  sWriteString(f, text, depth, false);
  if (extra) sWriteString(f, *extra, depth, false);
  if (info) sOutputInfoForAnum(f, info, name, depth, true);
  if (nested && !nested->empty()) {
    const bool table = !nested->front().text.empty() || nested->front().nested != nullptr;
    if (!table) {
      f.write("<br>");
      bool any = false;
      for (const DGtableRow& line : *nested) {
        std::string uri;
        if (!sBuildConstantUri(line.name, uri, depth)) continue;
        if (any) f.write(" ");
        sOutputLink(f, uri, line.name);
        any = true;
      }
    } else {
      f.write("<br><b>");
      sEscapeAndWriteToHtml(f, dgres(kDGresNestedHeading), -1, false);
      f.write("</b>");
      f.write(kTableTwo);
      for (size_t i = 0; i < nested->size(); i++)
        sOutputTableRow(i + 1 == nested->size(), f, (*nested)[i].name, (*nested)[i].text, nullptr, nullptr, depth,
                        false, nullptr);
      sEndTable(f, false);
    }
  }
  sWriteEndTableCell(f);
  f.write("</tr>\r\n");
}

void sOutputTableRows(DGfile& f, DGtableRows& rows, const DGinfoList* info, long depth, bool sortAndGroup) {
  bool grouped = false;
  if (sortAndGroup && !rows.empty()) {
    std::stable_sort(rows.begin(), rows.end(), [](const DGtableRow& a, const DGtableRow& b) {
      if (a.type != b.type) return a.type < b.type;
      return dglower(a.name) < dglower(b.name);
    });
    grouped = rows.front().type != rows.back().type || rows.back().type == dgtext::kTypeStandard;
  }
  const size_t links = static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [](const DGtableRow& r) {
    return r.isLink;
  }));
  const size_t gridRows = (links + kLinksPerRow - 1) / kLinksPerRow;
  size_t linkAt = 0;
  bool standardOpen = false;
  std::string lastType;
  for (size_t i = 0; i < rows.size(); i++) {
    const DGtableRow& row = rows[i];
    if (row.isLink) {
      if (linkAt % kLinksPerRow == 0) f.write("<tr>");
      sWriteStartTableCell(f, linkAt / kLinksPerRow + 1 == gridRows);
      sOutputLink(f, row.text, row.name);
      sWriteEndTableCell(f);
      if (++linkAt % kLinksPerRow == 0) f.write("</tr>\r\n");
      continue;
    }
    if (grouped) {
      if (row.type != lastType) {
        lastType = row.type;
        if (row.type == dgtext::kTypeControl && !dgstate().buildingGenericPage)
          sOutputTableRow(false, f, dgstate().controlText, dgstate().emptyText, nullptr, nullptr, -1, true, nullptr);
      }
      if (row.type == dgtext::kTypeStandard && !row.standardLink.empty()) {
        if (!standardOpen) {
          f.write("<tr>");
          sOutputTableCell(false, f, !row.name.empty() && row.name[0] == 'k' ? "" : dgstate().standardText, true);
          sWriteStartTableCell(f, false);
          standardOpen = true;
        } else {
          f.write(" ");
        }
        sOutputLink(f, row.standardLink, row.name);
        continue;
      }
    }
    sOutputTableRow(i + 1 == rows.size(), f, row.name, row.text, info, row.nested.get(), depth, false,
                    row.extra.empty() ? nullptr : &row.extra);
  }
  if (standardOpen) {
    sWriteEndTableCell(f);
    f.write("</tr>\r\n");
  }
  if (linkAt % kLinksPerRow != 0) f.write("</tr>\r\n");
}

void sOutputChildLinks(const std::string& path, DGtableRows& rows, const DGjumpLinkInfo& jump, int32_t heading,
                       bool finish, bool sorted) {
  DGfile f;
  if (!f.openappend(path)) return;
  if (!rows.empty()) {
    sCommonStartTable(f, heading, heading, "2", true);
    f.write(kTableFour);
    sOutputTableRows(f, rows, nullptr, -1, sorted);
    sEndTable(f, true);
  }
  if (!finish) {
    f.close();
    return;
  }
  f.write(dgtext::kPageEnd);
  if (rows.empty() && jump.length > 0) f.overwrite(jump.pos, std::string(static_cast<size_t>(jump.length), ' '));
  f.close();
  sCheckForEmptyParasAndBookModeStripHyper(path);
}

void sOutputCommandTable(DGfile& f, int32_t heading, DGtableRows& rows, const DGinfoList* info) {
  sStartTable(f, heading, 0, "2", true, 0);
  sOutputTableRows(f, rows, info, 2, false);
  sEndTable(f, true);
}
