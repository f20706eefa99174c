/*
 * Keeps the registry of pictures embedded in a QTextDocument. insert gives each picture an id,
 * stores it in pictures_, and writes an object character whose format carries that id; the layout
 * then calls intrinsicSize and drawObject, which find the picture by that id. followChange keeps
 * placements_, a position-sorted list of those characters, and each entry's placement count in
 * step with every edit. When a count drops to zero, a queued collectRemoved stops that picture's
 * animation, and once neither undo nor redo is available it frees the picture and recycles its id.
 * Animated pictures report each new frame to repaintFrame, which repaints only where drawObject
 * last drew them.
 */
#include "content/widgets/document_pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace chat {

namespace {

// Ids are unique in the process, so a picture format copied into another document never finds a
// stranger's picture there; a document reuses only the ids of its own pictures that are gone, as
// it keeps every character format it was ever given (new ids for ever would grow it for ever,
// about one format a picture). They are ints because the document hashes int properties of formats
// (a 64-bit property hashes to 0, and every new picture would compare with all formats before).
int nextPictureId = 1;

// Returns 0 for any format that is not a picture object. nextPictureId starts at 1, so 0 is never
// handed out and stands for no picture.
int pictureIdOf(const QTextFormat& format) {
    if (format.objectType() != kPictureObjectType) {
        return 0;
    }
    return format.intProperty(kPictureIdProperty);
}

// Returns the format of the fragment that holds the position, or a default format when no fragment
// of the block contains it.
QTextCharFormat formatAt(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) {
            return fragment.charFormat();
        }
    }
    return {};
}

// Removes the object type, user tag and picture id so the format describes plain text again; other
// properties, such as the font, are kept.
QTextCharFormat withoutPicture(QTextCharFormat format) {
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(kUserTagProperty);
    format.clearProperty(kPictureIdProperty);
    return format;
}

}  // namespace

// The registry is looked up as a direct child of the document, so this function makes at most one
// per document; as a child, it is deleted with the document.
DocumentPictures& DocumentPictures::of(QTextDocument& document) {
    if (DocumentPictures* existing = find(document)) {
        return *existing;
    }
    return *new DocumentPictures(document);
}

// Matches any direct child of this type, whatever its object name.
DocumentPictures* DocumentPictures::find(const QTextDocument& document) {
    return document.findChild<DocumentPictures*>(QString(), Qt::FindDirectChildrenOnly);
}

DocumentPictures::DocumentPictures(QTextDocument& document)
    : QObject(&document), document_(document) {
    // Registration belongs to one layout, so it is repeated on documentLayoutChanged; a new layout
    // has no handler for the picture type until then.
    registerWithLayout();
    connect(&document, &QTextDocument::documentLayoutChanged, this,
            &DocumentPictures::registerWithLayout);
    connect(&document, &QTextDocument::contentsChange, this, &DocumentPictures::followChange);
    // Pictures kept for undo can go once the undo and redo stacks are empty.
    const auto onStackChange = [this](bool available) {
        // Only a stack becoming empty matters here. collectRemoved checks both stacks itself, so a
        // collect run while the other stack still holds steps frees nothing yet.
        if (!available) {
            scheduleCollect();
        }
    };
    connect(&document, &QTextDocument::undoAvailable, this, onStackChange);
    connect(&document, &QTextDocument::redoAvailable, this, onStackChange);
}

void DocumentPictures::registerWithLayout() {
    document_.documentLayout()->registerHandler(kPictureObjectType, this);
}

void DocumentPictures::insert(QTextCursor& cursor, std::unique_ptr<PictureObject> picture) {
    // Ids freed by collectRemoved are reused, the most recently freed first; only when none is
    // free does the shared counter advance. E.g. if id 2 was freed, the next insert gets 2 and the
    // one after that gets the counter's value.
    int id = nextPictureId;
    if (freeIds_.empty()) {
        ++nextPictureId;
    } else {
        id = freeIds_.back();
        freeIds_.pop_back();
    }
    // The id is captured rather than the entry, so repaintFrame looks the entry up afresh on each
    // frame.
    connect(picture.get(), &PictureObject::frameChanged, this, [this, id] { repaintFrame(id); });
    // placements starts at 0 because the insertText below reports a change, and followChange
    // counts the new character then.
    pictures_.emplace(id, Entry{std::move(picture), {}, 0});

    // The format is saved without picture properties, so restoring it after the insert leaves
    // typed text plain even when the cursor sat just after another picture.
    const QTextCharFormat previous = withoutPicture(cursor.charFormat());
    // Not the text's style: with it, each style a picture meets would be a format more.
    QTextCharFormat format;
    format.setObjectType(kPictureObjectType);
    format.setProperty(kUserTagProperty, static_cast<int>(kPictureObjectTag));
    format.setProperty(kPictureIdProperty, id);
    // The picture sits on the bottom of its line rather than on the text baseline.
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    cursor.setCharFormat(previous);
}

