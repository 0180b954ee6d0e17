#include "FuzzProcess.h"

#include "base/XmlUtils.h"
#include "image/ImageData.h"
#include "image/ImageFileNames.h"
#include "image/ImageRecordFile.h"
#include "lan/RecordedOriginals.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

namespace {

// The original the record names, as opening its project reads it; null when it names none.
QString namedOriginal(const QByteArray &bytes, const QString &projectFolder)
{
    const IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(bytes, QStringLiteral("record.xml"));
    if (!document)
        return QString();
    ImageProject bare(projectFolder);
    const IoResult<std::unique_ptr<ImageData>> record
        = ImageRecordFile::fromXml(projectFolder, document.value()->document_element(), &bare);
    if (!record || !ImageFileNames(*record.value()).hasFileNames())
        return QString();
    const QString original = record.value()->getOriginalFile();
    return QDir::isAbsolutePath(original) ? QDir::cleanPath(original) : QString();
}

} // namespace

// An image record in a project's ImageData folder, read as the file server's index of recorded
// originals reads it. The original the record names is in the index exactly while the record is.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString projects = QStringLiteral("served/Projects");
    fuzz::FuzzProcess::removeInHome(projects);
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString record
        = fuzz::FuzzProcess::writeInput(projects + QStringLiteral("/p/ImageData/5abc.xml"), bytes);
    const QString projectsFolder = QDir(fuzz::FuzzProcess::home()).filePath(projects);

    RecordedOriginals index(projectsFolder);
    index.refresh();
    const QString original = namedOriginal(bytes, projectsFolder + QStringLiteral("/p"));
    if (!original.isNull() && !index.isRecorded(original))
        fuzz::FuzzProcess::fail(QStringLiteral("a recorded original missing from the index: ") + original);

    QFile::remove(record);
    index.refresh();
    if (!original.isNull() && index.isRecorded(original))
        fuzz::FuzzProcess::fail(QStringLiteral("an original still in the index once its record went"));
    fuzz::FuzzProcess::settle();
    return 0;
}
