#pragma once

#include <QLineEdit>
#include <QLocale>
#include <QPointer>

#include <memory>

class QDialog;
class QSlider;

namespace orvella {

class DocumentEditListener;
class NumericDocument;

// A field for one whole number within a range, with an optional pop-up slider. Everything the user
// types, pastes or drops goes through the field's NumericDocument, which refuses what would not be
// a number in range; removals always pass. The slider exists only when both tick spacings are
// positive; it lives in a small window of its own that hides when it loses the window focus.
// GUI thread only.
class NumericField : public QLineEdit
{
    Q_OBJECT

public:
    NumericField();
    explicit NumericField(int value);
    NumericField(int value, int minimum, int maximum, int minorTick, int majorTick);
    ~NumericField() override;

    void initialize(int value, int minimum, int maximum, int minorTick, int majorTick);

    // Out of range: a beep and no change.
    void setValue(int value);
    // The text as a number; a beep and 0 when it is not one.
    int getValue() const;
    void setMinConstraint(int minimum);
    void setMaxConstraint(int maximum);
    int minConstraint() const { return mMinConstraint; }
    int maxConstraint() const { return mMaxConstraint; }
    // Not owned; told to save an edit step each time the field loses the focus. Null for none.
    void setDocumentEditListener(DocumentEditListener *listener) { mDocumentEditListener = listener; }
    // Shows the slider at the field's number below the field; nothing without a slider.
    void showSlider();

    // How often the larger magnitude can be divided by 10 before it is 9 or less.
    static int columnCnt(int a, int b);
    int columns() const { return mColumns; }
    NumericDocument *numericDocument() const { return mNumericDocument; }
    // Null unless both tick spacings were positive.
    QSlider *guideSlider() const { return mGuideSlider; }
    QDialog *guideDialog() const { return mGuideDialog.get(); }

    QSize sizeHint() const override;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyEdit(const QString &edited);
    void showDocumentText(int cursor);

    NumericDocument *mNumericDocument = nullptr; // owned by the field
    int mMinConstraint = 0;
    int mMaxConstraint = 0;
    QLocale mNumericFormat;
    int mColumns = 2;
    QSlider *mGuideSlider = nullptr; // owned by the dialog
    std::unique_ptr<QDialog> mGuideDialog;
    DocumentEditListener *mDocumentEditListener = nullptr; // not owned
};

} // namespace orvella
