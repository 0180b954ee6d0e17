#pragma once

#include "project/OrvellaHistory.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;

namespace orvella {

class CloseSynchronizer;
class MenuEnabling;
class MessageParent;
class WindowLayout;

// The New Project dialog: the project's name (and, by the photographer's settings, a customer
// number or a job type) and, with networked computers set up, the computer to make it on; its next
// button creates, saves, opens and locks the project in the main window and hands over to Add
// Images. Names already in the history (those the remote search finds later too) are refused, in
// the exact letter case.
//
// Threads: made on a worker (or the GUI thread). The constructor closes the main window's project
// on its own thread, then runs the whole modal dialog, and Add Images after it, on the GUI thread
// through one blocking hand-off, and returns when they are closed; the close synchroniser is closed
// then whatever the outcome, also when the open project refused to close. fireSearchResult comes on
// the history's search thread; the known names are guarded by their own mutex.
class ImageProjectCreateProject : public OrvellaHistory::RemoteProjectListener
{
public:
    static constexpr int PLAIN_WIDTH = 360;
    static constexpr int PLAIN_HEIGHT = 245;
    static constexpr int FORM_WIDTH = 435;
    static constexpr int FORM_HEIGHT = 235;

    // The main window's menus and layout, which take the new project, and the window the dialog
    // and Add Images stand over; none without a main window.
    struct Roles
    {
        std::shared_ptr<MenuEnabling> menus;
        std::shared_ptr<WindowLayout> layout;
        std::shared_ptr<MessageParent> messages;
    };

    // The history is shared: the dialog keeps it while it listens to it. Without a main window
    // there is no window to centre on, to give the project's menus or to own Add Images.
    ImageProjectCreateProject(Roles mainWindow, std::shared_ptr<OrvellaHistory> history);
    ~ImageProjectCreateProject() override;
    ImageProjectCreateProject(const ImageProjectCreateProject &) = delete;
    ImageProjectCreateProject &operator=(const ImageProjectCreateProject &) = delete;

    std::shared_ptr<CloseSynchronizer> getCloseSynchronizer() const { return m_closed; }
    bool isCancelled() const { return m_cancelled; }

    // Replaces the known names with the history's current ones.
    void fireSearchResult(const Host &host, int result) override;

private:
    class Dialog;
    enum class Form { Plain, CustomerNumber, JobType };

    // GUI thread, while the dialog runs.
    void runDialog();
    void buildNewProject();
    void next();
    void cancel();
    bool switchHost();
    bool makeRemoteProjectsFolder(const Host &host);
    bool createAndOpen(const QString &name);

    Roles m_mainWindow;
    std::shared_ptr<OrvellaHistory> m_history;
    std::shared_ptr<CloseSynchronizer> m_closed;
    bool m_listening = false;

    mutable std::mutex m_namesMutex;
    QStringList m_knownNames; // guarded by m_namesMutex

    Form m_form = Form::Plain;
    bool m_cancelled = false;
    bool m_created = false;
    bool m_chooseLab = false;
    QString m_name;
    // The dialog and its fields live only during runDialog.
    QPointer<Dialog> m_dialog;
    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_customerField = nullptr;
    QComboBox *m_jobTypeBox = nullptr;
    QComboBox *m_hostBox = nullptr;
    std::vector<Host> m_hosts; // the host box's entries in its order
    QPushButton *m_nextButton = nullptr;
};

} // namespace orvella
