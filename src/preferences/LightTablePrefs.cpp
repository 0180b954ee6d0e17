/*
 * Fills the section from ViewerPreferences in the constructor, with two helpers that build the
 * sort row and the colour rows as nested panels. Changes go back to ViewerPreferences through
 * small handlers, or through the setter given to each colour button. Most controls here report
 * through toggled, which also fires on changes made in code, so each is given its stored state
 * before its handler is connected. The member pointers are set during construction, so the
 * accessors are usable once the constructor has returned.
 */
#include "preferences/LightTablePrefs.h"

#include "base/settings/ViewerPreferences.h"
#include "framework/TableLayout.h"
#include "lighttable/LightTablePanel.h"
#include "preferences/PreferencesColorButton.h"
#include "preferences/UserPreferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace orvella {

namespace {

constexpr double kLightTableGap = 5;
constexpr double kLightTableLine = TableLayout::PREFERRED;

} // namespace

LightTablePrefs::LightTablePrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    const double gap = kLightTableGap;
    const double line = kLightTableLine;
    // The row list alternates content lines with gaps, and the widgets below sit in rows 1, 2, 4,
    // 6, 7, 9, 11, 13, 14 and 16. The last row takes the spare height, which keeps the content at
    // the top. Changing an entry's position means renumbering the placements after it.
    TableLayout *grid = buildPanel(QStringLiteral("Light Table Preferences"), {gap, TableLayout::FILL, gap},
                                   {gap, line, line, gap, line, 12, line, line, gap, line, gap, line, 12, line,
                                    line, gap, line, TableLayout::FILL});

    grid->addWidget(new QLabel(QStringLiteral("<html><b>Image Name")), QStringLiteral("1,1"));
    m_printName = new QCheckBox(QStringLiteral("Print image name on Light Table"));
    // Set before connecting: toggled would otherwise run the handler while the section is being
    // built, writing the preference back and asking for a refresh nobody caused.
    m_printName->setChecked(ViewerPreferences::getLightTableShowNames());
    connect(m_printName, &QCheckBox::toggled, this, [this](bool on) {
        ViewerPreferences::setLightTableShowName(on);
        // The constructor's parameter is also called dialog and hides the accessor, so the call
        // has to go through this. The lambda captures only this, not the parameter.
        this->dialog().setLightTableRefresh();
    });
    grid->addWidget(m_printName, QStringLiteral("1,2"));
    m_toolTipName = new QCheckBox(QStringLiteral("Show image name on tool tip (hover over)"));
    m_toolTipName->setChecked(ViewerPreferences::getLightTableNameToolTips());
    connect(m_toolTipName, &QCheckBox::toggled, this, [this](bool on) {
        ViewerPreferences::setLightTableNameToolTips(on);
        this->dialog().setLightTableRefresh();
    });
    grid->addWidget(m_toolTipName, QStringLiteral("1,4"));

    auto *sortNote = new QLabel(QStringLiteral("<html><b>Sort Options</b><p>The options set here will determine in "
                                               "what order images are imported into your projects."));
    sortNote->setWordWrap(true);
    grid->addWidget(sortNote, QStringLiteral("1,6"));
    grid->addWidget(buildSortPanel(), QStringLiteral("1,7"));
    m_ascending = new QRadioButton(QStringLiteral("Ascending order"));
    m_descending = new QRadioButton(QStringLiteral("Descending order"));
    // The group makes the two buttons exclusive. Order 0 checks the ascending button and any other
    // stored value checks the descending one.
    auto *order = new QButtonGroup(this);
    order->addButton(m_ascending);
    order->addButton(m_descending);
    (ViewerPreferences::getSortByOrder() == 0 ? m_ascending : m_descending)->setChecked(true);
    connect(m_ascending, &QRadioButton::toggled, this, [](bool on) {
        // Switching the order fires toggled on both buttons. Going from ascending to descending
        // sends false here, which is ignored, and true to the other handler, which stores 1.
        // Without the test both handlers would write, and the result would depend on which signal
        // came last.
        if (on)
            ViewerPreferences::setSortByOrder(0);
    });
    connect(m_descending, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            ViewerPreferences::setSortByOrder(1);
    });
    grid->addWidget(m_ascending, QStringLiteral("1,9"));
    grid->addWidget(m_descending, QStringLiteral("1,11"));

    grid->addWidget(new QLabel(QStringLiteral("<html><b>Colors and Shadows</b><p>")), QStringLiteral("1,13"));
    grid->addWidget(buildColorPanel(), QStringLiteral("1,14"));
    m_thumbShadow = new QCheckBox(QStringLiteral("Show thumbnail border and shadow"));
    m_thumbShadow->setObjectName(QStringLiteral("showthumbborder"));
    m_thumbShadow->setChecked(ViewerPreferences::getShowLightTableThumbShadow());
    // Unlike the name boxes, this handler only stores the preference and sets no refresh on the
    // dialog.
    connect(m_thumbShadow, &QCheckBox::toggled, this, [](bool on) {
        ViewerPreferences::setShowLightTableThumbShadow(on);
    });
    grid->addWidget(m_thumbShadow, QStringLiteral("1,16"));
}

