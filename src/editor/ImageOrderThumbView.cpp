/*
 * Keeps a row of thumbnails in step with the order lines of one image, each line being a crop
 * mask, a print size and a quantity. Order notifications end in applyOrder on the GUI thread,
 * which compares the lines with the shown thumbnails and updates, adds or removes them; updateIOTV
 * does the same for a single line. Lookups go through indexOf, so mask identity and size text
 * decide which thumbnail is meant. Thumbnails and grid columns move together, two columns to a
 * thumbnail. The selection is either a shown thumbnail or a hidden key held for a pair that has
 * none.
 */
#include "editor/ImageOrderThumbView.h"

#include "base/Console.h"
#include "base/UiUtils.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "framework/ComponentBorder.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "widgets/LightSurface.h"
#include "widgets/SelectionLook.h"
#include "widgets/EmptyNote.h"

#include <QColor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>

namespace orvella {

namespace {

constexpr int kOrderThumbSide = 42;
constexpr int kOrderThumbColumn = 50;
constexpr int kOrderThumbGap = 5;
constexpr int kOrderThumbBevel = 2;
const QColor kOrderThumbGray(128, 128, 128);

// The scroll area the widget sits in (the area's viewport holds it), or null.
QScrollArea *orderThumbScrollAreaOf(QWidget *widget)
{
    // Two steps up are needed because QScrollArea puts its widget inside a viewport; a widget
    // placed any other way gives null, and callers then skip scrolling.
    QWidget *viewport = widget ? widget->parentWidget() : nullptr;
    return viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
}

// Works on a copy of the palette, so the widget's other colour roles stay as they were.
void orderThumbSetColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

} // namespace

// ---- One thumbnail ---------------------------------------------------------------------------------

ImageOrderThumbView::OrderThumb::OrderThumb(ImageOrderThumbView *view,
                                            std::shared_ptr<CropSet> crop,
                                            std::shared_ptr<ImageSize> size,
                                            int quantity)
    : m_view(view)
    , m_crop(std::move(crop))
    , m_size(std::move(size))
    , m_quantity(quantity)
{
    // Without this the Window colour, which carries both the mask's tint and the selection mark,
    // would not be filled in for a child widget.
    setAutoFillBackground(true);
    orderThumbSetColour(this, QPalette::Window, getNormalColor());
    // A thumbnail made without an image gets no layout, so display returns early and the picture
    // and caption labels stay null; the other methods test for that.
    if (m_view && m_view->getImage()) {
        if (m_crop)
            m_thumb = m_view->makePicture(*m_crop);
        // The two FILL rows share the spare height above the picture and between picture and
        // caption. The cells used later, "0,1" and "0,3", name the column first and then the row.
        m_layout = new TableLayout(
            {TableLayout::FILL},
            {TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED},
            this);
        m_layout->setContentsMargins(kOrderThumbBevel, kOrderThumbBevel, kOrderThumbBevel, kOrderThumbBevel);
        display();
    } else {
        Console::log(QStringLiteral("IData is null!"));
    }
    setToolTip(getToolTipText());
}

// Scales the longer side to 42 and keeps the proportions: a 300 by 200 cut becomes 42 by 28, a 200
// by 300 one 28 by 42. A square takes the height branch and comes out 42 by 42. The image must not
// be null here; callers check it first.
QImage ImageOrderThumbView::makePicture(const CropSet &crop)
{
    // Every redraw of every thumbnail reads the thumbnail: a missing one would be told each time.
    const QImage cut = m_image->getCroppedThumbImage(&crop, !m_thumbnailFailureTold);
    if (cut.isNull()) {
        m_thumbnailFailureTold = true;
        return cut;
    }
    return cut.width() > cut.height() ? cut.scaledToWidth(kOrderThumbSide)
                                      : cut.scaledToHeight(kOrderThumbSide);
}

void ImageOrderThumbView::OrderThumb::setQuantity(int quantity)
{
    m_quantity = quantity;
    // The labels are kept and only their text changes, so a new quantity needs no new picture.
    if (m_caption)
        m_caption->setText(getCaptionText());
    setToolTip(getToolTipText());
}

bool ImageOrderThumbView::OrderThumb::equals(const OrderThumb &other) const
{
    return matches(other.m_crop.get(), other.m_size.get());
}

// The mask is compared by address and the size by its text, so two equal masks held in different
// objects count as different lines, while a size object made anew with the same text still
// matches. A null on either side never matches, not even another null.
bool ImageOrderThumbView::OrderThumb::matches(const CropSet *crop, const ImageSize *size) const
{
    return m_crop && m_size && crop && size && m_crop.get() == crop && m_size->toString() == size->toString();
}

// The background colour is the only record of the selection. For every mask parent the normal and
// highlight colours must therefore differ, or an unselected thumbnail would read as selected.
bool ImageOrderThumbView::OrderThumb::isSelected() const
{
    return palette().color(QPalette::Window) == getHighLightColor();
}

// The caption colour changes with the background so that the text stays legible on the strong
// highlight colours. A thumbnail without a caption changes its background only.
void ImageOrderThumbView::OrderThumb::setAsSelected(bool selected)
{
    orderThumbSetColour(this, QPalette::Window, selected ? getHighLightColor() : getNormalColor());
    if (m_caption)
        orderThumbSetColour(m_caption, QPalette::WindowText, selected ? SelectionLook::text() : QColor(Qt::black));
}

// A pale tint for each kind of mask parent; getHighLightColor switches over the same cases and has
// to be extended along with this one.
QColor ImageOrderThumbView::OrderThumb::getNormalColor() const
{
    switch (m_crop ? m_crop->getParent() : 0) {
    case CropSet::PARENT_ALBUM:
        return {255, 230, 230};
    case CropSet::PARENT_PROOF:
        return {255, 255, 230};
    case CropSet::PARENT_WEB:
        return {230, 255, 230};
    default:
        return Qt::white;
    }
}

QColor ImageOrderThumbView::OrderThumb::getHighLightColor() const
{
    switch (m_crop ? m_crop->getParent() : 0) {
    case CropSet::PARENT_ALBUM:
        return {230, 0, 0};
    case CropSet::PARENT_PROOF:
        return {200, 180, 130};
    case CropSet::PARENT_WEB:
        return {0, 150, 0};
    default:
        return SelectionLook::background();
    }
}

void ImageOrderThumbView::OrderThumb::display()
{
    if (!m_layout)
        return;
    // Toning is applied to a copy, so m_thumb keeps its colours and can be toned afresh when the
    // mask's setting changes. Sepia wins if both settings are on.
    QImage shown = m_thumb;
    if (m_crop && !shown.isNull()) {
        if (m_crop->isSepia())
            shown = ImageUtils::toSepia(shown);
        else if (m_crop->isBlackAndWhite())
            shown = ImageUtils::toBlackAndWhite(shown);
    }
    m_picture = new QLabel(this);
    if (!shown.isNull())
        m_picture->setPixmap(QPixmap::fromImage(shown));
    ComponentBorder::applyLine(m_picture, kOrderThumbGray);
    m_layout->addWidget(m_picture, QStringLiteral("0,1,c,c"));

    m_caption = new QLabel(getCaptionText(), this);
    m_caption->setAlignment(Qt::AlignCenter);
    orderThumbSetColour(m_caption, QPalette::WindowText, isSelected() ? Qt::white : Qt::black);
    m_layout->addWidget(m_caption, QStringLiteral("0,3,c,c"));
}

// Builds the labels anew from m_thumb and the mask's present tone. The selection is read first and
// applied again last, because display creates a fresh caption whose colour has to be set to match.
void ImageOrderThumbView::OrderThumb::reDisplay()
{
    const bool selected = isSelected();
    delete m_picture;
    delete m_caption;
    m_picture = nullptr;
    m_caption = nullptr;
    display();
    setAsSelected(selected);
}

// The mask is made current in the editor before the strip's own selection moves. selectOrderThumb
// then clears the other thumbnails, marks this one again and passes the size to the quick display.
void ImageOrderThumbView::OrderThumb::onSelect()
{
    setAsSelected(true);
    ImageEditor *editor = m_view->getEditor();
    editor->setCurrentCropSet(m_crop);
    m_view->selectOrderThumb(m_crop, m_size);
    editor->getImageOrderQuickDisplay()->setAspectRatio(m_size);
    const std::shared_ptr<CropSet> current = editor->getCurrentCropSet();
    // A toned mask also changes how the large picture looks, so the pane and the editor are
    // repainted for it.
    if (current && (current->isBlackAndWhite() || current->isSepia())) {
        editor->getImagePane()->update();
        editor->update();
    }
    focusOnTextField();
}

// Finds the quantity field through the label whose text equals the size's description, since a
// QLabel's buddy is the field it stands for. The search ends at the first label with that text,
// whether or not it has a buddy.
void ImageOrderThumbView::OrderThumb::focusOnTextField()
{
    if (!m_size)
        return;
    ImageOrderQuickDisplay *panel = m_view->getEditor()->getImageOrderQuickDisplay();
    const QString description = m_size->getDescription();
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->text() != description)
            continue;
        if (QWidget *field = label->buddy()) {
            field->setFocus(Qt::OtherFocusReason);
            if (QScrollArea *area = orderThumbScrollAreaOf(panel))
                area->ensureWidgetVisible(field);
        }
        return;
    }
}

