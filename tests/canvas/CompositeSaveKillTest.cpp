#include "canvas/TemplateDesigner.h"

#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "project/ImageProject.h"
#include "templates/CompositeUtils.h"

#include "support/ProjectFixture.h"
#include "support/TestProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <iostream>

namespace orvella {
namespace {

const char *const kCompositeKillProjectVariable = "ORVELLA_TEST_COMPOSITE_KILL_PROJECT";

class CompositeSaveKill : public test::ProjectFixture
{
protected:
    // The program's temporaries anywhere in the folder.
    static QStringList temporariesIn(const QString &folder)
    {
        QStringList found;
        QDirIterator files(folder, {QStringLiteral("*.orvella-tmp-*")}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            found.append(files.next());
        return found;
    }
};

// Runs only as a child process of the test below: opens the parent's project and saves new and
// changed composites in it until it is killed.
TEST_F(CompositeSaveKill, ChildSavesCompositesUntilKilled)
{
    const QString folder = qEnvironmentVariable(kCompositeKillProjectVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "a child of AKillDuringACompositeSaveLeavesNoTemporaryAfterTheNextOpening";
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    AppState::setProject(opened.project.get());
    TemplateDesigner designer(nullptr, QSize(800, 800));
    std::cout << "ready" << std::endl;
    for (int composite = 0;; ++composite) {
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(opened.project.get(), &designer);
        ASSERT_TRUE(made.ok()) << made.errorMessage().toStdString();
        DigitalCanvas &page = *made.value();
        page.setCanvasWidth(10);
        page.setCanvasHeight(8);
        page.setSize(QSize(1000, 800));
        Layer *layer = page.addLayer(QRectF(0.2, 0.2, 0.5, 0.5), Qt::blue);
        designer.setDigitalCanvas(&page);
        for (int save = 0; save < 3; ++save) {
            layer->setLayerRotation(float(10 * save + 5));
            layer->setOpacity(save % 2 == 0 ? 0.5f : 0.8f);
            page.setCanvasModified(true);
            ASSERT_TRUE(designer.saveComposite());
        }
        designer.setDigitalCanvas(nullptr);
        page.flush();
        std::cout << "saved " << composite << std::endl;
    }
}

TEST_F(CompositeSaveKill, AKillDuringACompositeSaveLeavesNoTemporaryAfterTheNextOpening)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Composites"));
    ASSERT_TRUE(project);
    project->saveProject();
    project->waitForSaves();
    const QString folder = project->getProjectDir();
    project.reset();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", homePath());
    environment.insert(QString::fromLatin1(kCompositeKillProjectVariable), folder);
    int leftBehind = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QByteArray output;
        ASSERT_TRUE(test::TestProcess::startReadyChild(child, QStringLiteral("CompositeSaveKill.ChildSavesCompositesUntilKilled"), environment, output))
            << output.toStdString();
        // Killed the moment one of the save's temporaries is there, or once the save after a
        // number of them has begun.
        const QDeadlineTimer deadline(60000);
        bool caught = false;
        while (!caught && !deadline.hasExpired() && child.state() == QProcess::Running)
            caught = !temporariesIn(folder + QStringLiteral("/Templates")).isEmpty();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_TRUE(caught) << "no save in time";
        leftBehind += int(temporariesIn(folder).size());

        // The next opening: no temporary stays, and every composite folder left holds a whole one.
        ImageProject::OpenResult reopened = ImageProject::getProject(folder, nullptr);
        ASSERT_TRUE(reopened) << reopened.message.toStdString();
        EXPECT_EQ(temporariesIn(folder), QStringList());
        for (const QFileInfo &composite :
             QDir(folder + QStringLiteral("/Templates")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            EXPECT_TRUE(CompositeUtils::savedCompositeExists(composite.filePath())
                        || QDir(composite.filePath()).isEmpty())
                << composite.filePath().toStdString();
        }
        reopened.project.reset();
    }
    EXPECT_GT(leftBehind, 0) << "no kill left a temporary to remove";
}

} // namespace
} // namespace orvella
