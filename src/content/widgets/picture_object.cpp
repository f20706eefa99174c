#include "content/widgets/picture_object.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMovie>
#include <QSaveFile>
#include <optional>
#include <utility>

namespace chat {

// A running animation: the movie and the buffer it reads the picture from, which goes after it.
class PictureObject::Animation : public QObject {
  public:
    explicit Animation(const QByteArray& bytes) {
        input_.setData(bytes);
        movie_.setDevice(&input_);
        movie_.setCacheMode(QMovie::CacheNone);
    }
    QMovie& movie() { return movie_; }

  private:
    QBuffer input_;
    QMovie movie_;
};

namespace {

struct Decoded {
    QImage firstFrame;
    bool animated = false;
};

std::optional<Decoded> decode(const QByteArray& bytes) {
    QBuffer input;
    input.setData(bytes);
    if (!input.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImageReader reader(&input);
    Decoded decoded;
    decoded.animated = reader.supportsAnimation() && reader.imageCount() > 1;
    decoded.firstFrame = reader.read();
    if (decoded.firstFrame.isNull()) {
        return std::nullopt;
    }
    return decoded;
}

// A busy room shows the same emoticons, role icons and pictures again and again: small pictures
// are decoded once (or found to be no picture once) and their frames shared. Window thread only;
// the cache starts afresh when it is full. A small file can hold a very large picture, so the
// cache counts the decoded frames' bytes too, and a frame too large for it is not kept.
constexpr qsizetype kLargestCachedPicture = 256 * 1024;
constexpr qsizetype kMostCachedPictures = 256;
constexpr qsizetype kMostCachedFrameBytes = 32 * 1024 * 1024;

std::optional<Decoded> decodeCached(const QByteArray& bytes) {
    if (bytes.size() > kLargestCachedPicture) {
        return decode(bytes);
    }
    static QHash<QByteArray, std::optional<Decoded>> decodedPictures;
    static qsizetype frameBytes = 0;
    const auto found = decodedPictures.constFind(bytes);
    if (found != decodedPictures.cend()) {
        return *found;
    }
    std::optional<Decoded> decoded = decode(bytes);
    const qsizetype size = decoded ? decoded->firstFrame.sizeInBytes() : 0;
    if (size > kMostCachedFrameBytes / 8) {
        return decoded;
    }
    if (decodedPictures.size() >= kMostCachedPictures ||
        frameBytes + size > kMostCachedFrameBytes) {
        decodedPictures.clear();
        frameBytes = 0;
    }
    frameBytes += size;
    return *decodedPictures.insert(bytes, std::move(decoded));
}

}  // namespace

std::unique_ptr<PictureObject> PictureObject::load(const QByteArray& bytes, int mode,
                                                   const QString& sourceFileName) {
    std::optional<Decoded> decoded = decodeCached(bytes);
    if (!decoded) {
        return nullptr;
    }
    return std::unique_ptr<PictureObject>(new PictureObject(
        bytes, std::move(decoded->firstFrame), decoded->animated, mode, sourceFileName));
}

PictureObject::PictureObject(QByteArray bytes, QImage firstFrame, bool animated, int mode,
                             QString sourceFileName)
    : bytes_(std::move(bytes)),
      firstFrame_(std::move(firstFrame)),
      animated_(animated),
      mode_(mode),
      sourceFileName_(std::move(sourceFileName)) {}

PictureObject::~PictureObject() {
    stopAnimation();
}

bool PictureObject::saveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes_) != bytes_.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QSize PictureObject::drawnSize() const {
    const QSize own = size();
    if (own.width() <= kLargestDrawnSize.width() && own.height() <= kLargestDrawnSize.height()) {
        return own;
    }
    return own.scaled(kLargestDrawnSize, Qt::KeepAspectRatio);
}

QImage PictureObject::currentFrame() const {
    if (animation_ != nullptr) {
        QImage frame = animation_->movie().currentImage();
        if (!frame.isNull()) {
            return frame;
        }
    }
    return firstFrame_;
}

void PictureObject::startAnimation() {
    if (!animated_ || animation_ != nullptr) {
        return;
    }
    animation_ = new Animation(bytes_);
    connect(&animation_->movie(), &QMovie::frameChanged, this, &PictureObject::frameChanged);
    // The first frame is reported from inside start(); its receiver may stop the animation again.
    animation_->movie().start();
}

void PictureObject::stopAnimation() {
    if (animation_ == nullptr) {
        return;
    }
    Animation* ending = std::exchange(animation_, nullptr);
    // A movie stopped inside its frame signal does not start its timer again when the signal
    // returns; it is destroyed once that code has run.
    ending->movie().stop();
    ending->movie().disconnect(this);
    ending->deleteLater();
}

}  // namespace chat