QString LightTablePrefs::toString() const
{
    return QStringLiteral("Light Table");
}

// Builds the row with the sort list and sets m_sortBy. The stored sort type is a position in
// LightTablePanel::getSortList(), so reordering that list changes what an already stored number
// selects.
QWidget *LightTablePrefs::buildSortPanel()
{
    auto *panel = new QWidget;
    auto *layout = new TableLayout({TableLayout::PREFERRED, TableLayout::PREFERRED, TableLayout::FILL},
                                   {TableLayout::PREFERRED}, panel);
    layout->addWidget(new QLabel(QStringLiteral(" Sort By:")), QStringLiteral("0,0,l,c"));
    m_sortBy = new QComboBox;
    m_sortBy->addItems(LightTablePanel::getSortList());
    // The items have to be in the box first, as an index can only select an existing item.
    // activated is sent for a user's choice only, so this call does not write the preference.
    m_sortBy->setCurrentIndex(ViewerPreferences::getSortByType());
    connect(
        m_sortBy, &QComboBox::activated, this, [](int index) { ViewerPreferences::setSortByType(index); });
    layout->addWidget(m_sortBy, QStringLiteral("1,0"));
    return panel;
}

// Builds the two colour rows and sets m_background and m_text. Each button receives its stored
// colour together with the matching setter, so no signal is connected here. The getter and setter
// of a button must belong to the same colour.
QWidget *LightTablePrefs::buildColorPanel()
{
    auto *panel = new QWidget;
    auto *layout = new TableLayout({60, TableLayout::FILL}, {TableLayout::PREFERRED, 5, TableLayout::PREFERRED},
                                   panel);
    const auto colorLabel = [](const QString &text) {
        auto *label = new QLabel(text);
        // There is no gap column between button and text, so the indent provides the distance.
        label->setIndent(8);
        return label;
    };
    const QString backgroundTitle = QStringLiteral("Choose a background color");
    m_background = new PreferencesColorButton(QStringLiteral("choosebackgroundcolor"), backgroundTitle,
                                              ViewerPreferences::getLightTableBackgroundColor(),
                                              &ViewerPreferences::setLightTableBackgroundColor);
    m_text = new PreferencesColorButton(QStringLiteral("choosetextcolor"), QStringLiteral("Choose a text color"),
                                        ViewerPreferences::getLightTableTextColor(),
                                        &ViewerPreferences::setLightTableTextColor);
    layout->addWidget(m_background, QStringLiteral("0,0"));
    layout->addWidget(colorLabel(QStringLiteral("Light Table background color")), QStringLiteral("1,0,l,c"));
    layout->addWidget(m_text, QStringLiteral("0,2"));
    layout->addWidget(colorLabel(QStringLiteral("Light Table text color")), QStringLiteral("1,2,l,c"));
    return panel;
}

} // namespace orvella
