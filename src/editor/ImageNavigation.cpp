#include "editor/ImageNavigation.h"

// In a view's form the bar is a part of that view: it calls back into the view for the display
// pane, which the view owns and which must show each step the bar takes.

#include "base/AppState.h"
#include "base/Console.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "framework/ImageOpening.h"
#include "framework/WidgetUtils.h"
#include "image/ImageData.h"
#include "widgets/EmptyNote.h"
#include "widgets/ResourcePack.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

constexpr QSize kNavigationStepButtonSize(25, 15);
constexpr QSize kNavigationInfoButtonSize(20, 15);
constexpr QSize kNavigationInfoWindowSize(450, 200);
constexpr int kNavigationInfoScrollUnit = 8;
// Enough room for a camera's file name; the chooser never measures every entry of a long list.
constexpr int kNavigationSelectorCharacters = 16;

QPushButton *navigationButton(const char *icon, const char *toolTip, QSize size, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // A missing icon leaves the button without one; it works all the same.
    button->setIcon(ResourcePack::getImageIcon(QString::fromLatin1(icon)));
    button->setToolTip(QString::fromLatin1(toolTip));
    button->setFixedSize(size);
    return button;
}

// Texts of the information window come from the image files (names, EXIF): never markup.
QLabel *navigationPlainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The chooser's rows are the bar's own list, read in place: a list of 10,000 images makes no
// items. The bar resets the model around every change of its list.
class ImageNavigation::ImageListModel : public QAbstractListModel
{
public:
    ImageListModel(const ImageList &images, QObject *parent)
        : QAbstractListModel(parent)
        , m_images(images)
    {}

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_images.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount({}))
            return {};
        const ImagePtr &image = m_images[static_cast<size_t>(index.row())];
        return image ? image->getName() : QString();
    }

    // Every entry is drawn enabled.
    Qt::ItemFlags flags(const QModelIndex &) const override
    {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

private:
    const ImageList &m_images; // the bar's list
};

ImageNavigation::ImageNavigation(std::shared_ptr<ImageOpening> images)
    : m_images(std::move(images))
{
    build();
}

ImageNavigation::ImageNavigation(ImageEditor *view, std::shared_ptr<ImageOpening> images)
    : m_view(view)
    , m_images(std::move(images))
{
    build();
}

ImageNavigation::~ImageNavigation()
{
    // The window describes this bar's image; nobody would fill or close it after the bar.
    delete m_infoWindow.data();
}

ImageNavigation::ImageList ImageNavigation::getCompareImages(const ImagePtr &current) const
{
    if (!current)
        return {};
    const auto found = std::find(m_imageList.begin(), m_imageList.end(), current);
    if (found != m_imageList.end() && found + 1 != m_imageList.end())
        return {current, *(found + 1)};
    return {current};
}

