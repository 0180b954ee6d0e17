#pragma once

#include <QWidget>

#include <memory>
#include <vector>

namespace orvella {

class ImageData;
class ImageProject;

// The image editor, the single-image work view of the open project. So far it offers what the
// background generator asks of it, showing a record, and what the main window asks of it: the
// open project and a refresh of its display. A record still queued in the project's generator is
// first processed at once, on a worker thread, and the view is refreshed when that has ended. The
// main window gives it out (ImageMain::getImageEditor). GUI thread.
class ImageEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ImageEditor(QWidget *parent = nullptr);
    ~ImageEditor() override;

    // Passing the current record again refreshes the view.
    void setImageData(const std::shared_ptr<ImageData> &image);
    const std::shared_ptr<ImageData> &getImageData() const { return m_image; }

    // The images Edit/Order steps through, and the project they belong to.
    void setImageList(const std::vector<std::shared_ptr<ImageData>> &images, ImageProject *project);
    const std::vector<std::shared_ptr<ImageData>> &getImageList() const { return m_imageList; }

    // Not owned; none closes it.
    // The image shown belongs to the project that was open: another project, or none, drops it.
    void setProject(ImageProject *project);
    ImageProject *project() const { return m_project; }
    // Repaints the image display.
    void refreshDisplay() { update(); }

private:
    std::shared_ptr<ImageData> m_image;
    std::vector<std::shared_ptr<ImageData>> m_imageList;
    ImageProject *m_project = nullptr;
};

} // namespace orvella
