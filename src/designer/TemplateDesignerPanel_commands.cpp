// The designer panel's commands, typed values and keys.
#include "designer/DesignerKeyTable.h"
#include "designer/DesignerLayerFields.h"
#include "designer/DesignerPanelViews.h"
#include "designer/DesignerTints.h"
#include "designer/DesignerToolBars.h"
#include "designer/TemplateDesignerPanel.h"

#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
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
#include <QLineEdit>


namespace orvella {

namespace {

// The main keyboard's "+" arrives as Key_Plus with Shift held, its "_" as Key_Underscore.
const QList<QKeyCombination> kZoomInKeys = {Qt::Key_Equal, Qt::SHIFT | Qt::Key_Equal, Qt::CTRL | Qt::Key_Equal,
                                            Qt::Key_Plus, Qt::SHIFT | Qt::Key_Plus};
// Ctrl+Shift combinations are in neither list: a zoom key counts plain, with Shift alone, or, for
// "=" and "-", with Ctrl alone.
const QList<QKeyCombination> kZoomOutKeys = {Qt::Key_Minus, Qt::SHIFT | Qt::Key_Minus, Qt::CTRL | Qt::Key_Minus,
                                             Qt::SHIFT | Qt::Key_Underscore};
// The names under which the zoom keys are bound. removeZoomKeyListeners() unbinds by the same
// names, so binding and unbinding have to share these constants.
constexpr char kZoomIn[] = "TEMPLATE_ZOOM_IN";
constexpr char kZoomOut[] = "TEMPLATE_ZOOM_OUT";

} // namespace

// Runs a tool by its command string; a string that matches no branch does nothing. For toggling
// tools the new state is read from the button itself, so the button has to be checked or unchecked
// before the command arrives. A missing button counts as unchecked.
void TemplateDesignerPanel::actionPerformed(const QString &command)
{
    // May be null when no composite is open, so the branches test it before they use it.
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (command == QLatin1String("addlayer")) {
        const QAbstractButton *add = m_bars->toolButton(command);
        // The comparison is exact: Shift alone duplicates the selected layer, while Ctrl+Shift
        // counts as a normal press. Shift without a canvas also falls through to the normal add
        // mode.
        const bool duplicate = QApplication::keyboardModifiers() == Qt::ShiftModifier;
        if (duplicate && canvas) {
            canvas->duplicateSelectedLayer();
            // Duplicating is done in one step, so the designer is told that it is not waiting for
            // a new layer to be drawn.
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
        const QAbstractButton *text = m_bars->toolButton(command);
        m_designer->setEditText(text && text->isChecked());
        if (canvas)
            canvas->setCursor(text && text->isChecked() ? Qt::IBeamCursor : Qt::ArrowCursor);
    } else if (command == QLatin1String("previouslayout") || command == QLatin1String("nextlayout")) {
        SavedCompositeThumbs *composites = m_container.getSavedCompositeThumbs();
        if (!composites)
            return;
        const bool next = command == QLatin1String("nextlayout");
        // A canvas without an image data ID is not one of the browser's composites. Going back
        // from it opens the browser's current composite instead of the one before: with the
        // browser at the third, "previous" shows the third, not the second.
        QString file;
        if (next)
            file = composites->getNextComposite();
        else if (canvas && !canvas->getImageDataID().isEmpty())
            file = composites->getPreviousComposite();
        else
            file = composites->getCurrentComposite();
        // No file in that direction. Going forward then starts a blank canvas, going back leaves
        // everything as it is, and both skip the update of the step buttons.
        if (file.isEmpty()) {
            if (next)
                m_designer->createNewDigitalCanvas(QString(), QString());
            return;
        }
        // The canvas pointer is remembered before the load, because setCanvas() gives no result
        // here: the same pointer afterwards means that the shown composite was not replaced.
        const DigitalCanvas *before = m_designer->getDigitalCanvas();
        // A composite that cannot be loaded is told by the designer and the shown one stays.
        m_designer->setCanvas(file);
        // The browser has already moved by one, so that move is taken back in the opposite
        // direction. The test on the ID mirrors the one that chose the file: getCurrentComposite()
        // was used for a canvas without an ID, so there is no move to undo.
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
        // Both commands read the "movenudge" button, so "movelayer" turns nudging off when that
        // button is not checked.
        const QAbstractButton *nudge = m_bars->toolButton(QStringLiteral("movenudge"));
        m_designer->setNudgeMode(nudge && nudge->isChecked());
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
        // The "OK" command serves both colour choosers; the tints object knows which of the two is
        // open.
        if (m_bars->tints().isChoosingBorder())
            setBorderTintFromColorChooser();
        else
            setTintFromColorChooser();
    } else if (command == QLatin1String("showopacity")) {
        showOpacityDialog();
    } else if (command == QLatin1String("swapunitofmeasure")) {
        // The unit changes first, then the position is written again in the new unit. Without a
        // selected layer that second call does nothing.
        m_fields->swapUnit();
        updatedSelectedLayerPosition();
    }
}

// ---- Tools from a layer --------------------------------------------------------------------------

void TemplateDesignerPanel::setToolsToDefaultValues()
{
    // Puts the tools in the state for no layer: default field values, transparent tint buttons,
    // and a null layer for whichever effect dialogs are open.
    m_fields->showDefaults();
    m_bars->tints().showButtonColor(QStringLiteral("selecttint"), Qt::transparent);
    m_bars->tints().showButtonColor(QStringLiteral("selectbordertint"), Qt::transparent);
    if (m_shadowDialog)
        m_shadowDialog->updateSettings(nullptr);
    if (m_maskDialog)
        m_maskDialog->updateSettings(nullptr);
}

void TemplateDesignerPanel::setToolsToLayerValues(Layer *layer)
{
    // A null layer leaves the tools as they are; clearing them is the work of
    // setToolsToDefaultValues().
    if (!layer)
        return;
    // The border colour has three sources, tried in order: a text layer's own border, the first
    // image area's border, and black for a layer that has neither.
    const ImageArea *area = layer->getFirstImageArea();
    const auto *text = dynamic_cast<const TextLayer *>(layer);
    m_bars->tints().showButtonColor(QStringLiteral("selectbordertint"),
                                    text   ? text->getBorderColor()
                                    : area ? area->getBorderColor()
                                           : QColor(Qt::black));
    m_bars->tints().showButtonColor(QStringLiteral("selecttint"), layer->getColor());
    m_fields->showValuesOf(*layer);
    if (m_shadowDialog)
        m_shadowDialog->updateSettings(layer);
    if (m_maskDialog)
        m_maskDialog->updateSettings(layer);
}

void TemplateDesignerPanel::updatedSelectedLayerPosition()
{
    // With several layers selected, the fields show the position of the first one only.
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (canvas && !canvas->getSelectedLayers().empty())
        m_fields->showLayerPosition(*canvas->getSelectedLayers().front());
}

// Applies one typed field to the selected layers. All four fields are read and checked, since
// limiting x or y needs the width or height too, but only the value named by the command is
// written. One unreadable field therefore stops the whole change before a layer is touched.
void TemplateDesignerPanel::updateLayerSizes(const QString &which)
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas || canvas->getSelectedLayers().empty())
        return;
    double values[4];
    int k = 0;
    // The order of the names fixes the order in values[], which the references x, y, w and h rely
    // on further down.
    for (const char *name : {"x", "y", "w", "h"}) {
        QString text = m_fields->field(QLatin1String(name))->text().trimmed();
        // An empty field or a lone point would fail the conversion, so both are taken as zero
        // instead of raising the warning.
        if (text.isEmpty() || text == QLatin1String("."))
            text = QStringLiteral("0.0");
        bool ok = false;
        values[k++] = text.toDouble(&ok);
        if (!ok) {
            m_views->showWarning(
                QStringLiteral("Use whole numbers"),
                m_fields->isUnitInches()
                    ? QStringLiteral("Please use numbers only for the layer X, Y, width, and height.")
                    : QStringLiteral("Please use whole numbers for the layer X, Y, width, and height."));
            return;
        }
    }
    const double viewWidth = canvas->getWidth();
    const double viewHeight = canvas->getHeight();
    // The fields show inches of the page, or pixels at zoom 1.0; the layers hold view pixels.
    const double scale
        = m_fields->isUnitInches() ? viewWidth / canvas->getCanvasWidth() : m_designer->getZoom();
    double &x = values[0], &y = values[1], &w = values[2], &h = values[3];
    for (double &value : values)
        value *= scale;
    // The order matters. Width and height are cut to the view first, so the later subtraction
    // cannot push x or y below zero. In a view 800 wide, x 700 with w 300 ends past the edge and x
    // becomes 500.
    x = std::max(0.0, x);
    y = std::max(0.0, y);
    w = std::min(w, viewWidth);
    h = std::min(h, viewHeight);
    if (x + w > viewWidth)
        x = viewWidth - w;
    if (y + h > viewHeight)
        y = viewHeight - h;
    // Turns a command into a field name, "sizew" into "w"; a bare field name passes unchanged.
    const QString name = which.startsWith(QLatin1String("size")) ? which.mid(4) : which;
    for (Layer *layer : canvas->getSelectedLayers()) {
        // Each layer keeps its other three values: moveLeft() and moveTop() leave the size alone,
        // setWidth() and setHeight() leave the top left corner in place. With several layers
        // selected, they all receive the same value.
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
        // A turned layer is constrained after its new location is set, as the limits above were
        // worked out for the unrotated rectangle.
        if (layer->getLayerRotation() != 0.0f)
            layer->constrainRotatedLayer();
    }
    canvas->repaint();
    canvas->setCanvasModified(true);
}

