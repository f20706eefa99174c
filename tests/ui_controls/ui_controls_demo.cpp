// The common controls together in one window: the skinned frame, skinned buttons (one disabled),
// a link and a cancellable wait prompt. Quits after the given number of milliseconds, if any.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/controls/button_x.h"
#include "ui/controls/dialog_x.h"
#include "ui/prompts/dlg_modal_prompt.h"
#include "util/widgets/hyper_link_ctrl.h"

namespace {

// Draws the window icon in code, an orange disc with a white letter, so the demo needs no image
// file.
QIcon demoIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 190, 40));
    painter.setPen(QColor(200, 120, 0));
    // The half-pixel offset puts the antialiased outline on pixel centres, so the 15-pixel circle
    // fits inside the 16-pixel map.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 7, QFont::Bold));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("M"));
    return QIcon(pixmap);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // With no parent the skinned frame is a top-level window; cutCorners is set through a
    // designated initializer.
    chat::CDialogX window(nullptr, {.cutCorners = true});
    window.setCaption(QStringLiteral("Morvex在线客服"));
    window.setWindowIcon(demoIcon());
    // The palette's Window colour gives the light background behind the chat view and the button
    // row.
    QPalette background = window.palette();
    background.setColor(QPalette::Window, QColor(237, 241, 246));
    window.setPalette(background);

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* chat = new QTextEdit(&window);
    chat->setHtml(
        QStringLiteral("<p style='color:#000080'>系统消息：欢迎来到在线服务大厅。</p>"
                       "<p><b>客服小美</b> 10:21:07<br>您好，请问有什么可以帮您？</p>"));
    layout->addWidget(chat);
    auto* row = new QHBoxLayout;
    // 1001 is the command id the link emits when clicked; nothing in this demo connects to it.
    row->addWidget(new tekna::HyperLinkCtrl(QStringLiteral("打开客服页面"), 1001, &window));
    // The stretch pushes the link to the left edge and the buttons to the right.
    row->addStretch();
    auto* history = new vexa::CButtonX(QStringLiteral("消息记录"), &window);
    // The disabled button shows the skinned disabled look next to the enabled ones.
    history->setEnabled(false);
    // The casts give the braced list one element type, so the range-for deduces an
    // initializer_list of QPushButton pointers.
    for (QPushButton* button :
         {static_cast<QPushButton*>(history),
          static_cast<QPushButton*>(new vexa::CButtonX(QStringLiteral("清屏"), &window)),
          static_cast<QPushButton*>(new vexa::CButtonX(QStringLiteral("发送"), &window))}) {
        button->setFixedSize(72, 24);
        row->addWidget(button);
    }
    layout->addLayout(row);

    window.setGeometry(140, 100, 640, 440);
    window.show();
    window.activateWindow();

    chat::CDlgModalPrompt prompt(&window, QStringLiteral("正在连接服务器，请稍候..."), true);
    // The prompt is shown from a zero-delay timer, so it opens once app.exec runs and the main
    // window is already up.
    QTimer::singleShot(0, [&] { prompt.show(); });
    if (argc > 1) {
        // toInt gives 0 for text that is not a number, so such an argument quits on the first turn
        // of the event loop.
        QTimer::singleShot(QString::fromLocal8Bit(argv[1]).toInt(), &app, &QApplication::quit);
    }
    return app.exec();
}
