/*
 * Maps the platform's error codes for opening, creating or closing a file to the reader's fixed
 * messages, and numbers any other code.
 */
#include "lib/zip_messages.h"

namespace parelia::zip::msg {

std::string io_error(int code) {
  switch (code) {
    case kFileNotFound: return "Soubor nebyl nalezen";
    case kPathNotFound: return "Cesta není platná/nebyla nalezana";
    case kAccessDenied: return "Chyba souboru/cesty/syntaxe";
    case kDiskFull: return "Disk je plný";
    default: return "Vstupně/výstupní chyba " + std::to_string(code);
  }
}

}  // namespace parelia::zip::msg
