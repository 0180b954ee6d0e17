#pragma once

#include "base/settings/LocalHost.h"
#include "image/ImageUtils.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "lan/FileDispatcher.h"
#include "project/ImageProject.h"
#include "project/ProjectLock.h"
#include "project/ui/OpenProjectPanel.h"
#include "shell/ImageMain.h"

#include "shell/MainWindowFixture.h"
#include "support/LockHolder.h"
#include "support/UiDriver.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>

#include <map>
#include <memory>
#include <optional>

namespace orvella::test {

// The project dialogs' tests: the installation's demo lab, the main window as start-up leaves it,
// projects in the registry made by the program itself or written by hand, and networked computers
// whose shares lie below a mount root in the test's home ("studio-pc" resolves, any other name
// does not).
class ProjectDialogsTestKit : public MainWindowFixture
{
protected:
    static constexpr char REMOTE_HOST[] = "studio-pc";
    static constexpr char REMOTE_FOLDER[] = "Shared/Orvella";

    // A camera file made in code, in the folder "camera" of the home folder.
    QString photo(const QString &name) const
    {
        const QString path = pathInHome(QStringLiteral("camera/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        EXPECT_TRUE(ImageUtils::saveJPEG(image, path, 0.9f).ok());
        return path;
    }

    // Out of line, with addRemoteHost, so that the tests of the windows that start from this kit do
    // not recompile with every new setting.
    void SetUp() override;

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        FileDispatcher::setLocalHost();
        FileDispatcher::setHostLookup({});
        DataHome::setCurrentHost(DataHome::LOCAL_HOST());
        OrvelLab::resetAvailableLabs();
    }

    // The main window, started at the first call; the welcome gets the action (Cancel without one).
    ImageMain &mainWindow(std::function<void(QWidget *welcome)> atWelcome = {})
    {
        if (!m_started) {
            m_started = true;
            start(std::move(atWelcome));
        }
        return window();
    }

    // A project made and saved by the program, its registry file dated that many minutes ago.
    QString makeProject(const QString &name, int minutesAgo = 0) const
    {
        std::unique_ptr<ImageProject> project = ImageProject::createProject(name);
        EXPECT_TRUE(project);
        if (!project)
            return QString();
        EXPECT_TRUE(project->saveProjectNow().ok());
        const QString folder = project->getProjectDir();
        project.reset();
        setRegistryTime(QFileInfo(folder).fileName(), QDateTime::currentDateTime().addSecs(-60 * minutesAgo));
        return folder;
    }

    QString registryFile(const QString &folderName) const
    {
        return pathInHome(QStringLiteral("Orvella/Projects/ProjectNameFiles/") + folderName);
    }

    void setRegistryTime(const QString &folderName, const QDateTime &time) const
    {
        QFile file(registryFile(folderName));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) << folderName.toStdString();
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    QDateTime registryTime(const QString &folderName) const
    {
        return QFileInfo(registryFile(folderName)).lastModified();
    }

    // The networked computer of the settings whose share is there (mounted) or not.
    RemoteHost addRemoteHost(const QString &hostName = QLatin1String(REMOTE_HOST), bool mounted = true) const;

    QString remoteRoot(const QString &hostName = QLatin1String(REMOTE_HOST)) const
    {
        return pathInHome(QStringLiteral("mnt/") + hostName + QLatin1Char('/')
                          + QLatin1String(REMOTE_FOLDER));
    }

    // A project of the demo lab on the networked computer, with its registry file of that age.
    QString writeRemoteProject(const QString &hostName,
                               const QString &folderName,
                               const QString &name,
                               int minutesAgo = 0) const
    {
        const QString root = remoteRoot(hostName);
        const QString folder = root + QStringLiteral("/Projects/") + folderName;
        EXPECT_TRUE(QDir().mkpath(folder));
        writeBytes(
            folder + QStringLiteral("/project.xml"),
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-project>")
             + projectAttributes(
                 name.toHtmlEscaped(), QStringLiteral("77"), QStringLiteral("1"), QStringLiteral("1.3"))
             + QStringLiteral("</orvella-project>"))
                .toUtf8());
        const QString registry = root + QStringLiteral("/Projects/ProjectNameFiles/") + folderName;
        writeBytes(registry, (name + QStringLiteral("|-|-|1|-|-|1.3|-|-|")).toUtf8());
        QFile file(registry);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                                     QFileDevice::FileModificationTime));
        return folder;
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }

    // Every file below the folder with its bytes: what "nothing changed" compares.
    static std::map<QString, QByteArray> folderContents(const QString &folder)
    {
        std::map<QString, QByteArray> contents;
        const QDir root(folder);
        for (const QString &relative :
             root.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            const QString path = root.filePath(relative);
            if (QFileInfo(path).isDir()) {
                for (const auto &[name, bytes] : folderContents(path))
                    contents[relative + QLatin1Char('/') + name] = bytes;
                contents[relative + QLatin1Char('/')] = QByteArray();
            } else {
                contents[relative] = fileBytes(path);
            }
        }
        return contents;
    }

    // The texts of the table's header and rows as the person sees them.
    static QStringList headerTexts(const QTableView *table)
    {
        QStringList texts;
        const QAbstractItemModel *model = table->model();
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
        return texts;
    }
    static QList<QStringList> rowTexts(const QTableView *table)
    {
        QList<QStringList> rows;
        const QAbstractItemModel *model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows << cells;
        }
        return rows;
    }
    static QStringList projectNames(const QTableView *table)
    {
        QStringList names;
        for (const QStringList &row : rowTexts(table))
            names << row.value(0);
        return names;
    }

    // A click (or double click) on the row's first cell.
    static void clickRow(QTableView *table, int row, bool twice = false)
    {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        if (twice) {
            // A person's second press arrives as the double click, then the button comes up.
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        }
    }

    // The open-project table inside a dialog.
    static QTableView *projectTable(const QWidget *dialog)
    {
        const OpenProjectPanel *panel = dialog ? dialog->findChild<OpenProjectPanel *>() : nullptr;
        return panel ? panel->getTable() : nullptr;
    }

    // Whether another installation could take the project's lock now.
    static bool lockIsFree(const QString &projectFolder)
    {
        LockHolder other(ProjectLock::lockFilePath(projectFolder));
        return other.holds();
    }

private:
    bool m_started = false;
};

} // namespace orvella::test
