// Bind variables and the data access descriptor: the memory blocks of a
// channel's buffers, the bind descriptor (ZemraDA) that carries the values
// of a statement's bind variables to the external, and how each variable
// is described from its field and filled before every execute.

#include <cstring>
#include <new>

#include "core/data/finfotype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/tqtrans.h"
#include "data/dmclient.h"
#include "platform/errors.h"
#include "sql/channels/sqlchan.h"

// --- memory blocks ---

BindMem::BindMem(int32_t size) {
  // A size of 0 or less leaves the address null, which bindchain::add treats like a failed
  // allocation.
  if (size <= 0) return;
  if (size > kBindMemPlain) {
    if (mHandle.alloc(size)) mAddress = mHandle.data();
  } else {
    mPlain.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]());
    mAddress = mPlain.get();
  }
}

BindMem::~BindMem() { mHandle.alloc(0); }

// The chain owns the block; the caller gets just its address, which holds until drop or clear. On
// failure the result is null and size is set to 0.
uint8_t* bindchain::add(int32_t& size) {
  auto* b = new (std::nothrow) BindMem(size);
  if (!b || !b->TheMem()) {
    delete b;
    size = 0;
    return nullptr;
  }
  if (mTail) mTail->next = b;
  else mHead = b;
  mTail = b;
  return b->TheMem();
}

void bindchain::drop(const uint8_t* address) {
  BindMem* before = nullptr;
  // The block before is carried along because the chain links one way; it is needed to close the
  // gap and to move the tail when the last block goes. An address not in the chain changes
  // nothing.
  for (BindMem* b = mHead; b; before = b, b = b->next) {
    if (b->TheMem() != address) continue;
    if (before) before->next = b->next;
    else mHead = b->next;
    if (mTail == b) mTail = before;
    delete b;
    return;
  }
}

void bindchain::clear() {
  while (mHead) {
    BindMem* n = mHead->next;
    delete mHead;
    mHead = n;
  }
  mTail = nullptr;
}

int bindchain::count() const {
  int n = 0;
  for (BindMem* b = mHead; b; b = b->next) ++n;
  return n;
}

uint8_t* SQLChannel::GetBindMem(int32_t& size) { return bindmem.add(size); }
void SQLChannel::DropOneBindMem(uint8_t* address) { bindmem.drop(address); }
void SQLChannel::DropBindMem() { bindmem.clear(); }

// --- the bind descriptor ---

ZemraDA::ZemraDA(int16_t variables, int32_t rowcount) {
  count = variables;
  rowsperbuffer = rowcount;
  rows = 0;
  current = 0;
  readchunk = &CB_ReadZemraSQLChunk;
  // One entry per variable and row, stored variable by variable. With 3 variables and 10 rows
  // there are 30 entries, and the third variable's start at 20.
  const size_t n = static_cast<size_t>(variables) * static_cast<size_t>(rowcount);
  mVars.reset(new (std::nothrow) S_SQLVar[static_cast<size_t>(variables)]);
  mLengths.reset(new (std::nothrow) int32_t[n]());
  mIndicators.reset(new (std::nothrow) uint16_t[n]());
  mLarge.reset(new (std::nothrow) int32_t[n]());
  if (!mVars || !mLengths || !mIndicators || !mLarge) {
    mVars.reset();
    // A null vars is the sign that an allocation failed, as a constructor has no result to return.
    vars = nullptr;
    return;
  }
  vars = mVars.get();
  for (int16_t i = 0; i < variables; ++i) {
    const size_t at = static_cast<size_t>(i) * static_cast<size_t>(rowcount);
    vars[i].lengths = mLengths.get() + at;
    vars[i].indicators = mIndicators.get() + at;
    vars[i].large = mLarge.get() + at;
  }
}

ZemraDA::~ZemraDA() {
  datachain.clear();
  namechain.clear();
}

