/*
 * Opens, replaces, closes and saves as new the designer's current composite, and turns composites
 * into library templates and back. Whatever the route, a new current canvas goes through
 * setCanvas(unique_ptr), which hands ownership over, tells the views and flushes the canvas owned
 * before. The other methods ask their questions and make their files first, so a refusal or an
 * early failure returns before the current canvas is replaced. Library templates are built in a
 * staged folder with an off-screen designer, and the template groups and views hear of one only
 * after it is published.
 */
#include "canvas/TemplateDesigner.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/StagedFolder.h"
#include "base/UiUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/SavedComposite.h"
#include "image/ImageData.h"
#include "labproducts/DesignerPreferences.h"
#include "project/ImageProject.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/CompositeUtils.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <algorithm>
#include <new>

namespace orvella {

namespace {

// Points the layout's file names inside the folder being built at the folder it becomes.
void renameBuiltFolderInLayout(pugi::xml_node node, const QString &built, const QString &final)
{
    // The trailing slash keeps a folder whose name merely starts the same from matching: with
    // built "/lib/tmp1", the text "/lib/tmp12/a.png" is left alone.
    const QString prefix = built + QLatin1Char('/');
    for (pugi::xml_node child : node.children()) {
        // Only text and CDATA nodes are rewritten; any other node is searched for text below it.
        // Attributes are not looked at, so a path stored in one would stay as it is.
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) {
            renameBuiltFolderInLayout(child, built, final);
            continue;
        }
        // The cut is at the length of built, not of prefix, so the slash is kept:
        // "/lib/tmp1/a.png" with final "/lib/170" becomes "/lib/170/a.png".
        const QString text = QString::fromUtf8(child.value());
        if (text.startsWith(prefix))
            child.set_value((final + text.mid(built.size())).toUtf8().constData());
    }
}

// The question of saveCanvasAs until an accepted name; null when cancelled.
QString askCompositeName(const TemplateDesigner &designer)
{
    // The designer must have a current canvas here, since it is used without a test; saveCanvasAs
    // returns early when there is none.
    QWidget *parent = designer.getParentWindow();
    const DigitalCanvas *canvas = designer.getDigitalCanvas();
    const ImageProject *project = canvas->getProject() ? canvas->getProject() : AppState::getProject();
    static const QRegularExpression wordCharacter(QStringLiteral("\\w"));
    // Cuts at the last dot, so "beach.v2.jpg" becomes "beach.v2"; a name without a dot comes back
    // unchanged.
    const auto withoutExtension = [](QString name) {
        if (name.contains(QLatin1Char('.')))
            name.truncate(name.lastIndexOf(QLatin1Char('.')));
        return name;
    };
    // Each refusal is its own warning, then the name is asked for again as the first time.
    const auto refusal = [parent, project, &withoutExtension](const QString &name) {
        const auto refuse = [parent](const QString &message, const QString &title) {
            UiUtils::showMessageAndWait(parent, message, title, UserDialogs::WARNING_MESSAGE);
            return QStringLiteral("");
        };
        if (name.isEmpty())
            return refuse(QStringLiteral("Please enter in a name for the new composite."),
                          QStringLiteral("Enter Name"));
        if (FileUtils::containsSpecialCharacter(name))
            return refuse(
                QStringLiteral(
                    "<html>Please do not use any of the following characters:<br><br>\\ &nbsp; / &nbsp; : "
                    "&nbsp; * &nbsp; ? &nbsp; &quot; &nbsp; &lt; &nbsp; &gt; &nbsp; | &nbsp; ~<br><br> in "
                    "the image name."),
                QStringLiteral("No Special Characters"));
        if (!name.contains(wordCharacter))
            return refuse(
                QStringLiteral(
                    "<html>The name you have chosen is illegal. Names <p>must contain more then just "
                    "punctuation."),
                QStringLiteral("Choose Different Name"));
        // The typed name is compared without its extension and without regard to case, so
        // "Sunset.jpg" is refused when the project holds "sunset.png".
        const QString stem = withoutExtension(name);
        // Without a project there are no names to clash with, and the check passes.
        const std::vector<std::shared_ptr<ImageData>> images
            = project ? project->getImagesInOrder() : std::vector<std::shared_ptr<ImageData>>();
        const bool taken = std::any_of(images.begin(), images.end(), [&stem](const auto &image) {
            return image->getName().section(QLatin1Char('.'), 0, 0).compare(stem, Qt::CaseInsensitive) == 0;
        });
        if (taken)
            return refuse(
                QStringLiteral(
                    "<html>The name you have chosen is already used by another <p>image in this project. "
                    "Please choose a different name"),
                QStringLiteral("Choose Different Name"));
        return QString();
    };
    const std::optional<UserDialogs::Answer> named
        = askForName(Question::forName(parent,
                                       QStringLiteral("Enter Name"),
                                       QStringLiteral("Please enter a name to save the Composite as.")),
                     NameCheck(refusal).trimmed());
    // The extension is dropped once more because the check only judged the name; what the person
    // typed may still end in one. A null result is kept for a cancelled question, which is how the
    // caller tells it apart.
    return named ? withoutExtension(named->text) : QString();
}

} // namespace