void ImageNavigation::build()
{
    m_previous = navigationButton("Back16.gif", "Previous Image", kNavigationStepButtonSize, this);
    m_next = navigationButton("Forward16.gif", "Next Image", kNavigationStepButtonSize, this);
    m_info = navigationButton("Information16.gif", "Show image information", kNavigationInfoButtonSize, this);

    m_selector = new QComboBox(this);
    m_selector->setToolTip(QStringLiteral("Select image to view"));
    m_selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_selector->setMinimumContentsLength(kNavigationSelectorCharacters);
    m_model = new ImageListModel(m_imageList, this);
    m_selector->setModel(m_model);
    if (auto *list = qobject_cast<QListView *>(m_selector->view()))
        list->setUniformItemSizes(true);

    connect(m_previous, &QPushButton::clicked, this, [this] { stepAndRefreshView(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { stepAndRefreshView(1); });
    connect(m_info, &QPushButton::clicked, this, &ImageNavigation::infoPressed);
    connect(m_selector, &QComboBox::currentIndexChanged, this, &ImageNavigation::selectorChosen);
    move(0);
}

void ImageNavigation::stepAndRefreshView(int step)
{
    move(step);
    if (!m_view)
        return;
    if (ImageDisplayPane *pane = m_view->getImagePane()) {
        pane->update();
        pane->repaint();
    }
}

void ImageNavigation::move(int step)
{
    if (!m_image || m_imageList.empty()) {
        m_previous->setEnabled(false);
        m_next->setEnabled(false);
        return;
    }
    const auto found = std::find(m_imageList.begin(), m_imageList.end(), m_image);
    const qsizetype position = found == m_imageList.end() ? -1 : found - m_imageList.begin();
    const qsizetype target = position + step;
    const qsizetype size = static_cast<qsizetype>(m_imageList.size());
    if (target < 0 || target >= size)
        return;
    m_previous->setEnabled(target != 0);
    m_next->setEnabled(target != size - 1);

    const ImagePtr &image = m_imageList[static_cast<size_t>(target)];
    if (!image) {
        Console::log(QStringLiteral(" TRYING TO MOVE IN IMAGE NAVIGATION TO AN IMAGE OUT OF BOUNDS ")
                     + QStringLiteral("no image at position %1 of %2").arg(target).arg(size));
        return;
    }
    if (image == m_image)
        return;
    // The view shows the image and then tells the bar (setImageData).
    if (m_images)
        m_images->openInEditor(image);
}

void ImageNavigation::setImageData(const ImagePtr &image)
{
    m_image = image;
    m_updating = true;
    if (!image) {
        m_selector->setCurrentIndex(-1);
    } else {
        const auto found = std::find(m_imageList.begin(), m_imageList.end(), image);
        if (found != m_imageList.end())
            m_selector->setCurrentIndex(static_cast<int>(found - m_imageList.begin()));
    }
    m_updating = false;
    move(0);
    if (m_infoWindow)
        fillInfo();
}

void ImageNavigation::setImageList(const ImageList &images)
{
    m_updating = true;
    m_model->beginReset();
    m_imageList = images;
    m_model->endReset();
    m_updating = false;
}

void ImageNavigation::showInfo()
{
    if (!m_infoWindow) {
        auto *window = new QDialog(AppState::getDialogParent());
        window->setWindowTitle(QStringLiteral("Image Information"));
        window->setModal(false);
        auto *content = new QVBoxLayout(window);
        content->setContentsMargins(0, 0, 0, 0);
        // The close box (and Escape) ends the window for good; the button then opens a new one.
        connect(window, &QDialog::finished, this, &ImageNavigation::killInfo);
        m_infoWindow = window;
    }
    fillInfo();
    m_infoWindow->move(m_selector->mapToGlobal(QPoint(0, 0)));
    m_infoWindow->resize(kNavigationInfoWindowSize);
    m_infoWindow->show();
    // The selector sits low in the editor: the window's rows would run off the screen's bottom,
    // out of reach of its scroll bar.
    WidgetUtils::keepOnScreen(m_infoWindow);
}

void ImageNavigation::fillInfo()
{
    if (!m_infoWindow)
        return;
    QLayout *content = m_infoWindow->layout();
    while (QLayoutItem *item = content->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    int row = 0;
    if (m_image) {
        const std::optional<QSize> &size = m_image->getHighResSize();
        addDialog(QStringLiteral("Name: "), m_image->getName(), row, grid);
        addDialog(QStringLiteral("Size: "),
                  size ? QStringLiteral("%1x%2").arg(size->width()).arg(size->height()) : QString(),
                  row,
                  grid);
        addDialog(QStringLiteral("Location: "), m_image->getOriginalFile(), row, grid);
        // The map keeps its tags in ascending order of their names.
        const QMap<QString, QString> &exif = m_image->getExifData();
        const int beforeExif = row;
        for (auto tag = exif.cbegin(); tag != exif.cend(); ++tag) {
            if (!tag.key().isEmpty() && !tag.value().isEmpty())
                addDialog(tag.key() + QStringLiteral(": "), tag.value(), row, grid);
        }
        if (row == beforeExif)
            grid->addWidget(EmptyNote::make(QStringLiteral("No camera information (EXIF) in this image.")),
                            ++row, 0, 1, 2, Qt::AlignTop | Qt::AlignLeft);
    }

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->horizontalScrollBar()->setSingleStep(kNavigationInfoScrollUnit);
    scroll->verticalScrollBar()->setSingleStep(kNavigationInfoScrollUnit);
    scroll->setWidget(panel);
    content->addWidget(scroll);
    m_infoWindow->update();
}

void ImageNavigation::hideInfo()
{
    if (m_infoWindow)
        m_infoWindow->hide();
}

void ImageNavigation::revealInfo()
{
    if (m_infoWindow)
        m_infoWindow->show();
}

void ImageNavigation::killInfo()
{
    QDialog *window = m_infoWindow;
    if (!window)
        return;
    m_infoWindow = nullptr;
    window->hide();
    window->deleteLater();
}

void ImageNavigation::selectorChosen(int index)
{
    if (m_updating || index < 0 || index >= static_cast<int>(m_imageList.size()))
        return;
    const ImagePtr &image = m_imageList[static_cast<size_t>(index)];
    if (!image)
        return;
    if (m_images)
        m_images->openInEditor(image);
}

void ImageNavigation::infoPressed()
{
    if (m_infoWindow)
        killInfo();
    else
        showInfo();
}

void ImageNavigation::addDialog(const QString &label, const QString &value, int &row, QGridLayout *panel)
{
    ++row;
    panel->addWidget(navigationPlainLabel(label), row, 0, Qt::AlignTop | Qt::AlignLeft);
    panel->addWidget(navigationPlainLabel(value), row, 1, Qt::AlignTop | Qt::AlignLeft);
}

} // namespace orvella
