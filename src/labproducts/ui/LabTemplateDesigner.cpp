/*
 * Adds a lab product's commands, templates and ordering to the standalone designer panel. A change
 * of the shown canvas arrives through LabDesignerViews, which enables the save buttons and has the
 * order row refreshed. The top bar sends command names to labActionPerformed(), which saves,
 * inverts colours or orders. An order is checked and saved on the panel's side, then entered in a
 * background call whose result returns to the panel. m_hadRecord limits the order hint to a
 * composite's first project image, and m_ordering blocks a second order while one runs.
 */
#include "labproducts/ui/LabTemplateDesigner.h"

#include "base/AppState.h"
#include "base/BackgroundCall.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateLayoutSwap.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "designer/DesignerPanelViews.h"
#include "designer/DesignerToolBars.h"
#include "designer/FullScreenDesigner.h"
#include "designer/RulerPanel.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "labproducts/LabDigitalCanvas.h"
#include "labproducts/LabTemplateGroup.h"
#include "labproducts/ui/CreateNewLabComposite.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "templates/DefaultSizeSax.h"
#include "widgets/LightSurface.h"
#include "widgets/ResourcePack.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <pugixml.hpp>

#include <exception>

namespace orvella {

namespace {

// Writes the settings after a "Don't show" tick; a failure is logged and the change stays.
void labDesignerSaveSettings()
{
    const IoStatus saved = PreferencesFile::saveSystemPreferences();
    if (!saved)
        Console::errorLog(QStringLiteral(" Could not output System Preferences because: ") + saved.errorMessage());
}

// Each channel becomes 255 minus its value, so (255, 200, 0) gives (0, 55, 255). Inverting that
// again gives back the first colour, which lets a second click on the check box undo the first.
QColor labDesignerInverted(const QColor &colour)
{
    return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
}

} // namespace

// The panel's views for a lab product: the lab's new-composite dialog, no alignment check before a
// save, the lab's title, kept off the main window while no composite is shown, and the top bar
// and the order information following the composite shown.
class LabDesignerViews final : public DesignerPanelViews
{
public:
    LabDesignerViews(TemplateDesignerPanel &panel, LabTemplateDesigner &lab)
        : DesignerPanelViews(panel)
        , m_lab(lab)
    {}

    void openNewComposite(const QString &widthText, const QString &heightText) override
    {
        if (ImageProject *open = AppState::getProject())
            CreateNewLabComposite::open(
                m_lab.designer(), m_lab.getParentWindow(), *open, widthText, heightText);
    }

    // The lab's own bar serves the canvas's commands: its pop-up's are ignored.
    void canvasShown(DigitalCanvas *canvas) override
    {
        if (canvas)
            LabDigitalCanvas::ignoreCommands(*canvas);
        DesignerPanelViews::canvasShown(canvas);
        m_lab.setEnabled(canvas != nullptr);
        m_lab.m_save->setEnabled(canvas != nullptr);
        m_lab.m_saveAs->setEnabled(canvas != nullptr);
        // Remembers whether the composite shown already had a project image. compositeUpdated()
        // reacts only while this is false, so a composite that came with its image brings no order
        // hint and a new one brings it once.
        m_lab.m_hadRecord = m_lab.compositeRecord() != nullptr;
        m_lab.refreshOrderInfo();
    }

    QString windowTitle(const QString &name) const override { return m_lab.windowTitle(name); }

    // The main window keeps its own title while no composite is shown.
    void showWindowTitle(const QString &title) override
    {
        if (m_lab.designer().getDigitalCanvas())
            DesignerPanelViews::showWindowTitle(title);
    }

    // A lab product's save runs no alignment check.
    void verifyBeforeSave() override {}

private:
    LabTemplateDesigner &m_lab;
};

// The views object only stores its reference to this panel when it is made, as the controls do not
// exist yet at that point. Its canvasShown() uses the save and order controls, so the top bar has
// to be built before a canvas is shown.
LabTemplateDesigner::LabTemplateDesigner(FullScreenDesigner &container, QWidget *mainWindow, QWidget *parent)
    : StandaloneTemplateDesigner(container, mainWindow, parent, [this](TemplateDesignerPanel &panel) {
        return std::make_unique<LabDesignerViews>(panel, *this);
    })
{
    // The whole panel is the canvas area's light grey, whatever the theme.
    LightSurface::apply(this, kCanvasAreaColour);
    designer().addCompositeUpdatedListener(this);
    toolBars().setTopBar(buildLabTopBar());
    ruler()->showRuler(true);
    designer().showRuler(true);
}

LabTemplateDesigner::~LabTemplateDesigner()
{
    designer().removeCompositeUpdatedListener(this);
}

QWidget *LabTemplateDesigner::buildLabTopBar()
{
    auto *bar = new QWidget(this);
    // The controls sit in the odd columns 1 to 11 and the check box in column 12; the even columns
    // between them are fixed gaps. The order label's column takes the width left over, which
    // pushes the check box to the right edge.
    auto *layout = new TableLayout({0, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 15, TableLayout::PREFERRED, 5,
                                    40, 5, TableLayout::PREFERRED, 10, TableLayout::FILL, TableLayout::PREFERRED},
                                   {TableLayout::FILL}, bar);
    // Makes a button whose object name is also the command it sends. NoFocus leaves the keyboard
    // focus where it was when the button is clicked, and with autoDefault off the Enter key in a
    // dialog does not press it.
    const auto button = [this, bar](const QString &text, const QString &icon, const QString &command) {
        auto *made = new QPushButton(ResourcePack::getImageIcon(icon), text, bar);
        made->setObjectName(command);
        made->setAutoDefault(false);
        made->setFocusPolicy(Qt::NoFocus);
        connect(made, &QPushButton::clicked, this, [this, command] { labActionPerformed(command); });
        return made;
    };
    m_save = button(QStringLiteral("Save"), QStringLiteral("save.png"), QStringLiteral("savecomposite"));
    layout->addWidget(m_save, QStringLiteral("1,0"));
    m_saveAs = button(QStringLiteral("Save As"), QStringLiteral("save_as.png"), QStringLiteral("savecompositeas"));
    layout->addWidget(m_saveAs, QStringLiteral("3,0"));
    layout->addWidget(new QLabel(QStringLiteral("Quantity:"), bar), QStringLiteral("5,0"));
    m_quantity = new QLineEdit(QStringLiteral("0"), bar);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    layout->addWidget(m_quantity, QStringLiteral("7,0"));
    m_addToOrder = new QPushButton(QStringLiteral("Add to Order"), bar);
    m_addToOrder->setObjectName(QStringLiteral("orderproduct"));
    m_addToOrder->setAutoDefault(false);
    connect(m_addToOrder, &QPushButton::clicked, this, [this] { labActionPerformed(QStringLiteral("orderproduct")); });
    layout->addWidget(m_addToOrder, QStringLiteral("9,0"));
    m_orderLabel = new QLabel(QString::fromLatin1(ORDER_HINT), bar);
    layout->addWidget(m_orderLabel, QStringLiteral("11,0"));
    // A check box draws no HTML: the caption is bold plain text.
    m_invert = new QCheckBox(QStringLiteral("Can't see parts of the image? Click here!"), bar);
    QFont bold = m_invert->font();
    bold.setBold(true);
    m_invert->setFont(bold);
    m_invert->hide();
    // The clicked signal fires for the user's clicks but not for setChecked(), so
    // refreshOrderInfo() can clear the tick without inverting any colours.
    connect(m_invert, &QCheckBox::clicked, this, [this] { labActionPerformed(QStringLiteral("invertclientonly")); });
    layout->addWidget(m_invert, QStringLiteral("12,0,r,c"));
    // These start disabled because no composite is shown yet: canvasShown() enables the save
    // buttons, and refreshOrderInfo() enables the quantity and order controls once there is a
    // default print size.
    for (QWidget *part : {static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_saveAs),
                          static_cast<QWidget *>(m_quantity), static_cast<QWidget *>(m_addToOrder)})
        part->setEnabled(false);
    return bar;
}

void LabTemplateDesigner::labActionPerformed(const QString &command)
{
    if (command == QLatin1String("savecomposite")) {
        designer().saveComposite(false);
    } else if (command == QLatin1String("savecompositeas")) {
        designer().saveCanvasAs();
    } else if (command == QLatin1String("invertclientonly")) {
        if (MessageSwitches::getShowClientOnlyInvertMessage()) {
            const UserDialogs::Answer answer
                = Question(getParentWindow(),
                           QStringLiteral("Inverting Colors"),
                           QStringLiteral("<html>This option inverts the color of layers that are used to "
                                          "display<br>information about the product you are creating.  "
                                          "Inverting the<br>colors <strong>does not</strong> affect "
                                          "printing, but it may make it easier for<br>you to see certain "
                                          "aspects of the product while you are creating it."))
                      .kind(UserDialogs::INFORMATION_MESSAGE)
                      .buttons({QStringLiteral("OK")})
                      .defaultButton(0)
                      .checkBox(QStringLiteral("Do not show this message again"))
                      .answer();
            if (answer.ticked) {
                MessageSwitches::setShowClientOnlyInvertMessage(false);
                labDesignerSaveSettings();
            }
        }
        invertClientOnlyColors();
    } else if (command == QLatin1String("orderproduct")) {
        orderProduct();
    }
}

// ---- Templates -----------------------------------------------------------------------------------

void LabTemplateDesigner::openTemplateGroups()
{
    LabTemplateGroup::openLabTemplateGroups(designer(), AppState::getLabID());
}

// Starts a new composite from a template in three steps: the template is read into a temporary
// canvas, a composite of that canvas's size is created, and the layout is applied to it. A failed
// read leaves the open composite as it was, since the designer is not asked for anything before
// that.
void LabTemplateDesigner::swapCanvas(const QString &templateFile)
{
    QWidget *frame = getParentWindow();
    const auto fail = [frame](const QString &error) {
        frame->unsetCursor();
        UiUtils::showMessageLater(frame,
                                  QStringLiteral("<html>There was an error loading your template:<p><p> ")
                                      + error.toHtmlEscaped(),
                                  QStringLiteral("Error"), UserDialogs::ERROR_MESSAGE);
    };
    TemplateDesigner &core = designer();
    ImageProject *project = AppState::getProject();
    frame->setCursor(Qt::WaitCursor);
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(templateFile);
    // The template is read by a designer of its own, so the open composite's views never hear of it.
    const std::unique_ptr<TemplateDesigner> reader = TemplateDesigner::getRenderingInstance(getParentWindow(), QSize(600, 600));
    // A document that could not be read passes its status into the canvas result, so the one check
    // below covers both failures and document.value() is reached only when there is a document.
    DigitalCanvas::Result read = document ? LabDigitalCanvas::open(reader.get(), project, templateFile)
                                          : DigitalCanvas::Result(document.status());
    frame->unsetCursor();
    if (!read)
        return fail(read.errorMessage());
    const std::unique_ptr<DigitalCanvas> layout = std::move(read).value();
    // The directory identifies the composite. If it is the same after createNewDigitalCanvas(), no
    // new composite was made, and the template must not be laid over the one already open.
    const QString before = core.getDigitalCanvas() ? core.getDigitalCanvas()->getCanvasDir() : QString();
    core.createNewDigitalCanvas(TemplateLayoutSwap::swapSizeText(layout->getCanvasWidth()),
                                TemplateLayoutSwap::swapSizeText(layout->getCanvasHeight()));
    DigitalCanvas *made = core.getDigitalCanvas();
    if (!made || made->getCanvasDir() == before) {
        layout->flush();
        return;
    }
    frame->setCursor(Qt::WaitCursor);
    if (project)
        made->setDefaultPrintSize(DefaultSizeSax::getDefaultPrintSize(*project, QFileInfo(templateFile).absolutePath()));
    const IoStatus applied = TemplateLayoutSwap(core).applyTemplateLayout(templateFile, *layout, *document.value());
    layout->flush();
    frame->unsetCursor();
    // Needed here because the default print size was set after the canvas was created. If the
    // layout could not be applied, the new composite stays open and only the error is reported.
    refreshOrderInfo();
    if (!applied)
        fail(applied.errorMessage());
}

// ---- Canvas --------------------------------------------------------------------------------------

std::shared_ptr<ImageData> LabTemplateDesigner::compositeRecord() const
{
    const DigitalCanvas *canvas = designer().getDigitalCanvas();
    const ImageProject *project = AppState::getProject();
    // Null also stands for a composite that has no image in the project yet, which is how the rest
    // of the panel tells that it cannot be ordered so far.
    if (!canvas || !project || canvas->getImageDataID().isEmpty())
        return nullptr;
    return project->getImageData(canvas->getImageDataID());
}

// The given name is ignored and the title is put together from the current state. With lab A,
// project B and composite C it reads "A: B: C"; a missing project or record drops its part, and an
// empty lab name is replaced by the application's name.
QString LabTemplateDesigner::windowTitle(const QString &) const
{
    const QString lab = AppState::getLabName();
    QString title = lab.isEmpty() ? DataHome::getApplicationName() : lab;
    if (const ImageProject *project = AppState::getProject())
        title += QStringLiteral(": ") + project->getProjectName();
    if (const std::shared_ptr<ImageData> record = compositeRecord())
        title += QStringLiteral(": ") + record->getName();
    return title;
}

void LabTemplateDesigner::compositeUpdated(DigitalCanvas &canvas)
{
    if (&canvas != designer().getDigitalCanvas() || m_hadRecord || !compositeRecord())
        return;
    // The composite became one of the project's images: it can be ordered now.
    m_hadRecord = true;
    // An empty name will do, because windowTitle() ignores it and takes the new record's name
    // itself. The flag is set before the question below, so an update arriving while that dialog
    // is open does not ask again.
    designer().setWindowTitle(QString());
    if (!MessageSwitches::getShowNewLabProductOrderMessage())
        return;
    const UserDialogs::Answer answer
        = Question(getParentWindow(),
                   QStringLiteral("Place Order"),
                   QStringLiteral("<html>Now that you have saved your composite you can<br>order it on the "
                                  "Edit/Order screen by entering in<br>a quantity for the corresponding lab "
                                  "product or<br>print size. <br><br>If you are unsure which print size or "
                                  "product to<br>order please contact your lab."))
              .kind(UserDialogs::INFORMATION_MESSAGE)
              .buttons({QStringLiteral("OK")})
              .defaultButton(0)
              .doNotShowAgain()
              .answer();
    if (answer.ticked) {
        MessageSwitches::setShowNewLabProductOrderMessage(false);
        labDesignerSaveSettings();
    }
}

void LabTemplateDesigner::invertClientOnlyColors()
{
    DigitalCanvas *canvas = designer().getDigitalCanvas();
    if (!canvas)
        return;
    // A text layer's colour is changed in its TextImage, that of other layers through the layer
    // itself.
    for (const std::unique_ptr<Layer> &layer : canvas->getClientOnlyLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
            text->getTextImage().setColor(labDesignerInverted(text->getTextImage().getColor()));
        else
            layer->setLayerColor(labDesignerInverted(layer->getColor()));
    }
    canvas->repaint();
}

// ---- Ordering ------------------------------------------------------------------------------------

void LabTemplateDesigner::refreshOrderInfo()
{
    // Brings the order row in line with the canvas shown. The quantity is the total the current
    // order already holds of the default print size for this composite, or 0 when the project,
    // order, record or order lines are missing. Without a default print size the hint replaces the
    // size text and ordering is disabled.
    const DigitalCanvas *canvas = designer().getDigitalCanvas();
    const std::shared_ptr<ImageSize> size = canvas ? canvas->getDefaultPrintSize() : nullptr;
    int quantity = 0;
    if (size) {
        const ImageProject *project = AppState::getProject();
        const Order *order = project ? project->getCurrentOrder() : nullptr;
        const std::shared_ptr<ImageData> record = compositeRecord();
        const std::shared_ptr<ImageOrder> lines = order && record ? order->getImageOrder(*record) : nullptr;
        quantity = lines ? lines->getSizeTotal(*size) : 0;
    }
    m_orderLabel->setText(size ? size->getDescription() : QString::fromLatin1(ORDER_HINT));
    m_quantity->setText(QString::number(quantity));
    m_quantity->setEnabled(size != nullptr);
    // A running order keeps the button off even when another composite is shown meanwhile; the
    // order's callback settles it afterwards.
    m_addToOrder->setEnabled(size != nullptr && !m_ordering);
    m_invert->setVisible(canvas && canvas->hasClientOnlyLayers());
    m_invert->setChecked(false);
}

void LabTemplateDesigner::orderProduct()
{
    DigitalCanvas *canvas = designer().getDigitalCanvas();
    if (m_ordering || !canvas)
        return;
    QWidget *frame = getParentWindow();
    // The field takes free text, so its value is checked here: surrounding blanks are trimmed, and
    // text that gives no number is refused, as is 0, the field's starting value.
    const std::optional<int> quantity = NumberText::toInt(m_quantity->text().trimmed(), NumberText::Whole::DigitsOnly);
    if (!quantity || *quantity <= 0) {
        UiUtils::showMessageLater(frame, QStringLiteral("Please enter a valid number for the quantity."),
                                  QStringLiteral("Invalid Quantity"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    // The order is placed for the project's image and not for the canvas, so pending changes have
    // to be saved first. Option 1 is "Save"; "Cancel", a failed question or an unsuccessful save
    // ends the attempt.
    if (canvas->isCanvasModified()) {
        const IoResult<UserDialogs::Answer> answer
            = Question(frame,
                       QStringLiteral("Save Composite?"),
                       QStringLiteral("<html>Your composite image has been modified. You must save it before "
                                      "you can order.<br>Would you like to save it now?"))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .buttons({QStringLiteral("Cancel"), QStringLiteral("Save")})
                  .defaultButton(1)
                  .ask();
        if (!answer || answer.value().option != 1 || !designer().saveComposite(false))
            return;
    }
    // A composite never saved into the project gets its image first, here where its canvas lives.
    if (!compositeRecord()) {
        // A failure is only logged here. If the record is still missing afterwards, an empty image
        // ID goes to the background call, which returns false, and the user gets the warning
        // below.
        const IoStatus made = designer().updateProjectCompositeImage();
        if (!made)
            Console::errorLog(made.errorMessage());
    }
    const std::shared_ptr<ImageData> record = compositeRecord();
    m_ordering = true;
    m_addToOrder->setEnabled(false);
    // The call gets the image ID, size and quantity as they are now, so editing the field or
    // showing another composite while it runs does not change what is ordered. It uses neither the
    // canvas nor the widgets.
    BackgroundCall::start<bool>(
        this,
        [project = AppState::getProject(), imageId = record ? record->getImageID() : QString(),
         size = canvas->getDefaultPrintSize(), count = *quantity] {
            return orderProduct(project, imageId, size, count);
        },
        [this](bool ordered) {
            m_ordering = false;
            if (!ordered) {
                UiUtils::showMessageLater(
                    getParentWindow(),
                    QStringLiteral(
                        "<html>An error was encountered while trying to order this product. To order this "
                        "product,<br>please find this product on the Light Table, double-click on it to "
                        "open it in the Edit / Order<br>screen, and place an order using the fields on the "
                        "left."),
                    QStringLiteral("Unable to Place Order"),
                    UserDialogs::WARNING_MESSAGE);
                m_quantity->setText(QStringLiteral("0"));
            }
            // The quantity field is enabled only when the canvas has a default print size, so
            // copying its state also fits a composite that was switched during the call.
            m_addToOrder->setEnabled(m_quantity->isEnabled());
            Q_EMIT orderFinished(ordered);
        });
}

// Does the project's side of an order without using the panel, which lets it run in the
// background. Standard exceptions end here as false, because the callback knows only success or
// failure; the details go to the log.
bool LabTemplateDesigner::orderProduct(ImageProject *project, const QString &imageId,
                                       const std::shared_ptr<ImageSize> &size, int quantity)
{
    try {
        Order *order = project ? project->getCurrentOrder() : nullptr;
        const std::shared_ptr<ImageData> image = project && !imageId.isEmpty() ? project->getImageData(imageId) : nullptr;
        if (!order || !image || !size || quantity <= 0 || size->getHeight() <= 0) {
            Console::errorLog(QStringLiteral("Error ordering product from Digital Products screen: no ")
                              + (!order ? QStringLiteral("order") : !image ? QStringLiteral("image") : QStringLiteral("size")));
            return false;
        }
        // Width over height, so a size 10 wide and 5 high gives 2; the check above has ruled out a
        // height of zero.
        const double aspect = size->getWidth() / size->getHeight();
        const std::shared_ptr<CropSet> crop
            = image->createDefaultCropSet(aspect, 1, order->getOrderNumber(), image->getAspectRatio() >= 1.0);
        // The order is saved after the quantity is entered, so that what is saved includes it.
        order->updateQty(image, crop, size, quantity);
        order->saveOrderManually();
        return true;
    } catch (const std::exception &error) {
        Console::errorLog(QStringLiteral("Error ordering product from Digital Products screen: ")
                          + QString::fromLocal8Bit(error.what()));
        return false;
    }
}

} // namespace orvella
