/*
 * Checks WindowForm on a visible, active window: where its factories place widgets, which events
 * reach the listener, and how its grid, enabling and image scaling behave. The fixture loads a
 * form with nine equal columns and rows, so expected rectangles follow from cell numbers alone.
 * The bulk is one table of cases, each giving a factory call, the expected cell and caption, a
 * user action and the events it should cause. A single loop builds, lays out, measures, stimulates
 * and deletes each widget on the same form. Events gather in one RecordingListener, which the loop
 * empties before each action.
 */
#include "framework/WindowForm.h"

#include "framework/ComponentBorder.h"
#include "framework/FormFonts.h"
#include "framework/FormattedTextField.h"
#include "framework/GuiThreadCheck.h"
#include "framework/RecordingListener.h"
#include "support/TempHomeTest.h"
#include "widgets/LineStyleButton.h"
#include "widgets/LineStyleLabel.h"
#include "widgets/TextStyleButton.h"
#include "widgets/TintFacetButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <functional>
#include <optional>
#include <vector>

namespace orvella {
namespace {

// Every column is 40 pixels wide and every row 30 high, so a cell's rectangle is known.
constexpr int kColumn = 40;
constexpr int kRow = 30;
// Cells run from 0 to 8, enough for the highest index used in the table, 5. The form is 9 * 40 =
// 360 pixels wide and 9 * 30 = 270 high.
constexpr int kLines = 9;

// Column 3, row 5 gives x = 3 * 40 = 120 and y = 5 * 30 = 150.
QRect cellRect(int column, int row)
{
    return QRect(column * kColumn, row * kRow, kColumn, kRow);
}

QIcon redIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

class WindowFormTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_previousLocale = QLocale();
        // Set before any widget is made, because expected texts such as "1,234.5" and "$1,234.50"
        // need the US separators and currency sign.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_form = std::make_unique<WindowForm>(&m_listener, QString("Form"));
        ASSERT_TRUE(m_form->loadWindow());
        for (int line = 0; line < kLines; ++line) {
            m_form->addLayoutColumn(kColumn);
            m_form->addLayoutRow(kRow);
        }
        m_form->resize(kColumn * kLines, kRow * kLines);
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        // Qt gives keyboard focus only within an active window, so the focus cases depend on this
        // wait. A failure here is fatal and the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp(): the form is destroyed while the test locale and
        // the base fixture's set-up are still in force.
        m_form.reset();
        QLocale::setDefault(m_previousLocale);
        TempHomeTest::TearDown();
    }

    // A widget added to a visible form is shown from the event loop, and only then laid out.
    void layOut()
    {
        QCoreApplication::processEvents();
        // Computes the geometry at once instead of at the next layout request, so callers can read
        // it straight away.
        m_form->grid().layout()->activate();
    }

    QLocale m_previousLocale;
    // Declared before the form and therefore destroyed after it; the form is given a plain pointer
    // to this listener.
    test::RecordingListener m_listener;
    std::unique_ptr<WindowForm> m_form;
};

