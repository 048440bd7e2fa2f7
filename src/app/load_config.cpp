/*
 * Reads CONFIG_FILE and shows its warnings one after another in blocking boxes, so a QApplication
 * must already exist.
 */
#include "load_config.h"

#include <QMessageBox>

namespace velmaris {

Config load_config() {
    const ConfigOutcome outcome = read_config_file(QString::fromLatin1(CONFIG_FILE));
    for (const Warning& warning : outcome.warnings)
        QMessageBox::warning(nullptr, warning.title, warning.text);
    return outcome.config;
}

}  // namespace velmaris
