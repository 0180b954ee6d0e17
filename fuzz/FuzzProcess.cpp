/*
 * Sets up one process-wide environment on first use and gives the targets their file access below
 * its temporary home. home(), pathInHome(), writeInput() and removeInHome() all lead to
 * fuzzProcessState(), so whichever runs first builds everything. settle() and fail() do not, so a
 * target has to touch the home before it runs code that needs the application or HOME.
 */
#include "FuzzProcess.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/CredentialStore.h"
#include "base/settings/SystemPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace orvella::fuzz {

namespace {

// Takes the first button of every question, so a reader that asks never waits for a person.
class FirstButtonUser : public UserDialogs
{
public:
    Answer showModal(const Message &) override { return Answer{0, false, QString()}; }
    void showNonModal(const Message &) override {}
};

// Never reaches the desktop's keyring.
class EmptyCredentialStore : public CredentialStore
{
public:
    std::optional<QString> readPassword(const QString &) override { return std::nullopt; }
    bool writePassword(const QString &, const QString &) override { return false; }
    bool deletePassword(const QString &) override { return true; }
    bool isAvailable() override { return false; }
};

struct FuzzProcessState
{
    // Must not call home() or anything built on it, because it runs while the static in
    // fuzzProcessState() is still being initialised. fail() is fine, as it uses no state.
    FuzzProcessState()
    {
        // Has to precede the application, which picks its platform plugin while being constructed.
        // A platform already set in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
        if (!homeFolder.isValid())
            FuzzProcess::fail(QStringLiteral("no temporary home folder"));
        qputenv("HOME", QFile::encodeName(homeFolder.path()));
        SystemPreferences::resetForTests();
        SystemPreferences::setCredentialStore(std::make_shared<EmptyCredentialStore>());
        UiUtils::setUserDialogs(std::make_shared<FirstButtonUser>());
    }

    // QGuiApplication takes argc by reference and keeps using argv, so both are members that live
    // as long as it does.
    int argc = 1;
    char programName[6] = "fuzz";
    char *argv[2] = {programName, nullptr};
    std::unique_ptr<QGuiApplication> application;
    QTemporaryDir homeFolder;
};

FuzzProcessState &fuzzProcessState()
{
    // Never destroyed, since the fuzzer ends the process from its own threads and handlers; the
    // home goes at a normal exit only.
    static FuzzProcessState *state = [] {
        auto *made = new FuzzProcessState;
        // QTemporaryDir removes its folder in its destructor, which never runs for this leaked
        // object.
        std::atexit([] { QDir(fuzzProcessState().homeFolder.path()).removeRecursively(); });
        return made;
    }();
    return *state;
}

} // namespace

QString FuzzProcess::home()
{
    return fuzzProcessState().homeFolder.path();
}

QString FuzzProcess::pathInHome(const QString &relativePath)
{
    const QString path = QDir(home()).filePath(relativePath);
    // Makes the parent folders but not the last name, which may become a file or a folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString FuzzProcess::writeInput(const QString &relativePath, const QByteArray &bytes)
{
    const QString path = pathInHome(relativePath);
    QFile file(path);
    // A short write counts as a failure too. The file is closed, and so flushed, on return, before
    // the caller reads it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("could not write the input to ") + path);
    return path;
}

void FuzzProcess::removeInHome(const QString &relativePath)
{
    // The path must be relative and not empty: filePath() returns an absolute path unchanged, and
    // an empty one means the whole home. A folder that does not exist is no error.
    QDir(QDir(home()).filePath(relativePath)).removeRecursively();
}

void FuzzProcess::settle()
{
    QCoreApplication::processEvents();
}

void FuzzProcess::fail(const QString &reason)
{
    std::fprintf(stderr, "fuzz target check failed: %s\n", qPrintable(reason));
    std::abort();
}

} // namespace orvella::fuzz
