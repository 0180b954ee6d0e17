/*
 * Builds small Qt windows, asks the static checks of WindowCheck and TextFit about them and
 * compares the returned texts with the expected findings. The first tests call single checks,
 * often on a whole window and then again after one change to it. The table brokenWindows goes
 * through WindowCheck::faults instead: its test builds and shows a row's window, expects no
 * finding on the whole screen, applies the row's breaking step and polls for the row's finding. As
 * screenFaults looks at each top-level widget of the application, a window that outlived its case
 * would count in the next one, so tests keep their windows in locals.
 */
#include "support/WindowCheck.h"
#include "support/DarkLook.h"
#include "support/EventWait.h"
#include "support/TextFit.h"
#include "widgets/spinner/SpinnerControl.h"
#include "widgets/spinner/SpinnerNumberModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

using test::TextFit;
using test::WindowCheck;

// A small window with a sentence and two buttons, laid out at its own size.
struct LabelledWindow
{
    // The sentence and the buttons start without a parent. The layout calls in the constructor
    // hand them to this dialog, which deletes them together with itself, so the struct needs no
    // destructor.
    QDialog window;
    QLabel *sentence = new QLabel(QStringLiteral("The images of this order are sent to the lab."));
    QPushButton *ok = new QPushButton(QStringLiteral("OK"));
    QPushButton *cancel = new QPushButton(QStringLiteral("Cancel"));

    LabelledWindow()
    {
        window.setWindowTitle(QStringLiteral("Send Order"));
        auto *rows = new QVBoxLayout(&window);
        // A test may shrink the window below what its texts need.
        rows->setSizeConstraint(QLayout::SetNoConstraint);
        rows->addWidget(sentence);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        rows->addLayout(buttons);
        // Without this, withoutDefaultButton would have something to report on the untouched
        // window.
        ok->setDefault(true);
        // Showing comes last: it activates the finished layout and gives the dialog the size its
        // contents ask for, which is the whole state the tests start from.
        window.show();
    }
};

TEST(WindowCheckTest, aWindowAtItsSizeIsWholeAndOneShrunkBelowItsTextIsNamed)
{
    LabelledWindow shown;
    EXPECT_TRUE(TextFit::overflowing(&shown.window).isEmpty()) << TextFit::overflowing(&shown.window).join('\n').toStdString();
    EXPECT_TRUE(WindowCheck::overlapping(&shown.window).isEmpty());
    EXPECT_TRUE(WindowCheck::withoutDefaultButton(&shown.window).isEmpty());

    // Only the width shrinks. The label does not wrap, so 60 pixels cannot hold its sentence,
    // while the height stays sufficient.
    shown.window.resize(60, shown.window.height());
    const QStringList cut = TextFit::overflowing(&shown.window);
    ASSERT_FALSE(cut.isEmpty());
    // Just the first entry is pinned, because the two buttons sharing those 60 pixels may be
    // listed as well.
    EXPECT_TRUE(cut.first().startsWith(QStringLiteral("\"Send Order\": QLabel"))) << cut.first().toStdString();
    EXPECT_TRUE(cut.first().contains(QStringLiteral("The images of this order"))) << cut.first().toStdString();
}

TEST(WindowCheckTest, aHeaderSectionNarrowerThanItsTitleIsNamed)
{
    QTableWidget table(2, 2);
    table.setHorizontalHeaderLabels({QStringLiteral("Size"), QStringLiteral("2.5x3.5")});
    table.setWindowTitle(QStringLiteral("Prices"));
    table.resize(400, 200);
    table.show();
    // Fits each column to its header title as well as its cells, so both titles are readable
    // before the narrowing.
    table.resizeColumnsToContents();
    EXPECT_TRUE(WindowCheck::cutHeaders(&table).isEmpty()) << WindowCheck::cutHeaders(&table).join('\n').toStdString();

    // The header clamps a programmatic width to its minimum section size. Without lowering that to
    // 5, the 12 pixels asked for next could be raised to the style's minimum and the title might
    // not be cut far enough.
    table.horizontalHeader()->setMinimumSectionSize(5);
    table.setColumnWidth(1, 12);
    const QStringList cut = WindowCheck::cutHeaders(&table);
    // Exactly one: the column "Size" kept its fitted width and must not be named along with its
    // neighbour.
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().contains(QStringLiteral("\"2.5x3.5\""))) << cut.first().toStdString();
}

