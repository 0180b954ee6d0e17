/*
 * Keeps a line edit and a NumericDocument in step, with the document deciding what stays. A user's
 * edit reaches applyEdit after the line edit has changed; it is replayed on the document as a
 * removal and an insertion, and the document's text is written back, so refused characters
 * disappear. Code and the slider go through setValue instead. The bounds must be set before the
 * value, because both setValue and the document check against them.
 */
#include "widgets/NumericField.h"

#include "widgets/NumericDocument.h"
#include "widgets/DocumentEditListener.h"
#include "framework/GuiThreadCheck.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QSlider>

#include <cstdlib>
#include <limits>

namespace orvella {

NumericField::NumericField()
    : NumericField(0)
{
}

NumericField::NumericField(int value)
    : mNumericDocument(new NumericDocument(this))
{
    GuiThreadCheck::assertGuiThread("NumericField::NumericField");
    // textEdited is emitted for user edits but not for setText, so writing the document's text
    // back does not call applyEdit again.
    connect(this, &QLineEdit::textEdited, this, &NumericField::applyEdit);
    initialize(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, 0);
}

NumericField::NumericField(int value, int minimum, int maximum, int minorTick, int majorTick)
    : mNumericDocument(new NumericDocument(this))
{
    GuiThreadCheck::assertGuiThread("NumericField::NumericField");
    connect(this, &QLineEdit::textEdited, this, &NumericField::applyEdit);
    initialize(value, minimum, maximum, minorTick, majorTick);
}

NumericField::~NumericField() = default;

int NumericField::columnCnt(int a, int b)
{
    // Magnitudes in 32-bit arithmetic: the smallest integer stays negative and so is never larger.
    const int magnitudeA = a == std::numeric_limits<int>::min() ? a : std::abs(a);
    const int magnitudeB = b == std::numeric_limits<int>::min() ? b : std::abs(b);
    int larger = std::max(magnitudeA, magnitudeB);
    int count = 0;
    // For 0 and 255 the steps are 255, 25 and 2, so the result is 2, one less than the number of
    // digits.
    while (larger > 9) {
        larger /= 10;
        ++count;
    }
    return count;
}

void NumericField::initialize(int value, int minimum, int maximum, int minorTick, int majorTick)
{
    GuiThreadCheck::assertGuiThread("NumericField::initialize");
    mMinConstraint = minimum;
    mMaxConstraint = maximum;
    mNumericDocument->setMinConstraint(minimum);
    mNumericDocument->setMaxConstraint(maximum);
    mColumns = columnCnt(minimum, maximum);
    updateGeometry();
    // Plain digits without groups, the same for every field, so the document keeps all of them.
    mNumericFormat = QLocale::c();
    // A value outside the bounds just set only beeps and leaves the text as it was.
    setValue(value);

    if (minorTick > 0 && majorTick > 0) {
        // The dialog has no parent and belongs to the unique pointer; a repeated call with ticks
        // deletes the previous dialog together with its slider.
        mGuideDialog = std::make_unique<QDialog>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        mGuideDialog->resize(100, 40);
        mGuideSlider = new QSlider(Qt::Horizontal, mGuideDialog.get());
        mGuideSlider->setRange(minimum, maximum);
        mGuideSlider->setValue(value);
        mGuideSlider->setPageStep(majorTick);
        mGuideSlider->setSingleStep(minorTick);
        mGuideSlider->setTickInterval(majorTick);
        mGuideSlider->setTickPosition(QSlider::TicksBelow);
        auto *box = new QHBoxLayout(mGuideDialog.get());
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(mGuideSlider);
        // Connected after the range and value are set, so building the slider does not write to
        // the field.
        connect(mGuideSlider, &QSlider::valueChanged, this, &NumericField::setValue);
        mGuideDialog->installEventFilter(this);
    }
}

void NumericField::showDocumentText(int cursor)
{
    // setText clears the undo history and the selection, so it is skipped when the edit was
    // accepted unchanged.
    if (text() != mNumericDocument->getText())
        setText(mNumericDocument->getText());
    setCursorPosition(std::clamp(cursor, 0, int(text().size())));
}

void NumericField::applyEdit(const QString &edited)
{
    // The line edit has already changed its text; the change is found against the document's text
    // and handed to the document, which may refuse the inserted part.
    const QString before = mNumericDocument->getText();
    // The edit is what remains between the common start and the common end. From "120" to "1250"
    // the prefix is 2 and the suffix 1, so nothing is removed and "5" is inserted at 2.
    int prefix = 0;
    const int shorter = int(std::min(before.size(), edited.size()));
    while (prefix < shorter && before.at(prefix) == edited.at(prefix))
        ++prefix;
    int suffix = 0;
    // The suffix may not reach into the prefix: from "11" to "111" the prefix takes both
    // characters, and counting them again would make the removed length negative.
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == edited.at(edited.size() - 1 - suffix))
        ++suffix;
    const int removed = int(before.size()) - prefix - suffix;
    const QString inserted = edited.mid(prefix, edited.size() - prefix - suffix);
    if (removed > 0)
        mNumericDocument->remove(prefix, removed);
    // Measured after the removal, so the later difference is the number of characters accepted. If
    // the insertion is refused, the cursor lands at the start of the edit.
    const int lengthBefore = mNumericDocument->getLength();
    if (!inserted.isEmpty())
        mNumericDocument->insertString(prefix, inserted);
    showDocumentText(prefix + mNumericDocument->getLength() - lengthBefore);
}

