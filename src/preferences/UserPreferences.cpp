/*
 * Runs the modal preferences window: a tree of sections on the left, the chosen section on the
 * right, and the two closing buttons below. Sections change the settings in the stores themselves
 * or register a spinner here, whose number is fetched only on saving. Saving moves the spinner
 * numbers into the stores, writes the files, refreshes the open modules and closes only if every
 * write succeeded. Any other way of closing reloads the stores from their files, and after a
 * failed save it also refreshes the modules again.
 */
#include "preferences/UserPreferences.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/LauncherFile.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/SystemPlatform.h"
#include "base/settings/ViewerPreferences.h"
#include "framework/EditorOrdering.h"
#include "framework/InvoiceWork.h"
#include "framework/LightTableWork.h"
#include "framework/MessageParent.h"
#include "framework/TableLayout.h"
#include "lab/OrvelLab.h"
#include "order/QuillEx.h"
#include "preferences/CompareImagesPrefs.h"
#include "preferences/GroupPrefs.h"
#include "preferences/ImageEditorPrefs.h"
#include "preferences/ImagesPrefs.h"
#include "preferences/LightTablePrefs.h"
#include "preferences/NetworkPrefs.h"
#include "preferences/OrderingPrefs.h"
#include "preferences/OtherPrefs.h"
#include "preferences/ProjectionPrefs.h"
#include "preferences/QualityPercentage.h"
#include "preferences/QuillExPrefs.h"
#include "preferences/SlideShowPrefs.h"
#include "preferences/SystemPreferencesPanel.h"
#include "widgets/spinner/SpinnerListModel.h"

#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvella {

namespace {

// The tree item's user data: the section it shows.
PreferencesSection *sectionOf(const QTreeWidgetItem *item)
{
    // The cast is valid only because addMenu stores the pointer as a PreferencesSection pointer
    // before turning it into void; a pointer to the derived class could point elsewhere. No item,
    // or an item without data, gives null.
    return item ? static_cast<PreferencesSection *>(item->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// The one key for the memory number, both in the preferences and among the pending launcher
// changes.
QString memoryKey()
{
    return QString::fromLatin1(LauncherFile::MEMORY_PREFERENCE);
}

// A spinner's number, as the control holds it now.
double spinnerNumber(SpinnerControl &spinner)
{
    // Text that is no number comes out as 0.
    return spinner.getValue().toDouble();
}

// The whole number before the first "." of the spinner's value as text; none when that is no
// number.
std::optional<int> spinnerWholeNumber(SpinnerControl &spinner)
{
    // The text is cut and not rounded: "12.9" gives 12, "7" gives 7, and "abc" or an empty text
    // gives none.
    const QString text = spinner.getValue().toString();
    bool ok = false;
    const int number = text.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

// The order matters: the launcher's memory is read before the System section asks for it, and the
// QuillEx page and the layout exist before addMenu uses them. The page is a child of the dialog
// from the start, so it is owned and can be saved even where the tree does not list it.
UserPreferences::UserPreferences(Roles owner)
    : QDialog(windowForMessages(owner.messages))
    , m_owner(windowForMessages(owner.messages))
    , m_mainWindow(owner)
{
    getLaxPrefs();
    m_quillEx = new QuillExPrefs(*this);
    m_quillEx->setParent(this);
    m_quillEx->hide();
    m_layout = new TableLayout({5, 200, 5, TableLayout::FILL, 5}, {5, TableLayout::FILL, 30, 5}, this);
    addMenu();
    m_layout->addWidget(addNavigation(), QStringLiteral("1,2,3,2"));
    setupWindow();
}

UserPreferences::~UserPreferences() = default;

void UserPreferences::getLaxPrefs()
{
    // A value left by an earlier dialog must not stand in for a file that names none now.
    PreferencesFile::removePreference(memoryKey());
    LauncherFile::getLaxPrefs();
}

void UserPreferences::addMenu()
{
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Items appear in the order of these calls. A section becomes a hidden child of the dialog and
    // enters the layout only when it is chosen.
    auto append = [this](PreferencesSection *section) {
        auto *item = new QTreeWidgetItem(m_tree, {section->toString()});
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(section)));
        section->setParent(this);
        section->hide();
    };
    const bool mac = SystemPlatform::isMac();
    // Listed wherever there is a launcher file whose memory it edits, not only for a network
    // launcher: the "Image Too Big!" message sends every user off the Mac to it.
    if (!mac
        && (DataHome::isNetworkLaunched() || QFile::exists(DataHome::getSystemLaxFile())))
        append(new SystemPreferencesPanel(*this));
    append(new ImagesPrefs(*this));
    append(new ImageEditorPrefs(*this));
    append(new LightTablePrefs(*this));
    append(new GroupPrefs(*this));
    append(new SlideShowPrefs(*this));
    append(new CompareImagesPrefs(*this));
    append(new OrderingPrefs(*this));
    append(new NetworkPrefs(*this));
    if (AppState::isProjectionIntegrated())
        append(new ProjectionPrefs(*this));
    // On the Mac the page is only left out of the tree; save() still calls it.
    if (!mac)
        append(m_quillEx);
    const auto lab = AppState::getLab();
    if (lab && lab->getLabID() == QLatin1String("6"))
        append(new OtherPrefs(*this));
    // An empty selection keeps the section on show. The items made above have no children, so
    // choosing one leads to showComponent; the branch that opens and closes applies to items with
    // children.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_tree->selectedItems();
        if (selected.isEmpty())
            return;
        QTreeWidgetItem *item = selected.first();
        if (item->childCount() > 0)
            item->setExpanded(!item->isExpanded());
        else if (PreferencesSection *section = sectionOf(item))
            showComponent(section);
    });
    m_layout->addWidget(m_tree, QStringLiteral("1,1"));
}

