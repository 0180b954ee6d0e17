#pragma once

#include "base/AppState.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include "support/ProjectFixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace orvella::test {

// A new project with built-in groups and images named as given (identifier "id-" + name), made
// the open project for the test; closed before the next test. For the tests that file, drag and
// name groups.
class GroupTestProject : public ProjectFixture
{
protected:
    void TearDown() override
    {
        AppState::setProject(nullptr);
        m_project.reset();
        ProjectFixture::TearDown();
    }

    ImageProject &makeProject(const QStringList &imageNames)
    {
        m_project = ImageProject::createProject(QStringLiteral("Grouping"));
        EXPECT_NE(m_project, nullptr);
        for (const QString &name : imageNames)
            addImage(name);
        AppState::setProject(m_project.get());
        return *m_project;
    }

    std::shared_ptr<ImageData> addImage(const QString &name)
    {
        auto image = std::make_shared<ImageData>(
            m_project->getProjectDir(), name, QStringLiteral("/photos/") + name, 5, m_project.get());
        image->setImageID(QStringLiteral("id-") + name);
        m_project->addImage(image);
        return image;
    }

    ImageProject &project() const { return *m_project; }

    // A user group holding the named images in that order.
    ImageGroup &userGroup(const QString &groupName, const QStringList &imageNames)
    {
        m_project->addGroup(groupName);
        ImageGroup *group = m_project->getGroupObjectByName(groupName);
        EXPECT_NE(group, nullptr);
        group->addImages(images(imageNames));
        return *group;
    }

    std::vector<std::shared_ptr<ImageData>> images(const QStringList &names) const
    {
        std::vector<std::shared_ptr<ImageData>> records;
        for (const QString &name : names)
            records.push_back(m_project->getImageData(QStringLiteral("id-") + name));
        return records;
    }

    static QStringList names(const std::vector<std::shared_ptr<ImageData>> &records)
    {
        QStringList list;
        for (const auto &record : records) {
            if (record)
                list << record->getName();
        }
        return list;
    }

    // The image names that the group's file lists, in its order.
    QStringList namesInGroupFile(const ImageGroup &group) const
    {
        const std::unique_ptr<pugi::xml_document> document = readXml(m_project->getGroupFile(group));
        QStringList list;
        for (const pugi::xml_node id :
             document->document_element().child("image-list").children("image-name"))
            list << QString::fromUtf8(id.text().get()).mid(3);
        return list;
    }

private:
    std::unique_ptr<ImageProject> m_project;
};

} // namespace orvella::test
