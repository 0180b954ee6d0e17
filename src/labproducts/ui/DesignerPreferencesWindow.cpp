/*
 * Runs the modal preferences dialog and manages the pages shown in it. A page is identified by its
 * position in allPages: buildMenu stores that number in the tree item, and selecting the item
 * makes showPage raise the page's panel. The preference pages get a fresh view for each display,
 * while the setup pages are built once and lent to each dialog's stack. Closing goes through
 * saveAndClose or cancel, which end the dialog's event loop with done; displayWindow then takes
 * the pages back and clears its pointers.
 */
#include "labproducts/ui/DesignerPreferencesWindow.h"

#include "base/AppState.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/TemplateDesigner.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "image/ImageSize.h"
#include "labproducts/DesignerPreferences.h"
#include "labproducts/ui/DefaultSizeSetup.h"
#include "labproducts/ui/GalleryWrapSetup.h"
#include "labproducts/ui/LabLogin.h"
#include "labproducts/ui/RulerPrefsPage.h"
#include "labproducts/ui/SavePrefsPage.h"
#include "project/ImageProject.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace orvella {

namespace {

// Item data role holding the page's index in allPages.
constexpr int PAGE_ROLE = Qt::UserRole;

} // namespace

// The close box and Escape do what "Cancel" does.
class DesignerPreferencesWindow::Dialog : public QDialog
{
public:
    Dialog(QWidget *owner, DesignerPreferencesWindow &window)
        : QDialog(owner)
        , m_window(window)
    {
    }

    // cancel ends the dialog through done, which does not call reject, so this does not recurse.
    void reject() override { m_window.cancel(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The event is refused so that the dialog stays open until cancel has decided, possibly
        // after a question.
        event->ignore();
        m_window.cancel();
    }

private:
    DesignerPreferencesWindow &m_window;
};

DesignerPreferencesWindow::DesignerPreferencesWindow(DesignerPreferences &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    // The order here is the order in the tree and the start of the numbering used by allPages.
    m_pages.push_back(std::make_unique<RulerPrefsManager>(preferences));
    m_pages.push_back(std::make_unique<SavePrefsManager>(preferences));
}

// Defined here, where the page and login types held by unique_ptr are complete.
DesignerPreferencesWindow::~DesignerPreferencesWindow() = default;

PreferencesPageConditions DesignerPreferencesWindow::conditions() const
{
    // Aggregate initialisation: the values must follow the field order of
    // PreferencesPageConditions.
    return {SystemPlatform::isMac(),
            AppState::isProductionEdition(),
            AppState::isProjectionIntegrated(),
            m_preferences.isLabLoggedIn(),
            AppState::getLab() != nullptr};
}

void DesignerPreferencesWindow::displayWindow(QWidget *owner)
{
    Dialog dialog(owner, *this);
    dialog.setWindowTitle(QStringLiteral("Preferences"));
    dialog.setModal(true);
    m_dialog = &dialog;

    m_shown = new QStackedWidget(&dialog);
    for (const std::unique_ptr<PrefsManager> &page : m_pages) {
        page->loadView(m_shown);
        m_shown->addWidget(page->getPanel());
    }
    // Empty until the first lab login; in later displays the existing pages are put into the new
    // stack without loading them again.
    for (const std::unique_ptr<SetupManager> &page : m_setupPages)
        m_shown->addWidget(page.get());
    // The login object is kept between displays, but its key listeners have to be installed on
    // each new dialog.
    if (!m_login)
        m_login = std::make_unique<LabLogin>(m_preferences, [this] { refreshMenu(); });
    m_login->setupKeyListeners(&dialog);

    m_tree = new QTreeWidget(&dialog);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // With the dialog as context, the connection ends together with it.
    connect(m_tree, &QTreeWidget::currentItemChanged, &dialog, [this](QTreeWidgetItem *item) {
        if (item)
            showPage(item->data(0, PAGE_ROLE).toInt());
    });

    auto *buttons = new QWidget(&dialog);
    auto *buttonRow = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED, 10, TableLayout::PREFERRED},
                                      {TableLayout::FILL},
                                      buttons);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), buttons);
    auto *saveButton = new QPushButton(QStringLiteral("Save && Close"), buttons);
    cancelButton->setAutoDefault(false);
    saveButton->setAutoDefault(false);
    buttonRow->addWidget(cancelButton, QStringLiteral("1,0"));
    buttonRow->addWidget(saveButton, QStringLiteral("3,0"));
    saveButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, &dialog, [this] { cancel(); });
    connect(saveButton, &QPushButton::clicked, &dialog, [this] { saveAndClose(); });

    auto *layout = new TableLayout({5, 200, 5, TableLayout::FILL, 5}, {5, TableLayout::FILL, 30, 5}, &dialog);
    layout->addWidget(m_tree, QStringLiteral("1,1"));
    layout->addWidget(m_shown, QStringLiteral("3,1"));
    layout->addWidget(buttons, QStringLiteral("1,2,3,2"));

    // Comes after the stack is filled and the tree connected, because selecting the first item
    // already calls showPage.
    buildMenu();
    dialog.resize(SystemPlatform::isMac() ? QSize(720, 600) : QSize(680, 540));
    // Placed after the resize, since the position relative to the owner depends on the dialog's
    // size.
    if (owner)
        dialog.move(WidgetUtils::getLocationRelativeTo(&dialog, owner));
    dialog.exec();

    for (const std::unique_ptr<PrefsManager> &page : m_pages)
        page->dropView();
    // The setup pages outlive the dialog.
    for (const std::unique_ptr<SetupManager> &page : m_setupPages) {
        // The stack is the parent of these pages and would delete them along with the dialog,
        // although m_setupPages owns them. They are detached before the dialog leaves scope.
        m_shown->removeWidget(page.get());
        page->setParent(nullptr);
    }
    m_dialog = nullptr;
    m_tree = nullptr;
    m_shown = nullptr;
}

