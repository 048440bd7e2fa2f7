// What a text becomes when Windows writes it in a console code page that lacks some of its
// letters: an English or Western-European Windows (OEM code page 437 or 850) set to another
// display language. A character the code page has stays; one it lacks becomes "?", or, where
// Windows' best fit applies, the plain letter without its mark ("ş" as "s", "č" as "c").
#pragma once

#include <QString>
#include <QStringView>

// Characters 128 to 255 of each code page, as Windows maps them to Unicode.
inline constexpr char16_t CP437_HIGH[] =
    u"\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7"
    u"\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5"
    u"\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9"
    u"\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192"
    u"\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba"
    u"\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb"
    u"\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556"
    u"\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510"
    u"\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f"
    u"\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567"
    u"\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b"
    u"\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580"
    u"\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4"
    u"\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229"
    u"\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248"
    u"\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0\u00a0";
inline constexpr char16_t CP850_HIGH[] =
    u"\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7"
    u"\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5"
    u"\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9"
    u"\u00ff\u00d6\u00dc\u00f8\u00a3\u00d8\u00d7\u0192"
    u"\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba"
    u"\u00bf\u00ae\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb"
    u"\u2591\u2592\u2593\u2502\u2524\u00c1\u00c2\u00c0"
    u"\u00a9\u2563\u2551\u2557\u255d\u00a2\u00a5\u2510"
    u"\u2514\u2534\u252c\u251c\u2500\u253c\u00e3\u00c3"
    u"\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u00a4"
    u"\u00f0\u00d0\u00ca\u00cb\u00c8\u0131\u00cd\u00ce"
    u"\u00cf\u2518\u250c\u2588\u2584\u00a6\u00cc\u2580"
    u"\u00d3\u00df\u00d4\u00d2\u00f5\u00d5\u00b5\u00fe"
    u"\u00de\u00da\u00db\u00d9\u00fd\u00dd\u00af\u00b4"
    u"\u00ad\u00b1\u2017\u00be\u00b6\u00a7\u00f7\u00b8"
    u"\u00b0\u00a8\u00b7\u00b9\u00b3\u00b2\u25a0\u00a0";

enum class Unmappable { Question, BestFit };

inline QString through_code_page(const QString& text, QStringView high, Unmappable how) {
    const auto has = [high](char32_t c) {
        return c < 128 || (c <= 0xFFFF && high.contains(QChar(char16_t(c))));
    };
    // Letters without a decomposition that best fit still writes plainly.
    const auto plain = [](char32_t c) -> char32_t {
        switch (c) {
            case U'\u0131': return U'i';  // dotless i
            case U'\u0142': return U'l';
            case U'\u0141': return U'L';
            case U'\u0111': return U'd';
            case U'\u0110': return U'D';
            case U'\u00f8': return U'o';
            case U'\u00d8': return U'O';
            default: {
                const QString decomposed =
                    QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
                return decomposed.size() > 1 ? decomposed.front().unicode() : c;
            }
        }
    };
    QString out;
    for (const char32_t c : text.toUcs4()) {
        char32_t written = U'?';
        if (has(c))
            written = c;
        else if (how == Unmappable::BestFit && has(plain(c)))
            written = plain(c);
        out += QString::fromUcs4(&written, 1);
    }
    return out;
}
