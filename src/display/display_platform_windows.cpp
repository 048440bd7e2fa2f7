// Windows has one windowing system: Qt's own choice.
#include "display/display_platform.h"

namespace velmaris::display {

DisplayChoice display_platform() {
    return {};
}

}  // namespace velmaris::display
