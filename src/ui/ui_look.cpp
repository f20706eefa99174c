/*
 * Registers the embedded ui resources once per process and paints a widget's background in one
 * colour.
 */
#include "ui/ui_look.h"

#include <QPalette>
#include <QWidget>

// Resource initialisers live in the global namespace.
static void initUiQrc() {
    Q_INIT_RESOURCE(ui);
}

namespace chat::ui {

void ensureUiResources() {
    // The function-local static runs initUiQrc only on the first call.
    static const bool done = (initUiQrc(), true);
    (void)done;
}

void fillBackground(QWidget& widget, QRgb colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(colour));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

}  // namespace chat::ui