void NumericField::setValue(int value)
{
    GuiThreadCheck::assertGuiThread("NumericField::setValue");
    if (value < mMinConstraint || value > mMaxConstraint) {
        QApplication::beep();
        return;
    }
    // The old text goes first, as the new digits would otherwise be joined to it and checked as
    // one number.
    mNumericDocument->remove(0, mNumericDocument->getLength());
    mNumericDocument->insertString(0, mNumericFormat.toString(value));
    showDocumentText(mNumericDocument->getLength());
}

int NumericField::getValue() const
{
    GuiThreadCheck::assertGuiThread("NumericField::getValue");
    bool ok = false;
    // Removals are never refused, so the text can be empty here, which takes the failure path, or
    // lie outside the bounds.
    const int value = mNumericFormat.toInt(text(), &ok);
    if (!ok) {
        QApplication::beep();
        return 0;
    }
    return value;
}

void NumericField::setMinConstraint(int minimum)
{
    // The bound is held twice: setValue checks the field's copy and typed text is checked by the
    // document's, so both must change together. The current text is not checked again.
    mMinConstraint = minimum;
    mNumericDocument->setMinConstraint(minimum);
}

void NumericField::setMaxConstraint(int maximum)
{
    mMaxConstraint = maximum;
    mNumericDocument->setMaxConstraint(maximum);
}

void NumericField::showSlider()
{
    GuiThreadCheck::assertGuiThread("NumericField::showSlider");
    if (!mGuideDialog)
        return;
    // Empty text counts as 0 and the slider clamps it to its range. If that changes the slider's
    // value, setValue writes the result to the field.
    mGuideSlider->setValue(mNumericDocument->getNumeric());
    mGuideDialog->move(mapToGlobal(QPoint(0, 0)) + QPoint(0, 20));
    mGuideDialog->show();
}

QSize NumericField::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    // The width follows the bounds and not the text, so the field keeps its size while the user
    // types.
    const int textWidth = fontMetrics().horizontalAdvance(QLatin1Char('m')) * mColumns;
    const QMargins margins = textMargins() + contentsMargins();
    return QSize(textWidth + margins.left() + margins.right() + 8, hint.height());
}

void NumericField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (mDocumentEditListener)
        mDocumentEditListener->saveDocumentEdit();
}

bool NumericField::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; it still goes on to the base class.
    if (watched == mGuideDialog.get() && event->type() == QEvent::WindowDeactivate)
        mGuideDialog->hide();
    return QLineEdit::eventFilter(watched, event);
}

} // namespace orvella
