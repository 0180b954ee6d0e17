/*
 * Puts one progress bar into a small fixed-size dialog and carries operations on that dialog over
 * to the GUI thread. The shorter constructors end in the four-argument one, which builds the
 * widgets and hands the bar to the listener base, so ticks and text go straight to the bar.
 * Showing, title, modality, raising and hiding pass through onDialog instead, which acts at once
 * on the GUI thread and posts the action from elsewhere. Disposing only hides; the destructor
 * deletes.
 */
#include "framework/ProgressBarDialog.h"

#include "base/OrderedHandoff.h"

#include <QCoreApplication>

#include "framework/ClearPlacementKeeper.h"
#include "framework/GuiThreadCheck.h"
#include "base/settings/SystemPlatform.h"
#include "framework/ThreadSafeProgressBar.h"
#include "base/UiUtils.h"

#include <QDialog>
#include <QHBoxLayout>

#include <cmath>

namespace orvella {

ProgressBarDialog::ProgressBarDialog(QWidget *owner)
    : ProgressBarDialog(owner, 100, owner ? owner->frameGeometry() : QRect(), false)
{}

ProgressBarDialog::ProgressBarDialog(QWidget *owner, int maximum, const QRect &reference)
    : ProgressBarDialog(owner, maximum, reference, false)
{}

ProgressBarDialog::ProgressBarDialog(QWidget *owner, int maximum, const QRect &reference, bool modal)
    : m_reference(reference)
{
    GuiThreadCheck::assertGuiThread("ProgressBarDialog");
    m_dialog = new QDialog(owner);
    m_dialog->setModal(modal);
    // The bar starts without a parent; adding it to the dialog's layout makes it the dialog's
    // child, so it is deleted with the dialog.
    auto *bar = new ThreadSafeProgressBar(maximum);
    bar->setRepaintOnChange(!SystemPlatform::isMac());
    setProgressBar(bar);
    auto *layout = new QHBoxLayout(m_dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    m_dialog->move(locationOver(reference));
    m_dialog->setFixedSize(WIDTH, HEIGHT);
    layout->activate();
    // Once shown it moves off what its owner shows, where it covers any of it, and stays off.
    if (owner)
        ClearPlacementKeeper::keep(m_dialog, owner->window());
}

ProgressBarDialog::~ProgressBarDialog()
{
    if (!m_dialog)
        return;
    if (UiUtils::isGuiThread())
        delete m_dialog;
    else if (QCoreApplication::instance())
        m_dialog->deleteLater();
    // Without an application the program is ending: a run released by its last queued call holds
    // the application's event lock, and posting the deletion would wait for it forever.
}

QPoint ProgressBarDialog::locationOver(const QRect &reference)
{
    // A reference at (100, 100) of 801 by 600 gives 400.5 + 100 - 162 = 338.5, cut to 338, and 300
    // + 100 - 50 = 350. Truncation goes towards zero, so -761.5 becomes -761.
    return QPoint(int(std::trunc(reference.width() / 2.0 + reference.x() - 162)),
                  int(std::trunc(reference.height() / 2.0 + reference.y() - 50)));
}

void ProgressBarDialog::onDialog(std::function<void(QDialog *)> action)
{
    // The posted closure holds the dialog pointer and the action by value, not this object, so it
    // reads no member when it runs later.
    QDialog *dialog = m_dialog;
    if (UiUtils::isGuiThread())
        action(dialog);
    else
        OrderedHandoff::post(dialog, [dialog, action] { action(dialog); });
}

void ProgressBarDialog::setVisible(bool visible)
{
    onDialog([visible](QDialog *dialog) { dialog->setVisible(visible); });
}

void ProgressBarDialog::setModal(bool modal)
{
    onDialog([modal](QDialog *dialog) { dialog->setModal(modal); });
}

void ProgressBarDialog::setTitle(const QString &title)
{
    onDialog([title](QDialog *dialog) { dialog->setWindowTitle(title); });
}

void ProgressBarDialog::toFront()
{
    onDialog([](QDialog *dialog) {
        dialog->raise();
        dialog->activateWindow();
    });
}

void ProgressBarDialog::dispose()
{
    onDialog([](QDialog *dialog) { dialog->hide(); });
}

void ProgressBarDialog::hideProgressBar()
{
    setVisible(false);
}

void ProgressBarDialog::updateBriefingText(const QString &text)
{
    setTitle(text);
}

void ProgressBarDialog::initProgressBar()
{
    setStringPainted(true);
}

} // namespace orvella
