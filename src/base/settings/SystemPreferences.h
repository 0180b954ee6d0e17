#pragma once

#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPlatform.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

class CredentialStore;
class RemoteHost;

// The program-wide settings store, the data-home layout and the platform facts.
//
// One table of text values keyed by setting name, loaded from Preferences.xml at the first use of
// any setting, read through typed getters that supply the defaults, changed through setters, and
// written back whole whenever a caller saves. The typed getters and setters live in one small class
// per area (ImagePreferences, ViewerPreferences, StudioPreferences, ServiceAddresses,
// DesignerSwitches, MessageSwitches, RememberedFolders), so that a new setting recompiles only
// the files of its area and a file that only reads settings does not include the store.
// Thread-safe: every table operation is atomic on its own (a getter followed by a setter is not), a
// concurrent first use waits for the load, and overlapping saves never interleave their writes. The
// data-home layout, the platform flags and the file with its raw keys are inherited from the three
// stable headers that declare them, so that SystemPreferences::isMac, the folder getters and
// SystemPreferences::saveSystemPreferences keep their names here while a file needing only those
// includes less.
class SystemPreferences : public DataHome, public SystemPlatform, public PreferencesFile
{
public:
    SystemPreferences() = delete;

    // ---- The store -------------------------------------------------------------------------

    // Every setting in the file's form; absent keys are written with their defaults.
    static std::unique_ptr<pugi::xml_document> toXml();
    // Stores one scalar key from the document by the single-element rule; nothing when the
    // document gives no value for it.
    static void putInPrefs(const QString &key, const pugi::xml_document &document);
    static void setupProxyServer();

    // The lists return copies; every change goes through add, remove or set.
    static QList<RemoteHost> getRemoteHosts();
    static void addRemoteHost(const RemoteHost &host);
    static void removeRemoteHost(const RemoteHost &host);
    static QStringList getMusicFiles();
    static void addMusicFile(const QString &file);
    static void removeMusicFile(const QString &file);
    // Removes the entry at the position; a position outside the list is skipped.
    static void removeMusicFileAt(qsizetype position);
    static QStringList getDefaultGroupNames();
    static void setDefaultGroupNames(const QStringList &names);
    static void addDefaultGroupName(const QString &name);
    static void removeDefaultGroupName(const QString &name);

    // The password store used for the proxy password; the test kit installs an in-memory one.
    static void setCredentialStore(std::shared_ptr<CredentialStore> store);
    // The installed password store, or the keyring when none was installed; never null.
    static std::shared_ptr<CredentialStore> getCredentialStore();

    // For the test kit: recomputes the platform facts and paths from HOME and drops the settings
    // table, the projection table and the projection flag.
    static void resetForTests();

private:
    friend class DesignerSwitches;
    friend class ImagePreferences;
    friend class MessageSwitches;
    friend class PreferencesFile;
    friend class RememberedFolders;
    friend class ServiceAddresses;
    friend class StudioPreferences;
    friend class ViewerPreferences;

    // ---- Table access for the key accessors: each loads first --------------------------------

    // The stored text, or the fallback when the key is absent.
    static QString getText(const QString &key, const QString &fallback);
    // True when the stored text equals "true" ignoring case; the fallback when absent.
    static bool getBoolean(const QString &key, bool fallback);
    // The stored decimal integer or number; the fallback when absent or not a number.
    static int getInteger(const QString &key, int fallback);
    static double getDecimal(const QString &key, double fallback);
    static bool hasKey(const QString &key);
    // Stores the text; a null text removes the key.
    static void putText(const QString &key, const QString &text);
    static void removeKey(const QString &key);

    // ---- The scalar keys, provided by SystemPreferences_keys.cpp with the areas' accessors ----

    // Every scalar key in the order the file holds them: the 82 keys of the file format, then the
    // program's own keys.
    static const QStringList &scalarKeys();
    // The key's value as the file holds it, read through its typed getter (so an absent key gives
    // its default and booleans are lower case).
    static QString scalarKeyText(const QString &key);
};

} // namespace orvella
