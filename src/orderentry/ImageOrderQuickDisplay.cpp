/*
 * Builds one table row per print size and keeps each row's quantity, lock and colours in step with
 * the current order, image and crop mask. setProject makes the rows with empty fields;
 * setTextFields then fills them through refreshFields and colours them through updateResolutions.
 * The image has to be set before updateQty, because quantities are read for the pair of image and
 * mask. Rewrites of the fields run under a flag that marks them as the panel's own.
 */
#include "orderentry/ImageOrderQuickDisplay.h"

#include "base/PlainText.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/StudioPreferences.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/Package.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "widgets/LightSurface.h"
#include "widgets/WholeRowScrollArea.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace orvella {

namespace {

// Shared by the table rows, the scroll area's row steps and sizeHint, which have to agree for
// whole rows to show.
constexpr int kRowHeight = 22;
// Two sizes whose aspect ratios differ by no more than this print from the same crop mask.
constexpr double kSameRatio = 0.01;

QList<double> quickDisplayColumns()
{
    // Left gap, quantity field, name, price and a closing cell; the cell texts in setProject count
    // these columns from 0.
    return {3, 27, TableLayout::FILL, TableLayout::PREFERRED, 0};
}

QList<double> quickDisplayRows()
{
    // Size rows are inserted from index 1, between the top gap and the filling row, so spare
    // height collects under the last size.
    return {4, TableLayout::FILL, 4};
}

void setQuickDisplayColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    // Every refresh passes through here for each field, so an unchanged colour returns early and
    // spares a palette change and its repaint.
    if (widget->palette().color(role) == colour)
        return;
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

// Odd rows give their labels an opaque light grey, even rows leave the white panel showing.
void setQuickDisplayRowBackground(QLabel *label, int row)
{
    if (row % 2 == 0)
        return;
    label->setAutoFillBackground(true);
    setQuickDisplayColour(label, QPalette::Window, QColor(240, 240, 240, 255));
}

QString quickDisplayPriceCell(int row)
{
    return QStringLiteral("3,%1,r,c").arg(row);
}

} // namespace

ImageOrderQuickDisplay::ImageOrderQuickDisplay(ImageEditor *editor)
    : m_editor(editor)
    , m_productGroup(ProductGroup::getAllProductsGroup())
{
    // The rows' names, prices and fields stand on white whatever the program's theme.
    LightSurface::apply(this);
    m_layout = new TableLayout(quickDisplayColumns(), quickDisplayRows(), this);
}

ImageOrderQuickDisplay::~ImageOrderQuickDisplay() = default;

QScrollArea *ImageOrderQuickDisplay::getScrollPane()
{
    if (!m_scrollPane) {
        // Rows of one height under the top gap of the panel's layout.
        m_scrollPane = new WholeRowScrollArea(kRowHeight, 4);
        // This makes the scroll area the panel's parent, so deleting the scroll area deletes the
        // panel too.
        m_scrollPane->setWidget(this);
        // Tracks the viewport's width; a panel taller than the viewport scrolls.
        m_scrollPane->setWidgetResizable(true);
        m_scrollPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollPane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        LightSurface::apply(m_scrollPane);
        m_scrollPane->viewport()->setAutoFillBackground(true);
    }
    return m_scrollPane;
}

QSize ImageOrderQuickDisplay::sizeHint() const
{
    // The one extra row leaves room for the two 4 px gaps: 10 sizes ask for 242 px, of which rows
    // and gaps use 228. The width is nominal, since the scroll area sets it.
    return QSize(10, kRowHeight * (int(m_fields.size()) + 1));
}

