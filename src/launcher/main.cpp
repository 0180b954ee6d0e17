// The program the user starts: it loads the application library from its own folder and hands
// over to the library's three start-up entries. It has no options and ignores its arguments.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QString>

#include <dlfcn.h>

#include <iostream>
#include <utility>

namespace {

// These names must match the entries in the library's shell/ImageMainEntries.cpp.
constexpr char kSetupErrorLogging[] = "orvella_setup_error_logging";
constexpr char kSetupLookAndFeel[] = "orvella_setup_look_and_feel";
constexpr char kConstructMainWindow[] = "orvella_construct_main_window";

// Must match DataHome::INSTALL_DIR_VARIABLE: the launcher does not link the library.
constexpr char kInstallDirVariable[] = "ORVELLA_INSTALL_DIR";
// Must match DataHome::LAUNCHER_NAME_VARIABLE: the library names the launcher file after it.
constexpr char kLauncherNameVariable[] = "ORVELLA_LAUNCHER_NAME";

constexpr char kLibraryName[] = "liborvella.so";

// The theme number the launcher passes; the library does not consult it.
constexpr int kDefaultTheme = -1;

using SetupErrorLogging = void (*)();
using SetupLookAndFeel = void (*)(int);
// -1 to run the event loop, else the status to end with.
using ConstructMainWindow = int (*)();

int stopStartUp(const QString &problem)
{
    std::cerr << problem.toStdString() << std::endl;
    // The offscreen and minimal platforms show nothing, so a box there would wait for a click
    // that can never come.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Photaria v5"), problem);
    return 1;
}

} // namespace

int main(int, char *argv[])
{
    // Qt gets only the program's name, so options such as "-platform" change nothing.
    int qtArgc = 1;
    // The web pages' engine shares the widgets' OpenGL contexts, which is set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(qtArgc, argv);

    const QString installFolder = QCoreApplication::applicationDirPath();
    const QString libraryPath = QDir(installFolder).filePath(QLatin1String(kLibraryName));
    // Never closed: the library's code runs until the process ends.
    void *library = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return stopStartUp(QStringLiteral("The application library %1 could not be loaded: %2")
                               .arg(libraryPath, QString::fromLocal8Bit(dlerror())));
    }

    // All three are looked up before any runs, so a damaged library stops start-up before it
    // has made a log file or a window.
    const auto setupErrorLogging = reinterpret_cast<SetupErrorLogging>(dlsym(library, kSetupErrorLogging));
    const auto setupLookAndFeel = reinterpret_cast<SetupLookAndFeel>(dlsym(library, kSetupLookAndFeel));
    const auto constructMainWindow
        = reinterpret_cast<ConstructMainWindow>(dlsym(library, kConstructMainWindow));
    for (const auto &[name, found] : {std::pair{kSetupErrorLogging, setupErrorLogging != nullptr},
                                      std::pair{kSetupLookAndFeel, setupLookAndFeel != nullptr},
                                      std::pair{kConstructMainWindow, constructMainWindow != nullptr}}) {
        if (!found) {
            return stopStartUp(QStringLiteral("The application library %1 has no start-up entry %2.")
                                   .arg(libraryPath, QLatin1String(name)));
        }
    }

    // So the program finds its files from whatever folder it was started in.
    qputenv(kInstallDirVariable, QFile::encodeName(installFolder));
    qputenv(kLauncherNameVariable, QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8());

    setupErrorLogging();
    setupLookAndFeel(kDefaultTheme);
    // A quit asked for during the start-up, before the event loop runs, comes back as a status.
    const int startUpStatus = constructMainWindow();
    if (startUpStatus >= 0)
        return startUpStatus;
    return QApplication::exec();
}
