#include "FuzzProcess.h"

#include "base/PathContainment.h"
#include "base/net/URLConnector.h"
#include "base/settings/DataHome.h"
#include "lab/LabLiteDescription.h"
#include "lab/OrvelLab.h"

#include <QDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace orvella;

// The maker's get_labs reply, line by line as the lab download reads it, sorted as the download
// dialog lists it; and the same bytes as a catalogue in the standard folder, read by the lab list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::vector<LabLiteDescription> labs;
    for (const QString &line : URLConnector::splitLines(bytes)) {
        const LabLiteDescription lab(line);
        if (!lab.isValid())
            continue;
        if (lab.getLabID().isEmpty() || lab.getLabName().isEmpty() || lab.getState().isEmpty())
            fuzz::FuzzProcess::fail(QStringLiteral("a listed lab without one of its three pieces"));
        if (PathContainment::isSafeName(lab.getLabID()))
            labs.push_back(lab);
    }
    std::sort(labs.begin(), labs.end());
    for (size_t i = 1; i < labs.size(); ++i) {
        if (labs[i] < labs[i - 1])
            fuzz::FuzzProcess::fail(QStringLiteral("listed labs that do not sort"));
    }

    const QString folder = DataHome::getLabLiteLabsDirectory();
    (void)fuzz::FuzzProcess::writeInput(
        QDir(fuzz::FuzzProcess::home()).relativeFilePath(QDir(folder).filePath(QStringLiteral("fuzz.lab"))), bytes);
    for (const auto &lab : OrvelLab::getUnloadedLabs())
        (void)lab->getLabName();
    fuzz::FuzzProcess::settle();
    return 0;
}
