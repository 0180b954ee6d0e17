/*
 * Turns mouse events and pop-up commands into changes on the canvas's layers and guide lines. A
 * press selects, starts a new layer or picks up a guide; drags go to the layers and the picked
 * guide; the release ends the action and saves if a layer was dragged. Menu commands travel as
 * strings: getPopupMenu puts them in the items and actionPerformed maps them back to methods. Some
 * of these act on the layer or area noted by showPopUpMenu, which are raw pointers and have to be
 * let go before that layer disappears. Loops that may change a list walk a copy of it.
 */
#include "canvas/CanvasEditor.h"

#include "base/Question.h"
#include "base/UserDialogs.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "canvas/CanvasImageDrag.h"
#include "canvas/CanvasSelection.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextLayer.h"
#include "labproducts/DesignerPreferences.h"

#include <algorithm>

namespace orvella {

namespace {

bool editorIsTextLayer(const Layer *layer)
{
    return layer->getLayerType() == QLatin1String("type-text");
}

CanvasPopupItem editorCommand(const QString &text, const QString &command)
{
    CanvasPopupItem item;
    item.text = text;
    item.command = command;
    return item;
}

CanvasPopupItem editorSubmenu(const QString &text, std::vector<CanvasPopupItem> items, bool enabled = true)
{
    CanvasPopupItem item;
    item.kind = CanvasPopupItem::Kind::Submenu;
    item.text = text;
    item.enabled = enabled;
    item.items = std::move(items);
    return item;
}

CanvasPopupItem editorSeparator()
{
    CanvasPopupItem item;
    item.kind = CanvasPopupItem::Kind::Separator;
    return item;
}

} // namespace

// Only a reference is held, so the canvas has to outlive its editor.
CanvasEditor::CanvasEditor(DigitalCanvas &canvas)
    : m_canvas(canvas)
{}

// Returns a fresh vector of pointers, which lets the stacking commands reorder the canvas's own
// list while they walk this one.
std::vector<Layer *> CanvasEditor::layerPointers() const
{
    return layerPointersOf(m_canvas.getLayers());
}

// ---- Mouse ---------------------------------------------------------------------------------------

bool CanvasEditor::mousePressed(const QPoint &point, Qt::KeyboardModifiers modifiers, bool popupTrigger)
{
    TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    if (designer)
        designer->removeTextFieldFocus();
    // Leaves before m_mousePressed is set and before the selection is touched, so a pop-up press
    // neither starts a guide drag nor selects anything.
    if (popupTrigger) {
        m_canvas.showPopUpMenu(point);
        return true;
    }
    m_mousePressed = true;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    // With all three modifiers held, the press only flips whether the area under the pointer holds
    // an image. It returns even when no area is hit, so this combination does not alter the
    // selection.
    if (shift && control && modifiers.testFlag(Qt::AltModifier)) {
        if (ImageArea *area = m_canvas.getNonFrameImageArea(point)) {
            area->setHoldsImage(!area->getHoldsImage());
            m_canvas.repaint();
        }
        return false;
    }
    if (designer && designer->addingLayer()) {
        m_canvas.clearSelectedLayers();
        const double w = m_canvas.getWidth();
        const double h = m_canvas.getHeight();
        // The divisions below need a canvas with a size. The adding mode stays on here and is
        // switched off by the release.
        if (w <= 0 || h <= 0)
            return false;
        // The layer starts as one pixel at the pointer, with its bounds given as fractions of the
        // canvas: on an 800 by 600 canvas a press at (200, 150) gives x 0.25, y 0.25, width 1/800
        // and height 1/600.
        Layer *layer
            = m_canvas.addLayer(std::make_unique<Layer>(&m_canvas,
                                                        m_canvas.getNextLayerSequenceNum(),
                                                        QRectF(point.x() / w, point.y() / h, 1 / w, 1 / h),
                                                        m_canvas.getProject(),
                                                        Qt::white,
                                                        1.0f,
                                                        false));
        // The drawn layer must be the only selected one, because mouseReleased finds it again as
        // the single entry of the selection. That is why the selection was cleared first.
        m_canvas.addSelectedLayer(layer);
        layer->setStartingPoint(point);
        // Sets the drag under way to the bottom right corner, so the movement that follows
        // stretches the layer instead of moving it.
        layer->setDragAction(Layer::ACTION_BOTTOM_RIGHT);
        m_canvas.repaint();
        return false;
    }
    GuideLine *guide = m_canvas.getGuideLine(QPointF(point));
    // Guides are tested before layers, so a movable guide wins over a layer beneath it. With
    // locked layers the guide is still selected, but the cursor stays as it is and mouseDragged
    // does not move it.
    if (guide && designer && designer->areCustomGuidesEnabled() && guide->canMove()) {
        m_canvas.setSelectedGuide(guide);
        if (!designer->isLayersLocked())
            m_canvas.setCursor(Qt::SizeAllCursor);
        m_canvas.repaint();
        return false;
    }
    // Without this, a guide picked by an earlier press would follow the next drag of a layer.
    m_canvas.setSelectedGuide(nullptr);
    Layer *layer = m_canvas.getLayer(point);
    const bool wasSelected = layer && m_canvas.isLayerSelected(layer);
    const bool designerHasFocus
        = designer && designer->getContainer() && designer->getContainer()->designerHasFocus();
    // A plain press on an unselected layer replaces the selection. A press on a layer already
    // selected keeps the whole group, so that it can be dragged together. A press on empty canvas
    // clears the selection only while the designer has the focus.
    if (!shift && !control && !wasSelected && (layer || designerHasFocus))
        m_canvas.clearSelectedLayers();
    if (layer) {
        const int action = layer->getDragAction(point);
        // Shift or Control takes a selected layer out of the selection only when the press would
        // move it. Where the point means another action, such as dragging a corner, the layer
        // stays selected.
        if ((shift || control) && wasSelected && action == Layer::ACTION_MOVE)
            m_canvas.removeSelectedLayer(layer);
        else
            m_canvas.addSelectedLayer(layer);
    }
    if (!m_canvas.getSelectedLayers().empty()) {
        // All selected layers share this press point as the origin of the drag, which keeps a
        // group together as it moves.
        for (Layer *selected : std::vector<Layer *>(m_canvas.getSelectedLayers()))
            selected->setStartingPoint(point);
    } else if (designer) {
        designer->setToolsToDefaultValues();
    }
    m_canvas.repaint();
    return false;
}

void CanvasEditor::mouseDragged(const QPoint &point, Qt::KeyboardModifiers modifiers)
{
    for (Layer *layer : layerPointers())
        layer->mouseDragged(point, modifiers);
    GuideLine *guide = m_canvas.getSelectedGuide();
    const TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    if (m_mousePressed && guide && !(designer && designer->isLayersLocked())) {
        // A vertical guide is placed by x and any other by y: dragging to (120, 45) puts a
        // vertical guide at 120 and a horizontal one at 45.
        guide->setPosition(guide->getOrientation() == GuideLine::VERTICAL ? point.x() : point.y());
        m_canvas.repaint();
    }
}

bool CanvasEditor::mouseReleased(const QPoint &point, bool popupTrigger)
{
    if (popupTrigger) {
        m_canvas.showPopUpMenu(point);
        return true;
    }
    m_mousePressed = false;
    // m_inCanvas is kept by mouseEntered and mouseExited, so the exit has to be reported during
    // the drag for the guide to be removed here.
    if (m_canvas.getSelectedGuide() && !m_inCanvas) {
        // A guide dragged off the canvas is gone.
        m_canvas.removeGuideLine(m_canvas.getSelectedGuide());
        m_canvas.setCursor(Qt::ArrowCursor);
        m_canvas.repaint();
        return false;
    }
    m_canvas.setCursor(Qt::ArrowCursor);
    bool dragged = false;
    for (Layer *layer : std::vector<Layer *>(m_canvas.getSelectedLayers())) {
        // One dragged layer is enough to ask for a save. The flag is read before endAction closes
        // that layer's drag, and endAction still runs for the rest of the selection.
        if (!dragged)
            dragged = layer->getMouseDragged();
        layer->endAction();
    }
    m_canvas.repaint();
    TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    if (designer && designer->addingLayer()) {
        if (m_canvas.getSelectedLayers().size() == 1) {
            Layer *drawn = m_canvas.getSelectedLayers().front();
            // Both sides must be under 2 for the layer to be dropped: the initial 1 by 1 goes,
            // while one drawn 1 wide and 40 high stays.
            const QRectF size = drawn->getBounds();
            // A click without a drag leaves no empty layer behind.
            if (size.width() < 2.0 && size.height() < 2.0) {
                // Deselected first, so the selection holds no pointer to the layer once it is
                // removed.
                m_canvas.removeSelectedLayer(drawn);
                m_canvas.removeLayer(drawn);
                // Nothing is left to store, so the discarded layer must not trigger the save
                // below.
                dragged = false;
            }
        }
        // The adding mode lasts for one press and release, whether or not a layer was kept.
        designer->setAddingLayer(false);
    }
    if (dragged)
        m_canvas.saveCanvas();
    return false;
}

// A single click places a text layer when the designer is in text mode. A click count of two or
// more opens an editor for the uppermost text layer or photograph under the pointer.
void CanvasEditor::mouseClicked(const QPoint &point, int clickCount)
{
    TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    if (clickCount <= 1) {
        if (designer && designer->editingText())
            m_canvas.addTextLayer(point);
        return;
    }
    // A text layer keeps its text image beside its image areas, so it is hit by its own shape.
    const std::vector<std::unique_ptr<Layer>> &layers = m_canvas.getLayers();
    // The end of the list is the top of the stack, so walking backwards finds the layer the user
    // sees first.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        auto *text = dynamic_cast<TextLayer *>(layer->get());
        if (text && editorIsTextLayer(text) && text->containsPt(point)) {
            text->showTextEditor();
            return;
        }
        ImageArea *area = (*layer)->getImage(point, true);
        // A frame image belongs to the design: it is never edited as a photograph.
        if (!area || dynamic_cast<const ImageFrame *>(area))
            continue;
        if (area->getImageData() && area->getCropSet() && designer)
            designer->editImage(area->getImageData(), area->getCropSet(), area);
        // The first area hit that is not a frame ends the search even when it has no image to
        // edit, so an image hidden beneath it is not opened.
        return;
    }
}

