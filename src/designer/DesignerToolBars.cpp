/*
 * Builds the designer's controls around the canvas, and swaps, enables and looks them up
 * afterwards. Tool buttons come from makeButton, which names each after its command, sends its
 * clicks to the one command callback and lists it in m_buttons for later searches. The four build
 * methods must have run before a bar is placed or parts are enabled, because those steps use the
 * widgets they store. m_fullBarShown decides which bar belongs in the layout, and placeToolBar
 * brings the widgets, the column width and the layers' lock into line with it.
 */
#include "designer/DesignerToolBars.h"

#include "base/settings/DesignerSwitches.h"
#include "canvas/TemplateDesigner.h"
#include "designer/DesignerLayerFields.h"
#include "designer/DesignerTints.h"
#include "designer/LayerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "widgets/ResourcePack.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace orvella {

namespace {

const QString kSmallFont = QStringLiteral("Ariel");

// The small face of the designer's labels, beside a widget of the given face.
QFont designerSmallFont(const QFont &beside)
{
    QFont font(kSmallFont);
    // A 10-point font beside it gives 8.5 points. Only the size is taken over, not the other
    // font's family, weight or slant.
    font.setPointSizeF(beside.pointSizeF() * 0.85);
    return font;
}

QLabel *designerLabel(QWidget *parent, const QString &text, bool small)
{
    auto *label = new QLabel(text, parent);
    if (small)
        label->setFont(designerSmallFont(label->font()));
    return label;
}

QFrame *etchedPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

} // namespace

// Builds no widgets yet. The two callbacks given to the tints hold this object and run only later,
// so it does no harm that m_buttons is constructed after m_tints. The chooser's OK reaches the
// panel as the command "OK", by the same route as a button's click. The setting is read once here;
// after that the choice of bar changes through showFullToolBar.
DesignerToolBars::DesignerToolBars(QWidget &panel,
                                   TableLayout &layout,
                                   TemplateDesigner &designer,
                                   DesignerLayerFields &fields,
                                   Command command)
    : m_panel(panel)
    , m_layout(layout)
    , m_designer(designer)
    , m_fields(fields)
    , m_command(std::move(command))
    , m_tints(std::make_unique<DesignerTints>([this](const QString &name) { return toolButton(name); },
                                              [this] { m_command(QStringLiteral("OK")); }))
    , m_fullBarShown(DesignerSwitches::getShowTemplateDesignerTools())
{}

// Defined here, where DesignerTints is a complete type, because the header only declares it and
// the unique_ptr needs the full type to delete it.
DesignerToolBars::~DesignerToolBars() = default;

QToolButton *DesignerToolBars::makeButton(
    QWidget *parent, const QString &command, const QString &icon, const QString &toolTip, bool checkable)
{
    auto *button = new QToolButton(parent);
    // The object name is the key by which toolButton and enableStepButtons find the button, so it
    // must stay equal to the command.
    button->setObjectName(command);
    if (!icon.isEmpty())
        button->setIcon(ResourcePack::getImageIcon(icon));
    button->setToolTip(toolTip);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, for example in a field being edited.
    button->setFocusPolicy(Qt::NoFocus);
    // With the panel as context, the connection ends when either the button or the panel is
    // destroyed. The command is copied into the lambda, since the argument is gone by the time of
    // a click.
    QObject::connect(button, &QToolButton::clicked, &m_panel, [this, command] { m_command(command); });
    // Held as a QPointer, so a button deleted with its parent turns null here and the searches
    // pass over it.
    m_buttons.emplace_back(button);
    return button;
}

// Called for both bars, so two buttons exist under each of these names; toolButton and
// enableStepButtons both allow for that. The grid passed in must have its columns 1 and 3 free for
// them.
void DesignerToolBars::addLayoutStepButtons(TableLayout &grid, QWidget *bar)
{
    grid.addWidget(makeButton(bar,
                              QStringLiteral("previouslayout"),
                              QStringLiteral("Back16.gif"),
                              QStringLiteral("Previous Composite"),
                              false),
                   QStringLiteral("1,0"));
    grid.addWidget(makeButton(bar,
                              QStringLiteral("nextlayout"),
                              QStringLiteral("Forward16.gif"),
                              QStringLiteral("Next Composite"),
                              false),
                   QStringLiteral("3,0"));
}

