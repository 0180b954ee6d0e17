/*
 * Writes the input as the project.xml of a freshly emptied project folder and opens that folder as
 * a project, discarding the result.
 */
#include "FuzzProcess.h"

#include "project/ImageProject.h"

#include <QFileInfo>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A project folder holding only this project.xml, opened as Open Project opens it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folderName = QStringLiteral("Orvella/Projects/fuzzed");
    fuzz::FuzzProcess::removeInHome(folderName);
    const QString file = fuzz::FuzzProcess::writeInput(
        folderName + QStringLiteral("/project.xml"),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    {
        // The inner scope destroys the opened result before the second settle, so settling happens
        // once while it exists and once after.
        ImageProject::OpenResult opened = ImageProject::getProject(QFileInfo(file).absolutePath(), nullptr);
        fuzz::FuzzProcess::settle();
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
