/*
 * Lays out a titled progress dialog with an optional message above its bar. Both public
 * constructors pass through the private one, which makes the bar, registers it with setProgressBar
 * and sizes the dialog as the caller asked. Later code reaches the bar through progressBar, so it
 * must be registered before anything uses that getter. The overrides for briefing text and
 * initialisation do nothing.
 */
#include "framework/ThreadDialogWithMessage.h"

#include "base/Console.h"
#include "base/OrderedHandoff.h"
#include "framework/ClearPlacement.h"
#include "framework/ClearPlacementKeeper.h"

#include "base/AppState.h"
#include "framework/TableLayout.h"
#include "framework/ProgressBarDialog.h"
#include "framework/ThreadSafeProgressBar.h"
#include "base/UiUtils.h"

#include <QLabel>

#include <cmath>

namespace orvella {

ThreadDialogWithMessage::ThreadDialogWithMessage(QWidget *owner,
                                                 int maximum,
                                                 const QRect &reference,
                                                 bool modal,
                                                 int width,
                                                 int height,
                                                 const QString &title,
                                                 const QString &message)
    : ThreadDialogWithMessage(
        owner, maximum, reference, modal, width, height, title, message, false, Building())
{}

// A maximum of 0 gives the bar the range 0 to 0, which Qt draws as a busy indicator without a
// percentage.
ThreadDialogWithMessage::ThreadDialogWithMessage(QWidget *owner,
                                                 const QRect &reference,
                                                 bool modal,
                                                 int width,
                                                 int height,
                                                 const QString &title,
                                                 const QString &message,
                                                 bool nativeModal)
    : ThreadDialogWithMessage(
        owner, 0, reference, modal, width, height, title, message, nativeModal, Building())
{}

// The empty Building argument serves only to select this private constructor.
ThreadDialogWithMessage::ThreadDialogWithMessage(QWidget *owner,
                                                 int maximum,
                                                 const QRect &reference,
                                                 bool modal,
                                                 int width,
                                                 int height,
                                                 const QString &title,
                                                 const QString &message,
                                                 bool nativeModal,
                                                 Building)
    : DisposableDialog(AppState::getDialogParent(), owner, QString(""), modal, nativeModal)
{
    auto *bar = new ThreadSafeProgressBar(maximum);
    setProgressBar(bar);
    QWidget *content = getContentPane();
    // Columns come first, then rows: the message goes in row 1 and the bar in row 3, which is 30
    // high. The message spans columns 1 to 2 and so may run into the right margin, while the bar
    // stays in column 1.
    auto *layout
        = new TableLayout({30, TableLayout::FILL, 30}, {15, TableLayout::PREFERRED, 10, 30, 15}, content);
    setTitle(title);
    if (!message.isEmpty()) {
        m_messageLabel = new QLabel;
        // The format is fixed so that Qt does not guess it. Only a message that begins with
        // <html>, in any case, is rich text; "<b>Done</b>" is shown with its tags.
        m_messageLabel->setTextFormat(
            message.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive) ? Qt::RichText : Qt::PlainText);
        m_messageLabel->setText(message);
        m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(m_messageLabel, QStringLiteral("1,1,2,1"));
    }
    layout->addWidget(bar, QStringLiteral("1,3"));
    // Uses the requested size, since setSize comes later.
    move(locationOver(reference, width, height));
    setResizable(false);
    // The preferred size is only logged; the caller's width and height win even if the message
    // needs more room.
    const QSize preferred = layout->sizeHint();
    Console::log(QStringLiteral("PROG BAR PREFERRED SIZE: %1 x %2").arg(preferred.width()).arg(preferred.height()));
    setSize(width, height);
}

QPoint ThreadDialogWithMessage::locationOver(const QRect &reference, int width, int height)
{
    // For a reference at 100,50 of 801 by 600 and a dialog of 325 by 120, x is 100 + 400.5 - 162 =
    // 338.5, cut to 338, and y is 50 + 300 - 120 = 230. The bottom edge is then at 350, the centre
    // line of the reference.
    return QPoint(int(std::trunc(reference.x() + reference.width() / 2.0 - (width / 2))),
                  int(std::trunc(reference.y() + reference.height() / 2.0 - height)));
}

void ThreadDialogWithMessage::run()
{
    showUntilDisposed();
}

void ThreadDialogWithMessage::setLocation(const QRect &reference)
{
    // This is not the rule of this class's own locationOver, so the dialog may land elsewhere than
    // the constructor put it.
    move(ProgressBarDialog::locationOver(reference));
}

void ThreadDialogWithMessage::hideProgressBar()
{
    ThreadSafeProgressBar *bar = progressBar();
    // Qt widgets may be touched only on the GUI thread, so other threads hand the call over, with
    // the bar as its target.
    if (UiUtils::isGuiThread())
        bar->hide();
    else
        OrderedHandoff::post(bar, [bar] { bar->hide(); });
}

void ThreadDialogWithMessage::updateBriefingText(const QString &) {}

// The constructor has already made the bar and laid it out.
void ThreadDialogWithMessage::initProgressBar() {}

void ThreadDialogWithMessage::showEvent(QShowEvent *event)
{
    DisposableDialog::showEvent(event);
    if (parentWidget()) {
        ClearPlacement::moveClear(this, parentWidget()->window());
        ClearPlacementKeeper::keep(this, parentWidget()->window());
    }
}

} // namespace orvella