void DesignerPreferencesWindow::buildMenu()
{
    m_tree->clear();
    const PreferencesPageConditions now = conditions();
    const std::vector<PreferencesPage *> pages = allPages();
    // The stored number is the index among all pages, not the tree row. If page 1 is left out, the
    // second row of the tree carries 2, and showPage still finds the right page.
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (!pages[index]->isCompatible(now))
            continue;
        auto *item = new QTreeWidgetItem(m_tree, {pages[index]->label()});
        item->setData(0, PAGE_ROLE, int(index));
    }
    // Making the item current emits currentItemChanged, which brings up its panel.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

std::vector<PreferencesPage *> DesignerPreferencesWindow::allPages() const
{
    std::vector<PreferencesPage *> pages;
    for (const std::unique_ptr<PrefsManager> &page : m_pages)
        pages.push_back(page.get());
    for (const std::unique_ptr<SetupManager> &page : m_setupPages)
        pages.push_back(page.get());
    return pages;
}

// The setup pages must exist before the tree is rebuilt. After a logout they are kept, and
// isCompatible decides whether they are listed. Without a showing dialog there is no tree to
// rebuild.
void DesignerPreferencesWindow::refreshMenu()
{
    if (m_preferences.isLabLoggedIn() && m_setupPages.empty())
        createSetupPages();
    if (m_tree)
        buildMenu();
}

void DesignerPreferencesWindow::createSetupPages()
{
    ImageProject *project = AppState::getProject();
    // Without an open project the pages are made with an empty size list.
    const std::vector<std::shared_ptr<ImageSize>> sizes
        = project ? project->getAvailablePrintSizes(true) : std::vector<std::shared_ptr<ImageSize>>();
    std::vector<std::shared_ptr<TemplateGroup>> groups;
    std::vector<DefaultSizeTemplates::Template> templates;
    if (m_library) {
        // The groups are opened on demand, because the loop below dereferences the group of all
        // templates.
        if (!m_library->getAllTemplatesGroup())
            m_library->openTemplateGroups();
        groups = m_library->getUserGroups();
        for (const std::shared_ptr<DigitalTemplateThumb> &record :
             m_library->getAllTemplatesGroup()->getGroupList())
            templates.push_back({record->getName(), record->getAspectRatio(), record->getTemplateFolder()});
    }
    // Both pages receive the sizes, so the list is copied; groups and templates each go to one
    // page and are moved.
    m_setupPages.push_back(std::make_unique<GalleryWrapSetup>(sizes, m_library != nullptr, std::move(groups)));
    m_setupPages.push_back(std::make_unique<DefaultSizeSetup>(sizes, std::move(templates)));
    for (const std::unique_ptr<SetupManager> &page : m_setupPages) {
        // During a display the new page joins the stack at once, so the tree can select it as soon
        // as it is rebuilt.
        if (m_shown)
            m_shown->addWidget(page.get());
        page->loadView(m_dialog);
    }
}

// An index outside allPages would throw from at(); a page without a panel leaves the current one
// showing.
void DesignerPreferencesWindow::showPage(int index)
{
    if (QWidget *panel = allPages().at(std::size_t(index))->getPanel())
        m_shown->setCurrentWidget(panel);
}

void DesignerPreferencesWindow::saveAndClose()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A failed write is logged by the store; the values stay in memory for this process.
    m_preferences.save();
    // Emitted whatever the outcome of the write, while the dialog is still open and the wait
    // cursor still on.
    Q_EMIT saved();
    QApplication::restoreOverrideCursor();
    m_dialog->done(QDialog::Accepted);
}

void DesignerPreferencesWindow::cancel()
{
    if (!m_preferences.changesMade()) {
        m_dialog->done(QDialog::Rejected);
        return;
    }
    // Asked after the click's own handling, so the question never nests inside it.
    UiUtils::invokeLater([this, dialog = QPointer<QDialog>(m_dialog)] {
        // By the time the queued call runs, the dialog may have closed or another may be showing;
        // the question belongs to the one that was cancelled.
        if (!dialog || dialog != m_dialog)
            return;
        const IoResult<UserDialogs::Answer> answer
            = Question(dialog,
                       QStringLiteral("Cancel without saving?"),
                       QStringLiteral("<html>Do you want to continue closing without saving your changes?"))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("No"), QStringLiteral("Yes")})
                  .defaultButton(1)
                  .ask();
        // Option 1 is "Yes", the second button. A failed question or "No" leaves the dialog open
        // with its edits, and the dialog is checked again because it may have gone while the
        // question was up.
        if (!answer || answer.value().option != 1 || !dialog)
            return;
        // Reloading discards the edits held in memory; closing alone would leave them in the
        // preferences.
        m_preferences.loadPrefs();
        dialog->done(QDialog::Rejected);
    });
}

} // namespace orvella
