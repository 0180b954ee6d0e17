/*
 * Remembers the folders last used for adding images, saving PSD files, order files, templates and
 * music, as text entries in SystemPreferences, one key per folder. Four setters pass their
 * argument through absoluteFolder, whose null answer means there is nothing to store; the template
 * folder skips that step. The setters load the store before they write to it. The add-images and
 * PSD setters also save the store, while the other three change it in memory and leave saving to a
 * later call.
 */
#include "base/settings/RememberedFolders.h"

#include "base/FileUtils.h"
#include "base/settings/PreferenceKeys.h"
#include "base/settings/SystemPreferences.h"

#include <QFileInfo>

namespace orvella {

namespace {

// The folder's absolute path; null for no folder.
QString absoluteFolder(const QString &folder)
{
    // Covers null as well as empty. The setters test the result with isNull, so "no folder" has to
    // come back as a null text, not an empty one.
    if (folder.isEmpty())
        return QString();
    // A relative folder is resolved against the working directory at the time of the call:
    // "photos" under /home/a becomes /home/a/photos. Whether the folder exists is not checked.
    return QFileInfo(folder).absoluteFilePath();
}

} // namespace

QString RememberedFolders::getAddImagesDirectory()
{
    return SystemPreferences::getText(PreferenceKey::AddImagesLastDir, FileUtils::getDesktop());
}

void RememberedFolders::setAddImagesDirectory(const QString &folder)
{
    SystemPreferences::loadPrefs();
    const QString path = absoluteFolder(folder);
    if (path.isNull())
        return;
    SystemPreferences::putText(PreferenceKey::AddImagesLastDir, path);
    // Reached only after a folder was stored, so a null or empty argument does not cause a write
    // of the settings file.
    SystemPreferences::saveSystemPreferences();
}

QString RememberedFolders::getSavePSDDirectory()
{
    return SystemPreferences::getText(PreferenceKey::SavePsdLastDir, FileUtils::getDesktop());
}

void RememberedFolders::setSavePSDDirectory(const QString &folder)
{
    SystemPreferences::loadPrefs();
    const QString path = absoluteFolder(folder);
    if (path.isNull())
        return;
    SystemPreferences::putText(PreferenceKey::SavePsdLastDir, path);
    SystemPreferences::saveSystemPreferences();
}

QString RememberedFolders::getOrderfileDirectory()
{
    return SystemPreferences::getText(PreferenceKey::OrderFileDir, FileUtils::getDesktop());
}

void RememberedFolders::setOrderfileDirectory(const QString &folder)
{
    SystemPreferences::loadPrefs();
    const QString path = absoluteFolder(folder);
    if (!path.isNull())
        SystemPreferences::putText(PreferenceKey::OrderFileDir, path);
}

QString RememberedFolders::getLastTemplateImageDir()
{
    return SystemPreferences::getText(PreferenceKey::LastTemplateDir, QStringLiteral(""));
}

// Stores the text as given, so a relative path stays relative. The check is for null alone: an
// empty text gets through and replaces the remembered folder.
void RememberedFolders::setLastTemplateImageDir(const QString &folder)
{
    SystemPreferences::loadPrefs();
    if (!folder.isNull())
        SystemPreferences::putText(PreferenceKey::LastTemplateDir, folder);
}

// The default is a null text, where the template folder's is an empty one; isEmpty covers both,
// isNull tells them apart.
QString RememberedFolders::getLastMusicDir()
{
    return SystemPreferences::getText(PreferenceKey::LastMusicDir, QString());
}

void RememberedFolders::setLastMusicDir(const QString &folder)
{
    SystemPreferences::loadPrefs();
    const QString path = absoluteFolder(folder);
    if (!path.isNull())
        SystemPreferences::putText(PreferenceKey::LastMusicDir, path);
}

} // namespace orvella
