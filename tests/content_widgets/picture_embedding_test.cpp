/*
 * Qt widget tests for putting pictures into a QTextEdit as object-replacement characters, and for
 * DocumentPictures, the registry per document that maps those characters to PictureObjects.
 * Pictures come from bytes, files or bitmaps, go in at the caret, and carry a tag so that
 * embeddedObjects can tell them from other objects. The tests check the registry's lifetime rules:
 * a picture animates while it is drawn, stops when its character is deleted, plays again on undo,
 * and leaves the registry once neither the document nor its undo history holds it. The last tests
 * cover hit-testing, the full-size viewer and the save dialog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "content/widgets/document_pictures.h"
#include "content/widgets/hidden_picture_placeholder.h"
#include "content/widgets/picture_embedding.h"
#include "content/widgets/picture_object.h"
#include "content/widgets/picture_viewer.h"
#include "picture_fixtures.h"

namespace chat {
namespace {

// A shown editor with "ab|c": the caret between "b" and "c".
class EmbeddingTest : public testing::Test {
  protected:
    // The editor is shown and exposed before each test, because drawing is what starts animations
    // and gives pictures their place in the layout.
    void SetUp() override {
        edit.resize(400, 300);
        edit.setPlainText("abc");
        QTextCursor caret = edit.textCursor();
        caret.setPosition(2);
        edit.setTextCursor(caret);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }

    // Every object character of the document in order, with or without a tag.
    std::vector<EmbeddedObject> objects() const { return embeddedObjects(*edit.document()); }
    QString text() const { return edit.document()->toPlainText(); }

    QTextEdit edit;
};

// U+FFFC, the character QTextDocument stores for each inline object.
const QString kObject = QString(QChar::ObjectReplacementCharacter);

TEST_F(EmbeddingTest, EmbedsDecodablePicturesAsOneTaggedObjectCharacterAtTheCaret) {
    const struct {
        const char* name;
        QByteArray bytes;
        int mode;
    } cases[] = {
        {"jpeg", test::encoded(test::filled(8, 6, Qt::red), "jpeg"), kPictureModeReceived},
        {"bmp", test::encoded(test::filled(8, 6, Qt::red), "bmp"), kPictureModeLocal},
        {"gif", test::animatedGif(), kPictureModeLocal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case goes back to "abc" with the caret at 2, so pictures from earlier cases do not
        // move positions.
        edit.setPlainText("abc");
        QTextCursor caret = edit.textCursor();
        caret.setPosition(2);
        edit.setTextCursor(caret);

        ASSERT_TRUE(embedPictureBytes(edit, c.bytes, c.mode));
        EXPECT_EQ(text(), "ab" + kObject + "c");
        // The caret moves past the object, from 2 to 3, so typing goes on after the picture.
        EXPECT_EQ(edit.textCursor().position(), 3);
        const auto found = objects();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].position, 2);
        EXPECT_EQ(found[0].userTag, kPictureObjectTag);
        ASSERT_NE(found[0].picture, nullptr);
        EXPECT_EQ(found[0].picture->pictureBytes(), c.bytes);
        EXPECT_EQ(found[0].picture->mode(), c.mode);
        // The registry returns the same object for position 2, so the character and the registry
        // agree.
        EXPECT_EQ(DocumentPictures::of(*edit.document()).pictureAt(2), found[0].picture);
    }
}

TEST_F(EmbeddingTest, BytesThatAreNoPictureEmbedNothing) {
    // An empty array and a GIF signature with no picture after it both fail, and leave the text
    // and the caret as they were.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("GIF89a but no more")}) {
        EXPECT_FALSE(embedPictureBytes(edit, bytes, kPictureModeLocal));
    }
    EXPECT_EQ(text(), "abc");
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(edit.textCursor().position(), 2);
}

TEST_F(EmbeddingTest, TextTypedAfterAPictureIsPlainText) {
    ASSERT_TRUE(embedPictureBytes(edit, test::stillGif(Qt::red), kPictureModeLocal));
    QTest::keyClicks(&edit, "xy");
    ASSERT_TRUE(embedPictureBytes(edit, test::stillGif(Qt::blue), kPictureModeLocal));
    EXPECT_EQ(text(), "ab" + kObject + "xy" + kObject + "c");
    const auto found = objects();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].position, 2);
    EXPECT_EQ(found[1].position, 5);
    EXPECT_NE(found[0].picture, found[1].picture);

    QTextCursor typed(edit.document());
    typed.setPosition(4);  // after "x"
    // Text typed after a picture takes neither the object format nor the picture id property.
    EXPECT_EQ(typed.charFormat().objectType(), QTextFormat::NoObject);
    EXPECT_FALSE(typed.charFormat().hasProperty(kPictureIdProperty));
}

TEST_F(EmbeddingTest, ObjectsWithoutOurTagCountAsUntaggedObjectsAndTypedObjectCharactersAsText) {
    // A plain image that Qt inserts itself is still reported, with tag 0 and no picture. U+FFFC
    // inserted as text has no object format and is not reported.
    QTextCursor cursor(edit.document());
    cursor.setPosition(1);
    QTextImageFormat image;
    image.setName("elsewhere.png");
    cursor.insertImage(image);
    cursor.insertText(kObject);  // typed, so text
    const auto found = objects();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].position, 1);
    EXPECT_EQ(found[0].userTag, 0u);
    EXPECT_EQ(found[0].picture, nullptr);
}

TEST_F(EmbeddingTest, EmbedsWholePictureFilesOfAllowedSizeInTheLocalMode) {
    QTemporaryDir folder;
    const QByteArray png = test::encoded(test::filled(5, 5, Qt::blue), "png");
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // PNG readers stop at the picture's end, so zeros after it keep the file a picture.
    const auto padded = [&](const QString& name, qint64 size) {
        const QString path = write(name, png);
        EXPECT_TRUE(QFile::resize(path, size));
        return path;
    };
    const struct {
        const char* name;
        QString path;
        bool embeds;
    } cases[] = {
        {"picture", write("p.png", png), true},
        {"just below 64 MiB", padded("below.png", kPictureFileSizeLimit - 1), true},
        {"64 MiB", padded("limit.png", kPictureFileSizeLimit), false},
        {"empty file", write("empty.gif", {}), false},
        {"not a picture", write("text.gif", "hello"), false},
        {"missing file", folder.filePath("missing.gif"), false},
        {"folder", folder.path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = objects().size();
        EXPECT_EQ(embedPictureFile(edit, c.path), c.embeds);
        const auto found = objects();
        ASSERT_EQ(found.size(), before + (c.embeds ? 1 : 0));
        if (c.embeds) {
            const PictureObject* picture = found.back().picture;
            // The whole file is embedded, padding included, not only the decoded picture.
            EXPECT_EQ(picture->pictureBytes().size(), QFileInfo(c.path).size());
            EXPECT_TRUE(picture->pictureBytes().startsWith(png));
            EXPECT_EQ(picture->mode(), kPictureModeLocal);
        }
    }
}

TEST_F(EmbeddingTest, EmbedsBitmapsAsJpegWithTransparencyTurnedWhite) {
    QImage bitmap(10, 10, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    ASSERT_TRUE(embedBitmap(edit, bitmap, kPictureModeLocal));
    const auto found = objects();
    ASSERT_EQ(found.size(), 1u);
    const QByteArray& bytes = found[0].picture->pictureBytes();
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8")) << "JPEG start of image";
    // A fully transparent bitmap comes back close to white at its centre, since JPEG stores no
    // alpha channel.
    EXPECT_GT(QColor(found[0].picture->currentFrame().pixel(5, 5)).lightness(), 240);

    // A null image embeds nothing, and the count stays at the one picture.
    EXPECT_FALSE(embedBitmap(edit, QImage(), kPictureModeLocal));
    EXPECT_EQ(objects().size(), 1u);
}

TEST_F(EmbeddingTest, EmbedsTheHiddenPicturePlaceholderAsAReceivedPicture) {
    ASSERT_TRUE(embedBitmap(edit, hiddenPicturePlaceholder(), kPictureModeReceived));
    const PictureObject* picture = objects().at(0).picture;
    EXPECT_EQ(picture->size(), QSize(64, 48));
    EXPECT_EQ(picture->mode(), kPictureModeReceived);
}

TEST_F(EmbeddingTest, FindsThePictureUnderAPointOfTheViewport) {
    ASSERT_TRUE(embedBitmap(edit, test::filled(40, 30, Qt::red), kPictureModeReceived));
    PictureObject* picture = objects().at(0).picture;
    // The area the picture occupies in the layout; the points below are taken inside and just
    // outside it.
    const QRectF area = DocumentPictures::of(*edit.document()).objectRect(2);
    ASSERT_GE(area.width(), 40);
    const QPoint centre = area.center().toPoint();

    EXPECT_EQ(pictureAt(edit, centre), picture);
    EXPECT_EQ(pictureAt(edit, QPoint(int(area.left()) + 1, centre.y())), picture);
    EXPECT_EQ(pictureAt(edit, QPoint(int(area.right()) - 1, centre.y())), picture);
    // Three pixels past either edge fall on the letters beside the picture, and 40 pixels below it
    // fall on empty space.
    EXPECT_EQ(pictureAt(edit, QPoint(int(area.left()) - 3, centre.y())), nullptr) << "over \"b\"";
    EXPECT_EQ(pictureAt(edit, QPoint(int(area.right()) + 3, centre.y())), nullptr) << "over \"c\"";
    EXPECT_EQ(pictureAt(edit, QPoint(centre.x(), int(area.bottom()) + 40)), nullptr);
}

TEST_F(EmbeddingTest, AnimatesShownPicturesAndStopsThoseThatLeaveTheDocument) {
    // With undo off, deleting the character must let the picture go at once; the next test covers
    // the case with undo.
    edit.document()->setUndoRedoEnabled(false);
    ASSERT_TRUE(embedPictureBytes(edit, test::animatedGif(), kPictureModeLocal));
    PictureObject* picture = objects().at(0).picture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->isAnimationRunning(); }, 2000))
        << "drawing the picture starts its animation";
    const QRectF area = DocumentPictures::of(*edit.document()).objectRect(2);
    // Records every update rectangle the layout sends, to check that new frames redraw exactly the
    // picture's area.
    QSignalSpy repaints(edit.document()->documentLayout(), &QAbstractTextDocumentLayout::update);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(repaints.begin(), repaints.end(), [&](const QList<QVariant>& args) {
                return args[0].toRectF() == area;
            });
        },
        2000))
        << "each new frame repaints the picture's area";

    QTextCursor cursor(edit.document());
    cursor.setPosition(2);
    cursor.deleteChar();
    // Pending events are processed before the registry count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(DocumentPictures::of(*edit.document()).pictureCount(), 0u)
        << "without undo nothing can bring the picture back";
}

TEST_F(EmbeddingTest, KeepsRemovedPicturesForUndoWithoutAnimatingThem) {
    ASSERT_TRUE(embedPictureBytes(edit, test::animatedGif(), kPictureModeLocal));
    PictureObject* picture = objects().at(0).picture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->isAnimationRunning(); }, 2000));
    DocumentPictures& pictures = DocumentPictures::of(*edit.document());

    QTextCursor cursor(edit.document());
    cursor.setPosition(2);
    cursor.deleteChar();
    QCoreApplication::processEvents();
    // With undo on, the deleted picture stays registered (count 1) so that undo can bring it back,
    // but its animation stops.
    EXPECT_FALSE(picture->isAnimationRunning());
    EXPECT_EQ(pictures.pictureCount(), 1u);

    edit.document()->undo();
    ASSERT_EQ(objects().size(), 1u);
    // Undo brings back the same object, not a copy.
    EXPECT_EQ(objects()[0].picture, picture);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture->isAnimationRunning(); }, 2000))
        << "the returned picture plays again";

    edit.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(pictures.pictureCount(), 0u) << "clearing empties the undo stack";
}

// The registry follows its pictures through edits anywhere in the document: a picture goes when
// its last character goes, and stays through moves, format changes and copies.
TEST_F(EmbeddingTest, LetsGoOfExactlyThePicturesWhoseCharactersLeftTheDocument) {
    // Selects the range from from up to to and deletes it.
    const auto remove = [](QTextCursor& cursor, int from, int to) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    };
    const struct {
        const char* name;
        std::function<void(QTextCursor&)> edit;  // on "ab", picture 0, "c", picture 1
        std::vector<int> kept;
    } cases[] = {
        {"text typed before both, then the second removed at its new place",
         [&](QTextCursor& c) {
             c.setPosition(0);
             c.insertText("xyz");
             // Inserting xyz moves picture 1 from 4 to 7.
             remove(c, 7, 8);
         },
         {0}},
        {"text removed before both, then the second removed at its new place",
         [&](QTextCursor& c) {
             remove(c, 0, 2);
             // Once "ab" is gone, picture 1 sits at 2.
             remove(c, 2, 3);
         },
         {0}},
        {"a format change over both, then the first removed",
         [&](QTextCursor& c) {
             c.select(QTextCursor::Document);
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             // Changing the format rewrites the format of every character, and both pictures must
             // survive it.
             c.mergeCharFormat(bold);
             remove(c, 2, 3);
         },
         {1}},
        {"the first replaced by one character of text",
         [&](QTextCursor& c) {
             c.setPosition(2);
             c.setPosition(3, QTextCursor::KeepAnchor);
             // Replacing the selection removes picture 0 in the same step that inserts the text.
             c.insertText("x");
         },
         {1}},
        {"an edit block that inserts around a removal",
         [&](QTextCursor& c) {
             c.beginEditBlock();
             c.setPosition(0);
             c.insertText("zz");
             // zz moves picture 1 to 6. All these edits form one block, and only picture 1 may be
             // dropped.
             remove(c, 6, 7);
             c.setPosition(1);
             c.insertText("q");
             c.endEditBlock();
         },
         {0}},
        {"the first copied to the start, then its original removed",
         [&](QTextCursor& c) {
             c.setPosition(2);
             c.setPosition(3, QTextCursor::KeepAnchor);
             const QTextDocumentFragment copy = c.selection();
             c.setPosition(0);
             c.insertFragment(copy);
             // The copy at 0 moves the original to 3. The copy shares picture 0, so picture 0
             // stays after the original is removed.
             remove(c, 3, 4);
         },
         {0, 1}},
        {"the whole text replaced", [](QTextCursor& c) { c.document()->setPlainText("new"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor that is not shown, with undo off, for each case, so a removed picture
        // leaves the registry at once.
        QTextEdit box;
        box.document()->setUndoRedoEnabled(false);
        box.setPlainText("abc");
        QTextCursor cursor(box.document());
        cursor.setPosition(2);
        // The overload that takes a cursor embeds at the cursor. Moving to End then puts picture 1
        // after "c".
        ASSERT_TRUE(embedPictureBytes(cursor, test::stillGif(Qt::red), kPictureModeLocal));
        cursor.movePosition(QTextCursor::End);
        ASSERT_TRUE(embedPictureBytes(cursor, test::stillGif(Qt::blue), kPictureModeLocal));
        const std::vector<EmbeddedObject> before = embeddedObjects(*box.document());
        ASSERT_EQ(before.size(), 2u);

        c.edit(cursor);
        QCoreApplication::processEvents();
        std::set<const PictureObject*> shown;
        for (const EmbeddedObject& object : embeddedObjects(*box.document())) {
            // Every object left must still map to a registered picture.
            ASSERT_NE(object.picture, nullptr) << "at " << object.position;
            shown.insert(object.picture);
        }
        std::set<const PictureObject*> expected;
        for (const int index : c.kept) {
            expected.insert(before[static_cast<size_t>(index)].picture);
        }
        EXPECT_EQ(shown, expected);
        // The registry holds exactly the kept pictures, with none left over from removed ones.
        EXPECT_EQ(DocumentPictures::of(*box.document()).pictureCount(), c.kept.size());
    }
}

TEST_F(EmbeddingTest, ShowsAPictureAtFullSizeInAViewerOfTheControl) {
    ASSERT_TRUE(embedPictureBytes(edit, test::animatedGif(), kPictureModeReceived));
    PictureObject* picture = objects().at(0).picture;
    // The viewer is a window of its own but a child of the control, so Qt deletes it along with
    // the control.
    QWidget* viewer = showPicture(edit, *picture);
    EXPECT_EQ(picture->mode(), kPictureModeBeforeShow);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_EQ(viewer->parentWidget(), &edit);
    EXPECT_TRUE(static_cast<PictureViewer*>(viewer)->isAnimating());
    // Centred over it, give or take the window frame, which is not known before it shows.
    EXPECT_LE((viewer->frameGeometry().center() - edit.frameGeometry().center()).manhattanLength(),
              8)
        << "over the window of the control";

    const QPointer<QWidget> open = viewer;
    QTest::keyClick(viewer, Qt::Key_Escape);
    // Runs the pending deferred deletions, so a viewer closed with Esc is destroyed before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull()) << "Esc closes the viewer";
}

TEST(SavePictureDialog, OffersJpgBmpAndGifUnderTheChatTitleAndAsksBeforeOverwriting) {
    const auto dialog = makeSavePictureDialog(nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("选择文件名..."));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Each filter gives a description and its pattern. HideNameFilterDetails leaves the pattern
    // out of what the list shows.
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({"jpg files (.jpg) (*.jpg)", "bmp files (.bmp) (*.bmp)",
                           "gif files (.gif) (*.gif)"}));
    EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // Qt adds jpg when the user types a name without a suffix.
    EXPECT_EQ(dialog->defaultSuffix(), "jpg");
}

}  // namespace
}  // namespace chat
