/*
 * Puts three sample composites into the open project, shoots four views of the composite designer
 * over them, and takes the samples out again. Each sample is an image record with a thumbnail and
 * a template folder of the same id, and it must be in place before the designer window opens.
 * Dialogs are shot and closed from a window watch set before the menu item is chosen, while the
 * two browser tabs are shot straight from the designer window once their pictures have been
 * painted. The clean-up at the end runs even when the designer window did not open.
 */
#include "ScreenshotsTemplates.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsDesignerWindow.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "shell/ImageMain.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/SavedCompositeThumbs.h"
#include "templates/ui/ThumbFlowPanel.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <memory>

namespace orvella::screenshots {

namespace {

// A small picture of a layout: a page of the colour with the openings drawn on it.
QImage screenshotsLayoutPicture(const QSize &size, const QColor &colour, int openings)
{
    // The openings lie in at most two columns, with 10 pixels round each one. For 120 x 96 and
    // three openings: across 2, down (3 + 1) / 2 = 2, w = (120 - 30) / 2 = 45 and h = (96 - 30) /
    // 2 = 33, so the third opening starts the second row at (10, 53). The count must be at least
    // 1, as it becomes the divisor.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QPainter g(&picture);
    g.setPen(QPen(Qt::white, 2));
    g.setBrush(colour.darker(140));
    const int across = openings > 2 ? 2 : openings;
    const int down = (openings + across - 1) / across;
    const int w = (size.width() - 10 * (across + 1)) / across;
    const int h = (size.height() - 10 * (down + 1)) / down;
    for (int i = 0; i < openings; ++i)
        g.drawRect(10 + (i % across) * (w + 10), 10 + (i / across) * (h + 10), w, h);
    return picture;
}

} // namespace

ScreenshotsTemplates::ScreenshotsTemplates(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsTemplates::windowNames()
{
    return {QStringLiteral("new-composite"), QStringLiteral("template-browser"), QStringLiteral("composites-browser"),
            QStringLiteral("manage-templates")};
}

void ScreenshotsTemplates::shoot()
{
    ImageProject *project = ImageMain::getProject();
    if (!project) {
        // Every picture is reported as failed, not just the first, since none of them can be taken
        // without a project.
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("no project is open"));
        return;
    }
    // The saved composites' pictures.
    struct Sample
    {
        int openings;
        QColor colour;
    };
    const Sample samples[] = {{3, QColor(0x8a, 0x5a, 0x83)}, {1, QColor(0x2e, 0x6f, 0x9e)}, {4, QColor(0x3c, 0x8d, 0x5a)}};
    // Collects the template folders as they are made, so that the end of the method deletes just
    // those.
    QStringList written;
    std::vector<std::shared_ptr<ImageData>> composites;
    for (int i = 0; i < 3; ++i) {
        // One id ties the sample together: it is the record's image id, the name of its folder
        // under Templates and the ImageDataID in template.xml. The three must stay equal.
        const QString id = QStringLiteral("screenshot-composite-%1").arg(i);
        // The number is padded to three digits, so the samples are Composite_000.comp to
        // Composite_002.comp.
        auto record = std::make_shared<ImageData>(project->getProjectDir(), QStringLiteral("Composite_%1.comp").arg(i, 3, 10, QLatin1Char('0')),
                                                  QString(), 1, project);
        record->setImageID(id);
        record->setIsCompositeImage(true);
        // The same picture is written twice, here as the record's thumbnail and below as
        // lowRes.jpg in the template folder. The thumbnail's folder may not exist yet, hence
        // makeParentExist().
        ImageUtils::saveJPEG(screenshotsLayoutPicture(QSize(120, 96), samples[i].colour, samples[i].openings),
                             FileUtils::makeParentExist(record->getThumbFile()), 0.9f);
        project->addImage(record, false);
        composites.push_back(record);
        const QDir folder(QDir(project->getProjectDir()).filePath(QStringLiteral("Templates/") + id));
        // The folder has to exist before template.xml and lowRes.jpg are written into it.
        QDir().mkpath(folder.path());
        written.append(folder.path());
        FileUtils::writeFile(folder.filePath(QStringLiteral("template.xml")),
                             ("<DigitalTemplate ImageDataID=\"" + id + "\"><ImageDataID>" + id
                              + "</ImageDataID><TemplateWidth>10.0</TemplateWidth><TemplateHeight>8.0</TemplateHeight>"
                                "</DigitalTemplate>")
                                 .toUtf8());
        ImageUtils::saveJPEG(screenshotsLayoutPicture(QSize(120, 96), samples[i].colour, samples[i].openings),
                             folder.filePath(QStringLiteral("lowRes.jpg")), 0.9f);
    }

    if (FullScreenDesignerWindow *window = screenshotOpenDesignerWindow(m_run, m_window, windowNames())) {
        m_run.begin(QStringLiteral("new-composite"));
        // Set by the watch's handler and read after the inner block, when the watch is gone and
        // can no longer change it.
        bool shown = false;
        {
            const std::unique_ptr<test::WindowWatch> watch
                = test::whenWindowShows(QStringLiteral("New Composite"), [&](QWidget *dialog) {
                      shown = true;
                      screenshotShootAndClose(
                          m_run, QStringLiteral("new-composite"), dialog, [](QWidget *shot) {
                              // The fields are taken by position: name, width, height. value()
                              // gives a null pointer when the dialog has fewer fields, where at()
                              // would assert.
                              const QList<QLineEdit *> fields = shot->findChildren<QLineEdit *>();
                              test::typeInto(fields.value(0), QStringLiteral("Holiday"));
                              test::typeInto(fields.value(1), QStringLiteral("10"));
                              test::typeInto(fields.value(2), QStringLiteral("8"));
                              test::clickButton(shot, QStringLiteral("Create Composite"));
                          });
                  });
            screenshotInLoop([window] {
                test::chooseMenuItem(window, {QStringLiteral("File"), QStringLiteral("New Composite")});
            });
        }
        if (!shown)
            m_run.fail(QStringLiteral("new-composite"), QStringLiteral("no window \"New Composite\" showed"));

        m_run.begin(QStringLiteral("template-browser"));
        DigitalTemplateThumbs *templates = window->getTemplateThumbs();
        if (!screenshotSelectTab(window->templateTabs(), templates))
            m_run.fail(QStringLiteral("template-browser"), QStringLiteral("the templates tab did not open"));
        templates->updateGroupCombo();
        ThumbFlowPanel *panel = templates->panel();
        // Selects the second cell, so that the picture shows a selection.
        screenshotInLoop([panel] { QTest::mouseClick(panel, Qt::LeftButton, {}, panel->cellRect(1).center()); });
        // Every cell's picture is in once the loader has handed them over.
        test::waitUntil([panel] {
            // The test samples one pixel per cell, 3 above the centre, and takes a brightness
            // below 40 of 255 as a picture still to come. A panel without cells passes at once.
            const QImage shot = panel->grab().toImage();
            for (int i = 0; i < panel->getCellCount(); ++i) {
                if (shot.pixelColor(panel->cellRect(i).center() - QPoint(0, 3)).value() < 40)
                    return false;
            }
            return true;
        }, ScreenshotRun::WINDOW_DEADLINE_MS);
        // Carries out the layout passes still queued, so that the grab shows the final geometry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_run.save(QStringLiteral("template-browser"), window->grab());
        m_run.collectFaults(QStringLiteral("template-browser"));

        m_run.begin(QStringLiteral("composites-browser"));
        SavedCompositeThumbs *saved = window->getSavedCompositeThumbs();
        if (!screenshotSelectTab(window->templateTabs(), saved))
            m_run.fail(QStringLiteral("composites-browser"),
                       QStringLiteral("the saved composites tab did not open"));
        // At least three, not exactly three, since the project may hold composites of its own
        // besides the samples.
        test::waitUntil([saved] { return saved->getNumComposites() >= 3; }, ScreenshotRun::WINDOW_DEADLINE_MS);
        ThumbFlowPanel *savedPanel = saved->panel();
        test::waitUntil([savedPanel] {
            // Only the first cell is sampled here, and the count is checked before its rectangle
            // is used. The samples clear the limit of 40 even inside an opening: the dimmest page
            // has a brightness of 138, and darker(140) brings it to about 98.
            const QImage shot = savedPanel->grab().toImage();
            return savedPanel->getCellCount() > 0
                   && shot.pixelColor(savedPanel->cellRect(0).center() - QPoint(0, 3)).value() >= 40;
        }, ScreenshotRun::WINDOW_DEADLINE_MS);
        m_run.save(QStringLiteral("composites-browser"), window->grab());
        m_run.collectFaults(QStringLiteral("composites-browser"));
        screenshotSelectTab(window->templateTabs(), templates);

        m_run.begin(QStringLiteral("manage-templates"));
        // Still true from "New Composite" if that dialog showed; without the reset a missing
        // "Manage Templates" would go unreported.
        shown = false;
        {
            const std::unique_ptr<test::WindowWatch> watch
                = test::whenWindowShows(QStringLiteral("Manage Templates"), [&](QWidget *dialog) {
                      shown = true;
                      screenshotShootAndClose(
                          m_run, QStringLiteral("manage-templates"), dialog, [](QWidget *shot) {
                              test::clickButton(shot, QStringLiteral("Close"));
                          });
                  });
            screenshotInLoop([window] {
                test::chooseMenuItem(window,
                                     {QStringLiteral("Templates"), QStringLiteral("Manage Templates")});
            });
        }
        if (!shown)
            m_run.fail(QStringLiteral("manage-templates"), QStringLiteral("no window \"Manage Templates\" showed"));
        // Drops the composite that "Create Composite" started, while the designer window is still
        // at hand.
        screenshotDiscardComposite(window);
    }
    // Each record leaves the composites group before it leaves the project. The group is asked for
    // anew each time, as there may be none.
    for (const std::shared_ptr<ImageData> &record : composites) {
        if (CompositeImagesGroup *group = project->getCompositeImagesGroup())
            group->removeImage(record);
        project->removeImage(record);
        QFile::remove(record->getThumbFile());
    }
    for (const QString &folder : written)
        FileUtils::deleteDir(folder);
}

} // namespace orvella::screenshots
