/*
 * Collects the measurements, texts, group and default print size of a gallery wrap template and
 * hands them to GalleryWrapTemplateGenerator. loadView builds the form section by section, and
 * each section stores its input widgets in members that the getters read on demand. The preview
 * uses the same getters when it paints, so an edit in a size field needs nothing more than a
 * repaint. generateTemplate reads the form on a press of the button, runs the generator and
 * reports a failure. The combo boxes start with fixed entries, which the selection getters
 * subtract to reach the underlying lists.
 */
#include "labproducts/ui/GalleryWrapSetup.h"

#include "base/Console.h"
#include "base/NumberText.h"
#include "base/Question.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "framework/TableLayout.h"
#include "image/ImageSize.h"
#include "labproducts/ui/PrefsManager.h"
#include "templates/GalleryWrapTemplateGenerator.h"
#include "templates/TemplateGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Size of the preview widget in pixels; buildGenerateSection reserves a layout cell of the same
// size for it.
constexpr int PREVIEW_WIDTH = 150;
constexpr int PREVIEW_HEIGHT = 125;

const QColor PREVIEW_BACKGROUND(208, 208, 208);
const QColor PREVIEW_CANVAS(Qt::white);

const QString GALLERY_WRAP_HELP = QStringLiteral(
    "<html><strong>Template Name</strong> - The name for the template that will be generated.<br><br>"
    "<strong>Template Group</strong> - The group in which the template will be placed (will be placed in "
    "the<br>"
    "All Templates group regardless).<br><br><strong>Canvas Size</strong> - The width and height of the "
    "canvas (in "
    "inches).<br><br><strong>Wrapped Area</strong> - The width and height of the area that needs to be "
    "wrapped "
    "around the<br>side of the canvas (in inches).<br><br><strong>Default Print Size</strong> - The default "
    "print "
    "size used for ordering if the template is<br>opened in Digital Products. If no default size is set, "
    "users will "
    "not be able to order directly<br>from the Digital Products screen when using this template. This "
    "association "
    "can be modified<br>after generating the template by using the Default Size Setup (you may need to "
    "restart "
    "the<br>software to see recently generated templates).<br><br><strong>Preview</strong> - Shows a preview "
    "of the "
    "template that will be generated based on the canvas<br>size and wrapped area provided. The wrapped text "
    "is not "
    "displayed as part of this preview.<br><br><strong>Generate Template</strong> - Generates a template "
    "based on "
    "the specified parameters. You can<br>find this template on the templates tab in the Composite Designer "
    "after "
    "it has been generated.<br>");

// A missing field and text that is not a number both give 0.0, so the size getters can be called
// before loadView and after dropView.
double fieldAsDouble(const QLineEdit *field)
{
    return field ? NumberText::toDouble(field->text()).value_or(0.0) : 0.0;
}

// "Text for Wrapped Areas:" needs 144 pixels in this program's font.
int labelColumnWidth()
{
    // Leaves 6 pixels to spare. The name, size, default size and text sections all use this width,
    // which makes their input columns line up.
    return 150;
}

} // namespace

