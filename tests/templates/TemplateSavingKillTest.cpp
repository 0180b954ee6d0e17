#include "base/XmlUtils.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"

#include "support/CanvasFixture.h"
#include "support/TestProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <iostream>

namespace orvella {
namespace {

const char *const kSaveKillHomeVariable = "ORVELLA_TEST_TEMPLATE_KILL_HOME";
constexpr int kSavesPerChild = 6;

class TemplateSavingKill : public test::CanvasFixture
{
};

// Runs only as a child process of the test below: saves a composite as a template again and
// again in the parent's home, printing "saved <n>" after each, until it is killed.
TEST_F(TemplateSavingKill, ChildSavesTemplatesUntilKilled)
{
    const QByteArray home = qgetenv(kSaveKillHomeVariable);
    if (home.isEmpty())
        GTEST_SKIP() << "a child of AKillDuringSaveAsTemplateLeavesNoHalfTemplateListed";
    // The parent's home, where the next start looks.
    qputenv("HOME", home);
    SystemPreferences::resetForTests();
    std::unique_ptr<DigitalCanvas> page = canvas(10, 8, QSize(500, 400));
    std::cout << "ready" << std::endl;
    for (int saved = 1; saved <= kSavesPerChild; ++saved) {
        const IoResult<QString> made = m_designer->saveAsTemplate(*page, QStringLiteral("Killed"), nullptr, true);
        ASSERT_TRUE(made.ok()) << made.errorMessage().toStdString();
        std::cout << "saved " << saved << std::endl;
    }
    page->flush();
    std::cout << "done" << std::endl;
}

TEST_F(TemplateSavingKill, AKillDuringSaveAsTemplateLeavesNoHalfTemplateListed)
{
    constexpr int kills = 50;
    const QString seedText = qEnvironmentVariable("ORVELLA_TEST_SEED");
    const quint32 seed = seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt();
    std::cout << "[ seed     ] " << seed << " (ORVELLA_TEST_SEED=" << seed << " kills at the same instants)"
              << std::endl;
    QRandomGenerator killTimes(seed);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSaveKillHomeVariable), homePath());
    const QString library = DataHome::getDigitalTemplateDir();
    int whole = 0;
    qint64 spanMs = 0;
    // The first child saves to its end: it gives the span the kills fall into.
    for (int kill = 0; kill <= kills; ++kill) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", child " << kill);
        QProcess child;
        QByteArray output;
        ASSERT_TRUE(test::TestProcess::startReadyChild(child, QStringLiteral("TemplateSavingKill.ChildSavesTemplatesUntilKilled"), environment, output))
            << output.toStdString();
        QElapsedTimer clock;
        clock.start();
        const qint64 killAt = kill == 0 ? -1 : qint64(killTimes.bounded(quint32(std::max<qint64>(spanMs, 1))));
        const QDeadlineTimer done(120000);
        while (child.state() == QProcess::Running && (killAt < 0 || clock.elapsed() < killAt) && !done.hasExpired()) {
            child.waitForReadyRead(1);
            output += child.readAllStandardOutput();
        }
        if (kill == 0) {
            ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(10000));
            spanMs = clock.elapsed();
        } else if (child.state() != QProcess::NotRunning) {
            child.kill();
            ASSERT_TRUE(child.waitForFinished(10000));
        }
        output += child.readAllStandardOutput();
        if (kill == 0) {
            ASSERT_TRUE(output.contains("done")) << output.toStdString();
        }
        int saved = 0;
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("saved "))
                saved = line.mid(6).toInt();
        }
        whole += saved;
        SCOPED_TRACE(testing::Message() << "killed after " << killAt << " ms, " << saved << " saved");

        // The next start's scan: every template listed is whole, every reported save is listed,
        // and nothing a kill left stays behind.
        const AllTemplatesGroup all{QString()};
        for (const std::shared_ptr<DigitalTemplateThumb> &record : all.getGroupList()) {
            const QDir folder(record->getTemplateFolder());
            EXPECT_TRUE(XmlUtils::getDocument(folder.filePath(QStringLiteral("template.xml"))).ok())
                << folder.path().toStdString();
            EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("thumb.jpg"))).size(), 0) << folder.path().toStdString();
            EXPECT_EQ(record->getName(), QStringLiteral("Killed")) << folder.path().toStdString();
        }
        EXPECT_GE(all.getGroupList().size(), std::size_t(whole)) << "a reported save is not listed";
        // A kill may fall after a save was whole but before its report.
        EXPECT_LE(all.getGroupList().size(), std::size_t(whole + 1)) << "more templates than saves";
        QStringList folders = QDir(library).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        folders.removeAll(QStringLiteral("Groups"));
        EXPECT_EQ(folders.size(), qsizetype(all.getGroupList().size()))
            << "a folder that is no template stays in the library: " << folders.join(", ").toStdString();
        // What a kill finished after its last report counts from here on.
        whole = int(all.getGroupList().size());
    }
}

} // namespace
} // namespace orvella
