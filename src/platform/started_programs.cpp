#include "started_programs.h"

#include "platform/platform.h"

#include <mutex>
#include <vector>

namespace velmaris::platform {
namespace {

// The lock is held only to add, remove or end, never across a wait: the program's end waits on
// the polling thread for no longer than that.
struct Registry {
    std::mutex mutex;
    std::vector<started::Child> children;
    bool ending = false;
};

Registry& registry() {
    static auto* programs = new Registry;  // never destroyed: a probe may outlast main
    return *programs;
}

}  // namespace

bool started::add(Child child) {
    Registry& programs = registry();
    {
        const std::lock_guard lock(programs.mutex);
        if (!programs.ending) {
            programs.children.push_back(child);
            return true;
        }
    }
    end(child);
    release(child);
    return false;
}

void StartedProgram::withdraw() {
    if (!_child) return;
    Registry& programs = registry();
    {
        const std::lock_guard lock(programs.mutex);
        std::erase(programs.children, _child);
    }
    started::release(_child);
    _child = 0;
}

void end_started_programs() {
    Registry& programs = registry();
    const std::lock_guard lock(programs.mutex);
    programs.ending = true;
    for (const started::Child child : programs.children) started::end(child);
}

}  // namespace velmaris::platform
