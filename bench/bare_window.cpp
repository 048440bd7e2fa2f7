// The floor for memory and start-up: a bare Qt frameless window with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Monitor de Red - VELMARIS"));
    label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label.resize(440, 56);
    label.show();
    return app.exec();
}
