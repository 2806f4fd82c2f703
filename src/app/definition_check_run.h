// instalator --check [N] [--format json] [--online]: the check of the
// definition file beside the program, printed for a person or a tool.
#pragma once

#include "app/admin_options.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sql.h"
#include "platform/transfer.h"
#include "platform/ui.h"

namespace parelia {

// Exit status: 0 without errors, 1 with errors, 2 when the file cannot be read.
int run_definition_check(const AdminOptions& options, platform::FileSystem& files, platform::Process& process,
                         platform::UserInterface& ui, platform::Clock& clock, platform::SqlConnection& database,
                         platform::FtpClient& ftp, platform::HttpClient& http);

}  // namespace parelia
