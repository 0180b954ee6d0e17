#include "preferences/UserPreferences.h"

#include "base/settings/SystemPreferences.h"
#include "framework/TableLayout.h"
#include "lab/OrvelLab.h"
#include "preferences/CompareImagesPrefs.h"
#include "preferences/GroupPrefs.h"
#include "preferences/ImageEditorPrefs.h"
#include "preferences/ImagesPrefs.h"
#include "preferences/LightTablePrefs.h"
#include "preferences/NetworkPrefs.h"
#include "preferences/OrderingPrefs.h"
#include "preferences/OtherPrefs.h"
#include "preferences/ProjectionPrefs.h"
#include "preferences/QuillExPrefs.h"
#include "preferences/SlideShowPrefs.h"
#include "preferences/SystemPreferencesPanel.h"
#include "shell/ImageMain.h"
#include "widgets/spinner/SpinnerListModel.h"

#include <QPushButton>
#include <QTreeWidget>

namespace orvella {

namespace {

// The tree item's user data: the section it shows.
PreferencesSection *sectionOf(const QTreeWidgetItem *item)
{
    return item ? static_cast<PreferencesSection *>(item->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

} // namespace

UserPreferences::UserPreferences(ImageMain *owner)
    : QDialog(owner)
    , m_owner(owner)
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
}

void UserPreferences::addMenu()
{
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    auto append = [this](PreferencesSection *section) {
        auto *item = new QTreeWidgetItem(m_tree, {section->toString()});
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(section)));
        section->hide();
    };
    const bool mac = SystemPreferences::isMac();
    if (!mac && SystemPreferences::isNetworkLaunched())
        append(new SystemPreferencesPanel(*this));
    append(new ImagesPrefs(*this));
    append(new ImageEditorPrefs(*this));
    append(new LightTablePrefs(*this));
    append(new GroupPrefs(*this));
    append(new SlideShowPrefs(*this));
    append(new CompareImagesPrefs(*this));
    append(new OrderingPrefs(*this));
    append(new NetworkPrefs(*this));
    if (ImageMain::isProjectionIntegrated())
        append(new ProjectionPrefs(*this));
    if (!mac)
        append(m_quillEx);
    const auto lab = ImageMain::getLab();
    if (lab && lab->getLabID() == QLatin1String("6"))
        append(new OtherPrefs(*this));
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_tree->selectedItems();
        if (PreferencesSection *section = selected.isEmpty() ? nullptr : sectionOf(selected.first()))
            showComponent(section);
    });
    m_layout->addWidget(m_tree, QStringLiteral("1,1"));
}

QWidget *UserPreferences::addNavigation()
{
    auto *bar = new QWidget;
    auto *layout = new TableLayout({TableLayout::FILL, 85, 5, SystemPreferences::isMac() ? 130.0 : 110.0},
                                   {TableLayout::FILL}, bar);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    auto *saveAndClose = new QPushButton(QStringLiteral("Save & Close"));
    layout->addWidget(cancel, QStringLiteral("1,0"));
    layout->addWidget(saveAndClose, QStringLiteral("3,0"));
    connect(cancel, &QPushButton::clicked, this, &UserPreferences::closePreferences);
    connect(saveAndClose, &QPushButton::clicked, this, &UserPreferences::save);
    return bar;
}

void UserPreferences::setupWindow()
{
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);
    setFixedSize(680, 490);
    if (m_owner) {
        const QRect frame = m_owner->geometry();
        move(frame.x() + frame.width() / 2 - 300, frame.y() + frame.height() / 2 - 225);
    }
}

void UserPreferences::showComponent(PreferencesSection *section)
{
    if (m_shown)
        m_shown->hide();
    m_layout->addWidget(section, QStringLiteral("3,1"));
    section->show();
    m_shown = section;
}

QString UserPreferences::launcherMemory() const
{
    return SystemPreferences::getPreference(QStringLiteral("memory"));
}

std::unique_ptr<SpinnerListModel> UserPreferences::getSpinQualityModel()
{
    return std::make_unique<SpinnerListModel>();
}

void UserPreferences::save()
{
    if (!m_quillEx->save())
        return;
    SystemPreferences::saveSystemPreferences();
    accept();
}

void UserPreferences::revertChanges()
{
    SystemPreferences::reloadPrefs();
}

void UserPreferences::closePreferences()
{
    revertChanges();
    QDialog::reject();
}

void UserPreferences::reject()
{
    closePreferences();
}

void UserPreferences::checkSpinnerValues()
{
}

void UserPreferences::saveLaxPrefs()
{
}

} // namespace orvella