// Asks for a font size and gives it to the text layers among the selected ones; other layers are
// passed over. Cancelling changes nothing.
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
    // Only the first option, index 0, goes on. A failed question, another option or a null text
    // ends the command without a message.
    if (!answer || answer.value().option != 0 || answer.value().text.isNull())
        return;
    bool ok = false;
    // The whole trimmed text has to be a number: "12.5" is accepted, while "12 pt" or an empty
    // answer brings the warning.
    const float size = answer.value().text.trimmed().toFloat(&ok);
    if (!ok) {
        m_views->showWarning(QStringLiteral("Numbers Only"), QStringLiteral("Please enter numbers only!"));
        return;
    }
    for (Layer *layer : canvas->getSelectedLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer)) {
            text->getTextImage().setFontSize(size);
            // The new size is set before the string is updated, so that the update works with it.
            text->getTextImage().updateString();
        }
    }
    canvas->repaint();
    canvas->setCanvasModified(true);
    m_designer->saveCanvas();
}

// Moves the focus from the value fields to the panel. The arrow keys nudge layers again after
// this, since their handler does nothing while one of the fields has the focus.
void TemplateDesignerPanel::removeTextFieldFocus()
{
    m_fields->clearFocus();
    setFocus();
}

// Shows the add mode in the button and the cursors only; the mode itself is changed through the
// designer. The canvas gets the cursor as well because a cursor set on it would hide the panel's.
void TemplateDesignerPanel::setAddingLayer(bool adding)
{
    if (QAbstractButton *add = m_bars->toolButton(QStringLiteral("addlayer")))
        add->setChecked(adding);
    setCursor(adding ? Qt::CrossCursor : Qt::ArrowCursor);
    if (DigitalCanvas *canvas = m_designer->getDigitalCanvas())
        canvas->setCursor(adding ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TemplateDesignerPanel::setEditText(bool editing)
{
    if (QAbstractButton *text = m_bars->toolButton(QStringLiteral("text")))
        text->setChecked(editing);
}

// ---- Layers --------------------------------------------------------------------------------------

void TemplateDesignerPanel::copySelectedLayers()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas)
        return;
    // The previous copies go first, so copying with nothing selected empties the list and a later
    // paste does nothing. The list owns clones, which later edits to the originals do not replace.
    m_copiedLayers.clear();
    for (const Layer *layer : canvas->getSelectedLayers())
        m_copiedLayers.push_back(layer->cloneLayer());
}

