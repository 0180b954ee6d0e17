// Mouse, keys and focus of a quantity field, and the list of 0 to 10 that the right button opens.
#include "orderentry/ImageOrderQuickDisplay.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/PreferencesFile.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/ImageOrderThumbView.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "widgets/WholeRowScrollArea.h"

#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

namespace orvella {

// The listeners of one field: it knows the field and its size, and hands every press, key and
// focus change to the panel. Owned by the field.
class ImageOrderQuickDisplay::FieldListener : public QObject
{
public:
    FieldListener(ImageOrderQuickDisplay *panel, QLineEdit *field, std::shared_ptr<ImageSize> size)
        : QObject(field)
        , m_panel(panel)
        , m_field(field)
        , m_size(std::move(size))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Nothing but the field itself is handled here; returning false lets an event for some
        // other object go on untouched.
        if (watched != m_field)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *press = static_cast<QMouseEvent *>(event);
            // The position is passed in screen coordinates because the quantity list pops up at
            // it.
            m_panel->fieldPressed(m_field, m_size, press->button(), press->globalPosition().toPoint());
            // The panel has placed the focus and the selection; the field's own press would
            // move the caret and drop the selection again.
            return true;
        }
        // Qt delivers the second press of a double click as this event, so swallowing it keeps
        // fieldPressed to one run per double click and stops the field from replacing the full
        // selection with its own.
        case QEvent::MouseButtonDblClick:
            return true;
        // The mask takes this size's shape before the key changes the text, so the quantity update
        // queued later already works on the fitted mask. Returning false still lets the field
        // handle the key. A locked field leaves the mask alone.
        case QEvent::KeyPress:
            if (!m_field->isReadOnly())
                m_panel->setAspectRatio(m_size);
            return false;
        case QEvent::FocusIn:
            m_panel->fieldFocused(m_field);
            return false;
        case QEvent::FocusOut:
            // Clearing the selection leaves the highlight to the field that has the focus.
            m_field->deselect();
            return false;
        default:
            return false;
        }
    }

private:
    // Not owned: the panel has to outlive the field this listener sits on.
    ImageOrderQuickDisplay *m_panel;
    QLineEdit *m_field;
    std::shared_ptr<ImageSize> m_size;
};

void ImageOrderQuickDisplay::attachFieldListeners(QLineEdit *field, const std::shared_ptr<ImageSize> &size)
{
    // The right button opens the panel's own list instead.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    // A field takes the keys only once the person picks it, so the window's first focus leaves the
    // editor's keys (Delete, the arrows) to the editor.
    field->setFocusPolicy(Qt::ClickFocus);
    // The filter is a child of the field, so it goes with the field when the rows are rebuilt and
    // needs no removal.
    field->installEventFilter(new FieldListener(this, field, size));
    // The size is captured by shared pointer, so it lives as long as the connection. With the
    // panel as context object, the connection ends with the panel too.
    connect(field, &QLineEdit::textChanged, this, [this, field, size] { documentChanged(field, size); });
}

// Decides what a press means for the crop mask. The right button on an editable field opens the
// list; any other press on an editable field either adds a mask or fits the present one, and a
// locked field goes to lockedFieldPressed with either button. Afterwards the cropper, the type
// buttons and the selection are brought in line.
void ImageOrderQuickDisplay::fieldPressed(QLineEdit *field,
                                          const std::shared_ptr<ImageSize> &size,
                                          Qt::MouseButton button,
                                          const QPoint &globalPosition)
{
    // Adding a mask or asking a question can let the rows be rebuilt, which deletes the field; the
    // guarded pointer shows that below.
    const QPointer<QLineEdit> watched(field);
    const bool editable = !field->isReadOnly();
    if (button == Qt::RightButton && editable) {
        field->setFocus(Qt::MouseFocusReason);
        showQuantityList(field, size, globalPosition);
        return;
    }

    bool commonEnding = true;
    if (!m_settingFields && field->isEnabled()) {
        if (editable) {
            ImageOrderThumbView *strip = m_editor->getImageOrderThumbView();
            const ImageOrderThumbView::OrderThumb *selected = strip ? strip->getSelectedThumb() : nullptr;
            // When the selected thumb stands for an ordered print of another size, the mask is
            // left as it is and this size gets a new one. With a print of size A selected,
            // pressing the field of size B adds a mask, while pressing the field of A just fits
            // the present one.
            if (selected && strip->containsOrder(*selected) && selected->getImageSize()
                && !selected->getImageSize()->equals(*size)) {
                addCropSetFor(field, size);
                // The strip is fetched again instead of reusing the earlier pointer, because
                // adding a mask has gone through the editor in between.
                if (ImageOrderThumbView *current = m_editor->getImageOrderThumbView())
                    current->selectOrderThumb(m_editor->getCurrentCropSet(), size);
            } else {
                setAspectRatio(size);
                if (strip)
                    strip->selectOrderThumb(m_editor->getCurrentCropSet(), size);
            }
        } else {
            lockedFieldPressed(field, size, commonEnding);
        }
    }
    if (!watched)
        return;
    // Only the trash message turns this off; the field then still gets the focus, but the cropper
    // stays and the text is not selected.
    if (commonEnding) {
        m_editor->buildCropSetCropper();
        m_editor->setCropTypeButtons();
        field->selectAll();
        m_fieldToSelect = field;
    }
    // Last, so that the focus arrives with this field already the one to select.
    field->setFocus(Qt::MouseFocusReason);
}