// The canvas and its wrapped areas, scaled into the preview; the texts are not drawn.
class GalleryWrapSetup::Preview : public QWidget
{
public:
    Preview(const GalleryWrapSetup &page, QWidget *parent)
        : QWidget(parent)
        , m_page(page)
    {
        // Fixed, because paintEvent scales and centres with the same two constants and not with
        // the widget's actual size.
        setFixedSize(PREVIEW_WIDTH, PREVIEW_HEIGHT);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), PREVIEW_BACKGROUND);
        const double width = m_page.getCanvasWidth();
        const double height = m_page.getCanvasHeight();
        // Written as a negated comparison so that NaN is caught as well as zero and negative
        // sizes. It also keeps the divisions below from dividing by zero; just the background is
        // shown until both sizes are entered.
        if (!(width > 0.0) || !(height > 0.0))
            return;
        // The smaller ratio makes the whole canvas fit, and the remaining space is split evenly. A
        // 20 x 10 canvas gives min(7.5, 12.5) = 7.5, so it is drawn 150 x 75 at (0, 25); a 16 x 20
        // canvas gives 6.25 and is drawn 100 x 125 at (25, 0).
        const double scale = std::min(PREVIEW_WIDTH / width, PREVIEW_HEIGHT / height);
        const QRect canvas(int(std::lround((PREVIEW_WIDTH - width * scale) / 2.0)),
                           int(std::lround((PREVIEW_HEIGHT - height * scale) / 2.0)),
                           int(std::lround(width * scale)),
                           int(std::lround(height * scale)));
        painter.fillRect(canvas, PREVIEW_CANVAS);
        // The areas are computed from the sizes as typed, not from the scaled pixels.
        for (const GalleryWrapTemplateGenerator::WrapLayerDisplayInfo &area :
             GalleryWrapTemplateGenerator::getLayerDisplayInfo(
                 width, height, m_page.getWrapWidth(), m_page.getWrapHeight())) {
            // The rectangle is in fractions of the canvas. With the canvas drawn 150 x 75 at (0,
            // 25), an area starting at x 0.1 and y 0.2 begins at pixel (15, 40).
            const QRectF fractions = area.rect;
            const QRectF shown(canvas.x() + fractions.x() * canvas.width(),
                               canvas.y() + fractions.y() * canvas.height(),
                               fractions.width() * canvas.width(),
                               fractions.height() * canvas.height());
            // The opacity is set after the background and canvas are painted, so it affects the
            // wrapped areas alone, each with its own value.
            painter.setOpacity(area.opacity);
            painter.fillRect(shown, GalleryWrapTemplateGenerator::WRAP_LAYER_COLOR);
        }
    }

private:
    const GalleryWrapSetup &m_page;
};

// Keeps the lists in the order given, since the combo box positions are later turned back into
// indexes into them. hasLibrary decides whether "All Templates" is offered, which shifts the group
// entries by one.
GalleryWrapSetup::GalleryWrapSetup(std::vector<std::shared_ptr<ImageSize>> sizes,
                                   bool hasLibrary,
                                   std::vector<std::shared_ptr<TemplateGroup>> userGroups)
    : SetupManager(QStringLiteral("Gallery Wrap Setup"))
    , m_sizes(std::move(sizes))
    , m_hasLibrary(hasLibrary)
    , m_groups(std::move(userGroups))
{}

GalleryWrapSetup::~GalleryWrapSetup() = default;

void GalleryWrapSetup::loadView(QDialog *dialog)
{
    // Kept as the parent for the error message and the help window.
    m_dialog = dialog;
    // The sections go into the odd rows from 1 to 9 and the even rows between them are fixed gaps.
    // Row 10 takes up spare height, which pushes the footnote in row 11 to the bottom.
    auto *layout = new TableLayout({5, TableLayout::FILL, TableLayout::PREFERRED},
                                   {0,
                                    TableLayout::PREFERRED,
                                    6,
                                    TableLayout::PREFERRED,
                                    2,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    3,
                                    TableLayout::PREFERRED,
                                    TableLayout::FILL,
                                    TableLayout::PREFERRED},
                                   this);

    auto *helpPanel = new QWidget(this);
    auto *helpLayout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, helpPanel);
    auto *help = new QToolButton(helpPanel);
    help->setIcon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(QStringLiteral("help-tool.png")))));
    help->setToolTip(QStringLiteral("Help"));
    help->setAutoRaise(true);
    helpLayout->addWidget(help, QStringLiteral("0,0,r,t"));
    connect(help, &QToolButton::clicked, this, [this] { showHelpWindow(); });
    // Spans rows 0 and 1 in the last column, so the button sits in the top right corner beside the
    // name section.
    layout->addWidget(helpPanel, QStringLiteral("2,0,2,1"));

    layout->addWidget(buildNameSection(), QStringLiteral("1,1"));
    layout->addWidget(buildSizeSection(), QStringLiteral("1,3"));
    layout->addWidget(buildDefaultSizeSection(), QStringLiteral("1,5"));
    layout->addWidget(buildTextSection(), QStringLiteral("1,7"));
    layout->addWidget(buildGenerateSection(), QStringLiteral("1,9"));
    layout->addWidget(new QLabel(QStringLiteral("<html>* <strong>= required for ordering"), this),
                      QStringLiteral("1,11"));

    // Has to follow the section builders: the four fields come from buildSizeSection and the
    // preview from buildGenerateSection. The preview is the context object, so the connections end
    // when it is destroyed.
    for (QLineEdit *field : {m_canvasWidth, m_canvasHeight, m_wrapWidth, m_wrapHeight})
        connect(field, &QLineEdit::textChanged, m_preview, [this] { m_preview->update(); });
}

