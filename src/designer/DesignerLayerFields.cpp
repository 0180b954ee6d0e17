/*
 * Builds the input widgets for layer values and moves values both ways between them and the
 * canvas. Layer to widget goes through the show methods, which raise a flag so that the change
 * handlers return early; widget to layer goes through fieldEdited(), opacitySliderMoved() and
 * borderSizeChosen(). Typed opacity takes a detour: it sets the slider, and the slider's signal
 * changes the layers. The event filter on each field handles focus and the press that opens the
 * opacity window. The widgets have to be made before values are shown, because the show methods
 * use them directly.
 */
#include "designer/DesignerLayerFields.h"

#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "designer/DesignerOpacityWindow.h"
#include "designer/TemplateDesignerPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Cuts trailing zeros and then a bare point: 2.50 gives "2.5" and 3.00 gives "3". The loop ends
// once the point is gone, so 100.00 gives "100" and keeps its own zeros.
QString twoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.contains(QLatin1Char('.'))
           && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

} // namespace

DesignerLayerFields::DesignerLayerFields(TemplateDesignerPanel &panel, DesignerViews &views)
    : m_panel(panel)
    , m_views(views)
    , m_opacity(std::make_unique<DesignerOpacityWindow>(panel, views, *this))
{}

// Defined here, where DesignerOpacityWindow is a complete type, as the unique_ptr needs to delete
// it.
DesignerLayerFields::~DesignerLayerFields() = default;

// The object name is the key for field() and decides in fieldEdited() what an edit does. The
// parent owns the widget; the list holds guarded pointers, which turn null when it is destroyed.
QLineEdit *DesignerLayerFields::makeField(QWidget *parent, const QString &name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, name] { fieldEdited(name); });
    m_fields.emplace_back(edit);
    return edit;
}

QLineEdit *DesignerLayerFields::makeOpacityField(QWidget *parent)
{
    QLineEdit *opacity = makeField(parent, QStringLiteral("opacity"), QStringLiteral("100"));
    opacity->setFixedWidth(36);
    connect(opacity, &QLineEdit::returnPressed, this, [this] {
        m_panel.actionPerformed(QStringLiteral("showopacity"));
    });
    // The slider lives in the opacity window while that shows.
    m_opacity->makeSlider([this](int value) { opacitySliderMoved(value); });
    return opacity;
}

QComboBox *DesignerLayerFields::makeBorderSizeBox(QWidget *parent)
{
    m_borderSize = new QComboBox(parent);
    m_borderSize->setObjectName(QStringLiteral("combobordersize"));
    for (int size = 0; size <= 15; ++size)
        m_borderSize->addItem(QString::number(size));
    connect(m_borderSize, &QComboBox::activated, this, [this] { borderSizeChosen(); });
    return m_borderSize;
}

// Starts checked to match m_inches, which starts true. Without a focus policy, a click on it
// leaves the focus in the field being edited.
QAbstractButton *DesignerLayerFields::makeUnitToggle(QWidget *parent)
{
    auto *unit = new QPushButton(QStringLiteral("Inches"), parent);
    unit->setObjectName(QStringLiteral("swapunitofmeasure"));
    unit->setToolTip(QStringLiteral("In Inches"));
    unit->setCheckable(true);
    unit->setChecked(true);
    unit->setFocusPolicy(Qt::NoFocus);
    connect(unit, &QPushButton::clicked, this, [this] {
        m_panel.actionPerformed(QStringLiteral("swapunitofmeasure"));
    });
    m_unitToggle = unit;
    return unit;
}

// Null if no living field has that name.
QLineEdit *DesignerLayerFields::field(const QString &name) const
{
    for (const QPointer<QLineEdit> &edit : m_fields) {
        if (edit && edit->objectName() == name)
            return edit;
    }
    return nullptr;
}

// The button follows m_inches, not the other way round, so its text and checked state agree with
// the unit whatever the click did to it.
void DesignerLayerFields::swapUnit()
{
    m_inches = !m_inches;
    if (m_unitToggle) {
        m_unitToggle->setChecked(m_inches);
        m_unitToggle->setText(m_inches ? QStringLiteral("Inches") : QStringLiteral("Pixels"));
    }
}

void DesignerLayerFields::showDefaults()
{
    // setValue() on the slider emits valueChanged; without this flag opacitySliderMoved() would
    // write 100 percent to the selected layers.
    m_internalUpdate = true;
    m_fillingPositions = true;
    m_opacity->slider()->setValue(100);
    if (QLineEdit *opacity = field(QStringLiteral("opacity")))
        opacity->setText(QStringLiteral("100"));
    m_borderSize->setCurrentIndex(0);
    for (const char *name : {"x", "y", "w", "h", "rotation"})
        field(QLatin1String(name))->setText(QStringLiteral("0"));
    m_fillingPositions = false;
    m_internalUpdate = false;
}

void DesignerLayerFields::showValuesOf(const Layer &layer)
{
    m_internalUpdate = true;
    // Rounded, not cut: an opacity of 0.256 shows as 26. The flag above keeps the slider from
    // writing that rounded value back to the layers.
    const int opacity = int(std::lround(layer.getOpacity() * 100.0f));
    m_opacity->slider()->setValue(opacity);
    if (QLineEdit *field = this->field(QStringLiteral("opacity")))
        field->setText(QString::number(opacity));
    const ImageArea *area = layer.getFirstImageArea();
    const auto *text = dynamic_cast<const TextLayer *>(&layer);
    // A text layer has its own border size; another layer shows that of its first image area, or 0
    // without one. Item index and size are the same number in the box, so the size is rounded and
    // clamped to 0 to 15: 3.4 selects 3 and 22 selects 15.
    const float border = text ? text->getBorderSize() : area ? area->getBorderSize() : 0.0f;
    m_borderSize->setCurrentIndex(std::clamp(int(std::lround(border)), 0, 15));
    field(QStringLiteral("rotation"))->setText(twoDecimals(layer.getLayerRotation()));
    m_internalUpdate = false;
    showLayerPosition(layer);
}

void DesignerLayerFields::showLayerPosition(const Layer &layer)
{
    // A canvas width of zero would make the division for the inch scale below meaningless, so the
    // fields keep their text.
    const DigitalCanvas *canvas = layer.getCanvas();
    if (!canvas || canvas->getCanvasWidth() <= 0)
        return;
    QRectF position = QRectF(layer.getLayerPosition());
    // A turned layer shows the box that encloses it, centred where the unturned layer is. At (100,
    // 100) with size 200 by 100 its centre is (200, 150); if the rotated bounds measure 100 by
    // 200, the fields show the place (150, 50) and that size.
    if (layer.getLayerRotation() != 0.0f) {
        const QRectF turned = layer.getRotatedBounds();
        position = QRectF(QPointF(0, 0), turned.size());
        position.moveCenter(QRectF(layer.getLayerPosition()).center());
    }
    // A canvas 800 wide on screen for 8 inches gives 100 per inch, so a position of 150 shows as
    // "1.5". In pixels the zoom is divided out instead: 75 at zoom 0.5 shows as 150. Halves round
    // upwards, also below zero, so -2.5 becomes -2.
    const double perInch = canvas->getWidth() / canvas->getCanvasWidth();
    const double zoom = m_panel.designer().getZoom();
    const double values[] = {position.x(), position.y(), position.width(), position.height()};
    m_fillingPositions = true;
    int k = 0;
    for (const char *name : {"x", "y", "w", "h"}) {
        const double value = values[k++];
        field(QLatin1String(name))
            ->setText(m_inches ? twoDecimals(value / perInch)
                               : QString::number(std::floor(value / zoom + 0.5)));
    }
    m_fillingPositions = false;
}

bool DesignerLayerFields::anyHasFocus() const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [](const QPointer<QLineEdit> &edit) {
        return edit && edit->hasFocus();
    });
}

// Losing the focus passes through eventFilter(), so the zoom keys come back and a rotation edit is
// finished there.
void DesignerLayerFields::clearFocus()
{
    for (const QPointer<QLineEdit> &edit : m_fields) {
        if (edit && edit->hasFocus())
            edit->clearFocus();
    }
}

void DesignerLayerFields::fieldEdited(const QString &name)
{
    if (m_internalUpdate || m_fillingPositions)
        return;
    DigitalCanvas *canvas = m_panel.designer().getDigitalCanvas();
    if (name == QLatin1String("x") || name == QLatin1String("y") || name == QLatin1String("w")
        || name == QLatin1String("h")) {
        m_panel.updateLayerSizes(name);
    } else if (name == QLatin1String("rotation")) {
        // Text that is not a whole number, such as a lone "-" on the way to "-45", leaves the
        // rotation as it is, without a warning.
        bool ok = false;
        const int degrees = field(name)->text().trimmed().toInt(&ok);
        if (ok && canvas)
            canvas->setLayerRotation(float(degrees));
    } else if (name == QLatin1String("opacity")) {
        // An emptied field is on its way to the next number.
        const QString typed = field(name)->text().trimmed();
        if (typed.isEmpty())
            return;
        bool ok = false;
        const int percent = typed.toInt(&ok);
        if (!ok) {
            m_views.showWarning(QStringLiteral("Bad value"),
                                QStringLiteral("Please use whole numbers only."));
            return;
        }
        // The number reaches the layers through the slider, while its window is open. The slider's
        // range limits it: 150 typed with the slider at 40 moves it to 100, and
        // opacitySliderMoved() then corrects the field.
        if (m_opacity->dialog())
            m_opacity->slider()->setValue(percent);
    }
}

// Changes the layers live but takes no undo step; noteMoved() lets the window's close() mark the
// canvas as modified, and that call takes one step for the whole series of moves.
void DesignerLayerFields::opacitySliderMoved(int value)
{
    DigitalCanvas *canvas = m_panel.designer().getDigitalCanvas();
    if (m_internalUpdate || !canvas)
        return;
    for (Layer *layer : canvas->getSelectedLayers())
        layer->setOpacity(float(value) / 100.0f);
    QLineEdit *opacity = field(QStringLiteral("opacity"));
    // The field keeps the text being typed into it when that is the value already.
    if (opacity && opacity->text().trimmed().toInt() != value) {
        // Comparing numbers and not text leaves "050" alone when the slider stands at 50.
        m_internalUpdate = true;
        opacity->setText(QString::number(value));
        m_internalUpdate = false;
    }
    m_opacity->noteMoved();
    canvas->repaint();
}

void DesignerLayerFields::borderSizeChosen()
{
    DigitalCanvas *canvas = m_panel.designer().getDigitalCanvas();
    if (m_internalUpdate || !canvas)
        return;
    const float size = m_borderSize->currentText().toFloat();
    // A text layer draws its border as part of its text image, which is rebuilt after the change.
    // For other layers every image area gets the size, although showValuesOf() reads the first
    // one: areas with 2 and 5 show 2, and choosing 3 sets both to 3.
    for (Layer *layer : canvas->getSelectedLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer)) {
            text->setBorderSize(size);
            text->getTextImage().updateString();
            continue;
        }
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            area->setBorderSize(size);
    }
    canvas->repaint();
    canvas->setCanvasModified(true);
    m_panel.designer().saveCanvas();
}

// Returns false throughout, so the fields still get their events.
bool DesignerLayerFields::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    if (event->type() == QEvent::MouseButtonPress && edit->objectName() == QLatin1String("opacity"))
        m_opacity->fieldPressed();
    if (event->type() == QEvent::FocusIn) {
        // "-" and "=" type into the field while it has the focus.
        m_panel.removeZoomKeyListeners();
        // One-letter names are the position and size fields; their text is selected so that typing
        // replaces it.
        if (edit->objectName().size() == 1 && !edit->text().isEmpty() && !edit->isReadOnly())
            edit->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        // When the focus goes from one field to another, Qt sends this event before the other's
        // FocusIn, so the zoom keys end up removed again.
        m_panel.addZoomKeyListeners();
        DigitalCanvas *canvas = m_panel.designer().getDigitalCanvas();
        if (edit->objectName() == QLatin1String("rotation") && canvas) {
            for (Layer *layer : canvas->getSelectedLayers()) {
                if (!dynamic_cast<TextLayer *>(layer) && !dynamic_cast<FrameLayer *>(layer)
                    && layer->getFirstImageArea())
                    layer->getFirstImageArea()->resetImageArea();
            }
            canvas->repaint();
        }
    }
    return false;
}

} // namespace orvella
