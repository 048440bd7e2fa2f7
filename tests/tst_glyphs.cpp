// ❌ and ➖ as the title bar draws them, from their outlines, beside the same characters drawn
// by Qt from the font they come from (Symbola's two glyphs, tests/data/glyph-font/), as the bar
// drew them before: at each device pixel ratio and DPI, the same pixels. Qt's offscreen platform.
#include "window/glyphs.h"
#include "window/theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

using namespace velmaris;

Q_DECLARE_METATYPE(velmaris::Glyph)

class GlyphsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void drawn_as_their_font_draws_them_data();
    void drawn_as_their_font_draws_them();

private:
    QString _family;
};

void GlyphsTest::initTestCase() {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/velmaris-glyphs.ttf"));
    QVERIFY(id >= 0);
    _family = QFontDatabase::applicationFontFamilies(id).value(0);
    QCOMPARE(_family, QStringLiteral("Velmaris Glyphs"));
}

void GlyphsTest::drawn_as_their_font_draws_them_data() {
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<qreal>("device_pixel_ratio");
    QTest::addColumn<int>("dpi");
    const QRect close(0, 0, CLOSE_WIDTH, BAR_HEIGHT), minimize(0, 0, MINIMIZE_WIDTH, BAR_HEIGHT);
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        QTest::addRow("close at %g", ratio) << Glyph::Close << close << ratio << 96;
        QTest::addRow("minimize at %g", ratio) << Glyph::Minimize << minimize << ratio << 96;
    }
    // Fonts at 120 DPI (an X server's Xft.dpi, say) are larger, in the same boxes.
    QTest::newRow("close, 120 DPI") << Glyph::Close << close << 1.0 << 120;
    QTest::newRow("minimize, 120 DPI") << Glyph::Minimize << minimize << 1.0 << 120;
    // The box's place counts, not only its size.
    QTest::newRow("close, moved") << Glyph::Close << close.translated(7, 3) << 1.0 << 96;
    QTest::newRow("minimize, moved") << Glyph::Minimize << minimize.translated(5, 2) << 1.5 << 96;
}

void GlyphsTest::drawn_as_their_font_draws_them() {
    QFETCH(Glyph, glyph);
    QFETCH(QRect, box);
    QFETCH(qreal, device_pixel_ratio);
    QFETCH(int, dpi);
    const QSize logical = box.size() + QSize(box.right() + 1, box.bottom() + 1);
    const auto canvas = [&] {
        QImage image(logical * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(device_pixel_ratio);
        const int dots_per_meter = qRound(dpi / 0.0254);
        image.setDotsPerMeterX(dots_per_meter);
        image.setDotsPerMeterY(dots_per_meter);
        image.fill(Qt::transparent);
        return image;
    };

    QImage font_drawn = canvas();
    {
        QPainter painter(&font_drawn);
        const bool close = glyph == Glyph::Close;
        painter.setFont(QFont(_family, 11, close ? QFont::Bold : QFont::Normal));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip,
                         close ? CLOSE_GLYPH : MINIMIZE_GLYPH);
    }
    QImage outline_drawn = canvas();
    {
        QPainter painter(&outline_drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(glyph_outline(glyph, box, outline_drawn.logicalDpiY(), device_pixel_ratio),
                         Qt::white);
    }

    // Coverage in 255ths: the ink of each, and how far apart they are, pixel by pixel.
    qint64 ink = 0, apart = 0;
    int worst = 0;
    for (int y = 0; y < font_drawn.height(); ++y) {
        for (int x = 0; x < font_drawn.width(); ++x) {
            const int a = qAlpha(font_drawn.pixel(x, y)), b = qAlpha(outline_drawn.pixel(x, y));
            ink += a;
            apart += std::abs(a - b);
            worst = std::max(worst, std::abs(a - b));
        }
    }
    const QByteArray figures = QByteArray::number(double(apart) / double(ink), 'f', 3) +
                               " of the ink apart, worst pixel " + QByteArray::number(worst);
    qInfo("%s", figures.constData());
    QVERIFY2(ink > 0, "the font draws the glyph");
    // Qt hints the font lightly (vertically) where it draws it untransformed, at a ratio of 1:
    // there ➖'s bar, under two pixels high, sits up to a tenth of a pixel lower than its
    // outline (5 % of the ink apart at 96 DPI, 10 % at 120). A glyph placed off the quarter
    // pixel or the whole pixel Qt places it on, at an unrounded size, or not bold (or bold by
    // logical pixels) is further apart in some rows: worst pixels 41 to 254 apart.
    QVERIFY2(apart * 100 <= ink * 12 && worst <= 40, figures.constData());
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // drawn into images, not on a screen
    QGuiApplication app(argc, argv);
    GlyphsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_glyphs.moc"
