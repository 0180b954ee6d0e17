/*
 * Builds an image view with a tool bar on top, a left column for the group selector and the EXIF
 * list, and the display pane beside them. The constructor makes the info panel first; buildDisplay
 * then makes the tool bar, places the parts and shows the project's first image if there is one.
 * From then on setImageData is the path by which another image reaches the group selector, the
 * navigation, the pane, the EXIF list and the external editor button. The nested pane supplies the
 * proxy picture and turns a double click into a request to the light table.
 */
#include "editor/StandaloneTDImageEditor.h"

#include "base/AppState.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditorToolBar.h"
#include "editor/ImageGroupDisplay.h"
#include "editor/ImageNavigation.h"
#include "framework/ImageOpening.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "widgets/LightSurface.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

constexpr int kStandaloneViewExifLine = 15;
constexpr int kStandaloneViewExifGap = 2;

// Tags and values come from the image files: shown as they stand, never read as markup.
QLabel *standaloneViewPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The pane factory goes to the base constructor, which runs before this class's members exist, so
// it captures the images role from the argument and reads no member. The QVBoxLayout set here must
// be the widget's first: Qt keeps one layout per widget, and buildDisplay casts layout() back to
// this type.
StandaloneTDImageEditor::StandaloneTDImageEditor(QWidget *mainWindow, Roles roles)
    : ImageEditor(mainWindow,
                  OwnLayout{[images = roles.images](ImageEditor &view) {
                      return new NorlithImageDisplayPane(&view, images);
                  }},
                  roles)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_imageInfoPanel = new QWidget(this);
    m_imageInfoPanel->setObjectName(QStringLiteral("imageInfoPanel"));
    m_imageInfoLayout = new TableLayout({TableLayout::FILL}, {25, 5, TableLayout::FILL}, m_imageInfoPanel);
    m_imageInfoLayout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Image Info"), m_imageInfoPanel),
                                 QStringLiteral("0,0,l,c"));
    buildDisplay();
    // With no project or an empty one, buildDisplay sets no image, so the button's state is
    // settled here.
    keepControlsInStep();
}

QToolBar *StandaloneTDImageEditor::buildToolBar()
{
    QToolBar *bar = ImageEditorToolBar::makeToolBar(this);
    ImageNavigation *navigation = getImageNav();

    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 225, 1));
    ImageEditorToolBar::addNavigationSteps(bar, *navigation);

    // The pane is looked up at each zoom choice, not captured when the bar is built.
    bar->addWidget(
        ImageEditorToolBar::makeZoomChooser(bar, [this](float zoom) { getImagePane()->zoom(zoom); }));
    bar->addSeparator();

    QToolButton *externalEditor = m_toolControls->makeExternalEditorButton(bar);
    externalEditor->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(externalEditor);
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 7, 1));

    bar->addWidget(ImageEditorToolBar::makeRotateButton(bar, false, [this] { rotateImage(false); }));
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 7, 1));
    bar->addWidget(ImageEditorToolBar::makeRotateButton(bar, true, [this] { rotateImage(true); }));
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 7, 1));

    bar->addWidget(m_toolControls->makeTrashButton(bar));
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 7, 3));

    QToolButton *compare = ImageEditorToolBar::makeCompareButton(bar, [this] { showCompareImages(); });
    // 40 x 20, widened when the label needs more in the style's font.
    compare->setFixedSize(std::max(40, compare->sizeHint().width()), 20);
    compare->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(compare);
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 7, 3));

    // The image information panel takes the information button's place in the production edition.
    if (!AppState::isProductionEdition()) {
        navigation->getInfoButton()->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(navigation->getInfoButton());
        bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 2, 1));
    }

    QComboBox *selector = ImageEditorToolBar::sizeImageSelector(*navigation);
    selector->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(selector);
    bar->addWidget(ImageEditorToolBar::makeToolBarGap(bar, 10, 1));
    return bar;
}

void StandaloneTDImageEditor::buildDisplay()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The tool bar comes first because setImageData below switches the external editor button,
    // which buildToolBar makes.
    column->addWidget(buildToolBar());

    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("centrePanel"));
    // Cells read column, row, then last column and row: "4,0,4,5" gives the pane the last of five
    // columns over all six rows, and "1,2,2,2" puts the group selector in row 2 across columns 1
    // and 2.
    auto *grid = new TableLayout({10, 202, 0, 10, TableLayout::FILL}, {5, 25, 0.2, 25, 0.8, 25}, centre);
    grid->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Grouping"), centre), QStringLiteral("1,1"));
    grid->addWidget(m_groupDisplay, QStringLiteral("1,2,2,2"));
    grid->addWidget(m_imageInfoPanel, QStringLiteral("1,4,2,4"));
    grid->addWidget(m_myPanel, QStringLiteral("4,0,4,5"));

    const ImageProject *project = AppState::getProject();
    if (project && !project->getList().empty())
        setImageData(project->getList().front());
    buildExifDataPanel();
    m_myPanel->updateGeometry();
    m_myPanel->update();
    column->addWidget(centre, 1);
}