QWidget *DesignerToolBars::buildToolsPanel()
{
    QFrame *panel = etchedPanel(&m_panel);
    panel->setObjectName(QStringLiteral("tools"));
    // Columns and rows count from 0. Columns 1, 3, 5 and 7 hold the buttons with 1-pixel gaps
    // between them, and the last column and row take up what is left, so the buttons stay together
    // at the top left.
    auto *grid = new TableLayout({2,
                                  TableLayout::PREFERRED,
                                  1,
                                  TableLayout::PREFERRED,
                                  1,
                                  TableLayout::PREFERRED,
                                  1,
                                  TableLayout::PREFERRED,
                                  TableLayout::FILL},
                                 {2, TableLayout::PREFERRED, 2, TableLayout::PREFERRED, TableLayout::FILL},
                                 panel);
    grid->addWidget(designerLabel(panel, QStringLiteral("<html><b>Tools"), false), QStringLiteral("1,1,7,1"));
    const auto fit = [](QToolButton *button) {
        button->setFixedSize(22, 22);
        return button;
    };
    grid->addWidget(fit(makeButton(panel,
                                   QStringLiteral("lock"),
                                   QStringLiteral("unlocked.gif"),
                                   QStringLiteral("Move and Swap Images"),
                                   true)),
                    QStringLiteral("1,3"));
    QToolButton *move = fit(makeButton(panel,
                                       QStringLiteral("movelayer"),
                                       QStringLiteral("move_cursor.gif"),
                                       QStringLiteral("Move and Resize Layers"),
                                       true));
    QToolButton *nudge = fit(makeButton(panel,
                                        QStringLiteral("movenudge"),
                                        QStringLiteral("nudge_tool.gif"),
                                        QStringLiteral("Nudge Layers"),
                                        true));
    // Auto-exclusive buttons with the same parent switch each other off, so moving and nudging are
    // alternatives. The lock and grid buttons beside them are not part of this and toggle on their
    // own.
    move->setAutoExclusive(true);
    nudge->setAutoExclusive(true);
    // Checking a button from code does not emit clicked, so the command does not run while the
    // panel is being built.
    move->setChecked(true);
    grid->addWidget(move, QStringLiteral("3,3"));
    grid->addWidget(nudge, QStringLiteral("5,3"));
    grid->addWidget(fit(makeButton(panel,
                                   QStringLiteral("movegridoptions"),
                                   QStringLiteral("grid_tool.gif"),
                                   QStringLiteral("Enable Grid Options"),
                                   true)),
                    QStringLiteral("7,3"));
    m_tools = panel;
    return panel;
}

