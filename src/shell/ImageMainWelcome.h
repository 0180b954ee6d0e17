#pragma once

#include "framework/CloseSynchronizer.h"

#include <QDialog>

#include <memory>

class QCloseEvent;

namespace orvella {

class ImageMain;
class OpenProjectPanel;

// The welcome dialog after start-up: create a new project, open a known one, or go on to the main
// window without a project. Whoever shows it waits on its close synchroniser, which is closed once
// the dialog has finished: after Cancel, after a project was opened, or after the New Project
// dialog it handed over to has finished.
//
// Threads: GUI thread; New Project and the opening run on workers. The dialog deletes itself once
// disposed; the synchroniser outlives it.
class ImageMainWelcome : public QDialog
{
    Q_OBJECT

public:
    // Builds and shows the dialog and returns; the caller waits on getCloseSynchronizer().
    explicit ImageMainWelcome(ImageMain *mainWindow);
    ~ImageMainWelcome() override;

    std::shared_ptr<CloseSynchronizer> getCloseSynchronizer() const { return m_closed; }

    // "create", "cancel" and "open".
    void actionPerformed(const QString &command);
    void createNewProject();
    void cancelOpenProject();
    // With a project selected, opens it on a worker; otherwise nothing.
    void openProject();
    void setProjectOpening(bool opening) { m_opening = opening; }
    bool isProjectOpening() const { return m_opening; }
    OpenProjectPanel *getPanel() const { return m_panel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildDialog();
    QWidget *buildWelcome();
    QWidget *buildOpenSection();
    void dispose();
    void reEnable();

    ImageMain *m_mainWindow; // not owned
    OpenProjectPanel *m_panel = nullptr;
    QWidget *m_content = nullptr;
    bool m_opening = false;
    bool m_disposed = false;
    std::shared_ptr<CloseSynchronizer> m_closed = std::make_shared<CloseSynchronizer>();
};

} // namespace orvella
