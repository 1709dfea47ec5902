#pragma once
// The state of the tests' SQL external (testexternal.cpp): what it counts
// and keeps, and how it answers. The tests reach it through the module's
// export testext() while they hold the module loaded.

#include <cstdint>

#include "sdk/sqlext.h"

struct testextstate {
  int32_t counts[40] = {};       // messages received, by number
  int32_t answers[40] = {};      // the answer of each message (0 unless set)
  int32_t version = kMpxInterfaceVersion;
  int32_t chunkmode = 0;         // the answer of message 31
  intptr_t newglobal = 0;        // written into the global word at every call when not 0
  char marker[32] = "?";         // message 25, code 3
  char nulltext[16] = "";
  char notnulltext[16] = "";
  char typetext[32] = "TEXTTYPE";
  uint8_t inlinechar = 0;        // message 28 marks the character row inline (2: with the prefix N')
  int16_t lastalignmode = 0;
  int32_t alignedrows = 0;
  char prepared[8192] = {};      // the last statement text
  // The bound values of the last execute: each variable's bytes (large
  // ones read in pieces of `piecesize`), its indicator and large length.
  int32_t piecesize = 4096;
  int16_t boundcount = 0;
  int32_t boundlength[8] = {};
  uint16_t boundindicator[8] = {};
  int32_t boundlarge[8] = {};
  uint8_t bound[8][16384] = {};
  int32_t pieces[64] = {};       // the piece lengths read for variable 0
  int32_t piececount = 0;
  int32_t afterend = -1;         // a read after the value ended
  bool executednull = false;     // message 4 came without a descriptor
  // Rows: `rows` rows of `columns` integer columns (value row * 10 + column),
  // the column `bigcolumn` (from 0, -1 none) a large value of `biglength`
  // bytes of type `bigtype`, pushed in pieces (blow), announced and pulled
  // or pushed on request (announce).
  int32_t rows = 0;
  int16_t columns = 0;
  int16_t bigcolumn = -1;
  int16_t bigtype = 28;
  int32_t biglength = 0;
  uint8_t blow = 0;
  uint8_t announce = 0;
  int32_t pullfailat = 0;        // the pull of this piece number fails
  uint8_t nodescriptor = 0;      // describe gives no descriptor
  uint8_t hostbuffers = 0;       // describe asks the host to allocate the buffers
  int32_t lastmaxrows = -1;
  int32_t firstmaxrows = -1;     // the maximum of the first fetch of a result
  int16_t lastdirection = -1;
  int16_t blowresult = 0;        // what the host answered the first pushed piece
};
