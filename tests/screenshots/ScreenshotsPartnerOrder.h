#pragma once

#include <QStringList>

class QWidget;

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// An order for the partner lab with the main window's partner-order switch on, over the proofing
// pass's partner lab: a 4x6 and a 5x7 print of the Edit/Order tab's image, Project > "Create Lab
// Order", "Add Order Services" (shot: the partner's matrix), then Finish for upload against a
// stand-in of the partner's site and upload server. The partner refuses the first password, so
// the real login prompt shows again with its red line (shot), and the upload ends with "Upload
// Complete" (shot). The prints, the studio name and the switch are taken back. GUI thread.
class ScreenshotsPartnerOrder
{
public:
    ScreenshotsPartnerOrder(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    // Page one filled, Next; false when page two did not show.
    bool toPageTwo(QWidget *wizard);
    void shootServices(QWidget *wizard);
    void shootLoginAndUpload(QWidget *wizard);

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
