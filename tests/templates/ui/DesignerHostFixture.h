/*
 * Gives designer tests a current project with a Templates folder, and a designer window that is
 * built only when a test first asks for it. Templates and images written before the first host()
 * call are therefore already in place when the window is created. The window is built on the
 * project, and AppState is given a bare pointer to it, so the project is the last of the three to
 * go at teardown.
 */
#pragma once

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"

#include "support/DesignerHost.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// A real project made current and the designer's stand-in window over it, with helpers that write
// library templates and project images. Header only.
class DesignerHostFixture : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
        ScriptedUser::install();
        m_project = ImageProject::createProject(QStringLiteral("Designer"));
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // which copes with a project or host that was never made.
        ASSERT_NE(m_project, nullptr);
        m_folder = m_project->getProjectDir();
        ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/Templates")));
        AppState::setProject(m_project.get());
    }

    void TearDown() override
    {
        // The order matters: first the window that refers to the project, then the global state
        // that points at it, and the project itself last.
        m_host.reset();
        AppState::resetForTests();
        m_project.reset();
        TempHomeTest::TearDown();
    }

    DesignerHost &host()
    {
        // Built and shown once; later calls return the same window.
        if (!m_host) {
            m_host = std::make_unique<DesignerHost>(*m_project);
            m_host->show();
        }
        return *m_host;
    }

    // A library template with its description and a thumb.jpg of the colour.
    QString writeTemplate(const QString &folder, const QString &description, const QColor &colour = Qt::red)
    {
        const QDir dir(QDir(DataHome::getDigitalTemplateDir()).filePath(folder));
        QDir().mkpath(dir.path());
        writeBytes(dir.filePath(QStringLiteral("description.txt")), description.toUtf8());
        // The size is 8 x 10 whatever ratio the description names, so a test that compares the two
        // has to write a matching ratio such as 0.8.
        writeBytes(dir.filePath(QStringLiteral("template.xml")),
                   "<DigitalTemplate><TemplateWidth>8.0</TemplateWidth><TemplateHeight>10.0</TemplateHeight></DigitalTemplate>");
        QImage thumb(100, 125, QImage::Format_RGB32);
        thumb.fill(colour);
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(ImageUtils::saveJPEG(thumb, dir.filePath(QStringLiteral("thumb.jpg")), 0.9f).ok());
        return dir.path();
    }

    // A project image of that name (a composite's is "<name>.comp").
    std::shared_ptr<ImageData> image(const QString &id, const QString &name, bool composite = false)
    {
        auto record = std::make_shared<ImageData>(m_folder, name, QString(), 1700000000000, m_project.get());
        // The ID and the composite flag are set before the project receives the record, so it is
        // never added half filled in.
        record->setImageID(id);
        record->setIsCompositeImage(composite);
        m_project->addImage(record, false);
        return record;
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // A failure here ends only this helper; the calling test records it and carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString m_folder;
    // Declared before the host, so that plain member destruction would also take the window down
    // first.
    std::unique_ptr<ImageProject> m_project;
    std::unique_ptr<DesignerHost> m_host;
};

} // namespace orvella::test