void StandaloneTDImageEditor::buildExifDataPanel()
{
    // The old scroll area takes its list and labels with it; on the first call the pointer is null
    // and the delete does nothing.
    delete m_exifScroll;
    const ImagePtr &image = getImageData();
    const QMap<QString, QString> exif = image ? image->getExifData() : QMap<QString, QString>();

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("exifList"));
    LightSurface::apply(list);
    // Each line has two rows, its text and its gap, and there are two lines more than tags. Three
    // tags give 5 lines and 10 rows: the tags stand in rows 2, 4 and 6, and rows 0, 1, 8 and 9
    // stay empty. QMap yields the tags sorted by key.
    QList<double> rows;
    for (qsizetype line = 0; line < exif.size() + 2; ++line)
        rows << kStandaloneViewExifLine << kStandaloneViewExifGap;
    auto *lines = new TableLayout({TableLayout::FILL}, rows, list);
    // The first line stays empty, and so do the last line and its gaps.
    int row = 2;
    for (auto entry = exif.cbegin(); entry != exif.cend(); ++entry, row += 2) {
        lines->addWidget(
            standaloneViewPlainLabel(QStringLiteral("   ") + entry.key() + QStringLiteral(": ") + entry.value(), list),
            QStringLiteral("0,%1").arg(row));
    }

    // The lines keep their whole width: a long value scrolls sideways instead of ending at the
    // box's edge.
    list->setMinimumSize(lines->sizeHint());

    m_exifScroll = new QScrollArea(m_imageInfoPanel);
    m_exifScroll->setObjectName(QStringLiteral("exifScroll"));
    m_exifScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_exifScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_exifScroll->setWidgetResizable(true);
    m_exifScroll->setWidget(list);
    m_imageInfoLayout->addWidget(m_exifScroll, QStringLiteral("0,2"));
    m_imageInfoPanel->updateGeometry();
    m_imageInfoPanel->update();
}

void StandaloneTDImageEditor::setImageData(const ImagePtr &image)
{
    QWidget *main = m_mainWindow;
    if (main)
        main->setCursor(Qt::WaitCursor);
    // The base goes first, because buildExifDataPanel below reads the image back through
    // getImageData.
    ImageEditor::setImageData(image);
    const ImageProject *project = getProject();
    if (project && image) {
        m_groupDisplay->setImage(image);
        getImageNav()->setImageData(image);
    }
    if (project) {
        getImagePane()->update();
        // repaint draws at once, so the pane is refreshed before the EXIF rows are built.
        getImagePane()->repaint();
    }
    buildExifDataPanel();
    // With a null image this step leaves the button alone, whereas keepControlsInStep enables it.
    if (project && image)
        m_toolControls->externalEditorButton()->setEnabled(!image->isCompositeImage());
    if (main)
        main->unsetCursor();
}

void StandaloneTDImageEditor::deletePressed()
{
    // The Trash works, and asks, on a worker of its own.
    putImageInTrash();
    getImagePane()->repaint();
}

void StandaloneTDImageEditor::rotateImage(bool clockwise)
{
    const ImagePtr &image = getImageData();
    if (!image)
        return;
    // The image object is turned in place and stays the current one, so setImageData does not run
    // and the pane and the navigation's info are refreshed here.
    if (clockwise)
        image->rotateRight();
    else
        image->rotateLeft();
    getImagePane()->update();
    repaint();
    getImageNav()->fillInfo();
}

void StandaloneTDImageEditor::enableEntireComponent(QWidget *container, bool enabled)
{
    ImageEditor::enableEntireComponent(container, enabled);
    // Switching on a whole container can also switch on the external editor button, which a
    // composite image needs off again. Nothing is done after switching off, since
    // keepControlsInStep could turn the button back on.
    if (enabled)
        keepControlsInStep();
}

void StandaloneTDImageEditor::keepControlsInStep()
{
    const ImagePtr &image = getImageData();
    m_toolControls->externalEditorButton()->setEnabled(!image || !image->isCompositeImage());
}

StandaloneTDImageEditor::NorlithImageDisplayPane::NorlithImageDisplayPane(
    ImageEditor *view, std::shared_ptr<ImageOpening> images)
    : ImageDisplayPane(view)
    , m_view(view)
    , m_images(std::move(images))
{}

QImage StandaloneTDImageEditor::NorlithImageDisplayPane::lowResImage(ImageData &image, bool showErrors) const
{
    // The crop mask is asked for at each call, so a change of its black-and-white setting shows at
    // the next fetch; with no crop mask the proxy is returned as loaded.
    const std::shared_ptr<CropSet> crop = m_view->getCurrentCropSet();
    QImage low = image.getLowResImage(showErrors);
    if (crop && crop->isBlackAndWhite())
        low = ImageUtils::toBlackAndWhite(low);
    return low;
}

void StandaloneTDImageEditor::NorlithImageDisplayPane::mouseDoubleClickEvent(QMouseEvent *)
{
    unsetCursor();
    if (m_images)
        m_images->showOnLightTable(m_view->getImageData());
    m_view->setCheckRes(false);
}

} // namespace orvella
