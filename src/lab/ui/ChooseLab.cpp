/*
 * Runs a modal window in which a lab is picked for a new project, then creates and opens that
 * project. The constructor builds and shows the window and returns, so button clicks drive the
 * rest, and a caller waiting on the close synchroniser is released by cancel, by next or by the
 * destructor. The combo box and m_labs are filled together and share their indexes, which is how a
 * choice turns back into a lab. The session gets its lab before the project is created, and the
 * window is hidden before the import opens.
 */
#include "lab/ui/ChooseLab.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPreferences.h"
#include "framework/CloseSynchronizer.h"
#include "framework/MenuEnabling.h"
#include "framework/MessageParent.h"
#include "framework/ProjectSession.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowLayout.h"
#include "lab/OrvelLab.h"
#include "lab/ui/FindLabs.h"
#include "project/ImageProject.h"
#include "project/ui/ImageProjectImport.h"
#include "project/ui/ProjectOpening.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace orvella {

// The modal window: closing it by its frame is Cancel.
class ChooseLab::Dialog final : public QDialog
{
public:
    Dialog(ChooseLab &owner, QWidget *parent)
        : QDialog(parent)
        , m_owner(owner)
    {}

    // QDialog sends both Escape and the close box here. The base version is not called, as cancel
    // hides the window itself through finish and also releases the waiting caller.
    void reject() override { m_owner.cancel(); }

private:
    ChooseLab &m_owner;
};

ChooseLab::ChooseLab(Roles mainWindow, const QString &projectName, bool offerDemoLab)
    : ChooseLab(mainWindow, projectName, offerDemoLab, QStringLiteral("Add Images >"))
{}

ChooseLab::ChooseLab(Roles mainWindow, const QString &projectName, bool offerDemoLab, const QString &nextText)
    : m_mainWindow(mainWindow)
    , m_projectName(projectName)
    , m_offerDemoLab(offerDemoLab)
    , m_closed(std::make_shared<CloseSynchronizer>())
    , m_alive(std::make_shared<bool>(true))
{
    build(nextText);
}

// The flag goes false first, so a connection test that ends later returns before it touches the
// chooser. The synchroniser is closed here only when no button has done so, which keeps a waiting
// caller from hanging.
ChooseLab::~ChooseLab()
{
    *m_alive = false;
    if (!m_closed->isClosed())
        m_closed->close();
}

// Visibility is tested because finish and next only hide the window; the object itself lives as
// long as the chooser.
QDialog *ChooseLab::dialog() const
{
    return m_dialog && m_dialog->isVisible() ? m_dialog.get() : nullptr;
}

void ChooseLab::build(const QString &nextText)
{
    m_dialog = std::make_unique<Dialog>(*this, windowForMessages(m_mainWindow.messages));
    Dialog &dialog = *m_dialog;
    dialog.setWindowTitle(QStringLiteral("Choose A Lab"));
    dialog.setWindowModality(Qt::ApplicationModal);

    // Columns come first, then rows, both counted from 0, and the cell strings below name column
    // and row, or first and last cell of a span. So "1,5,3,5" puts the buttons across columns 1 to
    // 3 in the row 30 high. With side margins of 15, a width of 380 leaves 350 for the content.
    auto *layout = new TableLayout({15, TableLayout::PREFERRED, 10, TableLayout::FILL, 15},
                                   {15, TableLayout::PREFERRED, 20, 25, TableLayout::FILL, 30, 15},
                                   &dialog);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Choose A Lab"), &dialog),
                      QStringLiteral("1,1,3,1"));
    layout->addWidget(new QLabel(QStringLiteral("Labs :"), &dialog), QStringLiteral("1,3"));
    m_labBox = new QComboBox(&dialog);
    layout->addWidget(m_labBox, QStringLiteral("3,3"));

    auto *buttons = new QWidget(&dialog);
    auto *buttonLayout = new TableLayout({TableLayout::PREFERRED,
                                          TableLayout::FILL,
                                          TableLayout::PREFERRED,
                                          10,
                                          TableLayout::PREFERRED},
                                         {TableLayout::FILL},
                                         buttons);
    auto *findButton = new QPushButton(QStringLiteral("Find More Labs"), buttons);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), buttons);
    auto *nextButton = new QPushButton(nextText, buttons);
    // An auto-default button would take over the Enter key once it has the focus. Switching that
    // off for all three keeps Enter on the next button.
    for (QPushButton *button : {findButton, cancelButton, nextButton})
        button->setAutoDefault(false);
    nextButton->setDefault(true);
    QObject::connect(findButton, &QPushButton::clicked, &dialog, [this] { findMoreLabs(); });
    QObject::connect(cancelButton, &QPushButton::clicked, &dialog, [this] { cancel(); });
    // The call is made at click time, when construction is over, so a subclass's override of next
    // runs.
    QObject::connect(nextButton, &QPushButton::clicked, &dialog, [this] { next(); });
    buttonLayout->addWidget(findButton, QStringLiteral("0,0"));
    buttonLayout->addWidget(cancelButton, QStringLiteral("2,0"));
    buttonLayout->addWidget(nextButton, QStringLiteral("4,0"));
    layout->addWidget(buttons, QStringLiteral("1,5,3,5"));

    // The size is fixed before the position is worked out, since centring depends on it.
    dialog.setFixedSize(WIDTH, HEIGHT);
    updateLabList();
    // The list has to be filled first, as the id is looked up in m_labs.
    setSelectedLab(StudioPreferences::getLastSelectedLab());
    if (windowForMessages(m_mainWindow.messages))
        dialog.move(WidgetUtils::getLocationRelativeTo(&dialog, windowForMessages(m_mainWindow.messages)));
    dialog.show();
}

