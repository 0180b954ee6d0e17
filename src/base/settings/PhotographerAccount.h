#pragma once

#include <QString>
#include <QStringList>

namespace orvella {

// The photographer's online-account id for the whole process, and whether that account belongs
// to the partner firm Brantlow. Thread-safe: a reader sees the old or the new id, never a mixture.
class PhotographerAccount
{
public:
    PhotographerAccount() = delete;

    // Empty (never null) when nobody is logged in.
    static QString getPhotographerID();
    // An empty id logs the account out.
    static void setPhotographerID(const QString &photographerId);

    // True when the id is not empty and equals one of the partner firm's account ids.
    static bool isBrantlowPhotographer();

    // The partner firm's account ids, a setting of the installation; empty unless configured.
    static QStringList getBrantlowAccountIDs();
    static void setBrantlowAccountIDs(const QStringList &accountIds);
};

} // namespace orvella
