/*
 * Writes the input as the projection settings file, loads it, reads the settings and checks that
 * saving and reloading gives the same XML bytes. The settings are reached through static
 * functions, so there is no object to create for each input, and the order of write, reload, read,
 * save and reload matters.
 */
#include "FuzzProcess.h"

#include "base/XmlDocumentWriter.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/DataHome.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// ProjectionSalesPreferences.xml beside Preferences.xml, read as its first use reads it, every
// setting and screen read through its getter, then saved: what the program saves must read back
// as the same settings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QString file = QDir(DataHome::SYSTEM_PREFERENCES_PATH())
                             .filePath(QStringLiteral("ProjectionSalesPreferences.xml"));
    (void)fuzz::FuzzProcess::writeInput(
        QDir(fuzz::FuzzProcess::home()).relativeFilePath(file),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    // Static settings can outlast one input, so this reload has to follow the write and precede
    // the getters; otherwise they could answer for the previous file.
    ProjectionPreferences::reloadPrefs();
    (void)ProjectionPreferences::getAreaWidth();
    (void)ProjectionPreferences::getAreaHeight();
    (void)ProjectionPreferences::getResolutionWidth();
    (void)ProjectionPreferences::getResolutionHeight();
    (void)ProjectionPreferences::getPriceListFile();
    (void)ProjectionPreferences::getLabFile();
    (void)ProjectionPreferences::isProjectionIntegrated();
    (void)ProjectionPreferences::isLabSet();
    (void)ProjectionPreferences::getSlideShowFitImage();
    (void)ProjectionPreferences::getSlideShowFade();
    // The keys come from the loaded settings, so getDisplay is asked only about listed displays,
    // and not at all when there are none.
    for (const int display : ProjectionPreferences::getDisplayScreens().keys())
        (void)ProjectionPreferences::getDisplay(display);

    // The reference for the comparison below, taken before the save so that a change made by
    // saving or reloading shows up as a difference.
    const QByteArray read = XmlDocumentWriter::toBytes(*ProjectionPreferences::toXml());
    if (!ProjectionPreferences::savePreferences())
        fuzz::FuzzProcess::fail(QStringLiteral("the projection settings could not be saved"));
    ProjectionPreferences::reloadPrefs();
    if (XmlDocumentWriter::toBytes(*ProjectionPreferences::toXml()) != read)
        fuzz::FuzzProcess::fail(QStringLiteral("saved projection settings that read back otherwise"));
    fuzz::FuzzProcess::settle();
    return 0;
}
