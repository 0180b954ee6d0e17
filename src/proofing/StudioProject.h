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

    // Asks the photographer, over the main window on the GUI thread while the calling thread waits,
    // to find the image's missing source file; true when one was found, which the image then
    // refers to. False when the photographer gave up or no window can ask.
    bool locateImage(const std::shared_ptr<ImageData> &image) const;
    // Shows the rotation-mismatch dialog for the image (the calling thread waits) and moves the
    // turned-back copy it writes into the "rotated-images" work folder; that copy, or null when
    // the photographer cancelled or no dialog is installed.
    QString rotateImage(const std::shared_ptr<ImageData> &image) const;
    // Copies the image's source file from the computer whose data home is in use into the
    // "remoted-images" work folder; that copy, or null when the transfer failed (logged) or the
    // task was stopped first. Blocks: a worker's call.
    QString remoteImage(const ImageData &image, const TaskListener &listener) const;
    // Writes a copy of the image's source file with each side times the scale (rounded) into the
    // "reduced-images" work folder as a JPEG of quality 1.0: grey pictures scaled bicubic, others
    // drawn scaled into a picture of the same format. That copy, or null when the source cannot be
    // read or written (reported on the error output) or the task was stopped before the write.
    // A worker's call.
    QString reduceImage(const ImageData &image, double scale, const TaskListener &listener) const;

private:
    ImageProject *m_project = nullptr;      // not owned, or m_loaded
    std::unique_ptr<ImageProject> m_loaded; // opened here
};

} // namespace orvella
