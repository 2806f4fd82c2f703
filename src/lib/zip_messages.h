// The ZIP reader's own messages, exactly as its users know them.
#pragma once

#include <string>

namespace parelia::zip::msg {

inline constexpr const char* kNoMemory = "Not enough memory to allocate LZW data structures!";
inline constexpr const char* kBadHeader = "Hlava chybí nebo je poškozena u ";  // + archive path
inline constexpr const char* kBadName = "Jméno je chybné !";
inline constexpr const char* kUnknownMethod = "Unknown compress method (%d) use on %s ! Skip next...";
inline constexpr const char* kBadCrc = "File %s has bad CRC ! Stored CRC is %X, computed CRC is %X.";

inline constexpr const char* kShrinkBadSequence = "Kód špatně navazuje ! Pokračujem...";
inline constexpr const char* kShrinkBadCode = "Kód se jeví chybný !";
inline constexpr const char* kShrinkStackStart = "Promiňte, přetekl mi zásobník (";  // + position + ")!"
inline constexpr const char* kBadTree = "Chybný dekódovací strom !";
inline constexpr const char* kBadCoding = "Úplně chybné kódování !";

inline constexpr const char* kNoMemoryShrink = "Není dost paměti k rozmrsknutí ! Překračuji ...";
inline constexpr const char* kNoMemoryReduce = "Není dost paměti k rozvinutí ! Překračuji ...";
inline constexpr const char* kNoMemoryImplode = "Není dost paměti k rozpnutí ! Překračuji ...";

// An entry whose name would lead out of the target folder (absolute, with a
// drive, or climbing with ".."); it is skipped.
inline constexpr const char* kNameLeavesFolder = "Cesta vede mimo cílový adresář ! Překračuji ";  // + name

// The message for a system error code of opening, creating or closing a file.
std::string io_error(int code);

// Error codes used by the reader (the platform's numbering).
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kDiskFull = 101;

}  // namespace parelia::zip::msg
