// Work that must not hold the window's first frame back (starting to poll, drawing the icon):
// it runs right after that frame.
#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace velmaris {

// Runs `work` once, right after `window` is first drawn, or after `latest` should the windowing
// system never have it drawn (a window it never exposes must still poll).
void once_drawn(QWidget* window, std::function<void()> work,
                std::chrono::milliseconds latest = std::chrono::seconds(1));

}  // namespace velmaris
