/*
 * Shows the panel's tools as four tabs: sorting and renaming the current group, relinking images
 * to the files of another folder, and printing. The box reads project and images from its panel,
 * and the panel calls updateRename() or updateRelink() when the group or the group list changes.
 * It lives for one showing: closing it calls the panel's hideBox(), which deletes it, and a change
 * of project does the same. Relinking runs in a worker that has its own folder and image list, so
 * it does not depend on the box staying open.
 */
#include "lighttable/LightTableToolBox.h"

#include "base/BackgroundWorker.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/ViewerPreferences.h"
#include "framework/WidgetUtils.h"
#include "image/ImageData.h"
#include "lighttable/LightTable.h"
// The panel that makes and keeps this tool box: its images and sort list are read from it (one
// window and its part, calling each other).
#include "lighttable/LightTablePanel.h"
#include "lighttable/PrintLightTable.h"
#include "project/ImageProject.h"
#include "project/OriginalsRelink.h"
#include "project/group/ImageGroup.h"
#include "project/ui/RenamePanel.h"
#include "widgets/OvComboBox.h"
#include "widgets/OvFileChooser.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace orvella {

namespace {

// Relinks the records to one folder, then tells the photographer how many were found and which
// were not.
class LightTableToolBoxRelink final : public BackgroundWorker
{
public:
    LightTableToolBoxRelink(QString folder, LightTablePanel::ImageList images)
        : m_folder(std::move(folder))
        , m_images(std::move(images))
    {}

protected:
    // Relinks first and then reports from the same worker. With 8 files found and 2 not, the
    // message says 8 were relinked and lists the 2 names, separated by commas. It has no parent
    // window, since the box may have been closed by then.
    QVariant construct() override
    {
        const OriginalsRelink::Result result = OriginalsRelink::relink(m_folder, m_images);
        QString text = QStringLiteral("<html>%1 files successfully relinked.").arg(result.relinked);
        if (!result.missing.isEmpty())
            text += QStringLiteral("<p>Unable to relink the following images:<p>");
        Question message = Question(nullptr, QStringLiteral("Relink Complete"), text)
                               .kind(UserDialogs::INFORMATION_MESSAGE);
        if (!result.missing.isEmpty())
            message.list(result.missing.join(QStringLiteral(", ")));
        message.ask();
        return {};
    }

private:
    QString m_folder;
    LightTablePanel::ImageList m_images;
};

// The content is made a child of the group box, which from then on owns it. The stretch below
// keeps the box at the top of a tall tab.
QWidget *lightTableToolBoxTitled(const QString &title, QWidget *content, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *pageLayout = new QVBoxLayout(page);
    auto *box = new QGroupBox(title, page);
    auto *boxLayout = new QVBoxLayout(box);
    content->setParent(box);
    boxLayout->addWidget(content);
    pageLayout->addWidget(box);
    pageLayout->addStretch(1);
    return page;
}

// Gives a copy without null entries, and an empty list when there is no current group.
LightTablePanel::ImageList lightTableToolBoxCurrentImages(const LightTablePanel &panel)
{
    ImageGroup *current = panel.getCurrentGroup();
    LightTablePanel::ImageList images;
    if (current) {
        for (const LightTablePanel::ImagePtr &image : current->getImageDataList()) {
            if (image)
                images.push_back(image);
        }
    }
    return images;
}

} // namespace

LightTableToolBox::LightTableToolBox(LightTablePanel *panel, QWidget *owner)
    : QDialog(owner)
    , m_panel(panel)
{
    setWindowTitle(QStringLiteral("Tool Box"));
    setModal(false);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildSortTab(), QStringLiteral("Sort"));
    m_renameTab = m_tabs->addTab(buildRenameTab(), QStringLiteral("Rename"));
    m_tabs->addTab(buildRelinkTab(), QStringLiteral("Relink"));
    m_tabs->addTab(buildPrintTab(), QStringLiteral("Print"));
    // Connected after the tabs are added, because adding the first one already changes the current
    // index and would call tabSelected() on a half-built box.
    connect(m_tabs, &QTabWidget::currentChanged, this, &LightTableToolBox::tabSelected);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // Closing the box releases the panel's toggle, which forgets the box.
    connect(this, &QDialog::finished, panel, [panel] { panel->hideBox(); });
    // The size is settled before the position is worked out from the box and its owner.
    adjustSize();
    if (owner)
        move(WidgetUtils::getLocationRelativeTo(this, owner));
}