void ImageOrderQuickDisplay::setProject(ImageProject *project)
{
    m_project = project;
    // These lists hold plain pointers to the child widgets, so they are emptied before the
    // children are deleted below.
    m_fields.clear();
    m_priceLabels.clear();
    m_fieldToSelect.clear();
    // A widget accepts a new layout only when it has none, so the old one has to go before the
    // next is created.
    delete m_layout;
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_layout = new TableLayout(quickDisplayColumns(), quickDisplayRows(), this);

    // Sizes have no order of their own: the lab's list order is theirs.
    const std::vector<std::shared_ptr<ImageSize>> sizes
        = project ? project->getAvailablePrintSizes(true, m_productGroup) : std::vector<std::shared_ptr<ImageSize>>();
    const bool pricing = StudioPreferences::getIsEditOrderPricingVisible();
    m_fields.reserve(sizes.size());
    m_priceLabels.reserve(sizes.size());
    int row = 1;
    for (const std::shared_ptr<ImageSize> &size : sizes) {
        m_layout->insertRow(row, kRowHeight);
        // A label with a buddy reads "&" as a mnemonic mark: the lab's name of the size shows as written.
        auto *name = new QLabel(escapeMnemonics(size->toString()), this);
        name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        m_layout->addWidget(name, QStringLiteral("2,%1").arg(row));

        auto *field = new QLineEdit(this);
        attachFieldListeners(field, size);
        m_layout->addWidget(field, QStringLiteral("1,%1").arg(row));
        name->setBuddy(field);
        m_fields.emplace_back(size, field);

        auto *price = new QLabel(QStringLiteral("$") + size->getPriceText(), this);
        // The label is recorded even while prices are hidden, so resetPricingVisibility can show
        // it later without rebuilding the rows.
        m_priceLabels.push_back(price);
        if (pricing)
            m_layout->addWidget(price, QStringLiteral("3,%1").arg(row));
        else
            price->hide();

        auto *empty = new QLabel(this);
        m_layout->addWidget(empty, QStringLiteral("4,%1").arg(row));

        setQuickDisplayRowBackground(name, row);
        setQuickDisplayRowBackground(price, row);
        setQuickDisplayRowBackground(empty, row);
        ++row;
    }

    updateGeometry();
    m_layout->invalidate();
    update();
    if (m_scrollPane)
        m_scrollPane->fitView();
    // Replaces an order given through setOrder. setProductGroup and resetPrices also pass through
    // here, so they return the panel to the project's current order. Without a project there is no
    // order, and the next fill shows 0 in any row.
    m_order = project ? project->getCurrentOrder() : nullptr;
}

void ImageOrderQuickDisplay::setProductGroup(const ProductGroup &group)
{
    m_productGroup = group;
    setProject(m_project);
    // The rebuilt fields are empty; without both an image and a mask they stay so until updateQty.
    if (m_image && m_crop)
        setTextFields();
    // Puts the panel back if the scroll area shows another widget; QScrollArea deletes the widget
    // it replaces.
    if (m_scrollPane && m_scrollPane->widget() != this)
        m_scrollPane->setWidget(this);
    update();
}

void ImageOrderQuickDisplay::setProjectAndProductGroup(ImageProject *project, const ProductGroup &group)
{
    m_productGroup = group;
    setProject(project);
    if (m_image && m_crop)
        setTextFields();
    update();
}

void ImageOrderQuickDisplay::setImageData(const std::shared_ptr<ImageData> &image)
{
    // Swaps the image without touching the fields, which show the former image's quantities until
    // the next refresh.
    m_image = image;
    m_settingFields = false;
}

void ImageOrderQuickDisplay::updateQty(const std::shared_ptr<CropSet> &crop)
{
    if (!crop)
        return;
    m_crop = crop;
    setTextFields();
}

void ImageOrderQuickDisplay::resetPrices()
{
    setProject(m_project);
    updateQty(m_crop);
}

void ImageOrderQuickDisplay::saveLastOrderQty()
{
    // Has to run before setTextFields, which clears the field to select.
    if (m_fieldToSelect)
        m_previousText = m_fieldToSelect->text();
}

void ImageOrderQuickDisplay::setTextFields()
{
    if (!m_crop)
        return;
    m_settingFields = true;
    // Texts come first: setText drops a selection, so selecting earlier would be lost, and the
    // resolution check reads the texts.
    refreshFields(true);
    if (m_fieldToSelect)
        m_fieldToSelect->selectAll();
    m_fieldToSelect.clear();
    checkResolutions();
    m_settingFields = false;
}

void ImageOrderQuickDisplay::updateEditability()
{
    if (!m_crop)
        return;
    m_settingFields = true;
    refreshFields(false);
    // During a queued quantity update the field to select is kept for a later refresh instead of
    // being used up here.
    if (!m_updatePending) {
        if (m_fieldToSelect)
            m_fieldToSelect->selectAll();
        m_fieldToSelect.clear();
    }
    m_settingFields = false;
}

