#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The album builder's "Size Correlations" dialog over two correlations of the main pass's lab
// (View > "Album Builder", then its Settings > "Image Size Correlations"), left by "Close", and
// the "Correlate Print Sizes" prompt for a 12x9 opening as a placement raises it, left by
// "Cancel". The lab's correlation file is put back and the album builder closed afterwards.
// GUI thread.
class ScreenshotsCorrelations
{
public:
    ScreenshotsCorrelations(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    void shootSizeCorrelations();
    void shootCorrelatePrintSizes();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