LightTableToolBox::~LightTableToolBox() = default;

QWidget *LightTableToolBox::buildSortTab()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *keysRow = new QHBoxLayout;
    keysRow->addWidget(new QLabel(QStringLiteral("<html><font size=4>Sort By:</font></html>"), content));
    m_sortKeys = new QComboBox(content);
    m_sortKeys->addItems(LightTablePanel::getSortList());
    // A stored index may lie outside the list: with 5 keys a stored 9 becomes 4, and a negative
    // one becomes 0. The list has at least the name, so the upper bound is never below 0.
    m_sortKeys->setCurrentIndex(std::clamp(ViewerPreferences::getSortByType(), 0, m_sortKeys->count() - 1));
    keysRow->addWidget(m_sortKeys, 1);
    layout->addLayout(keysRow);

    m_sortOrder = new QButtonGroup(content);
    auto *orderRow = new QHBoxLayout;
    const std::pair<const char *, const char *> orders[] = {{"Ascending", "ascending"}, {"Descending", "descending"}};
    for (const auto &[text, command] : orders) {
        auto *radio = new QRadioButton(QLatin1String(text), content);
        radio->setObjectName(QLatin1String(command));
        m_sortOrder->addButton(radio);
        orderRow->addWidget(radio);
    }
    // Left-aligned at their own size: a stretched radio button takes no click beside its text.
    orderRow->addStretch();
    // Relies on the order in which the buttons were added: 0 is ascending, and any other stored
    // value means descending.
    m_sortOrder->buttons().at(ViewerPreferences::getSortByOrder() == 0 ? 0 : 1)->setChecked(true);
    layout->addLayout(orderRow);

    auto *sort = new QPushButton(QStringLiteral("Sort"), content);
    sort->setObjectName(QStringLiteral("sort"));
    connect(sort, &QPushButton::clicked, this, &LightTableToolBox::sort);
    layout->addWidget(sort, 0, Qt::AlignRight);
    return lightTableToolBoxTitled(QStringLiteral("Sort Current Group"), content, this);
}

// The rename panel gets the images and project of this moment. updateRename() renews the images
// later; the project needs no renewal, as the panel drops the box when its project changes.
QWidget *LightTableToolBox::buildRenameTab()
{
    m_rename = new RenamePanel(lightTableToolBoxCurrentImages(*m_panel),
                               RenamePanel::EMBEDDED,
                               m_panel->project(),
                               m_panel->getLightTable()->roles().layout);
    return lightTableToolBoxTitled(QStringLiteral("Rename Images"), m_rename, this);
}

QWidget *LightTableToolBox::buildRelinkTab()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *intro = new QLabel(QStringLiteral("<html><font size=3><b>This will relink the low-res proxy images used "
                                            "by the program, to your high-res files."),
                             content);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(QStringLiteral("Group:"), content));
    m_relinkGroups = new OvComboBox(content);
    groupRow->addWidget(m_relinkGroups, 1);
    layout->addLayout(groupRow);
    // Needs m_relinkGroups, so it comes after the chooser is made.
    updateRelink();

    m_relinkFolder = new QLineEdit(content);
    // Suggests the folder of the first image that is not a composite: "/photos/day1/a.jpg" gives
    // "/photos/day1". With no project or no such image the field stays empty.
    if (ImageProject *project = m_panel->project()) {
        for (const LightTablePanel::ImagePtr &image : project->getList()) {
            if (image && !image->isCompositeImage()) {
                m_relinkFolder->setText(QFileInfo(image->getOriginalFile()).absolutePath());
                break;
            }
        }
    }
    layout->addWidget(m_relinkFolder);

    auto *buttons = new QHBoxLayout;
    auto *newLocation = new QPushButton(QStringLiteral("New Location"), content);
    connect(newLocation, &QPushButton::clicked, this, &LightTableToolBox::chooseRelinkFolder);
    auto *process = new QPushButton(QStringLiteral("Process"), content);
    connect(process, &QPushButton::clicked, this, &LightTableToolBox::relink);
    buttons->addStretch(1);
    buttons->addWidget(newLocation);
    buttons->addWidget(process);
    layout->addLayout(buttons);
    return lightTableToolBoxTitled(QStringLiteral("Relink High-Res Images"), content, this);
}

