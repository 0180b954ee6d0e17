/*
 * Shows the lab's size correlations in a table and removes them one at a time. m_correlations is
 * the working copy of the file, m_rows its flattened form, and the table shows m_rows index for
 * index, so a table row number is also an index into m_rows. A removal edits the map, saves it,
 * then rebuilds m_rows and the table, in that order. The open album gets the map and the
 * do-not-order list on closing, and only after a removal.
 */
#include "albumbuilder/ImageOrderCorrelation.h"

#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "base/UiUtils.h"
#include "framework/TableLayout.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace orvella {

namespace {

// Compared exactly with the order sizes held in the map, so this text has to stay the same as the
// marker kept in the correlation data.
const QString &correlationNotOrdered()
{
    static const QString text = QStringLiteral("UnOrderedList");
    return text;
}

} // namespace

void ImageOrderCorrelation::open(AlbumMain &builder)
{
    QWidget *owner = builder.getDialogParent();
    // In the full-screen designer the message owner is null, which makes the constructor use the
    // dialog itself as the parent of its messages. The dialog lives on the stack, so it is gone
    // once exec returns.
    ImageOrderCorrelation dialog(
        owner, builder.isInFullScreenAlbumDesigner() ? nullptr : owner, builder.getBuildAlbum());
    dialog.exec();
}

ImageOrderCorrelation::ImageOrderCorrelation(QWidget *owner, QWidget *messageOwner, BuildAlbum *album)
    : QDialog(owner)
    , m_messageOwner(messageOwner ? messageOwner : this)
    , m_album(album)
    , m_correlations(AlbumFiling::openSizeCorrelations(BuildAlbum::getLabSizeCorrelationsFile()))
    , m_noOrderList(AlbumFiling::openNoOrderList())
{
    setWindowTitle(QStringLiteral("Size Correlations"));
    setModal(true);
    auto *layout = new TableLayout({10, 208, 10}, {10, 55, 20, 5, 225, 5, 5, 35, 15, 35, 10}, this);
    auto *heading = new QLabel(QStringLiteral("<html>Album sizes correlated to order sizes."), this);
    heading->setWordWrap(true);
    layout->addWidget(heading, QStringLiteral("1,1"));
    auto *instructions = new QPushButton(QStringLiteral("Correlation instructions"), this);
    layout->addWidget(instructions, QStringLiteral("1,2"));

    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Album Size"), QStringLiteral("Order Size")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_table, QStringLiteral("1,4"));

    auto *remove = new QPushButton(QStringLiteral("Remove Correlation"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return would then
    // press one of them, possibly the removal.
    for (QPushButton *button : {instructions, remove, close})
        button->setAutoDefault(false);
    layout->addWidget(remove, QStringLiteral("1,7"));
    layout->addWidget(close, QStringLiteral("1,9"));
    connect(instructions, &QPushButton::clicked, this, &ImageOrderCorrelation::showInstructions);
    connect(remove, &QPushButton::clicked, this, &ImageOrderCorrelation::removeCorrelation);
    connect(close, &QPushButton::clicked, this, &ImageOrderCorrelation::closeCorrelation);

    setupListVals();
    showRows();
    resize(240, 450);
    // 115 pixels left of and 225 above the owner's centre.
    if (owner) {
        // An owner frame at 100,100 of 1000 by 800 puts the dialog at 485,275. As the dialog is
        // 450 high, this centres it vertically.
        const QRect bounds = owner->window()->frameGeometry();
        move(bounds.x() + bounds.width() / 2 - 115, bounds.y() + bounds.height() / 2 - 225);
    }
}

void ImageOrderCorrelation::setupListVals()
{
    // QMap iterates in key order, so the rows are sorted as text, not by size: "10x8" comes before
    // "5x7".
    m_rows.clear();
    for (auto entry = m_correlations.cbegin(); entry != m_correlations.cend(); ++entry) {
        // An album size ordered as it is keeps its place in the table, but shows nothing.
        if (entry.value() == correlationNotOrdered())
            m_rows.append({QString(""), QString("")});
        else
            m_rows.append({entry.key(), entry.value()});
    }
    // Keeps one line of text in the table when the lab has no correlations. It stands in m_rows
    // only and is not a key of the map.
    if (m_rows.isEmpty())
        m_rows.append({QStringLiteral("No Correlations"), QString("")});
}

void ImageOrderCorrelation::showRows()
{
    m_table->clearSelection();
    m_table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        // The table takes ownership of each item and deletes the one it replaces, so refilling
        // needs no clean-up.
        m_table->setItem(row, 0, new QTableWidgetItem(m_rows.at(row).first));
        m_table->setItem(row, 1, new QTableWidgetItem(m_rows.at(row).second));
    }
    m_table->setCurrentItem(nullptr);
}

void ImageOrderCorrelation::showInstructions()
{
    UiUtils::showMessageAndWait(
        m_messageOwner,
        QStringLiteral("<html>Size correlations allow you to link a non-standard Album Size that is <p>not "
                       "offered by your lab, to an Order Size that your lab does offer. <p>You will be "
                       "prompted to link sizes when you try to add an image to a <p>mat that uses a "
                       "non-standard print size."),
        QStringLiteral("Correlation Instructions"),
        UserDialogs::INFORMATION_MESSAGE);
}

void ImageOrderCorrelation::removeCorrelation()
{
    // Rows are selected whole, so one selected row yields an item for each column; the first is
    // enough to learn the row number.
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    if (selected.isEmpty()) {
        UiUtils::showMessageAndWait(m_messageOwner,
                                    QStringLiteral("Please select a size correlation."),
                                    QStringLiteral("Select Size"),
                                    UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    // Tells closeCorrelation that the album must take over the table.
    m_changed = true;
    m_correlations.remove(m_rows.value(selected.first()->row()).first);
    AlbumFiling::saveSizeCorrelations(m_correlations, BuildAlbum::getLabSizeCorrelationsFile());
    setupListVals();
    showRows();
}

// Both the Close button and reject end here, so the album is brought up to date however the dialog
// is closed. The flag is cleared after the hand-over, so a second call does not repeat it.
void ImageOrderCorrelation::closeCorrelation()
{
    if (m_changed && m_album)
        m_album->resetCorrelations(m_correlations, m_noOrderList);
    m_changed = false;
    QDialog::done(QDialog::Accepted);
}

// QDialog calls this for Escape and for the window's close button. closeCorrelation ends with
// QDialog::done, which does not come back here.
void ImageOrderCorrelation::reject()
{
    closeCorrelation();
}

} // namespace orvella
