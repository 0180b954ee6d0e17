/*
 * Drives the project dialog from its creation on a worker to its deferred deletion. The static
 * entry point alternates threads: the GUI thread builds, the worker closes the current project,
 * the GUI thread then shows or deletes the dialog. Button commands and the panel's open action
 * meet in one method, which sets m_opening, locks the button row and starts a background opening.
 * Its callback either disposes the dialog or restores the controls. m_opening also blocks closing,
 * and m_disposed makes disposal happen once.
 */
#include "project/ui/OpenProject.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/SystemPreferences.h"
#include "framework/MessageParent.h"
#include "framework/ProjectSession.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "project/ui/OpenProjectPanel.h"
#include "project/ui/ProjectOpening.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTableView>

namespace orvella {

void OpenProject::open(std::shared_ptr<MessageParent> mainWindow)
{
    QPointer<OpenProject> dialog;
    // Capturing dialog by reference relies on this call blocking until the lambda has run.
    UiUtils::invokeAndWait([&dialog, mainWindow] { dialog = new OpenProject(mainWindow); });
    const bool closed = ProjectSession::close();
    UiUtils::invokeAndWait([&dialog, closed] {
        // The QPointer turns null if the dialog was destroyed while the project was closing, for
        // example along with its parent window.
        if (!dialog)
            return;
        if (closed)
            dialog->showDialog();
        else
            delete dialog;
    });
}

OpenProject::OpenProject(std::shared_ptr<MessageParent> mainWindow)
    : QDialog(windowForMessages(mainWindow))
    , m_mainWindow(mainWindow)
{
    setWindowTitle(QStringLiteral("Welcome To ") + QLatin1String(AppState::PROGRAM_NAME));
    setWindowModality(Qt::ApplicationModal);
    buildDisplay();
    if (SystemPreferences::getRemoteHosts().isEmpty())
        resize(428, 455);
    else
        resize(458, 535);
}

OpenProject::~OpenProject() = default;

void OpenProject::buildDisplay()
{
    // Cells are "column,row" counted from 0, with the fixed sizes as gaps: "1,3" is the FILL
    // column and FILL row, so the panel takes the extra space.
    auto *layout
        = new TableLayout({10, TableLayout::FILL, 10},
                          {10, TableLayout::PREFERRED, 5, TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                          this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Open A Project"), this),
                      QStringLiteral("1,1"));

    m_panel = new OpenProjectPanel(this);
    m_panel->setOpenAction([this] { openProject(); });
    layout->addWidget(m_panel, QStringLiteral("1,3"));

    m_buttonRow = new QWidget(this);
    auto *buttons = new TableLayout({TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED},
                                    {TableLayout::PREFERRED},
                                    m_buttonRow);
    const OpenProjectPanel::Buttons row
        = OpenProjectPanel::createButtons(m_buttonRow, [this](const QString &command) { actionPerformed(command); });
    buttons->addWidget(row.cancel, QStringLiteral("0,0"));
    buttons->addWidget(row.open, QStringLiteral("2,0"));
    m_panel->setOpenButton(row.open);
    layout->addWidget(m_buttonRow, QStringLiteral("1,5"));
}

void OpenProject::showDialog()
{
    if (windowForMessages(m_mainWindow))
        move(WidgetUtils::getLocationRelativeTo(this, windowForMessages(m_mainWindow)));
    show();
    m_panel->getTable()->setFocus(Qt::OtherFocusReason);
}

void OpenProject::actionPerformed(const QString &command)
{
    if (command == QLatin1String("open"))
        openProject();
    else if (command == QLatin1String("cancel"))
        cancelOpenProject();
}

void OpenProject::openProject()
{
    // The panel's open action does not pass through the disabled button row, so m_opening is what
    // stops a second opening here.
    if (m_opening || !m_panel->hasProjects())
        return;
    const std::shared_ptr<const OrvellaHistory::Entry> entry = m_panel->getSelectedEntry();
    if (!entry)
        return;
    setProjectOpening(true);
    m_panel->showProgBar();
    WidgetUtils::enableEntireComponent(m_buttonRow, false);
    setCursor(Qt::WaitCursor);

    QPointer<OpenProject> self(this);
    ProjectOpening::openInBackground(
        entry, m_panel->getProgressListener(), [self](ProjectOpening::Outcome outcome) {
            if (!self)
                return;
            if (outcome == ProjectOpening::Outcome::Opened) {
                self->unsetCursor();
                // Deletion is deferred, so self is still valid for the next call.
                self->dispose();
                self->setProjectOpening(false);
            } else {
                self->reEnable();
            }
        });
}

void OpenProject::reEnable()
{
    m_panel->hideProgBar();
    unsetCursor();
    WidgetUtils::enableEntireComponent(m_buttonRow, true);
    // Must follow the enabling of the whole row, which also switches on Open regardless of the
    // table's state.
    m_panel->updateOpenButton();
    setProjectOpening(false);
}

void OpenProject::cancelOpenProject()
{
    dispose();
}

void OpenProject::dispose()
{
    // The object lives on until the event loop deletes it, so another close request can still
    // arrive.
    if (m_disposed)
        return;
    m_disposed = true;
    hide();
    deleteLater();
}

void OpenProject::closeEvent(QCloseEvent *event)
{
    // Ignored in both cases, so that closing goes through dispose alone.
    event->ignore();
    if (!m_opening)
        dispose();
}

void OpenProject::reject()
{
    // Escape arrives here, not in closeEvent, and so needs the same check.
    if (!m_opening)
        dispose();
}

} // namespace orvella
