#pragma once

#include "proofing/DigitalProject.h"

#include <memory>

namespace orvella {

class ImageProject;

// The project adapter over an ordinary project: made from an open project, or from a project
// folder and its project file for a project that is only listed, whose project is opened on
// demand (loadLegacyProject).
//
// Not thread-safe: one thread at a time uses an adapter.
class StudioProject : public DigitalProject
{
public:
    // Over an open project (not owned); its name, identifier and folders are taken from it.
    explicit StudioProject(ImageProject &project);
    // Over a listed project; openProject fills the name and identifier.
    StudioProject(const QString &projectFolder, const QString &projectFile);
    ~StudioProject() override;

    // Opens the project the first time it is asked; true when it is open. A failure writes
    // " error loading project " and the reason on the error output.
    bool loadLegacyProject();
    // The adapted project; null until loaded.
    ImageProject *getImageProject() const { return m_project; }

    QStringList getAllImageNames() const override;
    std::shared_ptr<ImageData> getImageDataByIden(const QString &iden) const override;
    std::shared_ptr<ImageData> getImageDataByName(const QString &name) const override;
    // The project is local and the image's source file is missing.
    bool isImageToBeLocated(const ImageData &image) const override;
    // The project's data home is on another computer and the source file is not here.
    bool isImageToBeRemoted(const ImageData &image) const override;
    // The source file exists and its pixel size, read from its header, differs from the image's
    // stored original size.
    bool isImageToBeRotated(const ImageData &image) const override;

private:
    ImageProject *m_project = nullptr;      // not owned, or m_loaded
    std::unique_ptr<ImageProject> m_loaded; // opened here
};

} // namespace orvella
