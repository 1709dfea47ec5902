#pragma once
// The client functions that check and repair a data file: each takes the
// channel's data file and the calling thread's current transaction and
// answers a 16-bit code (1201 when the channel has no data file).
//
// The checks themselves are members of the open data file (data/dbase.h,
// written in data/dbcheck.cpp); what they find is written to the repair log
// (data/repairlog.h).

#include <cstdint>
#include <vector>

#include "core/util/encodings.h"
#include "platform/types.h"

class cdeftype;
class rdeftype;
class tqchan;
class tqdbase;
class tqindex;
class tqslot;
class tqtrans;

// slots: null, or a list of slot numbers whose first element is their count.
// 0, an error code, or 1 when damage was found and repair was not asked for.
int16_t dmcCheckdata(tqchan* chan, const int32_t* slots, uchar structure, uchar records, uchar indexes,
                     uchar repair);
// The repair that goes on past a structure it cannot mend
// (tqdbase::repairall).
int16_t dmcRepairall(tqchan* chan, const int32_t* slots);
// 0, an error code, or 1 when a damage mark is set.
int16_t dmcQuickcheck(tqchan* chan);
// Rebuilds the free lists and the record-block chains; count receives the
// number of free blocks.
int16_t dmcCheckfreeblocks(tqchan* chan, int32_t& count, uchar ignored = 0);
// Repairs what the repair log lists for the data file.
int16_t dmcRepairlog(tqchan* chan);
// 1 when the repair log holds no entry of the data file that needs repair,
// else 0.
int16_t dmcTestlog(tqchan* chan);
// Empties every index of a slot but its sequence index and marks it dropped.
int16_t dmcDropindexes(tqchan* chan, int32_t slot);
// Builds the slot's dropped indexes again.
int16_t dmcBuildindexes(tqchan* chan, int32_t slot);

// The walks the reorganisation shares with the checks, run in a started
// transaction that holds the data lock.
// The file pointers of every record start of a slot, found through its
// record-block chains (not through an index, which may be the one being
// rebuilt). 0 or the error.
int16_t slotrecords(tqdbase* db, tqtrans* tr, tqslot* s, std::vector<filptr>& out);
// The blocks a directory's record chains lead to that are record blocks
// with a sound entry table but another owner number (its bytes damaged)
// are taken as the directory's (tqdbase::chainowned): the open of a file
// whose index directory cannot be read otherwise. True when there were any.
bool standinowners(tqdbase* db, tqtrans* tr, tqslot* dir);
// Empties the listed indexes of a slot and gives them the key of every
// record; with fixSequence, while the sequence index is among them, a
// record whose sequence number another record holds gets the slot's next
// one (a kind 20 entry of the repair log); a unique field index refuses a
// key another record has (1279). 0 or the error.
int16_t slotreindex(tqdbase* db, tqtrans* tr, tqslot* s, const std::vector<tqindex*>& list, uchar fixSequence);
// After a failure was taken back: the slot's index objects made or deleted
// by the work follow the index directory again, as the disk has it.
void forgetwork(tqdbase* db, tqtrans* tr, tqslot* s);
// Whether index n of a record definition is one a slot keeps beside its
// sequence index: it names a field, and that field is not the sequence
// number. Its key and unique setting then go into key and unique.
bool fieldindexkey(rdeftype* def, short n, uchar& unique, cdeftype& key);
