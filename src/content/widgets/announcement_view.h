#pragma once
// AnnouncementView: a room's announcement drawn as its pane shows it. The anchor elements of the
// server's text become links whose shown text stays in place and whose tags disappear; addresses
// written out in the rest link to themselves; everything else is shown unchanged, in "宋体" 12
// pixels high on lines of exactly 16 pixels. The view keeps the announcement as received beside
// its shown form. Its frame and background are its owner's.
#include <QTextBrowser>

#include <string>
#include <string_view>
#include <vector>

#include "client/announcement_links.h"

namespace chat {

class AnnouncementView : public QTextBrowser {
    Q_OBJECT

  public:
    explicit AnnouncementView(QWidget* parent = nullptr);

    // Replaces the announcement and its links.
    void setAnnouncement(std::u16string_view announcement);
    const std::u16string& received() const { return received_; }
    const AnnouncementContent& content() const { return content_; }

    // The address of the link at a position of the shown text (an anchor of the announcement, or
    // an address written out in it); empty when there is none.
    std::u16string linkTargetAt(int position) const;

  signals:
    // A left click on a link that did not end a selection; `target` is never empty.
    void linkClicked(const std::u16string& target);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void findWrittenAddresses();
    void showContent();

    std::u16string received_;
    AnnouncementContent content_;
    // Addresses written out in the plain parts of the announcement, target = the address.
    std::vector<AnnouncementLink> writtenAddresses_;
};

}  // namespace chat
