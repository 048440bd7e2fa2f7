// Sizes, colours and fonts of the overlay window.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace velmaris {

inline const QString BG = QStringLiteral("#202020");
inline constexpr int WIN_WIDTH = 440;
inline constexpr int ROW_HEIGHT = 30;
inline constexpr int PADDING = 8;

inline const QString TITLE_COLOR = QStringLiteral("#00ffff");
inline const QString CLOSE_COLOR = QStringLiteral("#ff4040");
inline const QString MIN_COLOR = QStringLiteral("#ffff00");
inline const QString NAME_COLOR = QStringLiteral("#ffffff");
inline const QString IP_COLOR = QStringLiteral("#aaaaaa");
inline const QString CREDITS_COLOR = QStringLiteral("#00ffff");

inline const QString CLOSE_GLYPH = QStringLiteral("\u274C");     // ❌
inline const QString MINIMIZE_GLYPH = QStringLiteral("\u2796");  // ➖
inline const QString PENDING_STATUS = QStringLiteral("\u2026");  // … until the first probe
inline const QString CREDITS_TEXT = QStringLiteral("VELMARIS");
inline const QString WEB_URL = QStringLiteral("https://velmaris.com");

// Consolas and Segoe UI are Windows fonts; elsewhere the system's own monospace and sans fonts
// stand in, named directly so that start-up does not search for fonts the system cannot have.
// Symbola draws the two title-bar glyphs as plain outlines in the label's colour.
#ifdef Q_OS_WIN
inline const QStringList MONO_FAMILIES{QStringLiteral("Consolas")};
inline const QStringList SANS_FAMILIES{QStringLiteral("Segoe UI")};
inline const QStringList GLYPH_FAMILIES{QStringLiteral("Segoe UI"),
                                        QStringLiteral("Segoe UI Symbol")};
#else
inline const QStringList MONO_FAMILIES{QStringLiteral("DejaVu Sans Mono"),
                                       QStringLiteral("monospace")};
inline const QStringList SANS_FAMILIES{QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
inline const QStringList GLYPH_FAMILIES{QStringLiteral("Symbola"), QStringLiteral("DejaVu Sans")};
#endif

inline QFont make_font(const QStringList& families, int points, bool bold = false) {
    QFont font(families.first(), points, bold ? QFont::Bold : QFont::Normal);
    font.setFamilies(families);
    return font;
}
inline QFont FONT_NAME() {
    return make_font(MONO_FAMILIES, 10);
}
inline QFont ui_font(int points, bool bold = false) {
    return make_font(SANS_FAMILIES, points, bold);
}
inline QFont glyph_font(int points, bool bold = false) {
    return make_font(GLYPH_FAMILIES, points, bold);
}

}  // namespace velmaris