// Places a text box of 100 by 14 pixels with its top left corner at the point, stored as
// fractions: on a canvas of 500 by 280 that is 0.2 by 0.05. A canvas without a size gets no layer,
// but the text mode is ended all the same.
void CanvasEditor::addTextLayer(const QPoint &point)
{
    TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    const double w = m_canvas.getWidth();
    const double h = m_canvas.getHeight();
    if (w > 0 && h > 0) {
        auto layer = std::make_unique<TextLayer>(&m_canvas,
                                                 m_canvas.getNextLayerSequenceNum(),
                                                 QRectF(point.x() / w, point.y() / h, 100 / w, 14 / h),
                                                 m_canvas.getProject(),
                                                 Qt::white,
                                                 true);
        // Outside the text mode the layer just built is not handed over, and its unique_ptr
        // destroys it at the end of the block.
        if (designer && designer->editingText())
            m_canvas.addLayer(std::move(layer));
    }
    m_canvas.setCursor(Qt::ArrowCursor);
    if (designer)
        designer->setEditText(false);
}

void CanvasEditor::mouseEntered()
{
    if (TemplateDesigner *designer = m_canvas.getTemplateDesigner())
        designer->closeEffectsMenu();
    m_inCanvas = true;
}

// ---- Layer commands ------------------------------------------------------------------------------

