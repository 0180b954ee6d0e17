#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// Both pages of the Create Lab Order wizard over the main pass's open project: a 4x6 print of the
// Edit/Order tab's image is ordered, a studio name set and an order number typed, so that neither
// the opening nor Next asks anything; Project > "Create Lab Order" opens page one, "Next >" page
// two, whose buttons open "Finishing Services" (shot for the entire order and for the 4x6 prints)
// and "Drop Ship Information", and "Cancel" ends it.
// Then the order build's and the upload's progress windows. The print and the
// studio name are taken back afterwards. GUI thread.
class ScreenshotsCreateOrder
{
public:
    ScreenshotsCreateOrder(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    // Clicks the page-two button, shoots the modal window it opens, runs the further shots on it
    // (when given) and closes it by its button.
    void shootOpenedBy(QWidget *wizard,
                       const QString &name,
                       const QString &button,
                       const QString &title,
                       const QString &closeButton,
                       const std::function<void(QWidget *window)> &further = {});
    // "Finishing Services" showing the services of one ordered size, chosen in its size list.
    void shootFinishingServicesOfSize(QWidget *window, const QString &sizeName);

    // The order build's progress window and the upload's progress dialog, each filled half way.
    void shootProgressWindows();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