QWidget *DesignerToolBars::buildTopNavAndTools()
{
    auto *bar = new QWidget(&m_panel);
    bar->setObjectName(QStringLiteral("fullbar"));
    // Columns 0 to 24 alternate between 4-pixel gaps (even) and cells as wide as their content
    // (odd). That gives 12 cells, 1 to 23, for the controls below; column 25 takes the spare
    // width. Another control at the end would need two more columns in the loop.
    QList<double> columns;
    for (int k = 0; k < 25; ++k)
        columns << (k % 2 == 0 ? 4.0 : TableLayout::PREFERRED);
    columns << TableLayout::FILL;
    auto *grid = new TableLayout(columns, {TableLayout::FILL}, bar);
    addLayoutStepButtons(*grid, bar);
    QToolButton *text = makeButton(
        bar, QStringLiteral("text"), QStringLiteral("text_icon.gif"), QStringLiteral("Add Text"), true);
    text->setFixedSize(20, 20);
    grid->addWidget(text, QStringLiteral("5,0"));
    grid->addWidget(designerLabel(bar, QStringLiteral("Tint:"), false), QStringLiteral("7,0,r,c"));
    // The tint and border buttons start with the transparent icon because both colours in
    // DesignerTints start as transparent. Later icons come from showButtonColor, which finds these
    // buttons by their names.
    QToolButton *tint = makeButton(bar,
                                   QStringLiteral("selecttint"),
                                   QStringLiteral("Transparent.gif"),
                                   QStringLiteral("Layer Color"),
                                   false);
    tint->setFixedSize(20, 20);
    grid->addWidget(tint, QStringLiteral("9,0"));
    grid->addWidget(designerLabel(bar, QStringLiteral("<html>Opacity:"), false), QStringLiteral("11,0"));
    // The opacity field, like the border-size box further on, is made by the layer fields and is
    // not in m_buttons, so toolButton does not find it.
    grid->addWidget(m_fields.makeOpacityField(bar), QStringLiteral("13,0"));
    grid->addWidget(makeButton(bar,
                               QStringLiteral("showeffects"),
                               QStringLiteral("button_effects.gif"),
                               QStringLiteral("Effects"),
                               false),
                    QStringLiteral("15,0"));
    grid->addWidget(designerLabel(bar, QStringLiteral("Border Color:"), false), QStringLiteral("17,0,r,c"));
    QToolButton *border = makeButton(bar,
                                     QStringLiteral("selectbordertint"),
                                     QStringLiteral("Transparent.gif"),
                                     QStringLiteral("Border Color"),
                                     false);
    border->setFixedSize(20, 20);
    grid->addWidget(border, QStringLiteral("19,0"));
    grid->addWidget(designerLabel(bar, QStringLiteral("<html>Border Size:"), false), QStringLiteral("21,0"));
    grid->addWidget(m_fields.makeBorderSizeBox(bar), QStringLiteral("23,0"));
    m_fullBar = bar;
    return bar;
}

QWidget *DesignerToolBars::buildShortBar()
{
    auto *bar = new QWidget(&m_panel);
    bar->setObjectName(QStringLiteral("shortbar"));
    auto *grid = new TableLayout(
        {4, TableLayout::PREFERRED, 4, TableLayout::PREFERRED, 4, TableLayout::PREFERRED, TableLayout::FILL},
        {TableLayout::FILL},
        bar);
    // The short bar's layout buttons work like the full bar's; only their objects differ.
    addLayoutStepButtons(*grid, bar);
    // This button is not made by makeButton, so its click is connected here and toolButton does
    // not know it. It exists on the short bar only.
    auto *show = new QPushButton(QStringLiteral(" Show Tools "), bar);
    show->setObjectName(QStringLiteral("showtools"));
    show->setFocusPolicy(Qt::NoFocus);
    QObject::connect(
        show, &QPushButton::clicked, &m_panel, [this] { m_command(QStringLiteral("showtools")); });
    grid->addWidget(show, QStringLiteral("5,0"));
    m_shortBar = bar;
    return bar;
}

