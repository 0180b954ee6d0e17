/*
 * Loads the template groups a designer offers and renders template thumbnails. Opening creates the
 * all-templates group first and then reads the group files against it, while resetting empties the
 * user groups before the same steps. The thumbnail path uses none of that state: it opens a canvas
 * of its own, renders it and writes the picture beside the template.
 */
#include "canvas/DesignerTemplateLibrary.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/SaveFileLeftovers.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "image/ImageUtils.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/TemplateGroup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvella {

DesignerTemplateLibrary::DesignerTemplateLibrary() = default;

DesignerTemplateLibrary::~DesignerTemplateLibrary() = default;

void DesignerTemplateLibrary::openTemplateGroups()
{
    // Must exist before the loop, because reading each group takes it by reference.
    m_allTemplates = std::make_shared<AllTemplatesGroup>(AppState::getLabID());
    const QString groups
        = FileUtils::makeDirExist(QDir(DataHome::getDigitalTemplateDir()).filePath(QStringLiteral("Groups")));
    // A group's save that a kill cut short left a temporary, which is no group of its own.
    SaveFileLeftovers::removeIn(groups, {QStringLiteral(".xml")});
    QFileInfoList entries
        = QDir(groups).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // The listing comes unsorted, so sorting by path makes the order repeatable.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.filePath() < b.filePath();
    });
    const QStringList withdrawn = AllTemplatesGroup::getWithdrawnGroupFiles();
    for (const QFileInfo &entry : entries) {
        if (withdrawn.contains(entry.fileName()))
            continue;
        IoResult<std::shared_ptr<TemplateGroup>> group
            = TemplateGroup::read(entry.filePath(), *m_allTemplates);
        // A group that cannot be read is logged and skipped, and the others still load.
        if (group)
            m_userGroups.push_back(std::move(group).value());
        else
            Console::errorLog(group.errorMessage());
    }
}

void DesignerTemplateLibrary::resetTemplateGroups()
{
    // openTemplateGroups appends, so without this the groups would be listed twice.
    m_userGroups.clear();
    openTemplateGroups();
}

IoStatus DesignerTemplateLibrary::writeTemplateThumb(TemplateDesigner *designer,
                                                     ImageProject *project,
                                                     const QString &xml,
                                                     int side)
{
    DigitalCanvas::Result thumbCanvas = DigitalCanvas::open(designer, project, xml, false, side);
    if (!thumbCanvas)
        return thumbCanvas.status();
    DigitalCanvas &thumb = *thumbCanvas.value();
    // The side given limits both dimensions. With no ruler showing, an 8 by 10 inch page at side
    // 200 becomes 160 by 200 pixels.
    thumb.setSize(thumb.getCanvasDimension());
    thumb.setGeneratingTemplateThumb(true);
    const QImage picture = thumb.generateImage();
    thumb.flush();
    // Checked before saving, so a failed rendering does not touch an existing thumb.jpg.
    if (picture.isNull())
        return IoStatus::failure(xml, QStringLiteral("no thumbnail could be rendered"));
    const QString thumbFile = QFileInfo(xml).dir().filePath(QStringLiteral("thumb.jpg"));
    const ImageStatus written = ImageUtils::saveJPEG(picture, thumbFile, 0.95f);
    if (!written)
        return IoStatus::failure(thumbFile, written.errorMessage());
    return IoStatus::success();
}

} // namespace orvella
