/*
 * Shows the templates of one group as a scrolling grid of picture cells and lets the user load,
 * rename or delete the selected one. The group choice and the optional filters lead to
 * setSelectedGroup, which builds the list that showTemplates stores in m_shown. The panel knows
 * its cells only by index, so its callbacks look the records up in m_shown, and that list and the
 * cell count must change together. Pictures take a path of their own: shown cells are requested
 * from the loader, results come back through the event loop into a cache, and painting draws what
 * the cache holds.
 */
#include "templates/ui/DigitalTemplateThumbs.h"

#include "base/AppState.h"
#include "base/BackgroundCall.h"
#include "base/Question.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/net/BrowserControl.h"
#include "base/net/URLConnector.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/TemplateDesigner.h"
#include "framework/TableLayout.h"
#include "lighttable/ThumbnailLoader.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/CompositeUtils.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"
#include "templates/ui/DigitalTemplateThumbView.h"
#include "templates/ui/ManageTemplates.h"
#include "templates/ui/ThumbFlowPanel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace orvella {

// Makes only what both kinds of browser share. It fills no list, because a virtual call made here
// would not reach a subclass's templateGroups or setSelectedGroup; the subclass starts the first
// listing from its own constructor.
DigitalTemplateThumbs::DigitalTemplateThumbs(TemplateDesigner &designer, QWidget *parent, Bare)
    : QWidget(parent)
    , m_designer(designer)
    , m_loader(std::make_unique<ThumbnailLoader>())
{
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panel = new ThumbFlowPanel(
        [this](QPainter &g, int index, const QRect &cell) { paintCell(g, index, cell); }, m_scroll);
    m_panel->setCellTip([this](int index) { return m_shown[std::size_t(index)]->getName(); });
    m_scroll->setWidget(m_panel);
    connect(m_panel, &ThumbFlowPanel::cellPressed, this, &DigitalTemplateThumbs::pressed);
    connect(m_panel, &ThumbFlowPanel::cellReleased, this, &DigitalTemplateThumbs::released);
    // The index is not needed: the press that begins a double click has already set m_selected
    // through pressed().
    connect(m_panel, &ThumbFlowPanel::cellDoubleClicked, this, [this](int) { loadTemplate(); });
    connect(m_panel, &ThumbFlowPanel::cellsShown, this, &DigitalTemplateThumbs::requestPictures);
    // Queued, so takePictures runs from the GUI thread's event loop whichever thread emits the
    // signal. It makes QPixmaps, which belong on that thread.
    connect(m_loader.get(), &ThumbnailLoader::resultsAvailable, this, &DigitalTemplateThumbs::takePictures,
            Qt::QueuedConnection);
}

DigitalTemplateThumbs::DigitalTemplateThumbs(TemplateDesigner &designer, QWidget *parent)
    : DigitalTemplateThumbs(designer, parent, Bare())
{
    // The groups must be open before updateGroupCombo at the end of this constructor lists them.
    if (!m_designer.getAllTemplatesGroup())
        m_designer.openTemplateGroups();
    const int rowHeight = SystemPlatform::isMac() ? 22 : 20;
    auto *layout = new TableLayout({TableLayout::FILL}, {double(rowHeight), TableLayout::FILL}, this);
    auto *top = new QWidget(this);
    // Columns 2, 5, 8 and 10 are empty gaps of 10 or 5 pixels, and the last column takes the spare
    // width, which keeps the controls to the left. A control added in between shifts the column
    // numbers of those after it.
    auto *row = new TableLayout({TableLayout::PREFERRED, TableLayout::PREFERRED, 10, TableLayout::PREFERRED,
                                 TableLayout::PREFERRED, 10, TableLayout::PREFERRED, TableLayout::PREFERRED, 10,
                                 TableLayout::PREFERRED, 5, TableLayout::PREFERRED, TableLayout::FILL},
                                {TableLayout::FILL}, top);
    row->addWidget(new QLabel(QStringLiteral("Group: "), top), QStringLiteral("0,0"));
    m_groups = new QComboBox(top);
    row->addWidget(m_groups, QStringLiteral("1,0"));
    row->addWidget(new QLabel(QStringLiteral("Number Of Images:"), top), QStringLiteral("3,0"));
    m_images = makeImagesCombo(top);
    row->addWidget(m_images, QStringLiteral("4,0"));
    row->addWidget(new QLabel(QStringLiteral("Aspect Ratio:"), top), QStringLiteral("6,0"));
    m_ratios = new QComboBox(top);
    // Each item carries its ratio as data, and setSelectedGroup reads that rather than the text.
    // 11x14 is about 0.786 and 8x10 is 0.8, while 0.0 stands for no filter.
    m_ratios->addItem(QStringLiteral("All Ratios"), 0.0);
    m_ratios->addItem(QStringLiteral("Square"), 10.0 / 10.0);
    m_ratios->addItem(QStringLiteral("11x14"), 11.0 / 14.0);
    m_ratios->addItem(QStringLiteral("8x10"), 8.0 / 10.0);
    row->addWidget(m_ratios, QStringLiteral("7,0"));
    auto *manage = new QPushButton(QStringLiteral("Manage Templates"), top);
    row->addWidget(manage, QStringLiteral("9,0"));
    auto *more = new QPushButton(QStringLiteral("Get More Templates"), top);
    row->addWidget(more, QStringLiteral("11,0"));
    layout->addWidget(top, QStringLiteral("0,0"));
    layout->addWidget(m_scroll, QStringLiteral("0,1"));

    connect(manage, &QPushButton::clicked, this, [this] { ManageTemplates::open(m_designer, this); });
    connect(more, &QPushButton::clicked, this, &DigitalTemplateThumbs::getMoreTemplates);
    // Connected only after the combos are filled, since adding the first item changes the current
    // index and would start a listing before the group combo has its entries.
    connectChoices();
    updateGroupCombo();
}

