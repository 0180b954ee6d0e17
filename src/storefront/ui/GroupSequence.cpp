/*
 * Lets the user reorder an event's groups in a list with up and down buttons. The order is kept in
 * the owner's own vector: shift() swaps entries there and refill() rebuilds the view from it, so
 * row numbers and vector indexes stay the same. close() reports the vector to the owner before the
 * dialog goes.
 */
#include "storefront/ui/GroupSequence.h"

#include "base/UiUtils.h"
#include "framework/TableLayout.h"
#include "storefront/ui/WebAlbumGroup.h"
#include "widgets/ResourcePack.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace orvella {

GroupSequence::GroupSequence(ResequenceWebGroups &owner)
    : QDialog(owner.getFrame())
    , m_owner(owner)
    , m_groups(owner.getGroupsInSequence())
    , m_list(new QListWidget(this))
{
    // The dialog deletes itself on closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sequence Groups"));
    setModal(true);
    setFixedSize(WIDTH, HEIGHT);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *layout = new TableLayout({10, TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                                   {10, TableLayout::FILL, TableLayout::PREFERRED, 10,
                                    TableLayout::PREFERRED, TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                                   this);
    layout->addWidget(m_list, QStringLiteral("1,1,1,5"));
    const struct
    {
        const char *icon;
        const char *tip;
        int step;
        const char *cell;
    } arrows[] = {{"Up16.gif", "up", -1, "3,2"}, {"Down16.gif", "down", 1, "3,4"}};
    for (const auto &arrow : arrows) {
        auto *button = new QToolButton(this);
        button->setIcon(ResourcePack::getImageIcon(QString::fromLatin1(arrow.icon)));
        button->setToolTip(QString::fromLatin1(arrow.tip));
        // The step is copied, because the arrows array ends with the constructor.
        connect(button, &QToolButton::clicked, this, [this, step = arrow.step] { shift(step); });
        layout->addWidget(button, QString::fromLatin1(arrow.cell));
    }
    auto *save = new QPushButton(QStringLiteral("Save && Close"), this);
    connect(save, &QPushButton::clicked, this, &GroupSequence::close);
    layout->addWidget(save, QStringLiteral("1,7,3,7,c,c"));
    refill({});
    if (QWidget *chooser = owner.getGroupChooser())
        move(UiUtils::getLocationRelativeTo(size(), QRect(chooser->mapToGlobal(QPoint(0, 0)), chooser->size())));
    // Modal but not waiting: the constructor returns with the dialog open.
    show();
}

void GroupSequence::moveUp()
{
    shift(-1);
}

void GroupSequence::moveDown()
{
    shift(1);
}

// With A B C D and rows 1 and 2 selected, a step up swaps 1 with 0 and then 2 with 1, giving B C A
// D with rows 0 and 1 selected. A second step up changes nothing: row 0 is at the end and row 1 is
// held by it.
void GroupSequence::shift(int step)
{
    std::vector<int> selected;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            selected.push_back(row);
    }
    if (selected.empty()) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("Please select a group(s) to move."),
                                  QStringLiteral("Select group(s)"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    const int last = int(m_groups.size()) - 1;
    // Moving down, the lower groups go first, so that neighbours in the selection keep their order.
    if (step > 0)
        std::reverse(selected.begin(), selected.end());
    for (int &index : selected) {
        const int target = index + step;
        // A group held at an end, or by a selected neighbour held there, stays.
        const bool blocked = target < 0 || target > last
                             || std::find(selected.begin(), selected.end(), target) != selected.end();
        if (blocked)
            continue;
        std::swap(m_groups[std::size_t(index)], m_groups[std::size_t(target)]);
        // Writes the new row back into selected, so the following checks see where this group now
        // is and refill() selects it there.
        index = target;
    }
    refill(selected);
}

void GroupSequence::refill(const std::vector<int> &selected)
{
    m_list->clear();
    for (const std::unique_ptr<WebAlbumGroup> &group : m_groups)
        m_list->addItem(group->getName());
    // Clearing the view lost the selection. The rows must lie within the list, which shift()
    // ensures by refusing targets outside it.
    for (const int row : selected)
        m_list->item(row)->setSelected(true);
}

void GroupSequence::close()
{
    // Comes first, while the dialog is certain to exist, since closing sets off its deletion.
    m_owner.groupsResequenced(m_groups);
    QDialog::close();
}

} // namespace orvella
