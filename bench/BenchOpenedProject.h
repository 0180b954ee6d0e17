#pragma once

// The generated project of BenchProject.h bound to a lab and opened as the program opens it, for the
// benchmarks that time work on an open project.

#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "BenchProject.h"

#include <QDir>

#include <iostream>
#include <memory>

namespace orvella::bench {

// Writes the project of that many records (thumbnails of that longer side, none at 0) below the
// home's Projects folder, makes the lab current and opens the project, its first saves done. Null,
// with the reason on the error stream, when a step failed.
inline std::unique_ptr<ImageProject> openGeneratedProject(int images,
                                                          int thumbSide,
                                                          const std::shared_ptr<OrvelLab> &lab)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Orvella/Projects/") + kFolderName;
    if (!makeProject(folder, images, thumbSide)) {
        std::cerr << "the project could not be written" << std::endl;
        return nullptr;
    }
    if (!lab) {
        std::cerr << "the lab did not read" << std::endl;
        return nullptr;
    }
    ImageMain::setLab(lab);
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    if (!opened) {
        std::cerr << "the project did not open: " << opened.message.toStdString() << std::endl;
        return nullptr;
    }
    std::unique_ptr<ImageProject> project = std::move(opened.project);
    project->waitForSaves();
    return project;
}

} // namespace orvella::bench
