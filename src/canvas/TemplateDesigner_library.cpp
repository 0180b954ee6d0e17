#include "canvas/TemplateDesigner.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/SystemPreferences.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "image/ImageUtils.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/CompositeUtils.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

TemplateDesigner::~TemplateDesigner()
{
    if (m_ownedCanvas)
        m_ownedCanvas->flush();
}

void TemplateDesigner::createNewDigitalCanvas(const QString &widthText, const QString &heightText)
{
    if (m_views)
        m_views->openNewComposite(widthText, heightText);
}

void TemplateDesigner::setCanvas(std::unique_ptr<DigitalCanvas> canvas)
{
    std::unique_ptr<DigitalCanvas> old = std::move(m_ownedCanvas);
    m_ownedCanvas = std::move(canvas);
    m_canvas = m_ownedCanvas.get();
    if (old)
        old->flush();
    if (m_views)
        m_views->repaint(m_canvas);
}

IoStatus TemplateDesigner::setCanvas(const QString &templateFile)
{
    if (m_canvas && !saveComposite())
        return IoStatus::failure(m_canvas->getCanvasXmlFile(), QStringLiteral("could not be saved, so it stays open"));
    DigitalCanvas::Result opened = DigitalCanvas::open(this, AppState::getProject(), templateFile);
    if (!opened)
        return opened.status();
    setCanvas(std::move(opened).value());
    return IoStatus::success();
}

IoStatus TemplateDesigner::swapCanvas(const QString &templateFile)
{
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(templateFile);
    if (!document)
        return document.status();
    if (m_canvas) {
        const IoStatus swapped = m_canvas->setCanvasLayout(*document.value());
        m_canvas->setCanvasModified(true);
        m_canvas->repaint();
        return swapped;
    }
    DigitalCanvas::Result layout = DigitalCanvas::open(this, AppState::getProject(), templateFile);
    if (!layout)
        return layout.status();
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(AppState::getProject(), this);
    if (!made) {
        layout.value()->flush();
        return made.status();
    }
    std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    const DigitalCanvas &source = *layout.value();
    IoStatus status = canvas->setCanvasLayout(*document.value());
    canvas->setCanvasWidth(source.getCanvasWidth());
    canvas->setCanvasHeight(source.getCanvasHeight());
    canvas->setDescription(source.getDescription());
    canvas->setParentTemplateName(source.getDescription());
    canvas->setLabOwnerID(source.getLabOwnerID());
    canvas->setCanvasModified(true);
    layout.value()->flush();
    if (status)
        status = canvas->writeDescriptionFile();
    if (!status) {
        FileUtils::deleteDir(canvas->getCanvasDir());
        canvas->flush();
        return status;
    }
    setCanvas(std::move(canvas));
    return IoStatus::success();
}

void TemplateDesigner::saveAsTemplate()
{
    QWidget *parent = m_mainWindow;
    const auto warn = [parent](const QString &message, const QString &title) {
        UiUtils::showMessageAndWait(parent, message, title, UserDialogs::WARNING_MESSAGE);
    };
    if (!m_canvas) {
        warn(QStringLiteral("<html>Please open a composite or template that you <p>would like to save as a new template."),
             QStringLiteral("Open Something First"));
        return;
    }
    if (m_canvas->isLabsTemplate()) {
        warn(QStringLiteral("<html>This composite is based on a template provided from <p>your lab, and it cannot be "
                            "saved as a new template."),
             QStringLiteral("Lab's Template"));
        return;
    }
    if (m_canvas->isCanvasModified() || getNumHighResFilesToUpdate() > 0) {
        UserDialogs::Message ask;
        ask.parent = parent;
        ask.title = QStringLiteral("Save Composite First");
        ask.text = QStringLiteral("<html>You must save the changes to your current image composite before <p>you can "
                                  "save it as it as a template. Do you want to save your <p>image composite now?");
        ask.messageKind = UserDialogs::QUESTION_MESSAGE;
        ask.buttonTexts = {QStringLiteral("Cancel"), QStringLiteral("Save Now")};
        const IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(ask);
        if (!answer || answer.value().option != 1 || !saveComposite())
            return;
    }
    UserDialogs::Message naming;
    naming.parent = parent;
    naming.title = QStringLiteral("Enter Name");
    naming.text = QStringLiteral("Please enter a name for the template");
    naming.messageKind = UserDialogs::QUESTION_MESSAGE;
    naming.optionKind = UserDialogs::OK_CANCEL_OPTION;
    naming.inputText = QStringLiteral("");
    naming.checkBoxCaption = QStringLiteral("Add template to current group");
    const IoResult<UserDialogs::Answer> named = UiUtils::askAndWait(naming);
    if (!named || named.value().option != 0 || named.value().text.trimmed().isEmpty())
        return;
    TemplateGroup *group = named.value().ticked && m_views ? m_views->getSelectedTemplateGroup() : nullptr;
    const IoResult<QString> saved = saveAsTemplate(*m_canvas, named.value().text.trimmed(), group, true);
    if (!saved)
        warn(QStringLiteral("<html>There was an error saving the template :<p><p>") + saved.errorMessage().toHtmlEscaped(),
             QStringLiteral("Error Saving Template"));
}