void ImageOrderQuickDisplay::refreshFields(bool writeTexts)
{
    const bool ordering = m_order && m_image;
    const std::vector<std::pair<std::shared_ptr<ImageSize>, int>> lines
        = ordering ? m_order->getCropsOrders(*m_image, *m_crop) : std::vector<std::pair<std::shared_ptr<ImageSize>, int>>();
    // The shape this mask is bound to, taken from its first ordered size; -1 means nothing is
    // ordered yet and no shape is ruled out.
    double reference = lines.empty() ? -1.0 : lines.front().first->getAspectRatio();
    const bool albumWithOrders = m_crop->getParent() == CropSet::PARENT_ALBUM && !lines.empty();
    const QColor lockedColour = ImagePreferences::getUseOldStyleCropSettings() ? QColor(Qt::lightGray)
                                                                                : QColor(Qt::white);
    for (const auto &[size, field] : m_fields) {
        const int q = ordering ? m_order->getQty(*m_image, *m_crop, *size) : 0;
        if (q > 0 && reference == -1.0)
            reference = size->getAspectRatio();
        // An album mask that has orders locks all sizes without a quantity, whatever their shape.
        bool locked = albumWithOrders && q == 0;
        // Once a shape is set, sizes without a quantity lock if their shape differs or they are
        // packages. With a reference of 1.50, a size at 1.505 stays open and one at 1.40 locks. A
        // size with a quantity is never locked, so it can still be set back to 0.
        if (reference != -1.0 && q == 0
            && (std::abs(reference - size->getAspectRatio()) > kSameRatio
                || dynamic_cast<const Package *>(size.get())))
            locked = true;
        // Locking uses read-only rather than disabling, because a disabled field would receive no
        // mouse presses and a press on a locked field has its own handling.
        field->setEnabled(true);
        field->setReadOnly(locked);
        setQuickDisplayColour(field, QPalette::Base, locked ? lockedColour : q > 0 ? QColor(Qt::yellow) : QColor(Qt::white));
        if (writeTexts) {
            const QString text = QString::number(q);
            // Writing an equal text would still move the cursor and drop the selection and undo
            // history.
            if (field->text() != text)
                field->setText(text);
        }
    }
}

void ImageOrderQuickDisplay::setFieldText(QLineEdit *field, const QString &text)
{
    // Change signals are sent from inside setText, so the flag needs to cover just this call.
    m_settingText = true;
    field->setText(text);
    m_settingText = false;
}

QSize ImageOrderQuickDisplay::cropArea() const
{
    if (!m_image || !m_crop)
        return QSize();
    const QRectF area = m_crop->getCropSetRectangle(m_image->getHighResSize().value_or(QSize()));
    // Rounded down so that a partial pixel does not count towards the resolution: 2399.8 x 1600.2
    // gives 2399 x 1600.
    return QSize(int(std::floor(area.width())), int(std::floor(area.height())));
}

void ImageOrderQuickDisplay::checkResolutions()
{
    updateResolutions();
}

std::map<QLineEdit *, std::shared_ptr<ImageSize>> ImageOrderQuickDisplay::updateResolutions()
{
    std::map<QLineEdit *, std::shared_ptr<ImageSize>> turnedRed;
    if (!m_image || !m_crop)
        return turnedRed;
    const QSize area = cropArea();
    const int cropType = m_crop->getCropType();
    const bool composite = m_image->isCompositeImage();
    for (const auto &[size, field] : m_fields) {
        // Composite images pass at any size, without asking the size for its minimum.
        const bool enough = composite || size->isResoluteEnough(area, cropType);
        const QColor colour = enough ? QColor(Qt::black) : lowResolutionColor();
        // The field's own text colour remembers the last result. A field is returned only when it
        // changes to red with a text other than "0", so repeated checks do not report it again.
        const bool wasBlack = field->palette().color(QPalette::Text) != lowResolutionColor();
        if (wasBlack && !enough && field->text() != QLatin1String("0"))
            turnedRed.emplace(field, size);
        setQuickDisplayColour(field, QPalette::Text, colour);
    }
    return turnedRed;
}

QColor ImageOrderQuickDisplay::lowResolutionColor()
{
    return Qt::red;
}

void ImageOrderQuickDisplay::resetPricingVisibility()
{
    const bool pricing = StudioPreferences::getIsEditOrderPricingVisible();
    for (std::size_t index = 0; index < m_priceLabels.size(); ++index) {
        QLabel *price = m_priceLabels[index];
        // Taken out first in both cases, so a label already in the table is not added twice.
        // Removing it from the layout does not delete it; it stays a child of the panel.
        if (m_layout->indexOf(price) >= 0)
            m_layout->removeWidget(price);
        if (pricing) {
            // Row 0 is the top gap, so the label at index 0 belongs in row 1.
            m_layout->addWidget(price, quickDisplayPriceCell(int(index) + 1));
            price->show();
        } else {
            price->hide();
        }
    }
    m_layout->invalidate();
    update();
}

bool ImageOrderQuickDisplay::isTextFieldSelected() const
{
    QWidget *focus = QApplication::focusWidget();
    // A line edit elsewhere in the window does not count, hence the ancestor test; with no focus
    // at all the cast gives null and the answer is false.
    return qobject_cast<QLineEdit *>(focus) && isAncestorOf(focus);
}

} // namespace orvella
