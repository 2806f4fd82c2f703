// libgcrypt wants one initialisation per process before its first use.
#pragma once

namespace parelia {

// Initialises the library once; safe to call from every user, every time.
void ensure_gcrypt();

}  // namespace parelia
