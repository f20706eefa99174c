/*
 * Shows one chatter's account, nickname, IP and MAC in read-only edits, one grid row each with a
 * copy button, and a close button that rejects. The texts are converted once when the window is
 * built: the account from GBK, and the IP and MAC as formatted text. The window therefore does not
 * follow later changes to the record. copy puts at most the field's first 255 units on the
 * clipboard.
 */
#include "admin/dialogs/dlg_chatter_info.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "admin/address_text.h"
#include "util/text_codec.h"

namespace chat {

namespace {

struct FieldLook {
    const char* label;
    const char* copyText;
};

// In the order of DlgChatterInfo::Field.
constexpr std::array<FieldLook, 4> kFields{{
    {"帐号:", "复制到剪贴板(&1)"},
    {"昵称:", "复制到剪贴板(&2)"},
    {"IP:", "复制到剪贴板(&3)"},
    {"MAC:", "复制到剪贴板(&4)"},
}};

}  // namespace

DlgChatterInfo::DlgChatterInfo(const ChatterRecord& chatter, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("用户信息"));
    const std::array<QString, 4> texts{
        QString::fromStdU16String(gbkToUtf16(chatter.account)),
        QString::fromStdU16String(chatter.nickname),
        QString::fromStdString(dottedIp(chatter.ip)),
        QString::fromStdString(hexMac(chatter.mac)),
    };
    auto* layout = new QGridLayout(this);
    for (size_t i = 0; i < kFields.size(); ++i) {
        const int row = static_cast<int>(i);
        fields_[i] = new QLineEdit(texts[i], this);
        fields_[i]->setReadOnly(true);
        fields_[i]->setMinimumWidth(180);
        copyButtons_[i] = new QPushButton(QString::fromUtf8(kFields[i].copyText), this);
        // The copy buttons are not auto-default, so Enter goes to the close button instead of a
        // focused copy button.
        copyButtons_[i]->setAutoDefault(false);
        connect(copyButtons_[i], &QPushButton::clicked, this,
                [this, i] { copy(static_cast<Field>(i)); });
        layout->addWidget(new QLabel(QString::fromUtf8(kFields[i].label), this), row, 0);
        layout->addWidget(fields_[i], row, 1);
        layout->addWidget(copyButtons_[i], row, 2);
    }
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, static_cast<int>(kFields.size()), 2);
}

void DlgChatterInfo::copy(Field which) {
    // Longer texts are cut; for example, a 300-unit field copies only its first 255 units.
    const QString text = fields_[which]->text().left(kMostCopiedUnits);
    if (text.isEmpty()) {
        return;
    }
    // clipboard() is checked for null before use.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
}

}  // namespace chat