void CanvasEditor::removeAllSelectedLayers()
{
    // Walks a copy because removing a layer may change the selection. What is left of it is
    // cleared once the loop is done.
    for (Layer *layer : std::vector<Layer *>(m_canvas.getSelectedLayers()))
        m_canvas.removeLayer(layer);
    m_canvas.m_selection.forgetAll();
    if (TemplateDesigner *designer = m_canvas.getTemplateDesigner())
        designer->setToolsToDefaultValues();
}

// Moves the selected layers by imitating a drag from the layer's centre. A layer at (10, 20) sized
// 40 by 30 has its centre at (30, 35), and a nudge of (1, 0) drags it to (31, 35). Halving an odd
// size rounds down, but both points use the same centre, so the distance stays exact.
void CanvasEditor::nudgeLayers(int dx, int dy)
{
    const std::vector<Layer *> &selected = m_canvas.getSelectedLayers();
    for (Layer *layer : selected) {
        const QRect r = layer->getLayerPosition();
        const QPoint centre(r.x() + r.width() / 2, r.y() + r.height() / 2);
        layer->setStartingPoint(centre);
        layer->moveLocation(centre + QPoint(dx, dy));
        // A nudge is no press: the layer is left without a drag under way.
        layer->setDragAction(Layer::ACTION_NONE);
    }
    m_canvas.setCursor(Qt::ArrowCursor);
    // With several layers selected, the tools show the values of the last one in the selection.
    if (!selected.empty() && m_canvas.getTemplateDesigner())
        m_canvas.getTemplateDesigner()->setToolsToLayerValues(selected.back());
}

// Lines up the selected layers with the first one selected, which itself stays where it is. Only
// the position along one axis changes; sizes are kept. With fewer than two layers there is nothing
// to line up with.
void CanvasEditor::alignSelectedLayers(int mode)
{
    const std::vector<Layer *> &selected = m_canvas.getSelectedLayers();
    if (selected.size() < 2)
        return;
    const QRect reference = selected.front()->getLayerPosition();
    for (auto layer = selected.begin() + 1; layer != selected.end(); ++layer) {
        QRect r = (*layer)->getLayerPosition();
        switch (mode) {
        case DigitalCanvas::ALIGN_LEFT:
            r.moveLeft(reference.x());
            break;
        case DigitalCanvas::ALIGN_RIGHT:
            // Computed from x and width because QRect::right() lies one pixel short of the true
            // edge. A reference at 100 with width 50 ends at 150, so a layer 20 wide is put at
            // 130.
            r.moveLeft(reference.x() + reference.width() - r.width());
            break;
        case DigitalCanvas::ALIGN_TOP:
            r.moveTop(reference.y());
            break;
        case DigitalCanvas::ALIGN_BOTTOM:
            r.moveTop(reference.y() + reference.height() - r.height());
            break;
        default:
            // An unknown mode leaves at the first layer, before anything has moved.
            return;
        }
        (*layer)->setLayerLocation(r);
    }
    m_canvas.repaint();
}

// Repaints and refreshes the tools but does not save, which leaves it usable for the many small
// steps of a turn in progress. setLayerRotation also saves and marks the canvas modified.
void CanvasEditor::rotateLayers(float degrees)
{
    const std::vector<Layer *> &selected = m_canvas.getSelectedLayers();
    for (Layer *layer : selected)
        layer->rotateLayer(degrees);
    m_canvas.repaint();
    if (!selected.empty() && m_canvas.getTemplateDesigner())
        m_canvas.getTemplateDesigner()->setToolsToLayerValues(selected.back());
}

void CanvasEditor::setLayerRotation(float degrees)
{
    const std::vector<Layer *> &selected = m_canvas.getSelectedLayers();
    for (Layer *layer : selected)
        layer->setLayerRotation(degrees);
    m_canvas.repaint();
    if (!selected.empty() && m_canvas.getTemplateDesigner())
        m_canvas.getTemplateDesigner()->setToolsToLayerValues(selected.back());
    m_canvas.saveCanvas();
    m_canvas.setCanvasModified(true);
}

// Brackets an interactive turn: called with true at its start and false at its end. The save comes
// only with false, so the steps between need not write the canvas.
void CanvasEditor::setLayerRotating(bool rotating)
{
    for (Layer *layer : m_canvas.getSelectedLayers())
        layer->setLayerRotating(rotating);
    if (!rotating) {
        m_canvas.repaint();
        m_canvas.saveCanvas();
    }
}

void CanvasEditor::setImageAreaShape(const QString &type)
{
    const std::vector<Layer *> &selected = m_canvas.getSelectedLayers();
    for (Layer *layer : selected)
        layer->setImageAreaShape(type);
    if (!selected.empty()) {
        m_canvas.repaint();
        m_canvas.saveCanvas();
    }
}

// Copies only the first selected layer, however many are selected. A null clone adds nothing;
// otherwise the canvas takes ownership of the copy.
void CanvasEditor::duplicateSelectedLayer()
{
    const std::vector<Layer *> &selected = m_canvas.getSelectedLayers();
    if (selected.empty())
        return;
    if (std::unique_ptr<Layer> copy = selected.front()->cloneLayer())
        m_canvas.addLayer(std::move(copy));
}

