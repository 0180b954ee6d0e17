// The lab's product templates, in a home of its own: the default-size table's rows read over 2,000
// templates (s), the default size set on 100 templates (s), and the Digital Products tab's first
// display with 300 lab templates (ms: the lab's library opened and its browser shown and painted).
//
//   orvella_lab_setup_bench

#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "labproducts/DefaultSizeTemplates.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "project/ImageProject.h"
#include "base/AppState.h"

#include "BenchProject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace orvella;

// Writes template folders to disk and times three uses of them in turn, with the project and its
// lab set up beforehand. The first two measurements share one set of folders outside the lab's
// library: the rows of all of them are read, then the first hundred get a default size. The tab
// gets templates of its own, written into the lab's template folder just before it is opened.
// Files are written before the clock is restarted, so making the test data is never part of a
// result.
constexpr int kTableTemplates = 2000;
constexpr int kSetTemplates = 100;
constexpr int kTabTemplates = 300;

// A template folder of the lab's library with its description and a two-area layout of 8 x 10.
QString writeTemplate(const QString &library, int number)
{
    // The offset keeps the folder names at six digits: number 7 becomes 100007. An empty string is
    // returned when either file cannot be opened.
    const QString folder = QDir(library).filePath(QString::number(100000 + number));
    QDir().mkpath(folder);
    QFile description(QDir(folder).filePath(QStringLiteral("description.txt")));
    if (!description.open(QIODevice::WriteOnly))
        return QString();
    description.write("Product " + QByteArray::number(number) + "\n0.8\n2\n" + bench::kLabId.toUtf8() + "\n");
    QFile xml(QDir(folder).filePath(QStringLiteral("template.xml")));
    if (!xml.open(QIODevice::WriteOnly))
        return QString();
    xml.write("<DigitalTemplate><TemplateWidth>8.0</TemplateWidth><TemplateHeight>10.0</TemplateHeight>"
              "<DefaultPrintSize>4x6</DefaultPrintSize>");
    // The two areas lie side by side without touching: the first runs from 0.05 to 0.45 of the
    // width, the second from 0.5 to 0.9.
    for (int k = 0; k < 2; ++k)
        xml.write("<Layer><X>" + QByteArray::number(0.05 + k * 0.45)
                  + "</X><Y>0.1</Y><Width>0.4</Width><Height>0.8</Height><ColorR>255</ColorR><ColorG>255</ColorG>"
                    "<ColorB>255</ColorB><ColorA>0</ColorA><Opacity>1.0</Opacity><Sequence>"
                  + QByteArray::number(k)
                  + "</Sequence><ImageArea><ImageX>0.0</ImageX><ImageY>0.0</ImageY><ImageWidth>1.0</ImageWidth>"
                    "<ImageHeight>1.0</ImageHeight></ImageArea></Layer>");
    xml.write("</DigitalTemplate>");
    // Both files are closed by their destructors on return, so their contents are written out
    // before a caller reads the folder.
    return folder;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to outlive everything that uses files below it, so it is declared before the application
    // and the project.
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const std::shared_ptr<OrvelLab> lab = bench::makeLab();
    makeLabCurrent(lab);
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Lab Setup"));
    if (!lab || !project) {
        std::fprintf(stderr, "the lab or the project could not be made\n");
        return 1;
    }
    project->setLab(lab);
    // Only a plain pointer is passed on. The unique_ptr keeps the project, and the pointer is
    // cleared again at the end of main.
    AppState::setProject(project.get());
    // The same size name that writeTemplate puts into each layout as its default.
    const std::shared_ptr<ImageSize> size = lab->getImageSize(QStringLiteral("4x6"));

    const QString tableLibrary = home.filePath(QStringLiteral("table"));
    std::vector<DefaultSizeTemplates::Template> templates;
    for (int number = 0; number < kTableTemplates; ++number)
        templates.push_back({QStringLiteral("Product"), 0.8, writeTemplate(tableLibrary, number)});
    QElapsedTimer clock;
    clock.start();
    // Counts the rows that came back with a default size. The count is printed beside the time, so
    // a fast run that found nothing can be told from a real one.
    std::size_t sized = 0;
    for (const DefaultSizeTemplates::Template &entry : templates)
        sized += DefaultSizeTemplates::readRow(entry, project.get()).defaultSize.isEmpty() ? 0 : 1;
    const double tableSeconds = clock.nsecsElapsed() / 1e9;

    clock.restart();
    int written = 0;
    // These folders were all read by the loop above, so this does not measure a first access to
    // them. Each ok() adds 0 or 1 to the count.
    for (int number = 0; number < kSetTemplates; ++number)
        written += DefaultSizeTemplates::setDefaultPrintSize(templates[std::size_t(number)].folder, size, project.get())
                       .ok();
    const double setSeconds = clock.nsecsElapsed() / 1e9;

    // Only these templates are put where the lab's library is looked up. The 2,000 above stay in
    // their own folder and do not add to the tab's load.
    const QString labLibrary = AllLabTemplatesGroup::getLabTemplateDir(lab->getLabID());
    for (int number = 0; number < kTabTemplates; ++number)
        writeTemplate(labLibrary, number);
    clock.restart();
    {
        // The scope ends before the clock is read, so the time covers building, filling, showing
        // and painting the tab, and destroying it as well.
        LabTemplateDesignerContainer tab(nullptr);
        tab.resize(1024, 768);
        tab.setProject(project.get());
        tab.show();
        QApplication::processEvents();
        // Renders the whole widget into a pixmap at once, so the painting is certain to fall
        // within the time. The picture itself is dropped.
        tab.grab();
    }
    const double tabMs = clock.nsecsElapsed() / 1e6;

    std::printf("default-size rows read over %d templates (s), %zu with a size:  %.2f\n", kTableTemplates, sized,
                tableSeconds);
    std::printf("default size set on %d templates (s), %d written:              %.2f\n", kSetTemplates, written,
                setSeconds);
    std::printf("Digital Products tab first shown with %d lab templates (ms):    %.1f\n", kTabTemplates, tabMs);
    AppState::setProject(nullptr);
    // The exit code depends on the default sizes alone: a single failed setting gives 1.
    return written == kSetTemplates ? 0 : 1;
}
