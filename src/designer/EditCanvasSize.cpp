/*
 * Shows a modal dialog for a canvas's width and height in inches and applies them when OK is
 * pressed. While the fields are edited, updateText can fill in the other side from the canvas's
 * own proportions. Nothing touches the canvas before setCanvasSize has checked both numbers; it
 * then resizes the canvas in one of two ways and has the designer record the step. Cancel
 * therefore has nothing to undo.
 */
#include "designer/EditCanvasSize.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/UiUtils.h"
#include "canvas/CanvasResize.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace orvella {

void EditCanvasSize::open(DigitalCanvas &canvas, TemplateDesigner &designer, QWidget *owner)
{
    // The dialog lives on the stack and exec returns only once it is closed, so the canvas and
    // designer it refers to need to last just for this call.
    EditCanvasSize dialog(canvas, designer, owner);
    dialog.exec();
}

EditCanvasSize::EditCanvasSize(DigitalCanvas &canvas, TemplateDesigner &designer, QWidget *owner)
    : QDialog(owner)
    , m_canvas(canvas)
    , m_designer(designer)
{
    buildDisplay();
}

// Writes whole numbers without decimals, so 8.0 becomes "8", and leaves others such as 8.5 to
// DoubleFormat. The checks for a finite value below 1e15 also keep the cast to qint64 in range;
// casting infinity or a huge value would be undefined.
QString EditCanvasSize::sizeText(double inches)
{
    if (std::isfinite(inches) && inches == std::floor(inches) && std::abs(inches) < 1e15)
        return QString::number(static_cast<qint64>(inches));
    return DoubleFormat::toText(inches);
}

void EditCanvasSize::buildDisplay()
{
    setWindowTitle(QString::fromLatin1(TITLE));
    setModal(true);
    auto *layout = new TableLayout({10, 0.5, TableLayout::PREFERRED, 50, 0.5, 10},
                                   {10, 32, 10, 18, 22, 10, 22, 15, 22, 10, 22, 10, 28, 10},
                                   this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=5><b>Edit Canvas Size"), this),
                      QStringLiteral("1,1,4,1"));
    layout->addWidget(new QLabel(QStringLiteral("<html><b>Inches"), this), QStringLiteral("3,3"));
    auto *widthLabel = new QLabel(QStringLiteral("Canvas Width: "), this);
    widthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(widthLabel, QStringLiteral("2,4"));
    m_width = new QLineEdit(sizeText(m_canvas.getCanvasWidth()), this);
    m_width->setObjectName(QStringLiteral("width"));
    layout->addWidget(m_width, QStringLiteral("3,4"));
    auto *heightLabel = new QLabel(QStringLiteral("Canvas Height: "), this);
    heightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(heightLabel, QStringLiteral("2,6"));
    m_height = new QLineEdit(sizeText(m_canvas.getCanvasHeight()), this);
    m_height->setObjectName(QStringLiteral("height"));
    layout->addWidget(m_height, QStringLiteral("3,6"));
    m_constrain = new QCheckBox(QStringLiteral("Constrain proportions."), this);
    layout->addWidget(m_constrain, QStringLiteral("1,8,4,8"));
    m_resizeLayout = new QCheckBox(QStringLiteral("Resize layout with the canvas."), this);
    layout->addWidget(m_resizeLayout, QStringLiteral("1,10,4,10"));

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout({55, 100, 20, 75, 55}, {TableLayout::FILL}, buttons);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    // Buttons in a dialog are auto-default unless told otherwise, and Cancel could then take the
    // Enter key from OK.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttonLayout->addWidget(cancel, QStringLiteral("1,0"));
    auto *ok = new QPushButton(QStringLiteral("OK"), buttons);
    DialogDefaults::setMainAction(ok);
    connect(ok, &QPushButton::clicked, this, &EditCanvasSize::setCanvasSize);
    buttonLayout->addWidget(ok, QStringLiteral("3,0"));
    layout->addWidget(buttons, QStringLiteral("1,12,4,12"));

    connect(m_width, &QLineEdit::textChanged, this, [this] { updateText(true); });
    connect(m_height, &QLineEdit::textChanged, this, [this] { updateText(false); });
    // Must come before the move, which uses size() to place the dialog relative to its owner's
    // window.
    setFixedSize(sizeHint());
    if (parentWidget())
        move(UiUtils::getLocationRelativeTo(size(), parentWidget()->window()->frameGeometry()));
}

void EditCanvasSize::updateText(bool widthChanged)
{
    if (!m_constrain->isChecked())
        return;
    QLineEdit *changed = widthChanged ? m_width : m_height;
    // An empty field is normal while a new number is being typed, so it brings no message and
    // leaves the other side alone.
    if (changed->text().isEmpty() || (widthChanged ? m_updatingWidth : m_updatingHeight))
        return;
    const std::optional<double> value = NumberText::toDouble(changed->text());
    if (!value) {
        showNumberMessage();
        return;
    }
    // Taken from the canvas, not from the fields, so repeated typing does not let the proportions
    // drift. On a canvas 10 wide and 8 high the ratio is 1.25: typing a width of 5 writes the
    // height 4, and typing a height of 4 writes the width 5.
    const double ratio = m_canvas.getCanvasWidth() / m_canvas.getCanvasHeight();
    // The written field's own change must not echo back into the one typed in.
    bool &updating = widthChanged ? m_updatingHeight : m_updatingWidth;
    // setText emits textChanged before it returns, so the flag is still up when updateText is
    // entered for the other field. Without it, typing "5.0" as the width would write the height,
    // which would in turn rewrite the width as "5" under the user's cursor.
    updating = true;
    if (widthChanged)
        m_height->setText(sizeText(*value / ratio));
    else
        m_width->setText(sizeText(ratio * *value));
    updating = false;
}

void EditCanvasSize::showNumberMessage()
{
    UiUtils::showMessageLater(this,
                              QStringLiteral("<html>Please use numbers greater than 1!"),
                              QStringLiteral("Numbers Only"),
                              UserDialogs::WARNING_MESSAGE);
}

void EditCanvasSize::setCanvasSize()
{
    const std::optional<double> width = NumberText::toDouble(m_width->text());
    const std::optional<double> height = NumberText::toDouble(m_height->text());
    // Both sides must be numbers of at least 1 inch. Otherwise the dialog stays open with the
    // texts as typed and the canvas is unchanged.
    if (!width || !height || *width < 1.0 || *height < 1.0) {
        showNumberMessage();
        return;
    }
    // An unchanged size closes the dialog without resizing, so no empty undo step is recorded.
    if (*width == m_canvas.getCanvasWidth() && *height == m_canvas.getCanvasHeight()) {
        accept();
        return;
    }
    if (m_resizeLayout->isChecked())
        CanvasResize::resizeWithLayout(m_canvas, *width, *height);
    else
        CanvasResize::keepLayerInches(m_canvas, *width, *height);
    // The designer's save step is its undo step; a failed write leaves the change on screen.
    if (m_designer.getDigitalCanvas() == &m_canvas) {
        // saveCanvas takes no canvas argument, so it is called only when the designer's current
        // canvas is the one resized here.
        const IoStatus recorded = m_designer.saveCanvas();
        if (!recorded)
            Console::errorLog(recorded.errorMessage());
    }
    accept();
}

} // namespace orvella