// The flush runs in the destructor's body, while the window link and the other collaborators still
// exist; they are declared after the owned canvas and so are destroyed before it. A canvas that
// was only pointed to through setDigitalCanvas is left to its owner.
TemplateDesigner::~TemplateDesigner()
{
    if (m_ownedCanvas)
        m_ownedCanvas->flush();
}

void TemplateDesigner::createNewDigitalCanvas(const QString &widthText, const QString &heightText)
{
    if (!m_windowLink.getViews())
        return;
    // Views around a designer that is not interactive get the dialog at once: no save question, no
    // guides and no first save.
    if (!m_windowLink.isInteractive()) {
        m_windowLink.getViews()->openNewComposite(widthText, heightText);
        return;
    }
    if (m_canvas) {
        // A false answer means the person cancelled or the save failed, and the current composite
        // stays open.
        if (!saveCurrentCanvas())
            return;
        // Tested again because "Don't Save" closes the canvas inside saveCurrentCanvas, which
        // leaves m_canvas null.
        if (m_canvas)
            m_canvas->clearSelectedLayers();
    }
    setToolsToDefaultValues();
    // The dialog reports nothing back, so whether it installed a canvas is read from the pointer:
    // unchanged or null after the call means there is no new composite to set up.
    const DigitalCanvas *before = m_canvas;
    m_windowLink.getViews()->openNewComposite(widthText, heightText);
    if (!m_canvas || m_canvas == before)
        return;
    // The guides go in before the first save and the undo reset, so they are already on the canvas
    // when its starting state is taken. The reset inside setCanvas came before them.
    if (getPreferences().getPreference(QStringLiteral("DefaultGuides")).toBool())
        addDefaultGuideLines();
    // The new composite's first file; its state is the one snapshot of a fresh canvas. The saved
    // composites' browser follows the project's composites by itself; the template library is
    // unchanged, so its browser keeps its place and the person's next double click lands where
    // they aim.
    saveCanvas();
    // Has to follow saveCanvas, because a save step adds a snapshot of its own; the reset brings
    // the history back to a single one.
    resetUndo();
    setWindowTitle(m_canvas->getDescription());
}

void TemplateDesigner::setCanvas(std::unique_ptr<DigitalCanvas> canvas)
{
    // The old canvas is held in a local until the views have been given the new one; destroying it
    // at the assignment would leave them pointing at a dead canvas.
    std::unique_ptr<DigitalCanvas> old = std::move(m_ownedCanvas);
    m_ownedCanvas = std::move(canvas);
    m_canvas = m_ownedCanvas.get();
    if (m_windowLink.isInteractive()) {
        // Refreshes backup.xml, the state that "Don't Save" goes back to. A failure is only logged
        // and the canvas is shown all the same.
        if (m_canvas) {
            const IoStatus backedUp = backupCanvasXml();
            if (!backedUp)
                Console::errorLog(backedUp.errorMessage());
        }
        // Also called with null, which is how closeCanvas makes the views let go of the canvas.
        m_windowLink.getViews()->canvasShown(m_canvas);
        setWindowTitle(m_canvas ? m_canvas->getDescription() : QString());
        resetUndo();
    }
    // Flushed only after canvasShown, when the views have moved on to the new canvas or to none.
    if (old)
        old->flush();
    if (m_windowLink.getViews())
        m_windowLink.getViews()->repaint(m_canvas);
}

