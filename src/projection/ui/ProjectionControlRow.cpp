/*
 * Builds one strip of controls inside a widget it is given and turns clicks into calls on the
 * projection window. Button clicks arrive by name at actionPerformed, while a size choice goes
 * from the combo box straight to the window. State coming the other way enters through the two
 * updateState overloads. Size changes made by the code are hidden behind m_updating, and the
 * toggles need no such guard because setChecked does not emit clicked.
 */
#include "projection/ui/ProjectionControlRow.h"

#include "framework/TableLayout.h"
#include "image/ImageSize.h"
#include "project/ImageProject.h"
#include "projection/ui/FullScreenProjection.h"
#include "widgets/ResourcePack.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace orvella {

namespace {

QLabel *rowLabel(const QString &text, QWidget *row)
{
    auto *label = new QLabel(text, row);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

ProjectionControlRow::ProjectionControlRow(FullScreenProjection &window, QWidget *row, const QString &groupLabel,
                                           QComboBox *groups)
    : QObject(row)
    , m_window(window)
{
    const double P = TableLayout::PREFERRED;
    // Fixed numbers are gaps, so the cells used below skip columns 2, 5, 7, 9, 11 and 13. The last
    // column takes the spare width and keeps the controls to the left. Adding a control means
    // shifting the cell strings after it.
    auto *layout = new TableLayout({P, P, 10, P, P, 10, P, 10, P, 5, P, 10, P, 5, P, TableLayout::FILL},
                                   {TableLayout::FILL}, row);
    layout->addWidget(rowLabel(groupLabel, row), QStringLiteral("0,0"));
    // The list changes parent here, so a caller may delete the widget that held it before.
    groups->setParent(row);
    layout->addWidget(groups, QStringLiteral("1,0"));
    layout->addWidget(rowLabel(QStringLiteral("Projection Size: "), row), QStringLiteral("3,0"));
    m_sizes = new QComboBox(row);
    m_sizes->setObjectName(QStringLiteral("projSizes"));
    m_sizes->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_sizes, QStringLiteral("4,0"));
    layout->addWidget(rowLabel(QStringLiteral("Preview"), row), QStringLiteral("6,0"));
    const auto button = [this, row, layout](const char *icon, const char *command, const char *tip, const char *cell,
                                            bool toggle) {
        auto *made = new QToolButton(row);
        made->setObjectName(QString::fromLatin1(command));
        made->setToolTip(QString::fromLatin1(tip));
        made->setIcon(ResourcePack::getImageIcon(QString::fromLatin1(icon)));
        made->setCheckable(toggle);
        made->setAutoRaise(true);
        made->setFocusPolicy(Qt::NoFocus);
        const QString action = QString::fromLatin1(command);
        connect(made, &QToolButton::clicked, this, [this, action] { actionPerformed(action); });
        layout->addWidget(made, QString::fromLatin1(cell));
        return made;
    };
    m_bw = button("button_proj_bw.gif", "toggleBW", "Black and White", "8,0", true);
    m_sepia = button("button_proj_sepia.gif", "toggleSepia", "Sepia", "10,0", true);
    button("button_proj_settings_small.gif", "settings", "Settings", "12,0", false);
    button("button_proj_less_options.gif", "lessOptions", "Less Options", "14,0", false);
    // The signal also fires when code fills or resets the list. The flag filters those changes
    // out, and a negative index has no size to pass on.
    connect(m_sizes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_updating || index < 0)
            return;
        m_window.setProjectionSize(m_sizes->itemData(index).value<std::shared_ptr<ImageSize>>());
    });
    loadSizes();
}

void ProjectionControlRow::loadSizes()
{
    // Adding the first item to an empty combo box selects it, which would reach the window as a
    // choice of size. The flag stays up until the selection is back at -1.
    m_updating = true;
    m_sizes->clear();
    for (const std::shared_ptr<ImageSize> &size : m_window.project().getAvailablePrintSizes(true))
        m_sizes->addItem(size->toString(), QVariant::fromValue(size));
    m_sizes->setCurrentIndex(-1);
    m_updating = false;
}

void ProjectionControlRow::updateState(const std::shared_ptr<ImageSize> &size)
{
    // Sizes are matched by their text, not by pointer. A null size, or one whose text is not
    // listed, gives -1 and clears the selection.
    const int index = size ? m_sizes->findText(size->toString()) : -1;
    if (index == m_sizes->currentIndex())
        return;
    m_updating = true;
    m_sizes->setCurrentIndex(index);
    m_updating = false;
}

void ProjectionControlRow::updateState(bool blackAndWhite, bool sepia)
{
    m_bw->setChecked(blackAndWhite);
    m_sepia->setChecked(sepia);
    updateIcons();
}

void ProjectionControlRow::updateIcons()
{
    m_bw->setIcon(ResourcePack::getImageIcon(m_bw->isChecked() ? QStringLiteral("button_proj_bw_sel.gif")
                                                               : QStringLiteral("button_proj_bw.gif")));
    m_sepia->setIcon(ResourcePack::getImageIcon(m_sepia->isChecked() ? QStringLiteral("button_proj_sepia_sel.gif")
                                                                     : QStringLiteral("button_proj_sepia.gif")));
}

void ProjectionControlRow::actionPerformed(const QString &command)
{
    // The clicked button has already changed its state here. With sepia on, a click on black and
    // white unchecks sepia, then sends enableBW(true) and enableSepia(false). Switching a toggle
    // off leaves the other as it was.
    if (command == QLatin1String("toggleBW")) {
        if (m_bw->isChecked())
            m_sepia->setChecked(false);
        m_window.enableBW(m_bw->isChecked(), this);
        m_window.enableSepia(m_sepia->isChecked(), this);
        updateIcons();
    } else if (command == QLatin1String("toggleSepia")) {
        if (m_sepia->isChecked())
            m_bw->setChecked(false);
        m_window.enableSepia(m_sepia->isChecked(), this);
        m_window.enableBW(m_bw->isChecked(), this);
        updateIcons();
    } else if (command == QLatin1String("settings")) {
        m_window.actionPerformed(command);
    } else if (command == QLatin1String("lessOptions")) {
        m_window.showTemplatePanel(false);
    }
}

} // namespace orvella