namespace {

// The key of a type's row: number and integer by their short flag, dates
// reduced.
int16_t tablekey(const finfotype& info) {
  if ((info.type == kNumber || info.type == kInteger) && (info.subtype & kShortint)) return kShortint;
  if (info.type == kDate) {
    int16_t s = info.subtype;
    SQLTypeTable::SimpleDate(kDate, s);
    return s;
  }
  return 0;
}

// Rows are numbered from 1, so a number of 0 can stand for a type the table has no row for.
const sqltyperow* firstrow(SQLTypeTable& table, ffttype type, int16_t key, int16_t& number) {
  for (int16_t r = 1; r <= table.count(); ++r) {
    const sqltyperow* row = table.OneConvType(r);
    if (row->type == type && row->subtype == key) {
      number = r;
      return row;
    }
  }
  number = 0;
  return nullptr;
}

// Element sizes of a row of threshold 0, by type.
constexpr int32_t kSmallElement = 10;
constexpr int32_t kFixedElement = 40;
constexpr int32_t kTextSlack = 4;

}  // namespace

int16_t SetBasics(S_SQLVar& var, tqtrans*, fldfnxn& field, bindchain& names, SQLTypeTable& table,
                  int16_t bindnumber) {
  finfotype info{};
  str255 name;
  tqclientsvc::getfinfo(field, info, &name, 0);
  // A field reference is described by the field it points to, so its type and length replace those
  // of the reference.
  if (info.type == kFieldreference) dmcGetftyp(field, info, nullptr);
  const int16_t key = tablekey(info);
  var.type = static_cast<int16_t>(info.type);
  int16_t rownumber = 0;
  const sqltyperow* row = firstrow(table, info.type, key, rownumber);
  var.typerow = rownumber;
  // A type without a row travels as text, with a threshold of 0.
  var.ctype = row ? row->ctype : static_cast<uint8_t>(kCText);
  if (info.type == kNumber || info.type == kInteger) {
    // The key holds the short flag for short numbers and 0 otherwise, so taking it away leaves the
    // decimals: kShortint + 2 gives 2.
    var.decimals = static_cast<int16_t>(info.subtype - key);
    const bool isshort = key == kShortint;
    var.precision = info.type == kNumber ? (isshort ? 9 : 15) : (isshort ? 3 : 10);
  } else {
    var.decimals = 0;
    var.precision = 0;
  }
  const int32_t threshold = row ? row->threshold : 0;
  if (threshold == -1) {
    var.elemsize = 0;
  } else if (threshold == 0) {
    switch (info.type) {
      case kCharacter: var.elemsize = info.length + kTextSlack; break;
      case kBoolean: var.elemsize = kSmallElement; break;
      case kDate: case kSequence: case kNumber: case kInteger: var.elemsize = kFixedElement; break;
      // These types have no fixed element size, so a threshold of 0, or no row at all, makes them
      // impossible to bind.
      case kPicture: case kBinary: case kList: case kRow: return kErrSqlBindType;
      default: var.elemsize = kFixedElement; break;
    }
  } else if (info.type == kCharacter) {
    // Room for the text's end mark: a value that fills its field fits.
    var.elemsize = (info.length < threshold ? info.length : threshold) + 1;
  } else {
    var.elemsize = threshold;
  }
  var.lengths[0] = 0;
  str255 full;
  dmcGetname(field, 1, full);
  full.convcset(kCsetPlatform);
  // Measured after the conversion, which can change the length; the spare bytes take the end mark.
  // The block is in the descriptor's name chain and lives as long as the descriptor.
  int32_t size = full.len() + 4;
  uint8_t* at = names.add(size);
  if (!at) return kErrSqlNoMemory;
  std::memcpy(at, full.chars(), full.len());
  at[full.len()] = 0;
  var.name = reinterpret_cast<char*>(at);
  var.namelen = full.len();
  var.data = nullptr;
  var.indicators[0] = kIndValue;
  var.bindnum = bindnumber;
  return 0;
}

