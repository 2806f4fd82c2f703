#include "lib/gcrypt_setup.h"

#include <gcrypt.h>

namespace parelia {

void ensure_gcrypt() {
  static const bool ready = [] {
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
      gcry_check_version(nullptr);
      // Only public keys and digests pass through here in the installer;
      // the signing tool's secret key is short-lived in ordinary memory, and
      // locked pages would need privileges a workstation user lacks.
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    return true;
  }();
  (void)ready;
}

}  // namespace parelia