void TemplateDesignerPanel::pasteSelectedLayers()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas || m_copiedLayers.empty())
        return;
    // Each paste adds fresh clones and keeps the stored ones, so the same copy can be pasted
    // repeatedly.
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
    // The designer holds the lock state. The button's check mark and icon follow it, so the
    // command flips the state correctly even if the button is missing.
    const bool locked = !m_designer->isLayersLocked();
    m_designer->setLayersLocked(locked);
    if (QAbstractButton *lock = m_bars->toolButton(QStringLiteral("lock"))) {
        lock->setChecked(locked);
        lock->setIcon(ResourcePack::getImageIcon(locked ? QStringLiteral("lock.gif") : QStringLiteral("unlocked.gif")));
    }
}

// ---- Grid options --------------------------------------------------------------------------------

void TemplateDesignerPanel::updateGridOptions()
{
    // Passes on the state of the grid button together with the three preferences that say which
    // aids it governs, then lays the canvas out again.
    const DesignerPreferences &preferences = TemplateDesigner::getPreferences();
    const QAbstractButton *grid = m_bars->toolButton(QStringLiteral("movegridoptions"));
    m_container.gridOptionsPressed(grid && grid->isChecked(),
                                   preferences.getPreference(QStringLiteral("Ruler")).toBool(),
                                   preferences.getPreference(QStringLiteral("LayerGuides")).toBool(),
                                   preferences.getPreference(QStringLiteral("CustomGuides")).toBool());
    revalidateCanvasSize();
}

void TemplateDesignerPanel::showRuler(bool show)
{
    // The ruler panel and the designer are both told before the canvas size is worked out again.
    ruler()->showRuler(show);
    m_designer->showRuler(show);
    revalidateCanvasSize();
}

