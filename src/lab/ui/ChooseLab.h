#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QDialog;
class QPushButton;

namespace orvella {

class CloseSynchronizer;
class MenuEnabling;
class MessageParent;
class OrvelLab;
class WindowLayout;

// The lab chooser of an installation that serves many labs: the photographer picks the lab of a
// new project from the catalogues in the standard catalogue folder, or finds and downloads more
// ("Find More Labs"). "Add Images >" makes the lab the main window's lab, creates, saves and opens
// the project and hands over to Add Images. The demo lab (id "1") is offered only when asked for.
//
// Threads: GUI thread only. The constructor builds and shows the modal window and returns; the
// caller waits on the close synchroniser, which is closed once the chooser is done (Cancel, the
// close box, or after Add Images has closed). The connection test of Find More Labs runs on a
// worker; its question and the finder are shown on the GUI thread.
class ChooseLab
{
public:
    static constexpr int WIDTH = 380;
    static constexpr int HEIGHT = 245;

    // The main window's menus and layout, which take the new project, and the window the
    // chooser stands over; none without a main window (nothing to centre on or to give the project).
    struct Roles
    {
        std::shared_ptr<MenuEnabling> menus;
        std::shared_ptr<WindowLayout> layout;
        std::shared_ptr<MessageParent> messages;
    };

    ChooseLab(Roles mainWindow, const QString &projectName, bool offerDemoLab);
    virtual ~ChooseLab();
    ChooseLab(const ChooseLab &) = delete;
    ChooseLab &operator=(const ChooseLab &) = delete;

    std::shared_ptr<CloseSynchronizer> getCloseSynchronizer() const { return m_closed; }

    // Re-reads the standard catalogue folder into the program-wide lab table and refills the
    // list, sorted by name.
    void updateLabList();
    // Selects the first listed lab of that id, when there is one.
    void setSelectedLab(const QString &labId);

    // The window while the chooser runs; null afterwards.
    QDialog *dialog() const;

protected:
    class Dialog;

    ChooseLab(Roles mainWindow, const QString &projectName, bool offerDemoLab, const QString &nextText);

    // The next button's command.
    virtual void next();
    void cancel();
    // Hides the window and releases the waiting caller.
    void finish();
    void findMoreLabs();

    // The selected lab; null when none.
    std::shared_ptr<OrvelLab> selectedLab() const;
    const Roles &mainWindow() const { return m_mainWindow; }
    const QString &projectName() const { return m_projectName; }

private:
    void build(const QString &nextText);
    bool createAndOpen(const std::shared_ptr<OrvelLab> &lab);
    void showCreateFailure();

    Roles m_mainWindow;
    QString m_projectName;
    bool m_offerDemoLab;
    std::shared_ptr<CloseSynchronizer> m_closed;
    std::unique_ptr<Dialog> m_dialog;
    QComboBox *m_labBox = nullptr;
    std::vector<std::shared_ptr<OrvelLab>> m_labs; // the list's entries in its order
    bool m_checkingConnection = false;
    std::shared_ptr<bool> m_alive; // watched by the connection test, which outlives nothing
};

} // namespace orvella
