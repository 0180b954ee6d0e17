#pragma once

#include <QString>

namespace orvella {

// Remembered folders. The folder setters store the absolute path and ignore a null or empty
// folder; the last template folder is a plain text whose null is ignored.
//
// Each accessor loads the settings store (SystemPreferences) first. Getters give the key's default
// when it is absent and when a number does not parse; no setter writes the file unless marked
// "Saves". Kept apart from the store so that a new setting recompiles only the files of its area.
class RememberedFolders
{
public:
    RememberedFolders() = delete;

    // Absent: Desktop in the home folder.
    static QString getAddImagesDirectory();
    // Saves.
    static void setAddImagesDirectory(const QString &folder);
    // Absent: Desktop in the home folder.
    static QString getSavePSDDirectory();
    // Saves.
    static void setSavePSDDirectory(const QString &folder);
    // Absent: Desktop in the home folder.
    static QString getOrderfileDirectory();
    static void setOrderfileDirectory(const QString &folder);
    // Absent: the empty text.
    static QString getLastTemplateImageDir();
    static void setLastTemplateImageDir(const QString &folder);
    // Absent: null.
    static QString getLastMusicDir();
    static void setLastMusicDir(const QString &folder);
};

} // namespace orvella
