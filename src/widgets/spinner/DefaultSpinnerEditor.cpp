#include "widgets/spinner/DefaultSpinnerEditor.h"

#include "framework/GuiThreadCheck.h"
#include "widgets/spinner/SpinnerControl.h"

#include <QFontMetrics>

#include <algorithm>

namespace orvella {

DefaultSpinnerEditor::DefaultSpinnerEditor(int columns, QWidget *parent)
    : QLineEdit(parent)
    , m_columns(std::max(0, columns))
{
    GuiThreadCheck::assertGuiThread("DefaultSpinnerEditor");
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &changed) {
        if (m_spinner && !m_showing)
            m_spinner->tryValue(changed);
    });
}

void DefaultSpinnerEditor::commit()
{
    m_acceptedText = text();
}

void DefaultSpinnerEditor::revert()
{
    setValue(m_acceptedText);
}

void DefaultSpinnerEditor::setValue(const QString &text)
{
    // A text the control shows is not offered back: it is rounded to the shown decimals, and
    // reading it back would move the value to the rounded one at every step.
    m_showing = true;
    setText(text);
    m_showing = false;
}

QSize DefaultSpinnerEditor::sizeHint() const
{
    const QSize base = QLineEdit::sizeHint();
    if (m_columns == 0)
        return base;
    const QMargins margins = textMargins() + contentsMargins();
    const int width = m_columns * fontMetrics().horizontalAdvance(QLatin1Char('m')) + margins.left()
                      + margins.right() + 8;
    return QSize(width, base.height());
}

} // namespace orvella