QString ImageOrderThumbView::OrderThumb::toString() const
{
    if (!m_crop || !m_size)
        return QString("");
    return m_crop->toString() + QStringLiteral(": (") + QString::number(m_quantity) + QStringLiteral(")-")
           + m_size->getDescription();
}

QString ImageOrderThumbView::OrderThumb::getCaptionText() const
{
    const QString description = m_size ? m_size->getDescription() : QString("");
    // The smaller font keeps long captions within the narrow column. "8x10" has 4 characters, so
    // it takes -2 at quantity 2 but -3 at 12; "11x14" has 5 and takes -3 at any quantity. Above
    // 100 the description no longer matters.
    const bool small
        = m_quantity > 100 || description.length() >= 5 || (m_quantity > 10 && description.length() >= 4);
    return QStringLiteral("<html><p align=center><font size=")
           + (small ? QStringLiteral("-3") : QStringLiteral("-2")) + QStringLiteral(">(")
           + QString::number(m_quantity) + QStringLiteral(")-") + description.toHtmlEscaped()
           + QStringLiteral("</font></p></html>");
}

QPixmap ImageOrderThumbView::OrderThumb::getDisplayedPicture() const
{
    return m_picture ? m_picture->pixmap() : QPixmap();
}

// Accepting the event keeps the press from travelling on to the strip and its parents.
void ImageOrderThumbView::OrderThumb::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    onSelect();
}