namespace {

// Writes the system preferences. A failure is only logged, so the switch just set stays in force
// for the running program.
void saveDesignerSetting()
{
    const IoStatus saved = PreferencesFile::saveSystemPreferences();
    if (!saved)
        Console::errorLog(QStringLiteral(" Could not output System Preferences because: ") + saved.errorMessage());
}

} // namespace

// The setting is stored whatever the tools show. The ruler itself changes at once only if the grid
// button is checked and the "Ruler" preference is on. The three check box methods below follow the
// same pattern with their own preferences.
void TemplateDesignerPanel::showRulerCheckBox(bool show)
{
    DesignerSwitches::setShowRuler(show);
    saveDesignerSetting();
    const QAbstractButton *grid = m_bars->toolButton(QStringLiteral("movegridoptions"));
    if (grid && grid->isChecked() && TemplateDesigner::getPreferences().getPreference(QStringLiteral("Ruler")).toBool())
        showRuler(show);
}

void TemplateDesignerPanel::enableLayerGuidesCheckBox(bool enable)
{
    DesignerSwitches::setShowLayerGuideLines(enable);
    saveDesignerSetting();
    const QAbstractButton *grid = m_bars->toolButton(QStringLiteral("movegridoptions"));
    if (grid && grid->isChecked()
        && TemplateDesigner::getPreferences().getPreference(QStringLiteral("LayerGuides")).toBool())
        m_designer->enableLayerGuides(enable);
    m_views->repaint(m_designer->getDigitalCanvas());
}

void TemplateDesignerPanel::enableCustomGuidesCheckBox(bool enable)
{
    DesignerSwitches::setShowCustomGuideLines(enable);
    saveDesignerSetting();
    const QAbstractButton *grid = m_bars->toolButton(QStringLiteral("movegridoptions"));
    if (grid && grid->isChecked()
        && TemplateDesigner::getPreferences().getPreference(QStringLiteral("CustomGuides")).toBool())
        m_designer->enableCustomGuides(enable);
    m_views->repaint(m_designer->getDigitalCanvas());
}

void TemplateDesignerPanel::enableSnapToGridCheckBox(bool enable)
{
    DesignerSwitches::setEnableSnapToGrid(enable);
    saveDesignerSetting();
    const QAbstractButton *grid = m_bars->toolButton(QStringLiteral("movegridoptions"));
    if (grid && grid->isChecked()
        && TemplateDesigner::getPreferences().getPreference(QStringLiteral("SnapToGrid")).toBool())
        m_designer->enableSnapToGrid(enable);
}

// ---- Keys ----------------------------------------------------------------------------------------

bool TemplateDesignerPanel::isDesignerActive() const
{
    // No active window counts as active too, and so do the two effect dialogs, which are windows
    // of their own. A closed dialog's null pointer cannot match, since active is not null by then.
    const QWidget *active = QApplication::activeWindow();
    return !active || active == window() || active == m_shadowDialog.data() || active == m_maskDialog.data();
}

void TemplateDesignerPanel::setHotKeysBound(bool bound)
{
    // Repeated calls with the same state are dropped, so the keys are not bound twice.
    if (bound == m_hotKeysBound)
        return;
    // Has to be set before addKeyListeners(), because addZoomKeyListeners() binds nothing while
    // this flag is false.
    m_hotKeysBound = bound;
    if (bound) {
        addKeyListeners();
        return;
    }
    // Goes through the zoom method, not just unbindAll(), so that m_zoomKeys is cleared; left set,
    // it would keep the zoom keys from being bound the next time.
    removeZoomKeyListeners();
    m_keys->unbindAll();
}

void TemplateDesignerPanel::addKeyListeners()
{
    QWidget *const frame = m_container.getFrame() ? m_container.getFrame() : window();
    m_keys->bind(frame, {Qt::CTRL | Qt::Key_A}, QStringLiteral("TEMPLATE_A"), [this](Qt::KeyboardModifiers) {
        selectAllLayers();
    });
    // Builds the handler for one arrow key from the canvas method to call. The canvas is fetched
    // at each key press, so the handler follows a change of composite. With a value field focused
    // the key does nothing to the layers. Shift alone passes true to the step.
    const auto nudge = [this](void (DigitalCanvas::*step)(bool)) {
        return [this, step](Qt::KeyboardModifiers modifiers) {
            DigitalCanvas *canvas = m_designer->getDigitalCanvas();
            if (!canvas)
                return;
            if (m_fields->anyHasFocus())
                return;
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
    // Zoom keys can be added and removed apart from the others, but only while the hot keys as a
    // whole are bound. m_zoomKeys keeps a second call from binding them again.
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

} // namespace orvella
