#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/XmlUtils.h"
#include "project/ImageProject.h"
#include "project/group/AlbumGroup.h"
#include "project/group/ImageGroup.h"
#include "project/group/RankedImageGroup.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A file of the project's groups folder, read as each kind of group the folder holds (a plain,
// ranked or album group by its name), written back, and as the "All Images" order file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageProject &project = fuzz::FuzzProject::project();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(bytes, QStringLiteral("group"));
    if (document) {
        const pugi::xml_node root = document.value()->document_element();
        ImageGroup plain(root, &project);
        plain.loadMutualExclusions();
        (void)plain.toXml();
        RankedImageGroup ranked(root, &project);
        ranked.loadMutualExclusions();
        (void)ranked.toXml();
        AlbumGroup album(root, &project);
        album.loadMutualExclusions();
        (void)album.toXml();
    }

    const QString file = fuzz::FuzzProcess::writeInput(QStringLiteral("groups/All Images"), bytes);
    ImageGroup ordered(QStringLiteral("Fuzz Order"), &project);
    for (const char *id : {"id-a", "id-b"})
        ordered.addImage(project.getImageData(QString::fromLatin1(id)), false);
    ordered.sortByFile(file, &project);
    fuzz::FuzzProcess::settle();
    return 0;
}