IoResult<QString> TemplateDesigner::saveAsTemplate(DigitalCanvas &canvas,
                                                   const QString &name,
                                                   TemplateGroup *group,
                                                   bool copyFiles)
{
    const QDir library(FileUtils::makeDirExist(DataHome::getDigitalTemplateDir()));
    QString folder;
    do {
        folder = library.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()));
    } while (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink());
    if (!QDir().mkpath(folder))
        return IoStatus::failure(folder, QStringLiteral("cannot be created"));
    const auto fail = [&folder](const IoStatus &status) {
        FileUtils::deleteDir(folder);
        return status;
    };

    // The copy and the thumbnail are made by a designer without views, so no view hears of them.
    const int thumbSize = SystemPreferences::getThumbSize();
    const std::unique_ptr<TemplateDesigner> offScreen = getRenderingInstance(m_mainWindow, QSize(thumbSize, thumbSize));
    const std::unique_ptr<pugi::xml_document> original = canvas.toXML(false, false);
    std::unique_ptr<pugi::xml_document> copied;
    std::unique_ptr<DigitalCanvas> copy;
    if (copyFiles) {
        DigitalCanvas::Result made
            = DigitalCanvas::getRenderingInstance(original->document_element(), offScreen.get(), false);
        if (!made)
            return fail(made.status());
        copy = std::move(made).value();
        // The template owns copies of its derived files, so editing or deleting the composite
        // leaves it whole; its XML then names the copies.
        const IoStatus attributes = CompositeUtils::copyTemplateAttributes(*copy, folder);
        if (!attributes) {
            copy->flush();
            return fail(attributes);
        }
        copied = copy->toXML(false, false);
    }
    DigitalCanvas &saved = copy ? *copy : canvas;
    const QString xml = QDir(folder).filePath(QStringLiteral("template.xml"));
    IoStatus status = XmlDocumentWriter::write(copied ? *copied : *original, xml);
    if (status) {
        saved.setDescription(name);
        status = saved.writeDescriptionFile(QDir(folder).filePath(QStringLiteral("description.txt")));
    }
    if (copy)
        copy->flush();
    if (!status)
        return fail(status);

    DigitalCanvas::Result thumbCanvas
        = DigitalCanvas::open(offScreen.get(), AppState::getProject(), xml, false, thumbSize);
    if (!thumbCanvas)
        return fail(thumbCanvas.status());
    DigitalCanvas &thumb = *thumbCanvas.value();
    thumb.setSize(thumb.getCanvasDimension());
    thumb.setGeneratingTemplateThumb(true);
    const QImage picture = thumb.generateImage();
    thumb.flush();
    if (picture.isNull())
        return fail(IoStatus::failure(xml, QStringLiteral("no thumbnail could be rendered")));
    const ImageStatus written = ImageUtils::saveJPEG(picture, QDir(folder).filePath(QStringLiteral("thumb.jpg")), 0.95f);
    if (!written)
        return fail(IoStatus::failure(folder, written.errorMessage()));

    if (!m_allTemplates)
        openTemplateGroups();
    std::shared_ptr<DigitalTemplateThumb> record = m_allTemplates->add(folder);
    if (group && group != m_allTemplates.get())
        group->addAll({record ? record : std::make_shared<DigitalTemplateThumb>(folder)});
    if (m_views)
        m_views->templatesChanged();
    return folder;
}

void TemplateDesigner::openTemplateGroups()
{
    m_allTemplates = std::make_shared<AllTemplatesGroup>(AppState::getLabID());
    const QString groups
        = FileUtils::makeDirExist(QDir(DataHome::getDigitalTemplateDir()).filePath(QStringLiteral("Groups")));
    QFileInfoList entries = QDir(groups).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.filePath() < b.filePath();
    });
    const QStringList withdrawn = AllTemplatesGroup::getWithdrawnGroupFiles();
    for (const QFileInfo &entry : entries) {
        if (withdrawn.contains(entry.fileName()))
            continue;
        IoResult<std::shared_ptr<TemplateGroup>> group = TemplateGroup::read(entry.filePath(), *m_allTemplates);
        if (group)
            m_userGroups.push_back(std::move(group).value());
        else
            Console::errorLog(group.errorMessage());
    }
}

void TemplateDesigner::resetTemplateGroups()
{
    m_userGroups.clear();
    openTemplateGroups();
}

} // namespace orvella