QWidget *GalleryWrapSetup::buildNameSection()
{
    auto *section = new QWidget(this);
    auto *layout = new TableLayout({double(labelColumnWidth()), 5, TableLayout::FILL},
                                   {TableLayout::PREFERRED, 5, TableLayout::PREFERRED},
                                   section);
    layout->addWidget(new QLabel(QStringLiteral("Template Name:"), section), QStringLiteral("0,0"));
    m_name = new QLineEdit(section);
    layout->addWidget(m_name, QStringLiteral("2,0"));
    layout->addWidget(new QLabel(QStringLiteral("Template Group:"), section), QStringLiteral("0,2"));
    m_group = new QComboBox(section);
    // The fixed entries come first: "None", then "All Templates" when there is a library.
    // getSelectedGroup subtracts one or two accordingly, so another fixed entry here needs a
    // change there too.
    m_group->addItem(QStringLiteral("None"));
    if (m_hasLibrary)
        m_group->addItem(QStringLiteral("All Templates"));
    for (const std::shared_ptr<TemplateGroup> &group : m_groups)
        m_group->addItem(group->toString());
    layout->addWidget(m_group, QStringLiteral("2,2"));
    return section;
}

QWidget *GalleryWrapSetup::buildSizeSection()
{
    auto *section = new QWidget(this);
    auto *layout = new TableLayout({double(labelColumnWidth()),
                                    5,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    TableLayout::FILL},
                                   {TableLayout::PREFERRED,
                                    0,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    0,
                                    TableLayout::PREFERRED},
                                   section);
    // Builds one "width x height" line and stores the two new fields through references to the
    // member pointers. The captions W and H go two rows further down, beneath their fields,
    // because the layout has a gap row between each field row and its captions.
    const auto addRow = [&](const QString &label, int row, QLineEdit *&width, QLineEdit *&height) {
        layout->addWidget(new QLabel(label, section), QStringLiteral("0,%1").arg(row));
        width = PrefsPanel::numberField(section);
        height = PrefsPanel::numberField(section);
        layout->addWidget(width, QStringLiteral("2,%1").arg(row));
        layout->addWidget(new QLabel(QStringLiteral("x"), section), QStringLiteral("4,%1,c,c").arg(row));
        layout->addWidget(height, QStringLiteral("6,%1").arg(row));
        layout->addWidget(new QLabel(QStringLiteral("W"), section), QStringLiteral("2,%1,c,c").arg(row + 2));
        layout->addWidget(new QLabel(QStringLiteral("H"), section), QStringLiteral("6,%1,c,c").arg(row + 2));
    };
    // Start rows are 0 and 4: the first line uses rows 0 and 2, the second rows 4 and 6, with the
    // 5-pixel row 3 separating them.
    addRow(QStringLiteral("Canvas Size (in):"), 0, m_canvasWidth, m_canvasHeight);
    addRow(QStringLiteral("Wrapped Area (in):"), 4, m_wrapWidth, m_wrapHeight);
    return section;
}

QWidget *GalleryWrapSetup::buildDefaultSizeSection()
{
    auto *section = new QWidget(this);
    auto *layout = new TableLayout({double(labelColumnWidth()), 5, TableLayout::PREFERRED, TableLayout::FILL},
                                   {TableLayout::PREFERRED},
                                   section);
    layout->addWidget(new QLabel(QStringLiteral("<html>Default Print Size*:"), section),
                      QStringLiteral("0,0"));
    m_size = new QComboBox(section);
    // "None" takes index 0, so the sizes start at 1; getSelectedSize undoes this shift.
    m_size->addItem(QStringLiteral("None"));
    for (const std::shared_ptr<ImageSize> &size : m_sizes)
        m_size->addItem(size->toString());
    layout->addWidget(m_size, QStringLiteral("2,0"));
    return section;
}

