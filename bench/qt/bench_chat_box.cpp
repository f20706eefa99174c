// Drawing 10,000 received messages into a live chat box with the default size limit (131072
// characters), so the last messages each push the oldest ones out. Reports messages per second
// and the cost per message (CPU time of the window thread) of the first and the last 1,000.
// `per_turn` is how many messages arrive in one turn of the event loop: 1 for a room where
// messages come one by one, 100 for a burst (a paused room resuming, a busy server read).
// `shown` 0 keeps the box hidden, which leaves out painting and scrolling, so drawing and trimming
// show alone. Each message carries the role icon of its speaker (every fifth is customer service),
// so the box's picture registry is at work as in a live room. With `pictures` 1, every fourth
// message also carries an emoticon (animated GIFs from the emoticon folder) and every tenth a
// received picture: a 160 x 120 screenshot-like PNG, the demo's 120 x 80 GIF, or an animated GIF,
// in turn. Received pictures are cached by digest as in the program (in a temporary folder);
// animations play while their pictures are in view and stop when they are trimmed away.
// The "naive" box deletes the oldest message's range from the document at every append.
#include <benchmark/benchmark.h>

#include <time.h>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include <vector>

#include "admin/account_level.h"
#include "content/chat_box_ledger.h"
#include "content/widgets/chat_box.h"
#include "content/widgets/chat_box_renderer.h"

namespace {

// CPU time of the window thread: other programs on the machine do not count.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int kMessages = 10000;
constexpr int kChunk = 1000;

const QString kEmoteFolder = QStringLiteral(CHAT_EMOTE_SOURCE_FOLDER);

std::vector<uint8_t> fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// A 160 x 120 picture with some detail, as a pasted screenshot would be, in PNG.
std::vector<uint8_t> screenshotPicture(int variant) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(variant * 60 % 360, 60, 240));
    QPainter painter(&image);
    for (int row = 0; row < 12; ++row) {
        painter.fillRect(8, 8 + row * 9, 40 + (row * 37 + variant * 11) % 100, 5, Qt::darkGray);
    }
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return {buffer.data().begin(), buffer.data().end()};
}

// The received pictures, in the order they take turns.
std::vector<std::vector<uint8_t>> receivedPictures() {
    return {screenshotPicture(0), fileBytes(QStringLiteral(CHAT_DEMO_PICTURE)),
            fileBytes(kEmoteFolder + QStringLiteral("/0001.gif")), screenshotPicture(1),
            screenshotPicture(2)};
}

std::vector<chat::ChatMessageLayout> receivedMessages(bool pictures) {
    const std::vector<std::vector<uint8_t>> received = receivedPictures();
    std::vector<chat::ChatMessageLayout> layouts;
    layouts.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        chat::ChatMessageLayoutInput input;
        input.speakerRoles = i % 5 == 0 ? chat::AccountLevel::kCustomerService : 0;
        input.speakerNickname = u"玩家" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        input.sendTime = chat::SystemTime{2026, 12, 5, 11, 9, static_cast<uint16_t>(i % 60), 7, 0};
        std::u16string text = u"请问今天的活动什么时候开始？我在等队友一起参加副本";
        if (i % 10 == 0) {
            text += u" 详见 http://www.morvex.example/event?id=" +
                    std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        }
        input.sections.push_back(chat::DrawTextSection{std::move(text)});
        if (pictures && i % 4 == 0) {
            input.sections.emplace_back(std::in_place_type<chat::DrawEmoteSection>, 1 + i / 4 % 10);
        }
        if (pictures && i % 10 == 5) {
            input.sections.emplace_back(std::in_place_type<chat::DrawPictureSection>,
                                        received[static_cast<size_t>(i / 10) % received.size()]);
        }
        layouts.push_back(chat::layoutChatMessage(std::move(input)));
    }
    return layouts;
}

// What the chat box would be without its end-of-turn trimming: every recorded message deletes
// the ranges the ledger drops at once, then scrolls to the bottom.
class NaiveChatBox : public QTextEdit {
  public:
    NaiveChatBox(QWidget* parent, QString emoteFolder)
        : QTextEdit(parent), renderer_(std::move(emoteFolder)) {
        setReadOnly(true);
    }

    void showChatMessage(int32_t speakerId, const chat::ChatMessageLayout& layout) {
        QTextCursor cursor(document());
        const int start = document()->characterCount() - 1;
        cursor.beginEditBlock();
        renderer_.render(cursor, layout.runs);
        cursor.endEditBlock();
        const chat::TrimResult trim =
            ledger_.record({speakerId, start, document()->characterCount() - 1, layout.iconFlag},
                           chat::ChatBox::kDefaultMaxChars);
        for (const chat::TextRange& range : trim.removals) {
            cursor.setPosition(range.start);
            cursor.setPosition(range.end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }

  private:
    chat::ChatBoxRenderer renderer_;
    chat::ChatBoxLedger ledger_;
};

// One turn of the program's event loop. Run from outside a loop, processEvents leaves the objects
// handed to deleteLater (the pictures trimmed away) waiting; the loop deletes them each turn.
void turnEventLoop() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename Box>
void drawReceivedMessages(benchmark::State& state) {
    const int perTurn = static_cast<int>(state.range(0));
    const bool shown = state.range(1) != 0;
    const auto layouts = receivedMessages(state.range(2) != 0);
    double firstChunk = 0;
    double lastChunk = 0;
    double total = 0;
    for (auto _ : state) {
        Box box(nullptr, kEmoteFolder);
        box.resize(600, 400);
        box.setVisible(shown);
        turnEventLoop();
        for (int chunk = 0; chunk < kMessages / kChunk; ++chunk) {
            const double begin = threadSeconds();
            for (int i = chunk * kChunk; i < (chunk + 1) * kChunk; ++i) {
                box.showChatMessage(i + 1, layouts[static_cast<size_t>(i)]);
                if ((i + 1) % perTurn == 0) {
                    turnEventLoop();
                }
            }
            const double seconds = threadSeconds() - begin;
            total += seconds;
            if (chunk == 0) {
                firstChunk += seconds;
            } else if (chunk == kMessages / kChunk - 1) {
                lastChunk += seconds;
            }
        }
        benchmark::DoNotOptimize(box.document()->characterCount());
    }
    turnEventLoop();
    const double runs = static_cast<double>(state.iterations());
    state.counters["msgs_per_s"] = kMessages * runs / total;
    state.counters["first1000_us_per_msg"] = firstChunk / runs / kChunk * 1e6;
    state.counters["last1000_us_per_msg"] = lastChunk / runs / kChunk * 1e6;
    state.counters["last_vs_first"] = lastChunk / firstChunk;
}

void BM_ChatBoxDrawReceived(benchmark::State& state) {
    drawReceivedMessages<chat::ChatBox>(state);
}
BENCHMARK(BM_ChatBoxDrawReceived)
    ->ArgNames({"per_turn", "shown", "pictures"})
    ->ArgsProduct({{1, 100}, {1, 0}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_NaiveChatBoxDrawReceived(benchmark::State& state) {
    drawReceivedMessages<NaiveChatBox>(state);
}
// Only the burst: one message per turn takes minutes with this box.
BENCHMARK(BM_NaiveChatBoxDrawReceived)
    ->ArgNames({"per_turn", "shown", "pictures"})
    ->ArgsProduct({{100}, {1, 0}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Received pictures are cached under the data folder: a temporary one here.
    const QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
