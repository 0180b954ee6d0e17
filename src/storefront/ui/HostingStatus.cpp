/*
 * Builds the page shown while an upload runs and the dialog shown when it has succeeded. Both take
 * their link from the same address, put together from the stored homepage name on each call, so
 * the name has to be set before either is built; a name set later does not change a page already
 * made. Apart from that name the object keeps nothing, neither the page nor the dialog.
 */
#include "storefront/ui/HostingStatus.h"

#include "base/UiUtils.h"
#include "base/settings/ServiceAddresses.h"
#include "framework/TableLayout.h"
#include "widgets/HyperLinkButton.h"
#include "widgets/RichTextButton.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace orvella {

QString HostingStatus::homepageAddress() const
{
    return ServiceAddresses::getStorefrontHomepagePrefix() + m_homepageName
           + ServiceAddresses::getStorefrontHomepageDomain();
}

QWidget *HostingStatus::uploadStartedPage(const HostingPageKit::Command &command) const
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    // The page has no parent yet; the caller takes it over by placing it in a widget.
    auto *page = new QFrame;
    TableLayout *layout = HostingPageKit::layout(page,
                                                 QStringLiteral("albumHostingStatus"),
                                                 {20, F, 20},
                                                 {15, P, 15, P, 15, P, 10, P, 10, P, F, P, 15},
                                                 QStringLiteral("Status: Uploading Album"));
    QLabel *started = HostingPageKit::label(
        QStringLiteral("<html><font size=4>Your album design pages are being uploaded. <p><p>Once the upload "
                       "is complete you will "
                       "be able to view your design by going to your storefront homepage: <p><p>"));
    started->setWordWrap(true);
    layout->addWidget(started, QStringLiteral("1,5"));
    const QString address = homepageAddress();
    auto *link = new HyperLinkButton(address, address);
    link->setObjectName(QStringLiteral("hostingHomepageLink"));
    layout->addWidget(link, QStringLiteral("1,7,l,c"));
    QLabel *meanwhile = HostingPageKit::label(
        QStringLiteral("<html><p><p><font size=4>While the upload is in progress you can use "
                       "the rest of the program and even work "
                       "on different projects. If you are uploading a matted album design, "
                       "please do not modify that album's design "
                       "while the upload is in progress."));
    meanwhile->setWordWrap(true);
    layout->addWidget(meanwhile, QStringLiteral("1,9"));
    // The angle bracket is written as an entity because the caption is HTML, where a bare one
    // could start a tag.
    auto *back = new RichTextButton(QStringLiteral("<html><font size=4>&lt;&nbsp;Return to the main page"));
    // The handler copies command, since the page can outlive the reference passed to this method.
    QObject::connect(back, &QPushButton::clicked, page, [command] {
        command(QStringLiteral("returntomainpage"), QString());
    });
    layout->addWidget(back, QStringLiteral("1,11,l,c"));
    return page;
}

void HostingStatus::showUploadSuccess(QWidget *mainWindow, const QRect &bounds) const
{
    constexpr double P = TableLayout::PREFERRED;
    auto *dialog = new QDialog(mainWindow);
    // No pointer to the dialog is kept, so it deletes itself on closing; otherwise each finished
    // upload would leave a hidden dialog with the main window until that is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Upload Complete!"));
    dialog->setModal(false);
    auto *layout = new TableLayout({30, P, 30}, {20, P, 10, P, 20}, dialog);
    QLabel *text = HostingPageKit::label(
        QStringLiteral("<html><font size=4><b><p align=center>Your album upload was "
                       "successful.</p></b><br><font size=3>You can view your uploaded album by "
                       "going to your storefront homepage: <br><br>"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, QStringLiteral("1,1,c,c"));
    const QString address = homepageAddress();
    layout->addWidget(new HyperLinkButton(address, address), QStringLiteral("1,3,c,c"));
    // The size must be settled before the move, because the position is worked out from it.
    dialog->adjustSize();
    dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), bounds));
    dialog->show();
}

} // namespace orvella
