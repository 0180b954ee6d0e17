#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QListWidget;

namespace orvella {

class WebAlbumGroup;

// "Sequence Groups": the small modal dialog in which the photographer puts the groups of an online
// event in order. It edits the owner's own list, so a move stands as soon as it is made, also when
// the dialog is closed by its close box; "Save & Close" also hands the list back to the owner.
// Shows itself and goes when closed. GUI thread.
class GroupSequence : public QDialog
{
public:
    static constexpr int WIDTH = 270;
    static constexpr int HEIGHT = 240;

    using GroupList = std::vector<std::unique_ptr<WebAlbumGroup>>;

    // Whoever owns the event's groups.
    class ResequenceWebGroups
    {
    public:
        virtual ~ResequenceWebGroups() = default;
        // The window that owns the dialog.
        virtual QWidget *getFrame() const = 0;
        // What the dialog is placed over.
        virtual QWidget *getGroupChooser() const = 0;
        // The owner's ordered list itself; it outlives the dialog.
        virtual GroupList &getGroupsInSequence() = 0;
        virtual void groupsResequenced(GroupList &groups) = 0;
    };

    explicit GroupSequence(ResequenceWebGroups &owner);

    // Each selected group one place up (down); the first (last) stays. Without a selection the
    // photographer is told to choose first.
    void moveUp();
    void moveDown();
    // "Save & Close".
    void close();

private:
    void shift(int step);
    // The list view refilled from the list, the rows at the indexes selected.
    void refill(const std::vector<int> &selected);

    ResequenceWebGroups &m_owner;
    GroupList &m_groups;
    QListWidget *m_list; // child
};

} // namespace orvella