QComboBox *DigitalTemplateThumbs::makeImagesCombo(QWidget *parent)
{
    auto *images = new QComboBox(parent);
    // The filter value is the item's data, with 0 for no limit. It happens to equal the index
    // here, but setSelectedGroup relies on the data alone.
    images->addItem(QStringLiteral("All"), 0);
    for (int n = 1; n <= 10; ++n)
        images->addItem(QString::number(n), n);
    return images;
}

// Either filter may be null in a narrower browser. The group combo is left out because
// updateGroupCombo makes its connection. The slot is virtual, so a subclass's override is the one
// called.
void DigitalTemplateThumbs::connectChoices()
{
    if (m_images)
        connect(m_images, &QComboBox::currentIndexChanged, this, &DigitalTemplateThumbs::setSelectedGroup);
    if (m_ratios)
        connect(m_ratios, &QComboBox::currentIndexChanged, this, &DigitalTemplateThumbs::setSelectedGroup);
}

// Defined here and not in the header, where ThumbnailLoader is only forward declared and its
// unique_ptr could not be destroyed.
DigitalTemplateThumbs::~DigitalTemplateThumbs() = default;

void DigitalTemplateThumbs::updateGroupCombo()
{
    // The choice is noted both by text and by place before clear() loses it.
    const QString chosen = m_groups->currentText();
    const int chosenIndex = m_groups->currentIndex();
    {
        // Clearing and refilling would otherwise emit currentIndexChanged several times, each with
        // a half-filled combo. The explicit setSelectedGroup at the end does the listing once.
        const QSignalBlocker quiet(m_groups);
        m_groups->clear();
        for (const TemplateGroup *group : templateGroups())
            m_groups->addItem(group->toString());
        // Groups may share a name: the same place first, else the first of that name.
        if (chosenIndex >= 0 && m_groups->itemText(chosenIndex) == chosen)
            m_groups->setCurrentIndex(chosenIndex);
        else if (m_groups->findText(chosen) >= 0)
            m_groups->setCurrentIndex(m_groups->findText(chosen));
    }
    // This method runs again whenever the groups change, so the old connection goes first;
    // otherwise one choice would call setSelectedGroup once for each earlier run.
    disconnect(m_groups, nullptr, this, nullptr);
    connect(m_groups, &QComboBox::currentIndexChanged, this, &DigitalTemplateThumbs::setSelectedGroup);
    setSelectedGroup();
}

// The order here is the order of the combo's items, and getSelectedGroup uses the combo's index to
// pick from this list. An override must keep to the same rule. The pointers are borrowed from the
// designer and are fetched anew on each call, not stored.
std::vector<TemplateGroup *> DigitalTemplateThumbs::templateGroups() const
{
    std::vector<TemplateGroup *> groups;
    if (m_designer.getAllTemplatesGroup())
        groups.push_back(m_designer.getAllTemplatesGroup());
    for (const std::shared_ptr<TemplateGroup> &group : m_designer.getUserGroups())
        groups.push_back(group.get());
    return groups;
}

TemplateGroup *DigitalTemplateThumbs::getSelectedGroup() const
{
    const int index = m_groups->currentIndex();
    const std::vector<TemplateGroup *> groups = templateGroups();
    // The groups may have become fewer since the combo was filled, so the index is checked against
    // the list as it is now. -1, an empty combo, also gives none.
    return index >= 0 && index < int(groups.size()) ? groups[std::size_t(index)] : nullptr;
}

DigitalTemplateThumb *DigitalTemplateThumbs::getSelectedTemplate() const
{
    return m_selected.get();
}

