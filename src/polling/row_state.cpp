/*
 * Derives the transition from the previous reachability and the new result, and passes on the
 * result's text and ok flag unchanged.
 */
#include "polling/row_state.h"

namespace velmaris {

RowUpdate next_row_state(std::optional<bool> last_ok, const ProbeResult& result) {
    const auto transition = [&] {
        // Tested first, since *last_ok may not be read while unset.
        if (!last_ok) return result.ok ? Transition::FirstReply : Transition::FirstFailure;
        if (*last_ok) return result.ok ? Transition::StillUp : Transition::WentDown;
        return result.ok ? Transition::CameBack : Transition::StillDown;
    }();
    return {result.msg, result.ok, transition};
}

}  // namespace velmaris