QWidget *GalleryWrapSetup::buildTextSection()
{
    auto *section = new QWidget(this);
    auto *layout
        = new TableLayout({double(labelColumnWidth()), 5, TableLayout::PREFERRED, 5, TableLayout::FILL},
                          {TableLayout::PREFERRED,
                           3,
                           TableLayout::PREFERRED,
                           3,
                           TableLayout::PREFERRED,
                           3,
                           TableLayout::PREFERRED,
                           3,
                           TableLayout::PREFERRED},
                          section);
    layout->addWidget(new QLabel(QStringLiteral("Text for Wrapped Areas:"), section), QStringLiteral("0,0"));
    // Adds the label and field of one side, prefilled with "Wrapped Area", and stores the field
    // through the reference. The label is returned so that it can be enabled and disabled with its
    // field.
    const auto addSide = [&](const QString &label, int row, QLineEdit *&field) {
        auto *sideLabel = new QLabel(label, section);
        layout->addWidget(sideLabel, QStringLiteral("2,%1").arg(row));
        field = new QLineEdit(QStringLiteral("Wrapped Area"), section);
        layout->addWidget(field, QStringLiteral("4,%1").arg(row));
        return sideLabel;
    };
    addSide(QStringLiteral("Top"), 0, m_top);
    // Top is left out, because its text is used in both modes and its field stays editable.
    m_otherSideLabels = {addSide(QStringLiteral("Bottom"), 2, m_bottom),
                         addSide(QStringLiteral("Left"), 4, m_left),
                         addSide(QStringLiteral("Right"), 6, m_right)};
    m_sameText = new QCheckBox(QStringLiteral("Use same text for all sides"), section);
    // Checked before the signal is connected, so toggled does not reach sameTextChanged; the
    // explicit call below brings the fields into the matching state. That call needs the side
    // fields and labels created above.
    m_sameText->setChecked(true);
    layout->addWidget(m_sameText, QStringLiteral("4,8"));
    connect(m_sameText, &QCheckBox::toggled, this, [this](bool same) { sameTextChanged(same); });
    sameTextChanged(true);
    return section;
}

QWidget *GalleryWrapSetup::buildGenerateSection()
{
    auto *section = new QWidget(this);
    m_generate = new QPushButton(QStringLiteral("Generate Template"), section);
    m_generate->setAutoDefault(false);
    // Widens the middle columns when the button is wider than the preview. A button of 190 pixels
    // gives margins of 20, so the three columns total 190; for one of 120 the result would be
    // negative and is raised to 0.
    const int margin = std::max(0, (m_generate->sizeHint().width() - PREVIEW_WIDTH) / 2);
    auto *layout = new TableLayout(
        {TableLayout::FILL, double(margin), double(PREVIEW_WIDTH), double(margin), TableLayout::FILL},
        {TableLayout::PREFERRED, TableLayout::FILL, double(PREVIEW_HEIGHT), 2, TableLayout::PREFERRED},
        section);
    layout->addWidget(new QLabel(QStringLiteral("Preview"), section), QStringLiteral("1,0,3,0,c,c"));
    // The preview keeps a reference to this page and reads the sizes through it at each paint, so
    // it holds no copy that could go stale.
    m_preview = new Preview(*this, section);
    layout->addWidget(m_preview, QStringLiteral("2,2"));
    // Spans both margins and the preview column, which centres the button under the preview.
    layout->addWidget(m_generate, QStringLiteral("1,4,3,4"));
    connect(m_generate, &QPushButton::clicked, this, [this] { generateTemplate(); });
    return section;
}

