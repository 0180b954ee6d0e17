#pragma once

#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/group/ImageGroupListener.h"
#include "image/ImageData.h"

#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

namespace orvella::test {

// Counts the notifications of every group it listens to, by group name; any thread.
class CountingGroupListener : public ImageGroupListener
{
public:
    void groupChanged(ImageGroup &group) override
    {
        const std::lock_guard lock(m_mutex);
        ++m_calls[group.getGroupName()];
        if (group.isChangePartOfLargerOperation())
            ++m_marked[group.getGroupName()];
    }
    int count(const QString &name) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_calls.find(name);
        return found == m_calls.end() ? 0 : found->second;
    }
    int marked(const QString &name) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_marked.find(name);
        return found == m_marked.end() ? 0 : found->second;
    }

private:
    mutable std::mutex m_mutex;
    std::map<QString, int> m_calls;
    std::map<QString, int> m_marked;
};

// A new project in the temporary data home with its built-in groups, and images made for it
// without decoding anything: each has an original file of a few bytes beside the project.
class GroupProjectTest : public TempHomeTest
{
protected:
    using ImagePtr = ImageGroup::ImagePtr;
    using ImageList = ImageGroup::ImageList;

    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_project = ImageProject::createProject(QStringLiteral("Groups"));
        ASSERT_TRUE(m_project);
    }

    void TearDown() override
    {
        if (m_project) {
            m_project->waitForSaves();
            m_project.reset();
        }
        TempHomeTest::TearDown();
    }

    ImagePtr addImage(const QString &name)
    {
        const QString original = writeFile(QStringLiteral("originals/") + name, QByteArray("not a picture"));
        auto image = std::make_shared<ImageData>(
            m_project->getProjectDir(), name, original, 1700000000000, m_project.get());
        image->setImageID(QStringLiteral("id-") + QString(name).replace(QLatin1Char('.'), QLatin1Char('_')));
        m_project->addImage(image);
        return image;
    }

    ImageGroup &addUserGroup(const QString &name)
    {
        m_project->addGroup(name);
        ImageGroup *group = m_project->getGroupObjectByName(name);
        EXPECT_NE(group, nullptr);
        return *group;
    }

    static QStringList names(const ImageList &images)
    {
        QStringList result;
        for (const ImagePtr &image : images)
            result.append(image ? image->getName() : QStringLiteral("<empty>"));
        return result;
    }

    // Waits for the worker while the GUI thread answers the questions it hands over.
    static bool waitFor(const std::shared_ptr<QThread> &worker)
    {
        if (!worker)
            return false;
        QDeadlineTimer deadline(20000);
        while (!worker->isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return worker->wait(deadline);
    }

    static ScriptedUser &user() { return ScriptedUser::current(); }
    // A new scripted user, for a test that changes its answers (the first matching rule wins).
    static ScriptedUser &freshUser()
    {
        ScriptedUser::install();
        return ScriptedUser::current();
    }
    static ScriptedUser::Reply reply(int option, bool ticked = false)
    {
        ScriptedUser::Reply answer;
        answer.option = option;
        answer.ticked = ticked;
        return answer;
    }

    std::unique_ptr<ImageProject> m_project;
};

} // namespace orvella::test
