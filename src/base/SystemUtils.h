#pragma once

#include "base/UiUtils.h"
#include "base/UserDialogs.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace orvella {

class Question;

// Small helpers that many screens share: fixed choice lists, the font list of text layers, the
// screen size, the start-up splash picture, splitting text, colours from hexadecimal text,
// rounding and the natural order of image names; and whether the Internet answers, with the report
// of an error to the maker.
//
// Stateless. The lists, the text and number helpers and the orders may be used from any thread;
// getScreenDimension, getSplashScreen and hideAndRemoveDialog belong to the GUI thread. The network
// operations block their thread for the whole exchange and belong on worker threads.
//
// Files: base/SystemUtils.cpp holds the lists, texts, numbers, orders and the screen size, and
// base/SystemUtils_network.cpp the Internet calls. The splash picture is scaled by the image level
// and is in image/SystemUtils_splash.cpp; hideAndRemoveDialog touches a dialog and is in
// framework/SystemUtils_widgets.cpp. Base itself calls neither.
class SystemUtils
{
public:
    // The natural order of image names: each name is cut at its last "." and split into a leading
    // run of digits, the shortest middle and a trailing run of digits. Digit runs compare as whole
    // numbers of any length (a name without the run comes after one with it), the middle by
    // character code; when all three are equal the cut names decide by character code, so
    // "IMG_0012" comes before "IMG_12".
    class CompareStrings
    {
    public:
        // Negative, zero or positive, as a comparator does.
        int compare(const QString &a, const QString &b) const;
        // The strict order for std::sort and the like.
        bool operator()(const QString &a, const QString &b) const { return compare(a, b) < 0; }

        // The second order: the natural order of file names (base-36 characters, digit runs as
        // numbers, shorter names first), each name cut at its last ".".
        static int compare1(const QString &a, const QString &b);
    };

    // Each list is a new copy the caller may change.
    static QStringList getMonthsOfYear();        // "Month", then January to December
    static QStringList getNumberDaysInMonth();   // "Day", then "1" to "31"
    static QStringList getDaysOfWeek();          // Sunday to Saturday
    static QStringList getStateAbbreviations();  // 50 states and DC, by the full name
    static QStringList getDefaultWindowsFonts(); // the font choice of text layers

    // 1 gives "January". Other numbers are a programming error and give null.
    static QString getMonthDescription(int month);
    // 1 gives "Sunday". Other numbers are a programming error and give null.
    static QString getWeekDayDescription(int day);

    // The primary screen's size in pixels; an invalid size when there is no screen.
    static QSize getScreenDimension();

    // The start-up picture: the built-in splash picture, with the lab's logo centred on it when
    // the lab has one. Null when no built-in splash picture exists.
    static QImage getSplashScreen();
    // The splash picture with the logo on white drawn centred on (219, 272) in a box of at most
    // 134 by 96 pixels. Null when either picture is null.
    static QImage composeSplashScreen(const QImage &splash, const QImage &logo);

    // How often the delimiter occurs in the text, counted from the left without overlap; -1 when
    // either is null. An empty delimiter never occurs.
    static int countToks(const QString &text, const QString &delimiter);
    // The pieces between the delimiters. Empty pieces between two delimiters are kept and an empty
    // piece after the last one is dropped; a text without the delimiter is its only piece, even
    // when empty. Nothing when either is null.
    static std::optional<QStringList> explodeString(const QString &text, const QString &delimiter);

    // The opaque colour of the hexadecimal number after the text's first "#" (or of the whole
    // text without one). Nothing unless that is one to eight hexadecimal digits, with no sign or
    // prefix; a byte above the red, green and blue is ignored.
    static std::optional<QColor> getHexColor(const QString &text);

    // The value rounded half up (towards positive infinity) to that many decimal places.
    static double roundDouble(double value, int places);

    // Hides the dialog, ends its modality, shrinks it to 10 by 10 pixels at (-1000, -1000) and
    // deletes it once control returns to the event loop; the main window (AppState's dialog
    // parent) gets the focus back. Nothing for null.
    static void hideAndRemoveDialog(QDialog *dialog);

    // The start-up check of an outdated runtime. This program's runtime never needs it; always
    // false.
    static bool checkMacPListPrefs();

    // ---- The Internet and the maker's error script (SystemUtils_network.cpp) ----------------

    // True when one of the three probe sites answers (an HTTP status below 400), tried in order;
    // false when none does. Each probe has its own short time-out. Every failure is logged.
    static bool checkInternetConnection();
    // With an address, only that address is tried (a malformed one is logged as " BAD URL " and
    // answers false); a null address tries the probe sites.
    static bool checkInternetConnection(const QString &address);
    // The probe sites from that index on, in order; false when the index is past the last.
    static bool checkInternetConnection(int startIndex);
    // The probe sites in the order they are tried.
    static QStringList getInternetProbeAddresses();
    // The time-out of one probe, for the test kit: five seconds unless set.
    static void setProbeTimeoutForTests(std::chrono::milliseconds timeout);

    // Sends the text to the maker's error script; a failure is only logged.
    static void notifyAdminOfError(const QString &message);

    // Waits on a worker thread until the Internet answers, asking the user over the main window to
    // connect between checks: true once connected, false when the user cancels. A second caller
    // waits until the first has returned.
    static bool checkUploadConnected();

    // The wait behind both upload checks: until isConnected answers true, asks the user on the GUI
    // thread, with "Cancel" and "Continue", to connect, over the parent (none when null). False
    // when the user cancels or no answer can come. For worker threads.
    static bool waitForConnection(const std::function<bool()> &isConnected,
                                  const QString &text,
                                  QWidget *parent,
                                  const std::optional<QRect> &screen);
    // Every wait for the Internet: until isConnected answers true, asks the question on the GUI
    // thread; its first button gives up, any other answer checks again. False when the user gives
    // up, or when no answer can come (the calling thread is asked to stop, the program is ending),
    // which is logged. For worker threads.
    static bool askUntilConnected(const std::function<bool()> &isConnected, const Question &question);
    // The wait the person starts (the help pages, the lab finder): "Please connect to the
    // Internet" over the parent (the main window when null), the note's HTML after its text.
    static bool askUntilOnline(QWidget *parent, const QString &noteHtml = QString());
};

} // namespace orvella
