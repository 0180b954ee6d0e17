#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella::test {

// Qt's offscreen platform given two screens side by side, "Main" (1000 x 800) and "Wall" to its
// right (1280 x 720), for a child test process: the value of its QT_QPA_PLATFORM, or null when the
// screen file could not be written. The file lives as long as this object.
class TwoOffscreenScreens
{
public:
    TwoOffscreenScreens()
    {
        if (!m_folder.isValid())
            return;
        const QString config = m_folder.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        const QByteArray screens = R"({"screens": [
        {"name": "Main", "x": 0, "y": 0, "width": 1000, "height": 800, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1},
        {"name": "Wall", "x": 1000, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}
    ]})";
        if (file.write(screens) == screens.size() && file.flush())
            m_platform = QStringLiteral("offscreen:configfile=") + config;
    }

    const QString &platform() const { return m_platform; }

    // Runs this test program again on the two screens with the gtest filter, the case named in the
    // environment variable; a test failure unless the child passes its one test.
    void runChild(const char *caseVariable, const char *caseName, const QString &filter) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(caseVariable), QLatin1String(caseName));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), m_platform);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
        ASSERT_TRUE(child.waitForStarted(10000));
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished(10000);
            ADD_FAILURE() << "the child did not end in time";
        }
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }

private:
    QTemporaryDir m_folder;
    QString m_platform;
};

} // namespace orvella::test