void TemplateDesigner::addDefaultGuideLines()
{
    if (!m_canvas)
        return;
    const DesignerPreferences &preferences = getPreferences();
    const double value = preferences.getPreference(QStringLiteral("Value")).toDouble();
    // For a view 800 pixels wide, a fraction of 0.05 gives 40 pixels. A margin of 0.5 inches on a
    // page 10 inches wide gives the same: 0.5 * 800 / 10 = 40. The cast to int below drops any
    // part of a pixel.
    double x = value * m_canvas->getWidth();
    double y = value * m_canvas->getHeight();
    // In inches the value is a margin on the page; otherwise a fraction of the view.
    if (preferences.getPreference(QStringLiteral("InchesSelected")).toBool() && m_canvas->getCanvasWidth() > 0
        && m_canvas->getCanvasHeight() > 0) {
        x /= m_canvas->getCanvasWidth();
        y /= m_canvas->getCanvasHeight();
    }
    addGuideLines(int(x), int(y));
    m_canvas->repaint();
}

// Needs a current canvas, which it does not test for, and leaves the repaint to the caller. With a
// view 800 wide and x of 40, the vertical guides stand at 40 and 760.
void TemplateDesigner::addGuideLines(int x, int y)
{
    const int width = m_canvas->getWidth();
    const int height = m_canvas->getHeight();
    for (const auto &[orientation, position] : {std::pair{GuideLine::VERTICAL, x},
                                                std::pair{GuideLine::VERTICAL, width - x},
                                                std::pair{GuideLine::HORIZONTAL, y},
                                                std::pair{GuideLine::HORIZONTAL, height - y}})
        m_canvas->addGuideLine(
            std::make_unique<GuideLine>(m_canvas, orientation, position, GuideLine::TYPE_USER_DEFINED));
}

void TemplateDesigner::closeCanvas()
{
    // The typed null pointer selects the overload that takes ownership rather than the one that
    // takes a file name. Nothing is saved on this path, so callers who want to keep changes must
    // save first.
    setCanvas(std::unique_ptr<DigitalCanvas>());
}

IoStatus TemplateDesigner::setCanvas(const QString &templateFile)
{
    // Saving comes before opening, so the new file is not read until the person has settled what
    // happens to the current composite. "Cancel" and a failed save both end here with the canvas
    // still open.
    if (m_canvas && !saveCurrentCanvas())
        return IoStatus::failure(m_canvas->getCanvasXmlFile(), QStringLiteral("could not be saved, so it stays open"));
    DigitalCanvas::Result opened = DigitalCanvas::open(this, AppState::getProject(), templateFile);
    if (!opened) {
        // The file's path and the reader's words go to the log; the person is told what it means.
        Console::errorLog(QStringLiteral("Could not load the composite ") + opened.status().errorMessage());
        // A designer that is not interactive shows no message; its caller learns of the failure
        // from the returned status alone.
        if (m_windowLink.isInteractive())
            UiUtils::showMessageLater(m_windowLink.dialogParent(),
                                      QStringLiteral("There was an error loading your template:\n\n ")
                                          + QStringLiteral("This composite's file is damaged or missing, so it "
                                                           "cannot be opened."),
                                      QStringLiteral("Error"),
                                      UserDialogs::ERROR_MESSAGE);
        return opened.status();
    }
    setCanvas(std::move(opened).value());
    return IoStatus::success();
}