void DocumentPictures::followChange(int position, int removed, int added) {
    // Placements in [position, position + removed) are dropped and their counts lowered, later
    // ones shift by added - removed, and [position, position + added) is scanned afresh. E.g. with
    // pictures at 5 and 20, deleting 3 characters at 4 drops the one at 5 and moves the other to
    // 17.
    const auto byPosition = [](const Placement& placement, int at) {
        return placement.position < at;
    };
    const auto first =
        std::lower_bound(placements_.begin(), placements_.end(), position, byPosition);
    const auto last = std::lower_bound(first, placements_.end(), position + removed, byPosition);
    std::vector<int> touched;
    for (auto it = first; it != last; ++it) {
        --pictures_.at(it->id).placements;
        touched.push_back(it->id);
    }
    // After the shift every later position is at or past position + added, and so past anything
    // found below; this keeps placements_ sorted after the splice.
    for (auto it = last; it != placements_.end(); ++it) {
        it->position += added - removed;
    }
    // A change of formats reports its range as removed and added again: the pictures in it are
    // found again below.
    const std::vector<Placement> found = placementsIn(position, position + added);
    for (const Placement& placement : found) {
        ++pictures_.at(placement.id).placements;
    }
    // erase returns the iterator where the dropped range was, which is exactly where the found
    // placements belong in order.
    const auto kept = placements_.erase(first, last);
    placements_.insert(kept, found.begin(), found.end());
    // Only pictures that lost a placement here can have reached zero. A picture whose character
    // was only reformatted is counted again above, so it schedules no collect.
    if (std::any_of(touched.begin(), touched.end(),
                    [this](int id) { return pictures_.at(id).placements == 0; })) {
        scheduleCollect();
    }
}

// Walks only the blocks that overlap [from, to). It skips formats whose id this registry does not
// hold, such as a format copied from another document. Every U+FFFC in range within a picture
// fragment counts as one placement, since a fragment can hold several characters of the same
// format.
std::vector<DocumentPictures::Placement> DocumentPictures::placementsIn(int from, int to) const {
    std::vector<Placement> found;
    for (QTextBlock block = document_.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments come in position order, so the first one that starts at or past `to` ends
            // this block.
            if (fragment.position() >= to) {
                break;
            }
            const int id = pictureIdOf(fragment.charFormat());
            if (id == 0 || !pictures_.contains(id)) {
                continue;
            }
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                const int at = fragment.position() + static_cast<int>(i);
                if (at >= from && at < to && text[i] == QChar::ObjectReplacementCharacter) {
                    found.push_back({at, id});
                }
            }
        }
    }
    return found;
}

// Both lookups go by the format's id. A non-picture format gives id 0, which is never a key, so
// the result is null.
DocumentPictures::Entry* DocumentPictures::entryFor(const QTextFormat& format) {
    const auto found = pictures_.find(pictureIdOf(format));
    return found != pictures_.end() ? &found->second : nullptr;
}

PictureObject* DocumentPictures::pictureFor(const QTextFormat& format) const {
    const auto found = pictures_.find(pictureIdOf(format));
    return found != pictures_.end() ? found->second.picture.get() : nullptr;
}

// A negative position or a character other than U+FFFC gives null at once; a typed U+FFFC without
// a picture format also ends in null through pictureFor.
PictureObject* DocumentPictures::pictureAt(int position) const {
    if (position < 0 || document_.characterAt(position) != QChar::ObjectReplacementCharacter) {
        return nullptr;
    }
    return pictureFor(formatAt(document_, position));
}

