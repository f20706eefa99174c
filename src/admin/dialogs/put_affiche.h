#pragma once
// CPutAffiche ("发布房间公告"): a room's announcement in an edit of at most 512 characters (a line
// break takes two), with a preview that draws it as the room's announcement pane will, links
// included. It starts from the announcement as the server sent it. "确定" sends the text (command
// 22, 511 characters at most); the pane changes when the server answers with it.
#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace chat {

class AdminRequests;
class AnnouncementView;

class CPutAffiche : public QDialog {
    Q_OBJECT

  public:
    CPutAffiche(AdminRequests& requests, int32_t roomId, const std::u16string& announcement,
                QWidget* parent = nullptr);

    QPlainTextEdit* edit() const { return edit_; }
    // The edit's text with its line breaks as "\r\n", as the announcement carries them.
    std::u16string text() const;
    AnnouncementView* preview() const { return preview_; }
    QPushButton* okButton() const { return ok_; }

    // "确定": sends and closes.
    void confirm();

  private:
    // The edit changed: cut it to its limit, or draw the preview again.
    void editChanged();
    // Keeps the edit within its 512 characters: what was just put in is cut where it passes
    // them, as an edit of that limit takes only what fits. True when it cut.
    bool cutToLimit();

    struct Change {
        int position = 0;
        int charsAdded = 0;
    };

    AdminRequests& requests_;
    int32_t roomId_;
    QPlainTextEdit* edit_;
    AnnouncementView* preview_;
    QPushButton* ok_;
    Change lastChange_;
};

}  // namespace chat