// Takes nothing but the widget, so the table can name it directly as a stimulate entry.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Focus is taken before typing, which is why a field with a focus listener reports focusIn ahead
// of its first insert.
void typeAndEnter(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// One row of the table. Empty members have a meaning: without captionCell no caption label may
// appear, without stimulate the event list is still compared, and without check the last step is
// skipped.
struct FactoryCase
{
    const char *name;
    std::function<QWidget *(WindowForm &)> make;
    // Two numbers are column and row; four are the first and last corner, so "5,3,5,5" is column
    // 5, rows 3 to 5.
    QString cell;                      // the widget's cell or block, as the call gives it
    // The list and tree factories are passed no caption cell, so their rows state the one they
    // work out. The head bit puts it two rows up ("5,3,5,5" gives 5,1), the side bit two columns
    // left ("3,5" gives 1,5), and both bits together leave it in the widget's own cell.
    std::optional<QPoint> captionCell; // where its caption label sits, if it has one
    QString caption;
    std::function<void(QWidget *)> stimulate; // what the user does with it
    // Compared whole and in order, so an extra event fails the row too. A source's object name
    // follows the @, and text changes are given as offset+length: "insert:1+1" is one character at
    // offset 1. A radio button reports its change before its action.
    QStringList events;                       // what the listener hears
    std::function<void(QWidget *)> check;     // the kind's own behaviour
};

// Flag bits have to be read per factory, since the same bit differs between them. 0x1 adds a
// caption to a text field but widens a line-style button, and it means an etched border on a plain
// label yet a titled one on a line-style label.
TEST_F(WindowFormTest, EachFactoryPlacesItsWidgetAndDeliversTheEventsItsFlagsAskFor)
{
    // February of a leap year, so a day spinner that assumed 28 or 31 days would be caught.
    const QDate day(2024, 2, 10);
    const std::vector<FactoryCase> cases = {
        {"text button under a command",
         [](WindowForm &f) { return f.loadBtnComponent("OK", "ok", "3,3", 0); },
         "3,3", {}, {},
         click, {"action:ok"}, {}},
        {"text button with a null command delivers nothing",
         [](WindowForm &f) { return f.loadBtnComponent("OK", QString(), "3,3", 0); },
         "3,3", {}, {},
         click, {}, {}},
        {"wide button",
         [](WindowForm &f) { return f.loadBtnComponent("OK", "ok", "3,3,c,c", WindowForm::WideButtonConfig); },
         "3,3", {}, {},
         {}, {},
         [](QWidget *w) { EXPECT_EQ(w->sizeHint(), QSize(WindowForm::kBtnWideWdt(), WindowForm::kBtnBaseHgt())); }},
        {"slim button wins over base",
         [](WindowForm &f) {
             return f.loadBtnComponent("OK", "ok", "3,3", WindowForm::SlimButtonConfig | WindowForm::BaseButtonConfig);
         },
         "3,3", {}, {},
         {}, {},
         [](QWidget *w) { EXPECT_EQ(w->sizeHint(), QSize(WindowForm::kBtnSlimWdt(), WindowForm::kBtnBaseHgt())); }},
        {"flat icon button",
         [](WindowForm &f) { return f.loadBtnComponent(redIcon(), "go", "5,3", 0); },
         "5,3", {}, {},
         click, {"action:go"},
         [](QWidget *w) { EXPECT_TRUE(static_cast<QPushButton *>(w)->isFlat()); }},
        {"icon button with the normal look",
         [](WindowForm &f) { return f.loadBtnComponent(redIcon(), "go", "5,3", 1); },
         "5,3", {}, {},
         {}, {},
         [](QWidget *w) { EXPECT_FALSE(static_cast<QPushButton *>(w)->isFlat()); }},
        {"editable combo box with editor action, document and focus listeners",
         [](WindowForm &f) { return f.loadCbxComponent("Size", "pick", "3,5", "3,3", 0x1 | 0x4 | 0x8 | 0x10 | 0x40); },
         "3,5", QPoint(3, 3), "Size",
         [](QWidget *w) {
             auto *box = static_cast<QComboBox *>(w);
             // Keeps Enter from adding "ab" to the list, where the new entry could become the
             // choice and cause a further action.
             box->setInsertPolicy(QComboBox::NoInsert);
             // This name appears after the @ in the events, which shows that they come from the
             // inner line edit and not from the box.
             box->lineEdit()->setObjectName("editor");
             typeAndEnter(box, "ab");
             // The text is "ab" at this point, so Backspace takes one character at offset 1, heard
             // as remove:1+1.
             QTest::keyClick(box, Qt::Key_Backspace);
         },
         {"focusIn@editor", "insert:0+1@editor", "insert:1+1@editor", "action:pick@editor", "remove:1+1@editor"},
         {}},
        {"combo box without editor bits: only its own choice",
         [](WindowForm &f) { return f.loadCbxComponent("Size", "pick", "3,5", "3,3", 0x4); },
         "3,5", {}, {},
         [](QWidget *w) {
             auto *box = static_cast<QComboBox *>(w);
             box->setInsertPolicy(QComboBox::NoInsert);
             typeAndEnter(box, "ab");
             // The one expected action comes from here, not from the typing or Enter. NoInsert has
             // left the box empty, and Qt selects the first item put into an empty combo box.
             box->addItem("one");
         },
         {"action:pick"}, {}},
        {"combo box titled by its caption",
         [](WindowForm &f) { return f.loadCbxComponent("Lab", "lab", "3,5"); },
         "3,5", {}, {},
         [](QWidget *w) { static_cast<QComboBox *>(w)->addItem("one"); },
         {"action:lab"},
         [](QWidget *w) {
             // Leaves this lambda before the next line would use a null border; the loop over the
             // cases goes on.
             ASSERT_NE(ComponentBorder::borderOf(w), nullptr);
             EXPECT_EQ(ComponentBorder::borderOf(w)->title(), "Lab");
         }},
        {"check box with text",
         [](WindowForm &f) { return f.loadChkComponent("Crop", "crop", "3,3", 0x1); },
         "3,3", {}, {},
         click, {"action:crop"},
         [](QWidget *w) { EXPECT_EQ(static_cast<QCheckBox *>(w)->text(), "Crop"); }},
        {"captioned check box",
         [](WindowForm &f) { return f.loadChkComponent("Crop", "crop", "5,3", "3,3", 0x1); },
         "5,3", QPoint(3, 3), "Crop",
         [](QWidget *w) { static_cast<QCheckBox *>(w)->click(); }, {"action:crop"},
         [](QWidget *w) { EXPECT_TRUE(static_cast<QCheckBox *>(w)->text().isEmpty()); }},
        {"date field",
         [](WindowForm &f) { return f.loadDateFldComponent("Due", "due", "3,5", "3,3", 0x1); },
         "3,5", QPoint(3, 3), "Due",
         [](QWidget *w) { typeAndEnter(w, "1"); }, {"action:due"},
         [](QWidget *w) {
             // The action was delivered although the typed "1" is not a complete date, so the
             // event says nothing about whether the content is valid.
             EXPECT_EQ(static_cast<FormattedTextField *>(w)->format(), FormattedTextField::Format::ShortDate);
         }},
        {"day spinner with a change listener",
         [day](WindowForm &f) { return f.loadDateSpdComponent("Day", day, "3,5", "1,5", 0x9); },
         "3,5", QPoint(1, 5), "Day",
         [](QWidget *w) { static_cast<QSpinBox *>(w)->stepUp(); }, {"change"},
         [](QWidget *w) {
             // The upper limit of 29 is the length of February 2024, taken from the date passed
             // in. The value is that date's day, 10, after one stepUp().
             auto *box = static_cast<QSpinBox *>(w);
             EXPECT_EQ(box->minimum(), 1);
             EXPECT_EQ(box->maximum(), 29);
             EXPECT_EQ(box->value(), 11);
         }},
        {"day spinner without the change bit",
         [day](WindowForm &f) { return f.loadDateSpdComponent("Day", day, "3,5", "1,5", 0x1); },
         "3,5", QPoint(1, 5), "Day",
         [](QWidget *w) { static_cast<QSpinBox *>(w)->stepUp(); }, {}, {}},
        {"month spinner",
         [day](WindowForm &f) { return f.loadDateSpmComponent("Month", day, "3,5", "3,3", 0x8); },
         "3,5", {}, {},
         [](QWidget *w) { static_cast<QSpinBox *>(w)->stepUp(); }, {"change"},
         [](QWidget *w) {
             // The spinner counts months from 0 while QLocale::monthName() counts from 1. February
             // starts as 1, stepUp() makes it 2, and the text must then be that of month 3, March.
             auto *box = static_cast<QSpinBox *>(w);
             EXPECT_EQ(box->value(), 2);
             EXPECT_EQ(box->text(), QLocale().monthName(3));
             EXPECT_EQ(box->maximum() - box->minimum() + 1, 12);
         }},
        {"year spinner without digit groups",
         [day](WindowForm &f) { return f.loadDateSpyComponent("Year", day, "3,5", "3,3", 0x1); },
         "3,5", QPoint(3, 3), "Year",
         [](QWidget *w) { static_cast<QSpinBox *>(w)->stepUp(); }, {},
         [](QWidget *w) {
             // The range reaches ten years either side of 2024. One step gives 2025, which would
             // read "2,025" if the box used the locale's group separators.
             auto *box = static_cast<QSpinBox *>(w);
             EXPECT_EQ(box->minimum(), 2014);
             EXPECT_EQ(box->maximum(), 2034);
             EXPECT_EQ(box->text(), "2025");
         }},
        {"number field without bits: read-only, centred, plain number",
         [](WindowForm &f) { return f.loadFldComponent("Qty", "qty", "3,5", "3,3", 0); },
         "3,5", {}, {},
         [](QWidget *w) { typeAndEnter(w, "5"); }, {"action:qty"},
         [](QWidget *w) {
             // Enter delivers the action even though the field is read-only. setValue() also works
             // on a read-only field, and the text gets the locale's grouping.
             auto *field = static_cast<FormattedTextField *>(w);
             EXPECT_TRUE(field->isReadOnly());
             EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
             field->setValue(1234.5);
             EXPECT_EQ(field->text(), "1,234.5");
         }},
        {"currency field, right-aligned, read-only (0x2040)",
         [](WindowForm &f) { return f.loadFldComponent("Price", "price", "3,5", "3,3", 0x2040); },
         "3,5", {}, {},
         {}, {},
         [](QWidget *w) {
             // The same number as in the plain row, but the currency format adds the sign and
             // fills up to two decimals: 1234.5 becomes "$1,234.50".
             auto *field = static_cast<FormattedTextField *>(w);
             EXPECT_TRUE(field->isReadOnly());
             EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
             field->setValue(1234.5);
             EXPECT_EQ(field->text(), "$1,234.50");
         }},
        {"currency field with caption (0x2011)",
         [](WindowForm &f) { return f.loadFldComponent("Price", "price", "3,5", "3,3", 0x2011); },
         "3,5", QPoint(3, 3), "Price",
         {}, {},
         [](QWidget *w) {
             EXPECT_TRUE(static_cast<FormattedTextField *>(w)->isReadOnly());
             EXPECT_EQ(static_cast<QLineEdit *>(w)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
         }},
        {"editable right-aligned number field with caption (0x141)",
         [](WindowForm &f) { return f.loadFldComponent("Qty", "qty", "3,5", "1,5", 0x141); },
         "3,5", QPoint(1, 5), "Qty",
         [](QWidget *w) { typeAndEnter(w, "12"); }, {"action:qty"},
         [](QWidget *w) {
             // 0x141 is 0x100 for editing, 0x40 for right alignment and 0x1 for the caption. By
             // the time this runs, Enter has turned the typed "12" into the field's value.
             auto *field = static_cast<FormattedTextField *>(w);
             EXPECT_FALSE(field->isReadOnly());
             EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
             EXPECT_EQ(field->value().toDouble(), 12.0);
         }},
        {"both edit bits make the field read-only",
         [](WindowForm &f) { return f.loadFldComponent("Qty", "qty", "3,5", "1,5", 0x300); },
         "3,5", {}, {},
         {}, {},
         [](QWidget *w) { EXPECT_TRUE(static_cast<QLineEdit *>(w)->isReadOnly()); }},
        {"short date field, centred (0x4010)",
         [](WindowForm &f) { return f.loadFldComponent("Date", "date", "3,5", "1,5", 0x4010); },
         "3,5", {}, {},
         {}, {},
         [](QWidget *w) {
             // The expected text is produced by QLocale and not written out, since the short date
             // pattern comes from Qt's locale data.
             auto *field = static_cast<FormattedTextField *>(w);
             field->setValue(QDate(2024, 2, 10));
             EXPECT_EQ(field->text(), QLocale().toString(QDate(2024, 2, 10), QLocale::ShortFormat));
         }},
        {"plain label",
         [](WindowForm &f) { return f.loadLblComponent("Hello", "3,3"); },
         "3,3", {}, {},
         click, {}, {}},
        {"label with a titled border repeating its text",
         [](WindowForm &f) { return f.loadLblComponent("Hello", "3,3", 0x2); },
         "3,3", {}, {},
         click, {},
         [](QWidget *w) {
             ASSERT_NE(ComponentBorder::borderOf(w), nullptr);
             EXPECT_EQ(ComponentBorder::borderOf(w)->kind(), ComponentBorder::Kind::Titled);
             EXPECT_EQ(ComponentBorder::borderOf(w)->title(), "Hello");
         }},
        {"label with an etched border",
         [](WindowForm &f) { return f.loadLblComponent("Hello", "3,3", 0x1); },
         "3,3", {}, {},
         {}, {},
         [](QWidget *w) { EXPECT_EQ(ComponentBorder::borderOf(w)->kind(), ComponentBorder::Kind::Etched); }},
        {"icon label ignores its command",
         [](WindowForm &f) { return f.loadLblComponent(redIcon(), "never", "3,3", 0); },
         "3,3", {}, {},
         click, {}, [](QWidget *w) { EXPECT_EQ(ComponentBorder::borderOf(w), nullptr); }},
        {"list with head caption, focus listener and tool tips (0x1801)",
         [](WindowForm &f) { return f.loadLstComponent("Images", "list", "5,3,5,5", 0x1801); },
         "5,3,5,5", QPoint(5, 1), "Images",
         [](QWidget *w) { w->setFocus(); }, {"focusIn"},
         [](QWidget *w) { EXPECT_TRUE(w->testAttribute(Qt::WA_AlwaysShowToolTips)); }},
        {"tree with side caption and a simple border",
         [](WindowForm &f) { return f.loadTbxComponent("Folders", "tree", "3,5", 0x2 | 0x4); },
         "3,5", QPoint(1, 5), "Folders",
         [](QWidget *w) { w->setFocus(); }, {},
         [](QWidget *w) { EXPECT_EQ(ComponentBorder::borderOf(w)->kind(), ComponentBorder::Kind::Line); }},
        {"list with both caption bits and a titled border",
         [](WindowForm &f) { return f.loadLstComponent("Images", "list", "3,5", 0x3 | 0x8); },
         "3,5", QPoint(3, 5), "Images",
         {}, {},
         [](QWidget *w) { EXPECT_EQ(ComponentBorder::borderOf(w)->title(), "Images"); }},
        {"progress bar painting its text",
         [](WindowForm &f) { return f.loadPgbComponent("Loading 50%", "3,3", 0x1); },
         "3,3", {}, {},
         {}, {},
         [](QWidget *w) {
             // The 50 belongs to the caption text, which must come out unchanged; this case does
             // not set the bar's value.
             auto *bar = static_cast<QProgressBar *>(w);
             EXPECT_TRUE(bar->isTextVisible());
             EXPECT_EQ(bar->text(), "Loading 50%");
             EXPECT_EQ(bar->maximum(), 100);
         }},
        {"radio button with a change listener",
         [](WindowForm &f) { return f.loadRdoComponent("Fast", "fast", "3,3", 0x8); },
         "3,3", {}, {},
         click, {"change", "action:fast"}, {}},
        {"radio button without the change bit",
         [](WindowForm &f) { return f.loadRdoComponent("Fast", "fast", "3,3", 0); },
         "3,3", {}, {},
         click, {"action:fast"}, {}},
        {"text area delivers nothing",
         [](WindowForm &f) { return f.loadTxaComponent("Notes", "notes", "3,3,5,5", 0x1); },
         "3,3,5,5", {}, {},
         [](QWidget *w) { typeAndEnter(w, "ab"); }, {},
         [](QWidget *w) { EXPECT_FALSE(static_cast<QPlainTextEdit *>(w)->isReadOnly()); }},
        {"styled text pane delivers nothing",
         [](WindowForm &f) { return f.loadTxpComponent("Notes", "notes", "3,3", 0); },
         "3,3", {}, {},
         [](QWidget *w) { typeAndEnter(w, "ab"); }, {}, {}},
        {"line-style button, wide",
         [](WindowForm &f) { return f.loadLsbComponent("Border", "border", "3,3", 0x1); },
         "3,3", {}, {},
         click, {"action:border"},
         [](QWidget *w) { EXPECT_EQ(w->sizeHint(), QSize(120, 25)); }},
        {"line-style button",
         [](WindowForm &f) { return f.loadLsbComponent("Border", "border", "3,3", 0); },
         "3,3", {}, {},
         {}, {},
         [](QWidget *w) { EXPECT_EQ(w->sizeHint(), QSize(70, 25)); }},
        {"line-style label: 0x1 is the titled border",
         [](WindowForm &f) { return f.loadLslComponent("Line", "3,3", 0x1); },
         "3,3", {}, {},
         click, {},
         [](QWidget *w) { EXPECT_EQ(ComponentBorder::borderOf(w)->title(), "Line"); }},
        {"line-style label: 0x2 is the etched border",
         [](WindowForm &f) { return f.loadLslComponent("Line", "3,3", 0x2); },
         "3,3", {}, {},
         {}, {},
         [](QWidget *w) { EXPECT_EQ(ComponentBorder::borderOf(w)->kind(), ComponentBorder::Kind::Etched); }},
        {"tint swatch with a caption",
         [](WindowForm &f) { return f.loadTfbComponent("Tint", "tint", "3,5", "1,5", 0x1); },
         "3,5", QPoint(1, 5), "Tint",
         click, {"action:tint"},
         [](QWidget *w) { EXPECT_EQ(static_cast<TintFacetButton *>(w)->getTintStyle(), QColor(0, 0, 0)); }},
        {"text-style button",
         [](WindowForm &f) { return f.loadTsbComponent("Font", "font", "3,3", 0x1); },
         "3,3", {}, {},
         click, {"action:font"},
         [](QWidget *w) { EXPECT_EQ(w->sizeHint(), QSize(120, 25)); }},
        {"text field with a caption: action on Enter only",
         [](WindowForm &f) { return f.loadTxtComponent("Name", "name", "3,5", "3,3", 0x1); },
         "3,5", QPoint(3, 3), "Name",
         [](QWidget *w) { typeAndEnter(w, "ab"); }, {"action:name"}, {}},
    };

    for (const FactoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Column 0 and row 0 survive this call, so the loop below starts at 1 and adds eight of
        // each to get back to nine.
        m_form->removeLayout();
        for (int line = 1; line < kLines; ++line) {
            m_form->addLayoutColumn(kColumn);
            m_form->addLayoutRow(kRow);
        }
        // Labels already on the form are noted, so that only those made by this factory call count
        // as its captions.
        const QList<QLabel *> labelsBefore = m_form->findChildren<QLabel *>();
        QWidget *widget = c.make(*m_form);
        ASSERT_NE(widget, nullptr);
        layOut();
        const TableLayout::Cell block = TableLayout::parseCell(c.cell).value();
        // A block is the union of its corner cells: "5,3,5,5" joins the cells at y 90 and y 150
        // into a rectangle at x 200, 40 wide and 90 high.
        const QRect area = cellRect(block.column1, block.row1).united(cellRect(block.column2, block.row2));
        // Containment and not equality, because a widget may be smaller than its cell.
        EXPECT_TRUE(area.contains(widget->geometry())) << widget->geometry().x() << "," << widget->geometry().y();

        QList<QLabel *> captions;
        // A label factory returns a QLabel that is itself new, so the widget is left out, and so
        // are labels that show no text.
        for (QLabel *label : m_form->findChildren<QLabel *>())
            if (!labelsBefore.contains(label) && label != widget && !label->text().isEmpty())
                captions.append(label);
        if (c.captionCell) {
            // Fatal, because first() may not be called on an empty list.
            ASSERT_EQ(captions.size(), 1);
            EXPECT_EQ(captions.first()->text(), c.caption);
            const QRect expected = cellRect(c.captionCell->x(), c.captionCell->y());
            EXPECT_TRUE(expected.contains(captions.first()->geometry()));
            // A caption sits at the lower left of its cell. For cell 3,3 the left edge is 120 and
            // the bottom 90 + 30 - 1 = 119, since QRect::bottom() is the last row of pixels
            // inside.
            EXPECT_EQ(captions.first()->geometry().left(), expected.left());
            // A label as tall as the row has no spare height to be aligned in, so its bottom edge
            // is then not checked.
            if (captions.first()->sizeHint().height() < kRow) {
                EXPECT_EQ(captions.first()->geometry().bottom(), expected.bottom());
            }
        } else {
            EXPECT_TRUE(captions.isEmpty());
        }

        // Making and showing the widget may already have caused events, and only those of the user
        // action should count.
        m_listener.events.clear();
        if (c.stimulate)
            c.stimulate(widget);
        // Compared before check runs, since some checks call setValue() and might cause events of
        // their own. The checks in turn rely on the action having happened, as the spinner values
        // do.
        EXPECT_EQ(m_listener.events, c.events);
        if (c.check)
            c.check(widget);
        // The captions are not deleted along with the widget, so they are removed separately.
        // Otherwise leftovers would stay on the form that the next case uses.
        delete widget;
        qDeleteAll(captions);
    }
}

TEST_F(WindowFormTest, FocusEventsCarryTheSourceName)
{
    // Only the list asks for focus events. The text field has no bits set, so its own focusIn is
    // not recorded and two entries remain. The object name is set after creation and still
    // appears, so it is not fixed when the list is made.
    QListWidget *list = m_form->loadLstComponent("Images", "list", "3,3", WindowForm::ComponentFocusListener);
    list->setObjectName("images");
    QLineEdit *other = m_form->loadTxtComponent("Name", QString(), "5,3", "5,1", 0);
    layOut();
    list->setFocus();
    other->setFocus();
    EXPECT_EQ(m_listener.events, QStringList({"focusIn@images", "focusOut@images"}));
}

TEST_F(WindowFormTest, ANewFormHasNoGridUntilLoaded)
{
    WindowForm form(nullptr, QString());
    EXPECT_EQ(form.grid().layout(), nullptr);
    EXPECT_EQ(form.windowText(), "");
    // The null title passed in must come back as an empty string that is not null, a difference
    // that comparing with "" does not show.
    EXPECT_FALSE(form.windowText().isNull());
    EXPECT_FALSE(form.grid().loaded());
    ASSERT_TRUE(form.loadWindow());
    // Loading creates the layout without any lines; the fixture adds its own right after
    // loadWindow().
    EXPECT_EQ(form.grid().layout()->columnCount(), 0);
    EXPECT_EQ(form.grid().layout()->rowCount(), 0);
    EXPECT_TRUE(FormFonts::windowTextFont().has_value());

    form.dropWindow();
    EXPECT_EQ(form.grid().layout(), nullptr);
    EXPECT_FALSE(form.grid().loaded());
    // The font is not kept per form: dropping this form clears it although the fixture's form is
    // still loaded.
    EXPECT_FALSE(FormFonts::windowTextFont().has_value());
}

TEST_F(WindowFormTest, GridOperationsKeepTheFirstColumnAndRow)
{
    WindowForm form;
    form.loadWindow();
    for (int i = 0; i < 3; ++i)
        form.addLayoutColumn(10);
    // The return value is the new column's index. Columns 0 to 2 exist, so the fourth is 3.
    EXPECT_EQ(form.addLayoutColumn(20), 3);
    // Column 0 stays, so the five calls below bring the grid to six columns and not five.
    form.removeLayout();
    for (int i = 0; i < 5; ++i)
        form.addLayoutColumn(10);
    for (int i = 0; i < 7; ++i)
        form.addLayoutRow(10);
    // Puts an item into the grid, so that the count of 0 at the end shows removeLayout() dropping
    // items as well as lines.
    form.loadLblComponent("a", "1,1");
    form.removeLayout();
    EXPECT_EQ(form.grid().layout()->columnCount(), 1);
    EXPECT_EQ(form.grid().layout()->rowCount(), 1);
    EXPECT_EQ(form.grid().layout()->count(), 0);
}

TEST_F(WindowFormTest, SetEnabledReachesChildrenAndTheirForms)
{
    WindowForm *inner = m_form->loadWindowForm("inner");
    inner->addLayoutColumn(-1);
    inner->addLayoutRow(-1);
    QPushButton *innerButton = inner->loadBtnComponent("B", "b", "0,0", 0);
    // loadWindowForm() is given no cell, so the inner form is placed by hand.
    m_form->grid().addComponent(inner, "1,1");
    QPushButton *outerButton = m_form->loadBtnComponent("A", "a", "3,1", 0);
    // A plain QWidget leaves a child that was disabled explicitly in that state when its parent is
    // enabled. The form enables the child itself, so a caller's own setEnabled(false) does not
    // survive a later setEnabled(true) on the form.
    outerButton->setEnabled(false);
    m_form->setEnabled(true);
    EXPECT_TRUE(outerButton->isEnabled());
    m_form->setEnabled(false);
    // The button is a child of the inner form, so the call has to pass through one form into the
    // next.
    EXPECT_FALSE(innerButton->isEnabled());
    EXPECT_FALSE(m_form->isEnabled());
    // The test gave the inner form no listener; it takes over the outer form's, so events from
    // both arrive in the same place.
    EXPECT_EQ(inner->grid().listener(), &m_listener);
    EXPECT_EQ(inner->windowText(), "inner");
}

// The longer side becomes the given size and the other follows in proportion: 400 by 300 at 100
// gives 300 * 100 / 400 = 75. Smaller images are enlarged, as 40 by 30 shows. For 3 by 1 at 5 the
// short side is 5 / 3 = 1.67 and must come out as 2, so the fraction is not simply cut off.
TEST_F(WindowFormTest, ResizeImageScalesTheLongerSide)
{
    struct Case
    {
        QSize source;
        int size;
        QSize expected;
    };
    const std::vector<Case> cases = {
        {{400, 300}, 100, {100, 75}},
        {{300, 400}, 100, {75, 100}},
        {{40, 30}, 100, {100, 75}},
        {{3, 1}, 5, {5, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        QImage source(c.source, QImage::Format_RGB32);
        // A QImage made from a size has uninitialised pixels until it is filled.
        source.fill(Qt::blue);
        const QImage resized = WindowForm::resizeImage(source, c.size);
        EXPECT_EQ(resized.size(), c.expected);
        EXPECT_EQ(resized.format(), QImage::Format_RGB32);
    }
    // A null image has no sides to take a proportion from and must come back null.
    EXPECT_TRUE(WindowForm::resizeImage(QImage(), 100).isNull());
}

TEST_F(WindowFormTest, FactoriesOnTheGuiThreadPassTheCheck)
{
    // SetUp() has already built and shown a form, so the starting count leaves that out and the
    // comparison covers the one factory call below.
    const int before = GuiThreadCheck::violationCount();
    m_form->loadBtnComponent("OK", "ok", "1,1", 0);
    EXPECT_EQ(GuiThreadCheck::violationCount(), before);
}

} // namespace
} // namespace orvella
