#pragma once

#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "../../bench/BenchProject.h"

#include <QDir>
#include <QString>

#include <memory>

namespace orvella::test {

// A project of n image records (IMG_00000.JPG on, each with a 3:2 thumbnail of thumbSide pixels on
// its longer side), opened from the data home below $HOME with its lab made current: the light
// table's tests and its benchmark share it. Null, with the reason in message, when it did not open.
// GUI thread.
inline std::unique_ptr<ImageProject> openLightTableProject(int images, QString &message, int thumbSide = 125)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Orvella/Projects/") + bench::kFolderName;
    if (!bench::makeProject(folder, images, thumbSide)) {
        message = QStringLiteral("the project could not be written");
        return nullptr;
    }
    ImageMain::setLab(bench::makeLab());
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    if (!opened) {
        message = opened.message;
        return nullptr;
    }
    opened.project->waitForSaves();
    return std::move(opened.project);
}

} // namespace orvella::test