void ImageOrderThumbView::OrderThumb::paintEvent(QPaintEvent *)
{
    // A raised soft bevel: gray light along the top and left, black shadow along the bottom and right.
    QPainter painter(this);
    // The lines stop one pixel short, which leaves the top right and bottom left corners in the
    // background colour where light meets shadow. The single points at the inner corners soften
    // the edge, and the layout's margin of 2 keeps the labels off the bevel.
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(kOrderThumbGray);
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.drawLine(1, 1, 1, 1);
    painter.setPen(Qt::black);
    painter.drawLine(1, bottom, right, bottom);
    painter.drawLine(right, 1, right, bottom);
    painter.drawLine(right - 1, bottom - 1, right - 1, bottom - 1);
}

// ---- The strip -----------------------------------------------------------------------------------

ImageOrderThumbView::ImageOrderThumbView(ImageEditor *editor,
                                         const std::shared_ptr<ImageData> &image,
                                         ImageProject *project)
    : m_editor(editor)
    , m_image(image)
    , m_project(project)
{
    if (m_project)
        m_project->addOrderChangedListener(this);
    buildView();
}

ImageOrderThumbView::~ImageOrderThumbView()
{
    // First of all: the project may be telling this strip on another thread right now; this waits
    // for that call, and no later one comes.
    if (m_project)
        m_project->removeOrderChangedListener(this);
}

void ImageOrderThumbView::buildView()
{
    LightSurface::apply(this);
    ComponentBorder::applyLine(this, kOrderThumbGray);
    // The grid starts with no columns and one row; addOrder and removeAt insert and delete the
    // columns.
    m_grid = new TableLayout({}, {TableLayout::FILL}, this);
    m_emptyNote = EmptyNote::overPane(this, QStringLiteral("No prints of this image ordered yet."), Qt::AlignCenter);
    showEmptyNote();
}

void ImageOrderThumbView::showEmptyNote()
{
    m_emptyNote->setVisible(m_thumbs.empty());
}

void ImageOrderThumbView::orderChanged(Order *order)
{
    if (UiUtils::isGuiThread()) {
        applyOrder(order);
        return;
    }
    const QPointer<ImageOrderThumbView> strip(this);
    UiUtils::invokeLater([strip] {
        if (strip)
            strip->applyOrder(strip->m_project ? strip->m_project->getCurrentOrder() : nullptr);
    });
}

void ImageOrderThumbView::applyOrder(Order *order)
{
    GuiThreadCheck::assertGuiThread("ImageOrderThumbView::applyOrder");
    const std::shared_ptr<ImageOrder> imageOrder
        = order && m_image ? order->getImageOrder(*m_image) : nullptr;
    // Without an order, an image or lines for this image the strip is emptied. Removing from the
    // end leaves the remaining positions valid.
    if (!imageOrder) {
        while (!m_thumbs.empty())
            removeAt(int(m_thumbs.size()) - 1);
        return;
    }
    // The pairs shown before, held by value: a shown thumbnail may go while the lines are walked.
    std::vector<std::pair<std::shared_ptr<CropSet>, std::shared_ptr<ImageSize>>> unaccounted;
    for (const OrderThumb *thumb : m_thumbs)
        unaccounted.emplace_back(thumb->getCropSet(), thumb->getImageSize());
    // Held in a local vector, so the crop and size references below stay valid through the whole
    // loop.
    const std::vector<ImageOrder::Qty> lines = imageOrder->getOrders();
    for (const ImageOrder::Qty &line : lines) {
        const std::shared_ptr<CropSet> &crop = line.getCropSet();
        const std::shared_ptr<ImageSize> &size = line.getImageSize();
        const int shown = indexOf(crop.get(), size.get());
        if (shown >= 0) {
            if (line.getQty() > 0)
                m_thumbs[std::size_t(shown)]->setQuantity(line.getQty());
            else
                removeAt(shown);
        } else if (line.getQty() > 0) {
            // The thumbnail may be deleted inside addOrder when it has no picture.
            // selectOrderThumb therefore looks the pair up again instead of using the pointer, and
            // falls back to a key.
            addOrder(new OrderThumb(this, crop, size, line.getQty()));
            selectOrderThumb(crop, size);
        }
        // Uses the same comparison as OrderThumb::matches. A line with quantity 0 is ticked off
        // too, its thumbnail having gone already.
        const auto first = std::find_if(unaccounted.begin(), unaccounted.end(), [&](const auto &pair) {
            return crop && size && pair.first == crop && pair.second->toString() == size->toString();
        });
        if (first != unaccounted.end())
            unaccounted.erase(first);
    }
    // What is left was shown but has no line in the order any more.
    for (const auto &[crop, size] : unaccounted) {
        const int shown = indexOf(crop.get(), size.get());
        if (shown >= 0)
            removeAt(shown);
    }
}

int ImageOrderThumbView::indexOf(const CropSet *crop, const ImageSize *size) const
{
    for (std::size_t index = 0; index < m_thumbs.size(); ++index) {
        if (m_thumbs[index]->matches(crop, size))
            return int(index);
    }
    return -1;
}

void ImageOrderThumbView::addOrder(OrderThumb *thumb)
{
    if (!thumb)
        return;
    if (thumb->getThumb().isNull()) {
        delete thumb;
        return;
    }
    // Each thumbnail takes a picture column and a gap column: with three shown, the new one goes
    // to column 6 and its gap to column 7. This relies on m_thumbs having the same order as the
    // grid.
    const int column = 2 * int(m_thumbs.size());
    m_grid->insertColumn(column, kOrderThumbColumn);
    m_grid->insertColumn(column + 1, kOrderThumbGap);
    m_grid->addWidget(thumb, QString::number(column) + QStringLiteral(",0"));
    thumb->show();
    m_thumbs.push_back(thumb);
    showEmptyNote();
    refreshLayout();
}

void ImageOrderThumbView::removeOrder(const OrderThumb &thumb)
{
    const int index = indexOf(thumb.getCropSet().get(), thumb.getImageSize().get());
    if (index >= 0)
        removeAt(index);
}

// The index must be valid; callers take it from indexOf or from the size of the list.
void ImageOrderThumbView::removeAt(int index)
{
    OrderThumb *thumb = m_thumbs[std::size_t(index)];
    m_grid->removeWidget(thumb);
    // The gap, which has the higher number, goes first so that the picture column's number still
    // holds: index 2 deletes column 5, then 4.
    m_grid->deleteColumn(2 * index + 1);
    m_grid->deleteColumn(2 * index);
    m_thumbs.erase(m_thumbs.begin() + index);
    showEmptyNote();
    if (thumb == m_selected) {
        // The selected pair stays selected after its line went: the thumbnail becomes its key.
        thumb->hide();
        // Cutting the parent link leaves m_selectedKey as the sole owner; otherwise the strip
        // would delete the widget as its child as well.
        thumb->setParent(nullptr);
        m_selectedKey.reset(thumb);
    } else {
        delete thumb;
    }
    refreshLayout();
    update();
}

