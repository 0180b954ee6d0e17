/*
 * Lays the frame thumbnails out under a control row and turns commands into changes of the
 * projected picture. The constructor builds the widgets and then reads the frame groups, which
 * templateGroups() passes on as raw pointers while m_frameGroups holds them. Pop-up entries go
 * through actionPerformed(), which loads, renames or removes a frame and leaves other commands to
 * the control row. A successful load is remembered in m_loaded, which in turn decides whether the
 * pop-up offers removal.
 */
#include "projection/ui/ProjectionTemplateThumbs.h"

#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "projection/ProjectionCanvas.h"
#include "projection/ProjectionTemplateGroup.h"
#include "projection/ui/FullScreenProjection.h"
#include "projection/ui/ProjectionControlRow.h"
#include "projection/ui/ProjectionSalesDesigner.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/ThumbFlowPanel.h"

#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>

namespace orvella {

ProjectionTemplateThumbs::ProjectionTemplateThumbs(FullScreenProjection &window, QWidget *parent)
    : DigitalTemplateThumbs(window.salesDesigner().designer(), parent, Bare())
    , m_window(window)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ProjectionCanvas::backgroundColor());
    setPalette(colours);
    // The frames stand on the projection's own colour, not on a browser's white.
    panel()->setPalette(colours);
    scrollArea()->viewport()->setPalette(colours);
    const int rowHeight = SystemPlatform::isMac() ? 22 : 20;
    auto *layout = new TableLayout({TableLayout::FILL}, {double(rowHeight), TableLayout::FILL}, this);
    auto *row = new QWidget(this);
    // m_groups is inherited, and is set here before connectChoices() and updateFrameGroups() run.
    m_groups = new QComboBox(row);
    m_groups->setObjectName(QStringLiteral("templates"));
    m_controls = new ProjectionControlRow(window, row, QStringLiteral("Group: "), m_groups);
    layout->addWidget(row, QStringLiteral("0,0"));
    layout->addWidget(scrollArea(), QStringLiteral("0,1"));
    connectChoices();
    // Called from this constructor, since a virtual call made in the base's constructor would not
    // reach this class's templateGroups().
    updateFrameGroups();
}

ProjectionTemplateThumbs::~ProjectionTemplateThumbs() = default;

void ProjectionTemplateThumbs::updateFrameGroups()
{
    // Replacing the list may free the old groups, so pointers taken from templateGroups() earlier
    // must not be used afterwards.
    m_frameGroups = ProjectionTemplateGroup::openTemplateGroups();
    updateGroupCombo();
}

std::vector<TemplateGroup *> ProjectionTemplateThumbs::templateGroups() const
{
    std::vector<TemplateGroup *> groups;
    for (const std::shared_ptr<ProjectionTemplateGroup> &group : m_frameGroups)
        groups.push_back(group.get());
    return groups;
}

void ProjectionTemplateThumbs::loadTemplate()
{
    DigitalTemplateThumb *selected = getSelectedTemplate();
    if (!selected)
        return;
    // The selection is a raw pointer; the search finds the shared pointer to the same thumb, so
    // m_loaded keeps it alive. If swapCanvas() returns false, the previous m_loaded stays.
    for (const std::shared_ptr<DigitalTemplateThumb> &shown : shownTemplates()) {
        if (shown.get() == selected && m_window.salesDesigner().swapCanvas(selected->getXmlFile()))
            m_loaded = shown;
    }
}

void ProjectionTemplateThumbs::actionPerformed(const QString &command)
{
    if (command == QLatin1String("loadtemplate")) {
        loadTemplate();
    } else if (command == QLatin1String("rename")) {
        renameTemplate();
    } else if (command == QLatin1String("removetemplate")) {
        m_window.removeTemplate();
    } else {
        m_controls->actionPerformed(command);
    }
}

void ProjectionTemplateThumbs::showPopupMenu(const QPoint &at)
{
    QMenu menu(this);
    const auto item = [this, &menu](const char *text, const char *command) {
        const QString action = QString::fromLatin1(command);
        connect(menu.addAction(QString::fromLatin1(text)), &QAction::triggered, this,
                [this, action] { actionPerformed(action); });
    };
    item("Load Frame", "loadtemplate");
    item("Rename", "rename");
    // Without the null test, no loaded frame and no selection would compare equal and removal
    // would be offered.
    if (m_loaded && m_loaded.get() == getSelectedTemplate())
        item("Remove Frame from Picture", "removetemplate");
    // QMenu::exec() takes a global position and blocks until the menu closes, so the menu can live
    // on the stack.
    menu.exec(at);
}

void ProjectionTemplateThumbs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ProjectionCanvas::backgroundColor());
}

} // namespace orvella