TEST(WindowCheckTest, siblingControlsLyingOverEachOtherAreNamed)
{
    // There is no layout here, so the geometries set below stand exactly as given and the later
    // move is not undone.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Crowded"));
    auto *name = new QLabel(QStringLiteral("Name:"), &window);
    name->setObjectName(QStringLiteral("nameLabel"));
    auto *field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("nameField"));
    // The label covers x 0 to 80 and the field starts at 90, which leaves a gap of 10 pixels.
    name->setGeometry(0, 0, 80, 20);
    field->setGeometry(90, 0, 100, 20);
    window.resize(200, 40);
    window.show();
    EXPECT_TRUE(WindowCheck::overlapping(&window).isEmpty());

    field->move(40, 0);
    // The field now covers x 40 to 140 and the label still ends at 80, so they share 40 columns
    // over the full 20 rows. That is the 40 x 20 in the text, and the object names tell which
    // widgets are meant.
    EXPECT_EQ(WindowCheck::overlapping(&window),
              QStringList{QStringLiteral("\"Crowded\": QLabel nameLabel lies over QLineEdit nameField (40 x 20 pixels)")});
}

TEST(WindowCheckTest, contrastRunsFromOneToTwentyOne)
{
    struct Case
    {
        QColor one;
        QColor other;
        double ratio;
    };
    // Black and white appear in both orders because the ratio must not depend on which colour
    // comes first. For the grey, 0x77 of 255 is 0.467, a linear luminance of about 0.184, and 1.05
    // / 0.234 gives 4.48. Equal colours give the lower end, 1.
    const Case cases[] = {{Qt::black, Qt::white, 21.0},
                          {Qt::white, Qt::black, 21.0},
                          {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
                          {QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35), 1.0}};
    for (const Case &c : cases)
        EXPECT_NEAR(WindowCheck::contrast(c.one, c.other), c.ratio, 0.01) << c.one.name().toStdString();
}

TEST(WindowCheckTest, aFieldDrawnInItsSurfaceColourIsFaint)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fields"));
    // The window is black and its fields are white by default, so the field named seen stands out
    // by its fill alone.
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    window.setPalette(colours);
    window.setAutoFillBackground(true);
    auto *seen = new QLineEdit(&window);
    seen->setObjectName(QStringLiteral("seen"));
    seen->setGeometry(10, 10, 100, 24);
    auto *faint = new QLineEdit(&window);
    faint->setObjectName(QStringLiteral("faint"));
    // A frame would still set the field off from the window, so it has to go before the fill
    // colour alone decides.
    faint->setFrame(false);
    // Starts from the window's palette and changes Base only, which makes the field's fill the
    // same black as the surface around it.
    QPalette same = colours;
    same.setColor(QPalette::Base, Qt::black);
    faint->setPalette(same);
    faint->setGeometry(10, 50, 100, 24);
    window.resize(140, 90);
    window.show();

    const QStringList found = WindowCheck::faintIndicators(&window);
    // A size of one also proves that the white field was not reported.
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("\"Fields\": QLineEdit faint frame"))) << found.first().toStdString();
}

