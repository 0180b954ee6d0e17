#pragma once

#include <QString>

namespace orvella {

// What the program fixes about the user and the machine before it reads any setting: the home
// folder, the operating system's name and version, the runtime's version and the processor, and
// the Mac flags read from them. A value type; current() is the one of this process.
class PlatformFacts
{
public:
    PlatformFacts(const QString &userHome,
                  const QString &operatingSystem,
                  const QString &osVersion,
                  const QString &runtimeVersion,
                  const QString &processor);

    // This process's facts, read from HOME and the system at the first call and again after
    // recompute(), unless a ScopedOverride stands in for them. Thread-safe.
    static PlatformFacts current();
    static void recompute();

    const QString &userHome() const { return m_userHome; }
    const QString &operatingSystem() const { return m_operatingSystem; }
    const QString &osVersion() const { return m_osVersion; }
    const QString &runtimeVersion() const { return m_runtimeVersion; }
    const QString &processor() const { return m_processor; }

    // True when the operating system's name contains "Mac".
    bool isMac() const;
    // A Mac whose version text contains "10.2", "10.3" or "10.4".
    bool isMac102() const;
    bool isMac103() const;
    bool isMac104() const;

    // Stands in for this process's facts while it lives, recompute() included: a test takes
    // another platform's branches with it. One at a time; made and dropped while no other thread
    // reads the facts.
    class ScopedOverride
    {
    public:
        explicit ScopedOverride(const PlatformFacts &facts);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride &) = delete;
        ScopedOverride &operator=(const ScopedOverride &) = delete;
    };

private:
    static PlatformFacts fromSystem();

    QString m_userHome;
    QString m_operatingSystem;
    QString m_osVersion;
    QString m_runtimeVersion;
    QString m_processor;
};

} // namespace orvella
