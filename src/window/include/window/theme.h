// How the overlay looks: sizes, colours, fonts and the row blink's colours and timing.
#pragma once

#include "polling/row_state.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <optional>

namespace velmaris {

inline const QString BG = QStringLiteral("#202020");
inline constexpr int WIN_WIDTH = 440;
inline constexpr int ROW_HEIGHT = 30;
inline constexpr int PADDING = 8;
// What the title bar and the credits add to the window's height beside the rows and
// 2 * PADDING: with no rows the window is 56 pixels high.
inline constexpr int BAR_AND_CREDITS_HEIGHT = 40;

// Where everything sits: the window's size is fixed, so are the places of its parts (in logical
// pixels, which fonts in points keep to on any display). Only where a text ends depends on the
// text; that is measured when it is drawn.
inline constexpr int BAR_HEIGHT = 30;
inline constexpr int TITLE_LEFT = 8;
inline constexpr int ROW_MARGIN = 2;  // above and below each row
// The glyphs' boxes: ❌ and ➖ drawn from their outlines at 11 points (window/glyphs.h).
inline constexpr int CLOSE_WIDTH = 11;
inline constexpr int MINIMIZE_WIDTH = 12;
inline constexpr int CLOSE_RIGHT_SPACE = 6;      // from the window's right edge
inline constexpr int GLYPH_GAP = 4 + 6;          // between ➖ and ❌
inline constexpr int TITLE_GLYPH_SPACE = 8 + 4;  // the least space between the title and ➖
inline constexpr QSize CREDITS_SIZE{60, 13};
inline constexpr int CREDITS_BOTTOM_SPACE = 6;
// Inside a row: name, address, the empty middle, status.
inline constexpr int NAME_LEFT = 4;
inline constexpr int NAME_IP_SPACE = 6;
inline constexpr int IP_RIGHT_SPACE = 10;
inline constexpr int STATUS_SPACE = 6;  // on each side of the status

inline const QString TITLE_COLOR = QStringLiteral("#00ffff");
inline const QString CLOSE_COLOR = QStringLiteral("#ff4040");
inline const QString MIN_COLOR = QStringLiteral("#ffff00");
inline const QString NAME_COLOR = QStringLiteral("#ffffff");
inline const QString IP_COLOR = QStringLiteral("#aaaaaa");
inline const QString CREDITS_COLOR = QStringLiteral("#00ffff");

// A row's status text: reachable or not.
inline const QString OK_COLOR = QStringLiteral("#00ff00");
inline const QString FAIL_COLOR = QStringLiteral("#ff5555");

// The row blink: two flashes of the row's background, each step this long.
inline const QString BLINK_BACK = QStringLiteral("#004000");  // the host answers again
inline const QString BLINK_LOST = QStringLiteral("#4a0000");  // lost, or failed its first probe
inline constexpr int BLINK_STEP_MS = 100;

inline const QString CLOSE_GLYPH = QStringLiteral("\u274C");     // ❌
inline const QString MINIMIZE_GLYPH = QStringLiteral("\u2796");  // ➖
inline const QString PENDING_STATUS = QStringLiteral("\u2026");  // … until the first probe
inline const QString CREDITS_TEXT = QStringLiteral("VELMARIS");
inline const QString WEB_URL = QStringLiteral("https://velmaris.com");

// Consolas and Segoe UI are Windows fonts; elsewhere DejaVu stands in (the package depends on
// it). One family each, with a style hint for a system that lacks it: Qt sorts the whole font
// list for fallbacks at start-up for every font given more than one family.
#ifdef Q_OS_WIN
inline const QString MONO_FAMILY = QStringLiteral("Consolas");
inline const QString SANS_FAMILY = QStringLiteral("Segoe UI");
#else
inline const QString MONO_FAMILY = QStringLiteral("DejaVu Sans Mono");
inline const QString SANS_FAMILY = QStringLiteral("DejaVu Sans");
#endif

struct FontSpec {
    QString family;
    QFont::StyleHint fallback;  // what to use where the family is not installed
    int points;
    bool bold = false;
};

// Every row label's font.
inline const FontSpec FONT_NAME{MONO_FAMILY, QFont::Monospace, 10};
inline const FontSpec TITLE_FONT{SANS_FAMILY, QFont::SansSerif, 11, true};
inline const FontSpec CREDITS_FONT{SANS_FAMILY, QFont::SansSerif, 8};

inline QFont make_font(const FontSpec& face) {
    QFont font(face.family, face.points, face.bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(face.fallback);
    return font;
}

// The status text's colour for a probe's outcome (a row's current one: HostRow::status_color).
inline const QString& reachability_color(bool reachable) {
    return reachable ? OK_COLOR : FAIL_COLOR;
}

// The blink a row change calls for: losing a host (or never reaching it) and its coming back.
inline std::optional<QString> blink_color(Transition transition) {
    switch (transition) {
        case Transition::WentDown:
        case Transition::FirstFailure: return BLINK_LOST;
        case Transition::CameBack: return BLINK_BACK;
        case Transition::FirstReply:
        case Transition::StillUp:
        case Transition::StillDown: break;
    }
    return std::nullopt;
}

}  // namespace velmaris