IoStatus TemplateDesigner::swapCanvas(const QString &templateFile)
{
    // Read before anything else, so an unreadable template returns with the composite and the
    // project's folders untouched.
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(templateFile);
    if (!document)
        return document.status();
    // The questions and the undo snapshots belong to the interactive swap; the branches below ask
    // nothing.
    if (m_canvas && m_windowLink.isInteractive())
        return m_layoutSwap.swapInteractively(templateFile, *document.value());
    // A canvas that is not interactive takes the layout directly. It is marked modified and
    // repainted whatever setCanvasLayout answers, and the status is handed on afterwards.
    if (m_canvas) {
        const IoStatus swapped = m_canvas->setCanvasLayout(*document.value());
        m_canvas->setCanvasModified(true);
        m_canvas->repaint();
        return swapped;
    }
    // No composite is open, so the template is also opened as a canvas of its own, just to read
    // its page size and description; the layout itself comes from the parsed document.
    DigitalCanvas::Result layout = DigitalCanvas::open(this, AppState::getProject(), templateFile);
    if (!layout)
        return layout.status();
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(AppState::getProject(), this);
    if (!made) {
        // Each canvas opened here has to be flushed on every way out, including this one, where
        // only the template's canvas exists so far.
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
    canvas->setCanvasModified(true);
    // The reference source points into this canvas, so its size and description must be copied
    // before the flush.
    layout.value()->flush();
    if (status)
        status = canvas->writeDescriptionFile();
    // The composite's folder already exists at this point, so it is removed again rather than left
    // half made in the project. The designer's current canvas has not been touched yet.
    if (!status) {
        FileUtils::deleteDir(canvas->getCanvasDir());
        canvas->flush();
        return status;
    }
    // From here the designer owns the composite; when interactive, this also shows it and starts
    // its undo history.
    setCanvas(std::move(canvas));
    return IoStatus::success();
}

bool TemplateDesigner::checkAR(const DigitalCanvas &layout, const DigitalCanvas &composite)
{
    // A width divided by a height: 8 by 10 and 4 by 5 match without a question, while 8 by 10 and
    // 10 by 8 do not. A height of zero or less cannot be divided by, so that case goes to the
    // question too.
    if (layout.getCanvasHeight() > 0 && composite.getCanvasHeight() > 0
        && layout.getCanvasWidth() / layout.getCanvasHeight() == composite.getCanvasWidth() / composite.getCanvasHeight())
        return true;
    const IoResult<UserDialogs::Answer> answer
        = Question(m_windowLink.dialogParent(),
                   QStringLiteral("Different Aspect Ratios"),
                   QStringLiteral("<html>The layout you have selected has a different aspect ratio <p>than "
                                  "the image composite you are designing. Do you want to <p>make the layout "
                                  "fit the composite, or cancel?"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Make Template Fit")})
              .ask();
    // The option is the index of the button, so 1 is "Make Template Fit". "Cancel" and a question
    // that got no answer both count as a refusal.
    return answer && answer.value().option == 1;
}

void TemplateDesigner::saveAsTemplate()
{
    // Over the designer's window, which stays above the main window once they close.
    QWidget *parent = m_windowLink.dialogParent();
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
    // The template is to be made from the saved state, so unsaved changes or shadows still to be
    // written must be saved first.
    if (m_canvas->isCanvasModified() || getNumHighResFilesToUpdate() > 0) {
        const IoResult<UserDialogs::Answer> answer
            = Question(
                  parent,
                  QStringLiteral("Save Composite First"),
                  QStringLiteral(
                      "<html>You must save the changes to your current image composite before <p>you can "
                      "save it as it as a template. Do you want to save your <p>image composite now?"))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .buttons({QStringLiteral("Cancel"), QStringLiteral("Save Now")})
                  .ask();
        // Called without its own question, since the person has just agreed to save. A failed save
        // stops here, before a name is asked for.
        if (!answer || answer.value().option != 1 || !saveComposite())
            return;
    }
    const IoResult<UserDialogs::Answer> named
        = Question(
              parent, QStringLiteral("Enter Name"), QStringLiteral("Please enter a name for the template"))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .options(UserDialogs::OK_CANCEL_OPTION)
              .checkBox(QStringLiteral("Add template to current group"))
              .field()
              .ask();
    // For the standard OK and Cancel pair, option 0 is OK. A blank name ends the command without a
    // message.
    if (!named || named.value().option != 0 || named.value().text.trimmed().isEmpty())
        return;
    // A null group means the template goes into the all-templates group alone, as when the box is
    // not ticked or no views can tell which group is selected.
    TemplateGroup *group = named.value().ticked && m_windowLink.getViews()
                               ? m_windowLink.getViews()->getSelectedTemplateGroup()
                               : nullptr;
    // Asking for copied files also protects the open composite: the new name is set on the copy,
    // not on the canvas being edited.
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
    QString target;
    // The folder is named by the clock in milliseconds; when that name is taken, the loop runs
    // until the clock has moved on. The symbolic link test is needed because exists() answers
    // false for a link whose target is gone.
    do {
        target = library.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()));
    } while (QFileInfo::exists(target) || QFileInfo(target).isSymLink());
    // Built beside the library's templates and renamed in whole: a kill midway lists no half template.
    IoResult<StagedFolder> staged = StagedFolder::begin(target);
    if (!staged)
        return staged.status();
    const QString folder = staged.value().path();
    // The copy and the thumbnail are made by a designer without views, so no view hears of them.
    const int thumbSize = ImagePreferences::getThumbSize();
    // Declared before the copy so that it is destroyed after it; the copy is built with a pointer
    // to this designer.
    const std::unique_ptr<TemplateDesigner> offScreen
        = getRenderingInstance(m_windowLink.getMainWindow(), QSize(thumbSize, thumbSize));
    const std::unique_ptr<pugi::xml_document> original = canvas.toXML(false, false);
    std::unique_ptr<pugi::xml_document> copied;
    std::unique_ptr<DigitalCanvas> copy;
    if (copyFiles) {
        DigitalCanvas::Result made
            = DigitalCanvas::getRenderingInstance(original->document_element(), offScreen.get(), false);
        if (!made)
            return made.status();
        copy = std::move(made).value();
        // The template owns copies of its derived files, so editing or deleting the composite
        // leaves it whole; its XML then names the copies.
        const IoStatus attributes = CompositeUtils::copyTemplateAttributes(*copy, folder);
        if (!attributes) {
            copy->flush();
            return attributes;
        }
        // Written out again after the attributes were copied, so that the XML names the files in
        // the staged folder. Those names are then turned into the ones the files have once the
        // folder is published at target.
        copied = copy->toXML(false, false);
        renameBuiltFolderInLayout(*copied, folder, target);
    }
    // Without a copy this is the caller's own canvas, and its description is then changed to the
    // template's name.
    DigitalCanvas &saved = copy ? *copy : canvas;
    const QString xml = QDir(folder).filePath(QStringLiteral("template.xml"));
    IoStatus status = XmlDocumentWriter::write(copied ? *copied : *original, xml);
    if (status) {
        saved.setDescription(name);
        status = saved.writeDescriptionFile(QDir(folder).filePath(QStringLiteral("description.txt")));
    }
    // Flushed ahead of the status test, so a failed write does not skip it.
    if (copy)
        copy->flush();
    if (!status)
        return status;

    const IoStatus thumbnail = DesignerTemplateLibrary::writeTemplateThumb(
        offScreen.get(), AppState::getProject(), xml, thumbSize);
    if (!thumbnail)
        return thumbnail;

    // Up to this call the work is confined to the staged folder. An error before it returns
    // without the template groups or the views having heard of the template.
    const IoStatus published = staged.value().publish();
    if (!published)
        return published;
    if (!m_templateLibrary.getAllTemplatesGroup())
        openTemplateGroups();
    std::shared_ptr<DigitalTemplateThumb> record = m_templateLibrary.getAllTemplatesGroup()->add(target);
    // add may answer no record, and a fresh one is then made for the chosen group. When the chosen
    // group is the all-templates group itself, it is skipped, as it has just received the
    // template.
    if (group && group != m_templateLibrary.getAllTemplatesGroup())
        group->addAll({record ? record : std::make_shared<DigitalTemplateThumb>(target)});
    // Told last, when both groups already hold the new template for the views to read.
    if (m_windowLink.getViews())
        m_windowLink.getViews()->templatesChanged();
    return target;
}

void TemplateDesigner::saveCanvasAs()
{
    if (!m_canvas)
        return;
    const QString name = askCompositeName(*this);
    if (name.isNull())
        return;
    IoStatus status = IoStatus::success();
    try {
        for (ImageArea *area : m_canvas->getImageAreasList())
            area->resetAsNewImageArea();
        // Stays empty unless the composite has changes and was never saved in the project. Only
        // then is its folder a leftover to delete; a saved composite is put back to its saved
        // state and keeps its folder.
        QString oldFolder;
        if (m_canvas->isCanvasModified()) {
            if (SavedComposite::isSavedInProject(m_canvas))
                SavedComposite::restoreSavedState(*this, true);
            else
                oldFolder = m_canvas->getCanvasDir();
        }
        const QDir templates(getProjectTemplateDir());
        QString id;
        // Same naming by clock as for library templates: the loop waits for a millisecond that no
        // folder or link has used.
        do {
            id = QString::number(QDateTime::currentMSecsSinceEpoch());
        } while (QFileInfo::exists(templates.filePath(id)) || QFileInfo(templates.filePath(id)).isSymLink());
        const QString folder = templates.filePath(id);
        if (templates.path().isEmpty() || !QDir().mkpath(folder))
            status = IoStatus::failure(folder, QStringLiteral("cannot be created"));
        // From here the same canvas object stands for the new composite. Its id and folder must be
        // set before the writes below, because getCanvasXmlFile and the description file follow
        // the canvas.
        if (status) {
            m_canvas->setCanvasId(id);
            m_canvas->setCanvasDir(folder);
            m_canvas->setCanvasModified(true);
            m_canvas->setDescription(name);
            status = m_canvas->writeDescriptionFile();
        }
        if (status)
            status = XmlDocumentWriter::write(*m_canvas->toXML(true, true), m_canvas->getCanvasXmlFile());
        if (status)
            status = CompositeUtils::copyTemplateAttributes(*m_canvas, folder);
        if (status) {
            // The canvas still carries the image id of the composite it came from, so that is
            // replaced before the save step writes the ids into template.xml.
            m_canvas->setImageDataID(QStringLiteral(""));
            status = saveCanvas();
        }
        if (status) {
            // The old folder goes only after the new composite has been written, so a failure
            // above leaves the earlier files in place.
            if (!oldFolder.isEmpty())
                FileUtils::deleteDir(oldFolder);
            setWindowTitle(name);
            for (const std::unique_ptr<Layer> &layer : m_canvas->getLayers())
                layer->resetFileNameAndHighRes();
            // The saveCanvas above wrote only the XML step; this is the full save with masks,
            // preview, project image and backup. It asks nothing, as the person has already chosen
            // to save.
            saveComposite(false);
            // Undo starts afresh, so it cannot lead back to a state of the composite this one was
            // made from.
            resetUndo();
            return;
        }
    } catch (const std::bad_alloc &) {
        // Running out of memory has its own message path, so this returns without the general
        // error box below.
        showOutOfMemoryError();
        return;
    }
    // The box shows HTML, so the error text is escaped; a file name with an ampersand or an angle
    // bracket would otherwise be read as markup.
    UiUtils::showMessageAndWait(m_windowLink.dialogParent(),
                                QStringLiteral("<html>There was an error saving the Composite :<p>")
                                    + status.errorMessage().toHtmlEscaped(),
                                QStringLiteral("Error Saving Composite"),
                                UserDialogs::ERROR_MESSAGE);
}

} // namespace orvella