// Measures the object character as the span between the cursor x positions before and after it on
// its line, which holds in either text direction. Without a laid-out block and line, the result is
// an empty rect.
QRectF DocumentPictures::objectRect(int position) const {
    const QTextBlock block = document_.findBlock(position);
    if (!block.isValid() || block.layout() == nullptr) {
        return {};
    }
    const QRectF blockRect = document_.documentLayout()->blockBoundingRect(block);
    const int inBlock = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid()) {
        return {};
    }
    const qreal start = line.cursorToX(inBlock);
    const qreal end = line.cursorToX(inBlock + 1);
    return QRectF(blockRect.left() + std::min(start, end), blockRect.top() + line.y(),
                  std::abs(end - start), line.height());
}

// An unknown id gives an empty size, so a stale object character takes no room.
QSizeF DocumentPictures::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    const PictureObject* picture = pictureFor(format);
    return picture != nullptr ? QSizeF(picture->drawnSize()) : QSizeF();
}

void DocumentPictures::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*,
                                  int positionInDocument, const QTextFormat& format) {
    Entry* entry = entryFor(format);
    if (entry == nullptr) {
        return;
    }
    PictureObject& picture = *entry->picture;
    // Only animated pictures record where they were drawn; each draw records the position and asks
    // the picture to start its animation.
    if (picture.isAnimated()) {
        entry->drawnAt.insert(positionInDocument);
        picture.startAnimation();
    }
    const QImage frame = picture.currentFrame();
    painter->save();
    // Smooth scaling is used only when the frame must be stretched to fit the rect; save and
    // restore keep that hint from reaching the rest of the document's painting.
    if (frame.size() != rect.size().toSize()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter->drawImage(rect, frame);
    painter->restore();
}

// Runs on each new frame of a picture. Positions that no longer show this picture are dropped, and
// when none remain the animation is stopped until drawObject draws the picture again.
void DocumentPictures::repaintFrame(int id) {
    const auto found = pictures_.find(id);
    if (found == pictures_.end()) {
        return;
    }
    Entry& entry = found->second;
    // Positions go stale when text before them changes; a moved picture is drawn again, and so
    // recorded again, by the repaint that the change itself causes.
    entry.drawnAt.removeIf([this, id](int position) {
        return pictureIdOf(formatAt(document_, position)) != id ||
               document_.characterAt(position) != QChar::ObjectReplacementCharacter;
    });
    if (entry.drawnAt.isEmpty()) {
        entry.picture->stopAnimation();
        return;
    }
    QAbstractTextDocumentLayout* layout = document_.documentLayout();
    // Sends each remaining position's line area through the layout's update signal, so only those
    // areas are repainted.
    for (const int position : std::as_const(entry.drawnAt)) {
        emit layout->update(objectRect(position));
    }
}

// collectPending_ folds many requests into one queued call. The queued call runs after the edit or
// signal that scheduled it has returned.
void DocumentPictures::scheduleCollect() {
    if (collectPending_) {
        return;
    }
    collectPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            collectPending_ = false;
            collectRemoved();
        },
        Qt::QueuedConnection);
}

// Pictures that are still placed are kept. Unplaced ones always have their animation stopped and
// their drawn positions cleared, but they are freed only when neither undo nor redo is available,
// since either could bring their character back.
void DocumentPictures::collectRemoved() {
    const bool undoCanReturnThem = document_.isUndoAvailable() || document_.isRedoAvailable();
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.placements > 0) {
            ++it;
            continue;
        }
        it->second.picture->stopAnimation();
        it->second.drawnAt.clear();
        if (undoCanReturnThem) {
            ++it;
            continue;
        }
        // Callers may still hold the picture while this runs (a slot of its own signal).
        it->second.picture.release()->deleteLater();
        // The freed id goes only into this document's free list, never back to the shared counter.
        freeIds_.push_back(it->first);
        // erase returns the next iterator, so the loop neither skips nor revisits an entry.
        it = pictures_.erase(it);
    }
}

// Walks the whole document. Without a registry, every object gets a null picture, and a format
// that lacks the tag property reads as tag 0.
std::vector<EmbeddedObject> embeddedObjects(const QTextDocument& document) {
    const DocumentPictures* pictures = DocumentPictures::find(document);
    std::vector<EmbeddedObject> objects;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == QTextFormat::NoObject) {
                continue;  // text, even a typed U+FFFC
            }
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] != QChar::ObjectReplacementCharacter) {
                    continue;
                }
                objects.push_back({fragment.position() + static_cast<int>(i),
                                   static_cast<uint32_t>(format.intProperty(kUserTagProperty)),
                                   pictures != nullptr ? pictures->pictureFor(format) : nullptr});
            }
        }
    }
    return objects;
}

}  // namespace chat
