/*
 * Shows the welcome dialog and leads its buttons to one of three ends. Creating and cancelling
 * dispose of the dialog at once, while opening keeps it, switched off, until the worker reports
 * how it went. Each end that finishes closes m_closed, which the worker lambdas hold by shared
 * pointer, so whoever waits is released even after the dialog has deleted itself. m_opening turns
 * away create, open, Escape and the close button while an opening runs; m_disposed lets the
 * disposal happen once.
 */
#include "shell/ImageMainWelcome.h"

#include "base/UiUtils.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/SystemPreferences.h"
#include "framework/MainWindowRoles.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "project/ui/ImageProjectCreateProject.h"
#include "project/ui/OpenProjectPanel.h"
#include "project/ui/ProjectOpening.h"
#include "shell/ImageMain.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace orvella {

ImageMainWelcome::ImageMainWelcome(ImageMain *mainWindow)
    : QDialog(mainWindow)
    , m_mainWindow(mainWindow)
{
    buildDialog();
}

ImageMainWelcome::~ImageMainWelcome() = default;

void ImageMainWelcome::buildDialog()
{
    setWindowTitle(QStringLiteral("Welcome To ") + QLatin1String(ImageMain::PROGRAM_NAME));
    setModal(false);
    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
    m_content = buildWelcome();
    layout->addWidget(m_content, QStringLiteral("0,0"));

    // With remote hosts stored the dialog is 30 pixels wider and 80 taller. The size is fixed
    // before show, so the frame measured below is the final one.
    const QSize size = SystemPreferences::getRemoteHosts().isEmpty() ? QSize(428, 455) : QSize(458, 535);
    setFixedSize(size);
    show();
    // Placed once shown, when the window's frame is known.
    if (const QScreen *display = screen())
        move(UiUtils::getLocationRelativeTo(frameGeometry().size(), display->geometry()));
    // m_panel exists only because buildWelcome ran above, through buildOpenSection.
    m_panel->getTable()->setFocus(Qt::OtherFocusReason);
}

QWidget *ImageMainWelcome::buildWelcome()
{
    auto *content = new QWidget(this);
    // Cells are named "column,row". The fixed rows take 10 + 100 + 20 + 10 = 140 pixels, and the
    // open section in row 3 gets the rest.
    auto *grid = new TableLayout({10, TableLayout::FILL, 10}, {10, 100, 20, TableLayout::FILL, 10}, content);

    auto *create = new QFrame(content);
    create->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *createLayout
        = new TableLayout({10, TableLayout::FILL, TableLayout::PREFERRED, 10},
                          {5, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, 10},
                          create);
    createLayout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Create A New Project"), create),
                            QStringLiteral("1,1,3,1"));
    auto *createButton = new QPushButton(QStringLiteral("Create A New Project >"), create);
    createButton->setToolTip(QStringLiteral("Create a new project and proceed to the add images screen"));
    // Without focus and without being an auto-default button, this one is not pressed by Enter,
    // which is left to the project list and the Open button.
    createButton->setFocusPolicy(Qt::NoFocus);
    createButton->setAutoDefault(false);
    connect(createButton, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("create")); });
    createLayout->addWidget(createButton, QStringLiteral("2,3"));
    grid->addWidget(create, QStringLiteral("1,1"));

    grid->addWidget(buildOpenSection(), QStringLiteral("1,3"));
    return content;
}

QWidget *ImageMainWelcome::buildOpenSection()
{
    auto *open = new QFrame(this);
    open->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *layout
        = new TableLayout({10, 10, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, 10},
                          {5, TableLayout::PREFERRED, TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                          open);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Open A Project"), open),
                      QStringLiteral("1,1,4,1"));

    m_panel = new OpenProjectPanel(open);
    m_panel->setOpenAction([this] { openProject(); });
    layout->addWidget(m_panel, QStringLiteral("1,2,4,2"));

    // The button commands come back through actionPerformed; the panel's own open action above
    // calls openProject directly. Both end in the same guards.
    const OpenProjectPanel::Buttons buttons
        = OpenProjectPanel::createButtons(open, [this](const QString &command) { actionPerformed(command); });
    layout->addWidget(buttons.cancel, QStringLiteral("2,4"));
    layout->addWidget(buttons.open, QStringLiteral("4,4"));
    m_panel->setOpenButton(buttons.open);
    return open;
}

