#pragma once

#include "project/ImageProject.h"
#include "project/group/ImageGroupListener.h"

namespace orvella {

// The listeners the project registers on its groups. Each is called on the thread that changed
// the group and touches no widget.
struct ImageProject::GroupListeners
{
    // A change of the Trash saves the whole project, unless an import is adding the record or the
    // change is one step of a larger operation.
    class Trash : public ImageGroupListener
    {
    public:
        explicit Trash(ImageProject &project) : m_project(project) {}
        void groupChanged(ImageGroup &group) override;

    private:
        ImageProject &m_project;
    };

    // A change of All Images saves project.xml below version 1.3, else writes its group file.
    class AllImages : public ImageGroupListener
    {
    public:
        explicit AllImages(ImageProject &project) : m_project(project) {}
        void groupChanged(ImageGroup &group) override;

    private:
        ImageProject &m_project;
    };

    // A change of a user, album or ranking group writes its file and refreshes Ungrouped.
    class Member : public ImageGroupListener
    {
    public:
        explicit Member(ImageProject &project) : m_project(project) {}
        void groupChanged(ImageGroup &group) override;

    private:
        ImageProject &m_project;
    };

    explicit GroupListeners(ImageProject &project) : trash(project), allImages(project), member(project) {}

    Trash trash;
    AllImages allImages;
    Member member;
};

} // namespace orvella
