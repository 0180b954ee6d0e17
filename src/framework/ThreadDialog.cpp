/*
 * Fills a small fixed-size dialog with a single progress bar. The public constructors differ only
 * in the window passed as minimize owner, the reference rectangle and the modality, and all end in
 * the private one. Bar settings are handed straight to ThreadSafeProgressBar, which does the
 * crossing between threads.
 */
#include "framework/ThreadDialog.h"

#include "base/AppState.h"
#include "base/settings/SystemPlatform.h"
#include "framework/ClearPlacement.h"
#include "framework/ClearPlacementKeeper.h"
#include "framework/ProgressBarDialog.h"
#include "framework/ThreadSafeProgressBar.h"

#include <QHBoxLayout>

namespace orvella {

// Without an owner the reference is a null rectangle. Five arguments select the private
// constructor, with the owner in both window roles.
ThreadDialog::ThreadDialog(QWidget *owner, int maximum, bool modal)
    : ThreadDialog(owner, owner, maximum, owner ? owner->frameGeometry() : QRect(), modal)
{}

ThreadDialog::ThreadDialog(QWidget *owner, int maximum, const QRect &reference, bool modal)
    : ThreadDialog(AppState::getDialogParent(), owner, maximum, reference, modal)
{}

ThreadDialog::ThreadDialog(QWidget *owner, int maximum, const QRect &reference)
    : ThreadDialog(AppState::getDialogParent(), owner, maximum, reference, true)
{}

ThreadDialog::ThreadDialog(
    QWidget *minimizeOwner, QWidget *owner, int maximum, const QRect &reference, bool modal)
    : DisposableDialog(minimizeOwner, owner, QString(""), modal)
{
    setSize(WIDTH, SystemPlatform::isMac() ? MAC_HEIGHT : HEIGHT);
    setLocation(reference);
    setResizable(false);
    // Made without a parent; adding it to the layout makes it a child of the content pane, which
    // then deletes it.
    m_bar = new ThreadSafeProgressBar(maximum);
    auto *layout = new QHBoxLayout(getContentPane());
    // The default margins would take space from a bar that has only 50 pixels of height, or 30 on
    // a Mac.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
}

void ThreadDialog::run()
{
    showUntilDisposed();
}

void ThreadDialog::setLocation(const QRect &reference)
{
    move(ProgressBarDialog::locationOver(reference));
}

void ThreadDialog::setMaximum(int maximum)
{
    m_bar->setProgressMaximum(maximum);
}

void ThreadDialog::setValue(int value)
{
    if (m_bar)
        m_bar->setProgressValue(value);
}

void ThreadDialog::setString(const QString &text)
{
    m_bar->setProgressText(text);
}

void ThreadDialog::setStringPainted(bool painted)
{
    m_bar->setProgressTextPainted(painted);
}

void ThreadDialog::showEvent(QShowEvent *event)
{
    DisposableDialog::showEvent(event);
    // Without a parent there is no window to keep clear of, so both steps are skipped.
    if (parentWidget()) {
        ClearPlacement::moveClear(this, parentWidget()->window());
        ClearPlacementKeeper::keep(this, parentWidget()->window());
    }
}

} // namespace orvella