// Explains why a field is locked and offers a way out where there is one. The trash comes first,
// as it rules out an order whatever the mask looks like; then a mask that already has prints, then
// a square mask without any.
void ImageOrderQuickDisplay::lockedFieldPressed(QLineEdit *field,
                                                const std::shared_ptr<ImageSize> &size,
                                                bool &commonEnding)
{
    if (m_image && m_image->isTrash()) {
        UiUtils::showMessageLater(
            field,
            QStringLiteral("<html>Please remove this image from the trash before <p>placing an order for it."),
            QStringLiteral("Remove From Trash"),
            UserDialogs::WARNING_MESSAGE);
        commonEnding = false;
        return;
    }
    const std::shared_ptr<CropSet> crop = m_editor->getCurrentCropSet();
    if (!crop)
        return;
    if (m_image && m_order && m_order->getCropOrderTotal(*m_image, *crop) > 0) {
        // A stored -1 means ask. The other values match the button positions of the question: 0
        // adds a mask, 1 leaves things as they are.
        int choice = ImagePreferences::getCAutoCropMask();
        bool remember = false;
        if (choice == -1) {
            const UserDialogs::Answer answer
                = Question(field,
                           QStringLiteral("Add Crop Mask"),
                           QStringLiteral("<html>PLEASE NOTE: This print size has a noticeably different "
                                          "aspect <p>ratio than a print already ordered for this crop. "
                                          "<p><p>Would you like to add a new crop mask?</html>"))
                      .kind(UserDialogs::QUESTION_MESSAGE)
                      .buttons({QStringLiteral("Add new mask now"), QStringLiteral("Don't add new mask now")})
                      .defaultButton(0)
                      .checkBox(QStringLiteral("Remember my preference"))
                      .answer();
            choice = answer.option;
            remember = answer.ticked;
        }
        if (choice == 0)
            addCropSetFor(field, size);
        if (remember) {
            ImagePreferences::setCAutoCropMask(choice);
            PreferencesFile::saveSystemPreferences();
        }
    } else if (crop->getCropType() == CropSet::CROP_SQUARE) {
        UiUtils::showMessageLater(field,
                                  QStringLiteral("<html>Please switch to either a Horizontal <p>or Vertical crop "
                                                 "type by pressing the <p>H or V buttons above."),
                                  QStringLiteral("Add Crop Mask"),
                                  UserDialogs::INFORMATION_MESSAGE);
    }
}

// Gives the size a mask of its own. The crop type has to be settled before setAspectRatio, which
// reads it to choose the orientation of the fit, and the locks are worked out last, from the
// finished mask.
void ImageOrderQuickDisplay::addCropSetFor(QLineEdit *field, const std::shared_ptr<ImageSize> &size)
{
    // Set before the mask is added, so that focus landing on another field meanwhile is sent back
    // here by fieldFocused.
    m_fieldToSelect = field;
    m_editor->addCropSet(size);
    m_editor->setDefaultCropType();
    setAspectRatio(size);
    updateEditability();
    m_editor->getImagePane()->update();
}

void ImageOrderQuickDisplay::showQuantityList(QLineEdit *field,
                                              const std::shared_ptr<ImageSize> &size,
                                              const QPoint &globalPosition)
{
    auto *menu = new QMenu(field);
    // The menu is a child of the field, but without this each right click would leave another
    // closed menu behind until the field goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *list = new QListWidget(menu);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int number = 0; number <= 10; ++number)
        list->addItem(QString::number(number));
    auto *holder = new QWidgetAction(menu);
    holder->setDefaultWidget(list);
    menu->addAction(holder);

    const QPointer<QLineEdit> watched(field);
    const auto pick = [this, watched, size, menu](QListWidgetItem *item) {
        if (watched && item) {
            // The text change only queues its quantity update, so the fit on the next line is done
            // before the quantity is read. Picking the number already shown raises no change and
            // just fits the mask.
            watched->setText(item->text());
            setAspectRatio(size);
        }
        menu->close();
    };
    connect(list, &QListWidget::itemClicked, menu, pick);
    // Enter arrives as an activation, and on some platforms a click raises both signals. A second
    // run sets the same text, so it starts no second update.
    connect(list, &QListWidget::itemActivated, menu, pick);
    // The call returns at once, before anything is picked, which is why the handler keeps its own
    // copies of the size and the guarded field.
    menu->popup(globalPosition);
}

void ImageOrderQuickDisplay::fieldFocused(QLineEdit *field)
{
    // Remembers the quantity to go back to if the person clears an album order and then answers no
    // to the warning in updateQuantity.
    if (m_crop && m_crop->getParent() == CropSet::PARENT_ALBUM)
        m_previousText = field->text();
    if (m_fieldToSelect && m_fieldToSelect != field) {
        QLineEdit *target = m_fieldToSelect;
        // Moving the focus runs this method again for the target. The test above is then false, so
        // the redirection ends after one step, and for an album mask the remembered text becomes
        // the target's.
        target->setFocus(Qt::OtherFocusReason);
        if (m_scrollPane)
            m_scrollPane->ensureWidgetVisible(target);
        target->selectAll();
    }
}

} // namespace orvella
