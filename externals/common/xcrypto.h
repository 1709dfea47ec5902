#pragma once
// The OpenSSL library context of an old-style external: the default and
// legacy providers (MD4, Blowfish), apart from the program's own context.

#include <openssl/types.h>

namespace xext {
// Null when the providers cannot be loaded.
OSSL_LIB_CTX* cryptocontext();
}  // namespace xext
