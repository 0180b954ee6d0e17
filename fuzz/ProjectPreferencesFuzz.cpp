/*
 * Writes the input over the preferences file of the shared fuzz project, loads it into a
 * ProjectPreferences and calls its getters, whose values are discarded. The settings are then
 * serialized, saved, reloaded and serialized again, and the two byte strings must be equal. A
 * failed save is reported as a failure too, whatever the input was.
 */
#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/XmlDocumentWriter.h"
#include "project/ImageProject.h"
#include "project/ProjectPreferences.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A project's ProjectPreferences.xml, read as opening the project reads it, every value and album
// review read, then saved: what the program saves must read back as the same settings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ImageProject &project = fuzz::FuzzProject::project();
    const QString file = QDir(project.getProjectDir()).filePath(QLatin1String(ProjectPreferences::FILE_NAME));
    (void)fuzz::FuzzProcess::writeInput(
        QDir(fuzz::FuzzProcess::home()).relativeFilePath(file),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    ProjectPreferences preferences(&project);
    (void)preferences.getCompositeSequence();
    (void)preferences.getUserCompositeName();
    (void)preferences.getCompositeLastUsedWidth();
    (void)preferences.getCompositeLastUsedHeight();
    (void)preferences.getCustomerPhoneNumber();
    (void)preferences.getPriceListID();
    (void)preferences.getJobType();
    (void)preferences.getAlbumReviews();

    // Taken after the getters and before the save, so it includes any change the getters made to
    // the settings.
    const QByteArray read = XmlDocumentWriter::toBytes(*preferences.toXml());
    if (!preferences.savePreferences())
        fuzz::FuzzProcess::fail(QStringLiteral("the project preferences could not be saved"));
    // The same object is used again, so without this reload the comparison would set the settings
    // in memory against themselves.
    preferences.reloadPreferences();
    if (XmlDocumentWriter::toBytes(*preferences.toXml()) != read)
        fuzz::FuzzProcess::fail(QStringLiteral("saved project preferences that read back otherwise"));
    fuzz::FuzzProcess::settle();
    return 0;
}
