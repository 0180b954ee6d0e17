#pragma once

#include "framework/FormGrid.h"
#include "framework/WindowFormListener.h"
#include "framework/WindowView.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QIcon;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class QTreeView;

namespace orvella {

class FormattedTextField;
class LineStyleButton;
class LineStyleLabel;
class TextStyleButton;
class TintFacetButton;
class WindowViewListener;

// The base of every form: a panel laid out on a TableLayout whose widgets are made by one factory per
// kind of widget. The form does not handle its widgets' events itself: every widget a factory makes
// reports to the form's listener (normally the listener of the pane or dialog that owns the form),
// which routes the events back to the form's handle callbacks. Widgets sit on odd columns and rows,
// gaps on the even ones; the captions of the factories rely on that (two rows up, two columns left).
//
// A widget made with a null command registers no action listener; a form with a null listener makes
// widgets that deliver no events. The listener is not owned and outlives the form's widgets.
//
// GUI thread only: every entry checks it (GuiThreadCheck). The caption fonts are shared by all forms,
// set by every loadWindow and cleared by every dropWindow.
class WindowForm : public QWidget, public WindowView, public WindowFormListener
{
    Q_OBJECT

public:
    // Flag bits of the factories; each factory reads only the bits its kind lists.
    static constexpr int ComponentCaptionMask = 0x3;
    static constexpr int ComponentHeadCaption = 0x1;
    static constexpr int ComponentSideCaption = 0x2;
    static constexpr int ComponentBordersMask = 0x1c;
    static constexpr int ComponentSimpleBorder = 0x4;
    static constexpr int ComponentTitledBorder = 0x8;
    static constexpr int ComponentEtchedBorder = 0x10;
    static constexpr int ComponentFocusListener = 0x800;
    static constexpr int ComponentEnableTooltip = 0x1000;
    static constexpr int ComponentEditMask = 0x300;
    static constexpr int ComponentEditable = 0x100;
    static constexpr int ComponentViewable = 0x200;
    static constexpr int CbxFocusProperty = 0x40;
    static constexpr int WideButtonConfig = 0x1;
    static constexpr int SlimButtonConfig = 0x2;
    static constexpr int BaseButtonConfig = 0x4;
    static constexpr int FldComponentCaptionMask = 0x1;
    static constexpr int FldComponentAlignmentMask = 0x70;
    static constexpr int FldComponentCtrAlignment = 0x10;
    static constexpr int FldComponentLftAlignment = 0x20;
    static constexpr int FldComponentRgtAlignment = 0x40;
    static constexpr int FldComponentFormatMask = 0xf000;
    static constexpr int FldComponentStandardFormat = 0x1000;
    static constexpr int FldComponentCurrencyFormat = 0x2000;
    static constexpr int FldComponentBaseDateFormat = 0x4000;
    static constexpr int FldComponentLongDateFormat = 0x8000;

    // Border kinds of loadBorder; 3 and every other value leave the border as it was.
    static constexpr int kSimpleExternalBorder = 0;
    static constexpr int kTitledExternalBorder = 1;
    static constexpr int kEtchedExternalBorder = 2;
    static constexpr int kSimpleInternalBorder = 4;

    static constexpr int kExternalBorder = 10;
    static inline const QColor kExternalBorderColor = QColor(0, 0, 0);
    static inline const QColor kInternalBorderColor = QColor(192, 192, 192);

    // Sizes that differ on a Mac (the first value) from elsewhere.
    static int kBtnBaseWdt(); // 80 / 75
    static int kBtnSlimWdt(); // 50 / 40
    static int kBtnWideWdt(); // base + slim
    static int kBtnBaseHgt(); // 20 / 23
    static int kCaptionsBorder(); // 4 / 2
    static int kInternalBorder(); // 7 / 6
    static int kInternalDivide(); // 28 / 36
    static int kTopExternalMargin(); // 14 / 11
    static int kBtmExternalMargin(); // 20 / 11
    static int kLftExternalMargin(); // 20 / 11
    static int kRgtExternalMargin(); // 20 / 11
    // The locale of the currency format: English, United States.
    static QLocale mLocale();

    WindowForm();
    explicit WindowForm(const QString &text);
    explicit WindowForm(WindowViewListener *listener);
    WindowForm(WindowViewListener *listener, const QString &text);

    // Builds the grid (no columns, no rows) and runs loadWindowView; returns whether the form loaded.
    virtual bool loadWindow();
    // Releases the grid; the form stays loaded only when dropWindowView refused.
    virtual void dropWindow();

    bool loadWindowView() override { return true; }
    bool showWindowView() override { return true; }
    bool hideWindowView() override { return true; }
    bool dropWindowView() override { return true; }

    void handleActionEvent(const WindowEvent &) override {}
    void handleChangeEvent(const WindowEvent &) override {}
    void handleDocumentChange(const WindowEvent &) override {}
    void handleDocumentInsert(const WindowEvent &) override {}
    void handleDocumentRemove(const WindowEvent &) override {}
    void handleFocusGain(const WindowEvent &) override {}
    void handleFocusLoss(const WindowEvent &) override {}

