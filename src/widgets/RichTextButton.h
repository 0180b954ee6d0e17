#pragma once

#include <QPushButton>
#include <QString>

class QLabel;

namespace orvella {

// A push button whose caption is rich text ("<html><font size=4><strong>FREE</strong> Demo"),
// which a plain button would show as its tags. The caption is drawn by a label inside the button
// that lets every mouse event through; the button's own text stays empty, and its accessible name
// is the caption's plain text, which is what a person reads. GUI thread only.
class RichTextButton : public QPushButton
{
public:
    explicit RichTextButton(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_caption;
    QLabel *m_label; // child
};

} // namespace orvella
