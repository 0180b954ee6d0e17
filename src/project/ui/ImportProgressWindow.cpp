/*
 * Shows an import's progress in a small non-modal window near the owner's upper right corner. An
 * attempt to close it is refused and runs the callback given at construction instead. Once parked
 * it listens to the minimise notifier, and when the main window is restored it hides and deletes
 * itself.
 */
#include "project/ui/ImportProgressWindow.h"

#include "framework/ClearPlacement.h"
#include "framework/ClearPlacementKeeper.h"
#include "framework/MessageParent.h"
#include "framework/MinimizableWindow.h"
#include "framework/TableLayout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>

namespace orvella {

ImportProgressWindow::ImportProgressWindow(QWidget *owner, std::function<void()> closeRequested)
    : QDialog(owner)
    , m_closeRequested(std::move(closeRequested))
{
    setModal(false);
    auto *layout = new TableLayout({312}, {2, TableLayout::PREFERRED, 2}, this);
    m_bar = new QProgressBar(this);
    m_bar->setFixedSize(315, 20);
    m_bar->setTextVisible(true);
    m_bar->setFormat(QStringLiteral("%p%"));
    layout->addWidget(m_bar, QStringLiteral("0,1"));
    adjustSize();
    setFixedSize(sizeHint());
    if (owner) {
        move(owner->x() + owner->width() - 320, owner->y() + 70);
        // Off the owner's toolbar and its toggles, then and as the owner's layout changes.
        ClearPlacement::moveClear(this, owner->window());
        ClearPlacementKeeper::keep(this, owner->window());
    }
}

ImportProgressWindow::~ImportProgressWindow()
{
    // The notifier must not keep a deleted listener; m_parkedWith is null once frameIsMinimized
    // has removed it.
    if (m_parkedWith)
        m_parkedNotifier->removeMinimizedListener(this);
}

void ImportProgressWindow::setProgress(const QString &title, int maximum, int value)
{
    // The maximum goes first, because QProgressBar ignores a value outside its range: going from a
    // maximum of 10 to 50 with the value 30, the 30 would be lost.
    m_bar->setMaximum(maximum);
    m_bar->setValue(value);
    setWindowTitle(title);
}

void ImportProgressWindow::park(const std::shared_ptr<MessageParent> &messages)
{
    m_parkedWith = messages->windowForMessages();
    m_parkedNotifier = messages->minimizeNotifier();
    m_parkedNotifier->addMinimizedListener(this);
}

void ImportProgressWindow::frameIsMinimized(bool minimized)
{
    if (!minimized && m_parkedWith) {
        m_parkedNotifier->removeMinimizedListener(this);
        m_parkedWith = nullptr;
        hide();
        // Deletion waits for the event loop, as the notifier is still in its call to this object.
        deleteLater();
    }
}

void ImportProgressWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    // The request's questions run events, in which the window may be deleted: the call runs on a
    // copy, and nothing of the window is touched afterwards.
    if (const std::function<void()> request = m_closeRequested)
        request();
}

void ImportProgressWindow::keyPressEvent(QKeyEvent *event)
{
    // QDialog would take Escape as reject() and hide the window without running the callback.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvella
