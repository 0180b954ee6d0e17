/*
 * Lays out the ruler and guide line preferences and turns each change in them into an edit of the
 * store. The panel builds three sections and fills its controls from the store; the manager
 * creates the panel, connects its signals and checks typed numbers before storing them. The guide
 * distance is one stored value shared by two fields: inches are kept as typed, a percentage as a
 * fraction, and a separate switch says which of the two applies.
 */
#include "labproducts/ui/RulerPrefsPage.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "framework/TableLayout.h"
#include "labproducts/RulerPrefsModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <optional>

namespace orvella {

namespace {

using Keys = RulerPrefsModel;

constexpr double P = TableLayout::PREFERRED;

const QString BAD_NUMBER
    = QStringLiteral("Bad number entered for a field under Ruler Preferences in Template Designer Preferences");

// A field's number; an empty field counts as 0; nothing for a negative number or no number.
std::optional<double> fieldNumber(const QString &text, bool wholeNumber)
{
    const QString number = text.isEmpty() ? QStringLiteral("0") : text;
    bool isNumber = false;
    // Whole numbers go through toInt, so "2.5" or a value beyond the int range is refused instead
    // of rounded. An int fits a double exactly, which lets toleranceEdited() cast the result back
    // without loss.
    const double value = wholeNumber ? number.toInt(&isNumber) : number.toDouble(&isNumber);
    if (!isNumber || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

RulerPrefsPanel::RulerPrefsPanel(QWidget *parent)
    : PrefsPanel(QStringLiteral("Ruler && Guide Line Preferences"), parent)
{
    // The first list gives the columns, the second the rows, and a cell is named column first,
    // counted from 0. The sections sit in rows 1, 3 and 5; the fixed rows between them are gaps,
    // so a new section needs a gap row and a content row.
    auto *layout = new TableLayout({10, TableLayout::FILL, 10}, {10, P, 15, P, 15, P, TableLayout::FILL}, this);
    layout->addWidget(buildGridSection(), QStringLiteral("1,1"));
    layout->addWidget(buildGuideSection(), QStringLiteral("1,3"));
    layout->addWidget(buildCanvasSection(), QStringLiteral("1,5"));
}

QWidget *RulerPrefsPanel::buildGridSection()
{
    auto *section = new QWidget(this);
    auto *layout = new TableLayout({TableLayout::FILL}, {P, 5, P, 5, P, 5, P, 5, P, 5, P}, section);
    layout->addWidget(new QLabel(QStringLiteral("<html><b>When the grid option is selected:"), section),
                      QStringLiteral("0,0"));
    m_ruler = new QCheckBox(QStringLiteral("Display Ruler"), section);
    m_layerGuides = new QCheckBox(QStringLiteral("Display Layer Guide Lines"), section);
    m_customGuides = new QCheckBox(QStringLiteral("Display Custom Guide Lines"), section);
    m_snapToGrid = new QCheckBox(QStringLiteral("Enable Snap-To-Grid"), section);
    layout->addWidget(m_ruler, QStringLiteral("0,2,l,c"));
    layout->addWidget(m_layerGuides, QStringLiteral("0,4,l,c"));
    layout->addWidget(m_customGuides, QStringLiteral("0,6,l,c"));
    layout->addWidget(m_snapToGrid, QStringLiteral("0,8,l,c"));

    // The tolerance row has a widget and layout of its own because the section has a single
    // column, while this line needs an indent, a label and a field side by side.
    auto *tolerance = new QWidget(section);
    auto *row = new TableLayout({20, P, P, TableLayout::FILL}, {P}, tolerance);
    row->addWidget(new QLabel(QStringLiteral("Snap Tolerance: "), tolerance), QStringLiteral("1,0"));
    m_tolerance = PrefsPanel::numberField(tolerance);
    row->addWidget(m_tolerance, QStringLiteral("2,0"));
    layout->addWidget(tolerance, QStringLiteral("0,10"));
    return section;
}

QWidget *RulerPrefsPanel::buildGuideSection()
{
    auto *section = new QWidget(this);
    auto *layout = new TableLayout({20, P, P, 5, P, TableLayout::FILL}, {P, 5, P, 5, P, 5, P}, section);
    // Four numbers name a span, here columns 0 to 4 of row 0, so the long heading does not widen
    // the narrow radio button column.
    layout->addWidget(new QLabel(QStringLiteral("<html><b>Default Guide Lines"), section), QStringLiteral("0,0,4,0"));
    m_defaultGuides = new QCheckBox(QStringLiteral("Enable Default Guide Lines"), section);
    layout->addWidget(m_defaultGuides, QStringLiteral("0,2,4,2,l,c"));
    m_inches = new QRadioButton(section);
    m_percent = new QRadioButton(section);
    // The group is exclusive by default: checking one unit unchecks the other. updateFromModel()
    // relies on this, as it only ever checks a button.
    auto *units = new QButtonGroup(section);
    units->addButton(m_inches);
    units->addButton(m_percent);
    m_inchesValue = PrefsPanel::numberField(section);
    m_percentValue = PrefsPanel::numberField(section);
    // These texts are set before initView() connects the fields, so they reach no handler and
    // store nothing.
    m_inchesValue->setText(QStringLiteral("0.0"));
    m_percentValue->setText(QStringLiteral("0.0"));
    layout->addWidget(m_inches, QStringLiteral("1,4"));
    layout->addWidget(m_percent, QStringLiteral("1,6"));
    layout->addWidget(m_inchesValue, QStringLiteral("2,4"));
    layout->addWidget(m_percentValue, QStringLiteral("2,6"));
    layout->addWidget(new QLabel(QStringLiteral("inches from the edge of the canvas"), section), QStringLiteral("4,4"));
    layout->addWidget(new QLabel(QStringLiteral("percent from the edge of the canvas"), section), QStringLiteral("4,6"));
    return section;
}

QWidget *RulerPrefsPanel::buildCanvasSection()
{
    auto *section = new QWidget(this);
    auto *layout = new TableLayout({TableLayout::FILL}, {P, 5, P}, section);
    layout->addWidget(new QLabel(QStringLiteral("<html><b>Canvas Options"), section), QStringLiteral("0,0"));
    m_limitBounds = new QCheckBox(QStringLiteral("Restrict images to inside the bounds of the canvas"), section);
    layout->addWidget(m_limitBounds, QStringLiteral("0,2,l,c"));
    return section;
}

void RulerPrefsPanel::updateFromModel(const PrefsManager &manager)
{
    m_ruler->setChecked(manager.value(Keys::RULER).toBool());
    m_layerGuides->setChecked(manager.value(Keys::LAYER_GUIDES).toBool());
    m_customGuides->setChecked(manager.value(Keys::CUSTOM_GUIDES).toBool());
    m_snapToGrid->setChecked(manager.value(Keys::SNAP_TO_GRID).toBool());
    // Unlike setChecked(), which does not emit clicked, setText() emits textChanged when the text
    // differs. The handlers therefore need their isUpdating() test, or a refresh would be written
    // back as an edit.
    m_tolerance->setText(QString::number(manager.value(Keys::SNAP_TO_GRID_DEFAULT_VALUE).toInt()));
    const bool defaultGuides = manager.value(Keys::DEFAULT_GUIDES).toBool();
    m_defaultGuides->setChecked(defaultGuides);
    const bool inches = manager.value(Keys::INCHES_SELECTED).toBool();
    (inches ? m_inches : m_percent)->setChecked(true);
    // The value goes to the field of the stored unit and the other field is reset. With percent
    // selected, a stored 0.25 is shown as 25; with inches selected, 0.25 stays 0.25.
    const double value = manager.value(Keys::VALUE).toDouble();
    (inches ? m_inchesValue : m_percentValue)->setText(DoubleFormat::toText(inches ? value : value * 100));
    (inches ? m_percentValue : m_inchesValue)->setText(QStringLiteral("0.0"));
    // This must follow the checking of the radio buttons, since the enabled state of each field is
    // read from them.
    enableGuideControls(defaultGuides);
    m_limitBounds->setChecked(manager.value(Keys::LIMIT_BOUNDS).toBool());
}

void RulerPrefsPanel::enableGuideControls(bool defaultGuides)
{
    m_inches->setEnabled(defaultGuides);
    m_percent->setEnabled(defaultGuides);
    m_inchesValue->setEnabled(defaultGuides && m_inches->isChecked());
    m_percentValue->setEnabled(defaultGuides && m_percent->isChecked());
}

QString RulerPrefsManager::modelName() const
{
    return QString::fromLatin1(Keys::ELEMENT);
}

PrefsPanel *RulerPrefsManager::initView(QWidget *parent)
{
    auto *panel = new RulerPrefsPanel(parent);
    const auto connectSwitch = [this](QCheckBox *box, const char *key) {
        // The lambda keeps the key as a bare pointer, so the text must outlive the box; the
        // model's constants do. With the box as context the connection ends when the box is
        // destroyed, but the manager must live as long as the panel.
        QObject::connect(box, &QCheckBox::clicked, box, [this, key](bool on) { switchChanged(key, on); });
    };
    connectSwitch(panel->rulerBox(), Keys::RULER);
    connectSwitch(panel->layerGuidesBox(), Keys::LAYER_GUIDES);
    connectSwitch(panel->customGuidesBox(), Keys::CUSTOM_GUIDES);
    connectSwitch(panel->snapToGridBox(), Keys::SNAP_TO_GRID);
    connectSwitch(panel->limitBoundsBox(), Keys::LIMIT_BOUNDS);
    // This box is not connected through connectSwitch because it must also enable or disable the
    // unit controls below it.
    QObject::connect(panel->defaultGuidesBox(), &QCheckBox::clicked, panel, [this, panel](bool on) {
        panel->enableGuideControls(on);
        switchChanged(Keys::DEFAULT_GUIDES, on);
    });
    QObject::connect(panel->inchesButton(), &QRadioButton::clicked, panel, [this, panel] { unitChosen(panel, true); });
    QObject::connect(panel->percentButton(), &QRadioButton::clicked, panel, [this, panel] { unitChosen(panel, false); });
    QObject::connect(panel->toleranceField(), &QLineEdit::textChanged, panel, [this](const QString &text) {
        toleranceEdited(text);
    });
    // Both fields share one handler, which takes the unit from the store and not from the field
    // that sent the signal. That works because only the field of the checked unit is enabled for
    // typing.
    for (QLineEdit *field : {panel->inchesField(), panel->percentField()}) {
        QObject::connect(field, &QLineEdit::textChanged, panel, [this](const QString &text) {
            guideValueEdited(text);
        });
    }
    return panel;
}

void RulerPrefsManager::switchChanged(const char *key, bool on)
{
    if (!isUpdating())
        store(key, on);
}

void RulerPrefsManager::unitChosen(RulerPrefsPanel *panel, bool inches)
{
    if (isUpdating())
        return;
    // The click has already moved the check mark, so this enables the field of the new unit and
    // disables the other.
    panel->enableGuideControls(panel->defaultGuidesBox()->isChecked());
    bool isNumber = false;
    // The number is read from the chosen unit's own field and never converted from the other one:
    // after 2 inches, choosing percent while its field shows 0.0 stores 0. Text that is no number,
    // an empty field included, also counts as 0 here.
    double value = (inches ? panel->inchesField() : panel->percentField())->text().toDouble(&isNumber);
    if (!isNumber) {
        Console::log(QStringLiteral("Bad number when getting the guide value"));
        value = 0.0;
    }
    // Value and unit are stored together because the value means nothing without its unit: 5 is
    // stored as 5 for inches but as 0.05 for percent.
    store(Keys::VALUE, inches ? value : value / 100);
    store(Keys::INCHES_SELECTED, inches);
}

void RulerPrefsManager::toleranceEdited(const QString &text)
{
    if (isUpdating())
        return;
    // This runs at every keystroke, and refused text leaves the last good number in the store.
    // Typing "3.5" stores 3 at the first key, then "3." and "3.5" are both refused and 3 remains.
    const std::optional<double> pixels = fieldNumber(text, true);
    if (!pixels) {
        Console::log(BAD_NUMBER);
        return;
    }
    store(Keys::SNAP_TO_GRID_DEFAULT_VALUE, int(*pixels));
    Console::log(QStringLiteral("doc event value = ") + text);
}

void RulerPrefsManager::guideValueEdited(const QString &text)
{
    if (isUpdating())
        return;
    const std::optional<double> value = fieldNumber(text, false);
    if (!value) {
        Console::log(BAD_NUMBER);
        return;
    }
    // The unit comes from the store, where unitChosen() or an earlier session put it. Typing 12.5
    // stores 12.5 for inches and 0.125 for percent, the reverse of the scaling in
    // updateFromModel().
    store(Keys::VALUE, this->value(Keys::INCHES_SELECTED).toBool() ? *value : *value / 100);
    Console::log(QStringLiteral("doc event value = ") + text);
}

} // namespace orvella
