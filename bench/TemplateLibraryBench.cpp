// The template library over a generated home, offscreen:
//  - a library of 3,000 templates scanned and 20 groups of 150 members read: seconds;
//  - the template browser in a 1200 x 800 window filtered ("8x10", "3", back) and scrolled one row
//    at a time to the end over all 3,000: the longest paint, ms;
//  - 1,000 saved composites of a project in the composites browser: ms to the first cells shown.
// The drag of layers on the canvas is measured with the canvas view.
//
//   orvella_template_library_bench

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/TemplateGroup.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/SavedCompositeThumbs.h"
#include "templates/ui/ThumbFlowPanel.h"

#include "BenchEvents.h"
#include "BenchProject.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

namespace {

using namespace orvella;

// The parent folder is made first because QFile::open creates a file but not the directories above
// it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Lays out one numbered folder per template, then the group files that refer to those folders by
// number. The ids are consecutive, so a group's members can be worked out by arithmetic instead of
// being kept in a list.
void writeLibrary(int templates)
{
    const QDir library(DataHome::getDigitalTemplateDir());
    QImage thumb(100, 125, QImage::Format_RGB32);
    thumb.fill(Qt::darkCyan);
    QByteArray jpeg;
    // Only the folder of i = 0 gets an encoded JPEG, and the other folders receive copies of it.
    // This path must therefore name the first folder the loop fills. The copies need no mkpath of
    // their own, since writing the description has already made each folder.
    const QString first = library.filePath(QStringLiteral("1600000000000/thumb.jpg"));
    for (int i = 0; i < templates; ++i) {
        const QDir folder(library.filePath(QString::number(1600000000000LL + i)));
        // The ratios take turns, so each is held by a third of the library: i = 3 gives 0.8, i = 4
        // gives 1.25 and i = 5 gives 1.0.
        const double ratio = i % 3 == 0 ? 0.8 : i % 3 == 1 ? 1.25 : 1.0;
        // For i = 8 the lines are "Template 8", "1" and "3", from 8 % 3 = 2 and 8 % 5 = 3.
        writeBytes(folder.filePath(QStringLiteral("description.txt")),
                   QStringLiteral("Template %1\n%2\n%3\n\n").arg(i).arg(ratio).arg(i % 5).toUtf8());
        writeBytes(folder.filePath(QStringLiteral("template.xml")), "<DigitalTemplate/>");
        if (i == 0)
            ImageUtils::saveJPEG(thumb, first, 0.9f);
        else
            QFile::copy(first, folder.filePath(QStringLiteral("thumb.jpg")));
    }
    for (int g = 0; g < 20; ++g) {
        QByteArray xml = "<TemplateGroup><GroupName>Group " + QByteArray::number(g) + "</GroupName>";
        // With 3,000 templates the 20 groups cover the library exactly once: the last member is 19
        // * 150 + 149 = 2999. The remainder keeps the ids within a smaller library, where members
        // repeat, and it needs templates to be above zero.
        for (int m = 0; m < 150; ++m)
            xml += "<DigitalTemplateThumb>" + QByteArray::number(1600000000000LL + (g * 150 + m) % templates)
                   + "</DigitalTemplateThumb>";
        writeBytes(library.filePath(QStringLiteral("Groups/%1.xml").arg(1700000000000LL + g)), xml + "</TemplateGroup>");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last: QTemporaryDir deletes its folder when it goes,
    // by which time the designer and the application are gone.
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int templates = 3000;
    writeLibrary(templates);

    // Both browsers below hold on to this one designer, so it lives outside their blocks. It is
    // built before the timer starts and is not part of the scan time.
    TemplateDesigner designer(nullptr, QSize(600, 600));
    QElapsedTimer timer;
    timer.start();
    designer.openTemplateGroups();
    const double scanned = double(timer.nsecsElapsed()) / 1e9;
    // The counts come from the designer and not from the constants above, so a scan that found
    // fewer entries shows in the printed line.
    std::cout << "library of " << designer.getAllTemplatesGroup()->getGroupList().size() << " templates and "
              << designer.getUserGroups().size() << " groups scanned: " << scanned << " s" << std::endl;

    {
        DigitalTemplateThumbs browser(designer, nullptr);
        browser.resize(1200, 800);
        browser.show();
        // repaint() does nothing on a hidden widget, so the window has to be visible before a
        // paint can be timed.
        bench::runUntil([&] { return browser.isVisible(); });
        ThumbFlowPanel *panel = browser.panel();
        auto *scroll = browser.findChild<QScrollArea *>();
        qint64 longest = 0;
        // repaint() paints before it returns, so the frame time covers the whole paint. Pending
        // events run only after the time is taken: they are left out of the figure, yet are
        // handled before the next change. The filter or scroll change made before the call is not
        // counted either.
        const auto paintOnce = [&] {
            QElapsedTimer frame;
            frame.start();
            panel->repaint();
            longest = std::max(longest, frame.nsecsElapsed());
            QCoreApplication::processEvents();
        };
        // findText matches the whole entry and gives -1 when there is none, which would clear the
        // selection, so these texts must equal the combo's entries. "All Ratios" comes second to
        // lift the filter before the image count is tried.
        for (const QString &ratio : {QStringLiteral("8x10"), QStringLiteral("All Ratios")}) {
            browser.ratioCombo()->setCurrentIndex(browser.ratioCombo()->findText(ratio));
            paintOnce();
        }
        browser.imagesCombo()->setCurrentIndex(browser.imagesCombo()->findText(QStringLiteral("3")));
        paintOnce();
        browser.imagesCombo()->setCurrentIndex(0);
        paintOnce();
        QScrollBar *bar = scroll->verticalScrollBar();
        // One step is a cell and its gap, which is one row. The maximum is read again on each pass
        // because the events handled in paintOnce may change the range.
        for (int value = 0; value <= bar->maximum(); value += ThumbFlowPanel::CELL + ThumbFlowPanel::GAP) {
            bar->setValue(value);
            paintOnce();
        }
        std::cout << "template browser over " << browser.shownTemplates().size()
                  << " templates filtered and scrolled: longest paint " << double(longest) / 1e6 << " ms" << std::endl;
    }

    {
        std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Composites"));
        if (!project)
            return 1;
        // AppState is given a plain pointer while the unique_ptr keeps ownership, so it has to be
        // cleared before this block ends.
        AppState::setProject(project.get());
        const QDir composites(QDir(project->getProjectDir()).filePath(QStringLiteral("Templates")));
        QImage lowRes(120, 96, QImage::Format_RGB32);
        lowRes.fill(Qt::gray);
        // Each composite has two halves joined by an id: an image record in the project and a
        // template folder whose XML names that record. For i = 7 they are Composite_7.comp with id
        // c7 and the folder 1650000000007.
        for (int i = 0; i < 1000; ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            auto record = std::make_shared<ImageData>(project->getProjectDir(), QStringLiteral("Composite_%1.comp").arg(i),
                                                      QString(), 1, project.get());
            record->setImageID(id);
            record->setIsCompositeImage(true);
            QDir().mkpath(QFileInfo(record->getThumbFile()).absolutePath());
            ImageUtils::saveJPEG(lowRes, record->getThumbFile(), 0.9f);
            // The record is added once its id, composite flag and thumbnail are all in place.
            project->addImage(record, false);
            const QDir folder(composites.filePath(QString::number(1650000000000LL + i)));
            writeBytes(folder.filePath(QStringLiteral("template.xml")),
                       "<DigitalTemplate ImageDataID=\"" + id.toUtf8() + "\"><ImageDataID>" + id.toUtf8()
                           + "</ImageDataID></DigitalTemplate>");
            ImageUtils::saveJPEG(lowRes, folder.filePath(QStringLiteral("lowRes.jpg")), 0.9f);
        }
        SavedCompositeThumbs browser(designer, nullptr);
        browser.resize(600, 800);
        browser.show();
        bench::runUntil([&] { return browser.isVisible(); });
        // The window is already visible and still without a project, so the time starts with
        // setProject and leaves out the opening of the window.
        timer.restart();
        browser.setProject(project.get());
        // The wait ends at the first collection, not when the last composite is in. The repaint
        // that follows puts the drawing of those cells inside the measured time.
        bench::runUntil([&] { return browser.collectionCount() > 0; });
        browser.panel()->repaint();
        std::cout << browser.getNumComposites() << " saved composites: first cells shown after "
                  << double(timer.nsecsElapsed()) / 1e6 << " ms" << std::endl;
        // The browser and AppState let go of the project while it still exists, as the unique_ptr
        // destroys it at the end of the block.
        browser.setProject(nullptr);
        AppState::setProject(nullptr);
    }
    return 0;
}