void ChooseLab::updateLabList()
{
    if (!m_labBox)
        return;
    m_labBox->clear();
    m_labs.clear();
    const OrvelLab::LabTable table = OrvelLab::loadLabList();
    for (const std::shared_ptr<OrvelLab> &lab : table) {
        // Empty table entries are dropped here, so the code below may use each entry of m_labs
        // without a null test.
        if (lab && (m_offerDemoLab || lab->getLabID() != QLatin1String("1")))
            m_labs.push_back(lab);
    }
    // Sorting comes before the box is filled, so that row i of the box is m_labs[i]. Labs that
    // compare equal keep their table order.
    std::stable_sort(m_labs.begin(), m_labs.end(), [](const auto &a, const auto &b) {
        return a->compareTo(*b) < 0;
    });
    for (const std::shared_ptr<OrvelLab> &lab : m_labs)
        m_labBox->addItem(lab->toString());
    // With no lab the box says so and names the way to one; the next step stays live, as it
    // answers an empty choice with its own message.
    m_labBox->setPlaceholderText(QStringLiteral("No lab installed yet: Find More Labs"));
}

// With listed ids 7, 12 and 9, asking for "9" selects index 2. An id that is not listed leaves the
// current choice as it is.
void ChooseLab::setSelectedLab(const QString &labId)
{
    for (std::size_t i = 0; i < m_labs.size(); ++i) {
        if (m_labs[i]->getLabID() == labId) {
            m_labBox->setCurrentIndex(int(i));
            return;
        }
    }
}

std::shared_ptr<OrvelLab> ChooseLab::selectedLab() const
{
    // An empty box or one without a choice reports index -1, which ends in null; callers must test
    // for that.
    const int index = m_labBox ? m_labBox->currentIndex() : -1;
    if (index < 0 || std::size_t(index) >= m_labs.size())
        return nullptr;
    return m_labs[std::size_t(index)];
}

void ChooseLab::findMoreLabs()
{
    // The test runs in the background and the window stays usable, so a second click must not
    // start another one.
    if (m_checkingConnection || !m_dialog)
        return;
    m_checkingConnection = true;
    m_dialog->setCursor(Qt::WaitCursor);
    // The callback holds its own share of the flag and can read it even after the chooser is
    // destroyed. Nothing reached through this may be used before that test.
    const std::shared_ptr<bool> alive = m_alive;
    FindLabs::checkConnected(m_dialog.get(), [this, alive](bool connected) {
        if (!*alive)
            return;
        m_checkingConnection = false;
        // The photographer may have cancelled while the test ran; the finder is then not opened.
        if (!m_dialog || !m_dialog->isVisible())
            return;
        m_dialog->unsetCursor();
        if (connected) {
            // Runs while the finder is still open. The finder has dropped the program-wide lab
            // table by then, so the reload picks up the new catalogue and the new lab can be
            // selected.
            const auto labAdded = [this](const QString &labId) {
                updateLabList();
                setSelectedLab(labId);
            };
            // The constructor returns only after the finder has closed, so a local object is
            // enough.
            FindLabs finder(labAdded,
                            windowForMessages(m_mainWindow.messages)
                                ? windowForMessages(m_mainWindow.messages)
                                : m_dialog.get());
        }
    });
}

