#include "polling/row_state.h"

namespace velmaris {

RowUpdate next_row_state(std::optional<bool> last_ok, const ProbeResult& result) {
    if (result.ok) {
        const bool came_back = last_ok == false;
        return {result.msg, OK_COLOR, came_back ? std::optional(BLINK_BACK) : std::nullopt, true};
    }
    const bool went_down = last_ok != false;  // also a first probe that fails
    return {result.msg, FAIL_COLOR, went_down ? std::optional(BLINK_LOST) : std::nullopt, false};
}

}  // namespace velmaris
