#include "ui/controls/hyper_link_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace tekna {

HyperLinkCtrl::HyperLinkCtrl(const QString& text, int commandId, QWidget* parent)
    : QLabel(text, parent), commandId_(commandId) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void HyperLinkCtrl::setNormalColour(const QColor& colour) {
    normalColour_ = colour;
    update();
}

void HyperLinkCtrl::setHoverColour(const QColor& colour) {
    hoverColour_ = colour;
    update();
}

QFont HyperLinkCtrl::linkFont() const {
    QFont underlined = font();
    underlined.setUnderline(true);
    return underlined;
}

QSize HyperLinkCtrl::sizeHint() const {
    // The line the text is drawn on: Chinese text drawn in a fallback font reaches further below
    // the base line than the label's own font, and its underline lies below that; a label only as
    // high as its own font cuts the underline off.
    QTextLayout line(shownText(), linkFont());
    line.beginLayout();
    const QTextLine laidOut = line.createLine();
    line.endLayout();
    const QFontMetrics metrics(linkFont());
    return {metrics.horizontalAdvance(shownText()),
            std::max(metrics.height(), static_cast<int>(std::ceil(laidOut.height())))};
}

void HyperLinkCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.setFont(linkFont());
    painter.setPen(textColour());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void HyperLinkCtrl::setHovered(bool hovered) {
    if (hovered_ != hovered) {
        hovered_ = hovered;
        update();
    }
}

void HyperLinkCtrl::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QLabel::enterEvent(event);
}

void HyperLinkCtrl::leaveEvent(QEvent* event) {
    setHovered(false);
    QLabel::leaveEvent(event);
}

void HyperLinkCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked(commandId_);
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void HyperLinkCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit clicked(commandId_);
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace tekna
