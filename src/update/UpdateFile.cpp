/*
 * Turns one manifest element into a plain value and tells whether it is meant for this system.
 * Nothing is rejected while reading: callers test the fields they need, as the update checker does
 * for a null name, version or download path.
 */
#include "update/UpdateFile.h"

#include "base/XmlUtils.h"
#include "base/settings/SystemPlatform.h"

namespace orvella {

UpdateFile UpdateFile::read(const pugi::xml_node &element)
{
    UpdateFile file;
    file.os = XmlUtils::getNodeValue(element, QStringLiteral("os"));
    file.fileName = XmlUtils::getNodeValue(element, QStringLiteral("file-name"));
    file.version = XmlUtils::getNodeValue(element, QStringLiteral("version"));
    file.fileLocation = XmlUtils::getNodeValue(element, QStringLiteral("file-location"));
    file.labId = XmlUtils::getNodeValue(element, QStringLiteral("lab-id"));
    file.downloadPath = XmlUtils::getNodeValue(element, QStringLiteral("download-path"));
    // Null or any word other than "true" leaves the file packed.
    file.unzip = XmlUtils::getNodeValue(element, QStringLiteral("unzip"))
                     .compare(QLatin1String("true"), Qt::CaseInsensitive)
                 == 0;
    file.sha256 = XmlUtils::getNodeValue(element, QStringLiteral("sha256"));
    return file;
}

// An entry whose os is null matches no platform and is not offered.
bool UpdateFile::matchesPlatform() const
{
    const QLatin1String platform = SystemPlatform::isMac() ? QLatin1String("macintosh") : QLatin1String("linux");
    return os.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0
           || os.compare(platform, Qt::CaseInsensitive) == 0;
}

} // namespace orvella
