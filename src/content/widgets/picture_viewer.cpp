/*
 * Builds a top-level window that deletes itself on close and shows one picture in a scroll area.
 * An animated picture plays through the viewer's own movie, which reads a buffer holding a copy of
 * the picture's bytes; any other picture is shown as a still pixmap. The window is sized to the
 * picture plus its frame, kept within nine tenths of the owner's screen and no smaller than 120 by
 * 80, and then placed over the owner.
 */
#include "content/widgets/picture_viewer.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QScreen>

#include "content/widgets/picture_object.h"
#include "content/widgets/window_placement.h"

namespace chat {

PictureViewer::PictureViewer(const PictureObject& picture, QWidget* owner)
    : QScrollArea(owner), picture_(new QLabel) {
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("查看图片"));
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    picture_->setAlignment(Qt::AlignCenter);
    if (picture.isAnimated()) {
        movieInput_ = std::make_unique<QBuffer>();
        movieInput_->setData(picture.pictureBytes());
        movie_ = std::make_unique<QMovie>(movieInput_.get());
        picture_->setMovie(movie_.get());
        movie_->start();
    } else {
        picture_->setPixmap(QPixmap::fromImage(picture.currentFrame()));
    }
    picture_->resize(picture.size());
    setWidget(picture_);

    // The frame takes room on both sides: an 800 by 600 picture with a 1-pixel frame asks for 802
    // by 602.
    const QSize frame(2 * frameWidth(), 2 * frameWidth());
    QSize wanted = picture.size() + frame;
    if (const QScreen* screen = owner != nullptr ? owner->screen() : nullptr) {
        wanted = wanted.boundedTo(screen->availableSize() * 9 / 10);
    }
    resize(wanted.expandedTo(QSize(120, 80)));
    placeOverOwner(*this, owner);
}

PictureViewer::~PictureViewer() {
    // The label must not draw a movie that is already gone.
    picture_->setMovie(nullptr);
}

void PictureViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

}  // namespace chat