// A check box on a surface of its own box's colour is faint; once its row is scrolled half out of
// its list, what shows of it says nothing either way and it is left out.
TEST(WindowCheckTest, aCheckBoxDrawnInItsSurfaceColourIsFaintUnlessScrolledPartlyOutOfSight)
{
    QScrollArea window;
    window.setWindowTitle(QStringLiteral("Marks"));
    auto *list = new QWidget;
    QPalette colours = list->palette();
    // Styles draw the box's fill, outline and mark from different roles. Blackening the text roles
    // along with the surface keeps a visible outline from being drawn.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::WindowText, QPalette::Text})
        colours.setColor(role, Qt::black);
    list->setPalette(colours);
    list->setAutoFillBackground(true);
    auto *faint = new QCheckBox(list);
    faint->setObjectName(QStringLiteral("faint"));
    faint->setGeometry(10, 10, 24, 24);
    // The list is far taller than the 120 pixels of the scroll area. The area does not resize its
    // widget by default, so the list keeps its 400 rows and can hold the box at the viewport's
    // edge.
    list->resize(100, 400);
    window.setWidget(list);
    window.resize(140, 120);
    window.show();

    const QStringList found = WindowCheck::faintIndicators(&window);
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("\"Marks\": QCheckBox faint indicator"))) << found.first().toStdString();

    // The box is 24 pixels high and its top now lies 6 above the viewport's bottom, so 18 of its
    // rows are out of sight. Its colours are unchanged: only the position takes it off the list of
    // findings.
    faint->move(10, window.viewport()->height() - 6);
    EXPECT_TRUE(WindowCheck::faintIndicators(&window).isEmpty());
}

TEST(WindowCheckTest, aDialogWithOkAndNoDefaultButtonIsNamed)
{
    LabelledWindow shown;
    // Push buttons in a dialog are auto-default, and the dialog may promote such a button to its
    // default. Both must give that up before OK's own flag is cleared, or a default button could
    // remain.
    shown.ok->setAutoDefault(false);
    shown.cancel->setAutoDefault(false);
    shown.ok->setDefault(false);
    EXPECT_EQ(WindowCheck::withoutDefaultButton(&shown.window),
              QStringList{QStringLiteral("\"Send Order\": no default button beside QPushButton \"OK\"")});
}

// Every finding of the screenshot run's check over the windows on the screen.
QStringList screenFaults()
{
    QStringList found;
    // Owned tool windows and dialogs are top-level widgets too, so one call covers a window and
    // the palettes over it. The order of the list is not fixed, which is why the caller searches
    // the joined text.
    for (const QWidget *window : QApplication::topLevelWidgets())
        found << WindowCheck::faults(window);
    return found;
}

// A window whole by every rule, and one step that breaks it for one rule: the check passes the
// first and names the window and the widget for the second, as the screenshot run fails a
// picture.
struct BrokenWindow
{
    // Shown by SCOPED_TRACE, so a failure tells which row it came from.
    const char *rule;
    // A factory rather than a finished window: the table is built during static initialisation,
    // and no widget may be constructed before the QApplication exists.
    std::function<std::unique_ptr<QWidget>()> build;
    // Runs on the window after it was shown and found whole. It captures nothing and finds its
    // widgets again by object name.
    std::function<void(QWidget &)> breakIt;
    // Looked for inside the joined findings, so it may be just the start of a message, and further
    // findings beside it do no harm.
    QString finding;
};

// The window is returned unshown and without a layout. Rows place their children by fixed
// geometry, and the test shows the window once it is complete.
std::unique_ptr<QWidget> brokenWindowFrame(const QString &title, QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    window->resize(size);
    return window;
}

// The name given in build is the only link to breakIt. The search is recursive and reaches owned
// windows such as palettes too; a name or type that does not match gives null, so the two must be
// changed together.
template<typename Kind> Kind *brokenWindowChild(QWidget &window, const char *name)
{
    return window.findChild<Kind *>(QString::fromLatin1(name));
}

