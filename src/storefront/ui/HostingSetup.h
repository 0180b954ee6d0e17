#pragma once

#include "storefront/HostedAlbumUpload.h"
#include "storefront/ui/HostingLists.h"
#include "storefront/ui/HostingPageKit.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace orvella {

class HostedAlbumRequests;
class HostingCalls;
class ImageProject;

// The two set-up steps of album design hosting: step 1 chooses an album or group that is not
// hosted yet and checks its size, step 2 takes the title, password and options of a new design or
// of a re-upload (filled from the hosted design's values). The step-1 page is kept until the
// step values are cleared, and so are step 2's inputs with what was typed; the set-up's result
// is the upload's job.
//
// GUI thread.
class HostingSetup
{
public:
    static constexpr int MAX_UPLOADS = 200;

    struct Links
    {
        HostingPageKit::Command command;
        // Shows the page under a Back button of that command.
        std::function<void(const QString &backCommand, QWidget *page)> show;
    };

    // The panel parents the kept inputs; project is the panel's reference to its open project.
    HostingSetup(QWidget *panel,
                 HostingCalls &calls,
                 const HostingLists &lists,
                 std::shared_ptr<HostedAlbumRequests> requests,
                 ImageProject *const &project,
                 int smallSize,
                 Links links);

    void selectAlbum(const QString &name);
    void selectGroup(const QString &name);
    void showStep1();
    void checkUploadObjectSelection();
    void showStep2(bool reupload, const QString &name, const QString &type);
    void resetComponetVals();
    // The lists changed: step 1 built again if it is the current page, else dropped.
    void listsChanged(const QWidget *currentPage);

    bool isStep1Page(const QWidget *page) const { return page && page == m_step1Page; }
    // The kept inputs leave the pages that do not hold them, hidden, and show in the one that does.
    void keepInputsOutside(const QWidget *page);
    void showInputsInside(const QWidget *page);
    // The typed title, empty without step 2.
    QString title() const;
    // The upload of the chosen design, or of the named one for a re-upload, with step 2's values.
    HostedAlbumUpload::Job job(bool reupload, const QString &name, const QString &type) const;

private:
    QWidget *step1Page(const HostingLists::Hosted &hosted);
    QWidget *step2Page(bool reupload, const QString &name, const QString &type);
    // Step 2 for a design of that many pages or images, or the warning of the limit or of none.
    void
    toStep2Within(qsizetype count, const QString &overLimit, const QString &none, const QString &noneTitle);

    QWidget *m_panel; // not owned
    HostingCalls &m_calls;
    const HostingLists &m_lists;
    std::shared_ptr<HostedAlbumRequests> m_requests;
    ImageProject *const &m_project;
    int m_smallSize;
    Links m_links;
    QString m_selectedAlbum;
    QString m_selectedGroup;
    QPointer<QWidget> m_step1Page;
    QPointer<QLineEdit> m_titleField;
    QPointer<QLineEdit> m_passwordField;
    QPointer<QCheckBox> m_allowComments;
    QPointer<QCheckBox> m_addCover;
    QPointer<QCheckBox> m_panoramas;
};

} // namespace orvella
