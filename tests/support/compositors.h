// The compositors' own views of their windows: sway's tree here, KWin's in kwin_view.h.
#pragma once

#include <QJsonObject>
#include <QRect>

#include <functional>

namespace testkit {

// The rectangle of a JSON object's x, y, width and height, as the compositors report their
// windows (KWin's view, sway's tree).
QRect rect_of(const QJsonObject& object);

// sway's own view of its windows.
namespace sway {
// The first node of sway's tree (`swaymsg -t get_tree`, tiled and floating nodes) for which
// `match` holds, depth first; an empty object where none does.
QJsonObject node(const std::function<bool(const QJsonObject&)>& match);
}  // namespace sway

}  // namespace testkit
