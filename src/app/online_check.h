// The part of --check that reaches the servers (--online): the SQL Server
// of the configuration with the configured login and each database the
// script names, and the update server with its manifest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sql.h"
#include "platform/transfer.h"
#include "platform/ui.h"
#include "wizard/definition_check.h"

namespace parelia {

struct OnlineCheckServices {
  platform::FileSystem& files;
  platform::Process& process;
  platform::UserInterface& ui;
  platform::Clock& clock;
  platform::SqlConnection& database;
  platform::FtpClient& ftp;
  platform::HttpClient& http;
};

// Adds the findings of the servers to `check` (at the line of the key that
// names what was not found, else line 1).
void check_online(DefinitionCheck& check, OnlineCheckServices services, const std::string& definition_path,
                  std::optional<std::int32_t> installation);

}  // namespace parelia
