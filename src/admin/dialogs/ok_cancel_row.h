#pragma once
// The row of "确定" and "取消" at the foot of an administration dialog: "确定" is the default
// button and runs the dialog's confirm, "取消" rejects.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace chat {

template <class Dialog>
QHBoxLayout* okCancelRow(Dialog* dialog, QPushButton* ok, void (Dialog::*confirm)()) {
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, confirm);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace chat
