// Keeps the wizard's pages off the network. Their texts come from definition
// files, listings and databases; whatever markup slips into them must not be
// able to fetch anything or send the data on a page anywhere. The pages are
// local files and need nothing from outside.
#pragma once

#include <webkit2/webkit2.h>

namespace parelia::platform {

// Adds to `content` a rule list that blocks every http, https, WebSocket and
// FTP load of every frame. Navigations still reach the before-navigate hook
// first, so the wizard's own pseudo-addresses keep working. False when WebKit
// could not compile the rules in time.
bool block_network_loads(WebKitUserContentManager* content);

}  // namespace parelia::platform
