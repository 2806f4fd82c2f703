// The real file system backend of the platform the tests are built for.
#pragma once

#ifdef _WIN32
#include "platform/windows/windows_files.h"
namespace parelia::testing {
using NativeFileSystem = platform::WindowsFileSystem;
}
#else
#include "platform/linux/linux_files.h"
namespace parelia::testing {
using NativeFileSystem = platform::LinuxFileSystem;
}
#endif
