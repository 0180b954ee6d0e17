#pragma once

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace pugi {
class xml_document;
}

namespace orvella {

class OrvelLab;

// The photographer's account at a lab and the order management tool's settings, kept in a lab
// record's preference table and fields and filed as PhotographerLabPrefs.xml in the folder of the
// installation's own lab in the data home. The file holds the account number: it is the owner's
// alone.
//
// The password never goes into the file: it lives in the credential store under the own lab's
// id, and a password that an older file still holds in the clear is moved there at the first
// read, the file being written again without it. Where the store refuses a password it is kept
// for this run only.
//
// Thread-safe: one program-wide lock guards every lab's table, so the order and upload workers
// may read the login values while the user-interface thread changes them. A call may block on
// the file or on the credential store.
class PhotographerLabPrefs
{
public:
    static constexpr char FILE_NAME[] = "PhotographerLabPrefs.xml";

    PhotographerLabPrefs() = delete;

    // The stored text, or the empty text when there is none or the preferences cannot be read.
    static QString getPhotographerLabUserID(OrvelLab &lab);
    static QString getPhotographerLabPW(OrvelLab &lab);
    static QString getDefaultPriceListID(OrvelLab &lab);
    // True exactly when the stored value equals "true" ignoring case.
    static bool getRememberLogin(OrvelLab &lab);

    // Change the table in memory; savePhotographerLabPrefs writes it. Each stores its value also
    // when the preferences could not be read.
    static void setPhotographerLabUserID(OrvelLab &lab, const QString &userId);
    static void setPhotographerLabPW(OrvelLab &lab, const QString &password);
    static void setDefaultPriceListID(OrvelLab &lab, const QString &priceListId);
    static void setRememberLogin(OrvelLab &lab, bool remember);

    // Reads the file into the lab's table and fields at the first call for the lab; true when the
    // table was there from an earlier call or the file was read.
    static bool loadPhotographerLabPrefs(OrvelLab &lab);
    // Writes the file from the lab's table and fields, and the password to the credential store;
    // true when the file was written. False without an own lab whose id can name a folder.
    static bool savePhotographerLabPrefs(OrvelLab &lab);
    // The file's document from the lab's values, the password element empty.
    static std::unique_ptr<pugi::xml_document> toXml(OrvelLab &lab);

    // The file of the installation's own lab, its folders made; null without such a lab.
    static QString getPrefsFile();
    // The credential store key of the password for the lab id.
    static QString credentialKey(const QString &labId);
    // The lab's preference table, absent until first needed; guarded by the program-wide lock.
    static std::optional<QMap<QString, QString>> &table(OrvelLab &lab);
};

} // namespace orvella
