#include "FuzzProcess.h"

#include "base/settings/RemoteHost.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"

#include <QFile>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// Preferences.xml in the data home, loaded as at the first use of a setting and written back
// whole, which reads every setting through its typed getter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString file = DataHome::getSystemPrefFile();
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            fuzz::FuzzProcess::fail(QStringLiteral("could not write ") + file);
    }
    PreferencesFile::reloadPrefs();
    (void)SystemPreferences::toXml();
    (void)SystemPreferences::getRemoteHosts();
    (void)SystemPreferences::getMusicFiles();
    (void)SystemPreferences::getDefaultGroupNames();
    fuzz::FuzzProcess::settle();
    return 0;
}
