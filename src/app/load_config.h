#pragma once

#include "config/config.h"

namespace velmaris {

// Reads "config.json" from the working directory and shows each warning as a modal box with
// no owner window, returning once the user has dismissed them all.
Config load_config();

}  // namespace velmaris
