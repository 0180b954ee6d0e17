#pragma once

#include "base/BackgroundWorker.h"

#include <QPointer>
#include <QString>

namespace orvella {

class Browser;
class WebAlbumManager;

// Opens the project a service page names by its id: looked for on this computer first, then on
// each networked computer in turn; the open project is closed, the found one opened, and the page
// read again. Where it is found nowhere, the previous computer becomes current again and the page
// is read with "&error_loading_project=maybe", which starts no second attempt.
//
// Threads: the search runs on the worker's own thread; the please-wait dialog, the closing and
// opening of projects and the messages are handed to the GUI thread, the worker waiting for them.
// The screen must outlive the worker; the panel may go meanwhile (closing the open project drops
// it), so the worker reaches it on the GUI thread only, and only while it is there.
class ProjectLoader final : public BackgroundWorker
{
public:
    static constexpr int kProgressSteps = 5;

    ProjectLoader(Browser &panel, WebAlbumManager &owner, const QString &projectId, const QString &address);
    ~ProjectLoader() override;

    // The search and the opening on the caller's thread (not the GUI thread).
    void run();

protected:
    QVariant construct() override;

private:
    // The page read again by the panel, when it is still there.
    void reload(const QString &address) const;
    // Over the panel while it is there, else over the main window.
    void showError(const QString &text) const;

    QPointer<Browser> m_panel;
    WebAlbumManager &m_owner;
    QString m_projectId;
    QString m_address;
};

} // namespace orvella
