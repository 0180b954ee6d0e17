#pragma once

#include "base/settings/DataHome.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "shell/ImageMainState.h"
#include "support/BuiltInstallation.h"
#include "support/EventWait.h"
#include "support/MainWindowStart.h"
#include "support/ProjectFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace orvella::test {

// The main window started as the launcher starts it, from an installation folder the test
// chooses: by default a copy of the built installation's data (BuiltInstallation), whose lab.zip
// holds the demo lab ("Northbrook Demo Photo Lab", id "1"). An open project is closed and the
// window goes before the next test.
class MainWindowFixture : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        ImageMainState::resetForTests();
        m_hadInstallFolder = qEnvironmentVariableIsSet(DataHome::INSTALL_DIR_VARIABLE);
        m_previousInstallFolder = qgetenv(DataHome::INSTALL_DIR_VARIABLE);
        ASSERT_TRUE(m_builtCopy.isValid());
        const IoStatus copied = BuiltInstallation::copyInto(m_builtCopy.path());
        ASSERT_TRUE(copied.ok()) << copied.errorMessage().toStdString();
        setInstallFolder(m_builtCopy.path());
    }

    void TearDown() override
    {
        if (m_window)
            ImageMain::closeProject();
        m_window.reset();
        ImageMain::closeProject();
        ImageMainState::resetForTests();
        if (m_hadInstallFolder)
            qputenv(DataHome::INSTALL_DIR_VARIABLE, m_previousInstallFolder);
        else
            qunsetenv(DataHome::INSTALL_DIR_VARIABLE);
        ProjectFixture::TearDown();
    }

    static void setInstallFolder(const QString &folder)
    {
        qputenv(DataHome::INSTALL_DIR_VARIABLE, QFile::encodeName(folder));
    }

    // An installation folder of the test's own, empty until the test fills it.
    QString emptyInstallFolder()
    {
        EXPECT_TRUE(m_install.isValid());
        return m_install.path();
    }

    ImageMain &start(std::function<void(QWidget *welcome)> atWelcome = {})
    {
        m_window = startMainWindow(std::move(atWelcome));
        return *m_window;
    }
    ImageMain &window() const { return *m_window; }
    // Closes the open project and lets the window go, as quitting the program does; start may
    // follow.
    void stop()
    {
        ImageMain::closeProject();
        m_window.reset();
        ImageMainState::resetForTests();
    }

    // A new project of the current lab, not yet open.
    static std::shared_ptr<ImageProject> newProject(const QString &name)
    {
        std::unique_ptr<ImageProject> project = ImageProject::createProject(name);
        EXPECT_NE(project, nullptr) << "could not create " << name.toStdString();
        return std::shared_ptr<ImageProject>(std::move(project));
    }

    // A landscape photo of 900 x 600 whose colours change with the index: a sky over a dark hill.
    static QImage cardLandscape(int index)
    {
        QImage picture(900, 600, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv((index * 41 + 20) % 360, 130, 235));
        QPainter painter(&picture);
        painter.setBrush(QColor::fromHsv((index * 41 + 180) % 360, 170, 100));
        painter.drawEllipse(QPointF(450, 650), 520, 300);
        return picture;
    }

    // The main window with its menus, placed on the screen and active, as a person finds it
    // before the first real click; false when it did not become active in time.
    bool showForRealInput(int deadlineMs)
    {
        window().createMenuBar();
        window().setGeometry(QRect(40, 60, 1400, 1000));
        window().activateWindow();
        return QTest::qWaitForWindowActive(&window(), deadlineMs);
    }

    // Writes the picture as card/<name> in the home and imports it into the project, as a photo
    // from a camera's card; null, with the test failed, when either step fails.
    std::shared_ptr<ImageData>
    importCardPhoto(ImageProject &project, const QString &name, const QImage &picture) const
    {
        const QString file = pathInHome(QStringLiteral("card/") + name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!ImageUtils::saveJPEG(picture, file, 0.9f).ok()) {
            ADD_FAILURE() << "could not write " << file.toStdString();
            return nullptr;
        }
        const ImageResult<std::shared_ptr<ImageData>> imported
            = project.importImage(file, name, QDateTime::currentMSecsSinceEpoch(), true);
        EXPECT_TRUE(imported.ok()) << imported.errorMessage().toStdString();
        return imported.ok() ? imported.value() : nullptr;
    }

    // Opens and closes on a worker, as the File menu's commands do, while the GUI thread runs.
    static QString openOnWorker(const std::shared_ptr<ImageProject> &project)
    {
        QString answer = QStringLiteral("<not answered>");
        Worker worker([&] { answer = ImageMain::openProject(project); });
        EXPECT_TRUE(test::waitUntil([&] { return worker.isFinished(); }, 60000));
        return answer;
    }
    static bool closeOnWorker()
    {
        bool closed = false;
        Worker worker([&] { closed = ImageMain::closeProject(); });
        EXPECT_TRUE(test::waitUntil([&] { return worker.isFinished(); }, 60000));
        return closed;
    }

private:
    std::unique_ptr<ImageMain> m_window;
    QTemporaryDir m_install;
    QTemporaryDir m_builtCopy;
    bool m_hadInstallFolder = false;
    QByteArray m_previousInstallFolder;
};

} // namespace orvella::test
