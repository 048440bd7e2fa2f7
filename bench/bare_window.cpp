// The floor for memory and start-up: a bare Qt frameless window with one label, 440 × 56, or
// as tall as its one argument says (the monitor's own height, for its first frame).
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int height = argc > 1 ? QByteArray(argv[1]).toInt() : 56;
    QLabel label(QStringLiteral("Monitor de Red - VELMARIS"));
    label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label.resize(440, height > 0 ? height : 56);
    label.show();
    return app.exec();
}