// Puts the field's present value into var, either converted into the block or just announced for
// reading in pieces. A null block means the first fill, which allocates one; later fills pass the
// same block again. SetBasics must have set elemsize and typerow before.
int16_t ZemraDA::AddBindDataItem(S_SQLVar& var, fldfnxn& field, SQLTypeTable& table, uint8_t* block,
                                 SQLChannel* channel) {
  if (!block) {
    int32_t size = var.elemsize + 4;
    block = datachain.add(size);
    if (!block) return kErrSqlNoMemory;
  }
  var.data = block;
  short err = 0;
  const int32_t maxlen = dmcGetMaxBinLen(field, err);
  const sqltyperow* row = table.OneConvType(var.typerow);
  const int32_t threshold = row ? row->threshold : 0;
  const int32_t chunk = row ? row->chunk : 0;
  // A negative threshold makes every value large, 0 none, and a positive one those whose field can
  // exceed it: with 255, a maximum of 1000 is large and one of 200 is not.
  const bool large = threshold < 0 || (threshold > 0 && threshold < maxlen);
  tqtrans* trans = sqlcommandstate::current().trans;
  // Declared out here because inplace may point to it until the end of the function.
  fldval value;
  fldval* inplace = nullptr;
  if (trans && trans->getfvalp(field, inplace, 0, 0, 0) && inplace) {
    // Read where it is stored.
  } else if (trans) {
    trans->getfval(field, 127, 255, value);
    inplace = &value;
  } else {
    dmcGetfval(field, 127, 255, value);
    inplace = &value;
  }
  if (inplace->isnull()) {
    // Returns with large left from an earlier fill, so a reader must check the indicator before
    // anything else.
    var.indicators[0] = kIndNull;
    var.lengths[0] = 0;
    return 0;
  }
  var.indicators[0] = kIndValue;
  if (large) {
    // No bytes are copied for a large value; the external fetches them through readchunk. A
    // negative chunk asks for the whole value in one piece, and the least is 1 because a reader
    // tells a large value by large being at least 1.
    var.large[0] = chunk < 0 ? maxlen : chunk;
    if (var.large[0] < 1) var.large[0] = 1;
    var.lengths[0] = maxlen;
    // The reading position starts over on every fill, so a repeated execute delivers the value
    // from its beginning.
    var.piecepos = 0;
    var.piecetotal = 0;
    var.finished = 0;
    var.boundtype = static_cast<int16_t>(inplace->gettype());
    return 0;
  }
  var.large[0] = chunk;
  // Goes into the conversion as the room in the block and comes back as the length written.
  int32_t capacity = var.elemsize;
  int32_t largelen = 0;
  str80 format;
  const str80* useformat = nullptr;
  if (inplace->gettype() == kDate && row) {
    table.FormatStr(kDate, row->subtype, format);
    // A date whose table row has a format is converted to text by that format, whatever the row's
    // transfer form.
    if (!format.empty()) useformat = &format;
  }
  const uint8_t ctype = useformat ? static_cast<uint8_t>(kCText) : static_cast<uint8_t>(var.ctype);
  if (const int16_t e = SQLTypeTable::ConvData(*inplace, block, capacity, largelen, ctype, var.decimals, channel,
                                               useformat))
    return e;
  var.lengths[0] = capacity;
  var.large[0] = largelen;
  var.piecepos = 0;
  var.piecetotal = 0;
  var.finished = 0;
  var.boundtype = static_cast<int16_t>(inplace->gettype());
  return 0;
}

int16_t SQLChannel::BindDataToDA(tqtrans* trans) {
  if (!binddesc || !group) return 0;
  ZemraDA& da = *binddesc;
  // The first fill describes the variables and allocates their blocks; later ones just refresh the
  // values, so the descriptor the external has seen keeps its layout and addresses.
  const bool first = da.datachain.head() == nullptr;
  // The data blocks of the first fill, in order, for the fills after it.
  std::vector<uint8_t*> blocks;
  if (!first)
    for (int16_t i = 0; i < da.count; ++i) blocks.push_back(da.vars[i].data);
  int32_t n = 0;
  for (int16_t i = 0; i < da.count; ++i) {
    S_SQLVar& var = da.vars[i];
    // Inline binds take a number but no variable. With four binds and the second one inline, three
    // variables get the numbers 1, 3 and 4, so they must be matched by bindnum and not by
    // position.
    do ++n;
    while (n <= GetBindCount() && IsBindInline(n));
    fldfnxn field;
    if (!GetBind(n, field)) {
      var.SetEmpty();
      continue;
    }
    if (first) {
      if (const int16_t e = SetBasics(var, trans, field, da.namechain, *group->types, static_cast<int16_t>(n)))
        return e;
    }
    if (const int16_t e = da.AddBindDataItem(var, field, *group->types, first ? nullptr : blocks[i], this))
      return e;
  }
  return 0;
}

// Takes the channel back to before its first prepare: the flags make the next execute prepare,
// describe and build the bind descriptor again, since the old one and the buffers are dropped
// here.
void SQLChannel::ResetDA() {
  binddesc.reset();
  needsprepare = 1;
  needsdescribe = 1;
  needsbinddesc = 1;
  hasbinds = 0;
  ClearBinds();
  DropBindMem();
  result = nullptr;
}