// The refit comes after the change because the area has to follow the layer's new geometry; a
// layer without an area skips it. The canvas's own list is walked here, so the callback must not
// add or remove layers. One save covers all layers.
void CanvasEditor::changeLayout(const std::function<void(Layer &)> &change)
{
    for (const std::unique_ptr<Layer> &layer : m_canvas.getLayers()) {
        change(*layer);
        if (ImageArea *first = layer->getFirstImageArea())
            first->resetImageArea();
    }
    m_canvas.repaint();
    m_canvas.saveCanvas();
    m_canvas.setCanvasModified(true);
}

// ---- Pop-up menu ---------------------------------------------------------------------------------

void CanvasEditor::showPopUpMenu(Layer *layer, ImageArea *area)
{
    m_popUpLayer = layer;
    m_popUpArea = area;
}

// The command strings have to match those compared in actionPerformed exactly, as an unknown one
// is ignored there without a message. A null area simply leaves out the image items.
std::vector<CanvasPopupItem> CanvasEditor::getPopupMenu(const ImageArea *area) const
{
    std::vector<CanvasPopupItem> menu;
    menu.push_back(
        editorSubmenu(QStringLiteral("Move Layer"),
                      {editorCommand(QStringLiteral("Up"), QStringLiteral("movelayerup")),
                       editorCommand(QStringLiteral("Down"), QStringLiteral("movelayerdown")),
                       editorCommand(QStringLiteral("To Front"), QStringLiteral("movelayerfront")),
                       editorCommand(QStringLiteral("To Back"), QStringLiteral("movelayerback"))}));
    // The submenu is enabled from two selected layers on, the same limit alignSelectedLayers
    // applies.
    menu.push_back(
        editorSubmenu(QStringLiteral("Align Layers"),
                      {editorCommand(QStringLiteral("To Left"), QStringLiteral("alignlayerleft")),
                       editorCommand(QStringLiteral("To Right"), QStringLiteral("alignlayerright")),
                       editorCommand(QStringLiteral("To Top"), QStringLiteral("alignlayertop")),
                       editorCommand(QStringLiteral("To Bottom"), QStringLiteral("alignlayerbottom"))},
                      m_canvas.getSelectedLayers().size() >= 2));
    menu.push_back(editorCommand(QStringLiteral("Remove Layer"), QStringLiteral("removelayer")));
    menu.push_back(editorCommand(QStringLiteral("Duplicate Layer"), QStringLiteral("duplicatelayer")));
    if (area && area->getImageData())
        menu.push_back(editorCommand(QStringLiteral("Remove Image"), QStringLiteral("removeimage")));
    // Shows the area's present state as a tick; the new state comes back through the checked
    // argument of actionPerformed. Frame images get no such item.
    if (area && !dynamic_cast<const ImageFrame *>(area)) {
        CanvasPopupItem allow = editorCommand(QStringLiteral("Allow Image"), QStringLiteral("setholdsimage"));
        allow.kind = CanvasPopupItem::Kind::Check;
        allow.checked = area->getHoldsImage();
        menu.push_back(allow);
    }
    if (TemplateDesigner::getPreferences().isLabLoggedIn())
        menu.push_back(editorCommand(QStringLiteral("Make Client-Only"), QStringLiteral("makeclientonly")));
    menu.push_back(editorSeparator());
    menu.push_back(
        editorSubmenu(QStringLiteral("Shape"),
                      {editorCommand(QStringLiteral("Make Oval"), QStringLiteral("shapeellipse")),
                       editorCommand(QStringLiteral("Make Rectangle"), QStringLiteral("shaperectangle"))}));
    menu.push_back(editorSeparator());
    menu.push_back(
        editorSubmenu(QStringLiteral("Layout"),
                      {editorCommand(QStringLiteral("Rotate 90"), QStringLiteral("rotatelayout90")),
                       editorCommand(QStringLiteral("Rotate 180"), QStringLiteral("rotatelayout180")),
                       editorCommand(QStringLiteral("Rotate 270"), QStringLiteral("rotatelayout270")),
                       editorCommand(QStringLiteral("Flip Horizontally"), QStringLiteral("fliphorizontally")),
                       editorCommand(QStringLiteral("Flip Vertically"), QStringLiteral("flipvertically"))}));
    return menu;
}

