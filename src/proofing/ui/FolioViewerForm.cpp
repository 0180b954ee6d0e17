/*
 * Shows one or two scaled pictures in a single grid row of five columns. Loading creates both
 * labels hidden and outside the grid; loadFolioDesign then takes both out, sets the column widths
 * for the number of pictures and puts back the labels it needs. Dropping deletes the labels, and
 * their null pointers mark the form as not loaded.
 */
#include "proofing/ui/FolioViewerForm.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "proofing/ProofLayout.h"

#include <QLabel>
#include <QPixmap>

namespace orvella {

namespace {

// Must match the number of columns added in loadWindowView and the width of the table in
// loadFolioDesign.
constexpr int kViewerColumns = 5;

} // namespace

FolioViewerForm::FolioViewerForm()
    : WindowForm()
{}

bool FolioViewerForm::loadWindowView()
{
    GuiThreadCheck::assertGuiThread("FolioViewerForm::loadWindowView");
    addLayoutRow(TableLayout::FILL);
    for (const double column : {0.25, TableLayout::PREFERRED, 0.5, TableLayout::PREFERRED, 0.25})
        addLayoutColumn(column);
    m_coverLabel = new QLabel(this);
    m_coverLabel->setObjectName(QStringLiteral("coverPicture"));
    m_coverLabel->hide();
    m_sheetLabel = new QLabel(this);
    m_sheetLabel->setObjectName(QStringLiteral("sheetPicture"));
    m_sheetLabel->hide();
    return true;
}

bool FolioViewerForm::dropWindowView()
{
    delete m_coverLabel;
    m_coverLabel = nullptr;
    delete m_sheetLabel;
    m_sheetLabel = nullptr;
    m_coverPicture = QImage();
    m_coverIcon = QImage();
    m_sheetPicture = QImage();
    m_sheetIcon = QImage();
    return false;
}

void FolioViewerForm::releaseLabel(QLabel *label, QImage &picture, QImage &icon)
{
    // A label placed without a picture is taken out too, so no label stands in the grid twice.
    removeLayoutComponent(label);
    label->clear();
    picture = QImage();
    icon = QImage();
}

void FolioViewerForm::showPicture(QLabel *label, const QImage &source, QImage &picture, QImage &icon,
                                  const QString &cell)
{
    grid().addComponent(label, cell);
    label->show();
    picture = source;
    // A null source is not scaled; its label still takes its cell, with an empty pixmap.
    icon = source.isNull() ? QImage() : resizeImage(source, kPictureSize);
    label->setPixmap(QPixmap::fromImage(icon));
}

void FolioViewerForm::loadFolioDesign(const ProofLayout *layout)
{
    GuiThreadCheck::assertGuiThread("FolioViewerForm::loadFolioDesign");
    // A portfolio given before loading is not remembered either, so it has to be given again
    // afterwards.
    if (!m_sheetLabel)
        return;
    m_layout = layout;
    // Both labels are released before the null test, which is how a null portfolio empties the
    // form.
    releaseLabel(m_sheetLabel, m_sheetPicture, m_sheetIcon);
    releaseLabel(m_coverLabel, m_coverPicture, m_coverIcon);
    if (!layout)
        return;
    const QImage &cover = layout->getCoverCanvasNail();
    const QImage &sheet = layout->getSheetCanvasNail();
    const bool withCover = !cover.isNull();
    // The shares add up to 1 in both rows. Alone, the sheet sits in column 2 with 0.25 + 0.25 on
    // either side; with a cover, columns 1 and 3 fit the pictures, with 0.5 between them and 0.25
    // outside each.
    const double columns[2][kViewerColumns] = {{0.25, 0.25, TableLayout::PREFERRED, 0.25, 0.25},
                                               {0.25, TableLayout::PREFERRED, 0.5, TableLayout::PREFERRED, 0.25}};
    for (int column = 0; column < kViewerColumns; ++column)
        updateLayoutColumn(column, columns[withCover ? 1 : 0][column]);
    if (withCover) {
        showPicture(m_coverLabel, cover, m_coverPicture, m_coverIcon, QStringLiteral("1,0,c,c"));
        showPicture(m_sheetLabel, sheet, m_sheetPicture, m_sheetIcon, QStringLiteral("3,0,c,c"));
    } else {
        showPicture(m_sheetLabel, sheet, m_sheetPicture, m_sheetIcon, QStringLiteral("2,0,c,c"));
    }
    // The new widths and pixmaps change the size the form asks for, so the layout's cached sizes
    // are dropped and the parent is told to ask again.
    if (grid().layout())
        grid().layout()->invalidate();
    updateGeometry();
}

} // namespace orvella