void DigitalTemplateThumbs::setSelectedGroup()
{
    TemplateGroup *group = getSelectedGroup();
    // Without a group the cells already shown stay as they are.
    if (!group)
        return;
    // A browser without a filter uses the same 0 that the "All" items carry.
    const double ratio = m_ratios ? m_ratios->currentData().toDouble() : 0.0;
    const int images = m_images ? m_images->currentData().toInt() : 0;
    std::vector<std::shared_ptr<DigitalTemplateThumb>> shown;
    for (const std::shared_ptr<DigitalTemplateThumb> &record : group->getGroupList()) {
        if (record->matchesAspectRatio(ratio) && record->matchesNumberOfImages(images))
            shown.push_back(record);
    }
    showTemplates(std::move(shown));
}

void DigitalTemplateThumbs::showTemplates(std::vector<std::shared_ptr<DigitalTemplateThumb>> records)
{
    // The records are replaced before the count, because the panel's callbacks index m_shown
    // without a range check and must not meet a new count with the old list.
    m_shown = std::move(records);
    m_panel->setCellCount(int(m_shown.size()));
    m_scroll->verticalScrollBar()->setValue(0);
    // Two groups may hold equally many templates, so a repaint is asked for even when the count
    // has not changed.
    m_panel->update();
}

void DigitalTemplateThumbs::paintCell(QPainter &g, int index, const QRect &cell)
{
    const DigitalTemplateThumb &record = *m_shown[std::size_t(index)];
    // value() gives 0 for a file that requestPictures has not yet seen. Versions start at 1, so 0
    // means no picture, and the cell is painted with its name alone until one arrives.
    const quint64 version = m_versions.value(record.getThumbFile());
    const QPixmap *picture = version ? m_pictures.find(version) : nullptr;
    DigitalTemplateThumbView::paint(g, cell, picture ? *picture : QPixmap(), record.getName(),
                                    m_selected.get() == &record, true);
}

void DigitalTemplateThumbs::requestPictures(int first, int last)
{
    m_loader->keepOnly(first, last);
    for (int index = last; index >= first; --index) {
        const QString file = m_shown[std::size_t(index)]->getThumbFile();
        // operator[] inserts a missing file with 0, so the size taken next already counts it: the
        // first file gets 1, the second 2. Numbers stay unique only because entries are never
        // removed from m_versions.
        quint64 &version = m_versions[file];
        if (!version)
            version = quint64(m_versions.size());
        // A picture that the bounded cache has dropped is requested again under its old version. A
        // missing or empty file has size 0 and is not requested.
        if (!m_pictures.find(version) && QFileInfo(file).size() > 0)
            m_loader->request(file, version, index);
    }
}

void DigitalTemplateThumbs::takePictures()
{
    for (ThumbnailLoader::Result &result : m_loader->takeResults())
        m_pictures.insert(result.version, QPixmap::fromImage(result.image));
    // Repaints the whole panel, since results are kept by version and not by cell; paintCell then
    // finds the new pictures.
    m_panel->update();
}

void DigitalTemplateThumbs::pressed(int index, QMouseEvent *event)
{
    // A press outside the cells gives a negative index and clears the selection. Sharing ownership
    // keeps the selected record alive when m_shown is replaced.
    m_selected = index >= 0 ? m_shown[std::size_t(index)] : nullptr;
    m_panel->update();
    if (event->button() == Qt::RightButton && m_selected)
        showPopupMenu(event->globalPosition().toPoint());
}

void DigitalTemplateThumbs::released(int index, QMouseEvent *)
{
    // The selection follows the release, so dragging from one cell to another selects the second,
    // and letting go outside the cells selects none.
    m_selected = index >= 0 ? m_shown[std::size_t(index)] : nullptr;
    m_panel->update();
}

void DigitalTemplateThumbs::showPopupMenu(const QPoint &at)
{
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Load Template")), &QAction::triggered, this,
            &DigitalTemplateThumbs::loadTemplate);
    connect(menu.addAction(QStringLiteral("Rename")), &QAction::triggered, this,
            &DigitalTemplateThumbs::renameTemplate);
    connect(menu.addAction(QStringLiteral("Delete Template")), &QAction::triggered, this,
            &DigitalTemplateThumbs::deleteTemplate);
    // exec() returns once the menu has closed, so the menu can live on the stack. The actions work
    // on m_selected, which pressed() has set.
    menu.exec(at);
}

void DigitalTemplateThumbs::loadTemplate()
{
    if (!m_selected)
        return;
    const IoStatus loaded = m_designer.swapCanvas(m_selected->getXmlFile());
    // The error text is escaped so that a "<" or "&" in it, for instance from a file name, is
    // shown and not read as markup.
    if (!loaded)
        UiUtils::showMessageLater(this, loaded.errorMessage().toHtmlEscaped(), QStringLiteral("Error Loading Template"),
                                  UserDialogs::WARNING_MESSAGE);
}