QWidget *DesignerToolBars::buildLayersPanel()
{
    QFrame *panel = etchedPanel(&m_panel);
    panel->setObjectName(QStringLiteral("layers"));
    // The odd rows hold content and the even ones are 2-pixel gaps: the title in row 1, the unit
    // toggle in 3, the four fields in 5 to 11, the tilt controls in 13, the layer list in 15 and
    // its buttons in 17. Only row 15 fills, so a taller panel gives its extra height to the list.
    // A new row shifts every position written below it.
    auto *grid = new TableLayout({2, TableLayout::PREFERRED, 2, TableLayout::FILL, 2},
                                 {2,
                                  TableLayout::PREFERRED,
                                  2,
                                  TableLayout::PREFERRED,
                                  2,
                                  TableLayout::PREFERRED,
                                  2,
                                  TableLayout::PREFERRED,
                                  2,
                                  TableLayout::PREFERRED,
                                  2,
                                  TableLayout::PREFERRED,
                                  2,
                                  TableLayout::PREFERRED,
                                  2,
                                  TableLayout::FILL,
                                  2,
                                  TableLayout::PREFERRED,
                                  2},
                                 panel);
    grid->addWidget(designerLabel(panel, QStringLiteral("<html><b>Layers"), false),
                    QStringLiteral("1,1,3,1"));
    QAbstractButton *unit = m_fields.makeUnitToggle(panel);
    // The labels' small face, without an empty label left lying over the panel's top.
    unit->setFont(designerSmallFont(unit->font()));
    grid->addWidget(unit, QStringLiteral("1,3,3,3"));
    const std::pair<const char *, const char *> fields[] = {{"x", "0"}, {"y", "0"}, {"w", "2"}, {"h", "2"}};
    // The rows go up by two to skip the gaps: x lands in row 5, y in 7, w in 9 and h in 11. The
    // label shows the name in capitals, such as "X:", while the field is made under the lower-case
    // name.
    int row = 5;
    for (const auto &[name, initial] : fields) {
        grid->addWidget(designerLabel(panel, QString::fromLatin1(name).toUpper() + QLatin1Char(':'), true),
                        QStringLiteral("1,%1").arg(row));
        grid->addWidget(m_fields.makeField(panel, QString::fromLatin1(name), QString::fromLatin1(initial)),
                        QStringLiteral("3,%1").arg(row));
        row += 2;
    }
    // The tilt controls sit in a widget of their own because their columns do not match the
    // two-column grid around them. The angle field is in the filling column and takes the width
    // that the label and the two buttons leave.
    auto *tilt = new QWidget(panel);
    auto *tiltGrid = new TableLayout(
        {TableLayout::PREFERRED, 6, TableLayout::PREFERRED, 2, TableLayout::PREFERRED, 2, TableLayout::FILL},
        {TableLayout::PREFERRED},
        tilt);
    tiltGrid->addWidget(designerLabel(tilt, QStringLiteral("Tilt"), true), QStringLiteral("0,0"));
    tiltGrid->addWidget(makeButton(tilt,
                                   QStringLiteral("rotateimageleft"),
                                   QStringLiteral("RotateCropSetLeft.gif"),
                                   QStringLiteral("Rotate Left"),
                                   false),
                        QStringLiteral("2,0"));
    tiltGrid->addWidget(makeButton(tilt,
                                   QStringLiteral("rotateimageright"),
                                   QStringLiteral("RotateCropSetRight.gif"),
                                   QStringLiteral("Rotate Right"),
                                   false),
                        QStringLiteral("4,0"));
    tiltGrid->addWidget(m_fields.makeField(tilt, QStringLiteral("rotation"), QStringLiteral("0")),
                        QStringLiteral("6,0"));
    grid->addWidget(tilt, QStringLiteral("1,13,3,13"));
    m_layerPanel = new LayerPanel(panel);
    grid->addWidget(m_layerPanel, QStringLiteral("1,15,3,15"));
    auto *buttons = new QWidget(panel);
    // The empty filling column comes first and pushes the add and delete buttons to the right
    // edge.
    auto *buttonGrid = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED, 2, TableLayout::PREFERRED},
                                       {TableLayout::PREFERRED},
                                       buttons);
    buttonGrid->addWidget(makeButton(buttons,
                                     QStringLiteral("addlayer"),
                                     QStringLiteral("button_add.gif"),
                                     QStringLiteral("Add Layer"),
                                     true),
                          QStringLiteral("1,0"));
    buttonGrid->addWidget(makeButton(buttons,
                                     QStringLiteral("removelayer"),
                                     QStringLiteral("button_delete.gif"),
                                     QStringLiteral("Delete Layer"),
                                     false),
                          QStringLiteral("3,0"));
    grid->addWidget(buttons, QStringLiteral("1,17,3,17"));
    m_layers = panel;
    return panel;
}

