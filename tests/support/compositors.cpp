/*
 * Runs swaymsg for the whole window tree, searches it recursively for a node the caller's test
 * accepts, and turns such an object's numbers into a QRect.
 */
#include "compositors.h"

#include "run.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace testkit {

// A value that is absent or not a whole number counts as 0.
QRect rect_of(const QJsonObject& object) {
    return {object.value(QLatin1String("x")).toInt(), object.value(QLatin1String("y")).toInt(),
            object.value(QLatin1String("width")).toInt(),
            object.value(QLatin1String("height")).toInt()};
}

namespace sway {
namespace {

QJsonObject first_node(const QJsonObject& node,
                       const std::function<bool(const QJsonObject&)>& match) {
    // The node itself comes before its children, so a matching container hides a match inside it.
    if (match(node)) return node;
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
            if (QJsonObject found = first_node(child.toObject(), match); !found.isEmpty())
                return found;
    return {};
}

}  // namespace

QJsonObject node(const std::function<bool(const QJsonObject&)>& match) {
    const QString tree = run_ok(QStringLiteral("swaymsg"), {"-r", "-t", "get_tree"});
    return first_node(QJsonDocument::fromJson(tree.toUtf8()).object(), match);
}

}  // namespace sway

}  // namespace testkit