// Raises the selected layers by one place, working from the top down. Those already at the top
// with no unselected layer above them stay, or they would swap places among themselves. With A B C
// D from bottom to top and B and D selected, D stays and B passes C, giving A C B D.
void CanvasEditor::moveSelectedUp()
{
    bool topRun = true;
    const std::vector<Layer *> layers = layerPointers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!m_canvas.isLayerSelected(*layer))
            topRun = false;
        else if (!topRun)
            m_canvas.moveLayer(*layer, 1);
    }
}

// The mirror image of moveSelectedUp, from the bottom up: with B and C selected in A B C, B passes
// A first and C follows, giving B C A.
void CanvasEditor::moveSelectedDown()
{
    bool bottomRun = true;
    for (Layer *layer : layerPointers()) {
        if (!m_canvas.isLayerSelected(layer))
            bottomRun = false;
        else if (!bottomRun)
            m_canvas.moveLayer(layer, -1);
    }
}

// Sends the selected layers to the end of the list one after another, from the lowest up, which
// keeps their order among themselves. With A and C selected in A B C D, A moves by 3 to give B C D
// A, then C moves by 2 to give B D A C.
void CanvasEditor::moveSelectedToFront()
{
    for (Layer *layer : layerPointers()) {
        if (!m_canvas.isLayerSelected(layer))
            continue;
        // Each move shifts other layers, so the position is looked up again in the current order.
        const std::vector<Layer *> now = layerPointers();
        const auto at = std::find(now.begin(), now.end(), layer) - now.begin();
        m_canvas.moveLayer(layer, static_cast<int>(now.size()) - 1 - static_cast<int>(at));
    }
}

// Fills the places from the bottom in turn, with next as the first one not yet taken. With B and D
// selected in A B C D, B moves by -1 to place 0 and D by -2 to place 1, giving B D A C.
void CanvasEditor::moveSelectedToBack()
{
    int next = 0;
    for (Layer *layer : layerPointers()) {
        if (!m_canvas.isLayerSelected(layer))
            continue;
        const std::vector<Layer *> now = layerPointers();
        const auto at = std::find(now.begin(), now.end(), layer) - now.begin();
        m_canvas.moveLayer(layer, next - static_cast<int>(at));
        ++next;
    }
}

// Moves the selected layers from the canvas's ordinary list to its client-only list, after a
// warning the user can turn off. The layer objects survive the move; only their owner changes.
void CanvasEditor::makeSelectedClientOnly()
{
    if (MessageSwitches::getShowClientOnlyWarning()) {
        const UserDialogs::Answer answer
            = Question(
                  nullptr,
                  QStringLiteral("Make Layer Client-Only?"),
                  QStringLiteral(
                      "<html>Marking a layer as client-only means that it will just be displayed<br>in the "
                      "photographer software and will NOT be rendered for printing<br>at the lab.<br><br>If "
                      "you mark this layer as client-only, you will no longer be able<br>to interact with "
                      "this layer in any way.  Before doing this, you <br>should make sure that nothing "
                      "needs to be changed with the layer.<br><br>Do you wish to continue?"))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Cancel"), QStringLiteral("Continue")})
                  .defaultButton(0)
                  .checkBox(QStringLiteral("Do not show this message again"))
                  .answer();
        // The tick is stored before the choice is looked at, so it counts with Cancel as well.
        if (answer.ticked) {
            MessageSwitches::setShowClientOnlyWarning(false);
            PreferencesFile::saveSystemPreferences();
        }
        // The option is the index of the button, with 1 for Continue. Any other answer leaves the
        // layers as they are.
        if (answer.option != 1)
            return;
    }
    std::vector<std::unique_ptr<Layer>> &layers = m_canvas.m_layers;
    // A copy is needed because the selection forgets the layer inside the loop.
    for (Layer *layer : std::vector<Layer *>(m_canvas.getSelectedLayers())) {
        const auto found
            = std::find_if(layers.begin(), layers.end(), [layer](const std::unique_ptr<Layer> &held) {
                  return held.get() == layer;
              });
        if (found == layers.end())
            continue;
        // The pop-up and the image drag let go of the layer while it is still in the list, so
        // neither keeps a pointer to a layer that can no longer be edited.
        m_canvas.notifyLayerRemoved(layer);
        forget(layer);
        m_canvas.m_imageDrag.forget(layer);
        // Ownership is taken out before the erase, which would otherwise destroy the layer. The
        // raw pointer stays valid for the selection's forget below.
        std::unique_ptr<Layer> moved = std::move(*found);
        layers.erase(found);
        moved->setClientOnly(true);
        m_canvas.m_clientOnlyLayers.push_back(std::move(moved));
        m_canvas.m_selection.forget(layer);
    }
    m_canvas.setCanvasModified(true);
    m_canvas.repaint();
    m_canvas.saveCanvas();
}