// Searches twice, because the layout step buttons exist on both bars. The first pass takes only a
// button whose parent is shown within the panel: with the short bar up, "previouslayout" gives the
// short bar's button. The second pass takes a hidden one, so "selecttint" is still found while the
// full bar is away and its colour can be kept up to date. An unknown command gives null.
QAbstractButton *DesignerToolBars::toolButton(const QString &command) const
{
    for (const QPointer<QAbstractButton> &button : m_buttons) {
        // isVisibleTo asks about visibility relative to the panel, so the answer does not depend
        // on the panel itself being on screen.
        if (button && button->objectName() == command && button->parentWidget()->isVisibleTo(&m_panel))
            return button;
    }
    for (const QPointer<QAbstractButton> &button : m_buttons) {
        if (button && button->objectName() == command)
            return button;
    }
    return nullptr;
}

void DesignerToolBars::showFullToolBar(bool full)
{
    m_fullBarShown = full;
    placeToolBar();
}

// Puts the bar chosen by m_fullBarShown into the layout and adapts everything that depends on it.
// Both bars, the tools column and the layers panel must have been built, since each is used here
// without a null check.
void DesignerToolBars::placeToolBar()
{
    QWidget *coming = m_fullBarShown ? m_fullBar : m_shortBar;
    QWidget *going = m_fullBarShown ? m_shortBar : m_fullBar;
    // Read from the bar being replaced, because setEnabled leaves the hidden bar alone and its own
    // state may be out of date. If the panel was disabled while the short bar showed, the full bar
    // comes up disabled too.
    const bool enabled = going->isEnabled();
    m_layout.removeWidget(going);
    // Leaving the layout does not hide a widget: it is still the panel's child and would stay
    // drawn at its last place, under or over the new bar.
    going->hide();
    m_layout.addWidget(coming, QStringLiteral("3,1"));
    WidgetUtils::enableEntireComponent(coming, enabled);
    coming->show();
    // Hiding the tools alone would leave an empty strip, as this column has a fixed width, so it
    // is set to 0 along with the short bar.
    m_layout.setColumnSize(1, m_fullBarShown ? TemplateDesignerPanel::TOOLS_WIDTH : 0);
    m_tools->setVisible(m_fullBarShown);
    m_layers->setVisible(m_fullBarShown);
    m_designer.setLayersLocked(!m_fullBarShown);
    // Makes the layout discard its cached sizes, so that the new column width and bar take effect.
    m_layout.invalidate();
}

void DesignerToolBars::setTopBar(QWidget *bar)
{
    // Either bar may be in the cell at this point, so both are taken out. m_fullBarShown is left
    // as it is, and so are the tools column, the layers panel and the layers' lock.
    for (QWidget *going : {m_fullBar, m_shortBar}) {
        m_layout.removeWidget(going);
        going->hide();
    }
    // The bar is not remembered here, so setEnabled and disableAll do not reach it; enabling it is
    // up to its owner.
    m_layout.addWidget(bar, QStringLiteral("3,1"));
    bar->show();
    m_layout.invalidate();
}

// The bar that is not showing keeps its old state until placeToolBar passes on the state of the
// one it replaces.
void DesignerToolBars::setEnabled(bool enabled)
{
    for (QWidget *part : {m_tools, m_layers, m_fullBarShown ? m_fullBar : m_shortBar})
        WidgetUtils::enableEntireComponent(part, enabled);
}

void DesignerToolBars::disableAll()
{
    // Unlike setEnabled this includes the hidden bar, so neither bar can start out enabled,
    // whichever is placed first.
    for (QWidget *part : {m_tools, m_layers, m_fullBar, m_shortBar})
        WidgetUtils::enableEntireComponent(part, false);
}

void DesignerToolBars::enableStepButtons(bool previous, bool next)
{
    // The loop does not stop at the first match, since each name occurs once on the full bar and
    // once on the short one. Other buttons are left as they are.
    for (const QPointer<QAbstractButton> &button : m_buttons) {
        if (!button)
            continue;
        if (button->objectName() == QLatin1String("previouslayout"))
            button->setEnabled(previous);
        else if (button->objectName() == QLatin1String("nextlayout"))
            button->setEnabled(next);
    }
}

} // namespace orvella
