// Draws the application icon, a teal disc with a black "V", as SVG and as PNGs of the usual
// sizes, from one set of shapes: make_icons OUTDIR
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>

namespace {

// On a 64 by 64 canvas, like the tray image.
constexpr QColor TEAL(6, 160, 160);
const QRectF DISC(4, 4, 56, 56);
const QPolygonF LETTER_V{{QPointF(19, 17), QPointF(26, 17), QPointF(32, 37), QPointF(38, 17),
                          QPointF(45, 17), QPointF(35.5, 47), QPointF(28.5, 47)}};

QString svg() {
    QString points;
    for (const QPointF& p : LETTER_V) points += QStringLiteral("%1,%2 ").arg(p.x()).arg(p.y());
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 "
               "64 64\">\n"
               "  <circle cx=\"32\" cy=\"32\" r=\"28\" fill=\"%1\"/>\n"
               "  <polygon points=\"%2\" fill=\"#000000\"/>\n"
               "</svg>\n")
        .arg(TEAL.name(), points.trimmed());
}

QImage png(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TEAL);
    painter.drawEllipse(DISC);
    painter.setBrush(Qt::black);
    painter.drawPolygon(LETTER_V);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icons OUTDIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QFile file(out.filePath(QStringLiteral("icon.svg")));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(svg().toUtf8());
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        if (!png(size).save(out.filePath(QStringLiteral("icon-%1.png").arg(size)))) return 1;
    return 0;
}
