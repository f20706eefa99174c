/*
 * Keeps a room's chat records in a ChatRecordFile, loaded on construction and written through a
 * single-shot timer that add() restarts and save() stops. Load and save errors are logged, never
 * thrown. close() writes one last time and sets a flag after which add() drops records.
 */
#include "ui/room/room_records.h"

#include <algorithm>
#include <exception>
#include <string>

#include "util/logger.h"

namespace chat {

RoomRecords::RoomRecords(int32_t roomId, const std::filesystem::path& folder, tekna::Logger* log,
                         RecordSaveDelays delays, QObject* parent)
    : QObject(parent),
      file_(std::make_unique<ChatRecordFile>(roomId, folder / ChatRecordFile::fileName(roomId))),
      log_(log),
      delays_(delays) {
    saveTimer_.setSingleShot(true);
    connect(&saveTimer_, &QTimer::timeout, this, &RoomRecords::save);
    try {
        file_->load();
    } catch (const std::exception& error) {
        tekna::logMessage(log_, file_->path().string() + ": " + error.what());
    }
}

RoomRecords::~RoomRecords() {
    close();
}

void RoomRecords::add(const KeptChatMessage& message) {
    if (closed_) {
        return;
    }
    file_->addRecord(message.time, message.account, message.nickname, message.whisperToUser,
                     message.sections, message.style);
    scheduleSave();
}

void RoomRecords::scheduleSave() {
    if (!saveTimer_.isActive()) {
        firstUnsaved_.start();
    }
    // The timer waits the quiet delay, but never past longest after the first unsaved record: with
    // 3000 and 5000, a record 4000 ms in gets min(3000, 1000) = 1000 ms, and past 5000 the max
    // makes it 0.
    const auto waited = std::chrono::milliseconds(firstUnsaved_.elapsed());
    saveTimer_.start(
        std::max(std::chrono::milliseconds(0), std::min(delays_.quiet, delays_.longest - waited)));
}

void RoomRecords::close() {
    save();
    file_->stopWriting();
    closed_ = true;
}

void RoomRecords::save() {
    saveTimer_.stop();
    try {
        file_->save();
    } catch (const std::exception& error) {
        tekna::logMessage(log_, file_->path().string() + ": " + error.what());
    }
}

}  // namespace chat