QWidget *UserPreferences::addNavigation()
{
    auto *bar = new QWidget(this);
    auto *layout = new TableLayout(
        {TableLayout::FILL, 85, 5, SystemPlatform::isMac() ? 130.0 : 110.0}, {TableLayout::FILL}, bar);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    // The doubled sign shows as one ampersand; a single one would mark a shortcut key.
    auto *saveAndClose = new QPushButton(QStringLiteral("Save && Close"));
    // Push buttons in a dialog otherwise become the default while they have the focus. With this
    // off, "Save & Close" stays the default even when "Cancel" is focused.
    cancel->setAutoDefault(false);
    saveAndClose->setAutoDefault(false);
    layout->addWidget(cancel, QStringLiteral("1,0"));
    layout->addWidget(saveAndClose, QStringLiteral("3,0"));
    // Made default once inside the dialog, which then gives it back whenever a section's own button
    // lets go of the focus.
    saveAndClose->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &UserPreferences::closePreferences);
    connect(saveAndClose, &QPushButton::clicked, this, &UserPreferences::save);
    return bar;
}

void UserPreferences::setupWindow()
{
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);
    setFixedSize(680, 490);
    // Without an owner window the position is not set here.
    if (m_owner) {
        const QRect frame = m_owner->frameGeometry();
        move(frame.x() + frame.width() / 2 - 300, frame.y() + frame.height() / 2 - 225);
    }
}

// Keeps one section at a time in the cell on the right. The previous one is not deleted, so its
// controls keep their state when the user comes back.
void UserPreferences::showComponent(PreferencesSection *section)
{
    if (m_shown == section)
        return;
    if (m_shown) {
        // Taking a widget out of a layout does not hide it, so both steps are needed.
        m_layout->removeWidget(m_shown);
        m_shown->hide();
    }
    m_layout->addWidget(section, QStringLiteral("3,1"));
    section->show();
    m_shown = section;
    // Lays the section out now instead of at the next round of the event loop.
    m_layout->activate();
    update();
}

// Callers read a null string as no memory number being known.
QString UserPreferences::launcherMemory() const
{
    return PreferencesFile::getPreference(memoryKey());
}

// No stored value, or one that is no whole number such as "512m", gives the default; a number
// above the maximum is lowered to it. A number that is too small is not raised here.
int UserPreferences::launcherMemoryMegabytes() const
{
    const QString memory = launcherMemory();
    if (memory.isNull()) {
        Console::log(QStringLiteral(" COULD NOT READ MEMORY VALUE IN THE HashTable "));
        return LauncherFile::DEFAULT_MEMORY_MEGABYTES;
    }
    bool ok = false;
    const int megabytes = memory.toInt(&ok);
    return ok ? std::min(megabytes, kMaxMemoryMegabytes) : LauncherFile::DEFAULT_MEMORY_MEGABYTES;
}

