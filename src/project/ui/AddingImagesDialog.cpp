/*
 * Shows a fixed-width progress bar above a stop button and routes the button, the close box and
 * Escape to one callback given at construction. The dialog measures no progress itself: its user
 * passes the value and text to setProgress. The callback must not be empty, since it is called
 * without a test.
 */
#include "project/ui/AddingImagesDialog.h"

#include "framework/TableLayout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

namespace orvella {

AddingImagesDialog::AddingImagesDialog(QWidget *owner,
                                       const QString &title,
                                       const QString &stopButton,
                                       const QString &stopToolTip,
                                       int files,
                                       std::function<void()> stop)
    : QDialog(owner)
    , m_stop(std::move(stop))
{
    setWindowTitle(title);
    setModal(true);
    auto *layout = new TableLayout(
        {TableLayout::PREFERRED}, {2, TableLayout::PREFERRED, 2, TableLayout::PREFERRED}, this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, files);
    m_bar->setValue(0);
    m_bar->setTextVisible(true);
    m_bar->setFixedWidth(205);
    layout->addWidget(m_bar, QStringLiteral("0,1"));
    auto *button = new QPushButton(stopButton, this);
    button->setToolTip(stopToolTip);
    button->setAutoDefault(false);
    // A click calls the callback and leaves the dialog on screen, whereas Escape also hides it.
    connect(button, &QPushButton::clicked, this, [this] { m_stop(); });
    layout->addWidget(button, QStringLiteral("0,3"));
    adjustSize();
}

void AddingImagesDialog::setProgress(int value, const QString &text)
{
    m_bar->setValue(value);
    // QProgressBar replaces %p, %v and %m in this text with percentage, value and step count.
    m_bar->setFormat(text);
}

void AddingImagesDialog::closeEvent(QCloseEvent *event)
{
    m_stop();
    QDialog::closeEvent(event);
}

void AddingImagesDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is not passed on to QDialog, so the dialog is hidden without emitting rejected.
    if (event->key() == Qt::Key_Escape) {
        m_stop();
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvella
