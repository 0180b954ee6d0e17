// The designer panel's commands, typed values and keys.
#include "designer/DesignerKeyTable.h"
#include "designer/DesignerOpacityWindow.h"
#include "designer/DesignerTints.h"
#include "designer/TemplateDesignerPanel.h"

#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/FullScreenDesigner.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/RulerPanel.h"
#include "designer/ShadowSettings.h"
#include "framework/GlobalHotkeyManager.h"
#include "labproducts/DesignerPreferences.h"
#include "templates/ui/SavedCompositeThumbs.h"
#include "widgets/ResourcePack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>

#include <cmath>

namespace orvella {

namespace {

// The main keyboard's "+" arrives as Key_Plus with Shift held, its "_" as Key_Underscore.
const QList<QKeyCombination> kZoomInKeys = {Qt::Key_Equal, Qt::SHIFT | Qt::Key_Equal, Qt::CTRL | Qt::Key_Equal,
                                            Qt::Key_Plus, Qt::SHIFT | Qt::Key_Plus};
const QList<QKeyCombination> kZoomOutKeys = {Qt::Key_Minus, Qt::SHIFT | Qt::Key_Minus, Qt::CTRL | Qt::Key_Minus,
                                             Qt::SHIFT | Qt::Key_Underscore};
constexpr char kZoomIn[] = "TEMPLATE_ZOOM_IN";
constexpr char kZoomOut[] = "TEMPLATE_ZOOM_OUT";

QString twoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

} // namespace

QLineEdit *TemplateDesignerPanel::field(const QString &name) const
{
    for (const QPointer<QLineEdit> &edit : m_fields) {
        if (edit && edit->objectName() == name)
            return edit;
    }
    return nullptr;
}

QAbstractButton *TemplateDesignerPanel::toolButton(const QString &command) const
{
    for (const QPointer<QAbstractButton> &button : m_buttons) {
        if (button && button->objectName() == command && button->parentWidget()->isVisibleTo(this))
            return button;
    }
    for (const QPointer<QAbstractButton> &button : m_buttons) {
        if (button && button->objectName() == command)
            return button;
    }
    return nullptr;
}

void TemplateDesignerPanel::actionPerformed(const QString &command)
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (command == QLatin1String("addlayer")) {
        const QAbstractButton *add = toolButton(command);
        const bool duplicate = QApplication::keyboardModifiers() == Qt::ShiftModifier;
        if (duplicate && canvas) {
            canvas->duplicateSelectedLayer();
            m_designer->setAddingLayer(false);
        } else {
            m_designer->setAddingLayer(add && add->isChecked());
        }
    } else if (command == QLatin1String("sizex") || command == QLatin1String("sizey")
               || command == QLatin1String("sizew") || command == QLatin1String("sizeh")) {
        updateLayerSizes(command);
    } else if (command == QLatin1String("removelayer")) {
        removeSelectedLayers();
    } else if (command == QLatin1String("lock")) {
        lockLayers();
    } else if (command == QLatin1String("text")) {
        const QAbstractButton *text = toolButton(command);
        m_designer->setEditText(text && text->isChecked());
        if (canvas)
            canvas->editor().setCursor(text && text->isChecked() ? Qt::IBeamCursor : Qt::ArrowCursor);
    } else if (command == QLatin1String("previouslayout") || command == QLatin1String("nextlayout")) {
        SavedCompositeThumbs *composites = m_container.getSavedCompositeThumbs();
        if (!composites)
            return;
        const bool next = command == QLatin1String("nextlayout");
        QString file;
        if (next)
            file = composites->getNextComposite();
        else if (canvas && !canvas->getImageDataID().isEmpty())
            file = composites->getPreviousComposite();
        else
            file = composites->getCurrentComposite();
        if (file.isEmpty()) {
            if (next)
                m_designer->createNewDigitalCanvas(QString(), QString());
            return;
        }
        const DigitalCanvas *before = m_designer->getDigitalCanvas();
        // A composite that cannot be loaded is told by the designer and the shown one stays.
        m_designer->setCanvas(file);
        if (m_designer->getDigitalCanvas() == before) {
            // The person kept the composite: the browser's place goes back.
            if (next)
                composites->getPreviousComposite();
            else if (before && !before->getImageDataID().isEmpty())
                composites->getNextComposite();
        }
        updateStepButtons();
    } else if (command == QLatin1String("rotateimageright") || command == QLatin1String("rotateimageleft")) {
        if (canvas) {
            canvas->rotateLayers(command == QLatin1String("rotateimageright") ? 1.0f : -1.0f);
            canvas->setCanvasModified(true);
        }
    } else if (command == QLatin1String("movenudge") || command == QLatin1String("movelayer")) {
        const QAbstractButton *nudge = toolButton(QStringLiteral("movenudge"));
        m_designer->switches().setNudgeMode(nudge && nudge->isChecked());
        if (canvas)
            canvas->repaint();
    } else if (command == QLatin1String("movegridoptions")) {
        updateGridOptions();
    } else if (command == QLatin1String("showtools")) {
        showHideTools();
    } else if (command == QLatin1String("showeffects")) {
        if (m_effectsMenu)
            closeEffectsMenu();
        else
            openEffectsMenu();
    } else if (command == QLatin1String("selecttint")) {
        setTint();
    } else if (command == QLatin1String("selectbordertint")) {
        setBorderTint();
    } else if (command == QLatin1String("OK")) {
        if (m_tints->isChoosingBorder())
            setBorderTintFromColorChooser();
        else
            setTintFromColorChooser();
    } else if (command == QLatin1String("showopacity")) {
        showOpacityDialog();
    } else if (command == QLatin1String("swapunitofmeasure")) {
        m_inches = !m_inches;
        if (m_unitToggle) {
            m_unitToggle->setChecked(m_inches);
            m_unitToggle->setText(m_inches ? QStringLiteral("Inches") : QStringLiteral("Pixels"));
        }
        updatedSelectedLayerPosition();
    }
}

// ---- Tools from a layer --------------------------------------------------------------------------

void TemplateDesignerPanel::setToolsToDefaultValues()
{
    m_internalUpdate = true;
    m_fillingPositions = true;
    m_opacity->slider()->setValue(100);
    if (QLineEdit *opacity = field(QStringLiteral("opacity")))
        opacity->setText(QStringLiteral("100"));
    m_borderSize->setCurrentIndex(0);
    for (const char *name : {"x", "y", "w", "h", "rotation"})
        field(QLatin1String(name))->setText(QStringLiteral("0"));
    m_tints->showButtonColor(QStringLiteral("selecttint"), Qt::transparent);
    m_tints->showButtonColor(QStringLiteral("selectbordertint"), Qt::transparent);
    m_fillingPositions = false;
    m_internalUpdate = false;
    if (m_shadowDialog)
        m_shadowDialog->updateSettings(nullptr);
    if (m_maskDialog)
        m_maskDialog->updateSettings(nullptr);
}

void TemplateDesignerPanel::setToolsToLayerValues(Layer *layer)
{
    if (!layer)
        return;
    m_internalUpdate = true;
    const int opacity = int(std::lround(layer->getOpacity() * 100.0f));
    m_opacity->slider()->setValue(opacity);
    if (QLineEdit *field = this->field(QStringLiteral("opacity")))
        field->setText(QString::number(opacity));
    const ImageArea *area = layer->getFirstImageArea();
    const auto *text = dynamic_cast<const TextLayer *>(layer);
    const float border = text ? text->getBorderSize() : area ? area->getBorderSize() : 0.0f;
    m_borderSize->setCurrentIndex(std::clamp(int(std::lround(border)), 0, 15));
    m_tints->showButtonColor(QStringLiteral("selectbordertint"),
                             text   ? text->getBorderColor()
                             : area ? area->getBorderColor()
                                    : QColor(Qt::black));
    m_tints->showButtonColor(QStringLiteral("selecttint"), layer->getColor());
    field(QStringLiteral("rotation"))->setText(twoDecimals(layer->getLayerRotation()));
    m_internalUpdate = false;
    showLayerPosition(*layer);
    if (m_shadowDialog)
        m_shadowDialog->updateSettings(layer);
    if (m_maskDialog)
        m_maskDialog->updateSettings(layer);
}

void TemplateDesignerPanel::updatedSelectedLayerPosition()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (canvas && !canvas->getSelectedLayers().empty())
        showLayerPosition(*canvas->getSelectedLayers().front());
}

void TemplateDesignerPanel::showLayerPosition(const Layer &layer)
{
    const DigitalCanvas *canvas = layer.getCanvas();
    if (!canvas || canvas->getCanvasWidth() <= 0)
        return;
    QRectF position = QRectF(layer.getLayerPosition());
    if (layer.getLayerRotation() != 0.0f) {
        const QRectF turned = layer.getRotatedBounds();
        position = QRectF(QPointF(0, 0), turned.size());
        position.moveCenter(QRectF(layer.getLayerPosition()).center());
    }
    const double perInch = canvas->getWidth() / canvas->getCanvasWidth();
    const double zoom = m_designer->getZoom();
    const double values[] = {position.x(), position.y(), position.width(), position.height()};
    m_fillingPositions = true;
    int k = 0;
    for (const char *name : {"x", "y", "w", "h"}) {
        const double value = values[k++];
        field(QLatin1String(name))
            ->setText(m_inches ? twoDecimals(value / perInch) : QString::number(std::floor(value / zoom + 0.5)));
    }
    m_fillingPositions = false;
}

void TemplateDesignerPanel::updateLayerSizes(const QString &which)
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas || canvas->getSelectedLayers().empty())
        return;
    double values[4];
    int k = 0;
    for (const char *name : {"x", "y", "w", "h"}) {
        QString text = field(QLatin1String(name))->text().trimmed();
        if (text.isEmpty() || text == QLatin1String("."))
            text = QStringLiteral("0.0");
        bool ok = false;
        values[k++] = text.toDouble(&ok);
        if (!ok) {
            showWarning(QStringLiteral("Use whole numbers"),
                        m_inches ? QStringLiteral("Please use numbers only for the layer X, Y, width, and height.")
                                 : QStringLiteral("Please use whole numbers for the layer X, Y, width, and height."));
            return;
        }
    }
    const double viewWidth = canvas->getWidth();
    const double viewHeight = canvas->getHeight();
    // The fields show inches of the page, or pixels at zoom 1.0; the layers hold view pixels.
    const double scale = m_inches ? viewWidth / canvas->getCanvasWidth() : m_designer->getZoom();
    double &x = values[0], &y = values[1], &w = values[2], &h = values[3];
    for (double &value : values)
        value *= scale;
    x = std::max(0.0, x);
    y = std::max(0.0, y);
    w = std::min(w, viewWidth);
    h = std::min(h, viewHeight);
    if (x + w > viewWidth)
        x = viewWidth - w;
    if (y + h > viewHeight)
        y = viewHeight - h;
    const QString name = which.startsWith(QLatin1String("size")) ? which.mid(4) : which;
    for (Layer *layer : canvas->getSelectedLayers()) {
        QRectF position(layer->getLayerPosition());
        if (name == QLatin1String("x"))
            position.moveLeft(x);
        else if (name == QLatin1String("y"))
            position.moveTop(y);
        else if (name == QLatin1String("w"))
            position.setWidth(w);
        else if (name == QLatin1String("h"))
            position.setHeight(h);
        layer->setLayerLocation(position);
        if (layer->getLayerRotation() != 0.0f)
            layer->constrainRotatedLayer();
    }
    canvas->repaint();
    canvas->setCanvasModified(true);
}

void TemplateDesignerPanel::fieldEdited(const QString &name)
{
    if (m_internalUpdate || m_fillingPositions)
        return;
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (name == QLatin1String("x") || name == QLatin1String("y") || name == QLatin1String("w")
        || name == QLatin1String("h")) {
        updateLayerSizes(name);
    } else if (name == QLatin1String("rotation")) {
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
            showWarning(QStringLiteral("Bad value"), QStringLiteral("Please use whole numbers only."));
            return;
        }
        if (m_opacity->dialog())
            m_opacity->slider()->setValue(percent);
    }
}

void TemplateDesignerPanel::opacitySliderMoved(int value)
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (m_internalUpdate || !canvas)
        return;
    for (Layer *layer : canvas->getSelectedLayers())
        layer->setOpacity(float(value) / 100.0f);
    QLineEdit *opacity = field(QStringLiteral("opacity"));
    // The field keeps the text being typed into it when that is the value already.
    if (opacity && opacity->text().trimmed().toInt() != value) {
        m_internalUpdate = true;
        opacity->setText(QString::number(value));
        m_internalUpdate = false;
    }
    m_opacity->noteMoved();
    canvas->repaint();
}

void TemplateDesignerPanel::setTextSize()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas)
        return;
    const IoResult<UserDialogs::Answer> answer = Question(m_container.getFrame(),
                                                          QStringLiteral("Text Size"),
                                                          QStringLiteral("Please enter the text size:"))
                                                     .kind(UserDialogs::QUESTION_MESSAGE)
                                                     .options(UserDialogs::OK_CANCEL_OPTION)
                                                     .field()
                                                     .ask();
    if (!answer || answer.value().option != 0 || answer.value().text.isNull())
        return;
    bool ok = false;
    const float size = answer.value().text.trimmed().toFloat(&ok);
    if (!ok) {
        showWarning(QStringLiteral("Numbers Only"), QStringLiteral("Please enter numbers only!"));
        return;
    }
    for (Layer *layer : canvas->getSelectedLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer)) {
            text->getTextImage().setFontSize(size);
            text->getTextImage().updateString();
        }
    }
    canvas->repaint();
    canvas->setCanvasModified(true);
    m_designer->saveCanvas();
}

void TemplateDesignerPanel::borderSizeChosen()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (m_internalUpdate || !canvas)
        return;
    const float size = m_borderSize->currentText().toFloat();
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
    m_designer->saveCanvas();
}

void TemplateDesignerPanel::removeTextFieldFocus()
{
    for (const QPointer<QLineEdit> &edit : m_fields) {
        if (edit && edit->hasFocus())
            edit->clearFocus();
    }
    setFocus();
}

void TemplateDesignerPanel::setAddingLayer(bool adding)
{
    if (QAbstractButton *add = toolButton(QStringLiteral("addlayer")))
        add->setChecked(adding);
    setCursor(adding ? Qt::CrossCursor : Qt::ArrowCursor);
    if (DigitalCanvas *canvas = m_designer->getDigitalCanvas())
        canvas->editor().setCursor(adding ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TemplateDesignerPanel::setEditText(bool editing)
{
    if (QAbstractButton *text = toolButton(QStringLiteral("text")))
        text->setChecked(editing);
}

bool TemplateDesignerPanel::designerHasFocus() const
{
    return hasFocus() || m_ruler->getCanvasView()->hasFocus();
}

// ---- Layers --------------------------------------------------------------------------------------

void TemplateDesignerPanel::copySelectedLayers()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas)
        return;
    m_copiedLayers.clear();
    for (const Layer *layer : canvas->getSelectedLayers())
        m_copiedLayers.push_back(layer->cloneLayer());
}

void TemplateDesignerPanel::pasteSelectedLayers()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas || m_copiedLayers.empty())
        return;
    for (const std::unique_ptr<Layer> &copied : m_copiedLayers)
        canvas->addLayer(copied->cloneLayer(), false);
    canvas->setCanvasModified(true);
    canvas->repaint();
    m_designer->saveCanvas();
}

void TemplateDesignerPanel::selectAllLayers()
{
    if (DigitalCanvas *canvas = m_designer->getDigitalCanvas()) {
        canvas->selectAllLayers();
        canvas->repaint();
    }
}

void TemplateDesignerPanel::removeSelectedLayers()
{
    if (DigitalCanvas *canvas = m_designer->getDigitalCanvas())
        canvas->removeAllSelectedLayers();
}

void TemplateDesignerPanel::lockLayers()
{
    const bool locked = !m_designer->isLayersLocked();
    m_designer->setLayersLocked(locked);
    if (QAbstractButton *lock = toolButton(QStringLiteral("lock"))) {
        lock->setChecked(locked);
        lock->setIcon(ResourcePack::getImageIcon(locked ? QStringLiteral("lock.gif") : QStringLiteral("unlocked.gif")));
    }
}

// ---- Grid options --------------------------------------------------------------------------------

void TemplateDesignerPanel::updateGridOptions()
{
    const DesignerPreferences &preferences = TemplateDesigner::getPreferences();
    const QAbstractButton *grid = toolButton(QStringLiteral("movegridoptions"));
    m_container.gridOptionsPressed(grid && grid->isChecked(),
                                   preferences.getPreference(QStringLiteral("Ruler")).toBool(),
                                   preferences.getPreference(QStringLiteral("LayerGuides")).toBool(),
                                   preferences.getPreference(QStringLiteral("CustomGuides")).toBool());
    revalidateCanvasSize();
}

void TemplateDesignerPanel::showRuler(bool show)
{
    m_ruler->showRuler(show);
    m_designer->switches().setRulerShowing(show);
    revalidateCanvasSize();
}

namespace {

void saveDesignerSetting()
{
    const IoStatus saved = PreferencesFile::saveSystemPreferences();
    if (!saved)
        Console::errorLog(QStringLiteral(" Could not output System Preferences because: ") + saved.errorMessage());
}

} // namespace

void TemplateDesignerPanel::showRulerCheckBox(bool show)
{
    DesignerSwitches::setShowRuler(show);
    saveDesignerSetting();
    const QAbstractButton *grid = toolButton(QStringLiteral("movegridoptions"));
    if (grid && grid->isChecked() && TemplateDesigner::getPreferences().getPreference(QStringLiteral("Ruler")).toBool())
        showRuler(show);
}

void TemplateDesignerPanel::enableLayerGuidesCheckBox(bool enable)
{
    DesignerSwitches::setShowLayerGuideLines(enable);
    saveDesignerSetting();
    const QAbstractButton *grid = toolButton(QStringLiteral("movegridoptions"));
    if (grid && grid->isChecked()
        && TemplateDesigner::getPreferences().getPreference(QStringLiteral("LayerGuides")).toBool())
        m_designer->switches().setLayerGuidesEnabled(enable);
    repaint(m_designer->getDigitalCanvas());
}

void TemplateDesignerPanel::enableCustomGuidesCheckBox(bool enable)
{
    DesignerSwitches::setShowCustomGuideLines(enable);
    saveDesignerSetting();
    const QAbstractButton *grid = toolButton(QStringLiteral("movegridoptions"));
    if (grid && grid->isChecked()
        && TemplateDesigner::getPreferences().getPreference(QStringLiteral("CustomGuides")).toBool())
        m_designer->switches().setCustomGuidesEnabled(enable);
    repaint(m_designer->getDigitalCanvas());
}

void TemplateDesignerPanel::enableSnapToGridCheckBox(bool enable)
{
    DesignerSwitches::setEnableSnapToGrid(enable);
    saveDesignerSetting();
    const QAbstractButton *grid = toolButton(QStringLiteral("movegridoptions"));
    if (grid && grid->isChecked()
        && TemplateDesigner::getPreferences().getPreference(QStringLiteral("SnapToGrid")).toBool())
        m_designer->switches().setSnapToGridEnabled(enable);
}

// ---- Keys ----------------------------------------------------------------------------------------

bool TemplateDesignerPanel::isDesignerActive() const
{
    const QWidget *active = QApplication::activeWindow();
    return !active || active == window() || active == m_shadowDialog.data() || active == m_maskDialog.data();
}

void TemplateDesignerPanel::setHotKeysBound(bool bound)
{
    if (bound == m_hotKeysBound)
        return;
    m_hotKeysBound = bound;
    if (bound) {
        addKeyListeners();
        return;
    }
    removeZoomKeyListeners();
    m_keys->unbindAll();
}

void TemplateDesignerPanel::addKeyListeners()
{
    QWidget *const frame = m_container.getFrame() ? m_container.getFrame() : window();
    m_keys->bind(frame, {Qt::CTRL | Qt::Key_A}, QStringLiteral("TEMPLATE_A"), [this](Qt::KeyboardModifiers) {
        selectAllLayers();
    });
    const auto nudge = [this](void (DigitalCanvas::*step)(bool)) {
        return [this, step](Qt::KeyboardModifiers modifiers) {
            DigitalCanvas *canvas = m_designer->getDigitalCanvas();
            if (!canvas)
                return;
            for (const QPointer<QLineEdit> &edit : m_fields) {
                if (edit && edit->hasFocus())
                    return;
            }
            (canvas->*step)(modifiers == Qt::ShiftModifier);
        };
    };
    m_keys->bind(frame,
                 {Qt::Key_Right, Qt::SHIFT | Qt::Key_Right},
                 QStringLiteral("TEMPLATE_RIGHT"),
                 nudge(&DigitalCanvas::nudgeLayersRight));
    m_keys->bind(frame,
                 {Qt::Key_Left, Qt::SHIFT | Qt::Key_Left},
                 QStringLiteral("TEMPLATE_LEFT"),
                 nudge(&DigitalCanvas::nudgeLayersLeft));
    m_keys->bind(frame,
                 {Qt::Key_Up, Qt::SHIFT | Qt::Key_Up},
                 QStringLiteral("TEMPLATE_UP"),
                 nudge(&DigitalCanvas::nudgeLayersUp));
    m_keys->bind(frame,
                 {Qt::Key_Down, Qt::SHIFT | Qt::Key_Down},
                 QStringLiteral("TEMPLATE_DOWN"),
                 nudge(&DigitalCanvas::nudgeLayersDown));
    m_keys->bind(
        frame, {Qt::CTRL | Qt::Key_T}, QStringLiteral("TEMPLATE_T"), [this](Qt::KeyboardModifiers modifiers) {
            if (modifiers == Qt::ControlModifier)
                setTextSize();
        });
    addZoomKeyListeners();
}

void TemplateDesignerPanel::addZoomKeyListeners()
{
    if (m_zoomKeys || !m_hotKeysBound)
        return;
    m_zoomKeys = true;
    QWidget *const frame = m_container.getFrame() ? m_container.getFrame() : window();
    m_keys->bind(
        frame, kZoomInKeys, QLatin1String(kZoomIn), [this](Qt::KeyboardModifiers) { m_designer->zoomIn(); });
    m_keys->bind(frame, kZoomOutKeys, QLatin1String(kZoomOut), [this](Qt::KeyboardModifiers) {
        m_designer->zoomOut();
    });
}

void TemplateDesignerPanel::removeZoomKeyListeners()
{
    if (!m_zoomKeys)
        return;
    m_zoomKeys = false;
    m_keys->unbind(QLatin1String(kZoomIn));
    m_keys->unbind(QLatin1String(kZoomOut));
}

bool TemplateDesignerPanel::eventFilter(QObject *watched, QEvent *event)
{
    // While the opacity window shows, every object's events pass here; only the panel's fields
    // are the panel's business.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && !isAncestorOf(edit))
        edit = nullptr;
    if (edit && event->type() == QEvent::MouseButtonPress && edit->objectName() == QLatin1String("opacity"))
        m_opacity->fieldPressed();
    if (edit && event->type() == QEvent::FocusIn) {
        // "-" and "=" type into the field while it has the focus.
        removeZoomKeyListeners();
        if (edit->objectName().size() == 1 && !edit->text().isEmpty() && !edit->isReadOnly())
            edit->selectAll();
    } else if (edit && event->type() == QEvent::FocusOut) {
        addZoomKeyListeners();
        DigitalCanvas *canvas = m_designer->getDigitalCanvas();
        if (edit->objectName() == QLatin1String("rotation") && canvas) {
            for (Layer *layer : canvas->getSelectedLayers()) {
                if (!dynamic_cast<TextLayer *>(layer) && !dynamic_cast<FrameLayer *>(layer)
                    && layer->getFirstImageArea())
                    layer->getFirstImageArea()->resetImageArea();
            }
            canvas->repaint();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TemplateDesignerPanel::mousePressEvent(QMouseEvent *event)
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (canvas) {
        removeTextFieldFocus();
        // A press beside the canvas lies outside every layer: the selection goes.
        canvas->mousePressed(QPoint(-1000, -1000), event->modifiers());
        canvas->repaint();
    }
    if (m_designer->addingLayer())
        m_designer->setAddingLayer(false);
    QWidget::mousePressEvent(event);
}

} // namespace orvella