// The extra arguments go first and the parent last, as in Qt's own constructors: QLabel(text,
// parent) or QSlider(orientation, parent). The parent owns the new widget, and the object name is
// what findings print.
template<typename Kind, typename... Arguments>
Kind *brokenWindowAdd(QWidget &parent, const char *name, const QRect &geometry, Arguments &&...arguments)
{
    auto *widget = new Kind(std::forward<Arguments>(arguments)..., &parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// Both buttons and the field lie apart and inside the 200 x 90 dialog, and Save is the default, so
// the row that makes Cancel the default changes nothing else.
std::unique_ptr<QWidget> brokenWindowDialog(const QString &title)
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(title);
    brokenWindowAdd<QLineEdit>(*dialog, "value", QRect(10, 10, 180, 24));
    auto *save = brokenWindowAdd<QPushButton>(*dialog, "save", QRect(10, 50, 80, 28), QStringLiteral("Save"));
    brokenWindowAdd<QPushButton>(*dialog, "cancel", QRect(110, 50, 80, 28), QStringLiteral("Cancel"));
    save->setDefault(true);
    dialog->resize(200, 90);
    return dialog;
}

// Each row holds a label, a builder, a breaking step and the expected text. A new row must build a
// window that passes every rule, not just its own, because the test first expects no findings at
// all.
const BrokenWindow brokenWindows[] = {
    {"a caption over its tile's picture",
     [] {
         // The picture fills its label, rows 10 to 80, and the caption starts at 84. Moved up to
         // 64, the caption covers the picture's last 16 rows.
         auto window = brokenWindowFrame(QStringLiteral("Templates"), {200, 120});
         QPixmap picture(120, 70);
         picture.fill(QColor(0x80, 0x40, 0x20));
         brokenWindowAdd<QLabel>(*window, "tile", QRect(10, 10, 120, 70))->setPixmap(picture);
         brokenWindowAdd<QLabel>(
             *window, "caption", QRect(10, 84, 180, 24), QStringLiteral("Classic Portrait 8x10"));
         return window;
     },
     [](QWidget &window) { brokenWindowChild<QLabel>(window, "caption")->move(10, 64); },
     QStringLiteral(
         "\"Templates\": QLabel caption \"Classic Portrait 8x10\" lies over the picture of QLabel tile")},
    {"Cancel as the default beside Save",
     [] { return brokenWindowDialog(QStringLiteral("Projection Sales Settings")); },
     [](QWidget &window) { brokenWindowChild<QPushButton>(window, "cancel")->setDefault(true); },
     QStringLiteral(
         "\"Projection Sales Settings\": default button QPushButton cancel \"Cancel\" instead of the main "
         "action QPushButton save \"Save\"")},
    {"rows past a list with its scroll bar switched off",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Image Information"), {200, 120});
         auto *rows = brokenWindowAdd<QListWidget>(*window, "rows", QRect(0, 0, 200, 120));
         // Thirty rows would get 4 pixels each in a height of 120, so they depend on the scroll
         // bar. With its policy set to off they run past the list.
         for (int row = 0; row < 30; ++row)
             rows->addItem(QStringLiteral("FNumber %1").arg(row));
         return window;
     },
     [](QWidget &window) {
         brokenWindowChild<QListWidget>(window, "rows")->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
     },
     QStringLiteral("\"Image Information\": QListWidget rows runs")},
    {"a pane cut by its window's edge",
     [] {
         // The list has no layout to follow the window. When the window shrinks to a height of 120
         // the list stays 200 high, which gives the 200 x 120 of 200 x 200 in the finding.
         auto window = brokenWindowFrame(QStringLiteral("Image Information"), {200, 200});
         brokenWindowAdd<QListWidget>(*window, "rows", QRect(0, 0, 200, 200))->addItem(QStringLiteral("FNumber"));
         return window;
     },
     [](QWidget &window) { window.resize(200, 120); },
     QStringLiteral(
         "\"Image Information\": QListWidget rows runs past what shows of it (200 x 120 of 200 x 200)")},
    {"a window off its screen's bottom",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Image Information"), {200, 100});
         // Starts well inside the screen. The breaking step puts the top 40 pixels above the
         // bottom of the available area, so about 60 of the window's 100 rows drop below it.
         window->move(100, 100);
         brokenWindowAdd<QListWidget>(*window, "rows", QRect(0, 0, 200, 100))->addItem(QStringLiteral("FNumber"));
         return window;
     },
     [](QWidget &window) { window.move(100, window.screen()->availableGeometry().bottom() - 40); },
     QStringLiteral("\"Image Information\": runs past its screen's edge")},
    {"a palette over its owner's toggle",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Photaria"), {400, 300});
         window->move(100, 100);
         brokenWindowAdd<QPushButton>(*window, "toolBox", QRect(300, 10, 90, 24), QStringLiteral("Tool Box"));
         // Qt::Tool makes this a window of its own, owned by the main window, so its geometry is
         // in screen coordinates. At y 300 it lies over the owner, but far below the button, which
         // sits near y 110.
         auto *palette = new QWidget(window.get(), Qt::Tool);
         palette->setObjectName(QStringLiteral("quickTools"));
         palette->setWindowTitle(QStringLiteral("Quick Tools"));
         palette->setGeometry(120, 300, 100, 40);
         return window;
     },
     [](QWidget &window) {
         auto *palette = brokenWindowChild<QWidget>(window, "quickTools");
         // In the owner's coordinates the palette now starts at x 280 and is 100 wide, which
         // reaches over the button at 300 to 390. Mapping to global is needed because a window is
         // moved in screen coordinates.
         palette->move(window.mapToGlobal(QPoint(280, 0)));
     },
     QStringLiteral("\"Quick Tools\": lies over QPushButton toolBox \"Tool Box\" of \"Photaria\"")},
    {"a progress window over its owner's button",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Photaria"), {400, 300});
         window->move(100, 100);
         brokenWindowAdd<QPushButton>(*window, "logout", QRect(300, 10, 90, 24), QStringLiteral("Logout"));
         // A dialog with a parent is still a window of its own. It starts near the owner's lower
         // edge, clear of the button at the top.
         auto *progress = new QDialog(window.get());
         progress->setObjectName(QStringLiteral("progress"));
         progress->setWindowTitle(QStringLiteral("Uploading"));
         brokenWindowAdd<QProgressBar>(*progress, "bar", QRect(10, 10, 180, 20));
         progress->setGeometry(120, 300, 200, 40);
         return window;
     },
     [](QWidget &window) {
         auto *progress = brokenWindowChild<QDialog>(window, "progress");
         // From x 250 with a width of 200 the dialog spans the whole button, 300 to 390.
         progress->move(window.mapToGlobal(QPoint(250, 0)));
     },
     QStringLiteral("\"Uploading\": lies over QPushButton logout \"Logout\" of \"Photaria\"")},
    {"a dialog placed over its owner's button, off its centre",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Photaria"), {400, 300});
         window->move(100, 100);
         brokenWindowAdd<QPushButton>(*window, "preview", QRect(300, 10, 90, 24), QStringLiteral("Preview Event"));
         auto *sequence = new QDialog(window.get());
         sequence->setObjectName(QStringLiteral("sequence"));
         sequence->setWindowTitle(QStringLiteral("Sequence Groups"));
         // Modality has to be set before the dialog is shown to take effect.
         sequence->setModal(true);
         sequence->setGeometry(220, 250, 120, 80);
         return window;
     },
     [](QWidget &window) {
         // The dialog then covers x 200 to 320 of its owner and the button begins at 300, so an
         // overlap of 20 columns has to be enough for the finding.
         brokenWindowChild<QDialog>(window, "sequence")->move(window.mapToGlobal(QPoint(200, 0)));
     },
     QStringLiteral("\"Sequence Groups\": lies over QPushButton preview \"Preview Event\" of \"Photaria\"")},
    {"a strip over its owner's picture",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Photaria"), {400, 300});
         window->move(100, 100);
         QPixmap photo(200, 150);
         photo.fill(QColor(0x30, 0x80, 0xc0));
         brokenWindowAdd<QLabel>(*window, "photo", QRect(100, 100, 200, 150))->setPixmap(photo);
         auto *strip = new QWidget(window.get(), Qt::Tool);
         strip->setObjectName(QStringLiteral("quickTools"));
         strip->setWindowTitle(QStringLiteral("Quick Tools"));
         // In the owner's coordinates the strip takes about y 10 to 40, above the picture that
         // starts at 100. The breaking step moves it to 150, 150, in the middle of the picture.
         strip->setGeometry(110, 110, 100, 30);
         return window;
     },
     [](QWidget &window) {
         brokenWindowChild<QWidget>(window, "quickTools")->move(window.mapToGlobal(QPoint(150, 150)));
     },
     QStringLiteral("\"Quick Tools\": lies over the picture of QLabel photo of \"Photaria\"")},
    {"a label's text running into its field",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Preferences"), {300, 60});
         auto *label = brokenWindowAdd<QLabel>(*window, "sizeLabel", QRect(10, 10, 150, 24), QStringLiteral("Proxy Size"));
         // Right alignment brings the end of the text to the label's edge at x 160. The field
         // starts at 170 and is then moved to 161, so the two rectangles still do not overlap: it
         // is the text standing close against the field that gets reported.
         label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
         brokenWindowAdd<QLineEdit>(*window, "size", QRect(170, 10, 100, 24));
         return window;
     },
     [](QWidget &window) { brokenWindowChild<QLineEdit>(window, "size")->move(161, 10); },
     QStringLiteral("\"Preferences\": QLabel sizeLabel \"Proxy Size\" runs into QLineEdit size")},
    {"a spin box's arrows standing off its field",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Preferences"), {300, 80});
         auto *size = new SpinnerControl(std::make_unique<SpinnerNumberModel>(600, 400, 1200, 10), window.get());
         size->setObjectName(QStringLiteral("size"));
         // The height comes from the control's own size hint, known only once it exists, so
         // brokenWindowAdd, which wants the rectangle up front, does not fit here.
         size->setGeometry(10, 10, 120, size->sizeHint().height());
         return window;
     },
     [](QWidget &window) {
         auto *size = brokenWindowChild<SpinnerControl>(window, "size");
         // A fixed height pins minimum and maximum together, so a layout cannot stretch the editor
         // back to the height of the arrows.
         size->getEditor()->setFixedHeight(size->getEditor()->height() - 10);
     },
     QStringLiteral("\"Preferences\": orvella::SpinnerControl size arrows stand off its field")},
    {"a window of its own with Open and no default button",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Welcome"), {220, 60});
         auto *open = brokenWindowAdd<QPushButton>(*window, "open", QRect(10, 10, 90, 28), QStringLiteral("Open"));
         brokenWindowAdd<QPushButton>(*window, "close", QRect(110, 10, 90, 28), QStringLiteral("Close"));
         // This window is a plain QWidget, where buttons are not auto-default. Clearing this one
         // flag later is enough to leave it without a default button.
         open->setDefault(true);
         return window;
     },
     [](QWidget &window) { brokenWindowChild<QPushButton>(window, "open")->setDefault(false); },
     QStringLiteral("\"Welcome\": no default button beside QPushButton open \"Open\"")},
    {"a slider handle in its surface's colour",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Slide Show"), {200, 60});
         auto *volume = brokenWindowAdd<QSlider>(*window, "volume", QRect(10, 10, 180, 30), Qt::Horizontal);
         // Of the default range 0 to 99, this puts the handle away from both ends of the groove.
         volume->setValue(40);
         return window;
     },
     [](QWidget &window) {
         auto *volume = brokenWindowChild<QSlider>(window, "volume");
         QPalette same = volume->palette();
         // A style may mix the handle and its outline from several roles, so all of them take the
         // Window colour. Reading Window inside the loop is sound, since its own turn only sets it
         // to itself.
         for (int role = 0; role < QPalette::NColorRoles; ++role)
             same.setColor(QPalette::ColorRole(role), same.color(QPalette::Window));
         volume->setPalette(same);
     },
     QStringLiteral("\"Slide Show\": QSlider volume handle stands against its surface")},
    {"a spin box's arrows in their button's colour",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Shadow Settings"), {200, 60});
         auto *spread = brokenWindowAdd<QSpinBox>(*window, "spread", QRect(10, 10, 100, 28));
         spread->setValue(5);
         return window;
     },
     [](QWidget &window) {
         auto *spread = brokenWindowChild<QSpinBox>(window, "spread");
         QPalette same = spread->palette();
         // The same flattening with the Button colour: the arrows must vanish against the button
         // they are drawn on, not against the window.
         for (int role = 0; role < QPalette::NColorRoles; ++role)
             same.setColor(QPalette::ColorRole(role), same.color(QPalette::Button));
         spread->setPalette(same);
     },
     QStringLiteral("\"Shadow Settings\": QSpinBox spread up arrow stands against its button")},
    {"a colour swatch framed in its surface's colour",
     [] {
         auto window = brokenWindowFrame(QStringLiteral("Composite Generator"), {200, 60});
         auto *swatch = brokenWindowAdd<QPushButton>(*window, "borderColor", QRect(10, 10, 40, 24));
         swatch->setProperty("swatch", QColor(Qt::white));
         swatch->setStyleSheet(
             QStringLiteral("QPushButton { background-color: white; border: 1px solid #a0a0a0; }"));
         return window;
     },
     [](QWidget &window) {
         // Fill and border both take the window's own surface colour. The single arg call replaces
         // both places marked %1.
         const QString surface = window.palette().color(QPalette::Window).name();
         brokenWindowChild<QPushButton>(window, "borderColor")
             ->setStyleSheet(
                 QStringLiteral("QPushButton { background-color: %1; border: 1px solid %1; }").arg(surface));
     },
     QStringLiteral(
         "\"Composite Generator\": QPushButton borderColor swatch frame stands against its surface")},
};