void DigitalTemplateThumbs::renameTemplate()
{
    if (!m_selected)
        return;
    const std::optional<UserDialogs::Answer> named = askForName(
        Question(this, QStringLiteral("Rename"), QStringLiteral("Please enter in a new name:"))
            .kind(UserDialogs::QUESTION_MESSAGE)
            .options(UserDialogs::OK_CANCEL_OPTION)
            .field(),
        NameCheck([](const QString &name) { return name.isEmpty() ? QStringLiteral("") : QString(); }));
    if (!named)
        return;
    // The record is shared with m_shown, so a repaint is enough to show the new name. The name is
    // set before the description is written.
    m_selected->setName(named->text);
    m_selected->writeDescription();
    m_panel->update();
}

void DigitalTemplateThumbs::deleteTemplate()
{
    if (!m_selected)
        return;
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Are You Sure?"),
                   QStringLiteral("<html>Are you sure you want <p>to delete this template?"))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Yes")})
              .defaultButton(0)
              .ask();
    // The option is the button's place in the list: 0 is "Cancel", also the default, and 1 is
    // "Yes". Anything but a plain "Yes", a failed question included, deletes nothing.
    if (!answer || answer.value().option != 1)
        return;
    // A reference of its own keeps the record alive while the callback takes it out of the groups
    // and clears m_selected.
    const std::shared_ptr<DigitalTemplateThumb> record = m_selected;
    const IoStatus deleted = CompositeUtils::deleteTemplate(record->getXmlFile(), [this, &record] {
        if (AllTemplatesGroup *all = m_designer.getAllTemplatesGroup())
            all->removeTemplate(*record);
        // The same template may be in several user groups, so the search does not stop at the
        // first.
        for (const std::shared_ptr<TemplateGroup> &group : m_designer.getUserGroups()) {
            if (group->contains(*record))
                group->removeAll({record});
        }
        m_selected.reset();
    });
    if (!deleted)
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>There was an error deleting your template. Please <p>forward "
                                                 "the following error onto Orvella:<p><p>")
                                      + deleted.errorMessage().toHtmlEscaped(),
                                  QStringLiteral("Error Deleting Template"), UserDialogs::WARNING_MESSAGE);
    // Lists the group again so that m_shown lets go of a deleted record. This also runs after a
    // failure, when the list shows what the groups still hold.
    setSelectedGroup();
}

QString DigitalTemplateThumbs::getTemplateStoreAddress()
{
    // The site's address usually ends in "/", which the path's own "/" must not double.
    QString site = ServiceAddresses::getMakerSiteAddress();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    // The lab's ID is encoded so that characters such as "&" or a space cannot break the query.
    // The last parameter is 1 on a Mac and 2 elsewhere.
    return site + QStringLiteral("/templates/?lid=")
           + URLConnector::encode(AppState::getLabID()) + QStringLiteral("&m=")
           + (SystemPlatform::isMac() ? QStringLiteral("1") : QStringLiteral("2"));
}

// Each attempt is one background call. "Continue" starts the next by calling this method again
// from the reply, so the GUI thread does not wait in a loop.
void DigitalTemplateThumbs::checkConnected(std::function<void()> whenConnected)
{
    window()->setCursor(Qt::WaitCursor);
    BackgroundCall::start<bool>(
        this, [] { return SystemUtils::checkInternetConnection(); },
        [this, whenConnected = std::move(whenConnected)](bool connected) {
            // The cursor is restored before whenConnected or the question runs, so neither is
            // shown under a wait cursor.
            window()->unsetCursor();
            if (connected) {
                whenConnected();
                return;
            }
            const IoResult<UserDialogs::Answer> answer
                = Question::cancelOrContinue(
                      this,
                      QStringLiteral("Please connect to the Internet"),
                      QStringLiteral("<html>Please make sure you are connected to the Internet and press the "
                                     "<p>\"Continue\" button. If you are connected to the Internet and you "
                                     "keep <p>receiving this message, you may need to restart the program "
                                     "for it to detect <p>your connection.<p><p>NOTE: If this problem "
                                     "persists, please just open your web browser to :<p>")
                          + getTemplateStoreAddress().toHtmlEscaped(),
                      UserDialogs::WARNING_MESSAGE)
                      .ask();
            // Option 0 is "Cancel". That, or a question that failed, ends the attempts without
            // calling whenConnected.
            if (answer && answer.value().option != 0)
                checkConnected(whenConnected);
        });
}

void DigitalTemplateThumbs::getMoreTemplates()
{
    checkConnected([] { BrowserControl::displayURL(getTemplateStoreAddress()); });
}

} // namespace orvella
