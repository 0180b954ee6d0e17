#pragma once

#include "project/AlbumReview.h"
#include "storefront/ui/HostingPageKit.h"

#include <QPointer>
#include <QRect>
#include <QStringList>

#include <memory>
#include <optional>

class QComboBox;
class QDialog;

namespace orvella {

class HostedAlbumRequests;
class HostingCalls;

// The extension of a hosted design: the "Extend Album Design" dialog with its choice of one to
// four weeks, and the request that moves the design's end by that many weeks.
//
// GUI thread.
class HostingExtension
{
public:
    // The dialog's buttons run "cancelalbumextension" and "submittedalbumextension" through command.
    HostingExtension(HostingCalls &calls,
                     std::shared_ptr<HostedAlbumRequests> requests,
                     HostingPageKit::Command command);

    // The dialog for the record, modal over the main window and centred on bounds.
    void checkExtendAlbumDesign(const AlbumReview &record, const QRect &bounds);
    void extendAlbum();
    // Closes and forgets the dialog.
    void cancel();

private:
    HostingCalls &m_calls;
    std::shared_ptr<HostedAlbumRequests> m_requests;
    HostingPageKit::Command m_command;
    std::optional<AlbumReview> m_recordInWork;
    QPointer<QDialog> m_extensionDialog;
    QPointer<QComboBox> m_durations;
    const QStringList m_durationChoices;
};

} // namespace orvella
