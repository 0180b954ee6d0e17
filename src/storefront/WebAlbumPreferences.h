#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

// The storefront settings: the online account's login name and password digest for the automatic
// login to the service site, the remember-login choice, and the watermark and crop choices of
// event uploads, kept in WebAlbumPreferences.xml in the System Preferences folder.
//
// One table, loaded from the file at the first use (again only through reloadPreferences), changed
// by the setters and written back whole by saveWebAlbumPreferences. The digest proves the login,
// so it never goes into the file: while remember-login is on it is kept in the credential store,
// otherwise in memory for this run, and one found in an older file is moved out of it. Where the
// store does not answer it is kept for this run only.
//
// Thread-safe: every call runs under the one lock of the class, which a save holds while it writes
// the file. A call may block on the file or on the credential store.
class WebAlbumPreferences
{
public:
    static constexpr char WEB_ALBUM_PREFERENCES_FILE_NAME[] = "WebAlbumPreferences.xml";
    static constexpr char XML_WEB_ALBUM_PREFS[] = "web-album-preferences";
    static constexpr char XML_ADD_WATERMARK[] = "watermark";
    static constexpr char XML_CROP_IMAGE[] = "crop-image";
    static constexpr char XML_UID[] = "uid";
    static constexpr char XML_PW[] = "pw";
    static constexpr char XML_REMEMBER_LOGIN[] = "remember-login";

    WebAlbumPreferences() = delete;

    static QString getWebAlbumPreferencesFile();
    // True when the table was loaded before or the file was read now; false when the file is
    // missing or unreadable (the table then exists and is empty).
    static bool loadPrefs();
    static void reloadPreferences();
    // Stores the text of the single element of that name below the root, or no value.
    static void putInPrefs(const QString &name, const pugi::xml_document &document);

    // True when the stored text is "true" in any case.
    static bool getShowWatermark();
    static bool getShowCroppedImage();
    static bool getRememberLogin();
    // The empty text when none is stored.
    static QString getUserName();
    static QString getUserPassword();

    static void setShowWatermark(bool show);
    static void setShowCroppedImage(bool crop);
    static void setRememberLogin(bool remember);
    static void setUserName(const QString &name);
    static void setUserPassword(const QString &digest);

    // The file's document from the getters, the pw element empty.
    static std::unique_ptr<pugi::xml_document> toXml();
    // Replaces the file with the table, and keeps the digest as the class comment says. A failure
    // is logged; the table keeps its values.
    static IoStatus saveWebAlbumPreferences();

    // The credential store key of the digest.
    static QString credentialKey();
};

} // namespace orvella
