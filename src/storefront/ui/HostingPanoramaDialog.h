#pragma once

#include <QDialog>
#include <QList>

#include <memory>

namespace orvella {

class ImageData;
class ImageSelectPanel;

// "Select Panoramas": a modal dialog of one tile an image, in their order, whose ticked tiles name
// the images that go across two pages.
class HostingPanoramaDialog : public QDialog
{
public:
    HostingPanoramaDialog(QWidget *mainWindow,
                          const QList<std::shared_ptr<ImageData>> &images,
                          int smallSize);

    // The positions of the ticked images.
    QList<int> ticked() const;

private:
    QList<ImageSelectPanel *> m_panels; // children
};

} // namespace orvella
