/*
 * Shows the windows of a storefront upload: a progress dialog while it runs and a completion
 * dialog with a link at the end. showProgress picks one of two dialog types and returns it behind
 * the StorefrontUploadProgress interface, so the caller need not know which it got. The completion
 * dialog ends in one of two callbacks, linkFollowed or closed, and a property set on the dialog
 * tells its close event which applies. Both kinds of window are modeless, and the completion
 * dialog deletes itself on closing.
 */
#include "storefront/ui/QtStorefrontUploadWindows.h"

#include "base/AppState.h"
#include "base/settings/SystemPlatform.h"
#include "framework/ClearPlacement.h"
#include "framework/ClearPlacementKeeper.h"
#include "framework/CloseToQuestion.h"
#include "framework/DialogProgress.h"
#include "framework/TableLayout.h"
#include "framework/ThreadDialog.h"
#include "framework/ThreadDialogWithMessage.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowViewListener.h"
#include "widgets/HyperLinkButton.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPointer>

namespace orvella {

namespace {

// The text ends by pointing to the link below, so the label must stay directly above the link
// button. The trailing line breaks leave the gap between them.
const QString kSampleText = QStringLiteral(
    "<html><font size=4><b><p align=center>Your sample storefront was successfully created!</p></b><br><font "
    "size=3>Please note, the site you are about to view is a <strong>sample</strong> using 40<br>images from "
    "the "
    "project you currently have open in Ov Photaria.<br><br>You will not be charged for creating this sample "
    "site "
    "until you choose<br>to customize it.<br><br>Prices and products displayed on your sample site are "
    "only<br>"
    "examples-- you will be able to customize this sample storefront once<br>you set up an account with "
    "Orvella by "
    "clicking the link below:<br><br><br>");

// The link's click: the address is open by then; the screen shows its page, the dialog goes.
class UploadCompleteLink : public QObject, public WindowViewListener
{
public:
    // A child of the dialog, so it is deleted with it and m_dialog stays valid for as long as this
    // object lives.
    UploadCompleteLink(QDialog *dialog, std::function<void()> linkFollowed)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_linkFollowed(std::move(linkFollowed))
    {}
    void actionPerformed(const WindowEvent &) override
    {
        m_linkFollowed();
        // Must be set before close(), which runs closeEvent at once; otherwise the closed callback
        // would run as well as linkFollowed.
        m_dialog->setProperty("linkFollowed", true);
        m_dialog->close();
    }
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

private:
    QDialog *m_dialog;
    std::function<void()> m_linkFollowed;
};

class UploadCompleteDialog : public QDialog
{
public:
    UploadCompleteDialog(QWidget *owner, std::function<void()> closed)
        : QDialog(owner)
        , m_closed(std::move(closed))
    {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // A property that was not set reads as false, so a plain close reports closed and a
        // followed link does not.
        if (!property("linkFollowed").toBool())
            m_closed();
        QDialog::closeEvent(event);
        // Nobody else keeps this dialog, so it disposes of itself. The deletion is deferred
        // because close() may have been called by the link's listener, a child that is still
        // executing.
        deleteLater();
    }

private:
    std::function<void()> m_closed;
};

// Top right of the owner's window: its right edge less the inset and the width, its top plus 90.
void placeTopRight(QWidget *dialog, QWidget *owner)
{
    if (!owner)
        return;
    // QRect::right() is left plus width minus one, hence the + 1. A window at x 100, 1200 wide,
    // has right() 1299; a dialog 300 wide goes to 1300 - 30 - 300 = 970. With the window's top at
    // 50 it sits at y 140.
    const QRect frame = owner->window()->geometry();
    dialog->move(frame.right() + 1 - QtStorefrontUploadWindows::RIGHT_INSET - dialog->width(),
                 frame.top() + QtStorefrontUploadWindows::TOP_INSET);
}

} // namespace

void QtStorefrontUploadWindows::install()
{
    // The qualified name reaches the base's install, which this class's own install() hides.
    StorefrontUploadWindows::install(std::make_shared<QtStorefrontUploadWindows>());
}

std::unique_ptr<StorefrontUploadProgress> QtStorefrontUploadWindows::showProgress(
    QWidget *owner, bool withMessage, std::function<void()> closeRequested)
{
    // Without an owner the program's dialog parent stands in. That may be null too; the reference
    // is then an empty rectangle and the placement steps below are skipped.
    QWidget *window = owner ? owner->window() : AppState::getDialogParent();
    const QRect reference = window ? window->geometry() : QRect();
    std::unique_ptr<StorefrontUploadProgress> progress;
    QWidget *shown = nullptr;
    if (withMessage) {
        const bool mac = SystemPlatform::isMac();
        auto *dialog = new ThreadDialogWithMessage(
            window,
            100,
            reference,
            false,
            mac ? MAC_MESSAGE_WIDTH : MESSAGE_WIDTH,
            mac ? MAC_MESSAGE_HEIGHT : MESSAGE_HEIGHT,
            QStringLiteral("Uploading..."),
            QStringLiteral(
                "<html>Your storefront preview is currently uploading.<br>You may continue to do other "
                "work while waiting."));
        dialog->setStringPainted(true);
        shown = dialog;
        // DialogProgress adapts either dialog type to the one interface, so both branches fill the
        // same pointer.
        progress = std::make_unique<DialogProgress<StorefrontUploadProgress, ThreadDialogWithMessage>>(dialog);
    } else {
        auto *dialog = new ThreadDialog(window, 100, reference, false);
        dialog->setTitle(QString(""));
        dialog->setStringPainted(true);
        shown = dialog;
        progress = std::make_unique<DialogProgress<StorefrontUploadProgress, ThreadDialog>>(dialog);
    }
    // The filter is a child of the dialog, so it and the callback moved into it last as long as
    // the window.
    shown->installEventFilter(new CloseToQuestion(shown, std::move(closeRequested)));
    // Placed before showing so that it does not appear elsewhere first, and again afterwards
    // because the position depends on the width, which the first show can change.
    placeTopRight(shown, window);
    shown->show();
    placeTopRight(shown, window);
    if (window) {
        ClearPlacement::moveClear(shown, window);
        ClearPlacementKeeper::keep(shown, window);
    }
    return progress;
}

void QtStorefrontUploadWindows::showUploadComplete(const QString &address,
                                                   std::function<void()> linkFollowed,
                                                   std::function<void()> closed)
{
    QWidget *mainWindow = AppState::getDialogParent();
    auto *dialog = new UploadCompleteDialog(mainWindow, std::move(closed));
    dialog->setWindowTitle(QString::fromLatin1(UPLOAD_COMPLETE_TITLE));
    dialog->setModal(false);
    // Cells are named column first: inside margins of 30 at the sides and 20 above and below, the
    // text is "1,1" and the link "1,2".
    auto *layout = new TableLayout(
        {30, TableLayout::PREFERRED, 30}, {20, TableLayout::PREFERRED, TableLayout::PREFERRED, 20}, dialog);
    layout->addWidget(new QLabel(kSampleText, dialog), QStringLiteral("1,1"));
    auto *link = new HyperLinkButton(address, address, dialog);
    link->setObjectName(QStringLiteral("sampleStorefrontLink"));
    link->addActionListener(new UploadCompleteLink(dialog, std::move(linkFollowed)));
    layout->addWidget(link, QStringLiteral("1,2"));
    // The order matters: the dialog takes the size of its contents, is fixed at that size, and is
    // then positioned from it.
    dialog->adjustSize();
    dialog->setFixedSize(dialog->size());
    if (mainWindow)
        dialog->move(WidgetUtils::getLocationRelativeTo(dialog, mainWindow));
    dialog->show();
}

} // namespace orvella
