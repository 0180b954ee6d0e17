/*
 * Turns the user's home, the launcher's environment variables, the current host and the current
 * lab into paths, making many of the folders on the way. The fixed paths build on
 * ORVELLA_HOME_DIRECTORY; the host-dependent ones start from getOrvellaHome, which asks for the
 * current host at each call, so a change of host needs no refresh. Two pieces of state are shared,
 * each behind its own mutex: the current host and the file locks on upload folders.
 * getTempUploadDir adds locks and removeLeftoverUploadDirs respects them, so several threads and
 * processes can work in one Uploads folder.
 */
#include "base/settings/DataHome.h"

#include "base/AppState.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/settings/PlatformFacts.h"
#include "base/settings/StudioPreferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvella {

namespace {

// Part of what a host is compared by: a Host equal to LOCAL_HOST must carry this exact text, or
// isCurrentHostRemote and getOrvellaHome treat it as a networked computer.
const QString kLocalHostName = QStringLiteral("Local Computer");

struct CurrentHost
{
    std::mutex mutex;
    std::optional<Host> host; // none: the local computer
};

// A function-local static is built at the first call, once even when threads race for it, so code
// that runs before main can use it too.
CurrentHost &currentHost()
{
    static CurrentHost instance;
    return instance;
}

// A null folder would give a path in the working folder, so callers whose folder can be null test
// it first. The result is only a path; nothing is created.
QString below(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

// Nested calls make one level at a time, outermost first, and pass on the path that makeDirExist
// returns.
QString madeBelow(const QString &folder, const QString &name)
{
    return FileUtils::makeDirExist(below(folder, name));
}

// The locks of this process's upload folders: an exclusive flock on a hidden file in each, held
// while the folder exists, so that removeLeftoverUploadDirs of this or another process keeps the
// folder. The system lets go of the locks of a process that ends, a crash included. Never
// destroyed: the held locks end with the process.
struct UploadDirLocks
{
    std::mutex mutex;
    std::map<QString, int> held; // the lock file's descriptor by folder

    // Lets go of the locks whose folders are gone (an upload's clean-up deletes its folder).
    void dropGoneLocked()
    {
        // The caller holds the mutex. erase hands back the next entry, so the iterator advances
        // only in the branch that keeps one. Closing the descriptor is what releases the flock;
        // erasing the entry alone would leave it open for the rest of the process.
        for (auto it = held.begin(); it != held.end();) {
            if (QFileInfo::exists(it->first)) {
                ++it;
            } else {
                ::close(it->second);
                it = held.erase(it);
            }
        }
    }
};

// The object is reached through a pointer and never deleted, so a thread still running while the
// process exits finds the mutex and the map intact.
UploadDirLocks &uploadDirLocks()
{
    static UploadDirLocks *instance = new UploadDirLocks;
    return *instance;
}

// The folder's lock, tried without waiting.
struct UploadDirLock
{
    int descriptor = -1;        // the lock is held through it; -1 when not taken
    bool heldElsewhere = false; // another holder, in this process or another, has it
};

// An flock belongs to the opened file, not to the process, so a second open of the same lock file
// conflicts even within this process. That is how a removal here finds this process's own uploads
// held. On success the caller owns the descriptor.
UploadDirLock takeUploadDirLock(const QString &folder)
{
    const QByteArray path = QFile::encodeName(below(folder, QStringLiteral(".upload.lock")));
    // O_CLOEXEC keeps programs started from this process from inheriting the descriptor; a child
    // holding it would keep the lock alive after this process ended.
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return {descriptor, false};
    // errno is read before close, which may overwrite it. Any other error means that the lock
    // could not be tried, which is not the same as another holder having it.
    const bool held = errno == EWOULDBLOCK;
    ::close(descriptor);
    return {-1, held};
}

// The current lab's id when it can name a folder; null without a lab or for any other id.
QString currentLabId()
{
    const QString labId = AppState::getLabID();
    // The id becomes a folder name below Labs, so one that is not a plain name counts as no lab at
    // all.
    return PathContainment::isSafeName(labId) ? labId : QString();
}

// For the id 42 this gives LID42_Templates.
QString labTemplatesName(const QString &labId)
{
    return QStringLiteral("LID") + labId + QStringLiteral("_Templates");
}

// The file in the folder of the current lab's name below Labs when it exists there; else in
// the lab id folder, made to exist.
QString labAlbumSideFile(const QString &fileName)
{
    const QString labs = DataHome::getOrvellaLabDirs();
    const QString labName = AppState::getLabName();
    if (PathContainment::isSafeName(labName)) {
        // Only looked at, never made: a lab name without such a file falls through to the id
        // folder. A file found here is returned even when the lab id cannot name a folder.
        const QString earlier = below(below(labs, labName), fileName);
        if (QFileInfo::exists(earlier))
            return earlier;
    }
    const QString labFolder = DataHome::getLabSettingsFolder();
    return labFolder.isNull() ? QString() : below(labFolder, fileName);
}

} // namespace

QString DataHome::USER_HOME_DIRECTORY()
{
    return PlatformFacts::current().userHome();
}

// Stays at this spelling even where getOrvellaHome settles on an existing ~/orvella, so the
// settings and the web billing files do not move with it.
QString DataHome::ORVELLA_HOME_DIRECTORY()
{
    return below(USER_HOME_DIRECTORY(), QStringLiteral("Orvella"));
}

QString DataHome::SYSTEM_PREFERENCES_PATH()
{
    return below(ORVELLA_HOME_DIRECTORY(), QStringLiteral("System Preferences"));
}

QString DataHome::SYSTEM_WEB_BILLING_PATH()
{
    return below(ORVELLA_HOME_DIRECTORY(), QStringLiteral("Web Billing"));
}

// Can differ from getPriceListDirectory, which follows the current host and the lower-case folder:
// with ~/orvella in use, this is still ~/Orvella/Price Lists.
QString DataHome::SYSTEM_PRICE_LIST_PATH()
{
    return below(ORVELLA_HOME_DIRECTORY(), QStringLiteral("Price Lists"));
}

QString DataHome::SYSTEM_ALBUM_COMPANIES_PATH()
{
    return below(ORVELLA_HOME_DIRECTORY(), QStringLiteral("Albumcompanies"));
}

QString DataHome::SYSTEM_PROJECTS_PATH()
{
    return below(ORVELLA_HOME_DIRECTORY(), QStringLiteral("Projects"));
}

QString DataHome::SYSTEM_PROJECT_NAME_FILES_PATH()
{
    return below(SYSTEM_PROJECTS_PATH(), QStringLiteral("ProjectNameFiles"));
}

QString DataHome::SYSTEM_HELP_DIR()
{
    return below(ORVELLA_HOME_DIRECTORY(), QStringLiteral("help"));
}

LocalHost DataHome::LOCAL_HOST()
{
    return LocalHost(kLocalHostName);
}

// Returns a copy, so the caller keeps a consistent host after the lock is released, even if
// another thread sets a new one meanwhile.
Host DataHome::getCurrentHost()
{
    {
        std::lock_guard lock(currentHost().mutex);
        if (currentHost().host)
            return *currentHost().host;
    }
    return LOCAL_HOST();
}

void DataHome::setCurrentHost(const Host &host)
{
    std::lock_guard lock(currentHost().mutex);
    currentHost().host = host;
}

// A host that was set explicitly but equals the local one also counts as local.
bool DataHome::isCurrentHostRemote()
{
    return getCurrentHost() != LOCAL_HOST();
}

QString DataHome::getInstallDirectory()
{
    const QString announced = qEnvironmentVariable(INSTALL_DIR_VARIABLE);
    if (!announced.isEmpty())
        return announced;
    // A variable that is set but empty counts as absent, here as in the step before.
    const QString cache = qEnvironmentVariable(NETWORK_LAUNCHER_CACHE_VARIABLE);
    if (!cache.isEmpty())
        return cache;
    return QDir::currentPath();
}

bool DataHome::isNetworkLaunched()
{
    return !qEnvironmentVariableIsEmpty(NETWORK_LAUNCHER_VERSION_VARIABLE);
}

QString DataHome::getApplicationName()
{
    const QString given = qEnvironmentVariable(APPLICATION_NAME_VARIABLE);
    if (!given.isEmpty())
        return given;
    const QString launcher = qEnvironmentVariable(LAUNCHER_NAME_VARIABLE);
    if (launcher.isEmpty())
        return QString();
    // Studio.exe gives Studio. Without ".exe" indexOf returns -1, and left(-1) keeps the whole
    // name. The search is case-sensitive, so Studio.EXE stays whole.
    return launcher.left(launcher.indexOf(QLatin1String(".exe")));
}

QString DataHome::getSystemLaxFile()
{
    const QString folder = qEnvironmentVariable(INSTALL_DIR_VARIABLE);
    const QString name = getApplicationName();
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    return QDir(folder).filePath(name + QLatin1String(".lax"));
}

QString DataHome::getOrvellaHome()
{
    // Read once, so that the comparison and the share root below use the same host even if another
    // thread changes it in between.
    const Host host = getCurrentHost();
    if (host == LOCAL_HOST()) {
        const QString home = FileUtils::makeDirExist(ORVELLA_HOME_DIRECTORY());
        const QString lowerCase = below(USER_HOME_DIRECTORY(), QStringLiteral("orvella"));
        // Checked after ~/Orvella was made: where the file system ignores case, the folder just
        // made answers to the lower-case name too, and that spelling is returned.
        return QFileInfo(lowerCase).isDir() ? lowerCase : home;
    }
    return FileUtils::makeDirExist(getRemoteShareRoot(StudioPreferences::getRemoteMountRoot(), host));
}

// With the mount root /mnt, the host front and the folder Orvella the result is
// /mnt/front/Orvella. cleanPath drops doubled slashes, so a mount root ending in a slash gives the
// same path.
QString DataHome::getRemoteShareRoot(const QString &mountRoot, const Host &host)
{
    const QString &folder = host.getHostFolder();
    if (QDir::isAbsolutePath(folder))
        return QDir::cleanPath(folder);
    // A networked computer's shares are mounted below the mount root, one folder per computer.
    return QDir::cleanPath(mountRoot + QLatin1Char('/') + host.getHostName() + QLatin1Char('/') + folder);
}

QString DataHome::getOrvellaLabDirs()
{
    return madeBelow(getOrvellaHome(), QStringLiteral("Labs"));
}

QString DataHome::getLabLiteLabsDirectory()
{
    if (isNetworkLaunched())
        return madeBelow(getInstallDirectory(), QStringLiteral("labs"));
    return madeBelow(getOrvellaLabDirs(), QStringLiteral("StandardLabCatalogs"));
}

QString DataHome::getLabSettingsFolder()
{
    const QString labId = currentLabId();
    if (labId.isNull())
        return QString();
    return madeBelow(getOrvellaLabDirs(), labId);
}

QString DataHome::getAlbumCompaniesProgramDirectory()
{
    const QString labFolder = getLabSettingsFolder();
    return labFolder.isNull() ? QString() : madeBelow(labFolder, QStringLiteral("AlbumCompanies"));
}

QString DataHome::getLabDigitalTemplateDir()
{
    const QString labId = currentLabId();
    return labId.isNull() ? QString() : getLabDigitalTemplateDir(labId);
}

QString DataHome::getLabDigitalTemplateDir(const QString &labId)
{
    if (!PathContainment::isSafeName(labId))
        return QString();
    return madeBelow(getOrvellaLabDirs(), labTemplatesName(labId));
}

QString DataHome::getLabAlbumSizeCorrelationsFile()
{
    return labAlbumSideFile(QStringLiteral("SizeCorrelations"));
}

QString DataHome::getLabAlbumDoNotOrderSizeFile()
{
    return labAlbumSideFile(QStringLiteral("DoNotOrderList"));
}

QString DataHome::getPriceListDirectory()
{
    return madeBelow(getOrvellaHome(), QStringLiteral("Price Lists"));
}

QString DataHome::getPackageDirectory()
{
    return madeBelow(getOrvellaHome(), QStringLiteral("Packages"));
}

QString DataHome::getProjectDirectory()
{
    return madeBelow(getOrvellaHome(), QStringLiteral("Projects"));
}

QString DataHome::getProjectNameFileDirectory()
{
    return madeBelow(getProjectDirectory(), QStringLiteral("ProjectNameFiles"));
}

QString DataHome::getTempUploadDir()
{
    const QString uploads = madeBelow(getOrvellaHome(), QStringLiteral("Uploads"));
    // Making the folder claims its number, so concurrent callers (threads or processes) never
    // share one; a folder that another process's removal of leftovers took meanwhile is left to
    // it. Only the user may look inside: an order document holds the account password.
    const QFileDevice::Permissions ownerOnly
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    UploadDirLocks &locks = uploadDirLocks();
    // Held from before the folder is made until its lock is recorded, so a removal on another
    // thread of this process cannot take the folder in the gap between the two.
    const std::lock_guard guard(locks.mutex);
    locks.dropGoneLocked();
    for (qint64 number = QDateTime::currentMSecsSinceEpoch();; ++number) {
        QString folder = below(uploads, QString::number(number));
        // mkdir fails on a folder that exists, so of two callers in the same millisecond one gets
        // 1700000000000 and the other moves on to 1700000000001.
        if (!QDir().mkdir(folder, ownerOnly)) {
            if (QFileInfo::exists(folder))
                continue;
            // makeDirExist is given no permissions, so they are set in a step of their own.
            folder = FileUtils::makeDirExist(folder);
            QFile::setPermissions(folder, ownerOnly);
        }
        const UploadDirLock lock = takeUploadDirLock(folder);
        if (lock.heldElsewhere || !QFileInfo::exists(folder))
            continue;
        // A folder that takes no lock file is used unheld.
        if (lock.descriptor >= 0)
            locks.held.emplace(folder, lock.descriptor);
        return folder;
    }
}

int DataHome::removeLeftoverUploadDirs()
{
    // Built with below, so a removal does not create Uploads; without that folder the list is
    // empty and the result 0.
    const QString uploads = below(getOrvellaHome(), QStringLiteral("Uploads"));
    UploadDirLocks &locks = uploadDirLocks();
    const std::lock_guard guard(locks.mutex);
    locks.dropGoneLocked();
    int removed = 0;
    for (const QFileInfo &entry :
         QDir(uploads).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        bool number = false;
        entry.fileName().toLongLong(&number);
        // Only names that read as whole numbers, the form getTempUploadDir gives, are considered.
        // A symbolic link is skipped, since what it points to may lie outside Uploads.
        if (!number || entry.isSymLink())
            continue;
        // No descriptor means that an upload still holds the folder or that its lock file could
        // not be opened; either way the folder stays. A lock that was taken is kept until the
        // deletion is over.
        const UploadDirLock lock = takeUploadDirLock(entry.absoluteFilePath());
        if (lock.descriptor < 0)
            continue;
        if (FileUtils::deleteFile(entry.absoluteFilePath()))
            ++removed;
        ::close(lock.descriptor);
    }
    return removed;
}

// Must not follow the current host: a networked computer's data home needs the mount root setting,
// so finding the settings would depend on having read them.
QString DataHome::getSystemPrefFile()
{
    const QString file = below(FileUtils::makeDirExist(SYSTEM_PREFERENCES_PATH()), QStringLiteral("Preferences.xml"));
    // A fresh home gets a settings file without settings, one that reads back as every setting at
    // its default, the owner's alone as every save leaves it. Made only where none is, so a save
    // of another thread is never replaced.
    if (!file.isNull() && !QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) {
        static constexpr char kNoSettings[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<System-Preference/>\n";
        // O_EXCL makes the system refuse when the file appeared after the check above, so of two
        // threads arriving together only one writes.
        const int descriptor
            = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            // sizeof counts the terminating zero of the literal, which must not reach the file.
            const bool whole = ::write(descriptor, kNoSettings, sizeof kNoSettings - 1)
                               == ssize_t(sizeof kNoSettings - 1);
            ::close(descriptor);
            // A file cut short would pass the existence check at the next call and stay; once
            // removed, it can be made anew.
            if (!whole)
                QFile::remove(file);
        }
    }
    return file;
}

QString DataHome::getWebBillingFile()
{
    return below(FileUtils::makeDirExist(SYSTEM_WEB_BILLING_PATH()), QStringLiteral("WebBilling.xml"));
}

QString DataHome::getWebBillingPKDir()
{
    return madeBelow(SYSTEM_WEB_BILLING_PATH(), QStringLiteral("pk_storage"));
}

QString DataHome::getWebBillingCDataDir()
{
    return madeBelow(SYSTEM_WEB_BILLING_PATH(), QStringLiteral("cdata_storage"));
}

QString DataHome::getDigitalTemplateDir()
{
    return madeBelow(ORVELLA_HOME_DIRECTORY(), QStringLiteral("Digital Templates"));
}

QString DataHome::getProjectFile(const QString &projectFolder)
{
    return projectFolder.isNull() ? QString() : below(projectFolder, QStringLiteral("project.xml"));
}

// The null test comes first because madeBelow would otherwise make the folder in the working
// folder. The other project folders below follow the same pattern.
QString DataHome::getImageDataDir(const QString &projectFolder)
{
    return projectFolder.isNull() ? QString() : madeBelow(projectFolder, QStringLiteral("ImageData"));
}

QString DataHome::getThumbsDir(const QString &projectFolder)
{
    return projectFolder.isNull() ? QString() : madeBelow(projectFolder, QStringLiteral("thumbs"));
}

QString DataHome::getLowResDir(const QString &projectFolder)
{
    return projectFolder.isNull() ? QString() : madeBelow(projectFolder, QStringLiteral("lowres"));
}

QString DataHome::getHighResSizeDir(const QString &projectFolder)
{
    return projectFolder.isNull() ? QString() : madeBelow(projectFolder, QStringLiteral("size"));
}

QString DataHome::getEventDir(const QString &projectFolder)
{
    return projectFolder.isNull() ? QString() : madeBelow(projectFolder, QStringLiteral("event"));
}

QString DataHome::getCropSetDir(const QString &projectFolder)
{
    return projectFolder.isNull() ? QString() : madeBelow(projectFolder, QStringLiteral("crop-set"));
}

QString DataHome::getSystemLocation(const QString &name)
{
    if (name == QLatin1String("album-co-dir"))
        return getAlbumCompaniesProgramDirectory();
    // Despite its name this is the installation folder, not getLabSettingsFolder.
    if (name == QLatin1String("lab-settings-dir"))
        return getInstallDirectory();
    if (name == QLatin1String("user-home"))
        return USER_HOME_DIRECTORY();
    if (name == QLatin1String("resource-dir")) {
        const QString labFolder = getLabSettingsFolder();
        return labFolder.isNull() ? QString() : madeBelow(labFolder, QStringLiteral("resources"));
    }
    if (name == QLatin1String("help-dir"))
        return FileUtils::makeDirExist(SYSTEM_HELP_DIR());
    if (name == QLatin1String("lab-lite-dir"))
        return getLabLiteLabsDirectory();
    if (name == QLatin1String("lab-templates-dir")) {
        const QString labId = currentLabId();
        if (labId.isNull())
            return QString();
        // One level deeper than getLabDigitalTemplateDir: for the lab 42 this is
        // Labs/42/LID42_Templates, there it is Labs/LID42_Templates. The two are not
        // interchangeable.
        return madeBelow(madeBelow(getOrvellaLabDirs(), labId), labTemplatesName(labId));
    }
    return QString();
}

} // namespace orvella