void ChooseLab::cancel()
{
    // Giving up leaves the main window without a new project, so the project and designer items
    // are switched off. Without a main window there are no menus to change.
    if (windowForMessages(m_mainWindow.messages)) {
        m_mainWindow.menus->setProjectItemsEnabled(false);
        m_mainWindow.menus->setDesignerItemsEnabled(false);
    }
    finish();
}

void ChooseLab::finish()
{
    // The window goes before the waiting caller is released, so the caller never resumes with the
    // chooser still showing.
    if (m_dialog)
        m_dialog->hide();
    m_closed->close();
}

void ChooseLab::next()
{
    const std::shared_ptr<OrvelLab> lab = selectedLab();
    if (!lab) {
        UiUtils::showMessageLater(m_dialog.get(),
                                  QStringLiteral("<html>Please select a lab from the dropdown box. If no <p>labs "
                                                 "are avaiable, please press the Find More Lab <p>button to find "
                                                 "additional labs."),
                                  QStringLiteral("Please choose a lab"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    // The choice is saved before the project is made, so it is preselected next time even if
    // creation fails.
    StudioPreferences::setLastSelectedLab(lab->getLabID());
    PreferencesFile::saveSystemPreferences();
    ProjectSession::useLab(lab);
    m_dialog->setCursor(Qt::WaitCursor);
    // On failure the window stays open and the synchroniser unclosed, so the photographer can try
    // again or cancel.
    if (!createAndOpen(lab)) {
        m_dialog->unsetCursor();
        showCreateFailure();
        return;
    }
    m_dialog->unsetCursor();
    // Hiding does not pass through reject, so this does not count as Cancel.
    m_dialog->hide();
    ImageProjectImport::open(windowForMessages(m_mainWindow.messages), AppState::getProject());
    m_closed->close();
}

bool ChooseLab::createAndOpen(const std::shared_ptr<OrvelLab> &)
{
    std::unique_ptr<ImageProject> created = ImageProject::createProject(m_projectName);
    if (!created)
        return false;
    created->saveProject();
    created->getAvailablePrintSizes(true);
    const QStringList groups = SystemPreferences::getDefaultGroupNames();
    // Groups are added from last to first: for defaults A, B, C the calls are C, B, A.
    for (auto group = groups.crbegin(); group != groups.crend(); ++group)
        created->addGroup(*group);

    const std::shared_ptr<ImageProject> project(std::move(created));
    // The answer has three cases. Null means the project opened with nothing to report; an empty,
    // non-null string means it opened but could not be locked, which brings the warning below; any
    // text names the holder of the lock and ends the attempt.
    const QString holder = ProjectSession::open(project);
    if (!holder.isNull() && !holder.isEmpty()) {
        // Only another installation that took the new folder's lock meanwhile gets here.
        project->terminateImport();
        ProjectOpening::showInUse(holder);
        return false;
    }
    if (!holder.isNull())
        UiUtils::showMessageLater(m_dialog.get(),
                                  ProjectOpening::lockWarningText(),
                                  QStringLiteral("Unable to Lock Project"),
                                  UserDialogs::WARNING_MESSAGE);
    if (windowForMessages(m_mainWindow.messages)) {
        m_mainWindow.menus->rebuildMenus();
        m_mainWindow.layout->relayoutWindow();
        windowForMessages(m_mainWindow.messages)->update();
    }
    return true;
}

void ChooseLab::showCreateFailure()
{
    UiUtils::showMessageLater(
        m_dialog.get(),
        QStringLiteral("<html>There was a problem creating the new project. <p>Please close and then open ")
            + QLatin1String(AppState::PROGRAM_NAME) + QStringLiteral(" and then try <p>")
            + QStringLiteral("to add the project again. If this problem persists please <p>")
            + QStringLiteral("notify Orvella of the issue."),
        QStringLiteral("Problem creating project"),
        UserDialogs::WARNING_MESSAGE);
}

} // namespace orvella