void CanvasEditor::areaChanged()
{
    m_canvas.repaint();
    m_canvas.setCanvasModified(true);
    m_canvas.saveCanvas();
}

// Commands for the stacking order, alignment, shape, duplication and client-only work on the
// selection, and the layout commands on the whole canvas. Removing a layer or image and allowing
// an image use what showPopUpMenu noted, and do nothing when that is null. Only setholdsimage
// reads checked.
void CanvasEditor::actionPerformed(const QString &command, bool checked)
{
    if (m_actionsIgnored)
        return;
    if (command == QLatin1String("movelayerup")) {
        moveSelectedUp();
    } else if (command == QLatin1String("movelayerdown")) {
        moveSelectedDown();
    } else if (command == QLatin1String("movelayerfront")) {
        moveSelectedToFront();
    } else if (command == QLatin1String("movelayerback")) {
        moveSelectedToBack();
    } else if (command == QLatin1String("alignlayerleft")) {
        m_canvas.alignSelectedLayers(DigitalCanvas::ALIGN_LEFT);
    } else if (command == QLatin1String("alignlayerright")) {
        m_canvas.alignSelectedLayers(DigitalCanvas::ALIGN_RIGHT);
    } else if (command == QLatin1String("alignlayertop")) {
        m_canvas.alignSelectedLayers(DigitalCanvas::ALIGN_TOP);
    } else if (command == QLatin1String("alignlayerbottom")) {
        m_canvas.alignSelectedLayers(DigitalCanvas::ALIGN_BOTTOM);
    } else if (command == QLatin1String("removeimage")) {
        if (m_popUpArea) {
            m_popUpArea->removeImage();
            areaChanged();
        }
    } else if (command == QLatin1String("removelayer")) {
        if (m_popUpLayer)
            m_canvas.removeLayer(m_popUpLayer);
    } else if (command == QLatin1String("savetemplate")) {
        m_canvas.saveCanvas();
    } else if (command == QLatin1String("duplicatelayer")) {
        m_canvas.duplicateSelectedLayer();
    } else if (command == QLatin1String("rotatelayout90")) {
        m_canvas.rotateLayout90();
    } else if (command == QLatin1String("rotatelayout180")) {
        m_canvas.rotateLayout180();
    } else if (command == QLatin1String("rotatelayout270")) {
        m_canvas.rotateLayout270();
    } else if (command == QLatin1String("fliphorizontally")) {
        m_canvas.flipLayoutHorizontal();
    } else if (command == QLatin1String("flipvertically")) {
        m_canvas.flipLayoutVertical();
    } else if (command == QLatin1String("setholdsimage")) {
        if (m_popUpArea) {
            m_popUpArea->setHoldsImage(checked);
            areaChanged();
        }
    } else if (command == QLatin1String("shapeellipse")) {
        m_canvas.setImageAreaShape(QStringLiteral("ellipse"));
    } else if (command == QLatin1String("shaperectangle")) {
        m_canvas.setImageAreaShape(QStringLiteral("rectangle"));
    } else if (command == QLatin1String("makeclientonly")) {
        makeSelectedClientOnly();
    }
}

// Asks the noted area for its layer, so it has to be called while that area still exists. The
// layer passed in is only compared, not read.
void CanvasEditor::forget(const Layer *layer)
{
    if (m_popUpArea && m_popUpArea->getLayer() == layer)
        m_popUpArea = nullptr;
    if (m_popUpLayer == layer)
        m_popUpLayer = nullptr;
}

// Reads neither pointer, so it also works when the layer and area are already gone.
void CanvasEditor::forgetAll()
{
    m_popUpLayer = nullptr;
    m_popUpArea = nullptr;
}

} // namespace orvella
