/*
 * Builds the second set-up page, where the title, password and options of an upload are entered. A
 * new design gets its page at once, while a re-upload first requests the hosted design's values
 * and then writes them into the inputs. The title, password, comments and cover inputs belong to
 * the panel and are made on first use, so a later page shows the same ones again. The upload
 * button sends just a command and a name; the typed values stay in the inputs.
 */
#include "storefront/ui/HostingSetup.h"

#include "account/ui/AccountPanel.h"
#include "framework/TableLayout.h"
#include "storefront/HostedAlbumRequests.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/HostingCalls.h"
#include "widgets/RichTextButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace orvella {

// ---- Step 2 -----------------------------------------------------------------------------------

void HostingSetup::showStep2(bool reupload, const QString &name, const QString &type)
{
    // A new upload needs a step-1 choice, and a null string means nothing was chosen. A re-upload
    // takes its design from name and type, so it skips this test and may run with no selection.
    if (!reupload && m_selectedAlbum.isNull() && m_selectedGroup.isNull()) {
        m_calls.warn(
            QStringLiteral("<html>Please select an album or image group to <p>upload to the Internet."),
            QStringLiteral("Select Album or Group"));
        return;
    }
    // After the check above, a null album name means that a group was chosen, so this one test
    // picks the type.
    const QString shownType = reupload ? type : HostingPageKit::typeOf(m_selectedAlbum.isNull());
    if (!reupload) {
        m_links.show(QStringLiteral("backstep2"), step2Page(false, name, shownType));
        return;
    }
    struct Prefill
    {
        bool active = false;
        QString title;
        QString password;
        QString comments;
        QString cover;
    };
    // The work function gets copies and no this; the shared pointer keeps the request object alive
    // for as long as the work needs it.
    const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
    m_calls.request<Prefill>(
        [requests, name, type]() -> IoResult<Prefill> {
            Prefill prefill;
            const IoResult<std::optional<AlbumReview>> record = requests->getAlbumReview(name, type);
            if (!record)
                return record.status();
            // A missing record is a result, not a failure: active stays false and the second
            // function warns that the design is gone.
            if (!record.value())
                return prefill;
            prefill.active = true;
            const QString id = record.value()->getRemoteAlbumID();
            const std::pair<QString *, std::function<IoResult<QString>()>> values[] = {
                {&prefill.title,
                 [&] {
                     return WebAlbumUtils::getReviewAlbumVal(id, QStringLiteral("groom_first_name"));
                 }},
                {&prefill.password,
                 [&] {
                     return WebAlbumUtils::getReviewAlbumVal(id, QStringLiteral("password"));
                 }},
                {&prefill.comments,
                 [&] {
                     return WebAlbumUtils::getReviewAlbumSettingsVal(id, QStringLiteral("allow_comments"));
                 }},
                {&prefill.cover,
                 [&] {
                     return WebAlbumUtils::getReviewAlbumSettingsVal(id, QStringLiteral("prepend_cover"));
                 }},
            };
            // The values are read one after another and the first failure ends the request, so a
            // partly read set never reaches the inputs. The cover is asked for only for a group,
            // as an album's page does not place that box.
            for (const auto &[into, read] : values) {
                if (into == &prefill.cover && !HostingPageKit::isGroupType(type))
                    continue;
                const IoResult<QString> value = read();
                if (!value)
                    return value.status();
                *into = value.value();
            }
            return prefill;
        },
        [this, name, type](Prefill prefill) {
            if (!prefill.active) {
                m_calls.warn(HostingPageKit::noLongerExists(), QStringLiteral("Album No Longer Exists"));
                return;
            }
            // The page must be built before the values are written, because this call creates any
            // missing input. An empty value leaves the input's present text.
            QWidget *page = step2Page(true, name, type);
            if (!prefill.title.isEmpty())
                m_titleField->setText(prefill.title);
            if (!prefill.password.isEmpty())
                m_passwordField->setText(prefill.password);
            // A box changes only on an exact yes or no; with an empty value a fresh comments box
            // keeps its tick. For an album the cover box may still exist from an earlier group
            // page, but its value was not read, so it stays as it was.
            for (const auto &[box, value] : {std::pair{m_allowComments.data(), prefill.comments},
                                             std::pair{m_addCover.data(), prefill.cover}}) {
                if (box && value == QLatin1String("yes"))
                    box->setChecked(true);
                else if (box && value == QLatin1String("no"))
                    box->setChecked(false);
            }
            m_links.show(QStringLiteral("backstep1"), page);
        },
        [this, name, type] { showStep2(true, name, type); });
}

