#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QPushButton;

namespace orvella {

class ImageData;
class ImageEditor;
class ImageOpening;

// The controls that step through the image list a view shows: previous and next buttons, a chooser
// of every image of the list and a button for the "Image Information" window. The bar itself is
// never shown; the view places its four controls on its own tool bar. The bar never changes the
// view's image itself: each step or pick goes to the main window's editImage, and the view then
// tells the bar its image. The chooser is a view over a list model of the bar's list, so a long
// list adds no items. The bar belongs to the view that made it and asks it for its image pane;
// the view in turn places the bar's controls. GUI thread.
class ImageNavigation : public QWidget
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // The image editor's form; a step opens the image in the main window (images).
    explicit ImageNavigation(std::shared_ptr<ImageOpening> images = nullptr);
    // A view's form: after each step the view's display pane is updated and repainted.
    explicit ImageNavigation(ImageEditor *view, std::shared_ptr<ImageOpening> images = nullptr);
    ~ImageNavigation() override;

    // Steps through the list without wrapping; 0 only sets the buttons.
    void move(int step);
    void setImageData(const ImagePtr &image);
    const ImagePtr &getImageData() const { return m_image; }
    // A copy of the view's list; the chooser follows without sending any image to the main window.
    void setImageList(const ImageList &images);
    const ImageList &getImageList() const { return m_imageList; }
    // What "Compare" shows for the given image: it and the next of the bar's list, or it alone
    // when it is the last or not in the list; nothing for none.
    ImageList getCompareImages(const ImagePtr &current) const;

    void showInfo();
    void fillInfo();
    void hideInfo();
    void revealInfo();
    void killInfo();
    // Null while none is open.
    QDialog *getInfoWindow() const { return m_infoWindow; }

    QPushButton *getPreviousButton() const { return m_previous; }
    QPushButton *getNextButton() const { return m_next; }
    QPushButton *getInfoButton() const { return m_info; }
    QComboBox *getImageSelector() const { return m_selector; }

private:
    class ImageListModel;

    void build();
    // A button's step; the view's form then updates and repaints the view's display pane.
    void stepAndRefreshView(int step);
    void selectorChosen(int index);
    void infoPressed();
    // One row of the information window: the label text, then the value text.
    void addDialog(const QString &label, const QString &value, int &row, QGridLayout *panel);

    ImageEditor *m_view = nullptr; // not owned; the template designer's view form only
    std::shared_ptr<ImageOpening> m_images;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_info = nullptr;
    QComboBox *m_selector = nullptr;
    ImageListModel *m_model = nullptr;
    ImagePtr m_image;
    ImageList m_imageList;
    QPointer<QDialog> m_infoWindow;
    bool m_updating = false;
};

} // namespace orvella
