#include "base/settings/PlatformFacts.h"

#include <QDir>
#include <QSysInfo>

#include <mutex>
#include <optional>

namespace orvella {

namespace {

std::mutex factsMutex;

std::optional<PlatformFacts> &currentFacts()
{
    static std::optional<PlatformFacts> facts;
    return facts;
}

std::optional<PlatformFacts> &overridingFacts()
{
    static std::optional<PlatformFacts> facts;
    return facts;
}

} // namespace

PlatformFacts::PlatformFacts(const QString &userHome,
                             const QString &operatingSystem,
                             const QString &osVersion,
                             const QString &runtimeVersion,
                             const QString &processor)
    : m_userHome(userHome)
    , m_operatingSystem(operatingSystem)
    , m_osVersion(osVersion)
    , m_runtimeVersion(runtimeVersion)
    , m_processor(processor)
{}

PlatformFacts PlatformFacts::current()
{
    std::lock_guard lock(factsMutex);
    if (overridingFacts())
        return *overridingFacts();
    if (!currentFacts())
        currentFacts() = fromSystem();
    return *currentFacts();
}

void PlatformFacts::recompute()
{
    std::lock_guard lock(factsMutex);
    currentFacts() = fromSystem();
}

PlatformFacts::ScopedOverride::ScopedOverride(const PlatformFacts &facts)
{
    std::lock_guard lock(factsMutex);
    Q_ASSERT(!overridingFacts());
    overridingFacts() = facts;
}

PlatformFacts::ScopedOverride::~ScopedOverride()
{
    std::lock_guard lock(factsMutex);
    overridingFacts().reset();
}

bool PlatformFacts::isMac() const
{
    return m_operatingSystem.contains(QLatin1String("Mac"));
}

bool PlatformFacts::isMac102() const
{
    return isMac() && m_osVersion.contains(QLatin1String("10.2"));
}

bool PlatformFacts::isMac103() const
{
    return isMac() && m_osVersion.contains(QLatin1String("10.3"));
}

bool PlatformFacts::isMac104() const
{
    // A substring test, so a point release counts too: "10.4.11" contains "10.4".
    return isMac() && m_osVersion.contains(QLatin1String("10.4"));
}

PlatformFacts PlatformFacts::fromSystem()
{
    const bool macos = QSysInfo::productType() == QLatin1String("macos");
    // isMac() searches for "Mac", so this name has to keep that word.
    QString operatingSystem = QStringLiteral("Mac OS X");
    if (!macos) {
        operatingSystem = QSysInfo::kernelType();
        // Guards the index below, which an empty name does not have; "linux" becomes "Linux".
        if (!operatingSystem.isEmpty())
            operatingSystem[0] = operatingSystem.at(0).toUpper();
    }
    // The kernel of macOS has its own numbering, so the "10.x" flags need the product version.
    const QString osVersion = macos ? QSysInfo::productVersion() : QSysInfo::kernelVersion();
    return PlatformFacts(QDir::homePath(),
                         operatingSystem,
                         osVersion,
                         QString::fromLatin1(qVersion()),
                         QSysInfo::currentCpuArchitecture());
}

} // namespace orvella