void ImageOrderThumbView::refreshLayout()
{
    // Activating the layout places the thumbnails now instead of at the next layout event, and
    // updateGeometry tells the surrounding layout that the size hint may have changed.
    m_grid->invalidate();
    m_grid->activate();
    updateGeometry();
}

bool ImageOrderThumbView::containsOrder(const OrderThumb &thumb) const
{
    return getOrder(thumb) != nullptr;
}

ImageOrderThumbView::OrderThumb *ImageOrderThumbView::getOrder(const OrderThumb &thumb) const
{
    const int index = indexOf(thumb.getCropSet().get(), thumb.getImageSize().get());
    return index >= 0 ? m_thumbs[std::size_t(index)] : nullptr;
}

void ImageOrderThumbView::deselectAllThumbs()
{
    for (OrderThumb *thumb : m_thumbs)
        thumb->setAsSelected(false);
    m_selected = nullptr;
    m_selectedKey.reset();
}

void ImageOrderThumbView::selectOrderThumb(const std::shared_ptr<CropSet> &crop,
                                           const std::shared_ptr<ImageSize> &size,
                                           bool deselectOthers)
{
    const int index = indexOf(crop.get(), size.get());
    if (index < 0) {
        // The pair has no thumbnail, so a hidden one stands for it. Its quantity of 1 has no
        // effect on lookups, which ignore the quantity.
        auto key = std::make_unique<OrderThumb>(this, crop, size, 1);
        m_selected = key.get();
        m_selectedKey = std::move(key);
        return;
    }
    // Has to come before the new selection is stored, because it also clears m_selected and the
    // key.
    if (deselectOthers)
        deselectAllThumbs();
    OrderThumb *thumb = m_thumbs[std::size_t(index)];
    thumb->setAsSelected(true);
    if (QScrollArea *area = orderThumbScrollAreaOf(this))
        area->ensureWidgetVisible(thumb);
    m_editor->getImageOrderQuickDisplay()->setCurrentImageSize(size);
    m_selected = thumb;
    m_selectedKey.reset();
}

void ImageOrderThumbView::initialSelectOrderThumb(const std::shared_ptr<CropSet> &crop,
                                                  const std::shared_ptr<ImageSize> &size)
{
    const int index = indexOf(crop.get(), size.get());
    if (index < 0)
        return;
    OrderThumb *chosen = m_thumbs[std::size_t(index)];
    // Runs the full click, so the editor's current mask, the quick display and the focus follow;
    // the loop afterwards clears the highlight of all the others.
    chosen->onSelect();
    for (OrderThumb *thumb : m_thumbs) {
        if (thumb != chosen)
            thumb->setAsSelected(false);
    }
}

void ImageOrderThumbView::updateAllCrops()
{
    if (!m_image)
        return;
    for (OrderThumb *thumb : m_thumbs) {
        thumb->setThumb(makePicture(*thumb->getCropSet()));
        thumb->reDisplay();
    }
}

// One mask can have several thumbnails, one for each print size, so the loop does not stop at the
// first match.
void ImageOrderThumbView::updateCrops(const std::shared_ptr<CropSet> &crop)
{
    if (!m_image || !crop)
        return;
    for (OrderThumb *thumb : m_thumbs) {
        if (thumb->getCropSet() == crop) {
            thumb->setThumb(makePicture(*crop));
            thumb->reDisplay();
        }
    }
}

void ImageOrderThumbView::updateCrops()
{
    updateCrops(m_editor->getCurrentCropSet());
}

void ImageOrderThumbView::updateIOTV(const std::shared_ptr<CropSet> &crop,
                                     const std::shared_ptr<ImageSize> &size,
                                     int quantity)
{
    const int index = indexOf(crop.get(), size.get());
    if (index >= 0) {
        // A quantity of 0 or less takes the line off the strip; for a pair that is not shown it
        // does nothing.
        if (quantity > 0)
            m_thumbs[std::size_t(index)]->setQuantity(quantity);
        else
            removeAt(index);
        return;
    }
    if (quantity > 0) {
        addOrder(new OrderThumb(this, crop, size, quantity));
        selectOrderThumb(crop, size);
    }
}

} // namespace orvella
