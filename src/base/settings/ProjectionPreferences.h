#pragma once

#include "base/IoResult.h"

#include <QMap>
#include <QString>

#include <memory>

class QScreen;

namespace pugi {
class xml_document;
}

namespace orvella {

// The projection-sales settings: the projected area on the wall and the projector's resolution,
// the projection price list, the lab preselected for new projects, the screen chosen for each
// full-screen component, and the two slide-show settings that the program-wide store hands over
// while projection sales are integrated.
//
// The table is loaded from ProjectionSalesPreferences.xml at first use; setters change only the
// table, and savePreferences writes it back whole, the owner's alone as the settings files beside
// it and saved with it are (its paths name the photographer's folders, price list and lab). Paths
// are absolute; null means none.
//
// Thread-safe: one lock guards the table and is held while the file is built and written. The
// screen operations (getDevice, getDisplay, getDeviceKey, setDisplay) belong to the GUI thread.
class ProjectionPreferences
{
public:
    ProjectionPreferences() = delete;

    // Fills the table from the file unless it is loaded already; a file that does not parse
    // leaves every setting at its default.
    static void loadPrefs();
    static void reloadPrefs();
    // For the test kit: drops the table, so the next use reads the file again.
    static void resetForTests();

    // The settings file; when missing it is created holding the current settings. Null when it
    // cannot be created.
    static QString getPrefsFile();
    // Writes the table to the file, replacing it atomically; a failure is logged and answered.
    static IoStatus savePreferences();
    static std::unique_ptr<pugi::xml_document> toXml();

    // True when install-path names an existing folder.
    static bool isProjectionIntegrated();

    // Numbers that are absent or do not parse read as 0.
    static double getAreaWidth();
    static double getAreaHeight();
    static int getResolutionWidth();
    static int getResolutionHeight();
    static QString getPriceListFile();
    static QString getLabFile();
    static QString getInstallPath();
    static bool isLabSet();
    // Absent: true.
    static bool getSlideShowFitImage();
    // Absent: "fade-background".
    static QString getSlideShowFade();
    // Display id to device key: 0 Projection Sales, 1 Compare Images, 2 Slide Show.
    static QMap<int, QString> getDisplayScreens();

    static void setArea(double width, double height);
    static void setResolution(int width, int height);
    // A null or empty file stores none.
    static void setPriceListFile(const QString &file);
    static void setLabFile(const QString &file);
    // A null or empty folder is ignored.
    static void setInstallPath(const QString &folder);
    static void setIsLabSet(bool set);
    static void setSlideShowFitImage(bool fit);
    // A null transition is ignored.
    static void setSlideShowFade(const QString &transition);
    // A null screen is ignored.
    static void setDisplay(const QScreen *screen, int displayId);

    // The screen whose key equals the given one; the primary screen when none matches.
    static QScreen *getDevice(const QString &deviceKey);
    // The screen stored for the display id; the primary screen when none is stored or attached.
    static QScreen *getDisplay(int displayId);
    // Identifies a screen across runs by its mode: "1,1:" then width, height, colour depth and
    // refresh rate joined by "-". The empty text for no screen.
    static QString getDeviceKey(const QScreen *screen);

    // "Projection Templates" in the template library, created with its parents when missing.
    static QString getProjectionTemplateDir();

private:
    static QString settingsFile();
};

} // namespace orvella
