#include "platform/platform.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>

namespace velmaris::platform {

void prepare_console_program(QProcess& process) {
    // iputils speaks the user's language otherwise. Built once: the environment does not
    // change while the program runs, and a probe should not pay for copying it.
    static const QProcessEnvironment env = [] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        return e;
    }();
    process.setProcessEnvironment(env);
}

std::optional<QString> decode_console_output(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::optional<QByteArray> display_platform() {
    return display_platform_for({qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"),
                                 qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")});
}

}  // namespace velmaris::platform
