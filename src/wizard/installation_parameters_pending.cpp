// Stands in for the parameter preparation until it lands: nothing to ask.
#include "wizard/installation_parameters.h"

namespace parelia {

__attribute__((weak)) std::uint16_t Priprava_instal_parametrov(InstallerState&, platform::FileSystem&,
                                                                platform::Clock&, SystemConfig&, TBKD_frm&) {
  return 0;
}

}  // namespace parelia
