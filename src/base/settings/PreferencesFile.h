#pragma once

#include "base/IoResult.h"

#include <QString>

namespace orvella {

// Preferences.xml and the raw table behind it, of SystemPreferences, which inherits them: loading,
// saving and the locked access to a key by name. These never change with a new setting, so a
// file that only saves the settings, or a test that sets a key by name, includes this header
// alone and does not recompile with every change to the store.
class PreferencesFile
{
public:
    PreferencesFile() = delete;

    static void loadPrefs();
    // Drops the table and loads it again from the file, proxy set-up included.
    static void reloadPrefs();
    // Writes the whole table to Preferences.xml, replacing the file atomically with one that its
    // owner alone may read (it holds the password reset value). Failures are logged and answered;
    // the table in memory stays in force.
    static IoStatus saveSystemPreferences();
    // Removes the temporaries that kills during saves left in the settings folder (every settings
    // file's, this one's and the others'); at start-up, before anything there is saved. Returns
    // how many went.
    static int removeLeftovers();

    // Locked access to the table for the Preferences dialog: a null value means absent.
    static QString getPreference(const QString &key);
    static void putPreference(const QString &key, const QString &value);
    static void removePreference(const QString &key);
};

} // namespace orvella
