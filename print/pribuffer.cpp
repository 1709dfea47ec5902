// The page buffer of a live job: the object lists of pages that have gone
// out move to a temporary file while the job keeps too many in memory, and
// come back when a device asks for the page again.

#include <algorithm>
#include <vector>

#include "print/prioutput.h"
#include "print/prisave.h"
#include "print/pristore.h"

namespace {

// The bound on what a job keeps in memory: lists, and their stored bytes.
constexpr int32_t kMostListsInMemory = 10;
constexpr int64_t kMostBytesInMemory = 1048576;

// The stored size of a page's list; kept for a page gone out, whose list
// no longer changes.
int32_t storedsize(PRIpageRow& row) {
  if ((row.flags & PRIpageRow::kOut) && row.storedsize >= 0) return row.storedsize;
  std::vector<uchar> bytes;
  if (PRIflattenObjects(row.objects, bytes) != 0) return 0;
  const auto size = static_cast<int32_t>(bytes.size());
  if (row.flags & PRIpageRow::kOut) row.storedsize = size;
  return size;
}

// The pages whose lists are in memory, longest there first: pages never
// buffered in page order, then pages read back in the order they came.
std::vector<int32_t> listsinmemory(PRIjobStruct* job) {
  std::vector<int32_t> pages;
  for (int32_t p = 1; p <= iPRIgetPageCount(job); ++p)
    if (iPRIpage(job, p)->inmemory) pages.push_back(p);
  std::stable_sort(pages.begin(), pages.end(),
                   [job](int32_t a, int32_t b) { return iPRIpage(job, a)->reloaded < iPRIpage(job, b)->reloaded; });
  return pages;
}

uint32_t openbuffer(PRIjobStruct* job) {
  if (job->buffer) return 0;
  auto file = std::make_unique<qfile>();
  if (const int16_t err = file->createtemp(kPriBufferSuffix)) return iPRIsetZemraError(err);
  job->buffer = std::move(file);
  job->bufferend = 0;
  return 0;
}

// Whether the buffer holds a page's list as it is.
bool inbuffer(PRIpageRow& row) { return row.buflength > 0 && storedsize(row) == row.buflength; }

// A buffer that is not a temporary file of the job's is a loaded job's own
// saved file: read, never written.
bool canwrite(const PRIjobStruct* job) { return job->buffer && job->buffer->istemp(); }

// Writes a page's list at the end of the buffer, unless the buffer holds
// it already as it is.
uint32_t writepage(PRIjobStruct* job, PRIpageRow& row) {
  if (inbuffer(row)) return 0;
  std::vector<uchar> bytes;
  if (const uint32_t err = PRIflattenObjects(row.objects, bytes)) return err;
  const auto length = static_cast<int32_t>(bytes.size());
  if (const int16_t err = job->buffer->write(bytes.data(), job->bufferend, length)) return iPRIsetZemraError(err);
  row.bufoffset = job->bufferend;
  row.buflength = length;
  row.storedsize = length;
  job->bufferend += length;
  return 0;
}

}  // namespace

bool sPRIkeepPages(const PRIjobStruct* job) {
  if (job->device == nullptr) return true;
  for (const PRIoutput* d = job->device; d != nullptr; d = d->mPrev)
    if (d->mFlags & PRIoutput::kKeepsPages) return true;
  return false;
}

uint32_t sPRIbufferPages(PRIjobStruct* job, int32_t keep) {
  const std::vector<int32_t> pages = listsinmemory(job);
  auto lists = static_cast<int32_t>(pages.size());
  if (lists < 2) return 0;
  // The bytes are measured only once the count alone no longer decides.
  int64_t bytes = -1;
  const auto over = [&] {
    if (lists > kMostListsInMemory) return true;
    if (bytes < 0) {
      bytes = 0;
      for (int32_t p : pages)
        if (iPRIpage(job, p)->inmemory) bytes += storedsize(*iPRIpage(job, p));
    }
    return bytes > kMostBytesInMemory;
  };
  if (!over()) return 0;
  if (const uint32_t err = openbuffer(job)) return err;
  for (int32_t p : pages) {
    if (lists < 2 || !over()) break;
    PRIpageRow& row = *iPRIpage(job, p);
    if (!(row.flags & PRIpageRow::kOut) || p == keep) continue;
    // A page the saved file does not hold as it is stays in memory.
    if (!canwrite(job) && !inbuffer(row)) continue;
    if (const uint32_t err = writepage(job, row)) return err;
    if (bytes >= 0) bytes -= row.storedsize;
    row.objects.clear();
    row.objects.shrink_to_fit();
    row.inmemory = false;
    --lists;
  }
  return 0;
}

uint32_t sPRIloadPage(PRIjobStruct* job, int32_t page) {
  PRIpageRow* row = iPRIpage(job, page);
  if (row == nullptr || !job->buffer || row->buflength <= 0) return kPriErrBufferRead;
  std::vector<uchar> bytes(static_cast<size_t>(row->buflength));
  if (job->buffer->read(bytes.data(), row->bufoffset, row->buflength) != 0) return kPriErrBufferRead;
  if (const uint32_t err = PRIunflattenObjects(bytes.data(), row->buflength, row->objects)) return err;
  row->inmemory = true;
  row->reloaded = ++job->reloads;
  return sPRIbufferPages(job, page);
}
