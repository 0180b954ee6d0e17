#pragma once

#include <QString>

namespace orvella {

class Host;
class LocalHost;

// The data-home layout of SystemPreferences, which inherits it: the program's version, the
// launcher's variables, the fixed local paths, the current host and the folders of its data home
// and of a project. A file that needs only these includes this header alone, and so does not
// recompile with every new setting.
//
// Folders are absolute paths and null means none. An operation that makes its folder exist
// returns the folder even when it could not be made. None of these loads the settings, except
// that a networked computer's data home reads the mount root setting.
class DataHome
{
public:
    DataHome() = delete;

    static constexpr char ORVELLA_BUILD[] = "5.7.4";
    static constexpr char LINE_BREAK[] = "\n";
    // Where the launcher announces the installation folder.
    static constexpr char INSTALL_DIR_VARIABLE[] = "ORVELLA_INSTALL_DIR";
    // Where a network launcher announces its version and its application cache folder.
    static constexpr char NETWORK_LAUNCHER_VERSION_VARIABLE[] = "ORVELLA_NETWORK_LAUNCHER_VERSION";
    static constexpr char NETWORK_LAUNCHER_CACHE_VARIABLE[] = "ORVELLA_NETWORK_LAUNCHER_CACHE";
    // Where an application name is given directly, and where the launcher announces its own file
    // name (from which the application name is taken when none is given directly).
    static constexpr char APPLICATION_NAME_VARIABLE[] = "ORVELLA_APPLICATION_NAME";
    static constexpr char LAUNCHER_NAME_VARIABLE[] = "ORVELLA_LAUNCHER_NAME";

    // The fixed paths: always the local computer's, always spelled Orvella, never created.
    static QString USER_HOME_DIRECTORY();
    static QString ORVELLA_HOME_DIRECTORY();
    static QString SYSTEM_PREFERENCES_PATH();
    static QString SYSTEM_WEB_BILLING_PATH();
    static QString SYSTEM_PRICE_LIST_PATH();
    static QString SYSTEM_ALBUM_COMPANIES_PATH();
    static QString SYSTEM_PROJECTS_PATH();
    static QString SYSTEM_PROJECT_NAME_FILES_PATH();
    static QString SYSTEM_HELP_DIR();
    // "Local Computer", whose folder is ORVELLA_HOME_DIRECTORY.
    static LocalHost LOCAL_HOST();

    // The computer whose data home is in use; LOCAL_HOST until set. The remote-aware folders
    // follow it at once.
    static Host getCurrentHost();
    static void setCurrentHost(const Host &host);
    // True unless the current host equals LOCAL_HOST in name and folder.
    static bool isCurrentHostRemote();

    // The folder the launcher announces; else a network launcher's cache folder; else the
    // working folder.
    static QString getInstallDirectory();
    static bool isNetworkLaunched();
    // The name given directly; else the launcher's file name with everything from ".exe" on
    // removed; else null.
    static QString getApplicationName();
    // The launcher file: "<announced folder>/<application name>.lax". Null when the launcher
    // announces no folder or no name (a network launcher's cache folder is not the installation).
    static QString getSystemLaxFile();

    // The data home of the current host, created when missing: locally ~/Orvella, or an existing
    // ~/orvella instead; for a networked computer its share root (getRemoteShareRoot).
    static QString getOrvellaHome();
    // Below the current host's data home, each created. The lab folders need the current lab,
    // whose id must be a plain name: null without one.
    static QString getOrvellaLabDirs();
    // "labs" in the installation folder when network launched.
    static QString getLabLiteLabsDirectory();
    static QString getLabSettingsFolder();
    static QString getAlbumCompaniesProgramDirectory();
    static QString getLabDigitalTemplateDir();
    // Null for an id that is not a plain name.
    static QString getLabDigitalTemplateDir(const QString &labId);
    // The file in the folder named after the current lab when it is there (the earlier place),
    // else in the lab id folder, which is created; the file itself never is.
    static QString getLabAlbumSizeCorrelationsFile();
    static QString getLabAlbumDoNotOrderSizeFile();
    static QString getPriceListDirectory();
    static QString getPackageDirectory();
    static QString getProjectDirectory();
    static QString getProjectNameFileDirectory();
    // A new folder below Uploads at each call, named by the current time in milliseconds, or by
    // the next larger number that no folder has yet. This process holds it until the folder is
    // gone or the process ends. Thread-safe.
    static QString getTempUploadDir();
    // Removes the folders below Uploads that no living process holds: those of uploads that a
    // crash ended. Returns how many went. Thread-safe.
    static int removeLeftoverUploadDirs();

    // Always in the local data home, whatever the current host.
    // Creates the folder and, when there is none, an empty file that the first save fills.
    static QString getSystemPrefFile();
    // Creates the folder only.
    static QString getWebBillingFile();
    static QString getWebBillingPKDir();
    static QString getWebBillingCDataDir();
    static QString getDigitalTemplateDir();

    // Inside a project folder: project.xml is not created, the folders are.
    static QString getProjectFile(const QString &projectFolder);
    static QString getImageDataDir(const QString &projectFolder);
    static QString getThumbsDir(const QString &projectFolder);
    static QString getLowResDir(const QString &projectFolder);
    static QString getHighResSizeDir(const QString &projectFolder);
    static QString getEventDir(const QString &projectFolder);
    static QString getCropSetDir(const QString &projectFolder);

    // The folders behind the update service's location names ("album-co-dir",
    // "lab-settings-dir", "user-home", "resource-dir", "help-dir", "lab-lite-dir",
    // "lab-templates-dir"); null for any other name and for a lab folder without a lab.
    static QString getSystemLocation(const QString &name);

    // Where a networked computer's data home is reached: <mount root>/<host name>/<host folder>,
    // or the host folder itself when that is absolute (a share mounted elsewhere). Every reader of
    // a remote data home goes through it.
    static QString getRemoteShareRoot(const QString &mountRoot, const Host &host);
};

} // namespace orvella
