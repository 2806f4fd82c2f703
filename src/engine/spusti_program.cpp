/*
 * Starts the program through the process service, then waits in 50 ms slices, letting the clock
 * service process pending work between slices so the window stays responsive. A missing program
 * handle, a failed start or a thrown exception each show a message box and return false; only a
 * start that ran to its end returns true.
 */
#include "engine/spusti_program.h"

#include <exception>

#include "lib/command_line.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui.h"

namespace parelia {

namespace {
constexpr std::uint32_t kWaitSliceMs = 50;
}  // namespace

bool Spusti_Program(EngineServices& services, const std::string& path, const std::string& parameters) {
  try {
    platform::ProgramStart start =
        services.process.start_program(services.files.native_path(path), split_command_line(parameters));
    // start.error carries the reason shown when no program handle came back.
    if (!start.program) {
      services.ui.message_box("", start.error, platform::MessageKind::information);
      return false;
    }
    while (!start.program->wait(kWaitSliceMs)) services.clock.process_pending();
    // A document that no application could open has not been started.
    if (start.program->failed_to_start()) {
      services.ui.message_box("", "Chyba spustenia " + path, platform::MessageKind::information);
      return false;
    }
    return true;
  } catch (const std::exception&) {
    services.ui.message_box("", "Chyba spustenia " + path, platform::MessageKind::information);
    return false;
  }
}

}  // namespace parelia
