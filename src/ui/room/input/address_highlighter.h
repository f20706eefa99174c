#pragma once
// Shows the addresses typed or pasted into a rich text box as links, the way the chat box will show
// them once the message is sent: a run that starts with "http://", "https://", "ftp://", "www." or
// "mailto://" and goes on over the characters above 32 and below 128 is underlined and carries its
// own text as the link's address. The marks are drawn over the text, not stored in it: what the box
// holds, and so what is sent, stays as it was typed, and undo never meets them.
#include <QSyntaxHighlighter>

namespace chat {

class AddressHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

  public:
    explicit AddressHighlighter(QTextDocument* document);

  protected:
    void highlightBlock(const QString& text) override;
};

}  // namespace chat