QWidget *HostingSetup::step2Page(bool reupload, const QString &name, const QString &type)
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    auto *page = new QFrame;
    TableLayout *layout = HostingPageKit::layout(page,
                                                 QStringLiteral("albumHostingStep2"),
                                                 {20, P, 10, F, 20},
                                                 {15, P, 15, P, 20, P, 10, P, 20, P, 10, P, 10, P, F, P, 15},
                                                 QStringLiteral("Setup: Step 2 of 2"));
    if (!m_titleField) {
        m_titleField = new QLineEdit(m_panel);
        m_titleField->setObjectName(QStringLiteral("hostingTitle"));
    }
    if (!m_passwordField) {
        m_passwordField = new QLineEdit(m_panel);
        m_passwordField->setObjectName(QStringLiteral("hostingPassword"));
    }
    if (!m_allowComments) {
        m_allowComments = new QCheckBox(
            AccountPanel::plainCaption(QStringLiteral("<html>Allow customer to submit comments")), m_panel);
        m_allowComments->setChecked(true);
    }
    layout->addWidget(HostingPageKit::label(QStringLiteral("<html><font size=4>Title for Album:")),
                      QStringLiteral("1,5,l,c"));
    layout->addWidget(m_titleField, QStringLiteral("3,5"));
    layout->addWidget(HostingPageKit::label(QStringLiteral("<html><font size=4>Password (optional):")),
                      QStringLiteral("1,7,l,c"));
    layout->addWidget(m_passwordField, QStringLiteral("3,7"));
    layout->addWidget(m_allowComments, QStringLiteral("1,9,3,9,l,c"));
    if (HostingPageKit::isGroupType(type)) {
        if (!m_addCover)
            m_addCover = new QCheckBox(AccountPanel::plainCaption(QStringLiteral(
                                           "<html>Add a cover as page 1 (to help retain layout sequencing)")),
                                       m_panel);
        layout->addWidget(m_addCover, QStringLiteral("1,11,3,11,l,c"));
        // Unlike the kept inputs, this box is made anew and starts unticked on each group page.
        m_panoramas = new QCheckBox(QStringLiteral("I have panoramas that go across two pages"));
        layout->addWidget(m_panoramas, QStringLiteral("1,13,3,13,l,c"));
    } else {
        // Without this the pointer could still name the box of an earlier group page that has not
        // been deleted yet.
        m_panoramas = nullptr;
    }
    auto *upload = new RichTextButton(reupload ? QStringLiteral("<html><font size=4>Re-upload Album")
                                               : QStringLiteral("<html><font size=4>Upload Album"));
    // A new upload sends one command for albums and groups alike; a re-upload has one for each, so
    // a group gives ontoREuploadgroup.
    const QString command = !reupload                           ? QStringLiteral("ontouploadalbum")
                            : HostingPageKit::isGroupType(type) ? QStringLiteral("ontoREuploadgroup")
                                                                : QStringLiteral("ontoREuploadalbum");
    if (reupload)
        upload->setObjectName(name);
    QObject::connect(
        upload, &QPushButton::clicked, page, [this, command, name] { m_links.command(command, name); });
    layout->addWidget(upload, QStringLiteral("1,15,3,15,r,c"));
    return page;
}

} // namespace orvella