    // A new plain form, loaded, with this form's listener (or the given one) and the caption (or "").
    // It has no parent: the caller owns it until it places it in a cell of a grid.
    WindowForm *loadWindowForm();
    WindowForm *loadWindowForm(const QString &text);
    WindowForm *loadWindowForm(WindowViewListener *listener);

    // Never null.
    QString windowText() const { return mWindowText; }
    virtual QImage windowIcon() const { return QImage(); }
    // The grid, the listener and the load state; widgets the caller makes are placed through it.
    FormGrid &grid() { return mGrid; }

    // Sets every direct child (a child form passes it on to its own children), then the form itself.
    // Hides QWidget::setEnabled: a child disabled on its own is enabled again with the form.
    virtual void setEnabled(bool enabled);

    // The grid. Index ranges are programming errors, as in TableLayout.
    void insertColumn(int index, double size);
    void insertRow(int index, double size);
    int addLayoutColumn(double size);
    int addLayoutRow(double size);
    void updateLayoutColumn(int index, double size);
    // Takes the component out of the grid; it stays a hidden child of the form, shown again when it
    // is placed again.
    void removeLayoutComponent(QWidget *component);
    // Takes every component out of the grid and deletes every column and row but the first.
    void removeLayout();
    void removeLayoutColSet();
    void removeLayoutRowSet();

    QLabel *addPaneCaption(const QString &text, const QString &cell);
    QLabel *configureCaption(const QString &text, const QString &cell);

    void loadBorder(int kind);
    static void loadBorder(QWidget *component, const QString &title, int kind);
    // The caption, border, focus and tool-tip bits of the list and tree factories. Always false.
    bool configureComponent(
        QWidget *component, const QString &caption, const QString &command, int flags, const QString &cell);
    bool configureComponent(QWidget *component,
                            const QString &caption,
                            const QString &command,
                            int flags,
                            const TableLayout::Cell &cell);

    // A copy whose longer side is the size, scaled smoothly; the same pixel format.
    static QImage resizeImage(const QImage &image, int size);

    // The factories: each makes one widget, adds it at the cell and returns it.
    QPushButton *loadBtnComponent(const QString &text, const QString &command, const QString &cell, int flags);
    QPushButton *loadBtnComponent(const QIcon &icon, const QString &command, const QString &cell, int flags);
    QComboBox *loadCbxComponent(const QString &caption,
                                const QString &command,
                                const QString &cell,
                                const QString &captionCell,
                                int flags);
    QComboBox *loadCbxComponent(const QString &caption, const QString &command, const QString &cell);
    QCheckBox *loadChkComponent(const QString &text, const QString &command, const QString &cell, int flags);
    QCheckBox *loadChkComponent(const QString &caption,
                                const QString &command,
                                const QString &cell,
                                const QString &captionCell,
                                int flags);
    FormattedTextField *loadDateFldComponent(const QString &caption,
                                             const QString &command,
                                             const QString &cell,
                                             const QString &captionCell,
                                             int flags);
    // The day of the month, the month (value 0 for January, shown by name) and the year of the date.
    QSpinBox *loadDateSpdComponent(
        const QString &caption, const QDate &calendar, const QString &cell, const QString &captionCell, int flags);
    QSpinBox *loadDateSpmComponent(
        const QString &caption, const QDate &calendar, const QString &cell, const QString &captionCell, int flags);
    QSpinBox *loadDateSpyComponent(
        const QString &caption, const QDate &calendar, const QString &cell, const QString &captionCell, int flags);
    FormattedTextField *loadFldComponent(const QString &caption,
                                         const QString &command,
                                         const QString &cell,
                                         const QString &captionCell,
                                         int flags);
    QLabel *loadLblComponent(const QString &text, const QString &cell);
    QLabel *loadLblComponent(const QString &text, const QString &cell, int flags);
    QLabel *loadLblComponent(const QIcon &icon, const QString &command, const QString &cell, int flags);
    LineStyleButton *loadLsbComponent(const QString &text, const QString &command, const QString &cell, int flags);
    LineStyleLabel *loadLslComponent(const QString &text, const QString &cell, int flags);
    QListWidget *loadLstComponent(const QString &caption, const QString &command, const QString &cell, int flags);
    QProgressBar *loadPgbComponent(const QString &text, const QString &cell, int flags);
    QRadioButton *loadRdoComponent(const QString &text, const QString &command, const QString &cell, int flags);
    TintFacetButton *loadTfbComponent(const QString &caption,
                                      const QString &command,
                                      const QString &cell,
                                      const QString &captionCell,
                                      int flags);
    TextStyleButton *loadTsbComponent(const QString &text, const QString &command, const QString &cell, int flags);
    QTreeView *loadTbxComponent(const QString &caption, const QString &command, const QString &cell, int flags);
    QPlainTextEdit *loadTxaComponent(const QString &caption, const QString &command, const QString &cell, int flags);
    QTextEdit *loadTxpComponent(const QString &caption, const QString &command, const QString &cell, int flags);
    QLineEdit *loadTxtComponent(const QString &caption,
                                const QString &command,
                                const QString &cell,
                                const QString &captionCell,
                                int flags);

protected:
    void construct(WindowViewListener *listener, const QString &text);

    QString mWindowText;
    FormGrid mGrid{this};
};

} // namespace orvella
