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

// Where Consolas or Segoe UI are missing (anywhere but Windows), the system's own monospace and
// sans fonts stand in. Symbola draws the two glyphs as plain outlines in the label's colour.
inline QFont make_font(const QStringList& families, int points, bool bold = false) {
    QFont font(families.first(), points, bold ? QFont::Bold : QFont::Normal);
    font.setFamilies(families);
    return font;
}
inline QFont FONT_NAME() {
    return make_font({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("monospace")},
                     10);
}
inline QFont ui_font(int points, bool bold = false) {
    return make_font(
        {QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")},
        points, bold);
}
// The title-bar glyphs: a font that has them comes right after Segoe UI, so that drawing them
// needs no search through the system's fallback fonts.
inline QFont glyph_font(int points, bool bold = false) {
    return make_font(
        {QStringLiteral("Segoe UI"), QStringLiteral("Symbola"), QStringLiteral("DejaVu Sans")},
        points, bold);
}

}  // namespace velmaris