// A command other than these three is ignored.
void ImageMainWelcome::actionPerformed(const QString &command)
{
    if (command == QLatin1String("create"))
        createNewProject();
    else if (command == QLatin1String("cancel"))
        cancelOpenProject();
    else if (command == QLatin1String("open"))
        openProject();
}

void ImageMainWelcome::createNewProject()
{
    if (m_opening)
        return;
    // The dialog goes; the history its list gathered stays with New Project for as long as that
    // needs it.
    std::shared_ptr<OrvellaHistory> history = m_panel->getOrvellaHistory();
    // Only hides the dialog and schedules its deletion, so the members read below are still there.
    // The worker gets copies and never the dialog itself.
    dispose();
    const MainWindowRoles roles = m_mainWindow ? m_mainWindow->roles() : MainWindowRoles{};
    const ImageProjectCreateProject::Roles mainWindow{
        .menus = roles.menus, .layout = roles.layout, .messages = roles.messages};
    const std::shared_ptr<CloseSynchronizer> closed = m_closed;
    // The inner block destroys the New Project dialog before the synchroniser is closed, so the
    // waiter does not go on while that dialog still exists.
    ProjectOpening::runInBackground([mainWindow, history, closed]() mutable {
        {
            ImageProjectCreateProject newProject(mainWindow, std::move(history));
            newProject.getCloseSynchronizer()->waitForClose();
        }
        closed->close();
    });
}

void ImageMainWelcome::cancelOpenProject()
{
    // Has no effect while a project is open: disableProjComps then returns at once.
    if (m_mainWindow)
        m_mainWindow->disableProjComps();
    dispose();
    m_closed->close();
}

void ImageMainWelcome::openProject()
{
    if (m_opening || !m_panel->hasProjects())
        return;
    const std::shared_ptr<const OrvellaHistory::Entry> entry = m_panel->getSelectedEntry();
    if (!entry)
        return;
    // Set before the content is switched off: the flag stops Escape and the close button, which
    // disabling the content does not reach.
    setProjectOpening(true);
    WidgetUtils::enableEntireComponent(m_content, false);
    setCursor(Qt::WaitCursor);

    // The dialog may be gone when the outcome arrives, hence the guarded pointer. With any outcome
    // but Opened the synchroniser stays open and the dialog is usable again.
    QPointer<ImageMainWelcome> self(this);
    const std::shared_ptr<CloseSynchronizer> closed = m_closed;
    ProjectOpening::openInBackground(
        entry, m_panel->getProgressListener(), [self, closed](ProjectOpening::Outcome outcome) {
            if (outcome == ProjectOpening::Outcome::Opened) {
                if (self) {
                    self->unsetCursor();
                    self->dispose();
                }
                closed->close();
                return;
            }
            if (self)
                self->reEnable();
        });
}

void ImageMainWelcome::reEnable()
{
    WidgetUtils::enableEntireComponent(m_content, true);
    // Must follow the enabling above, which switches on the whole content, the Open button
    // included; the panel then sets that button by its own state.
    m_panel->updateOpenButton();
    unsetCursor();
    setProjectOpening(false);
}

// Uses deleteLater because it is reached from the dialog's own button and close handlers, which
// still have to return. Closing m_closed is left to the callers.
void ImageMainWelcome::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    hide();
    deleteLater();
}

void ImageMainWelcome::closeEvent(QCloseEvent *event)
{
    // Qt must not close the dialog itself; cancelOpenProject hides it and releases the waiter.
    event->ignore();
    if (!m_opening && !m_disposed)
        cancelOpenProject();
}

// Escape arrives here. The base class is not called, so it takes the same way as the close button.
void ImageMainWelcome::reject()
{
    if (!m_opening && !m_disposed)
        cancelOpenProject();
}

} // namespace orvella