TEST(WindowCheckTest, eachRuleFailsTheWindowItBreaksAndPassesItWhole)
{
    // Declared ahead of the loop, so it is in force while each window is built, checked and
    // destroyed.
    const test::DarkLook dark;
    for (const BrokenWindow &c : brokenWindows) {
        SCOPED_TRACE(c.rule);
        // Owned by the loop body: the window and its palettes are gone before the next row looks
        // at the screen.
        const std::unique_ptr<QWidget> window = c.build();
        window->show();
        // Showing a window shows its child widgets but not the windows it owns. Those have to be
        // shown one by one, or the rules about palettes and dialogs would have nothing visible to
        // look at.
        for (QWidget *palette : window->findChildren<QWidget *>()) {
            if (palette->isWindow())
                palette->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Guards the second half of the test: a finding already present here would make the
        // breaking step prove nothing.
        EXPECT_TRUE(screenFaults().isEmpty()) << screenFaults().join('\n').toStdString();

        // Moves and resizes can take effect later in the window system, so the finding is polled
        // for rather than read once.
        c.breakIt(*window);
        // QTest's own waits report to QTest, not to this test: a miss would pass unseen.
        EXPECT_TRUE(test::waitUntil([&] { return screenFaults().join('\n').contains(c.finding); }, 5000))
            << "no finding \"" << c.finding.toStdString() << "\" in:\n" << screenFaults().join('\n').toStdString();
    }
}

// Cancel stays the default where the main action destroys something; a help button never is.
TEST(WindowCheckTest, cancelIsTheDefaultOnlyWhereTheMainActionDestroys)
{
    struct Case
    {
        const char *title;
        const char *main;
        const char *chosen;
        // Whether defaultOffMainAction has to report the window.
        bool fault;
    };
    // The first three rows have a harmless main action and another button as default. In "Remove
    // Group" the main button says just "Yes", so the removal shows in the title alone. The last
    // row makes the main action itself the default.
    const Case cases[] = {{"Projection Sales Settings", "Save", "Cancel", true},
                          {"Batch Order", "OK", "Batch FAQ", true},
                          {"Generate Composite Pages", "Generate", "Close", true},
                          {"Delete Images?", "Delete", "Cancel", false},
                          {"Remove Group", "Yes", "Cancel", false},
                          {"Empty Images", "Remove Images", "Cancel", false},
                          {"Batch Order", "OK", "OK", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        QDialog dialog;
        dialog.setWindowTitle(QString::fromLatin1(c.title));
        auto *rows = new QHBoxLayout(&dialog);
        auto *main = new QPushButton(QString::fromLatin1(c.main));
        rows->addWidget(main);
        QPushButton *chosen = main;
        // Equal names mean that the main button is the default, and then the dialog gets no second
        // button.
        if (qstrcmp(c.main, c.chosen) != 0) {
            chosen = new QPushButton(QString::fromLatin1(c.chosen));
            rows->addWidget(chosen);
        }
        // Set after the layout has moved the button into the dialog, so that the dialog learns of
        // its default.
        chosen->setDefault(true);
        dialog.show();
        EXPECT_EQ(WindowCheck::defaultOffMainAction(&dialog).isEmpty(), !c.fault)
            << WindowCheck::defaultOffMainAction(&dialog).join('\n').toStdString();
    }
}

} // namespace
} // namespace orvella
