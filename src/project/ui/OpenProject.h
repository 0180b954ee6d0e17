#pragma once

#include <QDialog>

#include <memory>

class QCloseEvent;

namespace orvella {

class MessageParent;
class OpenProjectPanel;

// The Open Project dialog: the project table and the buttons Cancel and Open. Open (the button,
// Enter in the table, a double click on a row) reads the selected project on a worker and hands it
// to the main window; success closes the dialog, a failure leaves it as it was. While a project is
// being opened the buttons are off and the window cannot be closed.
//
// Threads: open is for a worker; everything else is GUI thread. The dialog deletes itself once
// disposed.
class OpenProject : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog, closes the main window's project (on the calling worker) and shows the
    // dialog only when that closed; otherwise the dialog is dropped unseen.
    static void open(std::shared_ptr<MessageParent> mainWindow);

    // Built, not shown: modal, titled "Welcome To " and the program's name, owned by the main
    // window.
    explicit OpenProject(std::shared_ptr<MessageParent> mainWindow);
    ~OpenProject() override;

    // Centred over the main window and shown.
    void showDialog();
    // "open" and "cancel".
    void actionPerformed(const QString &command);
    // With projects listed and one selected, starts the opening; otherwise nothing.
    void openProject();
    void cancelOpenProject();
    void setProjectOpening(bool opening) { m_opening = opening; }
    bool isProjectOpening() const { return m_opening; }
    OpenProjectPanel *getPanel() const { return m_panel; }
    // Hides the dialog and deletes it later.
    void dispose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildDisplay();
    void reEnable();

    std::shared_ptr<MessageParent> m_mainWindow;
    OpenProjectPanel *m_panel = nullptr;
    QWidget *m_buttonRow = nullptr;
    bool m_opening = false;
    bool m_disposed = false;
};

} // namespace orvella
