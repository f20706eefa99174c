#include "ui/room/affiche_dlg.h"

#include <QPainter>

#include "ui/ui_look.h"

namespace chat {
namespace {

constexpr int kFontPixels = 12;
constexpr int kIconLeft = 2;
constexpr int kTitleLeft = 20;
constexpr int kPeopleRightMargin = 3;

}  // namespace

CAfficheDlg::CAfficheDlg(QWidget* parent) : QWidget(parent), control_(new AnnouncementView(this)) {
    control_->setFrameShape(QFrame::NoFrame);
    QPalette palette = control_->palette();
    palette.setColor(QPalette::Base, QColor(ui::kPageBackground));
    control_->setPalette(palette);
    connect(control_, &AnnouncementView::linkClicked, this, &CAfficheDlg::linkClicked);
    ui::fillBackground(*this, ui::kPageBackground);
}

void CAfficheDlg::setPeople(int count, uint32_t maximum) {
    if (count == people_ && maximum == maximum_) {
        return;
    }
    people_ = count;
    maximum_ = maximum;
    update(0, 0, width(), kTitleBandHeight);
}

QString CAfficheDlg::peopleText() const {
    return QStringLiteral("(%1/%2)").arg(people_).arg(maximum_);
}

void CAfficheDlg::resizeEvent(QResizeEvent* /*event*/) {
    control_->setGeometry(5, 25, width() - 10, height() - 30);
}

void CAfficheDlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(QColor(ui::kFrameColour));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawLine(1, kTitleBandHeight, width() - 1, kTitleBandHeight);
    painter.drawPixmap(kIconLeft, kIconLeft, QPixmap(QStringLiteral(":/ui/room/announcement.png")));
    painter.setPen(Qt::black);
    painter.setFont(ui::songPixelFont(kFontPixels, true));
    const QRect band(0, 0, width(), kTitleBandHeight);
    painter.drawText(band.adjusted(kTitleLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("公告栏"));
    painter.setFont(ui::songPixelFont(kFontPixels));
    painter.drawText(band.adjusted(0, 0, -kPeopleRightMargin, 0), Qt::AlignRight | Qt::AlignVCenter,
                     peopleText());
}

}  // namespace chat
