#include "window/overlay.h"

#include "window/mouse.h"
#include "window/placement.h"
#include "window/theme.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace velmaris {
namespace {

QLabel* make_label(const QString& text, const QString& color, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);  // names and addresses come from the file as they are
    label->setFont(font);
    set_colors(label, color, BG);
    return label;
}

// Long texts are cut rather than pushing what follows them out of the window.
void let_shrink(QLabel* label) {
    label->setMinimumWidth(1);
}

// The glyphs' own font, once per process, before the first label asks for it. Should it fail,
// the glyphs still show, from whatever font has them.
void register_glyph_font() {
    [[maybe_unused]] static const int id = QFontDatabase::addApplicationFont(GLYPH_FONT_FILE);
}

QWidget* build_bar(Overlay& overlay, const QString& title) {
    register_glyph_font();
    auto* bar = new QWidget(overlay.root.get());
    set_background(bar, BG);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    overlay.label_title = make_label(title, TITLE_COLOR, make_font(TITLE_FONT), bar);
    overlay.label_title->setContentsMargins(0, 6, 0, 6);
    let_shrink(overlay.label_title);
    overlay.btn_min = make_label(MINIMIZE_GLYPH, MIN_COLOR, make_font(MINIMIZE_GLYPH_FONT), bar);
    overlay.btn_close = make_label(CLOSE_GLYPH, CLOSE_COLOR, make_font(CLOSE_GLYPH_FONT), bar);
    for (QLabel* glyph : {overlay.btn_min, overlay.btn_close})
        glyph->setCursor(Qt::PointingHandCursor);
    // Read by what they do, not as "heavy minus sign" and "cross mark".
    overlay.btn_min->setAccessibleName(QStringLiteral("Minimizar a la bandeja"));
    overlay.btn_close->setAccessibleName(QStringLiteral("Salir"));

    layout->addSpacing(8);
    layout->addWidget(overlay.label_title);
    layout->addSpacing(8);
    layout->addStretch(1);
    layout->addSpacing(4);
    layout->addWidget(overlay.btn_min);
    layout->addSpacing(4 + 6);
    layout->addWidget(overlay.btn_close);
    layout->addSpacing(6);

    new DragHandler(bar, overlay.root.get());
    return bar;
}

HostRow build_row(const HostEntry& entry, QWidget* parent) {
    HostRow row;
    row.frame = new QFrame(parent);
    row.frame->setFixedHeight(ROW_HEIGHT - 2 * 2);
    set_background(row.frame, BG);
    row.name = make_label(entry.name + u':', NAME_COLOR, make_font(FONT_NAME), row.frame);
    row.ip = make_label(json_text(entry.ip), IP_COLOR, make_font(FONT_NAME), row.frame);
    row.status = make_label(PENDING_STATUS, OK_COLOR, make_font(FONT_NAME), row.frame);
    row.status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    let_shrink(row.name);
    let_shrink(row.ip);
    row.frame->setAccessibleName(row_accessible_name(entry.name, row.ip->text(), PENDING_STATUS));

    auto* layout = new QHBoxLayout(row.frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(4);
    layout->addWidget(row.name);
    layout->addSpacing(6);
    layout->addWidget(row.ip);
    layout->addSpacing(10);
    layout->addStretch(1);
    layout->addSpacing(6);
    layout->addWidget(row.status);
    layout->addSpacing(6);
    return row;
}

}  // namespace

QString row_accessible_name(const QString& name, const QString& ip, const QString& status) {
    return QStringLiteral("%1, %2, %3").arg(name, ip, status);
}

Overlay build_overlay(const QString& title, const QList<HostEntry>& hosts) {
    Overlay overlay;
    overlay.root = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QWidget* root = overlay.root.get();
    root->setWindowTitle(title);
    root->setAccessibleName(title);
    set_background(root, BG);

    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    overlay.bar = build_bar(overlay, title);
    layout->addWidget(overlay.bar);

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(PADDING, 0, PADDING, 0);
    rows->setSpacing(0);
    for (const HostEntry& entry : hosts) {
        overlay.labels.append(build_row(entry, root));
        rows->addSpacing(2);
        rows->addWidget(overlay.labels.last().frame);
        rows->addSpacing(2);
    }
    layout->addLayout(rows);
    layout->addStretch(1);
    adjust_size(root, static_cast<int>(hosts.size()));

    overlay.creditos = make_label(CREDITS_TEXT, CREDITS_COLOR, make_font(CREDITS_FONT), root);
    overlay.creditos->setCursor(Qt::PointingHandCursor);
    layout->addWidget(overlay.creditos, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    new PressHandler(overlay.creditos, abrir_web);
    keep_reachable(root, overlay.label_title, overlay.btn_min);
    return overlay;
}

void adjust_size(QWidget* root, int rows) {
    root->setFixedSize(WIN_WIDTH, 2 * PADDING + ROW_HEIGHT * rows + 40);
}

void set_status(const HostRow& row, const QString& text, const QString& color) {
    // Most probes repeat the text (a host that stays down): then nothing is done at all.
    if (row.status->text() != text) {
        row.status->setText(text);
        QString name = row.name->text();
        name.chop(1);  // its ":"
        row.frame->setAccessibleName(row_accessible_name(name, row.ip->text(), text));
    }
    // Most probes repeat the colour: a palette change would repaint the label regardless.
    if (row.status->palette().color(QPalette::WindowText) != QColor(color))
        set_colors(row.status, color, BG);
}

void set_row_background(const HostRow& row, const QString& color) {
    for (QWidget* part : {static_cast<QWidget*>(row.frame), static_cast<QWidget*>(row.name),
                          static_cast<QWidget*>(row.ip)})
        set_background(part, color);
}

void set_background(QWidget* widget, const QString& background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(background));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void set_colors(QWidget* widget, const QString& text, const QString& background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(text));
    widget->setPalette(palette);
    set_background(widget, background);
}

void abrir_web() {
    QDesktopServices::openUrl(QUrl(WEB_URL));
}

}  // namespace velmaris
