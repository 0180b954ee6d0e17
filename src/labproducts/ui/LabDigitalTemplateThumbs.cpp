/*
 * Builds the lab's template browser out of the parts DigitalTemplateThumbs provides and decides
 * which templates of a group it shows. The constructor lays out the choices and the thumbnail
 * area, puts a message label on the panel and connects the choices last. setSelectedGroup() then
 * refills the panel from the chosen group and image count, or shows the label when there are no
 * templates. A load from the pop-up menu passes the selected template's XML file to m_load.
 */
#include "labproducts/ui/LabDigitalTemplateThumbs.h"

#include "base/AppState.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/TemplateDesigner.h"
#include "framework/TableLayout.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/ThumbFlowPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>

namespace orvella {

LabDigitalTemplateThumbs::LabDigitalTemplateThumbs(TemplateDesigner &designer,
                                                   std::function<void(const QString &)> load,
                                                   QWidget *parent)
    : DigitalTemplateThumbs(designer, parent, Bare())
    , m_load(std::move(load))
{
    // The cell texts give column, then row: the choices sit at column 1, row 1, inside the 5-pixel
    // left margin, while "0,3,1,3" stretches the thumbnails over both columns of row 3.
    const int rowHeight = SystemPlatform::isMac() ? 22 : 20;
    auto *layout = new TableLayout({5, TableLayout::FILL}, {0, double(rowHeight), 0, TableLayout::FILL}, this);
    auto *top = new QWidget(this);
    auto *row = new TableLayout({TableLayout::PREFERRED, TableLayout::PREFERRED, 30, TableLayout::PREFERRED,
                                 TableLayout::PREFERRED, 30, TableLayout::PREFERRED, TableLayout::PREFERRED, 30,
                                 TableLayout::PREFERRED, TableLayout::PREFERRED, TableLayout::FILL,
                                 TableLayout::PREFERRED},
                                {TableLayout::FILL}, top);
    auto *heading = new QLabel(QStringLiteral("Lab Digital Products: "), top);
    heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(heading, QStringLiteral("0,0"));
    m_groups = new QComboBox(top);
    row->addWidget(m_groups, QStringLiteral("1,0"));
    row->addWidget(new QLabel(QStringLiteral("Number Of Images:"), top), QStringLiteral("3,0"));
    m_images = makeImagesCombo(top);
    row->addWidget(m_images, QStringLiteral("4,0"));
    layout->addWidget(top, QStringLiteral("1,1"));
    layout->addWidget(scrollArea(), QStringLiteral("0,3,1,3"));

    m_message = new QLabel(panel());
    m_message->move(ThumbFlowPanel::GAP * 2, ThumbFlowPanel::GAP * 2);
    showMessage(QString::fromLatin1(LOADING_TEXT));
    connectChoices();
}

QString LabDigitalTemplateThumbs::message() const
{
    return m_message->isVisible() ? m_message->text() : QString();
}

void LabDigitalTemplateThumbs::showMessage(const QString &text)
{
    m_message->setText(text);
    // No layout manages the label, so it has to be resized by hand whenever its text changes.
    m_message->adjustSize();
    m_message->setVisible(!text.isEmpty());
}

void LabDigitalTemplateThumbs::setSelectedGroup()
{
    TemplateGroup *group = getSelectedGroup();
    // Without a selected group the panel stays as it is, so the loading text remains until there
    // is one.
    if (!group)
        return;
    const AllTemplatesGroup *all = designer().getAllTemplatesGroup();
    // Emptiness is judged by the group of all templates, not by the chosen one. A chosen group
    // whose records are all filtered out therefore shows an empty panel without this message.
    if (!all || all->getGroupList().empty()) {
        showTemplates({});
        showMessage(QString::fromLatin1(NO_PRODUCTS_TEXT));
        return;
    }
    showMessage(QString());
    const int images = m_images->currentData().toInt();
    const QString labId = AppState::getLabID();
    std::vector<std::shared_ptr<DigitalTemplateThumb>> shown;
    for (const std::shared_ptr<DigitalTemplateThumb> &record : group->getGroupList()) {
        if (record->matchesNumberOfImages(images) && record->isLabsTemplate() && record->getLabID() == labId)
            shown.push_back(record);
    }
    showTemplates(std::move(shown));
}

void LabDigitalTemplateThumbs::showPopupMenu(const QPoint &at)
{
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Load Template")), &QAction::triggered, this,
            &LabDigitalTemplateThumbs::loadTemplate);
    menu.exec(at);
}

void LabDigitalTemplateThumbs::loadTemplate()
{
    if (DigitalTemplateThumb *record = getSelectedTemplate())
        m_load(record->getXmlFile());
}

} // namespace orvella
