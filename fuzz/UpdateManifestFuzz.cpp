#include "FuzzProcess.h"

#include "base/XmlUtils.h"
#include "update/UpdateFile.h"
#include "update/UpdateVersions.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// An update manifest of the update service, read as the update check reads it: every update-file
// entry for this system, checked against its version log in the folder it names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IoResult<std::unique_ptr<pugi::xml_document>> manifest
        = XmlUtils::parseDocument(bytes, QStringLiteral("UPDATE_LOG"));
    if (!manifest)
        return 0;
    for (const pugi::xpath_node &found : manifest.value()->select_nodes("//update-file")) {
        const UpdateFile file = UpdateFile::read(found.node());
        if (!file.matchesPlatform() || file.fileName.isNull() || file.version.isNull() || file.downloadPath.isNull())
            continue;
        (void)UpdateVersions::checkLocalFileVersion(file.fileName, file.fileLocation, file.version, file.labId);
        (void)UpdateVersions::getHigherVersion(file.version, QStringLiteral("5.7.0"));
    }
    (void)XmlUtils::getNodeValue(*manifest.value(), QStringLiteral("urgency"));
    (void)XmlUtils::getNodeValue(*manifest.value(), QStringLiteral("description"));
    fuzz::FuzzProcess::settle();
    return 0;
}
