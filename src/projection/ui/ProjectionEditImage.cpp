/*
 * Lays out the inherited edit pane for the projection screen, reusing the base class's buttons and
 * image display instead of making its own. The constructor builds the layout first and then loads
 * the image. Both toggles carry two pictures in one icon, so Qt swaps them with the checked state,
 * whereas the services picture depends on the print and is set by updateServicesBtn.
 */
#include "projection/ui/ProjectionEditImage.h"

#include "designer/ImageDisplay.h"
#include "framework/TableLayout.h"
#include "projection/ProjectionCanvas.h"
#include "widgets/ResourcePack.h"

#include <QPushButton>

namespace orvella {

namespace {

// The picture off, and the other one while the button is checked.
QIcon projectionToggleIcon(const QString &off, const QString &on)
{
    QIcon icon;
    // Each picture is added at its first available size under its own state. A picture that yields
    // no size is left out, so the icon may end up with one state or none.
    for (const auto &[name, state] : {std::pair{off, QIcon::Off}, std::pair{on, QIcon::On}}) {
        const QIcon picture = ResourcePack::getImageIcon(name);
        const QList<QSize> sizes = picture.availableSizes();
        if (!sizes.isEmpty())
            icon.addPixmap(picture.pixmap(sizes.first()), QIcon::Normal, state);
    }
    return icon;
}

void makeProjectionButton(QPushButton *button, const QIcon &icon, const QString &command, const QString &tip)
{
    button->setText(QString());
    button->setIcon(icon);
    // The button takes the size of its off picture, so the picture is not squeezed into the
    // style's default icon size. With no picture, the default stays.
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (!sizes.isEmpty())
        button->setIconSize(sizes.first());
    button->setObjectName(command);
    button->setToolTip(tip);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
}

} // namespace

ProjectionEditImage::ProjectionEditImage(QWidget *parent,
                                         TemplateDesigner &designer,
                                         std::shared_ptr<EditedImage> edited,
                                         const std::shared_ptr<ImageData> &image,
                                         const std::shared_ptr<CropSet> &crop,
                                         ImageArea *area)
    : EditImage(parent, designer, std::move(edited), Unplaced{})
{
    setObjectName(QStringLiteral("projectionEditImage"));
    // The layout must exist before the image is set. Since this runs in the derived constructor's
    // body, virtual calls made from setImage reach the overrides of this class, which they could
    // not do from the base constructor.
    buildDisplay();
    setImage(image, crop, area);
}

void ProjectionEditImage::buildDisplay()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ProjectionCanvas::backgroundColor());
    setPalette(colours);
    // Cell strings name column and row, then optionally the last column and row. The tool bar in
    // row 2 and the return button in row 6 span columns 1 to 3, while the image display keeps to
    // the 0.8 column and takes the spare height of row 4.
    auto *layout
        = new TableLayout({10, 0.1, 0.8, 0.1, 10}, {10, 40, TableLayout::PREFERRED, 10, TableLayout::FILL, 10,
                                                    TableLayout::PREFERRED, 30, 10},
                          this);
    layout->addWidget(createToolBar(), QStringLiteral("1,2,3,2"));
    layout->addWidget(getImageDisplay(), QStringLiteral("2,4"));
    makeProjectionButton(getReturnButton(), ResourcePack::getImageIcon(QStringLiteral("button_proj_return_des.gif")),
                         QStringLiteral("return"), QStringLiteral("Return to the Projection"));
    auto *bottom = new QWidget(this);
    // Equal filling columns on both sides keep the return button centred.
    auto *row = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL}, {TableLayout::PREFERRED},
                                bottom);
    row->addWidget(getReturnButton(), QStringLiteral("1,0"));
    layout->addWidget(bottom, QStringLiteral("1,6,3,6"));
}

QWidget *ProjectionEditImage::createToolBar()
{
    auto *bar = new QWidget(this);
    const double P = TableLayout::PREFERRED;
    // The buttons sit in columns 1, 3, 5 and 7 with gaps of 10 between them, and the filling outer
    // columns centre the group.
    auto *layout = new TableLayout({TableLayout::FILL, P, 10, P, 10, P, 10, P, TableLayout::FILL}, {0, P, 0}, bar);
    makeProjectionButton(getBWButton(),
                         projectionToggleIcon(QStringLiteral("button_proj_bw.gif"), QStringLiteral("button_proj_bw_sel.gif")),
                         QStringLiteral("bw"), QStringLiteral("Black and White"));
    makeProjectionButton(getSepiaButton(),
                         projectionToggleIcon(QStringLiteral("button_proj_sepia.gif"),
                                              QStringLiteral("button_proj_sepia_sel.gif")),
                         QStringLiteral("sepia"), QStringLiteral("Sepia"));
    makeProjectionButton(getServicesButton(), ResourcePack::getImageIcon(QStringLiteral("button_proj_services.gif")),
                         QStringLiteral("services"), QStringLiteral("Services"));
    makeProjectionButton(getEditorButton(), ResourcePack::getImageIcon(QStringLiteral("button_proj_open_ext.gif")),
                         QStringLiteral("externaleditor"), QStringLiteral("Open in External Editor"));
    layout->addWidget(getBWButton(), QStringLiteral("1,1"));
    layout->addWidget(getSepiaButton(), QStringLiteral("3,1"));
    layout->addWidget(getServicesButton(), QStringLiteral("5,1"));
    layout->addWidget(getEditorButton(), QStringLiteral("7,1"));
    return bar;
}

void ProjectionEditImage::updateServicesBtn()
{
    // Only the picture changes here. The icon size set by makeProjectionButton from the unlit
    // picture stays in force.
    getServicesButton()->setIcon(ResourcePack::getImageIcon(
        hasServices() ? QStringLiteral("button_proj_services_sel.gif") : QStringLiteral("button_proj_services.gif")));
}

} // namespace orvella
