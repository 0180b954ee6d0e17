#pragma once

#include "storefront/ui/HostingPageKit.h"

#include <QRect>
#include <QString>

class QWidget;

namespace orvella {

// What album design hosting shows of a running upload: the status page while it runs and the
// completion dialog after, both with the address of the storefront homepage that hosts the design.
//
// GUI thread.
class HostingStatus
{
public:
    // The homepage name the homepage check found.
    void setHomepageName(const QString &name) { m_homepageName = name; }
    // "Status: Uploading Album", whose return button runs "returntomainpage" through command.
    QWidget *uploadStartedPage(const HostingPageKit::Command &command) const;
    // "Upload Complete!", not modal, over the main window and centred on bounds.
    void showUploadSuccess(QWidget *mainWindow, const QRect &bounds) const;

private:
    QString homepageAddress() const;

    QString m_homepageName;
};

} // namespace orvella
