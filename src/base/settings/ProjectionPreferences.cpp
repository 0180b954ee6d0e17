/*
 * Holds the projection settings as text in one table for the process, backed by
 * ProjectionSalesPreferences.xml. A getter or setter of a setting builds a LoadedStore, which
 * locks the table and reads the file at the first use, and then works on the table under that
 * lock. Typed readers turn the text into a value at each read and supply the default. Setters
 * change memory alone; savePreferences() writes the file. The mutex is not recursive, so code that
 * holds a LoadedStore must not call a method that locks again.
 */
#include "base/settings/ProjectionPreferences.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/IoResult.h"
#include "base/PlainText.h"
#include "base/settings/DataHome.h"
#include "base/XmlDocumentWriter.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <pugixml.hpp>

#include <cstring>
#include <mutex>
#include <vector>

namespace orvella {

namespace {

namespace ProjectionKey {
// These texts are the element names for both directions. A new setting needs a key here, a line in
// documentOf() and an entry in the list in load(); if either of the last two is left out, the
// value does not survive a save and a reload.
const QString InstallPath = QStringLiteral("install-path");
const QString PriceList = QStringLiteral("price-list");
const QString IsLabSet = QStringLiteral("is-lab-set");
const QString NewProjectLab = QStringLiteral("new-project-lab");
const QString AreaWidth = QStringLiteral("area-width");
const QString AreaHeight = QStringLiteral("area-height");
const QString ResWidth = QStringLiteral("res-width");
const QString ResHeight = QStringLiteral("res-height");
const QString SlideShowFitImage = QStringLiteral("slide-show-fit-image");
const QString SlideShowFade = QStringLiteral("slide-show-fade");
} // namespace ProjectionKey

const QString FileName = QStringLiteral("ProjectionSalesPreferences.xml");
const QString DefaultFade = QStringLiteral("fade-background");

// The mutex guards the other three fields. "loaded" means that a load was tried, not that it
// succeeded.
struct ProjectionStore
{
    std::mutex mutex;
    bool loaded = false;
    QHash<QString, QString> values;
    QMap<int, QString> displays; // display id to device key; a null key when the file gave none
};

ProjectionStore &projectionStore()
{
    static ProjectionStore instance;
    return instance;
}

// Readers of the table; empty text reads as absent. The caller holds the lock.

QString storedText(const ProjectionStore &s, const QString &key)
{
    // An unknown key gives a null string, and empty text is turned into one too, so callers need a
    // single isNull() test. The setters build on this: a price list stored as "" reads back as
    // absent.
    const QString text = s.values.value(key);
    return text.isEmpty() ? QString() : text;
}

// The fallback stands in for absent or empty text alone; other text goes to NumberText::isTrue,
// whatever it says.
bool booleanOf(const ProjectionStore &s, const QString &key, bool fallback)
{
    const QString text = storedText(s, key);
    if (text.isNull())
        return fallback;
    return NumberText::isTrue(text);
}

double decimalOf(const ProjectionStore &s, const QString &key)
{
    // Absent text and text that does not parse both give 0, so a caller cannot tell an unset width
    // from a stored 0.
    return NumberText::toDouble(storedText(s, key)).value_or(0.0);
}

int integerOf(const ProjectionStore &s, const QString &key)
{
    return NumberText::toInt(storedText(s, key), NumberText::Whole::BlanksAround).value_or(0);
}

QString fadeOf(const ProjectionStore &s)
{
    const QString fade = storedText(s, ProjectionKey::SlideShowFade);
    return fade.isNull() ? DefaultFade : fade;
}

// Writes the values as the readers see them, not the raw text. An empty table therefore yields
// zero sizes, fit-image on and the fade "fade-background", and a size that does not parse is saved
// as 0. The caller holds the lock.
std::unique_ptr<pugi::xml_document> documentOf(const ProjectionStore &s)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("Projection-Preference");
    XmlUtils::createNode(root, ProjectionKey::InstallPath, storedText(s, ProjectionKey::InstallPath));
    XmlUtils::createNode(root, ProjectionKey::PriceList, storedText(s, ProjectionKey::PriceList));
    XmlUtils::createNode(
        root, ProjectionKey::IsLabSet, booleanText(booleanOf(s, ProjectionKey::IsLabSet, false)));
    XmlUtils::createNode(root, ProjectionKey::NewProjectLab, storedText(s, ProjectionKey::NewProjectLab));
    XmlUtils::createNode(
        root, ProjectionKey::AreaWidth, DoubleFormat::toText(decimalOf(s, ProjectionKey::AreaWidth)));
    XmlUtils::createNode(
        root, ProjectionKey::AreaHeight, DoubleFormat::toText(decimalOf(s, ProjectionKey::AreaHeight)));
    XmlUtils::createNode(
        root, ProjectionKey::ResWidth, QString::number(integerOf(s, ProjectionKey::ResWidth)));
    XmlUtils::createNode(
        root, ProjectionKey::ResHeight, QString::number(integerOf(s, ProjectionKey::ResHeight)));
    XmlUtils::createNode(root,
                         ProjectionKey::SlideShowFitImage,
                         booleanText(booleanOf(s, ProjectionKey::SlideShowFitImage, true)));
    XmlUtils::createNode(root, ProjectionKey::SlideShowFade, fadeOf(s));
    pugi::xml_node screens = root.append_child("display-screens");
    // QMap runs in ascending key order, so the displays are written by rising id, whatever order
    // they were set in.
    for (auto entry = s.displays.cbegin(); entry != s.displays.cend(); ++entry) {
        pugi::xml_node display = screens.append_child("display");
        XmlUtils::createNode(display, QStringLiteral("display-id"), QString::number(entry.key()));
        XmlUtils::createNode(display, QStringLiteral("device-key"), entry.value());
    }
    return document;
}

IoStatus writeFile(const ProjectionStore &s, const QString &file)
{
    // The settings folder may not exist yet at the first save. The result is not tested here;
    // without the folder, the write below reports the failure.
    QDir().mkpath(QFileInfo(file).absolutePath());
    const IoStatus written = XmlDocumentWriter::writePrivate(*documentOf(s), file);
    if (!written)
        Console::log(QStringLiteral(" Could not output System Preferences because: ")
                     + written.errorMessage());
    return written;
}

// The file, written with the current settings when missing; null when it cannot be written.
QString existingFile(const ProjectionStore &s, const QString &file)
{
    if (QFileInfo::exists(file))
        return file;
    return writeFile(s, file) ? file : QString();
}

bool isElementNamed(const pugi::xml_node &node, const char *name)
{
    // Declarations and processing instructions have names too, so the type is tested as well.
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Every element of that name below the node, in document order.
std::vector<pugi::xml_node> elementsBelow(pugi::xml_node node, const char *name)
{
    struct Collector : pugi::xml_tree_walker
    {
        const char *name = nullptr;
        std::vector<pugi::xml_node> found;

        bool for_each(pugi::xml_node &candidate) override
        {
            if (isElementNamed(candidate, name))
                found.push_back(candidate);
            // Returning false would end the walk at this node; true goes on, so matches nested
            // inside other matches are collected too.
            return true;
        }
    } collector;
    collector.name = name;
    node.traverse(collector);
    return collector.found;
}

// The first element of that name below the node, in document order.
pugi::xml_node firstBelow(const pugi::xml_node &node, const char *name)
{
    // The result is an empty node when nothing matches.
    return node.find_node(
        [name](const pugi::xml_node &candidate) { return isElementNamed(candidate, name); });
}

void readDisplays(ProjectionStore &s, const pugi::xml_document &document)
{
    for (const pugi::xml_node &screens : elementsBelow(document, "display-screens")) {
        for (const pugi::xml_node &display : elementsBelow(screens, "display")) {
            const std::optional<int> id = NumberText::toInt(XmlUtils::getNodeValue(firstBelow(display, "display-id")),
                                                            NumberText::Whole::BlanksAround);
            // Only a hand-edited file holds an id that is not a number; that entry is dropped.
            if (!id)
                continue;
            // insert() replaces, so when two entries carry the id 2, the later one in the file
            // wins.
            s.displays.insert(*id, XmlUtils::getNodeValue(firstBelow(display, "device-key")));
        }
    }
}

// Clearing the flag makes the next load() read the file again; changes that were not saved are
// lost.
void drop(ProjectionStore &s)
{
    s.loaded = false;
    s.values.clear();
    s.displays.clear();
}

void load(ProjectionStore &s, const QString &file)
{
    if (s.loaded)
        return;
    // Set before the file is read, so a missing or broken file is handled and logged once and not
    // at every access. The defaults then apply until a setter or reloadPrefs() changes that.
    s.loaded = true;

    // A missing file is first written from the still empty table and then parsed like any other,
    // so the defaults come back as stored values.
    const QString existing = existingFile(s, file);
    if (existing.isNull())
        return;
    const IoResult<std::unique_ptr<pugi::xml_document>> parsed = XmlUtils::getDocument(existing);
    if (!parsed) {
        // The parser's message starts with the path, which the line already names.
        QString failure = parsed.errorMessage();
        // The 2 covers the colon and the blank: for a path of 30 characters, 32 are removed.
        if (failure.startsWith(existing + QStringLiteral(": ")))
            failure.remove(0, existing.size() + 2);
        Console::log(QStringLiteral("Invalid systems prefs xml file!: ") + existing + QLatin1Char(' ')
                     + failure);
        return;
    }
    const pugi::xml_document &document = *parsed.value();
    for (const QString &key : {ProjectionKey::InstallPath,
                               ProjectionKey::AreaWidth,
                               ProjectionKey::AreaHeight,
                               ProjectionKey::ResWidth,
                               ProjectionKey::ResHeight,
                               ProjectionKey::PriceList,
                               ProjectionKey::IsLabSet,
                               ProjectionKey::NewProjectLab,
                               ProjectionKey::SlideShowFitImage,
                               ProjectionKey::SlideShowFade}) {
        const QString value = XmlUtils::getNodeValue(document, key);
        // A null value means that the element is missing; its key stays out of the table and the
        // reader's default applies.
        if (!value.isNull())
            s.values.insert(key, value);
    }
    readDisplays(s, document);
}

QString absolutePath(const QString &path)
{
    // A relative path is resolved against the working directory at the time of the call, so a
    // later change of directory does not move it. Null tells the setters that no path was given.
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// The store, locked and loaded for the length of one operation.
class LoadedStore
{
public:
    explicit LoadedStore(const QString &file)
        : m_store(projectionStore())
        , m_lock(m_store.mutex)
    {
        // Runs after the lock is taken, so two threads that come first together cannot both read
        // the file.
        load(m_store, file);
    }

    ProjectionStore &operator*() { return m_store; }
    ProjectionStore *operator->() { return &m_store; }

private:
    // Members are initialised in the order of declaration: the store has to come before the lock,
    // which takes its mutex.
    ProjectionStore &m_store;
    std::lock_guard<std::mutex> m_lock;
};

} // namespace

QString ProjectionPreferences::settingsFile()
{
    return QDir(DataHome::SYSTEM_PREFERENCES_PATH()).filePath(FileName);
}

void ProjectionPreferences::loadPrefs()
{
    // Building the object does the loading; the lock goes again at the end of the function.
    LoadedStore loaded(settingsFile());
}

void ProjectionPreferences::reloadPrefs()
{
    // A LoadedStore would first load a table that is about to be dropped. Dropping and loading
    // under one lock also keeps other threads from seeing the table empty.
    ProjectionStore &s = projectionStore();
    const std::lock_guard<std::mutex> lock(s.mutex);
    drop(s);
    load(s, settingsFile());
}

void ProjectionPreferences::resetForTests()
{
    ProjectionStore &s = projectionStore();
    const std::lock_guard<std::mutex> lock(s.mutex);
    // Nothing is loaded here; the next access reads the file.
    drop(s);
}

QString ProjectionPreferences::getPrefsFile()
{
    ProjectionStore &s = projectionStore();
    const std::lock_guard<std::mutex> lock(s.mutex);
    // Does not load the table first: a missing file is written from whatever the table holds now,
    // which is the defaults if nothing was loaded or set.
    return existingFile(s, settingsFile());
}

IoStatus ProjectionPreferences::savePreferences()
{
    // The path is asked for once, so the load and the write use the same file.
    const QString file = settingsFile();
    LoadedStore s(file);
    return writeFile(*s, file);
}

std::unique_ptr<pugi::xml_document> ProjectionPreferences::toXml()
{
    LoadedStore s(settingsFile());
    return documentOf(*s);
}

bool ProjectionPreferences::isProjectionIntegrated()
{
    // getInstallPath() has released the lock when it returns, so the look at the disk holds up no
    // other thread.
    const QString folder = getInstallPath();
    return !folder.isNull() && QFileInfo(folder).isDir();
}

double ProjectionPreferences::getAreaWidth()
{
    LoadedStore s(settingsFile());
    return decimalOf(*s, ProjectionKey::AreaWidth);
}

double ProjectionPreferences::getAreaHeight()
{
    LoadedStore s(settingsFile());
    return decimalOf(*s, ProjectionKey::AreaHeight);
}

int ProjectionPreferences::getResolutionWidth()
{
    LoadedStore s(settingsFile());
    return integerOf(*s, ProjectionKey::ResWidth);
}

int ProjectionPreferences::getResolutionHeight()
{
    LoadedStore s(settingsFile());
    return integerOf(*s, ProjectionKey::ResHeight);
}

QString ProjectionPreferences::getPriceListFile()
{
    LoadedStore s(settingsFile());
    return storedText(*s, ProjectionKey::PriceList);
}

QString ProjectionPreferences::getLabFile()
{
    LoadedStore s(settingsFile());
    return storedText(*s, ProjectionKey::NewProjectLab);
}

QString ProjectionPreferences::getInstallPath()
{
    LoadedStore s(settingsFile());
    return storedText(*s, ProjectionKey::InstallPath);
}

bool ProjectionPreferences::isLabSet()
{
    LoadedStore s(settingsFile());
    return booleanOf(*s, ProjectionKey::IsLabSet, false);
}

bool ProjectionPreferences::getSlideShowFitImage()
{
    LoadedStore s(settingsFile());
    // The fallback is repeated in documentOf(); change both together, or a save would store
    // another default than the one shown.
    return booleanOf(*s, ProjectionKey::SlideShowFitImage, true);
}

QString ProjectionPreferences::getSlideShowFade()
{
    LoadedStore s(settingsFile());
    return fadeOf(*s);
}

QMap<int, QString> ProjectionPreferences::getDisplayScreens()
{
    LoadedStore s(settingsFile());
    // A copy, so the caller can go through it without the lock.
    return s->displays;
}

void ProjectionPreferences::setArea(double width, double height)
{
    LoadedStore s(settingsFile());
    // Both sides change under one lock, so a save cannot write a new width with an old height.
    s->values.insert(ProjectionKey::AreaWidth, DoubleFormat::toText(width));
    s->values.insert(ProjectionKey::AreaHeight, DoubleFormat::toText(height));
}

void ProjectionPreferences::setResolution(int width, int height)
{
    LoadedStore s(settingsFile());
    s->values.insert(ProjectionKey::ResWidth, QString::number(width));
    s->values.insert(ProjectionKey::ResHeight, QString::number(height));
}

void ProjectionPreferences::setPriceListFile(const QString &file)
{
    LoadedStore s(settingsFile());
    const QString path = absolutePath(file);
    // An empty path clears the setting, because the stored "" reads back as absent.
    s->values.insert(ProjectionKey::PriceList, path.isNull() ? QStringLiteral("") : path);
}

void ProjectionPreferences::setLabFile(const QString &file)
{
    LoadedStore s(settingsFile());
    const QString path = absolutePath(file);
    s->values.insert(ProjectionKey::NewProjectLab, path.isNull() ? QStringLiteral("") : path);
}

void ProjectionPreferences::setInstallPath(const QString &folder)
{
    LoadedStore s(settingsFile());
    const QString path = absolutePath(folder);
    // Unlike the price list and the lab file, an empty folder leaves the earlier path in force.
    if (!path.isNull())
        s->values.insert(ProjectionKey::InstallPath, path);
}

void ProjectionPreferences::setIsLabSet(bool set)
{
    LoadedStore s(settingsFile());
    s->values.insert(ProjectionKey::IsLabSet, booleanText(set));
}

void ProjectionPreferences::setSlideShowFitImage(bool fit)
{
    LoadedStore s(settingsFile());
    s->values.insert(ProjectionKey::SlideShowFitImage, booleanText(fit));
}

void ProjectionPreferences::setSlideShowFade(const QString &transition)
{
    LoadedStore s(settingsFile());
    // Null changes nothing, while an empty text is stored and brings back the default fade.
    if (!transition.isNull())
        s->values.insert(ProjectionKey::SlideShowFade, transition);
}

void ProjectionPreferences::setDisplay(const QScreen *screen, int displayId)
{
    if (!screen)
        return;
    // Worked out before the lock is taken, as it needs nothing from the table.
    const QString key = getDeviceKey(screen);
    LoadedStore s(settingsFile());
    s->displays.insert(displayId, key);
}

QScreen *ProjectionPreferences::getDevice(const QString &deviceKey)
{
    if (!deviceKey.isNull()) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (QScreen *screen : screens) {
            // Screens of equal size, depth and rate have equal keys; the first in Qt's list is
            // then returned.
            if (getDeviceKey(screen) == deviceKey)
                return screen;
        }
    }
    // Also the answer when the screen behind the key is gone or now runs in another mode, since
    // the key is built from the mode.
    return QGuiApplication::primaryScreen();
}

QScreen *ProjectionPreferences::getDisplay(int displayId)
{
    const QMap<int, QString> displays = getDisplayScreens();
    const auto entry = displays.constFind(displayId);
    // An id without an entry becomes a null key, for which getDevice() gives the primary screen.
    return getDevice(entry == displays.cend() ? QString() : entry.value());
}

QString ProjectionPreferences::getDeviceKey(const QScreen *screen)
{
    if (!screen)
        return QStringLiteral("");
    // Qt offers the current mode only: one mode and one configuration, so each weighted sum is
    // the mode's own value.
    const QSize size = screen->size();
    // A screen of 1920 by 1080 with depth 24 at 59.94 Hz gives "1,1:1920-1080-24-60". Rounding
    // keeps small differences in the reported rate out of the key. Keys are saved and compared as
    // whole texts, so another format would no longer match the saved displays.
    return QStringLiteral("1,1:%1-%2-%3-%4")
        .arg(size.width())
        .arg(size.height())
        .arg(screen->depth())
        .arg(qRound(screen->refreshRate()));
}

QString ProjectionPreferences::getProjectionTemplateDir()
{
    const QString folder
        = QDir(DataHome::getDigitalTemplateDir()).filePath(QStringLiteral("Projection Templates"));
    // Made at each call if missing; the path is returned whether or not that worked.
    QDir().mkpath(folder);
    return folder;
}

} // namespace orvella