// Forgets the widgets without deleting them. The size and selection getters accept the null
// pointers and return 0.0 or null; generateTemplate and sameTextChanged read the fields directly
// and need a loaded view.
void GalleryWrapSetup::dropView()
{
    m_name = nullptr;
    m_group = nullptr;
    m_canvasWidth = m_canvasHeight = m_wrapWidth = m_wrapHeight = nullptr;
    m_size = nullptr;
    m_top = m_bottom = m_left = m_right = nullptr;
    m_otherSideLabels.clear();
    m_sameText = nullptr;
    m_generate = nullptr;
    m_preview = nullptr;
}

// Disabled fields keep their text, so clearing the box brings back what was typed for each side.
// While the box is checked, generateTemplate ignores that text.
void GalleryWrapSetup::sameTextChanged(bool same)
{
    for (QLineEdit *field : {m_bottom, m_left, m_right})
        field->setEnabled(!same);
    for (QLabel *label : m_otherSideLabels)
        label->setEnabled(!same);
}

// Read from the field at each call, in inches as the label says; the other three size getters work
// the same way.
double GalleryWrapSetup::getCanvasWidth() const
{
    return fieldAsDouble(m_canvasWidth);
}

double GalleryWrapSetup::getCanvasHeight() const
{
    return fieldAsDouble(m_canvasHeight);
}

double GalleryWrapSetup::getWrapWidth() const
{
    return fieldAsDouble(m_wrapWidth);
}

double GalleryWrapSetup::getWrapHeight() const
{
    return fieldAsDouble(m_wrapHeight);
}

// Null stands for "None", for no selection and for a dropped view. Entry 3 of the combo box is
// m_sizes[2], since "None" occupies entry 0.
std::shared_ptr<ImageSize> GalleryWrapSetup::getSelectedSize() const
{
    const int index = m_size ? m_size->currentIndex() - 1 : -1;
    return index >= 0 && index < int(m_sizes.size()) ? m_sizes[std::size_t(index)] : nullptr;
}

// Null covers both "None" and "All Templates", so the generator is not told which of the two was
// chosen. With a library, entry 3 is m_groups[1]; without one it is m_groups[2]. The pointer is
// borrowed from m_groups, which keeps the group alive.
TemplateGroup *GalleryWrapSetup::getSelectedGroup() const
{
    const int index = m_group ? m_group->currentIndex() - (m_hasLibrary ? 2 : 1) : -1;
    return index >= 0 && index < int(m_groups.size()) ? m_groups[std::size_t(index)].get() : nullptr;
}

// Runs the generator directly in the click handler, so the page does not respond until it returns.
// The measurements are passed on as read, which means an empty or unreadable field arrives as 0.0.
void GalleryWrapSetup::generateTemplate()
{
    const QString top = m_top->text();
    const bool same = m_sameText->isChecked();
    GalleryWrapTemplateGenerator generator(m_name->text(),
                                           getSelectedGroup(),
                                           getSelectedSize(),
                                           getCanvasWidth(),
                                           getCanvasHeight(),
                                           getWrapWidth(),
                                           getWrapHeight(),
                                           top,
                                           same ? top : m_bottom->text(),
                                           same ? top : m_left->text(),
                                           same ? top : m_right->text());
    const IoResult<QString> generated = generator.generate();
    // Success is silent: the form keeps its values and no message appears.
    if (generated)
        return;
    Console::errorLog(QStringLiteral("Error generating the gallery wrap template: ")
                      + generated.errorMessage());
    // The text is shown as HTML, so the error is escaped; a "<" in it would otherwise be taken for
    // markup. The log above gets the plain text.
    UiUtils::showMessageLater(
        m_dialog,
        QStringLiteral("<html>An error was encountered while generating the template. <br><br>")
            + generated.errorMessage().toHtmlEscaped(),
        QStringLiteral("Error Generating Template"),
        UserDialogs::ERROR_MESSAGE);
}

void GalleryWrapSetup::showHelpWindow()
{
    // The result of ask is not used, as the window just shows text.
    Question(m_dialog, QStringLiteral("Help"), GALLERY_WRAP_HELP)
        .kind(UserDialogs::PLAIN_MESSAGE)
        .icon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(QStringLiteral("help-icon.png")))))
        .ask();
}

} // namespace orvella
