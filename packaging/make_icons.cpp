// Writes the application icon as PNGs of the sizes a desktop looks for, and as the Windows
// program's .ico, from the same drawing as the window's and the tray's icon: make_icons OUTDIR
#include "icon/app_image.h"
#include "identity/identity.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include <cstdio>
#include <iterator>

namespace {

// An .ico holding each image as PNG (Windows Vista and later read those at every size).
bool write_ico(const QString& file, const QList<int>& sizes) {
    QList<QByteArray> pngs;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!velmaris::draw_app_image(size, true).save(&buffer, "PNG")) return false;
        pngs << png;
    }
    QByteArray ico;
    const auto put = [&ico](auto value) {
        const auto little = qToLittleEndian(value);
        ico.append(reinterpret_cast<const char*>(&little), sizeof little);
    };
    put(quint16(0));  // reserved
    put(quint16(1));  // an icon
    put(static_cast<quint16>(sizes.size()));
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const char side = static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 means 256
        ico.append(side).append(side).append('\0').append('\0');  // no palette, reserved
        put(quint16(1));                                          // colour planes
        put(quint16(32));                                         // bits per pixel
        put(static_cast<quint32>(pngs[i].size()));
        put(offset);
        offset += static_cast<quint32>(pngs[i].size());
    }
    for (const QByteArray& png : pngs) ico += png;
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(ico) == ico.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icons OUTDIR\n", stderr);
        return 2;
    }
    // The letter needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : velmaris::identity::DESKTOP_ICON_SIZES) {
        const QString file = out.filePath(QStringLiteral("icon-%1.png").arg(size));
        if (!velmaris::draw_app_image(size, true).save(file)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    const QString ico = out.filePath(QStringLiteral("velmaris-monitor.ico"));
    const QList<int> ico_sizes(std::begin(velmaris::identity::WINDOWS_ICON_SIZES),
                               std::end(velmaris::identity::WINDOWS_ICON_SIZES));
    if (!write_ico(ico, ico_sizes)) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(ico));
        return 1;
    }
    return 0;
}
