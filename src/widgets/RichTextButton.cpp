/*
 * Shows rich text on a push button by laying a child label over its whole area and taking the
 * button's size from that label.
 */
#include "widgets/RichTextButton.h"

#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocumentFragment>

namespace orvella {

namespace {

// Room around the caption as a plain button leaves it around its text.
constexpr int kRichButtonPadding = 8;

} // namespace

RichTextButton::RichTextButton(const QString &caption, QWidget *parent)
    : QPushButton(parent)
    , m_caption(caption)
    , m_label(new QLabel(caption, this))
{
    m_label->setTextFormat(Qt::RichText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QTextDocumentFragment::fromHtml(caption).toPlainText().simplified());
}

QSize RichTextButton::sizeHint() const
{
    // The button's own text is empty, so the label is measured instead. A label of 100 by 20 gives
    // contents of 116 by 28, which the style then turns into a button size.
    QStyleOptionButton option;
    initStyleOption(&option);
    const QSize text = m_label->sizeHint() + QSize(2 * kRichButtonPadding, kRichButtonPadding);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
}

QSize RichTextButton::minimumSizeHint() const
{
    return sizeHint();
}

void RichTextButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_label->setGeometry(rect());
}

} // namespace orvella
