#pragma once
// Searches for a run of bytes in a longer one, in time linear in the two
// lengths whatever the bytes are: text from users and files may be built to
// make a naive search quadratic (a long pattern of repeats in a long text).

#include <cstdint>

#include "platform/types.h"

// The offset (from 0) of the first occurrence of needle in hay, or -1; an
// empty needle is found at 0.
int64_t findfirst(const uchar* hay, int64_t n, const uchar* needle, int64_t k);
// The offset (from 0) of the last occurrence of needle in hay, or -1; an
// empty needle is found at n.
int64_t findlast(const uchar* hay, int64_t n, const uchar* needle, int64_t k);
