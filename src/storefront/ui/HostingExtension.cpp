/*
 * Builds the extension dialog, remembers the design it was opened for and sends the chosen length
 * to the service. The buttons only send command names through m_command; the work itself sits in
 * the public extendAlbum and cancel. checkExtendAlbumDesign has to come first, because extendAlbum
 * reads the record and the combo box it stores.
 */
#include "storefront/ui/HostingExtension.h"

#include "base/UiUtils.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "storefront/HostedAlbumRequests.h"
#include "storefront/ui/HostingCalls.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace orvella {

HostingExtension::HostingExtension(HostingCalls &calls,
                                   std::shared_ptr<HostedAlbumRequests> requests,
                                   HostingPageKit::Command command)
    : m_calls(calls)
    , m_requests(std::move(requests))
    , m_command(std::move(command))
    , m_durationChoices{QStringLiteral("1 week"),
                        QStringLiteral("2 weeks"),
                        QStringLiteral("3 weeks"),
                        QStringLiteral("4 weeks")}
{}

void HostingExtension::checkExtendAlbumDesign(const AlbumReview &record, const QRect &bounds)
{
    constexpr double P = TableLayout::PREFERRED;
    // Kept because extendAlbum takes no arguments. A later dialog replaces it, and cancel leaves
    // it in place.
    m_recordInWork = record;
    auto *dialog = new QDialog(m_calls.mainWindow());
    // Closing destroys the dialog together with its combo box, which turns the QPointers to them
    // null, so closing it from the title bar leaves nothing dangling.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Extend Album Design"));
    dialog->setModal(true);
    auto *layout = new TableLayout({20, P, 10, P, 20}, {20, P, 15, P, 20, P, 20}, dialog);
    layout->addWidget(HostingPageKit::label(
                          QStringLiteral("<html>Select the amount of addition time that you would like to "
                                         "extend<p>your album. To cancel this extention, press 'Cancel' "
                                         "below.")),
                      QStringLiteral("1,1,3,1"));
    m_durations = new QComboBox;
    m_durations->addItems(m_durationChoices);
    layout->addWidget(m_durations, QStringLiteral("1,3,3,3,c,c"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    auto *extend = new QPushButton(QStringLiteral("Extend Album"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, [this] {
        m_command(QStringLiteral("cancelalbumextension"), QString());
    });
    QObject::connect(extend, &QPushButton::clicked, dialog, [this] {
        m_command(QStringLiteral("submittedalbumextension"), QString());
    });
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(cancel);
    row->addWidget(extend);
    DialogDefaults::setMainAction(extend);
    layout->addWidget(buttons, QStringLiteral("1,5,3,5,c,c"));
    // The size has to be settled first, since the position is worked out from it.
    dialog->adjustSize();
    dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), bounds));
    m_extensionDialog = dialog;
    dialog->open();
}

void HostingExtension::cancel()
{
    if (m_extensionDialog)
        m_extensionDialog->close();
    // Cleared at once because a dialog that deletes itself on closing goes later, through the
    // event loop, and the QPointer would still hold it until then.
    m_extensionDialog = nullptr;
}

void HostingExtension::extendAlbum()
{
    // Nothing is sent before a dialog has been opened, or once its combo box has been destroyed.
    if (!m_recordInWork || !m_durations)
        return;
    // The widgets are read here because the work runs off the GUI thread. The request gets the
    // zero-based position, so "3 weeks" sends 2; the text is kept for the message.
    const int position = m_durations->currentIndex();
    const QString chosen = m_durations->currentText();
    const QString id = m_recordInWork->getRemoteAlbumID();
    const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
    m_calls.request<bool>(
        [requests, id, position] { return requests->extendAlbum(id, position); },
        [this, chosen](bool extended) {
            // The dialog closes whether the service extended the design or refused. After an
            // input/output failure it stays open, so Try Again reads the combo box afresh.
            cancel();
            if (extended)
                m_calls.inform(QStringLiteral("<html>Your album design has been extended ") + chosen
                                   + QLatin1Char('.'),
                               QStringLiteral("Album Duration Extended"));
            else
                m_calls.warn(
                    QStringLiteral(
                        "<html>There was a problem extending your album design.<p>Please try again later."),
                    QStringLiteral("Album Extension Failed"));
        },
        [this] { extendAlbum(); });
}

} // namespace orvella
