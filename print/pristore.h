#pragma once
// The job store's own functions, behind the job interface: the chain of
// live jobs, pages and their geometry, sections, object placement and text
// preparation. The interface (prijob.cpp) checks handles and applies the
// sticky-error rule; these functions trust the job they are given.

#include <cstdint>
#include <string>

#include "print/prijob.h"

// Whether a handle names a job of the chain of live jobs (its tag intact).
bool PRIisLiveJob(const PRIjobStruct* job);

uint32_t iPRIstartJob(PRIparmStruct* parms, bool loaded);
uint32_t iPRIstartPage(PRIjobStruct* job);
// Page n's row; null outside 1 to the page count.
PRIpageRow* iPRIpage(PRIjobStruct* job, int32_t n);
void iPRIsetPageInfo(PRIjobStruct* job, const PRIpageStruct* info, int32_t top);
bool iPRIlocatePage(PRIjobStruct* job, int32_t top, int32_t left, PRIpageStruct* info);
bool iPRIcheckPage(PRIjobStruct* job, const qpripage* page, bool create);
int32_t iPRIgetPageFromPos(PRIjobStruct* job, const qpripos* pos, bool create);
uint32_t iPRIendPage(PRIjobStruct* job, int32_t page);
uint32_t iPRIejectPage(PRIjobStruct* job, int32_t page);
// The suffix of a job's temporary page buffer file.
inline constexpr const char* kPriBufferSuffix = ".prb";
// The page buffer. Whether the job keeps its pages once they have gone
// out (it has no device, or one that keeps them: the screen's).
bool sPRIkeepPages(const PRIjobStruct* job);
// While more than ten object lists, or more than a megabyte of them
// stored, are in memory, moves the lists of pages gone out to the job's
// page buffer file, those longest in memory first, until the bound holds;
// one list always stays, and so does page keep's. 0, or an error (a list
// that cannot be written stays in memory).
uint32_t sPRIbufferPages(PRIjobStruct* job, int32_t keep = 0);
// Reads a buffered page's object list back (24 when it cannot be had
// whole), then buffers others as needed.
uint32_t sPRIloadPage(PRIjobStruct* job, int32_t page);
// Hands every horizontal page of a page to the job's devices.
uint32_t iPRIaddPageToDevices(PRIjobStruct* job, int32_t page);
// The next piece of a page-range text (taken off the front of text):
// pages from and to (either way round), odd or even ones only. An empty
// text gives the whole job once (first is cleared).
bool iPRIgetNextPageRange(PRIjobStruct* job, bool& first, std::string& text, int32_t& from, int32_t& to,
                          bool& oddonly, bool& evenonly);

int32_t iPRIlocateSection(PRIjobStruct* job, int32_t ident, bool exact);
uint32_t iPRIinsertSection(PRIjobStruct* job, const PRIsectionStruct* section);
void iPRIgetSectionInfo(PRIjobStruct* job, PRIsectionStruct* section, int32_t row);
uint32_t iPRIsetSectionInfo(PRIjobStruct* job, const PRIsectionStruct* section, int32_t row, bool moveobjects);
uint32_t iPRIdeleteSection(PRIjobStruct* job, int32_t ident);
uint32_t iPRIfitSectionOnPage(PRIjobStruct* job, int32_t ident);
void iPRIgrowSection(PRIjobStruct* job, const qpripos* pos, bool exact);
bool iPRIposInSection(PRIjobStruct* job, const qpripos* pos, bool maygrow);
bool iPRIpageHasASection(PRIjobStruct* job, int32_t page);

uint32_t iPRIinsertObject(PRIjobStruct* job, PRIobjectStruct* object);
uint32_t iPRIinsertImage(PRIjobStruct* job, PRIobjectStruct* object);
uint32_t iPRIinsertTextObject(PRIjobStruct* job, PRIobjectStruct* object);
uint32_t iPRIcheckObjectBounderies(PRIjobStruct* job, int32_t page);
uint32_t iPRIendSlide(PRIjobStruct* job, int32_t page);