QWidget *LightTableToolBox::buildPrintTab()
{
    return lightTableToolBoxTitled(QStringLiteral("Print Options"), new PrintLightTable(m_panel, this), this);
}

// Called by the panel after another group is shown, so that the Rename tab works on that group's
// images.
void LightTableToolBox::updateRename()
{
    m_rename->setImageList(lightTableToolBoxCurrentImages(*m_panel));
}

// Offers All Images first and then the groups from getGroups(). The list is emptied and refilled,
// and the earlier choice is not restored.
void LightTableToolBox::updateRelink()
{
    m_relinkGroups->clear();
    m_relinkGroups->addItem(OvComboBox::makeItem(QLatin1String(ImageGroup::ALL_IMAGES_NAME)));
    if (ImageProject *project = m_panel->project()) {
        for (const std::shared_ptr<ImageGroup> &group : project->getGroups())
            m_relinkGroups->addItem(OvComboBox::makeItem(group->getGroupName()));
    }
}

void LightTableToolBox::sort()
{
    ImageProject *project = m_panel->project();
    if (!project)
        return;
    const int keyIndex = m_sortKeys->currentIndex();
    const QAbstractButton *order = m_sortOrder->checkedButton();
    // Anything but a checked "ascending" button sorts in descending order, including no checked
    // button at all.
    const bool descending = !order || order->objectName().compare(QLatin1String("ascending"), Qt::CaseInsensitive) != 0;
    // Key 0, the name, works for projects of any version; the other keys are refused below the
    // record file version.
    if (keyIndex != 0 && project->getProjectFileVersion() < ImageData::RECORD_FILE_VERSION) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>Unfortunately, projects made before version<p>4.0 can "
                                                 "only sort by name."),
                                  QStringLiteral("Message"), UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    m_panel->sortGroup(keyIndex, descending);
}

// Runs on each switch to the Rename tab, which therefore starts from its defaults again. A project
// older than the record file version gets the conflict state instead.
void LightTableToolBox::tabSelected(int index)
{
    if (index != m_renameTab)
        return;
    ImageProject *project = m_panel->project();
    if (project && project->getProjectFileVersion() < ImageData::RECORD_FILE_VERSION)
        m_rename->versionRenameConflict();
    else
        m_rename->resetDefaults();
}

// Changes just the text field, and that only after an approved choice; nothing is relinked until
// "Process" is pressed.
void LightTableToolBox::chooseRelinkFolder()
{
    OvFileChooser chooser(m_relinkFolder->text());
    chooser.setDialogTitle(QStringLiteral("Relink to Directory"));
    chooser.setApproveButtonText(QStringLiteral("Select Directory"));
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    chooser.showImagePreview(true);
    if (chooser.showDialog(this, QStringLiteral("Select Directory")) == OvFileChooser::APPROVE_OPTION
        && !chooser.getSelectedFile().isNull())
        m_relinkFolder->setText(chooser.getSelectedFile());
}

void LightTableToolBox::relink()
{
    ImageProject *project = m_panel->project();
    if (!project)
        return;
    const QString folder = m_relinkFolder->text();
    // The field can be typed into, so its text is tested here. An empty path is no directory and
    // is refused too.
    if (!QFileInfo(folder).isDir()) {
        UiUtils::showMessageLater(this, QStringLiteral("The location path is not valid."),
                                  QStringLiteral("Invalid Path"), UserDialogs::ERROR_MESSAGE);
        return;
    }
    const OvComboBox::ItemPtr chosen = m_relinkGroups->getSelectedItem();
    // The group is looked up by name at this moment, as the chooser holds texts and no group
    // pointers. If none is found, the project's whole list is relinked.
    ImageGroup *group = chosen ? project->getGroupObjectByName(chosen->text) : nullptr;
    LightTablePanel::ImageList images;
    for (const LightTablePanel::ImagePtr &image : group ? group->getImageDataList() : project->getList()) {
        if (image)
            images.push_back(image);
    }
    // The worker takes the folder and the list as its own copies, so it reads no widget of this
    // box while it runs.
    std::make_shared<LightTableToolBoxRelink>(folder, std::move(images))->start();
}

} // namespace orvella