// Offers 51 values from 0.50 to 1.00. Adding 0.01 again and again leaves tiny rounding errors, so
// a chosen value has to be compared with a tolerance, as checkSpinnerValues does.
std::unique_ptr<SpinnerListModel> UserPreferences::getSpinQualityModel()
{
    QualityPercentage::registerTextForm();
    QVariantList items;
    double value = 0.5;
    for (int k = 0; k <= 50; ++k) {
        items.append(QVariant::fromValue(QualityPercentage(value)));
        value += 0.01;
    }
    return std::make_unique<SpinnerListModel>(items);
}

// The spinners come first, so that the stores hold their numbers when the files are written.
void UserPreferences::save()
{
    setCursor(Qt::WaitCursor);
    checkSpinnerValues();
    // No result at all stops the save with the dialog open and no other file written. A result
    // with an error is only noted, and the rest is still saved.
    const std::optional<IoStatus> quillEx = m_quillEx->save();
    if (!quillEx) {
        unsetCursor();
        return;
    }
    QStringList failures;
    if (!quillEx->ok())
        failures << quillEx->errorMessage();
    // All three writes run, in this order, before the first result is looked at, so one failure
    // does not keep the others from being written.
    for (const IoStatus &written : {PreferencesFile::saveSystemPreferences(),
                                    ProjectionPreferences::savePreferences(),
                                    saveLaxPrefs()}) {
        if (!written.ok())
            failures << written.errorMessage();
    }
    // Done after failures too, since the stores already hold the edited values.
    const Refresh asked = takeRefresh();
    refreshModules(asked);
    unsetCursor();
    if (!failures.isEmpty()) {
        // The settings stay as edited: the photographer may try again, or cancel, which shows
        // the modules refreshed here with the stored settings again.
        m_unsavedRefresh.lightTable = true;
        // Added to what earlier failed saves left: if the first attempt touched the editor and the
        // second did not, cancelling still refreshes the editor.
        m_unsavedRefresh.lightTableList |= asked.lightTableList;
        m_unsavedRefresh.editor |= asked.editor;
        m_unsavedRefresh.invoicing |= asked.invoicing;
        QString text = QStringLiteral("<html>These preferences could not be saved:");
        // Escaped, because a message containing a "<" or "&" would otherwise be read as markup.
        for (const QString &failure : failures)
            text += QStringLiteral("<p>") + failure.toHtmlEscaped();
        UiUtils::showMessageAndWait(
            this, text, QStringLiteral("Could not save"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    accept();
}

// The light table is refreshed on every save, the rest only on request. The requests are cleared
// here, so another try in the same dialog reports only new ones.
UserPreferences::Refresh UserPreferences::takeRefresh()
{
    const Refresh asked{true, m_lightTableRefresh, m_editorRefresh, m_invoicingRefresh};
    m_lightTableRefresh = false;
    m_editorRefresh = false;
    m_invoicingRefresh = false;
    return asked;
}

// A module that is not there is passed over, whatever was asked for it.
void UserPreferences::refreshModules(const Refresh &refresh)
{
    if (m_mainWindow.lightTable && (refresh.lightTable || refresh.lightTableList))
        m_mainWindow.lightTable->lightTableSettingsChanged(refresh.lightTable, refresh.lightTableList);
    if (refresh.editor && m_mainWindow.ordering)
        m_mainWindow.ordering->editorSettingsChanged();
    if (refresh.invoicing && m_mainWindow.invoices)
        m_mainWindow.invoices->refreshInvoices();
}

// Drops the edits that controls wrote straight into these stores. The registered spinners need
// nothing, as their numbers get there only on saving.
void UserPreferences::revertChanges()
{
    setCursor(Qt::WaitCursor);
    PreferencesFile::reloadPrefs();
    ProjectionPreferences::reloadPrefs();
    QuillEx::reloadAllPreferences();
    unsetCursor();
}

// The stores are reloaded before the modules are refreshed, or the modules would pick up the
// abandoned values once more.
void UserPreferences::closePreferences()
{
    revertChanges();
    // Emptied as it is handed over, so the same refresh is not repeated by a later close.
    refreshModules(std::exchange(m_unsavedRefresh, Refresh{}));
    // Named with its class on purpose: a plain reject() would call the override below, which calls
    // this method again without end.
    QDialog::reject();
}

// The Escape key and the window's close button arrive here, so they discard edits just as "Cancel"
// does.
void UserPreferences::reject()
{
    closePreferences();
}

// Moves only changed numbers on. A spinner that was never registered, for instance because its
// section is not listed, is skipped.
void UserPreferences::checkSpinnerValues()
{
    const QString memory = launcherMemory();
    if (!memory.isNull() && m_launcherMemorySpinner) {
        // Text that is no number counts as 0 and so differs from any number the spinner offers. A
        // stored number above the maximum differs as well, even if nobody touched the spinner.
        const int stored = memory.toInt();
        const int shown
            = std::min(static_cast<int>(spinnerNumber(*m_launcherMemorySpinner)), kMaxMemoryMegabytes);
        if (stored != shown) {
            bool ok = false;
            // Parsed from the text to tell a real 0 from something that is no number; "nan" and
            // "inf" do parse, hence the extra test below. A usable number is limited and then cut,
            // so 100.7 becomes 100 if that is within the limits.
            const double typed = m_launcherMemorySpinner->getValue().toString().toDouble(&ok);
            int megabytes = LauncherFile::DEFAULT_MEMORY_MEGABYTES;
            // Below the spinner's least the launcher could not start the program at all.
            if (ok && std::isfinite(typed))
                megabytes = static_cast<int>(std::trunc(
                    std::clamp(typed, double(LauncherFile::DEFAULT_MEMORY_MEGABYTES), double(kMaxMemoryMegabytes))));
            else
                UiUtils::showMessageAndWait(this,
                                            QStringLiteral("error ")
                                                + m_launcherMemorySpinner->getValue().toString(),
                                            QStringLiteral("error"),
                                            UserDialogs::ERROR_MESSAGE);
            // Only noted here. The preferences keep the old number until the launcher file is
            // written, so after a failed write the next save still sees a difference.
            m_pendingLauncherChanges.insert(memoryKey(), QString::number(megabytes));
        }
    }
    // The tolerance is a tenth of the selector's 0.01 step: it absorbs rounding errors but notices
    // a single step.
    if (m_proxyQualitySelector) {
        const double quality = m_proxyQualitySelector->getValue().value<QualityPercentage>().getValue();
        if (std::abs(quality - ImagePreferences::getLowResResolution()) > 0.001)
            ImagePreferences::setLowResResolution(quality);
    }
    if (m_proxySizeSpinner && spinnerNumber(*m_proxySizeSpinner) != ImagePreferences::getLowResSize()) {
        if (const std::optional<int> size = spinnerWholeNumber(*m_proxySizeSpinner))
            ImagePreferences::setLowResSize(*size);
    }
    // A 5.5 differs from a stored 5 but is cut back to 5. Text that is no number differs too,
    // unless 0 is stored, yet leaves the setting alone.
    if (m_slideShowSpinner && spinnerNumber(*m_slideShowSpinner) != ViewerPreferences::getSlideShowTime()) {
        if (const std::optional<int> seconds = spinnerWholeNumber(*m_slideShowSpinner))
            ViewerPreferences::setSlideShowTime(*seconds);
    }
}

// Having nothing pending, or no launcher file, counts as success, so save() can call this every
// time.
IoStatus UserPreferences::saveLaxPrefs()
{
    const QString megabytes = m_pendingLauncherChanges.value(memoryKey());
    const QString file = DataHome::getSystemLaxFile();
    if (megabytes.isNull() || file.isNull())
        return IoStatus::success();
    const IoStatus written = LauncherFile::replaceMemory(file, megabytes.toInt());
    if (!written.ok()) {
        Console::log(QStringLiteral(" Could not write file ") + written.errorMessage());
        return written;
    }
    // Removed only after the write succeeded; on the failure path above it stays for another try.
    m_pendingLauncherChanges.remove(memoryKey());
    // The file now carries the new limit; the launcher reads it at the next start.
    PreferencesFile::putPreference(memoryKey(), megabytes);
    const QString program = QString::fromLatin1(AppState::PROGRAM_NAME);
    // Not tied to this dialog, which save() closes if the other writes succeeded too.
    UiUtils::showMessageLater(AppState::getDialogParent(),
                              QStringLiteral("<html><b>PLEASE NOTE:</b> You must restart ") + program
                                  + QStringLiteral(" before the new <p>memory settings will take place."),
                              QStringLiteral("Restart ") + program,
                              UserDialogs::WARNING_MESSAGE);
    return written;
}

} // namespace orvella
