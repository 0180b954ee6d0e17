/*
 * Gives the sections a shared scrolling panel and a way to pair buttons with rich text. A
 * section's constructor calls buildPanel() and fills the grid it returns; showEvent() later takes
 * the panel's height from the finished grid, which is why the height is not set while building.
 */
#include "preferences/PreferencesSection.h"

#include "framework/TableLayout.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvella {

namespace {

// A click on a button's rich-text label clicks the button, as a click on a button's own text does.
class PreferencesLabelClick : public QObject
{
public:
    // The label owns the filter, but the button is a plain pointer and must live as long as the
    // label receives events. withText() puts both into the same row widget.
    PreferencesLabelClick(QAbstractButton *button, QLabel *label)
        : QObject(label)
        , m_button(button)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type test has to come first, because the cast is valid only for a mouse event. With
        // a disabled button the release goes on to the label as usual.
        if (event->type() != QEvent::MouseButtonRelease
            || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || !m_button->isEnabled())
            return false;
        m_button->click();
        return true;
    }

private:
    QAbstractButton *m_button;
};

} // namespace

PreferencesSection::PreferencesSection(UserPreferences &dialog)
    : m_dialog(dialog)
{}

TableLayout *
PreferencesSection::buildPanel(const QString &title, const QList<double> &columns, const QList<double> &rows)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    // The pane may stretch the panel to the viewport but not shrink it below its minimum, so the
    // minimum height set in showEvent() is what makes it scroll.
    scroll->setWidgetResizable(true);
    auto *panel = new QGroupBox(title);
    auto *grid = new TableLayout(columns, rows, panel);
    m_panel = panel;
    scroll->setWidget(panel);
    outer->addWidget(scroll);
    return grid;
}

void PreferencesSection::showEvent(QShowEvent *event)
{
    // Null for a section that lays itself out without the base class's buildPanel().
    if (m_panel) {
        // With wrapped texts the pane asks the panel for its height at the pane's width itself.
        if (!m_panel->layout() || !m_panel->layout()->hasHeightForWidth())
            m_panel->setMinimumHeight(m_panel->sizeHint().height());
        // The pane lays its widget out again only when asked.
        QEvent relayout(QEvent::LayoutRequest);
        // Sent rather than posted: it is handled before the call returns, so the event can live on
        // the stack.
        QCoreApplication::sendEvent(m_scroll, &relayout);
    }
    QWidget::showEvent(event);
}

QString PreferencesSection::compactParagraphs(const QString &html)
{
    return QString(html).replace(
        QStringLiteral("<html>"),
        QStringLiteral("<html><head><style>p { margin-top: 0px; margin-bottom: 2px; }</style></head>"));
}

QWidget *PreferencesSection::withText(QAbstractButton *button, const QString &text)
{
    // Qt's buttons draw markup as literal characters, so only plain text can go on the button
    // itself.
    if (!text.startsWith(QLatin1String("<html>"))) {
        button->setText(text);
        return button;
    }
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    button->setAccessibleName(text);
    layout->addWidget(button, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    new PreferencesLabelClick(button, label);
    return row;
}

} // namespace orvella
