// ModalWindow: a window run for one modal loop tells whether it and its caller outlived the loop,
// and goes with deleteLater afterwards.
#include "util/widgets/modal_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tekna {
namespace {

// Delivers every pending deleteLater at once, so a test can see right away whether a window has
// been deleted.
void deleteDeferred() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ModalWindowTest, DialogResultWhileEverythingLivesThenDeletedLater) {
    QWidget owner;
    QPointer<QDialog> made;
    {
        // The handle keeps the dialog alive after exec returns; once the handle's scope ends, the
        // dialog is deleted only when deferred deletions next run.
        const ModalWindow<QDialog> dialog(new QDialog(&owner));
        made = dialog.get();
        // done(42) runs inside exec's loop, and exec returns that code because dialog, owner and
        // caller all still exist.
        QTimer::singleShot(0, dialog.get(), [&] { dialog->done(42); });
        EXPECT_EQ(dialog.exec(&owner), 42);
        deleteDeferred();
        EXPECT_FALSE(made.isNull()) << "still held by its handle";
    }
    deleteDeferred();
    EXPECT_TRUE(made.isNull());
}

TEST(ModalWindowTest, NothingWhenTheOwnerOrTheCallerGoesDuringTheLoop) {
    struct Case {
        const char* what;
        bool callerIsOwner;
    };
    // In the first case the caller also owns the dialog and is deleted during the loop, taking the
    // dialog with it; in the second only the caller goes, and the dialog, owned by keeper, is
    // accepted and stays.
    for (const Case c : {Case{"owner", true}, Case{"caller only", false}}) {
        QWidget keeper;
        auto* owner = new QWidget;
        auto* caller = c.callerIsOwner ? owner : new QWidget;
        const ModalWindow<QDialog> dialog(new QDialog(c.callerIsOwner ? owner : &keeper));
        QTimer::singleShot(0, [&] {
            if (!c.callerIsOwner) {
                delete caller;
                dialog->accept();
            }
            delete owner;
        });
        // exec gives no result once the caller is gone, even when the dialog itself was accepted.
        EXPECT_EQ(dialog.exec(caller), std::nullopt) << c.what;
        // get turns null only when the dialog was deleted along with its owner.
        EXPECT_EQ(dialog.get() == nullptr, c.callerIsOwner) << c.what;
    }
}

TEST(ModalWindowTest, MenuGivesTheChosenActionOnlyWhileTheCallerLives) {
    for (const bool callerGoes : {false, true}) {
        auto* owner = new QWidget;
        owner->show();
        const ModalWindow<QMenu> menu(new QMenu(owner));
        QAction* first = menu->addAction(QStringLiteral("一"));
        QTimer::singleShot(0, [&] {
            // Key_Down highlights the first action, and Return then chooses it, unless the owner,
            // who is also the caller, is deleted first.
            QTest::keyClick(menu.get(), Qt::Key_Down);
            if (callerGoes) {
                delete owner;
                owner = nullptr;
            } else {
                QTest::keyClick(menu.get(), Qt::Key_Return);
            }
        });
        // The live owner pointer is passed before the loop starts; when the timer deletes the
        // owner it sets the pointer to null, so the delete after exec does nothing.
        EXPECT_EQ(menu.exec(QPoint(10, 10), owner), callerGoes ? nullptr : first);
        delete owner;
    }
}

TEST(ModalWindowTest, MessageBoxTellsItsButtonOrThatItClosedWithItsOwner) {
    auto* owner = new QWidget;
    QTimer::singleShot(0, [] {
        // The box is found as the active modal widget because execMessageBox creates it inside its
        // own loop.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(execMessageBox(QMessageBox::Warning, QStringLiteral("警告"), QStringLiteral("?"),
                             QMessageBox::Yes | QMessageBox::No, owner),
              QMessageBox::No);
    // Deleting the owner during the second box's loop closes the box with it, so execMessageBox
    // returns nullopt instead of a button.
    QTimer::singleShot(0, [&] { delete owner; });
    EXPECT_EQ(execMessageBox(QMessageBox::Critical, QString(), QStringLiteral("!"), QMessageBox::Ok,
                             owner),
              std::nullopt);
}

}  // namespace
}  // namespace tekna
